// The system is stamped in a per-thread work space and solved by the dense
// solver; nodes sort as numbers before names, and a circuit and a variant with
// the same matrix share one elimination.
#include "network/nodal_analysis.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>

#include "network/dense_solve.hpp"
#include "network/exact_nodal.hpp"
#include "network/wide_numbers.hpp"
#include "support/procedure_support.hpp"
#include "tn/ascii_text.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// The value of a node named by a number without leading zeros ("0", "17"), as nearly every node is,
// below the bound; nothing for any other name. No other name is equal to such a one, so the numbers
// and the other names can be looked up apart.
std::optional<std::size_t> plain_number(std::string_view name, std::size_t bound) {
    if (name.empty() || name.size() > 6 || (name.size() > 1 && name[0] == '0')) return std::nullopt;
    std::size_t value = 0;
    for (const char c : name) {
        if (!tn::ascii_is_digit(c)) return std::nullopt;
        value = 10 * value + static_cast<std::size_t>(c - '0');
    }
    if (value >= bound) return std::nullopt;
    return value;
}

}  // namespace

NodesMet nodes_by_appearance(const Netlist& elements, bool with_ground) {
    NodesMet met;
    // Places by number, one past each (0 for a number not met), in a table each thread keeps and
    // clears again of what it set; the other names in an index of their own.
    thread_local std::vector<std::size_t> by_number;
    const std::size_t bound = 4 * elements.size() + 16;
    if (by_number.size() < bound) by_number.resize(bound, 0);
    std::vector<std::size_t> numbers_met;
    numbers_met.reserve(elements.size() + 1);
    NameIndex first_seen;
    met.names.reserve(elements.size() + 1);  // enough for any circuit in one piece
    // Sized at once and written in place: a push per element, not inlined, cost as much as the look-ups.
    met.terminals.resize(elements.size());
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const NetlistElement& e = elements[k];
        std::array<std::optional<std::size_t>, 2>& ids = met.terminals[k];
        for (std::size_t t = 0; t < 2; ++t) {
            const std::string_view node = t == 0 ? e.first : e.second;
            if (node == ground_node && !with_ground) continue;
            if (const auto number = plain_number(node, bound)) {
                std::size_t& place = by_number[*number];
                if (place == 0) {
                    met.names.push_back(node);
                    place = met.names.size();
                    numbers_met.push_back(*number);
                }
                ids[t] = place - 1;
                continue;
            }
            const auto [id, added] = first_seen.try_emplace(node, met.names.size());
            if (added) met.names.push_back(node);
            ids[t] = id;
        }
    }
    for (const std::size_t number : numbers_met) by_number[number] = 0;
    return met;
}

std::optional<double> NodalSolution::voltage_of(std::string_view node) const {
    if (node == ground_node) return 0.0;
    const auto place = place_of(node);
    if (!place) return std::nullopt;
    return voltages[*place];
}

double NodalSolution::voltage_low_of(std::string_view node) const {
    if (node == ground_node) return 0.0;
    const auto place = place_of(node);
    if (!place || *place >= voltage_lows.size()) return 0.0;
    return voltage_lows[*place];
}

namespace {

// The sort key (0, int(name), "") of a name made of digits, else (1, 0, name).
// The integer is its decimal digits without leading zeros (a view of the
// name, or of the runtime's text for other scripts' digits), compared by
// length and then by digit.
struct NodeKey {
    bool is_number;
    std::string_view digits;
};

// Keys for every node, in order; digits that are not the name's own live in
// owned, reserved for all of them so that the views stay put.
tn::Result<std::vector<NodeKey>, RuntimeError> node_keys(const std::vector<std::string_view>& nodes,
                                                         std::vector<std::string>& owned) {
    std::vector<NodeKey> keys;
    keys.reserve(nodes.size());
    owned.reserve(nodes.size());
    for (std::string_view name : nodes) {
        if (tn::ascii_only(name)) {
            const bool digits = !name.empty() && std::ranges::all_of(name, tn::ascii_is_digit);
            const std::size_t first = digits ? name.find_first_not_of('0') : 0;
            keys.push_back({digits, digits && first != std::string_view::npos ? name.substr(first)
                                                                              : std::string_view()});
            continue;
        }
        // Other scripts: isdigit() and int() are the runtime's, and a digit that
        // int() cannot read stops the sort with its error.
        const RuntimeValue text = tn::make_str(name);
        TN_TRY(auto digit, tn::call_method(text, "isdigit", {}));
        if (!tn::value_truthy(digit)) {
            keys.push_back({false, {}});
            continue;
        }
        TN_TRY(auto number, tn::builtin_int(text));
        owned.push_back(tn::value_str(number));
        keys.push_back({true, owned.back() == "0" ? std::string_view() : std::string_view(owned.back())});
    }
    return keys;
}

bool key_less(const NodeKey& a, std::string_view name_a, const NodeKey& b, std::string_view name_b) {
    if (a.is_number != b.is_number) return a.is_number;
    if (a.is_number) {
        if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size();
        return a.digits < b.digits;
    }
    return name_a < name_b;  // UTF-8 bytes sort as code points
}

// The nodes in node order, and each element's two terminals as places in
// that order (none for ground). has_ties: two nodes sort alike ("1" and
// "01"), so that their order is their first appearance's.
struct NodeNumbering {
    std::vector<std::string> nodes;
    std::vector<std::array<std::optional<std::size_t>, 2>> terminals;
    bool has_ties = false;
};

// What a circuit's structure and values decide for every solve of it: found once with its numbering,
// where the body and its check solve the one circuit, and each of them in a pair beside a variant.
struct CircuitFacts {
    bool grounded = false;              // every node reaches ground, and no loop is of voltage sources alone
    std::vector<std::size_t> sources;   // the voltage sources, in netlist order
    std::vector<std::size_t> branches;  // the resistors stamped as current branches
    bool far_apart = false;             // values further apart than a double's digits
    // Per node, a representative of its connected part: the nodes that resistors and voltage sources
    // join without passing through ground.
    std::vector<std::size_t> part;
    // The circuit's own equations as its refinement reads them, the sources at their values; taken on
    // first use.
    mutable std::shared_ptr<const struct CircuitRows> rows;
};

// A numbering with each node's place by name, for the variants numbered like it: its names view the
// numbering's own strings, so it is shared and never copied.
struct NumberingWithPlaces {
    NodeNumbering numbering;
    NameIndex places;
    std::shared_ptr<const Netlist> netlist;     // the shared netlist numbered, if it is one
    NodesMet met;                               // its nodes by appearance, ground among them
    mutable std::optional<CircuitFacts> facts;  // taken on first use, on the thread that numbered it
    NumberingWithPlaces(NodeNumbering n, std::shared_ptr<const Netlist> shared, NodesMet with_ground)
        : numbering(std::move(n)),
          places(numbering.nodes.size()),
          netlist(std::move(shared)),
          met(std::move(with_ground)) {
        for (std::size_t k = 0; k < numbering.nodes.size(); ++k) places.try_emplace(numbering.nodes[k], k);
    }
};

tn::Result<NodeNumbering, RuntimeError> numbering_of(const NodesMet& with_ground) {
    // The nodes by appearance without ground: ground left out, the places after it one lower.
    const auto at = std::ranges::find(with_ground.names, ground_node);
    const auto ground = static_cast<std::size_t>(at - with_ground.names.begin());
    NodesMet met;
    met.names.reserve(with_ground.names.size());
    met.names.insert(met.names.end(), with_ground.names.begin(), at);
    if (at != with_ground.names.end()) met.names.insert(met.names.end(), at + 1, with_ground.names.end());
    std::vector<std::size_t> order(met.names.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Names that are all numbers without leading zeros, as nearly every netlist's are, sort by their
    // values, which differ as the names do: the keys' order, and no ties, without the keys.
    std::vector<std::size_t> values;
    values.reserve(met.names.size());
    for (const std::string_view name : met.names) {
        const auto value = plain_number(name, 1'000'000);
        if (!value) break;
        values.push_back(*value);
    }
    const bool by_value = values.size() == met.names.size();
    std::vector<std::string> owned;
    std::vector<NodeKey> keys;
    if (by_value) {
        const auto less = [&](std::size_t a, std::size_t b) { return values[a] < values[b]; };
        if (!std::ranges::is_sorted(order, less)) std::ranges::stable_sort(order, less);
    } else {
        TN_TRY(keys, node_keys(met.names, owned));
    }
    const auto less = [&](std::size_t a, std::size_t b) {
        return key_less(keys[a], met.names[a], keys[b], met.names[b]);
    };
    if (!by_value && !std::ranges::is_sorted(order, less)) std::ranges::stable_sort(order, less);
    NodeNumbering numbering;
    numbering.nodes.reserve(met.names.size());
    std::vector<std::size_t> place(met.names.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        numbering.nodes.emplace_back(met.names[order[k]]);
        place[order[k]] = k;
        numbering.has_ties = numbering.has_ties || (!by_value && k > 0 && !less(order[k - 1], order[k]));
    }
    numbering.terminals.resize(with_ground.terminals.size());
    for (std::size_t k = 0; k < with_ground.terminals.size(); ++k)
        for (std::size_t t = 0; t < 2; ++t)
            if (const std::size_t id = *with_ground.terminals[k][t]; id != ground)
                numbering.terminals[k][t] = place[id - (id > ground ? 1 : 0)];
    return numbering;
}

// The numbering of the netlist that the reader last shared on this thread,
// kept with it: the body and its check number that one immutable circuit alike,
// and share the one numbering rather than copies of it.
struct SharedNumbering {
    std::shared_ptr<const Netlist> netlist;  // keeps the address from being reused
    std::shared_ptr<const NumberingWithPlaces> numbering;
};

tn::Result<std::shared_ptr<const NumberingWithPlaces>, RuntimeError> number_nodes(const Netlist& elements) {
    thread_local SharedNumbering kept;
    if (kept.netlist.get() == &elements) return kept.numbering;
    NodesMet met = nodes_by_appearance(elements, true);
    TN_TRY(auto numbering, numbering_of(met));
    auto shared = last_shared_netlist();
    if (shared.get() != &elements) shared.reset();
    // The names view the netlist's strings: they are kept only with the shared netlist they view.
    if (!shared) met = {};
    auto numbered = std::make_shared<const NumberingWithPlaces>(std::move(numbering), shared, std::move(met));
    if (shared) kept = {std::move(shared), numbered};
    return numbered;
}

}  // namespace

std::shared_ptr<const NodesMet> nodes_met_with_ground(const Netlist& elements) {
    if (auto shared = last_shared_netlist(); shared.get() == &elements)
        if (auto numbered = number_nodes(elements)) return {*numbered, &(*numbered)->met};
    return std::make_shared<const NodesMet>(nodes_by_appearance(elements, true));
}

namespace {

// A solution of the shared netlist keeps its numbering, whose terminals part_voltage_scale then reads.
void keep_numbering(NodalSolution& solution, const std::shared_ptr<const NumberingWithPlaces>& numbered) {
    if (!numbered->netlist) return;
    solution.solved = numbered->netlist.get();
    solution.terminals = &numbered->numbering.terminals;
    if (numbered->facts) solution.parts = &numbered->facts->part;
    solution.numbering = numbered;
}

// A variant's numbering from its circuit's, where the variant has the same
// nodes and no two of them sort alike: their order is then the sort's alone,
// whatever order the variant meets them in. Nothing otherwise. Its terminals
// alone: the nodes are the circuit's.
// A variant mostly repeats the circuit's elements kind by kind in the circuit's order (its sources set
// to zero, a test source added): an element on the same two node names as the circuit's next one of
// its kind takes that one's places, and only the others are found by name.
std::optional<NodeNumbering> numbering_like(const NumberingWithPlaces& numbered,
                                            const Netlist& circuit_elements, const Netlist& variant) {
    const NodeNumbering& circuit = numbered.numbering;
    if (circuit.has_ties) return std::nullopt;
    std::vector<char> met(circuit.nodes.size(), 0);
    std::size_t met_count = 0;
    NodeNumbering numbering{{}, {}, false};  // the nodes are the circuit's, which the caller has
    numbering.terminals.resize(variant.size());
    // Per kind, where the search for the circuit's next element of that kind starts.
    std::array<std::size_t, 3> next_of_kind{};
    for (std::size_t v = 0; v < variant.size(); ++v) {
        const NetlistElement& e = variant[v];
        std::size_t& next = next_of_kind[static_cast<std::size_t>(e.kind)];
        while (next < circuit_elements.size() && circuit_elements[next].kind != e.kind) ++next;
        std::array<std::optional<std::size_t>, 2>& at = numbering.terminals[v];
        if (next < circuit_elements.size() && same_name(circuit_elements[next].first, e.first) &&
            same_name(circuit_elements[next].second, e.second)) {
            at = circuit.terminals[next++];
        } else {
            for (std::size_t t = 0; t < 2; ++t) {
                const std::string_view node = t == 0 ? e.first : e.second;
                if (node == ground_node) continue;
                at[t] = numbered.places.find(node);
                if (!at[t]) return std::nullopt;
            }
        }
        for (const auto place : at)
            if (place && !met[*place]) {
                met[*place] = true;
                ++met_count;
            }
    }
    if (met_count != circuit.nodes.size()) return std::nullopt;
    return numbering;
}

// The runtime's max of magnitudes (the first of equals, NaN only in first
// place), 0.0 for none.
double largest_magnitude(const std::vector<double>& values) {
    if (values.empty()) return 0.0;
    double best = std::fabs(values.front());
    for (std::size_t k = 1; k < values.size(); ++k)
        if (best < std::fabs(values[k])) best = std::fabs(values[k]);
    return best;
}

// Whether largest_magnitude(values) is finite: the first value is no NaN and no value is infinite (a NaN
// after the first never becomes the largest). One pass without a chain of comparisons.
bool largest_magnitude_finite(const std::vector<double>& values) {
    if (values.empty()) return true;
    bool infinite = std::isnan(values.front());
    for (const double v : values) infinite |= std::fabs(v) == INFINITY;
    return !infinite;
}

// Beside an infinity every finite value would look negligible: an overflow
// is left whole, for the frame to refuse.
void clean_negligible(std::vector<double>& values) {
    const double threshold = negligible_factor * largest_magnitude(values);
    if (!std::isfinite(threshold)) return;
    for (double& v : values)
        if (std::fabs(v) <= threshold) v = 0.0;  // a -0.0 becomes 0.0 too
}

// Kirchhoff's current law at every node, then one constraint per voltage
// source; ground has no unknown, so its terms are left out. Each right-hand
// side is a column after the unknowns' own.
// The matrix lives in a work space that each thread keeps: a system of a
// few tens of kilobytes, allocated afresh for every solve, costs more in the
// allocator than its elimination does. The space is all 0.0 between systems: each clears, when it
// ends, the entries its stamps and its elimination may have written (the rows' bounds, which the
// elimination keeps, and the right-hand sides), not the n-by-n matrix, which a circuit leaves nearly
// all 0.0.
class MnaSystem {
  public:
    MnaSystem(std::size_t nodes, std::size_t sources, std::size_t rhs_count)
        : n_(nodes), size_(nodes + sources), width_(size_ + rhs_count), m_(workspace()), bounds_(bounds()) {
        m_.resize(size_ * width_);  // what it adds is 0.0, as the rest already is
        bounds_.begin.assign(size_, size_);
        bounds_.end.assign(size_, 0);
    }
    ~MnaSystem() {
        for (std::size_t i = 0; i < size_; ++i) {
            double* row = m_.data() + i * width_;
            const std::size_t begin = std::min(bounds_.begin[i], size_);
            const std::size_t end = std::min(bounds_.end[i], size_);
            if (begin < end) std::fill(row + begin, row + end, 0.0);
            std::fill(row + size_, row + width_, 0.0);
        }
    }
    MnaSystem(const MnaSystem&) = delete;
    MnaSystem& operator=(const MnaSystem&) = delete;
    void add(std::optional<std::size_t> i, std::optional<std::size_t> j, double v) {
        if (!i || !j) return;
        double& entry = at(*i, *j);
        entry = entry + v;
    }
    // An entry of the unknowns' columns, which the rows' bounds then take in.
    double& at(std::size_t i, std::size_t j) {
        std::size_t& begin = bounds_.begin[i];
        std::size_t& end = bounds_.end[i];
        if (j < begin) begin = j;
        if (j >= end) end = j + 1;
        return m_[i * width_ + j];
    }
    double& rhs(std::size_t i, std::size_t h) { return m_[i * width_ + size_ + h]; }
    std::size_t source_row(std::size_t k) const { return n_ + k; }
    std::size_t size() const { return size_; }
    std::size_t width() const { return width_; }
    std::span<double> augmented() { return m_; }
    // Where each row's stamped entries lie: every other one is 0.0. The elimination widens them as it
    // writes.
    RowBounds& row_bounds() { return bounds_; }

