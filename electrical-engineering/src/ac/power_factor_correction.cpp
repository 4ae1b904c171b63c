// The shunt capacitor that raises a lagging load's power factor to a target.
// The check weighs the capacitor's reactive power against the load's and the
// target's.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "dc/scaled_products.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;

namespace {

constexpr double microfarads_per_farad = 1000000.0;

// 0 < pf <= 1, the upper comparison made only when the lower holds
tn::Result<bool, RuntimeError> is_power_factor(const V& pf) {
    TN_TRY(bool above_zero, tn::truth(0 < pf));
    if (!above_zero) return false;
    return tn::truth(pf <= 1);
}

// sqrt((1 - pf)(1 + pf)) / pf: tan(acos(pf)) without the arc, whose rounding at an ulp of pi/2 is,
// relative to its distance pf from pi/2, 1e-9 at pf = 1e-7.
V reactive_per_watt(const V& pf) {
    return tn::math("sqrt", (1 - pf) * (1 + pf)) / pf;
}

// P sqrt(1 - pf^2) / pf, as P times the reactive power per watt; where that passes the largest double
// (pf below 5.6e-309) while the product need not, P sqrt(1 - pf^2) first and pf's quotient after.
V low_factor_reactive_power(const V& p, const V& pf) {
    const V per_watt = reactive_per_watt(pf);
    if (std::isinf(number_or_nan(per_watt))) return (p * tn::math("sqrt", (1 - pf) * (1 + pf))) / pf;
    return p * per_watt;
}

// P tan(acos(pf)): the reactive power of a lagging load. Below pf = 0.5 the arc loses more than an ulp
// of tan, and the identity takes over.
tn::ValueResult reactive_power(const V& p, const V& pf) {
    TN_TRY(bool arc_loses_digits, tn::truth(pf < 0.5));
    if (arc_loses_digits) return low_factor_reactive_power(p, pf);
    return p * tn::math("tan", tn::math("acos", pf));
}

// The factors' product left to right and whether each partial product was a normal double: where one
// is not, a step left the range that the product need not (at 1e300 V, 2 pi f V^2 passes the largest
// double although C = Qc over it does not; at 2e-108 Hz, w C is 7e-321, with few digits, on the way to
// wCV^2 = 5e275 var).
struct PlainProduct {
    V value;
    bool in_range;
};

PlainProduct plain_product(std::initializer_list<V> factors) {
    PlainProduct product{*factors.begin(), true};
    for (auto it = factors.begin() + 1; it != factors.end(); ++it) {
        product.value = product.value * *it;
        product.in_range = product.in_range && std::isnormal(number_or_nan(product.value));
    }
    return product;
}

// The same product on fractions and powers of two, which no step takes out of range.
Scaled scaled_product(std::initializer_list<V> factors) {
    Scaled product = scaled(1.0);
    for (const V& x : factors) product = product * scaled(number_or_nan(x));
    return product;
}

// w C V V as ((((2 pi) f) C) V) V, which the check weighs against the loads' reactive powers.
V capacitor_power(const V& f, const V& c, const V& v) {
    const PlainProduct plain = plain_product({2 * pi, f, c, v, v});
    if (plain.in_range) return plain.value;
    return tn::RuntimeValue::floating(unscaled(scaled_product({2 * pi, f, c, v, v})));
}

// Qc / (((2 pi f) V) V), the reactive power of one farad across V taken in range, so that only C's own
// size is refused. A C past the largest double is left to the plain quotient, whose overflow is refused,
// unless that quotient is 0 (2 pi f passed the largest double on the way to a tiny 2 pi f V^2): the
// infinity then, for the same refusal.
V capacitance(const V& qc, const V& f, const V& v) {
    const PlainProduct per_farad = plain_product({2 * pi, f, v, v});
    const V plain = qc / per_farad.value;
    if (per_farad.in_range) return plain;
    const double c = unscaled(scaled(number_or_nan(qc)) / scaled_product({2 * pi, f, v, v}));
    if (std::isinf(c) && number_or_nan(plain) != 0.0) return plain;
    return tn::RuntimeValue::floating(c);
}

// reactive_power on fractions and powers of two: at pf = 1e-310 it is 1e314 var for a
// load of 10 kW, past the largest double, though the capacitor it asks for need not be.
Scaled scaled_reactive_power(const V& p, const V& pf) {
    const double factor = number_or_nan(pf);
    if (factor < 0.5)
        return scaled(number_or_nan(p)) * scaled(std::sqrt((1 - factor) * (1 + factor))) / scaled(factor);
    return scaled(number_or_nan(p)) * scaled(number_or_nan(tn::math("tan", tn::math("acos", pf))));
}

// C = Qc / (w V^2) with Qc past the largest double: on fractions and powers of two throughout. A C past it
// too is left to the plain quotient, whose overflow is refused.
V capacitance_beyond_qc(const V& plain, const V& p, const V& f, const V& v, const V& pf_initial,
                        const V& pf_target) {
    const Scaled qc = scaled_reactive_power(p, pf_initial) - scaled_reactive_power(p, pf_target);
    const double c = unscaled(qc / scaled_product({2 * pi, f, v, v}));
    if (std::isinf(c) || std::isnan(c)) return plain;
    return tn::RuntimeValue::floating(c);
}

// P sqrt(1 - pf^2) / pf in doubled precision: 1 - pf^2 is exact there, and tan(acos(pf)) would carry the
// roundings of both functions.
Wide wide_reactive_power(double p, double pf) {
    const Wide one_less_square = wide_sub(Wide{1.0, 0.0}, two_product(pf, pf));
    if (one_less_square.hi == 0.0)
        return {0.0, 0.0};  // unity: no reactive power, where the root has no slope
    return wide_mul(wide_div(wide_sqrt(one_less_square), pf), p);
}

// A load of a subnormal P (below 2.2e-308 W) leaves its reactive powers with few digits or none, while C
// need not: the capacitance from P scaled up by 2^600, put back on fractions and powers of two, exactly.
constexpr double power_scale_up = 0x1p600;
constexpr double power_scale_down = 0x1p-600;

bool is_subnormal_power(const V& p) {
    return is_subnormal(number_or_nan(p));
}

V capacitance_of_subnormal_power(const V& p, const V& f, const V& v, const V& pf_initial,
                                 const V& pf_target) {
    const V p_scaled = p * power_scale_up;
    const V qc_scaled = V(reactive_power(p_scaled, pf_initial)) - V(reactive_power(p_scaled, pf_target));
    return tn::RuntimeValue::floating(unscaled(scaled(number_or_nan(qc_scaled)) * scaled(power_scale_down) /
                                               scaled_product({2 * pi, f, v, v})));
}

struct Correction {
    double c, c_uf, qc, q_initial, q_final;
};

// Qc = Q_initial - Q_final cancels where the two power factors are near each other, and C = Qc / (w V^2)
// takes the roundings of w V^2 besides: all in doubled precision, each output rounded once. Nothing where a
// value leaves the range in which both parts keep their digits.
std::optional<Correction> wide_correction(const V& p, const V& v, const V& f, const V& pf_initial,
                                          const V& pf_target) {
    const double power = number_or_nan(p), volts = number_or_nan(v);
    const Wide q_initial = wide_reactive_power(power, number_or_nan(pf_initial));
    const Wide q_final = wide_reactive_power(power, number_or_nan(pf_target));
    const Wide qc = wide_sub(q_initial, q_final);
    const Wide per_farad = wide_mul(wide_angular_frequency_times(f, volts), volts);
    const Wide c = wide_quotient(qc, per_farad);
    const Wide c_uf = wide_mul(c, microfarads_per_farad);
    for (const Wide& x : {q_initial, qc, per_farad, c, c_uf})
        if (!keeps_wide_digits(x.hi) || x.hi == 0.0) return std::nullopt;
    if (!keeps_wide_digits(q_final.hi)) return std::nullopt;
    return Correction{c.hi, c_uf.hi, qc.hi, q_initial.hi, q_final.hi};
}

}  // namespace

