// Thin formulas over the runtime's builtins (complex(), math.degrees,
// cmath.phase, max), so that the control bodies read as their equations and
// keep the runtime's errors and its order of failure.
#include "control/control_arith.hpp"

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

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

}  // namespace ee
