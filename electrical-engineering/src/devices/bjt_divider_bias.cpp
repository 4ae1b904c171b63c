// The DC operating point of an NPN transistor with voltage-divider bias, by
// the exact analysis: the divider's Thevenin equivalent drives the base
// through the junction and the emitter resistor, base current included. A
// transistor that would be cut off or saturated is refused, since the
// active-region model no longer applies. The check uses the two nodal
// equations of the divider and the transistor's terminal relations instead.
#include <cmath>
#include <optional>

#include "devices/devices_procedures.hpp"
#include "network/wide_numbers.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

struct OperatingPoint {
    V ib, ic, ie, ve, vc, vce;
    V ic_ma, vb;
};

// The operating point in doubled precision, each value rounded once at the end: VC and VCE are what is left
// of VCC less drops of nearly its size, and IB the difference of the divider's voltage and VBE, so each
// keeps only the digits that the values before it carry past their own. Over the one fraction
// IB = (VCC R2 - VBE (R1 + R2)) / (R1 R2 + (beta + 1) RE (R1 + R2)). Nothing where a value leaves the
// normal doubles, which the plain order then meets as the range refusals do.
std::optional<OperatingPoint> wide_operating_point(double vcc, double r1, double r2, double rc, double re,
                                                   double beta, double vbe) {
    const Wide sum = two_sum(r1, r2);
    const Wide beta_one = two_sum(beta, 1.0);
    const Wide numerator = wide_sub(two_product(vcc, r2), wide_mul(sum, vbe));
    const Wide denominator = wide_add(two_product(r1, r2), wide_product(wide_mul(beta_one, re), sum));
    const Wide ib = wide_quotient(numerator, denominator);
    const Wide ic = wide_mul(ib, beta);
    const Wide ie = wide_product(ib, beta_one);
    const Wide ve = wide_mul(ie, re);
    const Wide vc = wide_sub(Wide{vcc, 0.0}, wide_mul(ic, rc));
    const Wide vce = wide_sub(vc, ve);
    for (const Wide& w : {sum, numerator, denominator, ib, ic, ie, ve, vc, vce})
        if (!keeps_wide_digits(w.hi)) return std::nullopt;
    const Wide ic_ma = wide_mul(ic, 1000.0), vb = wide_add(ve, Wide{vbe, 0.0});
    if (!keeps_wide_digits(ic_ma.hi) || !keeps_wide_digits(vb.hi)) return std::nullopt;
    return OperatingPoint{ib.hi, ic.hi, ie.hi, ve.hi, vc.hi, vce.hi, ic_ma.hi, vb.hi};
}

OperatingPoint plain_operating_point(const V& vcc, const V& r1, const V& r2, const V& rc, const V& re,
                                     const V& beta, const V& vbe) {
    V vth = (vcc * r2) / (r1 + r2);
    V rth = (r1 * r2) / (r1 + r2);
    // VCC R2 or R1 R2 past the largest double where the divider's voltage and resistance are not (R2 =
    // 1.7e308 ohm): both through R2's share of the divider, from R1 / R2 where R1 + R2 passes it too.
    if (!std::isfinite(number_or_nan(vth)) || !std::isfinite(number_or_nan(rth))) {
        const V sum = r1 + r2;
        const V share = std::isfinite(number_or_nan(sum)) ? r2 / sum : 1.0 / (1.0 + r1 / r2);
        vth = vcc * share;
        rth = r1 * share;
    }
    const V ib = (vth - vbe) / (rth + (beta + 1) * re);
    const V ic = beta * ib;
    const V ie = (beta + 1) * ib;
    const V ve = ie * re;
    const V vc = vcc - ic * rc;
    return {ib, ic, ie, ve, vc, vc - ve, ic * 1000.0, ve + vbe};
}

}  // namespace

