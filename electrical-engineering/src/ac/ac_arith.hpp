// Short names for the runtime steps that the AC procedures repeat: constants
// of a stated kind, math functions by name, angles in degrees, the larger of
// two values, and a runtime comparison read as a C++ bool.
#pragma once
#include <cstdint>
#include <string_view>

#include "tn/runtime_value.hpp"

namespace ee {

inline constexpr double pi_value = 3.141592653589793;

inline tn::RuntimeValue float_of(double x) {
    return tn::RuntimeValue::floating(x);
}
inline tn::RuntimeValue int_of(std::int64_t n) {
    return tn::RuntimeValue::integer(n);
}

// Math by name
tn::ValueResult math_of(std::string_view name, const tn::RuntimeValue& x);  // math_call with one argument
tn::ValueResult phase_of(const tn::RuntimeValue& z);                        // cmath.phase, radians
tn::ValueResult degrees_of_phase(const tn::RuntimeValue& z);                // degrees(phase(z))
tn::ValueResult angular_frequency(const tn::RuntimeValue& f);               // (2 * pi) * f, Int 2
tn::ValueResult abs_diff(const tn::RuntimeValue& a, const tn::RuntimeValue& b);  // abs(a - b)
tn::ValueResult larger_of(const tn::RuntimeValue& a,
                          const tn::RuntimeValue& b);  // max(a, b), first kept on ties
tn::ValueResult plus_zero(const tn::RuntimeValue& x);  // x + 0.0, which clears a negative zero
// An angle in degrees without its whole turns, taken off exactly and keeping the sign: 1e10 gives 280
// and -370 gives -10; an angle within one turn is returned as it is.
tn::ValueResult within_one_turn(const tn::RuntimeValue& angle_deg);
// radians of within_one_turn(angle): 1e10 degrees keeps the accuracy of 280 degrees instead of losing it
// in the product with pi / 180.
tn::ValueResult angle_radians(const tn::RuntimeValue& angle_deg);

// Comparisons
tn::Result<bool, tn::RuntimeError> is_less(const tn::RuntimeValue& a, const tn::RuntimeValue& b);
tn::Result<bool, tn::RuntimeError> is_at_most(const tn::RuntimeValue& a, const tn::RuntimeValue& b);
tn::Result<bool, tn::RuntimeError> is_finite(const tn::RuntimeValue& x);

}  // namespace ee
