// The frequency response of G(s) = num(s)/den(s) at one angular frequency:
// G(jw) by Horner's rule, its magnitude, decibels, principal phase and parts.
// The check evaluates G again and compares each output, the phase modulo a
// whole turn.
#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;

tn::ValueResult bode_point_body(V num, V den, V w) {
    TN_TRY(auto n, coefficients_of(num));
    TN_TRY(auto d, coefficients_of(den));
    if (all_zero(d)) return tn::unexpected(RuntimeError::value("the denominator must not be zero"));
    TN_TRY(bool positive, tn::truth(0 < w));
    if (positive) {
        TN_TRY(positive, tn::truth(tn::math("isfinite", w)));
    }
    if (!positive) return tn::unexpected(RuntimeError::value("the frequency must be positive"));
    TN_TRY(auto g, eval_transfer_at(n, d, *w));
    if (tn::value_eq(g, tn::RuntimeValue::integer(0)))
        return tn::unexpected(
            RuntimeError::value("G(jw) = 0 at this frequency: the magnitude in decibels is minus infinity"));
    const V magnitude = tn::abs(g);
    // + 0.0 first: a negative zero imaginary part would put a negative real G at -180, outside (-180, 180].
    const V phase = phase_degrees(complex_parts(tn::real(g), tn::imag(g) + 0.0));
    return named_dict({{"magnitude", magnitude},
                       {"magnitude_db", 20 * tn::math("log10", magnitude)},
                       {"phase_deg", phase},
                       {"real", tn::real(g)},
                       {"imag", tn::imag(g)}});
}

// Magnitude, decibels (against max(1, |dB|)), the phase difference wrapped into [-180, 180) over a
// half turn, and the parts against |G|, added.
tn::ValueResult bode_point_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    TN_TRY(auto n, coefficients_of(dict_item(inputs, "num")));
    TN_TRY(auto d, coefficients_of(dict_item(inputs, "den")));
    TN_TRY(auto w, dict_item(inputs, "w"));
    TN_TRY(auto g_value, eval_transfer_at(n, d, w));
    const V g = g_value;
    const V size = tn::abs(g);
    const V db = dict_item(outputs, "magnitude_db");
    const V dphi = (phase_degrees(g) - dict_item(outputs, "phase_deg") + 180) % 360 - 180;
    const V t1 = rel_diff(dict_item(outputs, "magnitude"), size);
    const V t2 = tn::abs(db - 20 * tn::math("log10", size)) / larger(1.0, tn::abs(db));
    const V t3 = tn::abs(dphi) / 180;
    const V re = tn::method(outputs, "get", tn::make_str("real"), tn::real(g));
    const V im = tn::method(outputs, "get", tn::make_str("imag"), tn::imag(g));
    const V t4 = tn::abs(complex_parts(re, im) - g) / size;
    return t1 + t2 + t3 + t4;
}

}  // namespace ee
