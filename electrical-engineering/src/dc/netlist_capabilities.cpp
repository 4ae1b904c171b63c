// The netlist capabilities on the network solver: each body is the solver's
// result laid out as the capability's outputs, in their published order.
#include "dc/netlist_procedures.hpp"
#include "network/netlist_reader.hpp"
#include "network/nodal_analysis.hpp"
#include "network/node_voltage_outputs.hpp"
#include "network/thevenin.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

ValueResult dc_node_voltages_body(V netlist) {
    TN_TRY(auto elements, read_netlist(*netlist));
    TN_TRY(auto solution, mna_solve(elements));
    return named_dict({{"node_voltages", nodal_voltages_dict(solution, false)},
                       {"source_currents", nodal_currents_dict(solution)},
                       {"power_delivered", power_delivered_by_sources(elements, solution)}});
}

ValueResult thevenin_equivalent_body(V netlist, V node_a, V node_b) {
    TN_TRY(auto pair, thevenin_solve(*netlist, *node_a, *node_b));
    return named_dict({{"Vth", pair.vth}, {"Rth", pair.rth}});
}

// In = Vth / Rth: the current a short between the terminals carries from a to b.
ValueResult norton_equivalent_body(V netlist, V node_a, V node_b) {
    TN_TRY(auto pair, thevenin_solve(*netlist, *node_a, *node_b));
    const V rn = pair.rth;
    if (pair.vth == 0.0) {
        TN_TRY(const double in, short_circuit_current(*netlist, *node_a, *node_b));
        return named_dict({{"In", in}, {"Rn", rn}});
    }
    return named_dict({{"In", pair.vth / rn}, {"Rn", rn}});
}

ValueResult norton_equivalent_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V in = dict_item(outputs, "In");
    const V rn = dict_item(outputs, "Rn");
    TN_TRY(auto as_thevenin, named_dict({{"Vth", in * rn}, {"Rth", rn}}));
    return thevenin_norton_check(inputs, as_thevenin);
}

}  // namespace ee
