// Thin formulas over the runtime's builtins (complex(), math.degrees,
// cmath.phase, max), so that the control bodies read as their equations and
// keep the runtime's errors and its order of failure.
#include "control/control_arith.hpp"

#include <array>
#include <cmath>
#include <complex>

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

double scaled_relative_residual(const Coefficients& p, double re, double im) {
    const auto degree = static_cast<int>(p.size()) - 1;
    const double size = std::hypot(re, im);
    const int m = size > 1.0 && std::isfinite(size) ? std::ilogb(size) : 0;
    const std::complex<double> u(std::ldexp(re, -m), std::ldexp(im, -m));
    std::complex<double> sum = 0.0;
    double scale = 0.0;
    for (int i = 0; i <= degree; ++i) {
        const auto c = tn::value_as_complex(p[static_cast<std::size_t>(i)]);
        if (!c) return NAN;
        std::complex<double> term(c->re, c->im);
        for (int k = 0; k < degree - i; ++k) term *= u;
        // the power of two last, so that a term too small beside the others underflows alone
        term = std::complex<double>(std::ldexp(term.real(), -m * i), std::ldexp(term.imag(), -m * i));
        sum += term;
        scale += std::abs(term);
    }
    return scale == 0.0 ? 0.0 : std::abs(sum) / scale;
}

}  // namespace ee
