// The two basic stages of an ideal op-amp: inverting (-Rf/Rin) and
// non-inverting (1 + Rf/Rg). No rails are modelled, so an output of any size
// is reported. Each check takes a route the body does not: the current
// balance at the virtual ground, and the feedback divider returning the input.
#include "devices/devices_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeValue;

tn::ValueResult inverting_amplifier_body(V rin, V rf, V vin) {
    TN_TRY(require_positive(named_dict({{"Rin", rin}, {"Rf", rf}})));
    return named_dict({{"gain", (-rf) / rin}, {"Vout", ((-rf) / rin) * vin}});
}

// The currents into the virtual ground through Rin and Rf cancel, against the input current.
tn::ValueResult inverting_amplifier_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V rin = dict_item(inputs, "Rin");
    const V rf = dict_item(inputs, "Rf");
    const V vin = dict_item(inputs, "Vin");
    const V i_in = vin / rin;
    const V i_f = dict_item(outputs, "Vout") / rf;
    return relative_to(i_in + i_f, vin / rin) + rel_diff(dict_item(outputs, "gain"), (-rf) / rin);
}

tn::ValueResult noninverting_amplifier_body(V rg, V rf, V vin) {
    TN_TRY(require_positive(named_dict({{"Rg", rg}, {"Rf", rf}})));
    return named_dict({{"gain", 1 + rf / rg}, {"Vout", (1 + rf / rg) * vin}});
}

// The divider Rf, Rg brings the output back to the input voltage at the inverting input.
tn::ValueResult noninverting_amplifier_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V rg = dict_item(inputs, "Rg");
    const V rf = dict_item(inputs, "Rf");
    const V vin = dict_item(inputs, "Vin");
    const V v_minus = (dict_item(outputs, "Vout") * rg) / (rg + rf);
    return relative_to(v_minus - vin, vin) + rel_diff(dict_item(outputs, "gain"), 1 + rf / rg);
}

}  // namespace ee
