// The shared AC formulas on runtime values, through the runtime's math and
// cmath; whole turns come off an angle as a remainder of its size, which is
// exact for a float.
#include "ac/ac_arith.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

V angular_frequency(const V& f) {
    return 2 * pi * f;
}

V angular_frequency_times(const V& f, const V& x) {
    const V omega = angular_frequency(f);
    const double f_value = number_or_nan(f);
    if (std::isinf(number_or_nan(omega)) && std::isfinite(f_value)) return 2 * pi * (f * x);
    if (is_subnormal(number_or_nan(omega)))
        return 2 * pi * (f * subnormal_scale_up) * x * subnormal_scale_down;
    return omega * x;
}

Wide wide_angular_frequency(const V& f) {
    constexpr Wide two_pi{0x1.921fb54442d18p2, 0x1.1a62633145c07p-52};
    return wide_mul(two_pi, number_or_nan(f));
}

bool angular_frequency_is_subnormal(const V& f) {
    return is_subnormal(number_or_nan(angular_frequency(f)));
}

Wide wide_angular_frequency_times(const V& f, double x) {
    if (!angular_frequency_is_subnormal(f)) return wide_mul(wide_angular_frequency(f), x);
    const Wide scaled = wide_mul(wide_angular_frequency(f * subnormal_scale_up), x);
    return {scaled.hi * subnormal_scale_down, scaled.lo * subnormal_scale_down};
}

V imaginary_unit() {
    return tn::RuntimeValue::complex(0.0, 1.0);
}

V complex_of(const V& re, const V& im) {
    return V::apply(
        [](const tn::RuntimeValue& a, const tn::RuntimeValue& b) { return tn::builtin_complex(a, b); }, re,
        im);
}

// The plain form keeps its own digits wherever it is sound; only out of range does hypot take over.
V root_sum_of_squares(const V& squares, const V& a, const V& b) {
    return V::apply(
        [](const tn::RuntimeValue& sum, const tn::RuntimeValue& x,
           const tn::RuntimeValue& y) -> tn::ValueResult {
            TN_TRY(double s, tn::value_to_f64(sum));
            if (std::isnormal(s)) return tn::math_call("sqrt", sum);
            TN_TRY(double xd, tn::value_to_f64(x));
            TN_TRY(double yd, tn::value_to_f64(y));
            return tn::RuntimeValue::floating(tn::math_hypot(xd, yd));
        },
        squares, a, b);
}

V phase_of(const V& z) {
    return tn::cmath("phase", z);
}

V degrees_of_phase(const V& z) {
    return tn::math("degrees", phase_of(z));
}

V larger_of(const V& a, const V& b) {
    return V::apply(
        [](const tn::RuntimeValue& x, const tn::RuntimeValue& y) {
            const std::array<tn::RuntimeValue, 2> both{x, y};
            return tn::builtin_min_max(both, true);
        },
        a, b);
}

namespace {

tn::ValueResult without_whole_turns(const V& angle_deg) {
    const V full_turn = 360;
    const V size = tn::abs(angle_deg);
    TN_TRY(bool past_a_turn, tn::truth(full_turn < size));
    if (!past_a_turn) return angle_deg;
    // A positive remainder of a float is exact; the sign goes back on after.
    const V remainder = size % full_turn;
    TN_TRY(bool negative, tn::truth(angle_deg < 0));
    if (negative) return -remainder;
    return remainder;
}

}  // namespace

V within_one_turn(const V& angle_deg) {
    return without_whole_turns(angle_deg);
}

V angle_radians(const V& angle_deg) {
    return tn::math("radians", within_one_turn(angle_deg));
}

constexpr Wide radians_per_degree{0x1.1df46a2529d39p-6, 0x1.5c1d8becdd291p-62};

std::optional<double> tiny_angle_sine_times(double a, double b, const Wide& m) {
    const Wide d = two_sum(a, -b);
    if (d.hi == 0.0 || !(std::fabs(d.hi) * radians_per_degree.hi < std::numeric_limits<double>::min()))
        return std::nullopt;
    const Wide radians =
        wide_product(Wide{d.hi * subnormal_scale_up, d.lo * subnormal_scale_up}, radians_per_degree);
    return wide_product(radians, m).hi * subnormal_scale_down;
}

CosSin cos_sin_of_degrees(double a, double b) {
    const Wide d = two_sum(a, -b);  // a - b exactly
    const double quarters = std::nearbyint(d.hi / 90.0);
    // Exact: a multiple of d's last place, and no larger than d.
    const double rest = d.hi - 90.0 * quarters;
    const Wide p = two_product(rest, radians_per_degree.hi);
    const Wide x = normalized(p.hi, p.lo + (rest * radians_per_degree.lo + d.lo * radians_per_degree.hi));
    return quarter_turned(x, quarters);
}

double product_of(const Wide& x, double m) {
    return wide_mul(x, m).hi;
}

}  // namespace ee