  private:
    static std::vector<double>& workspace() {
        thread_local std::vector<double> m;
        return m;
    }
    static RowBounds& bounds() {
        thread_local RowBounds b;
        return b;
    }
    std::size_t n_;
    std::size_t size_;
    std::size_t width_;
    std::vector<double>& m_;
    RowBounds& bounds_;
};

using Terminals = std::vector<std::array<std::optional<std::size_t>, 2>>;

std::vector<std::size_t> voltage_sources(const Netlist& elements) {
    std::vector<std::size_t> sources;
    for (std::size_t k = 0; k < elements.size(); ++k)
        if (elements[k].kind == ElementKind::VoltageSource) sources.push_back(k);
    return sources;
}

// The structure decides whether a circuit of positive resistors and ideal sources has one solution: it
// has, exactly when every node reaches ground through resistors and voltage sources, and no loop is
// made of voltage sources alone. A node that reaches ground through no such path floats (current
// sources fix no voltage); a loop of voltage sources leaves the currents around it free. Told from the
// structure, exactly: where a resistor is stamped as a branch of its own the elimination can meet no
// zero pivot there and would publish the floating nodes at whatever voltages its rounding left, and a
// circuit of resistances far apart can look singular to a pivot measured in numbers alone.
bool is_grounded(const Netlist& elements, const NodeNumbering& numbering) {
    const std::size_t ground = numbering.nodes.size();
    thread_local NodeGroups groups;
    groups.reset(ground + 1);
    // The voltage sources first: one whose nodes they already join closes a loop of them.
    for (ElementKind kind : {ElementKind::VoltageSource, ElementKind::Resistor})
        for (std::size_t k = 0; k < elements.size(); ++k) {
            if (elements[k].kind != kind) continue;
            const auto [a, b] = numbering.terminals[k];
            const std::size_t ra = groups.of(a.value_or(ground));
            const std::size_t rb = groups.of(b.value_or(ground));
            if (ra == rb && kind == ElementKind::VoltageSource) return false;
            groups.parent[ra] = rb;
        }
    for (std::size_t k = 0; k < ground; ++k)
        if (groups.of(k) != groups.of(ground)) return false;
    return true;
}

// The resistors more than 1e15 times smaller than the largest. Their conductances would swamp every
// other at their nodes (1e300 + 1e-3 is 1e300, and the stamped matrix is singular where the circuit is
// not), so each is stamped as a branch of its own: its current an unknown, its row Va - Vb - R I = 0.
std::vector<std::size_t> current_branches(const Netlist& elements) {
    constexpr double spread = 1e15;
    const double largest = largest_resistance(elements);
    std::vector<std::size_t> branches;
    for (std::size_t k = 0; k < elements.size(); ++k)
        if (elements[k].kind == ElementKind::Resistor && elements[k].value * spread < largest)
            branches.push_back(k);
    return branches;
}

// The resistors' conductances, then each voltage source's row and column, then each current branch's.
tn::Result<void, RuntimeError> stamp_matrix(MnaSystem& system, const Netlist& elements,
                                            const Terminals& terminals,
                                            const std::vector<std::size_t>& sources,
                                            const std::vector<std::size_t>& branches) {
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const NetlistElement& e = elements[k];
        if (e.kind != ElementKind::Resistor || std::ranges::binary_search(branches, k)) continue;
        const auto [ia, ib] = terminals[k];
        if (e.value == 0.0) return tn::unexpected(RuntimeError::zero_division());
        const double g = 1.0 / e.value;
        system.add(ia, ia, g);
        system.add(ib, ib, g);
        system.add(ia, ib, -g);
        system.add(ib, ia, -g);
    }
    // A source's or a current branch's row and column: +1 at its first terminal, -1 at its second.
    const auto stamp_row = [&](std::size_t r, std::size_t element) {
        const auto [ia, ib] = terminals[element];
        system.add(ia, r, 1.0);
        system.add(r, ia, 1.0);
        system.add(ib, r, -1.0);
        system.add(r, ib, -1.0);
    };
    for (std::size_t k = 0; k < sources.size(); ++k) stamp_row(system.source_row(k), sources[k]);
    for (std::size_t j = 0; j < branches.size(); ++j) {
        const std::size_t r = system.source_row(sources.size() + j);
        stamp_row(r, branches[j]);
        system.at(r, r) = -elements[branches[j]].value;
    }
    return {};
}

// The sources' currents measured in volts over the circuit's smallest
// resistance, as its conductances are measured in units of that resistance:
// beside the sources' entries of 1, a circuit of 1e14-ohm resistors is not
// nearly singular.
SystemUnits nodal_units(const Netlist& elements, std::size_t nodes, std::size_t sources) {
    double smallest = 0.0;
    for (const NetlistElement& e : elements)
        if (e.kind == ElementKind::Resistor && (smallest == 0.0 || e.value < smallest)) smallest = e.value;
    int exponent = 0;
    if (smallest > 0.0 && std::isfinite(smallest)) std::frexp(smallest, &exponent);
    SystemUnits units;
    units.column_exponent.assign(nodes + sources, 0);
    std::fill(units.column_exponent.begin() + static_cast<std::ptrdiff_t>(nodes), units.column_exponent.end(),
              exponent);
    return units;
}

// The current sources into their nodes, then each voltage source's value, in right-hand side h.
// With source_exponent, every source's value times 2**source_exponent: the same circuit at a scale
// where its voltages and currents stay within doubles.
void stamp_sources(MnaSystem& system, std::size_t h, const Netlist& elements, const Terminals& terminals,
                   const std::vector<std::size_t>& sources, int source_exponent = 0) {
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const NetlistElement& e = elements[k];
        if (e.kind != ElementKind::CurrentSource) continue;
        const auto [ia, ib] = terminals[k];
        const double value = std::ldexp(e.value, source_exponent);
        if (ia) system.rhs(*ia, h) = system.rhs(*ia, h) - value;
        if (ib) system.rhs(*ib, h) = system.rhs(*ib, h) + value;
    }
    for (std::size_t k = 0; k < sources.size(); ++k)
        system.rhs(system.source_row(k), h) = std::ldexp(elements[sources[k]].value, source_exponent);
}

