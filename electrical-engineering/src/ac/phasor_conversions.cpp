// One phasor between its polar form (magnitude, angle in degrees) and its
// rectangular form. Each check converts the answer back the other way, so the
// two capabilities confirm each other's arithmetic.
#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_support.hpp"
#include "tn/math.hpp"

namespace ee {

using tn::RuntimeError;

tn::ValueResult polar_to_rectangular_body(V magnitude, V angle_deg) {
    TN_TRY(bool finite, tn::truth(tn::math("isfinite", magnitude)));
    if (finite) {
        TN_TRY(finite, tn::truth(tn::math("isfinite", angle_deg)));
    }
    if (!finite) return tn::unexpected(RuntimeError::value("magnitude and angle must be finite"));
    TN_TRY(bool negative, tn::truth(magnitude < 0));
    if (negative) return tn::unexpected(RuntimeError::value("the magnitude must not be negative"));
    const CosSin turned = cos_sin_of_degrees(number_or_nan(within_one_turn(angle_deg)));
    const double m = number_or_nan(magnitude);
    const auto tiny_imag =
        tiny_angle_sine_times(number_or_nan(within_one_turn(angle_deg)), 0.0, Wide{m, 0.0});
    return named_dict(
        {{"real", product_of(turned.cos, m)}, {"imag", tiny_imag ? *tiny_imag : product_of(turned.sin, m)}});
}

// The magnitude back, relative to max(1, M), and the angle back, wrapped into [-180, 180) and
// taken as a fraction of a half turn; a zero magnitude has no angle to compare.
tn::ValueResult polar_to_rectangular_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V m = dict_item(inputs, "magnitude");
    const V a = dict_item(inputs, "angle_deg");
    TN_TRY(auto z, complex_of(dict_item(outputs, "real"), dict_item(outputs, "imag")));
    const V size = tn::abs(z);
    V angle_error = 0.0;
    TN_TRY(bool has_angle, tn::truth(0 < size));
    if (has_angle) {
        TN_TRY(angle_error, (degrees_of_phase(z) - within_one_turn(a) + 180) % 360 - 180);
    }
    const V residual = tn::abs(size - m) / larger_of(1.0, m);
    TN_TRY(residual);
    TN_TRY(bool positive, tn::truth(0 < m));
    if (!positive) return residual;
    return residual + tn::abs(angle_error) / 180;
}

tn::ValueResult rectangular_to_polar_body(V real, V imag) {
    TN_TRY(auto re, real);
    TN_TRY(auto im, imag);
    if (tn::value_eq(re, tn::RuntimeValue::integer(0)) && tn::value_eq(im, tn::RuntimeValue::integer(0)))
        return tn::unexpected(RuntimeError::value("the phasor 0 has no angle"));
    TN_TRY(double x, tn::value_to_f64(re));
    TN_TRY(double y, tn::value_to_f64(im));
    // + 0.0 first: a negative zero imaginary part would put -1 - 0j at -180, outside (-180, 180].
    TN_TRY(auto angle, degrees_of_phase(complex_of(x, V(y) + 0.0)));
    TN_TRY(double degrees, tn::value_to_f64(angle));
    if (const auto wide = wide_phase_degrees(Wide{x, 0.0}, Wide{y + 0.0, 0.0})) degrees = wide->hi + 0.0;
    // A phase a hair above -180 rounds to -180 itself ("-1e30 - j2"): that direction is 180.
    if (degrees == -180.0) degrees = 180.0;
    return named_dict({{"magnitude", tn::math_hypot(x, y)}, {"angle_deg", degrees}});
}

// The polar answer turned back into x + jy, relative to max(1, |z|), plus 1 when the angle is
// outside (-180, 180].
tn::ValueResult rectangular_to_polar_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V x = dict_item(inputs, "real");
    const V y = dict_item(inputs, "imag");
    const V m = dict_item(outputs, "magnitude");
    const V a = dict_item(outputs, "angle_deg");
    const V theta = tn::math("radians", a);
    const V z_in = complex_of(x, y);
    const V z_back = complex_of(m * tn::math("cos", theta), m * tn::math("sin", theta));
    const V residual = tn::abs(z_back - z_in) / larger_of(1.0, tn::abs(z_in));
    TN_TRY(residual);
    TN_TRY(bool in_range, tn::truth(-180 < a));
    if (in_range) {
        TN_TRY(in_range, tn::truth(a <= 180));
    }
    return residual + tn::RuntimeValue::boolean(!in_range);
}

}  // namespace ee