tn::ValueResult bjt_divider_bias_body(V vcc, V r1, V r2, V rc, V re, V beta, V vbe) {
    TN_TRY(require_positive(named_dict(
        {{"VCC", vcc}, {"R1", r1}, {"R2", r2}, {"RC", rc}, {"RE", re}, {"beta", beta}, {"VBE", vbe}})));
    const auto wide =
        wide_operating_point(number_or_nan(vcc), number_or_nan(r1), number_or_nan(r2), number_or_nan(rc),
                             number_or_nan(re), number_or_nan(beta), number_or_nan(vbe));
    const auto [ib, ic, ie, ve, vc, vce, ic_ma, vb] =
        wide ? *wide : plain_operating_point(vcc, r1, r2, rc, re, beta, vbe);
    // The region on the values as written, so that a divider that puts the base exactly at VBE is cut
    // off however its doubles round (2.1 V over 2 kohm and 1 kohm is 0.7 V, where the doubles left a
    // base current of 6.9e-21 A), and VCE is compared with 0.2 V exactly: IB over the one fraction above,
    // VCE = VCC - IB (beta RC + (beta + 1) RE). The doubles decide where a value has no fraction, and a
    // base current that the doubles do not resolve is cut off too.
    const V w_r1 = written_fraction(r1), w_r2 = written_fraction(r2), w_beta = written_fraction(beta),
            w_re = written_fraction(re), w_vcc = written_fraction(vcc);
    const V w_numerator = w_vcc * w_r2 - written_fraction(vbe) * (w_r1 + w_r2);
    const V w_ib = w_numerator / (w_r1 * w_r2 + (w_beta + 1) * w_re * (w_r1 + w_r2));
    const V w_vce = w_vcc - w_ib * (w_beta * written_fraction(rc) + (w_beta + 1) * w_re);
    const V written_cut_off = w_numerator <= 0;
    const V written_saturated = w_vce < written_fraction(0.2);
    TN_TRY(bool doubles_cut_off, tn::truth(ib <= 0));
    bool cut_off = doubles_cut_off;
    if (written_cut_off.has_value()) {
        TN_TRY(bool written, tn::truth(written_cut_off));
        cut_off = cut_off || written;
    }
    if (cut_off)
        return tn::unexpected(RuntimeError::value(
            "the base-emitter junction is not forward biased: the transistor is cut off"));
    TN_TRY(bool saturated, tn::truth(written_saturated.has_value() ? written_saturated : vce < 0.2));
    if (saturated)
        return tn::unexpected(RuntimeError::value(
            "VCE would be below 0.2 V: the transistor is saturated and the active-region model does not apply"));
    return named_dict({{"IC", ic},
                       {"IC_mA", ic_ma},
                       {"IB", ib},
                       {"IE", ie},
                       {"VB", vb},
                       {"VE", ve},
                       {"VC", vc},
                       {"VCE", vce}});
}

// The divider's currents at the reported base voltage balance the base current, as the drop across R1
// against VCC: as currents against the current through R1, the base voltage's own rounding drives a
// current of its own through a small R1 (1e-300 ohm) that outgrows them all. The junction drop, the
// collector current, the emitter and collector voltages, the milliamperes and VCE follow, each against
// VCC or its own size.
tn::ValueResult bjt_divider_bias_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V vcc = dict_item(inputs, "VCC");
    const V r1 = dict_item(inputs, "R1");
    const V r2 = dict_item(inputs, "R2");
    const V rc = dict_item(inputs, "RC");
    const V re = dict_item(inputs, "RE");
    const V beta = dict_item(inputs, "beta");
    const V vbe = dict_item(inputs, "VBE");
    const V ib = dict_item(outputs, "IB");
    const V vb = dict_item(outputs, "VB");
    const V ve = dict_item(outputs, "VE");
    const V vc = dict_item(outputs, "VC");
    const V i2 = vb / r2;
    const V ic = dict_item(outputs, "IC");
    const V terms[] = {
        tn::abs((vcc - vb) - r1 * (i2 + ib)) / vcc,
        tn::abs(vb - ve - vbe) / vcc,
        rel_diff(ic, beta * ib),
        tn::abs(ve - ((beta + 1) * ib) * re) / vcc,
        tn::abs((vcc - ic * rc) - vc) / vcc,
        rel_diff(dict_item(outputs, "IC_mA"), ic * 1000.0),
        tn::abs(dict_item(outputs, "VCE") - (vc - ve)) / vcc,
    };
    V total = 0.0;
    for (const V& term : terms) total = total + term;
    return total;
}

}  // namespace ee
