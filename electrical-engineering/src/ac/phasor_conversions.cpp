// One phasor between its polar form (magnitude, angle in degrees) and its
// rectangular form. Each check converts the answer back the other way, so the
// two capabilities confirm each other's arithmetic.
#include <array>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/math.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

ValueResult polar_to_rectangular_body(RuntimeValue magnitude, RuntimeValue angle_deg) {
    TN_TRY(bool finite, is_finite(magnitude));
    if (finite) {
        TN_TRY(finite, is_finite(angle_deg));
    }
    if (!finite) return tn::unexpected(RuntimeError::value("magnitude and angle must be finite"));
    TN_TRY(bool negative, is_less(magnitude, int_of(0)));
    if (negative) return tn::unexpected(RuntimeError::value("the magnitude must not be negative"));
    TN_TRY(auto theta, angle_radians(angle_deg));
    TN_TRY(auto cosine, math_of("cos", theta));
    TN_TRY(auto sine, math_of("sin", theta));
    TN_TRY(auto real, tn::value_mul(magnitude, cosine));
    TN_TRY(auto imag, tn::value_mul(magnitude, sine));
    return named_dict({{"real", std::move(real)}, {"imag", std::move(imag)}});
}

// The magnitude back, relative to max(1, M), and the angle back, wrapped into [-180, 180) and
// taken as a fraction of a half turn; a zero magnitude has no angle to compare.
ValueResult polar_to_rectangular_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto m, dict_item(inputs, "magnitude"));
    TN_TRY(auto a, dict_item(inputs, "angle_deg"));
    TN_TRY(auto x, dict_item(outputs, "real"));
    TN_TRY(auto y, dict_item(outputs, "imag"));
    TN_TRY(auto z, tn::builtin_complex(x, y));
    TN_TRY(auto size, tn::builtin_abs(z));
    RuntimeValue angle_error = float_of(0.0);
    TN_TRY(bool has_angle, is_less(int_of(0), size));
    if (has_angle) {
        TN_TRY(auto back, degrees_of_phase(z));
        TN_TRY(auto given, within_one_turn(a));
        TN_TRY(auto turned, tn::value_sub(back, given));
        TN_TRY(auto shifted, tn::value_add(turned, int_of(180)));
        TN_TRY(auto wrapped, tn::value_mod(shifted, int_of(360)));
        TN_TRY(angle_error, tn::value_sub(wrapped, int_of(180)));
    }
    TN_TRY(auto magnitude_error, abs_diff(size, m));
    TN_TRY(auto scale, larger_of(float_of(1.0), m));
    TN_TRY(auto residual, tn::value_truediv(magnitude_error, scale));
    TN_TRY(bool positive, is_less(int_of(0), m));
    if (!positive) return residual;
    TN_TRY(auto angle_size, tn::builtin_abs(angle_error));
    TN_TRY(auto angle_term, tn::value_truediv(angle_size, int_of(180)));
    return tn::value_add(residual, angle_term);
}

ValueResult rectangular_to_polar_body(RuntimeValue real, RuntimeValue imag) {
    bool zero = tn::value_eq(real, int_of(0));
    if (zero) zero = tn::value_eq(imag, int_of(0));
    if (zero) return tn::unexpected(RuntimeError::value("the phasor 0 has no angle"));
    TN_TRY(double x, tn::value_to_f64(real));
    TN_TRY(double y, tn::value_to_f64(imag));
    const RuntimeValue magnitude = float_of(tn::math_hypot(x, y));
    // + 0.0 first: a negative zero imaginary part would put -1 - 0j at -180, outside (-180, 180].
    TN_TRY(auto cleaned_imag, plus_zero(float_of(y)));
    TN_TRY(auto point, tn::builtin_complex(float_of(x), cleaned_imag));
    TN_TRY(auto angle, degrees_of_phase(point));
    return named_dict({{"magnitude", magnitude}, {"angle_deg", std::move(angle)}});
}

// The polar answer turned back into x + jy, relative to max(1, |z|), plus 1 when the angle is
// outside (-180, 180].
ValueResult rectangular_to_polar_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto x, dict_item(inputs, "real"));
    TN_TRY(auto y, dict_item(inputs, "imag"));
    TN_TRY(auto m, dict_item(outputs, "magnitude"));
    TN_TRY(auto a, dict_item(outputs, "angle_deg"));
    TN_TRY(auto theta, math_of("radians", a));
    TN_TRY(auto z_in, tn::builtin_complex(x, y));
    TN_TRY(auto cosine, math_of("cos", theta));
    TN_TRY(auto sine, math_of("sin", theta));
    TN_TRY(auto back_x, tn::value_mul(m, cosine));
    TN_TRY(auto back_y, tn::value_mul(m, sine));
    TN_TRY(auto z_back, tn::builtin_complex(back_x, back_y));
    TN_TRY(auto distance, abs_diff(z_back, z_in));
    TN_TRY(auto size, tn::builtin_abs(z_in));
    TN_TRY(auto scale, larger_of(float_of(1.0), size));
    TN_TRY(auto residual, tn::value_truediv(distance, scale));
    TN_TRY(auto lower, tn::value_neg(int_of(180)));
    TN_TRY(bool in_range, is_less(lower, a));
    if (in_range) {
        TN_TRY(in_range, is_at_most(a, int_of(180)));
    }
    return tn::value_add(residual, RuntimeValue::boolean(!in_range));
}

}  // namespace ee