// The circuit's own equations, as the rows of its system: each element's terminals and value as the
// residuals read them, ground as the place after the unknowns (a row of its own that nothing reads, and
// a voltage of 0), and which unknown carries the current of each voltage source and current branch.
struct CircuitTerm {
    ElementKind kind;
    std::size_t a, b;
    std::size_t current_unknown;  // `no_unknown` for the other elements
    double value;                 // ohms, or the source's value as stamped
};
constexpr std::size_t no_unknown = static_cast<std::size_t>(-1);

struct CircuitRows {
    std::vector<CircuitTerm> terms;
    std::size_t ground;  // the place after every unknown
};

CircuitRows circuit_rows(const Netlist& elements, const Terminals& terminals, std::size_t nodes,
                         const std::vector<std::size_t>& sources, const std::vector<std::size_t>& branches,
                         int source_exponent) {
    CircuitRows rows{{}, nodes + sources.size() + branches.size()};
    rows.terms.reserve(elements.size());
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const NetlistElement& e = elements[k];
        const auto [a, b] = terminals[k];
        const double value = e.kind == ElementKind::Resistor ? e.value : std::ldexp(e.value, source_exponent);
        rows.terms.push_back({e.kind, a.value_or(rows.ground), b.value_or(rows.ground), no_unknown, value});
    }
    for (std::size_t k = 0; k < sources.size(); ++k) rows.terms[sources[k]].current_unknown = nodes + k;
    for (std::size_t j = 0; j < branches.size(); ++j)
        rows.terms[branches[j]].current_unknown = nodes + sources.size() + j;
    return rows;
}

// The largest voltage of each node's connected part: the nodes that resistors and voltage sources join
// to it without passing through ground, as the equations' coefficients join their unknowns. A part
// that meets the rest only at ground, or only through current sources (which fix no voltage and
// stamp no coefficient), has voltages of its own, which no other part's rounding touches: -1e6 V
// across 1e-6 ohm is no residue beside a 1e30 V source elsewhere.
// Each node's part as a representative of it.
std::vector<std::size_t> connected_parts(std::size_t nodes, const Netlist& elements,
                                         const Terminals& terminals) {
    thread_local NodeGroups groups;
    groups.reset(nodes);
    for (std::size_t k = 0; k < elements.size(); ++k)
        if (const auto [a, b] = terminals[k]; a && b && elements[k].kind != ElementKind::CurrentSource)
            groups.join(*a, *b);
    std::vector<std::size_t> part(nodes);
    for (std::size_t k = 0; k < nodes; ++k) part[k] = groups.of(k);
    return part;
}

// parts: the circuit's connected parts where they are known, which a variant with its resistors and
// voltage sources on the same nodes shares. The result lives in space the thread keeps, until the next call.
const std::vector<double>& part_largest(const std::vector<double>& voltages, const CircuitRows& rows,
                                        const std::vector<std::size_t>* parts) {
    const std::size_t n = voltages.size();
    thread_local std::vector<std::size_t> found;
    if (parts == nullptr) {
        thread_local NodeGroups groups;
        groups.reset(n);
        for (const CircuitTerm& e : rows.terms)
            if (e.a != rows.ground && e.b != rows.ground && e.kind != ElementKind::CurrentSource)
                groups.join(e.a, e.b);
        found.resize(n);
        for (std::size_t k = 0; k < n; ++k) found[k] = groups.of(k);
        parts = &found;
    }
    const std::vector<std::size_t>& part = *parts;
    thread_local std::vector<double> largest;
    largest.assign(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        double& best = largest[part[k]];
        if (best < std::fabs(voltages[k]) || std::isnan(voltages[k])) best = std::fabs(voltages[k]);
    }
    for (std::size_t k = 0; k < n; ++k) largest[k] = largest[part[k]];
    return largest;
}

// A node that a current branch joins to ground stands at the branch's drop R I, which the refinement's
// doubled digits resolve to about 1e-32 of the voltages: a drop above 1e-24 of its part's largest voltage,
// driving a current that is not negligible beside the others at the node and no more than they carry
// together, is the branch's own and no residue. 12 V through 1e-300 ohm into 1e-320 ohm leaves 1.2e-19 V
// there; cleaning it would stop the current of the whole circuit.
void keep_branch_drops(std::vector<char>& negligible, const std::vector<double>& voltages,
                       const std::vector<double>& part, const CircuitRows& rows,
                       const std::vector<std::size_t>& branches) {
    constexpr double resolved_factor = 1e-24;
    const std::size_t ground = rows.ground;
    const auto voltage = [&](std::size_t node) { return node != ground ? voltages[node] : 0.0; };
    for (const std::size_t k : branches) {
        const CircuitTerm& branch = rows.terms[k];
        if ((branch.a == ground) == (branch.b == ground)) continue;
        const std::size_t node = branch.a == ground ? branch.b : branch.a;
        if (!negligible[node] || !(resolved_factor * part[node] < std::fabs(voltages[node]))) continue;
        double largest = 0.0;
        double total = 0.0;
        bool known = true;
        for (std::size_t j = 0; j < rows.terms.size() && known; ++j) {
            const CircuitTerm& e = rows.terms[j];
            if (j == k || (e.a != node && e.b != node)) continue;
            // a voltage source or another branch carries a current that only the solution knows
            known = e.kind == ElementKind::CurrentSource ||
                    (e.kind == ElementKind::Resistor && e.current_unknown == no_unknown);
            const double current = e.kind == ElementKind::Resistor
                                       ? std::fabs(voltage(e.a) - voltage(e.b)) / e.value
                                       : std::fabs(e.value);
            largest = std::max(largest, current);
            total += current;
        }
        const double through = std::fabs(voltages[node]) / branch.value;
        if (known && std::isfinite(total) && negligible_factor * largest < through && through <= 2 * total)
            negligible[node] = false;
    }
}

// The node voltages' cleaning: a node is a residue only when it is negligible beside the largest
// voltage of its own connected part, and, where a voltage source holds it, beside the source and the
// node at its other end as well, for every source on it. 12 V held by a source beside 2e13 V
// elsewhere is the source's own value, not a rounding residue, even where a 1e301 V source also meets
// the node; 0.1 + 0.2 - 0.3 beside 0.3 is a residue, and so is the far end of a deep ladder.
void clean_node_voltages(std::vector<double>& voltages, const CircuitRows& rows,
                         const std::vector<std::size_t>& branches, const std::vector<std::size_t>* parts) {
    if (!largest_magnitude_finite(voltages)) return;
    const std::vector<double>& part = part_largest(voltages, rows, parts);
    thread_local std::vector<double> held;
    held.assign(voltages.size(), INFINITY);
    const std::size_t ground = rows.ground;
    const auto voltage = [&](std::size_t node) { return node != ground ? voltages[node] : 0.0; };
    for (const CircuitTerm& e : rows.terms) {
        if (e.kind != ElementKind::VoltageSource) continue;
        const double size =
            std::max(std::fabs(e.value), std::max(std::fabs(voltage(e.a)), std::fabs(voltage(e.b))));
        for (const std::size_t node : {e.a, e.b})
            if (node != ground) held[node] = std::min(held[node], size);
    }
    // The two ends of a resistor far smaller than the rest, or of one with next to no voltage across
    // it (below a millionth of its ends'), stand at one voltage but for its tiny drop: cleaning one end
    // and not the other would drive the whole voltage of the kept end through it. Such ends are
    // cleaned together or not at all.
    const std::size_t n = voltages.size();
    thread_local NodeGroups groups;
    groups.reset(n);
    for (std::size_t k : branches)
        if (const CircuitTerm& e = rows.terms[k]; e.a != ground && e.b != ground) groups.join(e.a, e.b);
    for (const CircuitTerm& e : rows.terms) {
        if (e.kind != ElementKind::Resistor || e.a == ground || e.b == ground) continue;
        const double va = voltages[e.a];
        const double vb = voltages[e.b];
        if (std::fabs(va - vb) <= 1e-6 * std::max(std::fabs(va), std::fabs(vb))) groups.join(e.a, e.b);
    }
    thread_local std::vector<char> negligible;  // chars, not bits: read and written once per node each
    thread_local std::vector<char> group_negligible;
    negligible.assign(n, false);
    group_negligible.assign(n, true);
    for (std::size_t k = 0; k < n; ++k)
        negligible[k] = std::fabs(voltages[k]) <= negligible_factor * part[k] &&
                        std::fabs(voltages[k]) <= negligible_factor * held[k];
    keep_branch_drops(negligible, voltages, part, rows, branches);
    for (std::size_t k = 0; k < n; ++k)
        if (!negligible[k]) group_negligible[groups.of(k)] = false;
    for (std::size_t k = 0; k < n; ++k)
        if (negligible[k] && group_negligible[groups.of(k)]) voltages[k] = 0.0;  // a -0.0 becomes 0.0 too
}

