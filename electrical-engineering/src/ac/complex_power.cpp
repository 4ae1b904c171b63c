// Complex power S = V I* of rms phasors given as magnitude and angle. Q is the
// imaginary part of S: positive for a current that lags (inductive). The check
// rebuilds every output from V I and the phase difference with real sines.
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

namespace {

constexpr double unity_tolerance = 1e-12;

ValueResult phasor_of(const RuntimeValue& magnitude, const RuntimeValue& angle_deg) {
    TN_TRY(auto theta, angle_radians(angle_deg));
    const std::array<RuntimeValue, 2> args{magnitude, theta};
    return tn::cmath_call("rect", args);
}

// "unity" when Q is within 1e-12 of |S|, else by the sign of Q.
ValueResult power_nature(const RuntimeValue& q, const RuntimeValue& s) {
    TN_TRY(auto q_size, tn::builtin_abs(q));
    TN_TRY(auto tolerance, tn::value_mul(float_of(unity_tolerance), s));
    TN_TRY(bool unity, is_at_most(q_size, tolerance));
    if (unity) return tn::make_str("unity");
    TN_TRY(bool lagging, is_less(int_of(0), q));
    return tn::make_str(lagging ? "lagging" : "leading");
}

}  // namespace

ValueResult complex_power_body(RuntimeValue v, RuntimeValue v_phase, RuntimeValue i, RuntimeValue i_phase) {
    TN_TRY(bool ok, is_less(int_of(0), v));
    if (ok) {
        TN_TRY(ok, is_less(int_of(0), i));
    }
    if (!ok) return tn::unexpected(RuntimeError::value("the rms voltage and current must be positive"));
    TN_TRY(auto vp, phasor_of(v, v_phase));
    TN_TRY(auto ip, phasor_of(i, i_phase));
    TN_TRY(auto ip_conjugate, tn::call_method(ip, "conjugate", {}));
    TN_TRY(auto s, tn::value_mul(vp, ip_conjugate));
    TN_TRY(auto p, tn::attr_real(s));
    TN_TRY(auto q, tn::attr_imag(s));
    TN_TRY(auto apparent, tn::builtin_abs(s));
    TN_TRY(auto power_factor, tn::value_truediv(p, apparent));
    TN_TRY(auto nature, power_nature(q, apparent));
    return named_dict({{"P", std::move(p)},
                       {"Q", std::move(q)},
                       {"S", std::move(apparent)},
                       {"power_factor", std::move(power_factor)},
                       {"nature", std::move(nature)}});
}

// |P - VI cos phi| / VI + |Q - VI sin phi| / VI + rel_diff(S, VI) + |pf - P/S| + |P^2 + Q^2 - S^2| / VI^2
ValueResult complex_power_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto v, dict_item(inputs, "V"));
    TN_TRY(auto i, dict_item(inputs, "I"));
    TN_TRY(auto v_phase, dict_item(inputs, "V_phase"));
    TN_TRY(auto i_phase, dict_item(inputs, "I_phase"));
    TN_TRY(auto p, dict_item(outputs, "P"));
    TN_TRY(auto q, dict_item(outputs, "Q"));
    TN_TRY(auto s, dict_item(outputs, "S"));
    TN_TRY(auto power_factor, dict_item(outputs, "power_factor"));

    TN_TRY(auto v_angle, within_one_turn(v_phase));
    TN_TRY(auto i_angle, within_one_turn(i_phase));
    TN_TRY(auto difference, tn::value_sub(v_angle, i_angle));
    TN_TRY(auto phi, angle_radians(difference));
    TN_TRY(auto vi, tn::value_mul(v, i));
    TN_TRY(auto cosine, math_of("cos", phi));
    TN_TRY(auto sine, math_of("sin", phi));
    TN_TRY(auto p_model, tn::value_mul(vi, cosine));
    TN_TRY(auto q_model, tn::value_mul(vi, sine));
    TN_TRY(auto p_error, abs_diff(p, p_model));
    TN_TRY(auto p_term, tn::value_truediv(p_error, vi));
    TN_TRY(auto q_error, abs_diff(q, q_model));
    TN_TRY(auto q_term, tn::value_truediv(q_error, vi));
    TN_TRY(auto residual, tn::value_add(p_term, q_term));

    TN_TRY(auto s_term, rel_diff(s, vi));
    TN_TRY(residual, tn::value_add(residual, s_term));

    TN_TRY(auto pf_model, tn::value_truediv(p, s));
    TN_TRY(auto pf_term, abs_diff(power_factor, pf_model));
    TN_TRY(residual, tn::value_add(residual, pf_term));

    const RuntimeValue two = int_of(2);
    TN_TRY(auto p2, tn::value_pow(p, two));
    TN_TRY(auto q2, tn::value_pow(q, two));
    TN_TRY(auto s2, tn::value_pow(s, two));
    TN_TRY(auto vi2, tn::value_pow(vi, two));
    TN_TRY(auto sum_of_squares, tn::value_add(p2, q2));
    TN_TRY(auto triangle_error, abs_diff(sum_of_squares, s2));
    TN_TRY(auto triangle_term, tn::value_truediv(triangle_error, vi2));
    return tn::value_add(residual, triangle_term);
}

}  // namespace ee
