// First-order step responses, v(t) = Vf + (V0 - Vf) exp(-t/tau), at a time and
// inverted to the time of a value. Each is written so that no digit is lost to
// a difference of nearly equal numbers: early on the value grows from V0 by the
// fraction -expm1(-t/tau), late it decays onto Vf, and a value close to Vf
// takes its time from the distance still left. The checks rebuild the law.
#include <cmath>
#include <optional>

#include "ac/ac_arith.hpp"
#include "support/procedure_support.hpp"
#include "transients/transients_procedures.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// A change between two voltages past the double range leaves the law without its scale: the frame's
// refusal of values beyond the range, not an infinity that would read as the answer's.
tn::Result<void, RuntimeError> require_finite_change(const V& change) {
    TN_TRY(bool finite, tn::truth(tn::math("isfinite", change)));
    if (!finite) return tn::unexpected(RuntimeError::overflow());
    return {};
}

// abs(deviation) / max(|V0|, |Vf|, 1e-300)
V relative_to_levels(const V& deviation, const V& v0, const V& vf) {
    return relative_to(deviation, max_keeping_nan(tn::abs(v0), tn::abs(vf)));
}

// tau (v - V0) / (Vf - V0) where that fraction of the change falls below the normal doubles: log1p(-frac)
// is -frac to every digit there, but frac keeps few of them or none (5e-324 V of a 10 V change is 0). The
// difference goes up by 2^600 before the quotient and the time comes down after, both exactly.
bool is_tiny_fraction(const V& frac, const V& v, const V& v0) {
    const double f = number_or_nan(frac);
    return is_subnormal(f) || (f == 0.0 && number_or_nan(v) != number_or_nan(v0));
}

V time_of_tiny_fraction(const V& tau, const V& v, const V& v0, const V& span) {
    constexpr double up = 0x1p600;
    constexpr double down = 0x1p-600;
    return tau * (((v - v0) * up) / span) * down;
}

struct FirstOrderValue {
    double v, fraction;
};

// The value and the fraction complete from x = -t / tau in doubled precision, each rounded once: early
// V0 + (Vf - V0) (-expm1(x)), late Vf + (V0 - Vf) exp(x). Voltages below 2^-900 (1e-290 V), where the low
// part would fall below the doubles, are taken 2^600 up and the value brought back after, exactly while it
// is a normal double. Nothing where a value leaves the range in which both parts keep their digits, or x
// passes -700.
std::optional<FirstOrderValue> wide_first_order(double v0, double vf, double tau, double t) {
    const Wide x = wide_div(Wide{-t, 0.0}, tau);
    if (!keeps_wide_digits(x.hi) || !(-700.0 < x.hi)) return std::nullopt;
    const Wide less_one = wide_exponential_less_one(x);
    const Wide fraction{-less_one.hi, -less_one.lo};
    const bool early = -0.6931471805599453 < x.hi;
    const bool tiny = std::fmax(std::fabs(v0), std::fabs(vf)) < 0x1p-900;
    const double up = tiny ? 0x1p600 : 1.0;
    const double from = v0 * up, to = vf * up;
    const Wide v = early ? wide_add(Wide{from, 0.0}, wide_product(two_sum(to, -from), fraction))
                         : wide_add(Wide{to, 0.0}, wide_product(two_sum(from, -to), wide_exponential(x)));
    if (!keeps_wide_digits(v.hi) || !keeps_wide_digits(fraction.hi)) return std::nullopt;
    const double value = std::ldexp(v.hi, tiny ? -600 : 0);
    if (tiny && value != 0.0 && !std::isnormal(value)) return std::nullopt;
    return FirstOrderValue{value, fraction.hi + 0.0};
}

}  // namespace