// Whether, with the cleaned voltages, no resistor has a voltage across it
// and no current source drives anything. The voltage sources then form a
// forest (a loop of them is singular), and the current law leaves every one
// of them an exact 0: what the elimination gives are rounding residues, and
// measured against each other none of them looks negligible.
// resistor_currents, where the solution is exact: each resistor's own current, which tells a voltage
// across from none where the voltages' digits do not (0.0044 V between two nodes at 9.9e23 V).
bool carries_no_current(const Netlist& elements, const Terminals& terminals,
                        const std::vector<double>& voltages, const std::vector<double>* resistor_currents) {
    const auto voltage = [&](std::optional<std::size_t> node) { return node ? voltages[*node] : 0.0; };
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const NetlistElement& e = elements[k];
        if (e.kind == ElementKind::CurrentSource && e.value != 0.0) return false;
        if (e.kind != ElementKind::Resistor) continue;
        if (resistor_currents ? (*resistor_currents)[k] != 0.0
                              : voltage(terminals[k][0]) != voltage(terminals[k][1]))
            return false;
    }
    return true;
}

// A node that a voltage source holds against ground, or against a node so held, takes the source's
// value exactly: the elimination may leave it an ulp off (12.000000000000002 beside a node joined to it
// through 1e-301 ohm), and across such a resistor that ulp would be a current of 1e286 A. A node that
// the elimination left at exactly the voltage of a held neighbour across a resistor goes with it, so
// that holding creates no current where the solution had none (12 V and a node hung on it through
// 1e-300 ohm). sources: the voltage sources' places among the elements, in order.
void hold_source_nodes(std::vector<double>& voltages, const CircuitRows& rows,
                       const std::vector<std::size_t>& sources) {
    thread_local std::vector<double> eliminated;
    thread_local std::vector<char> fixed;
    // Ground's place is known and at 0 V, as the last of each.
    const std::size_t ground = rows.ground;
    eliminated.assign(voltages.begin(), voltages.end());
    fixed.assign(voltages.size(), false);
    const auto known = [&](std::size_t node) { return node == ground || fixed[node]; };
    const auto voltage = [&](std::size_t node) { return node != ground ? voltages[node] : 0.0; };
    const auto as_eliminated = [&](std::size_t node) { return node != ground ? eliminated[node] : 0.0; };
    // One pass over the elements of a kind; a source's value holds before a neighbour's equality does.
    // The sources are visited from their list, and an element is looked at only where one of its ends
    // is known and the other not, which is seldom.
    const auto hold = [&](ElementKind kind) {
        bool changed = false;
        const auto take = [&](const CircuitTerm& e) {
            const std::size_t a = e.a;
            const std::size_t b = e.b;
            if (known(a) == known(b) || e.kind != kind) return;
            if (kind == ElementKind::Resistor && as_eliminated(a) != as_eliminated(b)) return;
            const double offset = kind == ElementKind::VoltageSource ? e.value : 0.0;
            const double held = known(b) ? voltage(b) + offset : voltage(a) - offset;
            if (!std::isfinite(held)) return;
            voltages[known(b) ? a : b] = held;
            fixed[known(b) ? a : b] = true;
            changed = true;
        };
        if (kind == ElementKind::VoltageSource)
            for (const std::size_t k : sources) take(rows.terms[k]);
        else
            for (const CircuitTerm& e : rows.terms) take(e);
        return changed;
    };
    while (hold(ElementKind::VoltageSource) || hold(ElementKind::Resistor)) {
    }
}

bool all_finite(std::span<const double> values) {
    return std::ranges::all_of(values, [](double v) { return std::isfinite(v); });
}

// The work space of one refinement, kept per thread: the refinement runs for every solve, and its
// vectors, allocated afresh each time, cost more in the allocator than the residuals' arithmetic.
struct RefinementSpace {
    std::vector<WideSumOf<false>> unchecked_rows;
    // The resistors' currents of the rows without the tests, in the resistors' order: the voltage
    // across (hi, lo), the ends' size, the resistance, then the quotients.
    std::vector<double> across_hi, across_lo, ends, ohms, quotient, low_quotient, term_size;
    std::vector<WideSum> rows;
    std::vector<double> size;
    std::vector<double> hi, lo, r, sizes, best_hi, best_lo;
    std::vector<Wide> unknowns;  // hi + lo, and ground's 0 after them
};

// A resistor's current from its first node to its second and the size it is measured by.
struct ResistorTerm {
    Wide current;
    double size;
};

// Each row's sum b - A x and the size of its terms, worked element by element; r the sums' values.
// resistor_term(e) gives each resistor's that is no current branch, in element order.
template <bool Checked, class ResistorTerms>
[[gnu::always_inline]] inline void circuit_rows_at(const CircuitRows& c, std::span<const Wide> x,
                                                   std::span<double> r, std::vector<WideSumOf<Checked>>& rows,
                                                   std::vector<double>& size, ResistorTerms resistor_term) {
    rows.assign(r.size() + 1, WideSumOf<Checked>{});
    size.assign(r.size() + 1, 0.0);
    // Ground's row is left out: nothing reads it, and every element on ground would add to it in one long
    // chain of dependent sums.
    const auto leave = [&](std::size_t node, Wide current, double term_size) {
        if (node == c.ground) return;
        rows[node].subtract(current);
        size[node] += term_size;
    };
    const auto reversed = [](Wide v) { return Wide{-v.hi, -v.lo}; };
    for (const CircuitTerm& e : c.terms) {
        const double value = e.value;
        if (e.kind == ElementKind::CurrentSource) {
            leave(e.a, {value, 0.0}, std::fabs(value));
            leave(e.b, {-value, 0.0}, std::fabs(value));
            continue;
        }
        if (e.current_unknown == no_unknown) {
            const ResistorTerm term = resistor_term(e);
            leave(e.a, term.current, term.size);
            leave(e.b, reversed(term.current), term.size);
            continue;
        }
        const Wide va = x[e.a];
        const Wide vb = x[e.b];
        const Wide across = wide_sub<Checked>(va, vb);
        const std::size_t j = e.current_unknown;
        const Wide current = x[j];
        leave(e.a, current, std::fabs(current.hi));
        leave(e.b, reversed(current), std::fabs(current.hi));
        // Its own row: the voltage across is the source's value, or R times the branch's current.
        const Wide drop =
            e.kind == ElementKind::VoltageSource ? Wide{value, 0.0} : wide_mul<Checked>(current, value);
        rows[j].add(drop);
        rows[j].subtract(across);
        size[j] = std::fabs(drop.hi) + std::fabs(va.hi) + std::fabs(vb.hi);
    }
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = rows[i].value();
}

// The rows with the tests for an infinity, each resistor's current worked where it is met.
void circuit_rows_checked(const CircuitRows& c, std::span<const Wide> x, std::span<double> r,
                          std::vector<WideSum>& rows, std::vector<double>& size) {
    circuit_rows_at<true>(c, x, r, rows, size, [x](const CircuitTerm& e) {
        const Wide va = x[e.a];
        const Wide vb = x[e.b];
        // Measured by the terms G Va and G Vb it is the difference of, as the stamped row holds
        // them: a node hung on one resistor has nothing else to measure its row against.
        return ResistorTerm{wide_div(wide_sub(va, vb), e.value),
                            (std::fabs(va.hi) + std::fabs(vb.hi)) / e.value};
    });
}

// a[k] / b[k] into q[k] for every k below count, four at a time where the processor divides so: the
// residuals are bound by their divisions, and a division is correctly rounded in every lane alike.
[[gnu::always_inline]] inline void divide_all(const double* a, const double* b, double* q,
                                              std::size_t count) {
    using Four = double __attribute__((vector_size(32)));
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        Four x, y;
        std::memcpy(&x, a + k, sizeof x);
        std::memcpy(&y, b + k, sizeof y);
        const Four z = x / y;
        std::memcpy(q + k, &z, sizeof z);
    }
    for (; k < count; ++k) q[k] = a[k] / b[k];
}

// The rows without the tests for an infinity, to the bits of the rows with them wherever no infinity is
// met: the resistors' divisions taken first, all together, then every term in element order. Cloned
// for processors with fused multiply-add, whose instruction gives the remainders of the divisions
// without a call into the library, and whose vectors divide four at a time; the bits are the same
// either way.
__attribute__((target_clones("fma", "default"))) void circuit_rows_unchecked(const CircuitRows& c,
                                                                             std::span<const Wide> x,
                                                                             std::span<double> r,
                                                                             RefinementSpace& space) {
    const std::size_t terms = c.terms.size();
    for (std::vector<double>* v : {&space.across_hi, &space.across_lo, &space.ends, &space.ohms,
                                   &space.quotient, &space.low_quotient, &space.term_size})
        v->resize(terms);
    std::size_t resistors = 0;
    for (const CircuitTerm& e : c.terms) {
        if (e.kind == ElementKind::CurrentSource || e.current_unknown != no_unknown) continue;
        const Wide va = x[e.a];
        const Wide vb = x[e.b];
        const Wide across = wide_sub<false>(va, vb);
        space.across_hi[resistors] = across.hi;
        space.across_lo[resistors] = across.lo;
        space.ends[resistors] = std::fabs(va.hi) + std::fabs(vb.hi);
        space.ohms[resistors] = e.value;
        ++resistors;
    }
    // wide_div's steps, each for all resistors at once: the quotient, the remainder of its rounding
    // (exact by fma) with the low part of the voltage across, and that over the resistance.
    divide_all(space.across_hi.data(), space.ohms.data(), space.quotient.data(), resistors);
    divide_all(space.ends.data(), space.ohms.data(), space.term_size.data(), resistors);
    for (std::size_t k = 0; k < resistors; ++k)
        space.across_lo[k] =
            std::fma(-space.quotient[k], space.ohms[k], space.across_hi[k]) + space.across_lo[k];
    divide_all(space.across_lo.data(), space.ohms.data(), space.low_quotient.data(), resistors);
    std::size_t resistor = 0;
    circuit_rows_at<false>(c, x, r, space.unchecked_rows, space.size, [&](const CircuitTerm&) {
        const std::size_t k = resistor++;
        return ResistorTerm{normalized<false>(space.quotient[k], space.low_quotient[k]), space.term_size[k]};
    });
}

