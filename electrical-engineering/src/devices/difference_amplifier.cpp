// The four-resistor difference amplifier by superposition, the op-amp's two
// inputs at one voltage; the resistors need not be matched. The check balances
// the currents at the inverting input from the reported output.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "control/complex_fractions.hpp"
#include "devices/devices_procedures.hpp"
#include "devices/exact_checks.hpp"
#include "network/exact_nodal.hpp"
#include "network/wide_numbers.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeValue;

namespace {

// The power of two of x c, the product of an input voltage and its gain; far below any other for a zero.
int term_exponent(double x, double c) {
    if (x == 0.0 || c == 0.0 || !std::isfinite(x) || !std::isfinite(c)) return -4000;
    return std::ilogb(x) + std::ilogb(c);
}

// An output of 0 whose terms do not cancel in fractions lies below every double (5e-324 ohm for both R2
// and R4 leaves 2.5e-328 V): refused in the range words, sized by the fraction.
tn::Result<void, tn::RuntimeError> require_output_within_doubles(const V& vout, const V& v1, const V& v2,
                                                                 const V& r1, const V& r2, const V& r3,
                                                                 const V& r4) {
    if (number_or_nan(vout) != 0.0) return {};
    const V r_1 = exact_fraction(r1);
    const V r_2 = exact_fraction(r2);
    const V r_4 = exact_fraction(r4);
    const V exact = (exact_fraction(v2) * r_4 * (r_1 + r_2)) / ((exact_fraction(r3) + r_4) * r_1) -
                    exact_fraction(v1) * r_2 / r_1;
    TN_TRY(const bool zero, tn::truth(exact == 0));
    if (zero) return {};
    TN_TRY(const long exponent, fraction_decimal_exponent(*exact));
    return tn::unexpected(tn::RuntimeError::value(underflow_sentence_at("Vout", exponent)));
}

}  // namespace

tn::ValueResult difference_amplifier_body(V v1, V v2, V r1, V r2, V r3, V r4) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}, {"R3", r3}, {"R4", r4}})));
    const V a = r4 / (r3 + r4);
    const V b = 1 + r2 / r1;
    const V gn = a * b;
    V vout = gn * v2 - (r2 / r1) * v1;
    V gain_noninverting = (r4 / (r3 + r4)) * (1 + r2 / r1);
    // The two inputs' terms cancel where the amplifier is near balance: in doubled precision, the output
    // and the gain rounded once. Where R3 + R4 passes the largest double, the divider is taken of their
    // halves, which are exact there.
    double upper = number_or_nan(r3), lower = number_or_nan(r4);
    if (std::isinf(upper + lower)) {
        upper /= 2;
        lower /= 2;
    }
    const Wide ratio = wide_div(Wide{number_or_nan(r2), 0.0}, number_or_nan(r1));
    // Where R4 is so small beside R3 that the divider's share falls below the normal doubles (1e-320 ohm
    // over 10 kohm), its digits are kept by a power of two taken out of R4 and put back after the product.
    const Wide sum = two_sum(upper, lower);
    const Wide share = wide_quotient(Wide{lower, 0.0}, sum);
    const int share_shift = lower != 0.0 && !(0x1p-960 < std::fabs(share.hi)) ? 600 : 0;
    Wide gain =
        wide_product(share_shift == 0 ? share : wide_quotient(Wide{std::ldexp(lower, share_shift), 0.0}, sum),
                     wide_add(Wide{1.0, 0.0}, ratio));
    if (share_shift != 0 && std::isfinite(gain.hi)) {
        gain = Wide{std::ldexp(gain.hi, -share_shift), std::ldexp(gain.lo, -share_shift)};
        gain_noninverting = gain.hi;
        vout = gain.hi * v2 - (r2 / r1) * v1;
    }
    const double x1 = number_or_nan(v1), x2 = number_or_nan(v2);
    // Where a term passes the largest double though the output need not (1.7e308 V on both inputs), the
    // inputs are scaled by a power of two and the output scaled back.
    int shift = 0;
    if (!std::isfinite(x1 * ratio.hi) || !std::isfinite(x2 * gain.hi))
        shift = std::clamp(std::max(term_exponent(x1, ratio.hi), term_exponent(x2, gain.hi)) - 1000, 0, 2200);
    const Wide output =
        wide_sub(wide_mul(gain, std::ldexp(x2, -shift)), wide_mul(ratio, std::ldexp(x1, -shift)));
    if (keeps_wide_digits(ratio.hi) && keeps_wide_digits(gain.hi) && keeps_wide_digits(output.hi) &&
        std::isfinite(std::ldexp(x1, -shift) * ratio.hi) && std::isfinite(std::ldexp(x2, -shift) * gain.hi)) {
        vout = std::ldexp(output.hi, shift);
        gain_noninverting = gain.hi;
    }
    // Where the two terms cancel to a millionth of their sizes, the doubles' own rounding of the inputs is
    // all that is left (0.3 V into 1 kohm and 1 kohm with a gain of 2, against 0.2 V with a gain of 3,
    // gave -5.6e-17 V): the output on the values as written, rounded once, 0 V where they cancel exactly.
    // The doubles where a value has no fraction or the result leaves the normal doubles.
    const V w_r1 = written_fraction(r1), w_r2 = written_fraction(r2), w_r4 = written_fraction(r4);
    const V noninverting_term =
        written_fraction(v2) * w_r4 * (w_r1 + w_r2) / ((written_fraction(r3) + w_r4) * w_r1);
    const V inverting_term = written_fraction(v1) * w_r2 / w_r1;
    const V written_out = noninverting_term - inverting_term;
    const V cancels = tn::abs(written_out) < (tn::abs(noninverting_term) + tn::abs(inverting_term)) / 1000000;
    bool cancels_as_written = false;
    if (cancels.has_value() && tn::value_truthy(*cancels)) {
        const double out = number_or_nan(V::apply(tn::builtin_float, written_out));
        if (out == 0.0 || std::isnormal(out)) {
            vout = out;
            cancels_as_written = tn::value_eq(*written_out, RuntimeValue::integer(0));
        }
    }
    if (!cancels_as_written) {
        TN_TRY(require_output_within_doubles(vout, v1, v2, r1, r2, r3, r4));
    }
    return named_dict(
        {{"Vout", vout}, {"gain_inverting", (-r2) / r1}, {"gain_noninverting", gain_noninverting}});
}

