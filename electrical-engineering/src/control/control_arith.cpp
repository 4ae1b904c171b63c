// Thin formulas over the runtime's builtins (complex(), math.degrees,
// cmath.phase, max), so that the control bodies read as their equations and
// keep the runtime's errors and its order of failure.
#include "control/control_arith.hpp"

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "control/complex_fractions.hpp"
#include "network/wide_functions.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeValue;

V unit_j() {
    return RuntimeValue::complex(0.0, 1.0);
}

V complex_parts(const V& re, const V& im) {
    return V::apply([](const RuntimeValue& a, const RuntimeValue& b) { return tn::builtin_complex(a, b); },
                    re, im);
}

V phase_degrees(const V& z) {
    return tn::math("degrees", tn::cmath("phase", z));
}

tn::ValueResult larger_value(const RuntimeValue& a, const RuntimeValue& b) {
    const std::array<RuntimeValue, 2> pair{a, b};
    return tn::builtin_min_max(pair, true);
}

V larger(const V& a, const V& b) {
    return V::apply(larger_value, a, b);
}

bool is_normal_value(const V& v) {
    if (!v.has_value()) return false;
    const auto x = tn::value_to_f64(*v);
    return x.has_value() && std::isnormal(*x);
}

V list_value(Coefficients items) {
    return tn::make_list(std::move(items));
}

CoefficientsResult items_of(const V& sequence) {
    TN_TRY(auto value, sequence);
    return tn::value_collect(value);
}

CoefficientsResult coefficients_of(const V& sequence) {
    TN_TRY(auto value, sequence);
    return coefficient_items(value);
}

ScaledSum scaled_polynomial_value(const Coefficients& p, double re, double im) {
    const auto degree = static_cast<int>(p.size()) - 1;
    const double size = std::hypot(re, im);
    const int m = size > 0.0 && std::isfinite(size) ? std::ilogb(size) : 0;
    const std::complex<double> u(std::ldexp(re, -m), std::ldexp(im, -m));
    std::vector<std::complex<double>> coefficients;
    coefficients.reserve(p.size());
    // each coefficient's own power of two, taken out so that its product with the powers of u, which grow
    // up to 2^degree, stays in range (1.7e308 s^2 at a root of 1e-300); put back with the term's shift
    std::vector<int> exponents;
    exponents.reserve(p.size());
    // the binary exponent of the largest term, which every term is scaled by: for a small z the powers
    // of 2^m grow from the leading term to the constant, for a large one they shrink
    int top = std::numeric_limits<int>::min();
    for (int i = 0; i <= degree; ++i) {
        const auto c = tn::value_as_complex(p[static_cast<std::size_t>(i)]);
        if (!c) return {NAN, NAN, 0};
        const double c_size = std::hypot(c->re, c->im);
        const int e = c_size > 0.0 && std::isfinite(c_size) ? std::ilogb(c_size) : 0;
        coefficients.emplace_back(std::ldexp(c->re, -e), std::ldexp(c->im, -e));
        exponents.push_back(e);
        if (c_size > 0.0 && std::isfinite(c_size)) top = std::max(top, e + m * (degree - i));
    }
    if (top == std::numeric_limits<int>::min()) top = 0;
    std::complex<double> sum = 0.0;
    double scale = 0.0;
    for (int i = 0; i <= degree; ++i) {
        std::complex<double> term = coefficients[static_cast<std::size_t>(i)];
        for (int k = 0; k < degree - i; ++k) term *= u;
        // the power of two last, so that a term too small beside the others underflows alone
        const int shift = exponents[static_cast<std::size_t>(i)] + m * (degree - i) - top;
        term = std::complex<double>(std::ldexp(term.real(), shift), std::ldexp(term.imag(), shift));
        sum += term;
        scale += std::abs(term);
    }
    return {sum, scale, top};
}

double scaled_relative_residual(const Coefficients& p, double re, double im) {
    const ScaledSum value = scaled_polynomial_value(p, re, im);
    if (std::isnan(value.scale)) return NAN;
    return value.scale == 0.0 ? 0.0 : std::abs(value.sum) / value.scale;
}