tn::ValueResult power_factor_correction_body(V p, V v, V f, V pf_initial, V pf_target) {
    TN_TRY(require_positive(named_dict({{"P", p}, {"V", v}, {"f", f}})));
    TN_TRY(bool in_range, is_power_factor(pf_initial));
    if (in_range) {
        TN_TRY(in_range, is_power_factor(pf_target));
    }
    if (!in_range) return tn::unexpected(RuntimeError::value("power factors must be between 0 and 1"));
    TN_TRY(bool not_higher, tn::truth(pf_target <= pf_initial));
    if (not_higher)
        return tn::unexpected(
            RuntimeError::value("the target power factor must be higher than the present one"));
    if (const auto wide = wide_correction(p, v, f, pf_initial, pf_target))
        return named_dict({{"C", wide->c},
                           {"C_uF", wide->c_uf},
                           {"Qc", wide->qc},
                           {"Q_initial", wide->q_initial},
                           {"Q_final", wide->q_final}});
    const V q_initial = reactive_power(p, pf_initial);
    const V q_final = reactive_power(p, pf_target);
    TN_TRY(const V qc, q_initial - q_final);
    V c = capacitance(qc, f, v);
    if (std::isinf(number_or_nan(qc))) c = capacitance_beyond_qc(c, p, f, v, pf_initial, pf_target);
    if (is_subnormal_power(p)) c = capacitance_of_subnormal_power(p, f, v, pf_initial, pf_target);
    // V = 1e300 V leaves C at about 1e-599 F, below every double: refused, not shown as 0.
    TN_TRY(require_not_underflowed("C", c, {qc}, {2 * pi, f, v, v}));
    return named_dict({{"C", c},
                       {"C_uF", c * microfarads_per_farad},
                       {"Qc", qc},
                       {"Q_initial", q_initial},
                       {"Q_final", q_final}});
}