// b - A x at x = hi + lo, each row worked from the elements in doubled precision rather than from the
// stamped coefficients: 1e-20 + 1e-30 siemens keeps six digits of the smaller conductance, and a
// current of 2000 A between two nodes at 1e20 V is below the last digit of either voltage. The worst
// row against the size of its own terms, NaN where a term is not finite. sizes: each row's size, at
// least as large as given (the sizes of the first solution judged, so that a row whose terms come out
// near 0 once they are right, a node no current reaches, is still measured by what it first held), and
// left as used.
// The rows are worked without the tests for an infinity first; only where a sum comes out not finite
// are they worked again with them, to the same bits wherever no infinity was met.
double circuit_residual(const CircuitRows& c, std::span<const double> hi, std::span<const double> lo,
                        std::span<double> r, std::vector<double>& sizes, RefinementSpace& space) {
    space.unknowns.resize(hi.size() + 1);
    for (std::size_t j = 0; j < hi.size(); ++j) space.unknowns[j] = {hi[j], lo[j]};
    space.unknowns[hi.size()] = {};
    circuit_rows_unchecked(c, space.unknowns, r, space);
    if (!all_finite(r)) circuit_rows_checked(c, space.unknowns, r, space.rows, space.size);
    const std::vector<double>& size = space.size;
    sizes.resize(r.size(), 0.0);
    for (std::size_t i = 0; i < r.size(); ++i) sizes[i] = std::max(sizes[i], size[i]);
    double worst = 0.0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (r[i] == 0.0) continue;
        const double relative =
            std::fabs(r[i]) / sizes[i];  // inf where every term is 0, NaN past an overflow
        if (!(relative <= worst)) worst = relative;
    }
    return worst;
}

// Iterative refinement against the circuit's own equations. The elimination is accurate to the
// stamped matrix and to the size of each row's terms; where its voltages lie closer together than
// their last digit, or a conductance lost digits in its sum, the currents between them and the
// voltages they drive come out as rounding. Each correction is solved with the elimination already
// done, and the solution is carried in two parts, so the low part keeps what the high part cannot
// hold. Every solve is refined: a row that balances to the last digit of its largest terms can still
// leave a small unknown wrong in its third digit (9e5 A out of two currents of 1e20 A that cancel at
// a node), and a correction that is below half the last digit of an unknown leaves it as it was. The
// refined solution is kept only where its equations balance no worse than before. lows: each
// unknown's low part (0.0 where left alone).
// The refinement of one solution, step by step, so that two solutions of one elimination can share their
// correction solves.
class CircuitRefinement {
  public:
    CircuitRefinement(const CircuitRows& c, RefinementSpace& space, std::span<double> x,
                      std::vector<double>& lows)
        : c_(c), space_(space), x_(x), lows_(lows) {
        const std::size_t n = x.size();
        lows.assign(n, 0.0);
        space.hi.assign(x.begin(), x.end());
        space.lo.assign(n, 0.0);
        space.r.resize(n);
        space.sizes.clear();
        const double before = circuit_residual(c, space.hi, space.lo, space.r, space.sizes, space);
        done_ = !(before > 0.0) || !std::isfinite(before);  // balanced exactly, or beyond doubles
        // The best solution met is kept, not the last: a row whose terms are all about 0 (a source of 0 V
        // holding its node) is off by its whole size once a correction leaves a residue on that node, and
        // one such step would throw away the steps that had made the rest right. Every row that balances
        // to a few units of its terms' last digits is as balanced as an elimination makes it: there the
        // elimination's own solution can still be far off (a 2.4 % error in 4.1 ohm behind 7.1e-15 ohm),
        // so a refined one that balances so is taken over it.
        constexpr double balanced = 0x1p-48;
        best_ = std::max(before, balanced);
    }
    // Whether a correction is wanted: the residual to solve it from, in place, is `residual()`.
    bool wants_correction() const { return !done_; }
    std::span<double> residual() { return space_.r; }
    // Takes the correction solved in residual() and judges the result; the residual of the next step is
    // left there where another is wanted.
    void take_correction() {
        constexpr int most_steps = 24;  // a circuit near its conditioning limit gains a digit or two a step
        std::vector<double>& hi = space_.hi;
        std::vector<double>& lo = space_.lo;
        const std::vector<double>& r = space_.r;
        bool moved = false;
        bool finite = true;
        double largest_step = 0.0;
        for (std::size_t j = 0; j < hi.size(); ++j) {
            const Wide corrected = wide_add({hi[j], lo[j]}, {r[j], 0.0});
            moved |= corrected.hi != hi[j];
            finite &= std::isfinite(corrected.hi) && std::isfinite(corrected.lo);
            hi[j] = corrected.hi;
            lo[j] = corrected.lo;
            largest_step = std::max(largest_step, std::fabs(r[j]));
        }
        const int step = step_++;
        if (!finite) return finish();
        if (!moved) {
            // The common case: every high part stood, the low parts were missing.
            if (step == 0) {
                lows_.assign(lo.begin(), lo.end());
                done_ = true;
                return;
            }
            // Judged by the last residual, of these high parts.
            if (last_is_best_) space_.best_lo.assign(lo.begin(), lo.end());
            return finish();
        }
        const double worst = circuit_residual(c_, hi, lo, space_.r, space_.sizes, space_);
        last_is_best_ = worst <= best_;
        if (last_is_best_) {
            best_ = worst;
            refined_is_best_ = true;
            space_.best_hi.assign(hi.begin(), hi.end());
            space_.best_lo.assign(lo.begin(), lo.end());
        }
        if (worst == 0.0 || !(largest_step < 0.5 * last_step_) || step_ == most_steps) return finish();
        last_step_ = largest_step;
    }

  private:
    void finish() {
        done_ = true;
        if (!refined_is_best_) return;
        std::ranges::copy(space_.best_hi, x_.begin());
        lows_.assign(space_.best_lo.begin(), space_.best_lo.end());
    }
    const CircuitRows& c_;
    RefinementSpace& space_;
    std::span<double> x_;
    std::vector<double>& lows_;
    bool done_ = false;
    double best_ = 0.0;
    bool refined_is_best_ = false;  // false while the elimination's own solution is the best
    bool last_is_best_ = false;
    double last_step_ = INFINITY;
    int step_ = 0;
};

// Iterative refinement against the circuit's own equations. The elimination is accurate to the
// stamped matrix and to the size of each row's terms; where its voltages lie closer together than
// their last digit, or a conductance lost digits in its sum, the currents between them and the
// voltages they drive come out as rounding. Each correction is solved with the elimination already
// done, and the solution is carried in two parts, so the low part keeps what the high part cannot
// hold. Every solve is refined: a row that balances to the last digit of its largest terms can still
// leave a small unknown wrong in its third digit (9e5 A out of two currents of 1e20 A that cancel at
// a node), and a correction that is below half the last digit of an unknown leaves it as it was. The
// refined solution is kept only where its equations balance no worse than before. lows: each
// unknown's low part (0.0 where left alone). Two solutions of one elimination are refined side by
// side, each as it would be alone.
struct RefinedSolution {
    const CircuitRows& rows;
    std::span<double> x;
    std::vector<double> lows;
};

void refine_by_circuit(std::span<const std::size_t> pivot_rows, const EliminatedPattern& pattern,
                       RefinedSolution& first, RefinedSolution* second = nullptr) {
    thread_local RefinementSpace spaces[2];
    CircuitRefinement a(first.rows, spaces[0], first.x, first.lows);
    std::optional<CircuitRefinement> b;
    if (second != nullptr) b.emplace(second->rows, spaces[1], second->x, second->lows);
    for (;;) {
        const bool a_wants = a.wants_correction();
        const bool b_wants = b && b->wants_correction();
        if (a_wants && b_wants)
            solve_eliminated(pivot_rows, pattern, a.residual(), b->residual());
        else if (a_wants)
            solve_eliminated(pivot_rows, pattern, a.residual());
        else if (b_wants)
            solve_eliminated(pivot_rows, pattern, b->residual());
        else
            return;
        if (a_wants) a.take_correction();
        if (b_wants) b->take_correction();
    }
}

// The refined solution carries about 106 bits; 90 leave room for the rounding of the sums behind it.
constexpr double unresolved_factor = 0x1p-90;

// The sources' currents' cleaning, where the currents at a source's own nodes are the measure too: a
// current is a residue only when it is negligible beside the largest source current and beside what
// flows through the resistors, current sources and other voltage sources at its two nodes. 1e-10 A
// through 1e20 V into 1e30 ohm is that resistor's whole current, though a 1e20 A source elsewhere
// dwarfs it. Below what the refined solution resolves beside the currents at its nodes it is a residue
// even where it is the only source: 1.6e-43 A is what is left of 4.6e-4 A sent round a loop beside it.

void clean_source_currents(std::vector<double>& currents, const std::vector<double>& voltages,
                           const std::vector<double>* resistor_currents, const Netlist& elements,
                           const Terminals& terminals, const std::vector<std::size_t>& sources) {
    const double threshold = negligible_factor * largest_magnitude(currents);
    if (!std::isfinite(threshold)) return;
    const auto voltage = [&](std::optional<std::size_t> node) { return node ? voltages[*node] : 0.0; };
    // The largest current through each node's other elements; ground's is not needed.
    thread_local std::vector<double> local;
    local.assign(voltages.size(), 0.0);
    const auto meets = [&](std::size_t k, double amperes) {
        for (const auto node : terminals[k])
            if (node) local[*node] = std::max(local[*node], std::fabs(amperes));
    };
    std::size_t source = 0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const NetlistElement& e = elements[k];
        if (e.kind == ElementKind::Resistor)
            meets(k, resistor_currents ? (*resistor_currents)[k]
                                       : (voltage(terminals[k][0]) - voltage(terminals[k][1])) / e.value);
        else if (e.kind == ElementKind::CurrentSource)
            meets(k, e.value);
        else
            meets(k, currents[source++]);
    }
    for (std::size_t k = 0; k < sources.size(); ++k) {
        double around = 0.0;
        for (const auto node : terminals[sources[k]])
            if (node) around = std::max(around, local[*node]);
        // The source's own current counts in `around`; it is a residue only beside a larger one.
        const double magnitude = std::fabs(currents[k]);
        const bool negligible = magnitude <= threshold && magnitude <= negligible_factor * around;
        const bool unresolved = resistor_currents == nullptr && magnitude <= unresolved_factor * around;
        if (negligible || unresolved) currents[k] = 0.0;  // a -0.0 becomes 0.0 too
    }
}

