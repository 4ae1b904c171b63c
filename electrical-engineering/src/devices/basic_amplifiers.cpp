// The two basic stages of an ideal op-amp: inverting (-Rf/Rin) and
// non-inverting (1 + Rf/Rg). No rails are modelled, so an output of any size
// is reported. Each check takes a route the body does not: the current
// balance at the virtual ground, and the feedback divider returning the input.
#include <cmath>

#include "control/complex_fractions.hpp"
#include "dc/rounded_once.hpp"
#include "devices/devices_procedures.hpp"
#include "devices/exact_checks.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeValue;

namespace {

// source numerator / denominator as one quotient in doubled precision, rounded once; the plain value where
// a part leaves the range in which both keep their digits.
// exact_numerator() builds the numerator's fraction, only where the quotient lies near a midpoint.
template <class Exact>
V amplified(const V& plain, double source, const Wide& numerator, double denominator, Exact exact_numerator) {
    const Wide out = wide_div(wide_mul(numerator, source), denominator);
    if (!keeps_wide_digits(numerator.hi) || !keeps_wide_digits(out.hi) || (out.hi == 0.0 && source != 0.0))
        return plain;
    return rounded_once(
        out, [&] { return exact_fraction_of(source) * exact_numerator() / exact_fraction_of(denominator); });
}

}  // namespace

tn::ValueResult inverting_amplifier_body(V rin, V rf, V vin) {
    TN_TRY(require_positive(named_dict({{"Rin", rin}, {"Rf", rf}})));
    const V gain = (-rf) / rin;
    const V vout = gain * vin;
    // A gain or an output below every double comes out as 0, which the check cannot tell from a wrong one.
    TN_TRY(require_not_underflowed("gain", gain, {rf}, {rin}));
    TN_TRY(require_not_underflowed("Vout", vout, {rf, vin}, {rin}));
    // -Rf Vin / Rin as one quotient: the gain's rounding and the product's would be two.
    const double feedback = number_or_nan(rf);
    return named_dict({{"gain", gain},
                       {"Vout", amplified(vout, number_or_nan(vin), Wide{-feedback, 0.0}, number_or_nan(rin),
                                          [&] { return -exact_fraction_of(feedback); })}});
}

// The currents into the virtual ground through Rin and Rf cancel, against the input current.
tn::ValueResult inverting_amplifier_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V rin = dict_item(inputs, "Rin");
    const V rf = dict_item(inputs, "Rf");
    const V vin = dict_item(inputs, "Vin");
    const V i_in = vin / rin;
    const V i_f = dict_item(outputs, "Vout") / rf;
    const V plain = relative_to(i_in + i_f, vin / rin) + rel_diff(dict_item(outputs, "gain"), (-rf) / rin);
    // Exactly where a current leaves the double range: 1e300 V into 1e-300 ohm.
    return plain_else_exact(plain, [&]() -> tn::ValueResult {
        const V r_in = exact_fraction(rin);
        const V r_f = exact_fraction(rf);
        const V v_in = exact_fraction(vin);
        const V current = v_in / r_in;
        TN_TRY(auto balance,
               exact_relative(current + exact_fraction(dict_item(outputs, "Vout")) / r_f, current));
        TN_TRY(auto gain,
               exact_relative(exact_fraction(dict_item(outputs, "gain")) + r_f / r_in, r_f / r_in));
        return V(balance) + V(gain);
    });
}

tn::ValueResult noninverting_amplifier_body(V rg, V rf, V vin) {
    TN_TRY(require_positive(named_dict({{"Rg", rg}, {"Rf", rf}})));
    // (Rg + Rf) / Rg and (Rg + Rf) Vin / Rg, each one quotient rounded once.
    const double ground = number_or_nan(rg), feedback = number_or_nan(rf);
    const Wide loop = two_sum(ground, feedback);
    if (!std::isfinite(loop.hi)) return named_dict({{"gain", 1 + rf / rg}, {"Vout", (1 + rf / rg) * vin}});
    const auto exact_loop = [&] { return exact_fraction_of(ground) + exact_fraction_of(feedback); };
    return named_dict(
        {{"gain", amplified(1 + rf / rg, 1.0, loop, ground, exact_loop)},
         {"Vout", amplified((1 + rf / rg) * vin, number_or_nan(vin), loop, ground, exact_loop)}});
}

// The divider Rf, Rg brings the output back to the input voltage at the inverting input.
tn::ValueResult noninverting_amplifier_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V rg = dict_item(inputs, "Rg");
    const V rf = dict_item(inputs, "Rf");
    const V vin = dict_item(inputs, "Vin");
    const V v_minus = (dict_item(outputs, "Vout") * rg) / (rg + rf);
    const V plain = relative_to(v_minus - vin, vin) + rel_diff(dict_item(outputs, "gain"), 1 + rf / rg);
    // Exactly where Vout Rg leaves the double range: 1e300 V beside 1e30 ohm.
    return plain_else_exact(plain, [&]() -> tn::ValueResult {
        const V r_g = exact_fraction(rg);
        const V v_in = exact_fraction(vin);
        const V divided = (exact_fraction(dict_item(outputs, "Vout")) * r_g) / (r_g + exact_fraction(rf));
        const V expected_gain = 1 + exact_fraction(rf) / r_g;
        TN_TRY(auto divider, exact_relative(divided - v_in, v_in));
        TN_TRY(auto gain,
               exact_relative(exact_fraction(dict_item(outputs, "gain")) - expected_gain, expected_gain));
        return V(divider) + V(gain);
    });
}

}  // namespace ee
