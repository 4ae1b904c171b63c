// The DC operating point of a netlist by modified nodal analysis: node
// voltages in a fixed node order and the current of every voltage source,
// each cleaned to an exact 0.0 when it is negligible beside the largest value
// of its kind. The reader's rules are its preconditions.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "network/name_index.hpp"
#include "network/netlist_reader.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// A value at or below this times the largest of its kind is published as an
// exact 0.0: a rounding residue, or a value too small beside the others to
// mean anything in the circuit.
inline constexpr double negligible_factor = 1e-12;

struct NodalSolution {
    // Every node but ground: names made of digits first by integer value,
    // then the others by code point; equal keys ("1", "01") by first appearance.
    std::vector<std::string> nodes;
    std::vector<double> voltages;  // per node, volts
    // Per voltage source in netlist order, amperes, counted into its + node: a source that delivers power has
    // a negative current.
    std::vector<std::string> source_names;
    std::vector<double> source_currents;
    // What lies below the last digit of each voltage and current, where the circuit's own equations
    // resolve it (0.0 elsewhere): 1e20 V less 2000 V is 1e20 to a double, and the power of the
    // sources on such a node is in those digits.
    std::vector<double> voltage_lows;
    std::vector<double> current_lows;
    // Solved in exact fractions (a circuit whose resistances lie more than 1e15 apart): every value is
    // its exact one rounded once.
    bool exact = false;
    double exact_power = 0.0;  // there, the power the sources deliver, rounded once
    // There too, where that power lies below every double though it is not 0: its power of ten.
    std::optional<long> exact_power_vanished_at;

    // Node name to its place in nodes; the keys view those strings, so a
    // solution moves but is never copied.
    NameIndex index;
    // Where set, the numbering's own index of the same nodes and their names, held alive by `numbering`,
    // stand in for `index` and `nodes`, which are left empty: the names are not copied for every solve.
    const NameIndex* places = nullptr;
    const std::vector<std::string>* numbered_nodes = nullptr;
    // The netlist solved and each of its elements' terminals as places in nodes (none for ground), where
    // the solver numbered a netlist that the reader shared; held alive by `numbering`. Otherwise null.
    const Netlist* solved = nullptr;
    const std::vector<std::array<std::optional<std::size_t>, 2>>* terminals = nullptr;
    // There too, each node's connected part as a representative of it (see part_voltage_scale).
    const std::vector<std::size_t>* parts = nullptr;
    std::shared_ptr<const void> numbering;

    NodalSolution() = default;
    NodalSolution(NodalSolution&&) = default;
    NodalSolution& operator=(NodalSolution&&) = default;
    NodalSolution(const NodalSolution&) = delete;
    NodalSolution& operator=(const NodalSolution&) = delete;

    // 0.0 for ground; nothing for a name that is no node of the circuit.
    std::optional<double> voltage_of(std::string_view node) const;
    // The voltage's part below its last digit: 0.0 for ground and for a name that is no node.
    double voltage_low_of(std::string_view node) const;
    // The node's place among the voltages; nothing for ground and a name that is no node.
    std::optional<std::size_t> place_of(std::string_view node) const {
        return places != nullptr ? places->find(node) : index.find(node);
    }
    // Every node but ground, in the order of the voltages.
    const std::vector<std::string>& node_names() const {
        return numbered_nodes != nullptr ? *numbered_nodes : nodes;
    }
};

// The nodes in order of first appearance and each element's two terminals as
// places in that list; ground is left out (and its terminals are none) unless
// asked for. The names view the elements' strings.
struct NodesMet {
    std::vector<std::string_view> names;
    std::vector<std::array<std::optional<std::size_t>, 2>> terminals;
};
NodesMet nodes_by_appearance(const Netlist& elements, bool with_ground);
// The same with ground, of the netlist that the reader last shared met once on this thread and kept
// with its node numbering: a body and its check number the one circuit alike.
std::shared_ptr<const NodesMet> nodes_met_with_ground(const Netlist& elements);

