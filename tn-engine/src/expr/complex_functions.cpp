// The complex elementary functions of the evaluators. A real argument (an
// imaginary part equal to 0) takes the real library function, so real
// formulas keep the library's last bit and an exact 0 imaginary part.
#include "expr/complex_functions.hpp"

#include <cmath>
#include <limits>

namespace tn {

double complex_abs(ComplexValue z) {
    return std::hypot(z.re, z.im);
}

ComplexValue complex_log(ComplexValue z) {
    if (z.re > 0.0 && z.im == 0.0) return {std::log(z.re), 0.0};
    return {std::log(complex_abs(z)), std::atan2(z.im, z.re)};
}

ComplexValue complex_exp(ComplexValue z) {
    if (z.im == 0.0) return {std::exp(z.re), 0.0};
    const double r = std::exp(z.re);
    return {r * std::cos(z.im), r * std::sin(z.im)};
}

ComplexValue complex_sin(ComplexValue z) {
    if (z.im == 0.0) return {std::sin(z.re), 0.0};
    return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

ComplexValue complex_cos(ComplexValue z) {
    if (z.im == 0.0) return {std::cos(z.re), 0.0};
    return {std::cos(z.re) * std::cosh(z.im), -(std::sin(z.re) * std::sinh(z.im))};
}

namespace {

// tan(x + iy) = (sin 2x + i sinh 2y) / (cos 2x + cosh 2y), written with t = e^(-2|y|) so that
// nothing overflows however far z is from the real axis.
ComplexValue tan_far_from_real_axis(ComplexValue z) {
    const double t = std::exp(-2.0 * std::fabs(z.im));
    const double d = 1.0 + 2.0 * t * std::cos(2.0 * z.re) + t * t;
    return {2.0 * t * std::sin(2.0 * z.re) / d, std::copysign((1.0 - t * t) / d, z.im)};
}

}  // namespace

// sin / cos, as long as both stay finite: past |y| of about 355 they overflow and
// their quotient would be NaN where tan is next to i or -i.
ComplexValue complex_tan(ComplexValue z) {
    const ComplexValue s = complex_sin(z);
    const ComplexValue k = complex_cos(z);
    const double d = k.re * k.re + k.im * k.im;
    const ComplexValue q{(s.re * k.re + s.im * k.im) / d, (s.im * k.re - s.re * k.im) / d};
    // For a real z the quotient's imaginary part can come out -0.0 (0 * a negative cosine), and a
    // power of a negative tangent would then take the conjugate of its principal value.
    if (z.im == 0.0) return {q.re, 0.0};
    if (std::isfinite(q.re) && std::isfinite(q.im)) return q;
    if (!std::isfinite(z.re) || !std::isfinite(z.im)) return q;
    return tan_far_from_real_axis(z);
}

namespace {

// log(i*z + sqrt(1 - z^2)), whose parts give asin and acos off the real segment [-1, 1].
ComplexValue inverse_sine_log(ComplexValue z) {
    const double a = z.re;
    const double b = z.im;
    const ComplexValue w =
        b == 0.0 ? ComplexValue{1.0 - a * a, 0.0} : ComplexValue{1.0 - (a * a - b * b), -2.0 * a * b};
    const ComplexValue s = complex_pow(w, {0.5, 0.0});
    const ComplexValue u{s.re - b, s.im + a};
    // u = iz + s and v = s - iz multiply to s*s + z*z = 1. Where u cancels
    // (large |z| in half the plane) it is taken as 1/v, which does not.
    const ComplexValue v{s.re + b, s.im - a};
    const double size_u = complex_abs(u);
    const double size_v = complex_abs(v);
    if (!(size_u * 16.0 < size_v) || !std::isfinite(size_v)) return complex_log(u);
    return complex_log({v.re / size_v / size_v, -v.im / size_v / size_v});
}

}  // namespace

ComplexValue complex_asin(ComplexValue z) {
    if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return {std::asin(z.re), 0.0};
    const ComplexValue l = inverse_sine_log(z);
    return {l.im, -l.re};
}

ComplexValue complex_acos(ComplexValue z) {
    constexpr double half_pi = 1.5707963267948966;
    if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return {std::acos(z.re), 0.0};
    const ComplexValue l = inverse_sine_log(z);
    return {half_pi - l.im, l.re};
}

namespace {

ComplexValue general_pow(ComplexValue z, ComplexValue w) {
    const ComplexValue l = complex_log(z);
    if (w.im == 0.0 && l.im == 0.0) return {std::exp(w.re * l.re), 0.0};
    const double r = std::exp(w.re * l.re - w.im * l.im);
    const double theta = w.re * l.im + w.im * l.re;
    if (theta == 0.0) return {r, 0.0};
    return {r * std::cos(theta), r * std::sin(theta)};
}

}  // namespace

// Real operands keep the library's real pow wherever it has a real answer;
// a zero base is settled here because its logarithm is -infinity.
ComplexValue complex_pow(ComplexValue z, ComplexValue w) {
    const double a = z.re;
    const double c = w.re;
    if (z.im == 0.0 && w.im == 0.0) {
        if (a > 0.0 || c == std::trunc(c)) return {std::pow(a, c), 0.0};
        if (a == 0.0) return {c > 0.0 ? 0.0 : std::numeric_limits<double>::infinity(), 0.0};
        return general_pow(z, w);
    }
    if (z.im == 0.0 && a == 0.0) return {c > 0.0 ? 0.0 : std::numeric_limits<double>::quiet_NaN(), 0.0};
    return general_pow(z, w);
}

}  // namespace tn
