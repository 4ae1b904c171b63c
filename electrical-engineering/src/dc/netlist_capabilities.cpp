// The netlist capabilities on the network solver: each body is the solver's
// result laid out as the capability's outputs, in their published order.
#include "dc/netlist_procedures.hpp"
#include "network/netlist_reader.hpp"
#include "network/nodal_analysis.hpp"
#include "network/node_voltage_outputs.hpp"
#include "network/thevenin.hpp"
#include "support/procedure_frame.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

namespace {

RuntimeValue named_outputs(std::initializer_list<std::pair<std::string_view, RuntimeValue>> outputs) {
    std::vector<tn::DictItem> items;
    items.reserve(outputs.size());
    for (const auto& [symbol, value] : outputs) items.emplace_back(tn::make_str(symbol), value);
    return tn::make_dict(std::move(items));
}

}  // namespace

ValueResult dc_node_voltages_body(RuntimeValue netlist) {
    TN_TRY(auto elements, read_netlist(netlist));
    TN_TRY(auto solution, mna_solve(elements));
    const double power = power_delivered_by_sources(elements, solution);
    return named_outputs({{"node_voltages", nodal_voltages_dict(solution, false)},
                          {"source_currents", nodal_currents_dict(solution)},
                          {"power_delivered", RuntimeValue::floating(power)}});
}

ValueResult thevenin_equivalent_body(RuntimeValue netlist, RuntimeValue node_a, RuntimeValue node_b) {
    TN_TRY(auto pair, thevenin_solve(netlist, node_a, node_b));
    return named_outputs(
        {{"Vth", RuntimeValue::floating(pair.vth)}, {"Rth", RuntimeValue::floating(pair.rth)}});
}

// In = Vth / Rth: the current a short between the terminals carries from a to b.
ValueResult norton_equivalent_body(RuntimeValue netlist, RuntimeValue node_a, RuntimeValue node_b) {
    TN_TRY(auto pair, thevenin_solve(netlist, node_a, node_b));
    const RuntimeValue rn = RuntimeValue::floating(pair.rth);
    TN_TRY(auto in, tn::value_truediv(RuntimeValue::floating(pair.vth), rn));
    return named_outputs({{"In", std::move(in)}, {"Rn", rn}});
}

ValueResult norton_equivalent_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto in, tn::value_getitem(outputs, tn::make_str("In")));
    TN_TRY(auto rn, tn::value_getitem(outputs, tn::make_str("Rn")));
    TN_TRY(auto vth, tn::value_mul(in, rn));
    return thevenin_norton_check(inputs, named_outputs({{"Vth", std::move(vth)}, {"Rth", std::move(rn)}}));
}

}  // namespace ee