// Nodes joined into groups, each named by one of its members.
struct NodeGroups {
    std::vector<std::size_t> parent;
    NodeGroups() = default;
    explicit NodeGroups(std::size_t count) { reset(count); }
    // Every node in a group of its own again, keeping the space.
    void reset(std::size_t count) {
        parent.resize(count);
        for (std::size_t k = 0; k < count; ++k) parent[k] = k;
    }
    // Every node on the way is pointed at the root: a ladder's joins chain its nodes one behind the
    // other, and each later look-up then takes one step.
    std::size_t of(std::size_t node) {
        std::size_t root = node;
        while (parent[root] != root) root = parent[root];
        while (parent[node] != root) {
            const std::size_t next = parent[node];
            parent[node] = root;
            node = next;
        }
        return root;
    }
    void join(std::size_t a, std::size_t b) { parent[of(a)] = of(b); }
};

// Refuses (Value) a circuit without a unique solution with the solver's sentence.
tn::Result<NodalSolution, tn::RuntimeError> mna_solve(const Netlist& elements);
// Both circuits' solutions, each as mna_solve gives it. A variant with the
// same resistors and voltage sources (values aside) in the same order, on
// the same nodes, shares one elimination with the circuit. With Voltages, the
// voltage sources' currents of a shared elimination are left out (empty), for
// a caller that reads the node voltages alone, and their names are the numbering's (`places`).
enum class SolvedParts : std::uint8_t { VoltagesAndCurrents, Voltages };
tn::Result<std::pair<NodalSolution, NodalSolution>, tn::RuntimeError> mna_solve_pair(
    const Netlist& elements, const Netlist& variant, SolvedParts parts = SolvedParts::VoltagesAndCurrents);

// A circuit's variant with a test current: `amperes` from node `from` through the source into `into`,
// named `name`, after the circuit's own elements (SourcesKept), or after its voltage sources set to 0 V
// and its resistors, its current sources left open (SourcesDead).
enum class TestVariant : std::uint8_t { SourcesKept, SourcesDead };
struct TestCurrent {
    std::string_view name, from, into;
    double amperes;
};
// That variant as a netlist, built in `variant`.
const Netlist& test_variant(const Netlist& elements, TestVariant kind, const TestCurrent& test,
                            Netlist& variant);
// mna_solve_pair(elements, test_variant(...), SolvedParts::Voltages), to the bit, without building the
// variant where the shared elimination takes it: its equations are the circuit's own, read again.
tn::Result<std::pair<NodalSolution, NodalSolution>, tn::RuntimeError> mna_solve_with_test(
    const Netlist& elements, TestVariant kind, const TestCurrent& test);

// The largest resistance, 0.0 without resistors.
double largest_resistance(const Netlist& elements);

// The voltage sources' currents again, from the current law and the node voltages alone: a resistor
// whose voltage is resolved (more than 1e-6 of its larger end) carries (Va - Vb) / R, and the others and
// the sources take what the law leaves them, node by node from the leaves of the graph they form. Where
// a resistor far smaller than the rest carries a current that is far below the last digit of the
// voltages across it (1e-301 ohm in series with 2000 ohm), the elimination gives that current as the
// rounding of a cancellation; here it comes from the far node's other branches. False, and the
// solution unchanged, where those branches close a loop, which the law alone does not resolve.
bool currents_from_current_law(const Netlist& elements, NodalSolution& solution);

// The largest |voltage| among the nodes of the connected parts of a and b: the nodes that resistors and
// voltage sources join to either without passing through ground (0.0 for ground alone). What a
// voltage between them is negligible beside: a source elsewhere, met only at ground, is not.
double part_voltage_scale(const Netlist& elements, const NodalSolution& solution, std::string_view a,
                          std::string_view b);

// The two runtime dicts: voltages with "0": 0.0 first, then the nodes; currents by source name.
tn::RuntimeValue nodal_voltages_dict(const NodalSolution& solution, bool with_ground);
tn::RuntimeValue nodal_currents_dict(const NodalSolution& solution);

}  // namespace ee
