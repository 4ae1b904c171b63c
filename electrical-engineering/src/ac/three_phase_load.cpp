// A balanced three-phase load of R + jX per phase, in wye or delta. Q carries
// the sign of X; the power factor R/|Z| has none. The check confirms the line
// current only through S = sqrt(3) VL IL, which holds in both connections.
#include <cmath>
#include <optional>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;

namespace {

V root_three() {
    return tn::math("sqrt", 3);
}

tn::Result<bool, RuntimeError> is_wye(const V& connection) {
    return tn::truth(connection == tn::make_str("wye"));
}

// (3 Iph) Iph x: the real power for x = R, the reactive power for x = X. Where the square of the current
// leaves the normal doubles (R = 1e300 ohm gives Iph about 2e-298 A), 3 Iph (Iph x) instead: Iph x is at
// most the phase voltage, so no factor leaves the range that the power stays in.
tn::ValueResult phase_power(const V& iph, const V& x) {
    const V square = 3 * iph * iph;
    TN_TRY(auto plain, square* x);
    TN_TRY(const double value, tn::value_to_f64(plain));
    // A square that is no normal double has lost digits (Iph = 9e-159 A squares to 9e-317) even where
    // the power it makes is one.
    if (std::isnormal(number_or_nan(square)) && (value == 0.0 || std::isnormal(value))) {
        TN_TRY(bool zero_factor, tn::truth(x == 0));
        if (value != 0.0 || zero_factor) return plain;
    }
    return 3 * iph * (iph * x);
}

// a b c in that order; where a b passes the largest double though the product need not (3 Vph with VL =
// 1.7e308 V in wye), a (b c).
V ordered_triple_product(const V& a, const V& b, const V& c) {
    const V first = a * b;
    if (!std::isinf(number_or_nan(first))) return first * c;
    return a * (b * c);
}

tn::Result<void, RuntimeError> require_load(const V& vl, const V& r, const V& x) {
    TN_TRY(bool ok, tn::truth(0 < vl));
    if (ok) {
        TN_TRY(ok, tn::truth(tn::math("isfinite", vl)));
    }
    if (!ok) return tn::unexpected(RuntimeError::value("the line voltage must be positive"));
    TN_TRY(bool bad, tn::truth(r < 0));
    if (!bad) {
        TN_TRY(bool zero_r, tn::truth(r == 0));
        if (zero_r) {
            TN_TRY(bad, tn::truth(x == 0));
        }
    }
    if (bad)
        return tn::unexpected(RuntimeError::value("the phase impedance must have R >= 0 and not be zero"));
    return {};
}

struct PhaseOutputs {
    double vph, iph, line, p, q, s, pf;
};

// Every output from VL, R and X in doubled precision, each rounded once: with Vph^2 = VL^2 / 3 (wye) or VL^2
// (delta) and |Z|^2 = R^2 + X^2, P = 3 Vph^2 R / |Z|^2 and Q = 3 Vph^2 X / |Z|^2, where the chain through
// the rounded phase current rounds four times (415 V wye on 10 + j5 ohm is 13778 W, not 13777.999999999996).
// Nothing where a value leaves the range in which both parts keep their digits.
std::optional<PhaseOutputs> wide_phase_outputs(double vl, double r, double x, bool wye) {
    const Wide root_three_wide = wide_sqrt(Wide{3.0, 0.0});
    const Wide z_squared = wide_add(two_product(r, r), two_product(x, x));
    const Wide z = wide_sqrt(z_squared);
    const Wide vl_squared = two_product(vl, vl);
    const Wide vph = wye ? wide_quotient(Wide{vl, 0.0}, root_three_wide) : Wide{vl, 0.0};
    const Wide three_vph_squared = wye ? vl_squared : wide_mul(vl_squared, 3.0);
    const Wide per_ohm = wide_quotient(three_vph_squared, z_squared);
    const Wide iph = wide_quotient(vph, z);
    const Wide line = wye ? iph : wide_quotient(wide_mul(root_three_wide, vl), z);
    const Wide p = wide_mul(per_ohm, r);
    const Wide q = wide_mul(per_ohm, x);
    const Wide s = wide_quotient(three_vph_squared, z);
    const Wide pf = wide_quotient(Wide{r, 0.0}, z);
    for (const Wide& w : {z_squared, vl_squared, three_vph_squared, per_ohm, iph, line, s})
        if (!keeps_wide_digits(w.hi) || w.hi == 0.0) return std::nullopt;
    for (const Wide& w : {p, q, pf})
        if (!keeps_wide_digits(w.hi)) return std::nullopt;
    // At a midpoint the exact fractions decide: P and Q are rational, the others roots of rational squares.
    const auto exact = [](double v) { return exact_fraction_of(v); };
    const auto three_vph2 = [&] { return exact(vl) * exact(vl) * (wye ? 1 : 3); };
    const auto z2 = [&] { return exact(r) * exact(r) + exact(x) * exact(x); };
    const double iph_rounded = rounded_root(iph, [&] { return three_vph2() / 3 / z2(); });
    return PhaseOutputs{rounded_root(vph, [&] { return three_vph2() / 3; }),
                        iph_rounded,
                        wye ? iph_rounded : rounded_root(line, [&] { return three_vph2() / z2(); }),
                        rounded_once(p, [&] { return three_vph2() * exact(r) / z2(); }),
                        rounded_once(q, [&] { return three_vph2() * exact(x) / z2(); }),
                        rounded_root(s, [&] { return three_vph2() * three_vph2() / z2(); }),
                        rounded_root(pf, [&] { return exact(r) * exact(r) / z2(); })};
}

}  // namespace