tn::ValueResult first_order_transient_body(V v0, V vf, V tau, V t) {
    TN_TRY(require_positive(named_dict({{"tau", tau}})));
    TN_TRY(bool negative, tn::truth(t < 0));
    if (negative) return tn::unexpected(RuntimeError::value("the time must be zero or positive"));
    TN_TRY(require_finite_change(v0 - vf));
    const V x = (-t) / tau;
    const V e = tn::math("exp", x);
    // 0 - expm1(x) rather than 1 - e: the same value without the cancellation of small t/tau, and never -0.0
    const V fraction = 0 - tn::math("expm1", x);
    TN_TRY(bool early, tn::truth(0.5 < e));
    const V v = early ? v0 + (vf - v0) * fraction : vf + (v0 - vf) * e;
    if (const auto wide =
            wide_first_order(number_or_nan(v0), number_or_nan(vf), number_or_nan(tau), number_or_nan(t)))
        return named_dict({{"v", wide->v}, {"fraction_complete", wide->fraction}});
    return named_dict({{"v", v}, {"fraction_complete", fraction}});
}

// The value through the reported fraction, and the fraction against the time. The fraction is compared
// with -expm1(-t/tau) itself: through a logarithm of 1 - fraction it would lose every digit late on.
tn::ValueResult first_order_transient_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V v0 = dict_item(inputs, "V0");
    const V vf = dict_item(inputs, "Vf");
    const V tau = dict_item(inputs, "tau");
    const V t = dict_item(inputs, "t");
    const V v = dict_item(outputs, "v");
    const V fraction = dict_item(outputs, "fraction_complete");
    const V term1 = relative_to_levels(v - (vf + (v0 - vf) * (1 - fraction)), v0, vf);
    const V term2 = tn::abs(fraction - (-tn::math("expm1", (-t) / tau)));
    return term1 + term2;
}

tn::ValueResult first_order_time_to_value_body(V v0, V vf, V tau, V v) {
    TN_TRY(require_positive(named_dict({{"tau", tau}})));
    TN_TRY(bool equal, tn::truth(v0 == vf));
    if (equal)
        return tn::unexpected(RuntimeError::value("the initial and final values are equal: nothing changes"));
    const V span = vf - v0;
    TN_TRY(require_finite_change(span));
    const V frac = (v - v0) / span;
    TN_TRY(bool reached, tn::truth(0 <= frac));
    if (reached) {
        TN_TRY(reached, tn::truth(frac < 1));
    }
    if (!reached)
        return tn::unexpected(RuntimeError::value(
            "the value is never reached: it must lie between V0 and Vf (Vf itself only as t goes to infinity)"));
    // Past half-way 1 - frac has lost the digits that the distance left, (Vf - v) / (Vf - V0), still holds.
    TN_TRY(bool late, tn::truth(0.5 < frac));
    const V log_left = late ? tn::math("log", (vf - v) / span) : tn::math("log1p", -frac);
    if (!late && is_tiny_fraction(frac, v, v0))
        return named_dict({{"t", time_of_tiny_fraction(tau, v, v0, span)}, {"time_constants", -log_left}});
    return named_dict({{"t", (-tau) * log_left}, {"time_constants", -log_left}});
}

// The response at the reported time against v, and the time in time constants against the time.
tn::ValueResult first_order_time_to_value_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V v0 = dict_item(inputs, "V0");
    const V vf = dict_item(inputs, "Vf");
    const V tau = dict_item(inputs, "tau");
    const V v = dict_item(inputs, "v");
    const V t = dict_item(outputs, "t");
    const V term1 = relative_to_levels((vf + (v0 - vf) * tn::math("exp", (-t) / tau)) - v, v0, vf);
    // A fraction of the change below the normal doubles has lost the digits of the time constants: the
    // time against tau (v - V0) / (Vf - V0) instead.
    const V span = vf - v0;
    const V frac = (v - v0) / span;
    if (is_tiny_fraction(frac, v, v0)) return term1 + rel_diff(time_of_tiny_fraction(tau, v, v0, span), t);
    const V term2 = rel_diff(dict_item(outputs, "time_constants") * tau, t);
    return term1 + term2;
}

}  // namespace ee
