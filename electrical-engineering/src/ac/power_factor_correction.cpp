// The shunt capacitor that raises a lagging load's power factor to a target.
// The check builds the load current as a phasor, adds the current of the
// computed capacitor and measures the power factor that results.
#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

namespace {

constexpr double microfarads_per_farad = 1000000.0;

// 0 < pf <= 1, the upper comparison made only when the lower holds
tn::Result<bool, RuntimeError> is_power_factor(const RuntimeValue& pf) {
    TN_TRY(bool above_zero, is_less(int_of(0), pf));
    if (!above_zero) return false;
    return is_at_most(pf, int_of(1));
}

// P tan(acos(pf)): the reactive power of a lagging load
ValueResult reactive_power(const RuntimeValue& p, const RuntimeValue& pf) {
    TN_TRY(auto angle, math_of("acos", pf));
    TN_TRY(auto ratio, math_of("tan", angle));
    return tn::value_mul(p, ratio);
}

// (((2 pi) f) V) V: the reactive power of one farad across V
ValueResult farad_reactive_power(const RuntimeValue& f, const RuntimeValue& v) {
    TN_TRY(auto omega, angular_frequency(f));
    TN_TRY(auto omega_v, tn::value_mul(omega, v));
    return tn::value_mul(omega_v, v);
}

}  // namespace

ValueResult power_factor_correction_body(RuntimeValue p, RuntimeValue v, RuntimeValue f,
                                         RuntimeValue pf_initial, RuntimeValue pf_target) {
    TN_TRY(require_positive(named_dict({{"P", p}, {"V", v}, {"f", f}})));
    TN_TRY(bool in_range, is_power_factor(pf_initial));
    if (in_range) {
        TN_TRY(in_range, is_power_factor(pf_target));
    }
    if (!in_range) return tn::unexpected(RuntimeError::value("power factors must be between 0 and 1"));
    TN_TRY(bool not_higher, is_at_most(pf_target, pf_initial));
    if (not_higher)
        return tn::unexpected(
            RuntimeError::value("the target power factor must be higher than the present one"));
    TN_TRY(auto q_initial, reactive_power(p, pf_initial));
    TN_TRY(auto q_final, reactive_power(p, pf_target));
    TN_TRY(auto qc, tn::value_sub(q_initial, q_final));
    TN_TRY(auto per_farad, farad_reactive_power(f, v));
    TN_TRY(auto c, tn::value_truediv(qc, per_farad));
    TN_TRY(auto c_uf, tn::value_mul(c, float_of(microfarads_per_farad)));
    return named_dict({{"C", std::move(c)},
                       {"C_uF", std::move(c_uf)},
                       {"Qc", std::move(qc)},
                       {"Q_initial", std::move(q_initial)},
                       {"Q_final", std::move(q_final)}});
}

ValueResult power_factor_correction_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto p, dict_item(inputs, "P"));
    TN_TRY(auto v, dict_item(inputs, "V"));
    TN_TRY(auto f, dict_item(inputs, "f"));
    TN_TRY(auto pf_initial, dict_item(inputs, "pf_initial"));
    TN_TRY(auto pf_target, dict_item(inputs, "pf_target"));
    TN_TRY(auto c, dict_item(outputs, "C"));
    TN_TRY(auto q1, reactive_power(p, pf_initial));
    TN_TRY(auto minus_q1, tn::value_neg(q1));
    TN_TRY(auto load_power, tn::builtin_complex(p, minus_q1));
    TN_TRY(auto i_load, tn::value_truediv(load_power, v));
    TN_TRY(auto j2, tn::value_mul(RuntimeValue::complex(0.0, 1.0), int_of(2)));
    TN_TRY(auto j2pi, tn::value_mul(j2, float_of(pi_value)));
    TN_TRY(auto j_omega, tn::value_mul(j2pi, f));
    TN_TRY(auto j_omega_c, tn::value_mul(j_omega, c));
    TN_TRY(auto i_cap, tn::value_mul(j_omega_c, v));
    TN_TRY(auto i_total, tn::value_add(i_load, i_cap));
    TN_TRY(auto angle, phase_of(i_total));
    TN_TRY(auto pf_new, math_of("cos", angle));
    TN_TRY(auto residual, abs_diff(pf_new, pf_target));

    TN_TRY(auto c_uf, dict_item(outputs, "C_uF"));
    TN_TRY(auto c_in_uf, tn::value_mul(c, float_of(microfarads_per_farad)));
    TN_TRY(auto uf_term, rel_diff(c_uf, c_in_uf));
    TN_TRY(residual, tn::value_add(residual, uf_term));

    TN_TRY(auto qc, dict_item(outputs, "Qc"));
    TN_TRY(auto omega, angular_frequency(f));
    TN_TRY(auto omega_c, tn::value_mul(omega, c));
    TN_TRY(auto omega_cv, tn::value_mul(omega_c, v));
    TN_TRY(auto qc_model, tn::value_mul(omega_cv, v));
    TN_TRY(auto qc_term, rel_diff(qc, qc_model));
    TN_TRY(residual, tn::value_add(residual, qc_term));

    TN_TRY(auto q_initial, dict_item(outputs, "Q_initial"));
    TN_TRY(auto q_term, rel_diff(q_initial, q1));
    return tn::value_add(residual, q_term);
}

}  // namespace ee