// A solution's node voltages, held and cleaned, with their low parts.
// places: the numbering's index of the nodes, which the solution then takes in place of names of its own.
// node_parts: the connected parts, where they are known (see part_largest).
NodalSolution voltages_from(const std::vector<std::string>& nodes, const NameIndex* places,
                            std::span<const double> x, std::span<const double> lows, const CircuitRows& rows,
                            const std::vector<std::size_t>& sources, const std::vector<std::size_t>& branches,
                            bool exact, const std::vector<std::size_t>* node_parts) {
    NodalSolution solution;
    if (places != nullptr) {
        solution.places = places;
        solution.numbered_nodes = &nodes;
    } else {
        solution.nodes = nodes;
        solution.index = NameIndex(solution.nodes.size());
        for (std::size_t k = 0; k < solution.nodes.size(); ++k)
            solution.index.try_emplace(solution.nodes[k], k);
    }
    const std::size_t n = nodes.size();
    solution.voltages.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    solution.voltage_lows.assign(lows.begin(), lows.begin() + static_cast<std::ptrdiff_t>(n));
    thread_local std::vector<double> refined;
    refined.assign(solution.voltages.begin(), solution.voltages.end());
    hold_source_nodes(solution.voltages, rows, sources);
    clean_node_voltages(solution.voltages, rows, branches, node_parts);
    // A held voltage keeps the whole value hi + lo, and so does a cleaned one, in its low part alone:
    // the voltage it publishes is 0.0, but the power of a current source on it is what that voltage
    // drives (2.3e-16 A into 5300 ohm beside a 620 V source), not nothing.
    for (std::size_t k = 0; k < n; ++k)
        if (solution.voltages[k] != refined[k])
            solution.voltage_lows[k] = (refined[k] - solution.voltages[k]) + solution.voltage_lows[k];
    solution.exact = exact;
    return solution;
}

// The voltage sources' currents and their low parts, which follow the node voltages, cleaned beside the
// currents at their nodes.
void take_source_currents(NodalSolution& solution, std::span<const double> x, std::span<const double> lows,
                          const Netlist& elements, const Terminals& terminals,
                          const std::vector<std::size_t>& sources,
                          const std::vector<double>* resistor_currents) {
    const std::size_t n = solution.voltages.size();
    solution.source_currents.assign(x.begin() + static_cast<std::ptrdiff_t>(n),
                                    x.begin() + static_cast<std::ptrdiff_t>(n + sources.size()));
    solution.current_lows.assign(lows.begin() + static_cast<std::ptrdiff_t>(n),
                                 lows.begin() + static_cast<std::ptrdiff_t>(n + sources.size()));
    if (carries_no_current(elements, terminals, solution.voltages, resistor_currents))
        std::ranges::fill(solution.source_currents, 0.0);
    else
        clean_source_currents(solution.source_currents, solution.voltages, resistor_currents, elements,
                              terminals, sources);
    for (std::size_t k = 0; k < sources.size(); ++k)
        if (solution.source_currents[k] == 0.0) solution.current_lows[k] = 0.0;
    for (std::size_t k : sources) solution.source_names.emplace_back(elements[k].name);
}

// places, where given, is the numbering's index of the nodes, which outlives the solution (see
// voltages_from).
// rows: the circuit's own equations at its sources' values, whose terms the holding and cleaning read.
NodalSolution solution_from(const std::vector<std::string>& nodes, std::span<const double> x,
                            std::span<const double> lows, const Netlist& elements, const Terminals& terminals,
                            const CircuitRows& rows, const std::vector<std::size_t>& sources,
                            const std::vector<std::size_t>& branches,
                            const std::vector<double>* resistor_currents = nullptr,
                            SolvedParts parts = SolvedParts::VoltagesAndCurrents,
                            const NameIndex* places = nullptr,
                            const std::vector<std::size_t>* node_parts = nullptr) {
    NodalSolution solution = voltages_from(nodes, places, x, lows, rows, sources, branches,
                                           resistor_currents != nullptr, node_parts);
    if (parts == SolvedParts::VoltagesAndCurrents)
        take_source_currents(solution, x, lows, elements, terminals, sources, resistor_currents);
    return solution;
}

// Whether two circuits give one matrix: the same nodes in the same order,
// and the same resistors and voltage sources, in the same order, on the same nodes.
// same_nodes: nb is numbered like na, its nodes na's by construction.
bool same_matrix(const Netlist& a, const NodeNumbering& na, const Netlist& b, const NodeNumbering& nb,
                 bool same_nodes) {
    if (!same_nodes && na.nodes != nb.nodes) return false;
    const auto next_of = [](const Netlist& elements, std::size_t k, ElementKind kind) {
        while (k < elements.size() && elements[k].kind != kind) ++k;
        return k;
    };
    for (ElementKind kind : {ElementKind::Resistor, ElementKind::VoltageSource}) {
        std::size_t i = next_of(a, 0, kind);
        std::size_t j = next_of(b, 0, kind);
        for (; i < a.size() && j < b.size(); i = next_of(a, i + 1, kind), j = next_of(b, j + 1, kind)) {
            if (na.terminals[i] != nb.terminals[j]) return false;
            if (kind == ElementKind::Resistor && a[i].value != b[j].value) return false;
        }
        if (i < a.size() || j < b.size()) return false;
    }
    return true;
}

}  // namespace

namespace {

// The unknowns of the circuit with its sources at 2**source_exponent times their values, and each
// one's low part, both at that scale.
struct ScaledUnknowns {
    std::vector<double> x;
    std::vector<double> lows;
};
// The circuit's own equations with its sources at their values, laid out once for every solve of it.
const CircuitRows& unscaled_rows(const CircuitFacts& facts, const Netlist& elements,
                                 const NodeNumbering& numbering) {
    if (!facts.rows)
        facts.rows = std::make_shared<const CircuitRows>(circuit_rows(
            elements, numbering.terminals, numbering.nodes.size(), facts.sources, facts.branches, 0));
    return *facts.rows;
}

// The pivots and the eliminated pattern of a solve, kept per thread for the refinement that follows it.
struct EliminationRecord {
    std::vector<std::size_t> pivot_rows;
    EliminatedPattern pattern;
};

tn::Result<ScaledUnknowns, RuntimeError> solve_scaled(const Netlist& elements, const NodeNumbering& numbering,
                                                      const CircuitFacts& facts, int source_exponent) {
    const std::vector<std::size_t>& sources = facts.sources;
    const std::vector<std::size_t>& branches = facts.branches;
    MnaSystem system(numbering.nodes.size(), sources.size() + branches.size(), 1);
    TN_TRY(stamp_matrix(system, elements, numbering.terminals, sources, branches));
    stamp_sources(system, 0, elements, numbering.terminals, sources, source_exponent);
    const SystemUnits units = nodal_units(elements, numbering.nodes.size(), sources.size() + branches.size());
    thread_local EliminationRecord record;
    TN_TRY(auto x, solve_real_augmented_many(system.augmented(), system.size(), 1, &units, &record.pivot_rows,
                                             &record.pattern, &system.row_bounds()));
    std::optional<CircuitRows> scaled_rows;
    if (source_exponent != 0)
        scaled_rows = circuit_rows(elements, numbering.terminals, numbering.nodes.size(), sources, branches,
                                   source_exponent);
    RefinedSolution refined{scaled_rows ? *scaled_rows : unscaled_rows(facts, elements, numbering), x, {}};
    refine_by_circuit(record.pivot_rows, record.pattern, refined);
    return ScaledUnknowns{std::move(x), std::move(refined.lows)};
}

// The power of two that brings the largest source to [0.5, 1), where no source is lost by it
// (one below 2**-1074 at that scale would be); nothing otherwise.
std::optional<int> unit_source_exponent(const Netlist& elements) {
    double largest = 0.0;
    for (const NetlistElement& e : elements)
        if (e.kind != ElementKind::Resistor) largest = std::max(largest, std::fabs(e.value));
    if (largest == 0.0 || !std::isfinite(largest)) return std::nullopt;
    int exponent = 0;
    std::frexp(largest, &exponent);
    for (const NetlistElement& e : elements)
        if (e.kind != ElementKind::Resistor && e.value != 0.0 && std::ldexp(e.value, -exponent) == 0.0)
            return std::nullopt;
    return -exponent;
}

bool all_zero(std::span<const double> values) {
    return std::ranges::all_of(values, [](double v) { return v == 0.0; });
}

}  // namespace

namespace {

// Whether the magnitudes of the circuit's values (ohms, volts and amperes alike) lie more than 1e15
// apart: a small source's effect beside a large one's falls below the last digit of the voltages and
// currents it meets, and the sums of powers that deliver and take back cancel past their digits. A
// resistance whose conductance is past doubles (below about 5.6e-309 ohm) asks for the same exact solve.
bool values_far_apart(const Netlist& elements) {
    double smallest = INFINITY;
    double largest = 0.0;
    for (const NetlistElement& e : elements)
        if (e.value != 0.0) {
            if (e.kind == ElementKind::Resistor && !std::isfinite(1.0 / e.value)) return true;
            smallest = std::min(smallest, std::fabs(e.value));
            largest = std::max(largest, std::fabs(e.value));
        }
    return largest > 1e15 * smallest;
}

// The circuit's facts, taken the first time they are asked for.
const CircuitFacts& facts_of(const NumberingWithPlaces& numbered, const Netlist& elements) {
    if (!numbered.facts) {
        const NodeNumbering& numbering = numbered.numbering;
        CircuitFacts& facts = numbered.facts.emplace();
        facts.grounded = is_grounded(elements, numbering);
        facts.sources = voltage_sources(elements);
        facts.branches = current_branches(elements);
        facts.far_apart = values_far_apart(elements);
        facts.part = connected_parts(numbering.nodes.size(), elements, numbering.terminals);
    }
    return *numbered.facts;
}

tn::Result<void, RuntimeError> require_grounded(const CircuitFacts& facts) {
    if (facts.grounded) return {};
    return tn::unexpected(RuntimeError::value(std::string(msg_system_singular)));
}

}  // namespace

