// Complex power S = V I* of rms phasors given as magnitude and angle. Q is the
// imaginary part of S: positive for a current that lags (inductive). The check
// rebuilds every number from V I and the phase difference with real sines.
#include <cmath>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

namespace {

constexpr double unity_tolerance = 1e-12;

// "unity" when Q is within 1e-12 of |S|, else by the sign of Q.
tn::ValueResult power_nature(const V& q, const V& s) {
    TN_TRY(bool unity, tn::truth(tn::abs(q) <= unity_tolerance * s));
    if (unity) return tn::make_str("unity");
    TN_TRY(bool lagging, tn::truth(0 < q));
    return tn::make_str(lagging ? "lagging" : "leading");
}

}  // namespace

tn::ValueResult complex_power_body(V v, V v_phase, V i, V i_phase) {
    TN_TRY(bool ok, tn::truth(0 < v));
    if (ok) {
        TN_TRY(ok, tn::truth(0 < i));
    }
    if (!ok) return tn::unexpected(tn::RuntimeError::value("the rms voltage and current must be positive"));
    // S = V I at the angle phi = V_phase - I_phase, taken whole: the product of the two rounded phasors
    // would leave P near a quarter turn, and Q near a half turn, to what their terms' roundings cancel.
    const CosSin angle =
        cos_sin_of_degrees(number_or_nan(within_one_turn(v_phase)), number_or_nan(within_one_turn(i_phase)));
    const Wide vi = two_product(number_or_nan(v), number_or_nan(i));
    const V apparent = v * i;
    // Past the largest double or below the normal ones, V (I cos phi) in the runtime's arithmetic, which
    // says where a value leaves the range. The power factor stays cos phi where S is subnormal: P / S
    // would keep only the digits left to both.
    const bool in_range = std::isnormal(vi.hi);
    const V p = in_range ? V(wide_product(vi, angle.cos).hi) : v * (i * angle.cos.hi);
    const auto tiny_q = tiny_angle_sine_times(number_or_nan(within_one_turn(v_phase)),
                                              number_or_nan(within_one_turn(i_phase)), vi);
    const V q = in_range ? V(tiny_q ? *tiny_q : wide_product(vi, angle.sin).hi) : v * (i * angle.sin.hi);
    return named_dict({{"P", p},
                       {"Q", q},
                       {"S", apparent},
                       {"power_factor", in_range || is_subnormal(vi.hi) ? V(angle.cos.hi) : p / apparent},
                       {"nature", power_nature(q, apparent)}});
}

namespace {

// P / S, or cos phi where S is a subnormal double and the quotient would keep few digits.
V factor_of(const V& p, const V& s, const V& phi) {
    if (is_subnormal(number_or_nan(s))) return tn::math("cos", phi);
    return p / s;
}

}  // namespace

// |P - VI cos phi| / VI + |Q - VI sin phi| / VI + rel_diff(S, VI) + |pf - P/S|
// + |(P/VI)^2 + (Q/VI)^2 - (S/VI)^2|, the powers' identity in units of VI: their squares pass the double
// range from VI = 1.3e154 on although the powers do not. The nature must follow from Q and S by the
// body's rule; Q and S themselves are confirmed by the terms before.
tn::ValueResult complex_power_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V v = dict_item(inputs, "V");
    const V i = dict_item(inputs, "I");
    const V v_phase = dict_item(inputs, "V_phase");
    const V i_phase = dict_item(inputs, "I_phase");
    const V p = dict_item(outputs, "P");
    const V q = dict_item(outputs, "Q");
    const V s = dict_item(outputs, "S");
    const V power_factor = dict_item(outputs, "power_factor");
    const V phi = angle_radians(within_one_turn(v_phase) - within_one_turn(i_phase));
    const V vi = v * i;
    const V expected_nature = power_nature(q, s);
    const V nature_term = V::apply(
        [](const tn::RuntimeValue& given, const tn::RuntimeValue& expected) {
            return tn::RuntimeValue::floating(tn::value_eq(given, expected) ? 0.0 : 1.0);
        },
        dict_item(outputs, "nature"), expected_nature);
    return tn::abs(p - vi * tn::math("cos", phi)) / vi + tn::abs(q - vi * tn::math("sin", phi)) / vi +
           rel_diff(s, vi) + tn::abs(power_factor - factor_of(p, s, phi)) +
           tn::abs(tn::pow(p / vi, 2) + tn::pow(q / vi, 2) - tn::pow(s / vi, 2)) + nature_term;
}

}  // namespace ee
