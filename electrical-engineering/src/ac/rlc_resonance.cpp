// The resonance of an ideal series or parallel RLC circuit: f0, Q, and the
// exact half-power frequencies, the positive roots of w^2 -+ 2 alpha w - w0^2,
// which lie asymmetrically about f0. Only the damping rate alpha differs
// between the two circuits. The check measures the circuit's own response.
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

// series: R / (2 L); parallel: 1 / ((2 R) C)
ValueResult damping_rate(const RuntimeValue& r, const RuntimeValue& l, const RuntimeValue& c, bool series) {
    if (series) {
        TN_TRY(auto two_l, tn::value_mul(int_of(2), l));
        return tn::value_truediv(r, two_l);
    }
    TN_TRY(auto two_r, tn::value_mul(int_of(2), r));
    TN_TRY(auto two_rc, tn::value_mul(two_r, c));
    return tn::value_truediv(int_of(1), two_rc);
}

// sqrt(alpha^2 + w0^2), evaluated afresh at each use
ValueResult half_power_root(const RuntimeValue& alpha, const RuntimeValue& omega0) {
    TN_TRY(auto a2, tn::value_mul(alpha, alpha));
    TN_TRY(auto w2, tn::value_mul(omega0, omega0));
    TN_TRY(auto sum, tn::value_add(a2, w2));
    return math_of("sqrt", sum);
}

// -alpha + sqrt(alpha^2 + w0^2). Past alpha = w0 the difference cancels (at alpha = 1e5 w0 it keeps
// only six digits), so there the same root is taken as w0^2 / (alpha + sqrt(alpha^2 + w0^2)).
ValueResult lower_half_power(const RuntimeValue& alpha, const RuntimeValue& omega0) {
    TN_TRY(auto root, half_power_root(alpha, omega0));
    TN_TRY(bool cancels, is_less(omega0, alpha));
    if (!cancels) {
        TN_TRY(auto minus_alpha, tn::value_neg(alpha));
        return tn::value_add(minus_alpha, root);
    }
    TN_TRY(auto w2, tn::value_mul(omega0, omega0));
    TN_TRY(auto sum, tn::value_add(alpha, root));
    return tn::value_truediv(w2, sum);
}

}  // namespace

ValueResult rlc_resonance_body(RuntimeValue r, RuntimeValue l, RuntimeValue c, RuntimeValue series) {
    TN_TRY(require_positive(named_dict({{"R", r}, {"L", l}, {"C", c}})));
    TN_TRY(auto lc, tn::value_mul(l, c));
    TN_TRY(auto root_lc, math_of("sqrt", lc));
    TN_TRY(auto omega0, tn::value_truediv(int_of(1), root_lc));
    TN_TRY(auto alpha, damping_rate(r, l, c, tn::value_truthy(series)));
    TN_TRY(auto omega1, lower_half_power(alpha, omega0));
    TN_TRY(auto root2, half_power_root(alpha, omega0));
    TN_TRY(auto omega2, tn::value_add(alpha, root2));
    TN_TRY(auto two_pi, tn::value_mul(int_of(2), float_of(pi_value)));
    TN_TRY(auto f0, tn::value_truediv(omega0, two_pi));
    TN_TRY(auto two_alpha, tn::value_mul(int_of(2), alpha));
    TN_TRY(auto q, tn::value_truediv(omega0, two_alpha));
    // w2 - w1 is exactly 2 alpha; the difference itself would cancel at high Q, losing Q ulps.
    TN_TRY(auto bandwidth, tn::value_truediv(two_alpha, two_pi));
    TN_TRY(auto f_low, tn::value_truediv(omega1, two_pi));
    TN_TRY(auto f_high, tn::value_truediv(omega2, two_pi));
    return named_dict({{"f0", std::move(f0)},
                       {"Q", std::move(q)},
                       {"bandwidth", std::move(bandwidth)},
                       {"f_low", std::move(f_low)},
                       {"f_high", std::move(f_high)}});
}