namespace {

double fraction_double(const V& exact) {
    return number_or_nan(V::apply(tn::builtin_float, exact));
}

}  // namespace

bool holds_exactly(const V& condition) {
    const auto truth = tn::truth(condition);
    return truth && *truth;
}

std::optional<Wide> wide_of(const V& exact) {
    const double hi = fraction_double(exact);
    if (hi == 0.0 && holds_exactly(exact == 0)) return Wide{0.0, 0.0};
    if (!std::isfinite(hi) || hi == 0.0 || !keeps_wide_digits(hi)) return std::nullopt;
    const double lo = fraction_double(exact - exact_fraction(hi));
    if (!std::isfinite(lo)) return std::nullopt;
    return Wide{hi, lo};
}

// The double's root is within an ulp of the true one; the midpoints to its neighbours, squared exactly,
// decide which double is nearest.
std::optional<double> rounded_sqrt(const V& exact) {
    const double approx = fraction_double(exact);
    if (!std::isnormal(approx) || approx < 0.0) return std::nullopt;
    double x = std::sqrt(approx);
    for (int step = 0; step < 4; ++step) {
        const double up = std::nextafter(x, INFINITY);
        const double down = std::nextafter(x, 0.0);
        const V above = (exact_fraction(x) + exact_fraction(up)) / 2;
        const V below = (exact_fraction(x) + exact_fraction(down)) / 2;
        if (holds_exactly(above * above < exact))
            x = up;
        else if (holds_exactly(exact < below * below))
            x = down;
        else
            return std::isnormal(x) ? std::optional<double>(x) : std::nullopt;
    }
    return std::nullopt;
}

// ln x = k ln 2 + 2 atanh s with s = (m - 1) / (m + 1) for x = 2^k m, m within sqrt(1/2) .. sqrt(2): m - 1
// is exact, and the series runs to the term below the low part, |s| being below 0.18.
std::optional<Wide> wide_log(const Wide& x) {
    if (!std::isnormal(x.hi) || x.hi < 0.0) return std::nullopt;
    int k = std::ilogb(x.hi);
    Wide m{std::ldexp(x.hi, -k), std::ldexp(x.lo, -k)};
    if (m.hi > std::sqrt(2.0)) {
        m = {m.hi / 2, m.lo / 2};
        ++k;
    }
    const Wide s = wide_quotient(wide_sub(m, {1.0, 0.0}), wide_add(m, {1.0, 0.0}));
    const Wide s2 = wide_product(s, s);
    Wide term = s;
    Wide sum = s;
    for (int j = 3; j < 200; j += 2) {
        term = wide_product(term, s2);
        const Wide part = wide_div(term, j);
        sum = wide_add(sum, part);
        if (std::fabs(part.hi) <= 0x1p-110 * std::fabs(sum.hi)) break;
    }
    constexpr Wide ln2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
    return wide_add(wide_mul(ln2, k), wide_mul(sum, 2.0));
}

std::optional<double> rounded_decibels(const Wide& x, double per_decade) {
    const auto ln = wide_log(x);
    if (!ln) return std::nullopt;
    constexpr Wide ln10{0x1.26bb1bbb55516p+1, -0x1.f48ad494ea3e9p-53};
    const Wide db = wide_quotient(wide_mul(*ln, per_decade), ln10);
    return db.hi + db.lo;
}

// One Newton step from the double's angle: tan of what it misses is the cross over the dot product of
// (x, y) with its direction, and that angle's cube lies below the low part.
Wide wide_atan2(const Wide& y, const Wide& x) {
    const double first = std::atan2(y.hi, x.hi);
    const CosSin turn = wide_cos_sin({first, 0.0});
    const Wide across = wide_sub(wide_product(y, turn.cos), wide_product(x, turn.sin));
    const Wide along = wide_add(wide_product(x, turn.cos), wide_product(y, turn.sin));
    return wide_add({first, 0.0}, wide_quotient(across, along));
}

double rounded_degrees(const Wide& radians) {
    constexpr Wide pi{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
    const Wide degrees = wide_quotient(wide_mul(radians, 180.0), pi);
    return degrees.hi + degrees.lo;
}

}  // namespace ee