tn::Result<NodalSolution, RuntimeError> mna_solve(const Netlist& elements) {
    TN_TRY(const auto numbered, number_nodes(elements));
    const NodeNumbering& numbering = numbered->numbering;
    const CircuitFacts& facts = facts_of(*numbered, elements);
    TN_TRY(require_grounded(facts));
    const std::vector<std::size_t>& sources = facts.sources;
    const std::vector<std::size_t>& branches = facts.branches;
    const auto exactly = [&]() -> tn::Result<std::optional<NodalSolution>, RuntimeError> {
        TN_TRY(auto exact, exact_nodal_solve(elements, numbering.terminals, numbering.nodes.size()));
        if (!exact) return std::optional<NodalSolution>();
        // Below every double: a solve in doubles could not even say so where a conductance overflows.
        if (exact->vanished)
            return tn::unexpected(RuntimeError::value(underflow_sentence_at(
                exact->vanished_voltage ? "the largest node voltage" : "the largest source current",
                exact->vanished_at, exact->vanished_voltage ? " V" : " A")));
        NodalSolution solution =
            solution_from(numbering.nodes, exact->hi, exact->lo, elements, numbering.terminals,
                          unscaled_rows(facts, elements, numbering), sources, branches,
                          &exact->resistor_currents, SolvedParts::VoltagesAndCurrents, nullptr, &facts.part);
        solution.exact_power = exact->power;
        solution.exact_power_vanished_at = exact->power_vanished_at;
        return std::optional<NodalSolution>(std::move(solution));
    };
    // Values further apart than a double's digits: the currents of the smallest resistors, or what a
    // small source adds beside a large one, are lost in the rounding of any elimination in doubles,
    // and only exact fractions keep them.
    if (!branches.empty() || facts.far_apart) {
        TN_TRY(auto exact, exactly());
        if (exact) return std::move(*exact);
    }
    auto solved = solve_scaled(elements, numbering, facts, 0);
    // The structure has shown that the circuit has one solution, so a pivot that vanishes beside the
    // others is the spread of its values, not a singularity (6.5e-18 ohm beside 8.7e-4 ohm and a
    // source's unit entries): its equations are solved exactly instead.
    if (!solved && solved.error().kind == tn::ErrorKind::Value) {
        TN_TRY(auto exact, exactly());
        if (exact) return std::move(*exact);
    }
    // A circuit is linear in its sources: where its numbers leave doubles on the way (1e301 A into
    // 1e6 siemens) or its answer lies below them (1e-301 A into 1e-301 ohm), it is solved again with
    // the sources scaled to about 1, and the answer scaled back tells which.
    const bool out_of_range =
        solved ? !all_finite(solved->x) || (all_zero(solved->x) && unit_source_exponent(elements).has_value())
               : solved.error().kind == tn::ErrorKind::Overflow ||
                     solved.error().kind == tn::ErrorKind::ZeroDivision;
    const std::optional<int> exponent = out_of_range ? unit_source_exponent(elements) : std::nullopt;
    if (exponent) {
        auto scaled = solve_scaled(elements, numbering, facts, *exponent);
        if (scaled && all_finite(scaled->x)) {
            for (double& v : scaled->lows) v = std::ldexp(v, -*exponent);
            std::vector<double> back(scaled->x.size());
            for (std::size_t k = 0; k < back.size(); ++k) back[k] = std::ldexp(scaled->x[k], -*exponent);
            if (all_zero(back) && !all_zero(scaled->x)) {
                // Below every double: named by the largest voltage, or current where no voltage is left,
                // its size a power of ten from the scaled value.
                const std::size_t n = numbering.nodes.size();
                const auto largest_of = [&](std::size_t from, std::size_t to) {
                    double best = 0.0;
                    for (std::size_t k = from; k < to; ++k) best = std::max(best, std::fabs(scaled->x[k]));
                    return best;
                };
                const double voltage = largest_of(0, n);
                const double size = voltage != 0.0 ? voltage : largest_of(n, back.size());
                const long at = std::lround(std::log10(size) - *exponent * std::log10(2.0));
                return tn::unexpected(RuntimeError::value(underflow_sentence_at(
                    voltage != 0.0 ? "the largest node voltage" : "the largest source current", at,
                    voltage != 0.0 ? " V" : " A")));
            }
            scaled->x = std::move(back);
            solved = std::move(scaled);
        }
    }
    if (!solved) return tn::unexpected(solved.error());
    NodalSolution solution = solution_from(numbering.nodes, solved->x, solved->lows, elements,
                                           numbering.terminals, unscaled_rows(facts, elements, numbering),
                                           sources, branches, nullptr, SolvedParts::VoltagesAndCurrents,
                                           numbered->netlist ? &numbered->places : nullptr, &facts.part);
    keep_numbering(solution, numbered);
    return solution;
}

namespace {

using SolutionPair = std::pair<NodalSolution, NodalSolution>;

// A variant's current sources into their nodes and its voltage sources' values, in right-hand side h, read
// from its equations' terms as stamp_sources reads them from its elements: the same sums in the same order.
void stamp_sources_of(MnaSystem& system, std::size_t h, const CircuitRows& rows) {
    for (const CircuitTerm& e : rows.terms) {
        if (e.kind != ElementKind::CurrentSource) continue;
        if (e.a != rows.ground) system.rhs(e.a, h) = system.rhs(e.a, h) - e.value;
        if (e.b != rows.ground) system.rhs(e.b, h) = system.rhs(e.b, h) + e.value;
    }
    for (const CircuitTerm& e : rows.terms)
        if (e.kind == ElementKind::VoltageSource) system.rhs(e.current_unknown, h) = e.value;
}

// The variant whose own elements the second solution's currents are taken from, where they are wanted.
struct VariantElements {
    const Netlist* elements = nullptr;
    const Terminals* terminals = nullptr;
};

// The circuit and a variant with its matrix in one elimination, each refined against its own equations
// (`variant_rows`, its voltage sources `variant_sources` among them). Nothing where the shared solve
// overflows, errs or comes back all zero: the pair is then taken one circuit at a time.
tn::Result<std::optional<SolutionPair>, RuntimeError> solve_shared(
    const Netlist& elements, const std::shared_ptr<const NumberingWithPlaces>& numbered,
    const CircuitFacts& facts, const CircuitRows& variant_rows,
    const std::vector<std::size_t>& variant_sources, SolvedParts parts, VariantElements variant) {
    const NodeNumbering& numbering = numbered->numbering;
    const std::vector<std::size_t>& sources = facts.sources;
    const std::vector<std::size_t>& branches = facts.branches;
    MnaSystem system(numbering.nodes.size(), sources.size() + branches.size(), 2);
    TN_TRY(stamp_matrix(system, elements, numbering.terminals, sources, branches));
    stamp_sources(system, 0, elements, numbering.terminals, sources);
    stamp_sources_of(system, 1, variant_rows);
    const std::size_t size = system.size();
    const SystemUnits units = nodal_units(elements, numbering.nodes.size(), sources.size() + branches.size());
    thread_local EliminationRecord record;
    std::vector<std::size_t>& pivot_rows = record.pivot_rows;
    EliminatedPattern& pattern = record.pattern;
    auto solved = solve_real_augmented_many(system.augmented(), size, 2, &units, &pivot_rows, &pattern,
                                            &system.row_bounds());
    // Taken again one circuit at a time, each with the sources scaled to about 1 where it needs it, or
    // exactly where a pivot vanished.
    if (!solved) {
        const tn::ErrorKind kind = solved.error().kind;
        if (kind == tn::ErrorKind::Overflow || kind == tn::ErrorKind::ZeroDivision ||
            kind == tn::ErrorKind::Value)
            return std::optional<SolutionPair>();
        return tn::unexpected(solved.error());
    }
    std::vector<double>& x = *solved;
    if (!all_finite(x) || all_zero(std::span<const double>(x).first(size)) ||
        all_zero(std::span<const double>(x).subspan(size)))
        return std::optional<SolutionPair>();
    const std::span<double> all(x);
    RefinedSolution first_refined{unscaled_rows(facts, elements, numbering), all.first(size), {}};
    RefinedSolution second_refined{variant_rows, all.subspan(size), {}};
    refine_by_circuit(pivot_rows, pattern, first_refined, &second_refined);
    // Both have the circuit's nodes, in its order, which its numbering's index names.
    NodalSolution first =
        solution_from(numbering.nodes, all.first(size), first_refined.lows, elements, numbering.terminals,
                      first_refined.rows, sources, branches, nullptr, parts, &numbered->places, &facts.part);
    keep_numbering(first, numbered);
    NodalSolution second =
        parts == SolvedParts::Voltages || variant.elements == nullptr
            ? voltages_from(numbering.nodes, &numbered->places, all.subspan(size), second_refined.lows,
                            variant_rows, variant_sources, branches, false, &facts.part)
            : solution_from(numbering.nodes, all.subspan(size), second_refined.lows, *variant.elements,
                            *variant.terminals, variant_rows, variant_sources, branches, nullptr, parts,
                            &numbered->places, &facts.part);
    first.numbering = numbered;
    second.numbering = numbered;
    return std::optional<SolutionPair>(SolutionPair(std::move(first), std::move(second)));
}

}  // namespace

tn::Result<SolutionPair, RuntimeError> mna_solve_pair(const Netlist& elements, const Netlist& variant,
                                                      SolvedParts parts) {
    TN_TRY(const auto numbered, number_nodes(elements));
    const NodeNumbering& numbering = numbered->numbering;
    std::optional<NodeNumbering> variant_numbering = numbering_like(*numbered, elements, variant);
    const bool numbered_like = variant_numbering.has_value();
    if (!variant_numbering) {
        auto numbered_variant = number_nodes(variant);
        if (numbered_variant) variant_numbering = (*numbered_variant)->numbering;
    }
    // Each circuit on its own, as mna_solve solves it: exactly, or scaled again where its numbers leave
    // doubles.
    const auto separately = [&]() -> tn::Result<SolutionPair, RuntimeError> {
        TN_TRY(auto first, mna_solve(elements));
        TN_TRY(auto second, mna_solve(variant));
        return SolutionPair(std::move(first), std::move(second));
    };
    if (!variant_numbering || !same_matrix(elements, numbering, variant, *variant_numbering, numbered_like))
        return separately();
    const CircuitFacts& facts = facts_of(*numbered, elements);
    TN_TRY(require_grounded(facts));
    const std::vector<std::size_t> variant_sources = voltage_sources(variant);
    const std::vector<std::size_t>& branches = facts.branches;
    if (!branches.empty() || facts.far_apart || values_far_apart(variant)) return separately();
    // The variant has the circuit's resistors in the circuit's order, so the same ones (none) are branches.
    const CircuitRows variant_rows = circuit_rows(variant, variant_numbering->terminals,
                                                  numbering.nodes.size(), variant_sources, branches, 0);
    TN_TRY(auto shared, solve_shared(elements, numbered, facts, variant_rows, variant_sources, parts,
                                     {&variant, &variant_numbering->terminals}));
    if (!shared) return separately();
    return std::move(*shared);
}

const Netlist& test_variant(const Netlist& elements, TestVariant kind, const TestCurrent& test,
                            Netlist& variant) {
    const bool dead = kind == TestVariant::SourcesDead;
    variant.resize(
        dead ? std::ranges::count_if(
                   elements, [](const NetlistElement& e) { return e.kind != ElementKind::CurrentSource; }) +
                   1
             : elements.size() + 1);
    if (dead) {
        std::size_t k = 0;
        for (const NetlistElement& e : elements)
            if (e.kind == ElementKind::VoltageSource) variant[k++] = {e.kind, e.name, e.first, e.second, 0.0};
        for (const NetlistElement& e : elements)
            if (e.kind == ElementKind::Resistor) variant[k++] = e;
    } else {
        std::ranges::copy(elements, variant.begin());
    }
    // The circuit's elements view its texts, and the test's names are kept with the variant.
    variant.share_texts(elements);
    variant.back() = {ElementKind::CurrentSource, variant.keep(test.name), variant.keep(test.from),
                      variant.keep(test.into), test.amperes};
    return variant;
}