tn::ValueResult three_phase_load_body(V vl, V r, V x, V connection) {
    TN_TRY(require_load(vl, r, x));
    const V z_size = tn::abs(complex_of(r, x));
    const V sqrt3 = root_three();
    TN_TRY(bool wye, is_wye(connection));
    const V vph = wye ? vl / sqrt3 : vl;
    const V iph = vph / z_size;
    // 1e-300 V across 1e30 ohm drives about 6e-331 A, below every double: refused, not shown as 0.
    TN_TRY(require_not_underflowed("phase_current", iph, {vph}, {z_size}));
    TN_TRY(auto p_value, phase_power(iph, r));
    TN_TRY(auto q_value, phase_power(iph, x));
    const V p = p_value;
    const V q = q_value;
    const V s = ordered_triple_product(3, vph, iph);
    // Powers below every double (VL = 1e-165 V gives P about 8e-332 W) come out as 0, which no check
    // can confirm: refused as the frame refuses a subnormal one.
    TN_TRY(require_not_underflowed("P", p, {3, iph, iph, r}));
    TN_TRY(require_not_underflowed("Q", q, {3, iph, iph, x}));
    TN_TRY(require_not_underflowed("S", s, {3, vph, iph}));
    if (const auto wide = wide_phase_outputs(number_or_nan(vl), number_or_nan(r), number_or_nan(x), wye))
        return named_dict({{"phase_voltage", wide->vph},
                           {"phase_current", wide->iph},
                           {"line_current", wide->line},
                           {"P", wide->p},
                           {"Q", wide->q},
                           {"S", wide->s},
                           {"power_factor", wide->pf}});
    return named_dict({{"phase_voltage", vph},
                       {"phase_current", iph},
                       {"line_current", wye ? iph : sqrt3 * iph},
                       {"P", p},
                       {"Q", q},
                       {"S", s},
                       {"power_factor", r / z_size}});
}

namespace {

// |power - (S_exp x) / |Z|| / S_exp; where S_exp x leaves the normal doubles (1e300 VA on 1e300 ohm
// passes the largest, 2e-200 VA on 1e-200 ohm falls below the smallest), S_exp (x / |Z|), the share
// taken first.
V power_share_error(const V& power, const V& s_exp, const V& x, const V& z_size) {
    const V product = s_exp * x;
    const double plain = number_or_nan(product);
    const bool in_range = std::isnormal(plain) || number_or_nan(x) == 0.0;
    const V share = in_range ? product / z_size : s_exp * (x / z_size);
    return tn::abs(power - share) / s_exp;
}

}  // namespace

tn::ValueResult three_phase_load_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V vl = dict_item(inputs, "VL");
    const V r = dict_item(inputs, "R");
    const V x = dict_item(inputs, "X");
    const V z_size = tn::abs(complex_of(r, x));
    const V sqrt3 = root_three();
    const V s_exp = ordered_triple_product(sqrt3, vl, dict_item(outputs, "line_current"));
    TN_TRY(bool wye, is_wye(dict_item(inputs, "connection")));
    const V vph = dict_item(outputs, "phase_voltage");
    return rel_diff(vph, wye ? vl / sqrt3 : vl) +
           rel_diff(dict_item(outputs, "phase_current") * z_size, vph) +
           rel_diff(dict_item(outputs, "S"), s_exp) +
           power_share_error(dict_item(outputs, "P"), s_exp, r, z_size) +
           power_share_error(dict_item(outputs, "Q"), s_exp, x, z_size) +
           tn::abs(dict_item(outputs, "power_factor") - r / z_size);
}

}  // namespace ee
