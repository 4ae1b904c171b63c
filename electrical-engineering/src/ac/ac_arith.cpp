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
    CosSin turned = quarter_turned(x, quarters);
    // 30 degrees past a quarter turn has a half for its sine exactly, where the series leaves a low part
    // of 1e-32 that decides a product at an exact midpoint (1.5 V by 3 mA at 30 degrees: 0.00225 var
    // lies halfway between two doubles, and the even one is 0.0022500000000000003).
    if (d.lo == 0.0 && std::fabs(rest) == 30.0)
        for (Wide* part : {&turned.cos, &turned.sin})
            if (std::fabs(part->hi) == 0.5) part->lo = 0.0;
    return turned;
}

namespace {

// atan(y) in radians for |y| <= 1, where the arc is at most pi / 4 and the series holds its digits.
Wide wide_arctan_within_octant(const Wide& y) {
    const double arc = std::atan(y.hi);
    const CosSin turned = quarter_turned(Wide{arc, 0.0}, 0.0);
    const Wide off = wide_sub(y, wide_quotient(turned.sin, turned.cos));
    return normalized(arc, off.hi / (1.0 + y.hi * y.hi));
}

// exp(a) for |a| below 700, in doubled precision: a less its whole multiples of ln 2, whose power series
// converges within 27 terms to the low part's last place, the powers of two put back after.
constexpr Wide ln_two{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr Wide inverse_ln_ten{0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};

// exp(r) - 1 for |r| <= 0.35: the power series of r / 16, within 13 terms to 2^-110 of itself, then four
// doublings of the angle, em1(2x) = em1(x) (2 + em1(x)), which keep the small value's own digits.
Wide exponential_less_one(const Wide& r) {
    const Wide x{r.hi / 16, r.lo / 16};
    Wide term = x;
    Wide sum = x;
    for (int n = 2; n <= 13 && std::fabs(term.hi) > 0x1p-110 * std::fabs(sum.hi); ++n) {
        term = wide_div(wide_product(term, x), n);
        sum = wide_add(sum, term);
    }
    for (int k = 0; k < 4; ++k) sum = wide_product(sum, wide_add(Wide{2.0, 0.0}, sum));
    return sum;
}

Wide wide_exponential_of(double a) {
    // Past the range of the doubles' powers of two the plain exponential is all there is: inf, 0 or NaN.
    if (!(std::fabs(a) < 708.0)) return {std::exp(a), 0.0};
    const double halvings = std::nearbyint(a / ln_two.hi);
    const Wide rest = wide_sub(Wide{a, 0.0}, wide_mul(ln_two, halvings));
    const Wide sum = wide_add(Wide{1.0, 0.0}, exponential_less_one(rest));
    const int power = static_cast<int>(halvings);
    return {std::ldexp(sum.hi, power), std::ldexp(sum.lo, power)};
}

}  // namespace

Wide wide_exponential(const Wide& a) {
    const Wide e = wide_exponential_of(a.hi);
    return wide_add(e, wide_mul(e, a.lo));
}

Wide wide_exponential_less_one(const Wide& a) {
    if (0.34 < std::fabs(a.hi)) return wide_sub(wide_exponential(a), Wide{1.0, 0.0});
    const Wide m = exponential_less_one(Wide{a.hi, 0.0});
    return wide_add(m, wide_mul(wide_add(Wide{1.0, 0.0}, m), a.lo));
}

// x = m 2^e with m within a factor sqrt(2) of 1, so that log(m) is small and a value near 1 keeps e = 0
// (its logarithm then has no multiple of ln 2 to cancel).
Wide wide_log10(const Wide& x) {
    // 0, a negative, inf or NaN: the plain logarithm's -inf, NaN or inf.
    if (!(0.0 < x.hi && x.hi < INFINITY)) return {std::log10(x.hi), 0.0};
    int e = 0;
    std::frexp(x.hi, &e);
    if (std::ldexp(x.hi, -e) < 0x1.6a09e667f3bcdp-1) --e;
    const Wide m{std::ldexp(x.hi, -e), std::ldexp(x.lo, -e)};
    const double log = std::log(m.hi);
    const Wide ratio = wide_quotient(m, wide_exponential_of(log));
    // log(1 + u) = u - u^2 / 2 to the low part's last place, u being of the size of an ulp of 1
    const double u = (ratio.hi - 1.0) + ratio.lo;
    const Wide log_m = normalized(log, u - 0.5 * u * u);
    return wide_product(wide_add(log_m, wide_mul(ln_two, e)), inverse_ln_ten);
}

Wide wide_log10_one_plus(const Wide& t) {
    if (0x1p-20 <= std::fabs(t.hi)) return wide_log10(wide_add(Wide{1.0, 0.0}, t));
    // t - t^2 / 2 + t^3 / 3 - ...: seven terms bring the rest below 2^-140 of the sum
    Wide power = t;
    Wide sum = t;
    for (int n = 2; n <= 7; ++n) {
        power = wide_product(power, Wide{-t.hi, -t.lo});
        sum = wide_add(sum, wide_div(power, n));
    }
    return wide_product(sum, inverse_ln_ten);
}

Wide wide_arctan_degrees(const Wide& y) {
    constexpr Wide degrees_per_radian{0x1.ca5dc1a63c1f8p+5, -0x1.1e7ab456405f9p-49};
    if (std::fabs(y.hi) <= 1.0) return wide_product(wide_arctan_within_octant(y), degrees_per_radian);
    const Wide complement =
        wide_product(wide_arctan_within_octant(wide_quotient(Wide{1.0, 0.0}, y)), degrees_per_radian);
    return wide_sub(Wide{std::copysign(90.0, y.hi), 0.0}, complement);
}

std::optional<Wide> wide_phase_degrees(const Wide& x, const Wide& y) {
    if (x.hi == 0.0) {
        if (y.hi == 0.0) return std::nullopt;
        return Wide{std::copysign(90.0, y.hi), 0.0};
    }
    const Wide slope = wide_quotient(y, x);
    if (!keeps_wide_digits(slope.hi)) return std::nullopt;
    const Wide arc = wide_arctan_degrees(slope);
    if (0.0 < x.hi) return arc;
    return wide_add(Wide{std::signbit(y.hi) ? -180.0 : 180.0, 0.0}, arc);
}

double product_of(const Wide& x, double m) {
    return wide_mul(x, m).hi;
}

}  // namespace ee