tn::Result<SolutionPair, RuntimeError> mna_solve_with_test(const Netlist& elements, TestVariant kind,
                                                           const TestCurrent& test) {
    // Where the variant is not one the shared elimination takes as it stands, it is built and solved as any.
    const auto built = [&] {
        thread_local Netlist variant;
        return mna_solve_pair(elements, test_variant(elements, kind, test, variant), SolvedParts::Voltages);
    };
    TN_TRY(const auto numbered, number_nodes(elements));
    const NodeNumbering& numbering = numbered->numbering;
    // As numbering_like numbers the variant: its resistors and voltage sources are the circuit's, on
    // their nodes; the test's nodes by name.
    if (numbering.has_ties) return built();
    const CircuitFacts& facts = facts_of(*numbered, elements);
    const CircuitRows& rows = unscaled_rows(facts, elements, numbering);
    const auto place_of = [&](std::string_view node) -> std::optional<std::size_t> {
        if (node == ground_node) return rows.ground;
        return numbered->places.find(node);
    };
    const auto from = place_of(test.from);
    const auto into = place_of(test.into);
    if (!from || !into) return built();
    const bool dead = kind == TestVariant::SourcesDead;
    if (dead) {
        // Every node of the circuit must be one of the variant's, which has no current sources but the test.
        const std::size_t nodes = numbering.nodes.size();
        thread_local std::vector<char> met;
        met.assign(nodes + 1, 0);
        for (const CircuitTerm& e : rows.terms)
            if (e.kind != ElementKind::CurrentSource)
                met[std::min(e.a, nodes)] = met[std::min(e.b, nodes)] = 1;
        met[std::min(*from, nodes)] = met[std::min(*into, nodes)] = 1;
        if (std::count(met.begin(), met.begin() + static_cast<std::ptrdiff_t>(nodes), 1) !=
            static_cast<std::ptrdiff_t>(nodes))
            return built();
    }
    TN_TRY(require_grounded(facts));
    // The variant's values as values_far_apart reads them: its sources' 0.0 count for nothing.
    double smallest = std::fabs(test.amperes);
    double largest = std::fabs(test.amperes);
    for (const CircuitTerm& e : rows.terms) {
        const bool counted = dead ? e.kind == ElementKind::Resistor : true;
        if (counted && e.value != 0.0) {
            smallest = std::min(smallest, std::fabs(e.value));
            largest = std::max(largest, std::fabs(e.value));
        }
    }
    if (test.amperes == 0.0) return built();
    if (!facts.branches.empty() || facts.far_apart || largest > 1e15 * smallest) return built();
    // The variant's own equations: the circuit's terms, its sources at 0 and its current sources left out
    // where they are dead, then the test current.
    thread_local CircuitRows variant_rows;
    thread_local std::vector<std::size_t> variant_sources;
    variant_rows.ground = rows.ground;
    variant_rows.terms.clear();
    variant_sources.clear();
    if (dead) {
        for (const CircuitTerm& e : rows.terms)
            if (e.kind == ElementKind::VoltageSource) {
                variant_sources.push_back(variant_rows.terms.size());
                variant_rows.terms.push_back({e.kind, e.a, e.b, e.current_unknown, 0.0});
            }
        for (const CircuitTerm& e : rows.terms)
            if (e.kind == ElementKind::Resistor) variant_rows.terms.push_back(e);
    } else {
        variant_rows.terms = rows.terms;
        variant_sources = facts.sources;
    }
    variant_rows.terms.push_back({ElementKind::CurrentSource, *from, *into, no_unknown, test.amperes});
    TN_TRY(auto shared,
           solve_shared(elements, numbered, facts, variant_rows, variant_sources, SolvedParts::Voltages, {}));
    if (!shared) return built();
    return std::move(*shared);
}

// Not inlined: within a caller that calls out after it, the compiler keeps the running maximum in
// memory, one store and load per element.
[[gnu::noinline]] double largest_resistance(const Netlist& elements) {
    double largest = 0.0;
    for (const NetlistElement& e : elements)
        if (e.kind == ElementKind::Resistor && largest < e.value) largest = e.value;
    return largest;
}

bool currents_from_current_law(const Netlist& elements, NodalSolution& solution) {
    constexpr double resolved_factor = 1e-6;
    const std::size_t ground = solution.node_names().size();
    const auto node_of = [&](std::string_view name) -> std::optional<std::size_t> {
        if (name == ground_node) return ground;
        return solution.place_of(name);
    };
    const auto voltage = [&](std::size_t node) { return node == ground ? 0.0 : solution.voltages[node]; };
    // The current each node sends out through the branches known so far, summed with compensation.
    std::vector<double> sent(ground + 1, 0.0);
    std::vector<double> compensation(ground + 1, 0.0);
    const auto send = [&](std::size_t node, double amperes) {
        const double t = sent[node] + amperes;
        compensation[node] += std::fabs(sent[node]) >= std::fabs(amperes) ? (sent[node] - t) + amperes
                                                                          : (amperes - t) + sent[node];
        sent[node] = t;
    };
    struct Unknown {
        std::size_t element;
        std::size_t first;
        std::size_t second;
        bool open = true;
    };
    std::vector<Unknown> unknowns;
    std::vector<std::vector<std::size_t>> at_node(ground + 1);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const NetlistElement& e = elements[k];
        const auto a = node_of(e.first);
        const auto b = node_of(e.second);
        if (!a || !b) return false;
        if (e.kind == ElementKind::CurrentSource) {
            send(*a, e.value);
            send(*b, -e.value);
            continue;
        }
        if (e.kind == ElementKind::Resistor) {
            if (*a == *b) continue;  // both ends on one node: no current
            const double va = voltage(*a);
            const double vb = voltage(*b);
            const double across = va - vb;
            if (std::fabs(across) > resolved_factor * std::max(std::fabs(va), std::fabs(vb))) {
                const double i = across / e.value;
                send(*a, i);
                send(*b, -i);
                continue;
            }
        }
        at_node[*a].push_back(unknowns.size());
        at_node[*b].push_back(unknowns.size());
        unknowns.push_back({k, *a, *b});
    }
    // A node left with one unknown branch gives it the current the others leave.
    std::vector<std::size_t> open_count(ground + 1);
    std::vector<std::size_t> leaves;
    for (std::size_t v = 0; v <= ground; ++v) {
        open_count[v] = at_node[v].size();
        if (open_count[v] == 1) leaves.push_back(v);
    }
    std::vector<double> leaving_first(unknowns.size(), 0.0);
    std::size_t resolved = 0;
    while (!leaves.empty()) {
        const std::size_t v = leaves.back();
        leaves.pop_back();
        if (open_count[v] != 1) continue;
        std::size_t u = 0;
        while (!unknowns[at_node[v][u]].open) ++u;
        Unknown& branch = unknowns[at_node[v][u]];
        branch.open = false;
        ++resolved;
        const double out = -(sent[v] + compensation[v]);  // what leaves v through the branch
        const bool from_first = branch.first == v;
        leaving_first[at_node[v][u]] = from_first ? out : -out;
        const std::size_t other = from_first ? branch.second : branch.first;
        send(v, out);
        send(other, -out);
        --open_count[v];
        if (other != v && --open_count[other] == 1) leaves.push_back(other);
    }
    if (resolved != unknowns.size()) return false;
    std::vector<double> currents;
    currents.reserve(solution.source_currents.size());
    for (std::size_t u = 0; u < unknowns.size(); ++u)
        if (elements[unknowns[u].element].kind == ElementKind::VoltageSource)
            currents.push_back(leaving_first[u]);
    if (currents.size() != solution.source_currents.size()) return false;
    if (!std::ranges::all_of(currents, [](double i) { return std::isfinite(i); })) return false;
    solution.source_currents = std::move(currents);
    solution.current_lows.assign(solution.source_currents.size(), 0.0);
    clean_negligible(solution.source_currents);
    return true;
}

double part_voltage_scale(const Netlist& elements, const NodalSolution& solution, std::string_view a,
                          std::string_view b) {
    const std::size_t n = solution.voltages.size();
    const std::vector<std::size_t>* parts = solution.solved == &elements ? solution.parts : nullptr;
    thread_local std::vector<std::size_t> found;
    if (parts == nullptr) {
        thread_local NodeGroups groups;
        groups.reset(n);
        const bool numbered = solution.solved == &elements;
        for (std::size_t k = 0; k < elements.size(); ++k) {
            const NetlistElement& e = elements[k];
            if (e.kind == ElementKind::CurrentSource) continue;
            const auto [p, q] = numbered
                                    ? (*solution.terminals)[k]
                                    : std::array{solution.place_of(e.first), solution.place_of(e.second)};
            if (p && q) groups.join(*p, *q);
        }
        found.resize(n);
        for (std::size_t k = 0; k < n; ++k) found[k] = groups.of(k);
        parts = &found;
    }
    const std::vector<std::size_t>& part = *parts;
    const auto pa = solution.place_of(a);
    const auto pb = solution.place_of(b);
    double largest = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        if ((pa && part[k] == part[*pa]) || (pb && part[k] == part[*pb]))
            largest = std::max(largest, std::fabs(solution.voltages[k]));
    return largest;
}

RuntimeValue nodal_voltages_dict(const NodalSolution& solution, bool with_ground) {
    std::vector<tn::DictItem> items;
    const std::vector<std::string>& nodes = solution.node_names();
    items.reserve(nodes.size() + 1);
    if (with_ground) items.emplace_back(tn::make_str(ground_node), RuntimeValue::floating(0.0));
    for (std::size_t k = 0; k < nodes.size(); ++k)
        items.emplace_back(tn::make_str(nodes[k]), RuntimeValue::floating(solution.voltages[k]));
    return tn::make_dict(std::move(items));
}

RuntimeValue nodal_currents_dict(const NodalSolution& solution) {
    std::vector<tn::DictItem> items;
    items.reserve(solution.source_names.size());
    for (std::size_t k = 0; k < solution.source_names.size(); ++k)
        items.emplace_back(tn::make_str(solution.source_names[k]),
                           RuntimeValue::floating(solution.source_currents[k]));
    return tn::make_dict(std::move(items));
}

}  // namespace ee
