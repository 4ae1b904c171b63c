// The shunt capacitor that raises a lagging load's power factor to a target.
// The check builds the load current as a phasor, adds the current of the
// computed capacitor and measures the power factor that results.
#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;

namespace {

constexpr double microfarads_per_farad = 1000000.0;

// 0 < pf <= 1, the upper comparison made only when the lower holds
tn::Result<bool, RuntimeError> is_power_factor(const V& pf) {
    TN_TRY(bool above_zero, tn::truth(0 < pf));
    if (!above_zero) return false;
    return tn::truth(pf <= 1);
}

// P tan(acos(pf)): the reactive power of a lagging load
V reactive_power(const V& p, const V& pf) {
    return p * tn::math("tan", tn::math("acos", pf));
}

}  // namespace

tn::ValueResult power_factor_correction_body(V p, V v, V f, V pf_initial, V pf_target) {
    TN_TRY(require_positive(named_dict({{"P", p}, {"V", v}, {"f", f}})));
    TN_TRY(bool in_range, is_power_factor(pf_initial));
    if (in_range) {
        TN_TRY(in_range, is_power_factor(pf_target));
    }
    if (!in_range) return tn::unexpected(RuntimeError::value("power factors must be between 0 and 1"));
    TN_TRY(bool not_higher, tn::truth(pf_target <= pf_initial));
    if (not_higher)
        return tn::unexpected(
            RuntimeError::value("the target power factor must be higher than the present one"));
    const V q_initial = reactive_power(p, pf_initial);
    const V q_final = reactive_power(p, pf_target);
    const V qc = q_initial - q_final;
    // the reactive power of one farad across V is ((2 pi f) V) V
    const V c = qc / (angular_frequency(f) * v * v);
    return named_dict({{"C", c},
                       {"C_uF", c * microfarads_per_farad},
                       {"Qc", qc},
                       {"Q_initial", q_initial},
                       {"Q_final", q_final}});
}

tn::ValueResult power_factor_correction_check(const tn::RuntimeValue& inputs,
                                              const tn::RuntimeValue& outputs) {
    const V p = dict_item(inputs, "P");
    const V v = dict_item(inputs, "V");
    const V f = dict_item(inputs, "f");
    const V c = dict_item(outputs, "C");
    const V q1 = reactive_power(p, dict_item(inputs, "pf_initial"));
    const V i_load = complex_of(p, -q1) / v;
    const V i_cap = imaginary_unit() * 2 * pi * f * c * v;
    return tn::abs(tn::math("cos", phase_of(i_load + i_cap)) - dict_item(inputs, "pf_target")) +
           rel_diff(dict_item(outputs, "C_uF"), c * microfarads_per_farad) +
           rel_diff(dict_item(outputs, "Qc"), angular_frequency(f) * c * v * v) +
           rel_diff(dict_item(outputs, "Q_initial"), q1);
}

}  // namespace ee
