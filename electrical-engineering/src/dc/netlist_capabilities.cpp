// The netlist capabilities on the network solver: each body is the solver's
// result laid out as the capability's outputs, in their published order.
#include "dc/netlist_procedures.hpp"

#include <algorithm>
#include <cmath>

#include "network/netlist_reader.hpp"
#include "network/nodal_analysis.hpp"
#include "network/node_voltage_outputs.hpp"
#include "network/thevenin.hpp"
#include "network/wide_numbers.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/subject_model.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

namespace {

// The largest resistance over the smallest: past the digits of a double, a
// current through the smallest is lost in the rounding of the voltages across it.
double resistance_spread(const Netlist& elements) {
    double smallest = INFINITY;
    double largest = 0.0;
    for (const NetlistElement& e : elements)
        if (e.kind == ElementKind::Resistor) {
            smallest = std::min(smallest, e.value);
            largest = std::max(largest, e.value);
        }
    return largest / smallest;
}

tn::RuntimeError spread_refusal() {
    return tn::RuntimeError::value(
        "the resistances differ by more than a factor of 1e15, beyond what this program can resolve: "
        "give resistances closer together");
}

ValueResult node_voltage_outputs(const Netlist& elements, const NodalSolution& solution) {
    // Voltages that doubles hold can still deliver a power below every double (1e-301 A through 1 ohm):
    // 0.0 W would say that no power flows.
    if (solution.exact && solution.exact_power_vanished_at)
        return tn::unexpected(tn::RuntimeError::value(
            underflow_sentence_at("power_delivered", *solution.exact_power_vanished_at, " W")));
    return named_dict({{"node_voltages", nodal_voltages_dict(solution, false)},
                       {"source_currents", nodal_currents_dict(solution)},
                       {"power_delivered", power_delivered_by_sources(elements, solution)}});
}

tn::Result<bool, tn::RuntimeError> confirmed(const RuntimeValue& netlist, const RuntimeValue& outputs) {
    TN_TRY(auto inputs, named_dict({{"netlist", netlist}}));
    TN_TRY(auto residual, dc_node_voltages_check(inputs, outputs));
    return residual.float_value() <= tn::solved_residual_limit;
}

}  // namespace

ValueResult dc_node_voltages_body(V netlist) {
    TN_TRY(auto read, read_netlist_shared(*netlist));
    const Netlist& elements = *read;
    TN_TRY(auto solution, mna_solve(elements));
    TN_TRY(auto outputs, node_voltage_outputs(elements, solution));
    // A circuit whose resistances lie further apart than doubles resolve (1e-301 ohm in series with
    // 2000 ohm) has its smallest resistors stamped as branches with currents of their own, and its
    // sources' currents are taken again from the current law, which gets a tiny resistor's current
    // from the far node's other branches without the elimination's rounding. Where the law alone does
    // not resolve them (two such resistors side by side) the elimination's currents stand; where the
    // check confirms neither, the circuit is told so.
    if (resistance_spread(elements) > 1e15) {
        const RuntimeValue eliminated = outputs;
        if (!solution.exact && currents_from_current_law(elements, solution)) {
            TN_TRY(outputs, node_voltage_outputs(elements, solution));
            TN_TRY(bool sound, confirmed(*netlist, outputs));
            if (sound) return outputs;
        }
        TN_TRY(bool sound, confirmed(*netlist, eliminated));
        if (sound) return eliminated;
        return tn::unexpected(spread_refusal());
    }
    return outputs;
}

namespace {

// An equivalent of a circuit whose resistances lie further apart than doubles resolve is shown only
// where its own check confirms it; otherwise the circuit is told so, as for its node voltages.
ValueResult resolved_equivalent(V netlist, V node_a, V node_b, ValueResult outputs, ValueCheck check) {
    if (!outputs) return outputs;
    TN_TRY(auto read, read_netlist_shared(*netlist));
    if (!(resistance_spread(*read) > 1e15)) return outputs;
    TN_TRY(auto inputs, named_dict({{"netlist", netlist}, {"node_a", node_a}, {"node_b", node_b}}));
    const auto residual = check(inputs, *outputs);
    if (residual && residual->is(tn::ValueKind::Float) &&
        residual->float_value() <= tn::solved_residual_limit)
        return outputs;
    return tn::unexpected(spread_refusal());
}

ValueResult thevenin_outputs(V netlist, V node_a, V node_b) {
    TN_TRY(auto pair, thevenin_solve(*netlist, *node_a, *node_b));
    return named_dict({{"Vth", pair.vth}, {"Rth", pair.rth}});
}

// In = Vth / Rth: the current a short between the terminals carries from a to b.
ValueResult norton_outputs(V netlist, V node_a, V node_b) {
    TN_TRY(auto pair, thevenin_solve(*netlist, *node_a, *node_b, "Rn"));
    const V rn = pair.rth;
    if (pair.vth == 0.0) {
        TN_TRY(const double in, short_circuit_current(*netlist, *node_a, *node_b));
        return named_dict({{"In", in}, {"Rn", rn}});
    }
    // the quotient of the two solves' values with their low parts, rounded once
    return named_dict(
        {{"In", wide_quotient(Wide{pair.vth, pair.vth_low}, Wide{pair.rth, pair.rth_low}).hi}, {"Rn", rn}});
}

}  // namespace

ValueResult thevenin_equivalent_body(V netlist, V node_a, V node_b) {
    return resolved_equivalent(netlist, node_a, node_b, thevenin_outputs(netlist, node_a, node_b),
                               thevenin_norton_check);
}

ValueResult norton_equivalent_body(V netlist, V node_a, V node_b) {
    return resolved_equivalent(netlist, node_a, node_b, norton_outputs(netlist, node_a, node_b),
                               norton_equivalent_check);
}

ValueResult norton_equivalent_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V in = dict_item(outputs, "In");
    const V rn = dict_item(outputs, "Rn");
    TN_TRY(auto as_thevenin, named_dict({{"Vth", in * rn}, {"Rth", rn}}));
    return thevenin_norton_check(inputs, as_thevenin);
}

}  // namespace ee