namespace {

// math.fsum of the two values
V exact_sum(const V& a, const V& b) {
    return V::apply(
        [](const RuntimeValue& x, const RuntimeValue& y) {
            return tn::math_fsum(tn::make_list({x, y}));
        },
        a, b);
}

}  // namespace

// Kirchhoff's current law at the inverting input, which sits at the divider's voltage on the other input,
// against the sum of the currents' sizes (1 when all are zero); and the inverting gain.
tn::ValueResult difference_amplifier_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V v1 = dict_item(inputs, "V1");
    const V v2 = dict_item(inputs, "V2");
    const V r1 = dict_item(inputs, "R1");
    const V r2 = dict_item(inputs, "R2");
    const V r3 = dict_item(inputs, "R3");
    const V r4 = dict_item(inputs, "R4");
    const V vout = dict_item(outputs, "Vout");
    const V vp = (v2 * r4) / (r3 + r4);
    const V i1 = (v1 - vp) / r1;
    const V i2 = (vout - vp) / r2;
    const V total = exact_sum(i1, i2);
    // The rounding of Vout and of v+ drives a current of its own through R2; where R2 is small beside R1
    // it outgrows both node currents, so the voltages' currents count in the scale too.
    TN_TRY(auto size,
           exact_sum(exact_sum(tn::abs(i1), tn::abs(i2)), exact_sum(tn::abs(vout) / r2, tn::abs(vp) / r2)));
    const V scale = tn::value_truthy(size) ? V(size) : V(1.0);
    const V plain = tn::abs(total) / scale + rel_diff(dict_item(outputs, "gain_inverting"), (-r2) / r1);
    // The same balance on exact fractions, where a product or a current leaves the double range.
    return plain_else_exact(plain, [&]() -> tn::ValueResult {
        const V r_1 = exact_fraction(r1);
        const V r_2 = exact_fraction(r2);
        const V r_4 = exact_fraction(r4);
        const V v_plus = (exact_fraction(v2) * r_4) / (exact_fraction(r3) + r_4);
        const V in_r1 = (exact_fraction(v1) - v_plus) / r_1;
        const V v_out = exact_fraction(vout);
        const V in_r2 = (v_out - v_plus) / r_2;
        const V sizes = tn::abs(in_r1) + tn::abs(in_r2) + (tn::abs(v_out) + tn::abs(v_plus)) / r_2;
        TN_TRY(auto balance, exact_relative(in_r1 + in_r2, sizes));
        const V ratio = r_2 / r_1;
        // A gain below the normal doubles keeps only the digits left there: its rounding is measured
        // against the smallest normal double as well.
        TN_TRY(auto gain, exact_relative(exact_fraction(dict_item(outputs, "gain_inverting")) + ratio,
                                         ratio + exact_fraction(V(DBL_MIN))));
        return V(balance) + V(gain);
    });
}

}  // namespace ee
