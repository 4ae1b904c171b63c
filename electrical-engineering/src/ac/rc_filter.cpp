// A first-order RC low-pass or high-pass filter with an unloaded output: the
// cutoff, and the gain and phase at one frequency. The body evaluates H
// through f/fc; the check evaluates it again from w = 2 pi f and RC.
#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

namespace {

// Only "lowpass" selects the low-pass response; every other text is the high-pass one.
bool is_lowpass(const RuntimeValue& filter) {
    return tn::value_eq(filter, tn::make_str("lowpass"));
}

ValueResult decibels(const RuntimeValue& ratio) {
    TN_TRY(auto log, math_of("log10", ratio));
    return tn::value_mul(int_of(20), log);
}

}  // namespace

ValueResult rc_filter_body(RuntimeValue r, RuntimeValue c, RuntimeValue f, RuntimeValue filter) {
    TN_TRY(require_positive(named_dict({{"R", r}, {"C", c}, {"f", f}})));
    TN_TRY(auto two_pi, tn::value_mul(int_of(2), float_of(pi_value)));
    TN_TRY(auto two_pi_r, tn::value_mul(two_pi, r));
    TN_TRY(auto two_pi_rc, tn::value_mul(two_pi_r, c));
    TN_TRY(auto fc, tn::value_truediv(int_of(1), two_pi_rc));
    TN_TRY(auto x, tn::value_truediv(f, fc));
    TN_TRY(auto denominator, tn::builtin_complex(int_of(1), x));
    RuntimeValue numerator = int_of(1);
    if (!is_lowpass(filter)) {
        TN_TRY(numerator, tn::builtin_complex(int_of(0), x));
    }
    TN_TRY(auto h, tn::value_truediv(numerator, denominator));
    TN_TRY(auto gain, tn::builtin_abs(h));
    TN_TRY(auto gain_db, decibels(gain));
    TN_TRY(auto phase_deg, degrees_of_phase(h));
    return named_dict({{"fc", std::move(fc)},
                       {"gain", std::move(gain)},
                       {"gain_db", std::move(gain_db)},
                       {"phase_deg", std::move(phase_deg)}});
}

namespace {

// H from jwRC: 1 / (1 + jwRC) or jwRC / (1 + jwRC)
ValueResult response_from_time_constant(const RuntimeValue& w, const RuntimeValue& rc, bool lowpass) {
    const RuntimeValue j = RuntimeValue::complex(0.0, 1.0);
    TN_TRY(auto jw, tn::value_mul(j, w));
    TN_TRY(auto jwrc, tn::value_mul(jw, rc));
    TN_TRY(auto denominator, tn::value_add(int_of(1), jwrc));
    if (lowpass) return tn::value_truediv(int_of(1), denominator);
    return tn::value_truediv(jwrc, denominator);
}

// The four outputs against H': gain, phase as a fraction of a half turn, 2 pi fc RC = 1, and the
// decibels, absolute while |gain_db| <= 1 and relative beyond.
ValueResult compare_with_response(const RuntimeValue& outputs, const RuntimeValue& rc,
                                  const RuntimeValue& h) {
    TN_TRY(auto size, tn::builtin_abs(h));
    TN_TRY(auto gain, dict_item(outputs, "gain"));
    TN_TRY(auto residual, rel_diff(gain, size));

    TN_TRY(auto phase_deg, dict_item(outputs, "phase_deg"));
    TN_TRY(auto model_phase, degrees_of_phase(h));
    TN_TRY(auto phase_error, abs_diff(phase_deg, model_phase));
    TN_TRY(auto phase_term, tn::value_truediv(phase_error, int_of(180)));
    TN_TRY(residual, tn::value_add(residual, phase_term));

    TN_TRY(auto fc, dict_item(outputs, "fc"));
    TN_TRY(auto two_fc, tn::value_mul(fc, int_of(2)));
    TN_TRY(auto two_pi_fc, tn::value_mul(two_fc, float_of(pi_value)));
    TN_TRY(auto product, tn::value_mul(two_pi_fc, rc));
    TN_TRY(auto cutoff_term, rel_diff(product, float_of(1.0)));
    TN_TRY(residual, tn::value_add(residual, cutoff_term));

    TN_TRY(auto gain_db, dict_item(outputs, "gain_db"));
    TN_TRY(auto model_db, decibels(size));
    TN_TRY(auto db_error, abs_diff(gain_db, model_db));
    TN_TRY(auto db_size, tn::builtin_abs(gain_db));
    TN_TRY(auto db_scale, larger_of(float_of(1.0), db_size));
    TN_TRY(auto db_term, tn::value_truediv(db_error, db_scale));
    return tn::value_add(residual, db_term);
}

}  // namespace

ValueResult rc_filter_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto f, dict_item(inputs, "f"));
    TN_TRY(auto r, dict_item(inputs, "R"));
    TN_TRY(auto c, dict_item(inputs, "C"));
    TN_TRY(auto filter, dict_item(inputs, "filter"));
    TN_TRY(auto w, angular_frequency(f));
    TN_TRY(auto rc, tn::value_mul(r, c));
    TN_TRY(auto h, response_from_time_constant(w, rc, is_lowpass(filter)));
    return compare_with_response(outputs, rc, h);
}

}  // namespace ee