namespace {

// The balance for a subnormal P with the reactive powers 2^600 times theirs, and each reported reactive
// power against its scaled value put back: relatively where that is a normal double, else (its digits
// gone) at the scale of the smallest normal one.
tn::ValueResult subnormal_power_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V p_scaled = dict_item(inputs, "P") * power_scale_up;
    const V f = dict_item(inputs, "f");
    const V v = dict_item(inputs, "V");
    const V c = dict_item(outputs, "C");
    const V q_load = low_factor_reactive_power(p_scaled, dict_item(inputs, "pf_initial"));
    const V q_target = low_factor_reactive_power(p_scaled, dict_item(inputs, "pf_target"));
    const V q_capacitor =
        tn::RuntimeValue::floating(unscaled(scaled_product({2 * pi, f, c, v, v}) * scaled(power_scale_up)));
    const auto apart = [](const V& reported, const V& scaled_value) {
        const V value = scaled_value * power_scale_down;
        if (std::isnormal(number_or_nan(value))) return rel_diff(reported, value);
        return tn::abs(reported - value) / std::numeric_limits<double>::min();
    };
    return tn::abs(q_load - q_capacitor - q_target) / q_load +
           rel_diff(dict_item(outputs, "C_uF"), c * microfarads_per_farad) +
           apart(dict_item(outputs, "Qc"), q_capacitor) + apart(dict_item(outputs, "Q_initial"), q_load) +
           apart(dict_item(outputs, "Q_final"), q_target);
}

}  // namespace

// The capacitor's reactive power wCV^2 must take the load's reactive power to the target's. Both are
// P sqrt(1 - pf^2) / pf, formed here without the arc of the body. The balance is measured against the
// load's own reactive power: the power factor of the corrected current, from the two currents' sum,
// keeps only the digits they do not share (at pf 1e-7 they are 3e7 times the remainder). Each other
// output is confirmed by its own term.
tn::ValueResult power_factor_correction_check(const tn::RuntimeValue& inputs,
                                              const tn::RuntimeValue& outputs) {
    const V p = dict_item(inputs, "P");
    const V v = dict_item(inputs, "V");
    const V f = dict_item(inputs, "f");
    const V c = dict_item(outputs, "C");
    if (is_subnormal_power(p)) return subnormal_power_check(inputs, outputs);
    const V q_load = low_factor_reactive_power(p, dict_item(inputs, "pf_initial"));
    const V q_target = low_factor_reactive_power(p, dict_item(inputs, "pf_target"));
    const V q_capacitor = capacitor_power(f, c, v);
    return tn::abs(q_load - q_capacitor - q_target) / q_load +
           rel_diff(dict_item(outputs, "C_uF"), c * microfarads_per_farad) +
           rel_diff(dict_item(outputs, "Qc"), q_capacitor) +
           rel_diff(dict_item(outputs, "Q_initial"), q_load) +
           rel_diff(dict_item(outputs, "Q_final"), q_target);
}

}  // namespace ee
