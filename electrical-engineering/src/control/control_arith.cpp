// Thin formulas over the runtime's builtins (complex(), math.degrees,
// cmath.phase, max), so that the control bodies read as their equations and
// keep the runtime's errors and its order of failure.
#include "control/control_arith.hpp"

#include <array>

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

V larger(const V& a, const V& b) {
    return V::apply(
        [](const RuntimeValue& x, const RuntimeValue& y) {
            const std::array<RuntimeValue, 2> pair{x, y};
            return tn::builtin_min_max(pair, true);
        },
        a, b);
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

}  // namespace ee
