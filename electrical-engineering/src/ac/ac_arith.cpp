#include "ac/ac_arith.hpp"

#include <array>

#include "tn/builtins.hpp"
#include "tn/math.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

ValueResult math_of(std::string_view name, const RuntimeValue& x) {
    return tn::math_call(name, x);
}

ValueResult phase_of(const RuntimeValue& z) {
    const std::array<RuntimeValue, 1> args{z};
    return tn::cmath_call("phase", args);
}

ValueResult degrees_of_phase(const RuntimeValue& z) {
    TN_TRY(auto p, phase_of(z));
    return tn::math_call("degrees", p);
}

ValueResult angular_frequency(const RuntimeValue& f) {
    TN_TRY(auto two_pi, tn::value_mul(int_of(2), float_of(pi_value)));
    return tn::value_mul(two_pi, f);
}

ValueResult abs_diff(const RuntimeValue& a, const RuntimeValue& b) {
    TN_TRY(auto d, tn::value_sub(a, b));
    return tn::builtin_abs(d);
}

ValueResult larger_of(const RuntimeValue& a, const RuntimeValue& b) {
    const std::array<RuntimeValue, 2> both{a, b};
    return tn::builtin_min_max(both, true);
}

ValueResult plus_zero(const RuntimeValue& x) {
    return tn::value_add(x, float_of(0.0));
}

ValueResult within_one_turn(const RuntimeValue& angle_deg) {
    const RuntimeValue full_turn = int_of(360);
    TN_TRY(auto size, tn::builtin_abs(angle_deg));
    TN_TRY(bool past_a_turn, is_less(full_turn, size));
    if (!past_a_turn) return angle_deg;
    // A positive remainder of a float is exact; the sign goes back on after.
    TN_TRY(auto remainder, tn::value_mod(size, full_turn));
    TN_TRY(bool negative, is_less(angle_deg, int_of(0)));
    if (negative) return tn::value_neg(remainder);
    return remainder;
}

ValueResult angle_radians(const RuntimeValue& angle_deg) {
    TN_TRY(auto angle, within_one_turn(angle_deg));
    return tn::math_call("radians", angle);
}

tn::Result<bool, tn::RuntimeError> is_less(const RuntimeValue& a, const RuntimeValue& b) {
    TN_TRY(auto r, tn::value_lt(a, b));
    return tn::value_truthy(r);
}

tn::Result<bool, tn::RuntimeError> is_at_most(const RuntimeValue& a, const RuntimeValue& b) {
    TN_TRY(auto r, tn::value_le(a, b));
    return tn::value_truthy(r);
}

tn::Result<bool, tn::RuntimeError> is_finite(const RuntimeValue& x) {
    TN_TRY(auto r, tn::math_call("isfinite", x));
    return tn::value_truthy(r);
}

}  // namespace ee