namespace {

// Series: the admittance 1 / (R + jX), the current of a 1 V source. Parallel: the impedance
// 1 / (1/R + jB), the voltage of a 1 A source. Both peak, real, at f0.
ValueResult rlc_response(const RuntimeValue& r, const RuntimeValue& l, const RuntimeValue& c, bool series,
                         const RuntimeValue& f) {
    TN_TRY(auto omega, angular_frequency(f));
    TN_TRY(auto wl, tn::value_mul(omega, l));
    TN_TRY(auto wc, tn::value_mul(omega, c));
    RuntimeValue re, im;
    if (series) {
        TN_TRY(auto xc, tn::value_truediv(int_of(1), wc));
        re = r;
        TN_TRY(im, tn::value_sub(wl, xc));
    } else {
        TN_TRY(auto bl, tn::value_truediv(int_of(1), wl));
        TN_TRY(re, tn::value_truediv(int_of(1), r));
        TN_TRY(im, tn::value_sub(wc, bl));
    }
    TN_TRY(auto denominator, tn::builtin_complex(re, im));
    return tn::value_truediv(int_of(1), denominator);
}

// | |H(f)| / peak - 2**-0.5 |
ValueResult half_power_error(const RuntimeValue& h, const RuntimeValue& peak) {
    TN_TRY(auto size, tn::builtin_abs(h));
    TN_TRY(auto relative, tn::value_truediv(size, peak));
    TN_TRY(auto minus_half, tn::value_neg(float_of(0.5)));
    TN_TRY(auto half_power, tn::value_pow(int_of(2), minus_half));
    return abs_diff(relative, half_power);
}

// |bandwidth - (f_high - f_low)| against f_high: at high Q the difference of the two frequencies
// carries their rounding, an ulp of f_high, which relative to the bandwidth alone is Q ulps.
ValueResult bandwidth_error(const RuntimeValue& bandwidth, const RuntimeValue& spread,
                            const RuntimeValue& f_high) {
    TN_TRY(auto distance, abs_diff(bandwidth, spread));
    TN_TRY(auto scale, larger_of(bandwidth, f_high));
    return tn::value_truediv(distance, scale);
}

ValueResult rlc_resonance_check(const RuntimeValue& inputs, const RuntimeValue& outputs, bool series) {
    TN_TRY(auto r, dict_item(inputs, "R"));
    TN_TRY(auto l, dict_item(inputs, "L"));
    TN_TRY(auto c, dict_item(inputs, "C"));
    TN_TRY(auto f0, dict_item(outputs, "f0"));
    TN_TRY(auto h0, rlc_response(r, l, c, series, f0));
    TN_TRY(auto peak, tn::builtin_abs(h0));
    TN_TRY(auto h0_imag, tn::attr_imag(h0));
    TN_TRY(auto h0_imag_size, tn::builtin_abs(h0_imag));
    TN_TRY(auto residual, tn::value_truediv(h0_imag_size, peak));
    TN_TRY(auto f_low, dict_item(outputs, "f_low"));
    TN_TRY(auto h_low, rlc_response(r, l, c, series, f_low));
    TN_TRY(auto low_term, half_power_error(h_low, peak));
    TN_TRY(residual, tn::value_add(residual, low_term));
    TN_TRY(auto f_high, dict_item(outputs, "f_high"));
    TN_TRY(auto h_high, rlc_response(r, l, c, series, f_high));
    TN_TRY(auto high_term, half_power_error(h_high, peak));
    TN_TRY(residual, tn::value_add(residual, high_term));
    TN_TRY(auto bandwidth, dict_item(outputs, "bandwidth"));
    TN_TRY(auto spread, tn::value_sub(f_high, f_low));
    TN_TRY(auto bandwidth_term, bandwidth_error(bandwidth, spread, f_high));
    TN_TRY(residual, tn::value_add(residual, bandwidth_term));
    TN_TRY(auto q, dict_item(outputs, "Q"));
    TN_TRY(auto q_model, tn::value_truediv(f0, bandwidth));
    TN_TRY(auto q_term, rel_diff(q, q_model));
    return tn::value_add(residual, q_term);
}

}  // namespace

ValueResult series_rlc_resonance_body(RuntimeValue r, RuntimeValue l, RuntimeValue c) {
    return rlc_resonance_body(std::move(r), std::move(l), std::move(c), RuntimeValue::boolean(true));
}

ValueResult parallel_rlc_resonance_body(RuntimeValue r, RuntimeValue l, RuntimeValue c) {
    return rlc_resonance_body(std::move(r), std::move(l), std::move(c), RuntimeValue::boolean(false));
}

ValueResult series_rlc_resonance_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return rlc_resonance_check(inputs, outputs, true);
}

ValueResult parallel_rlc_resonance_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return rlc_resonance_check(inputs, outputs, false);
}

}  // namespace ee
