// The operating point of a Shockley diode in series with a resistor across a
// DC source. The loop equation Vs = I R + n VT ln(1 + I/Is) is solved by
// bisection over [0, Vs/R], then by Newton steps kept inside the bracket; at the
// ends of the range (a current far below Is, n VT past the doubles) the loop is
// taken in scaled form. The check reads the diode law in its exponential form.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>

#include "ac/ac_arith.hpp"
#include "dc/scaled_products.hpp"
#include "devices/devices_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeValue;

namespace {

constexpr int max_halvings = 400;

// ln(1 + I/Is). Where I/Is passes the largest double (Vs/R near 1e300 over a saturation current of
// 1e-14 A) the logarithm itself is still small: ln I - ln Is, beside which the 1 is far below the rounding.
tn::ValueResult log1p_ratio(const V& i, const V& is) {
    const V ratio = i / is;
    TN_TRY(bool finite, tn::truth(tn::math("isfinite", ratio)));
    if (finite) return tn::math("log1p", ratio);
    return tn::math("log", i) - tn::math("log", is);
}

// g(I) = (Vs - I R) - (n VT) log1p(I / Is): falls strictly with I, from Vs at 0 to below 0 at Vs/R.
struct DiodeResidual {
    V vs, r, is, n, vt;
    V operator()(const V& i) const { return (vs - i * r) - (n * vt) * log1p_ratio(i, is); }
    V slope(const V& i) const { return -r - (n * vt) / (is + i); }
};

struct Bracket {
    V lo;
    V hi;
};

// Whether the midpoint of the bracket is one of its ends: it can no longer be split in doubles.
tn::Result<bool, tn::RuntimeError> is_exhausted(const Bracket& b, const V& mid) {
    TN_TRY(bool at_lo, tn::truth(mid == b.lo));
    if (at_lo) return true;
    return tn::truth(mid == b.hi);
}

// Moves the end of the bracket on the side of the root that i lies on; g(i) = 0 moves the upper end.
tn::Result<void, tn::RuntimeError> narrow(Bracket& b, const V& i, const V& g_at_i) {
    TN_TRY(bool below_root, tn::truth(0 < g_at_i));
    if (below_root)
        b.lo = i;
    else
        b.hi = i;
    return {};
}

// At most 400 halvings; a root far below Vs/R (a tiny Is) can leave the bracket wide.
tn::Result<Bracket, tn::RuntimeError> bisected(const DiodeResidual& g, Bracket b) {
    for (int k = 0; k < max_halvings; ++k) {
        const V mid = 0.5 * (b.lo + b.hi);
        TN_TRY(bool exhausted, is_exhausted(b, mid));
        if (exhausted) break;
        TN_TRY(narrow(b, mid, g(mid)));
    }
    return b;
}

// Newton steps from the midpoint, each narrowing the bracket by the sign of g. A step that would not land
// strictly inside the bracket halves it instead: from far above the root a plain step lands below -Is,
// outside the logarithm's domain, and near the root the rounding of g could send the steps back and forth
// between two points for ever. So every step shrinks the bracket, and the steps end when a step no
// longer moves the current or the bracket is at the resolution of doubles.
tn::ValueResult safeguarded_newton(const DiodeResidual& g, Bracket b) {
    V i = 0.5 * (b.lo + b.hi);
    for (;;) {
        const V v = g(i);
        TN_TRY(v);
        TN_TRY(narrow(b, i, v));
        const V s = g.slope(i);
        // A slope past the range (n VT / Is beyond 1.8e308) makes every step 0, which is no convergence.
        TN_TRY(bool usable, tn::truth(tn::math("isfinite", s)));
        V next = usable ? i - v / s : V(b.lo);
        TN_TRY(bool still, tn::truth(next == i));
        if (still && usable) return next;
        TN_TRY(bool inside, tn::truth(b.lo < next));
        if (inside) {
            TN_TRY(inside, tn::truth(next < b.hi));
        }
        if (!inside) {
            next = 0.5 * (b.lo + b.hi);
            TN_TRY(bool exhausted, is_exhausted(b, next));
            if (exhausted) return next;
        }
        i = next;
    }
}

// The dimensionless loop, Vs / a = (Is R / a) u + ln(1 + u) with a = n VT and u = I / Is, in scaled form: a
// itself may lie past either end of the double range (1e-300 times 1e-300) where the answer does not.
struct ScaledLoop {
    Scaled is, r, a;
    Scaled p;  // Vs / a
    Scaled q;  // Is R / a
};

// The operating point as scaled values, before they are rounded to doubles.
struct ScaledPoint {
    Scaled i, vd, vr;
};

constexpr double negligible = 0x1p-60;  // far below the rounding of a double's 53 bits

double log10_of(Scaled s) {
    return std::log10(std::fabs(s.fraction)) + s.exponent * std::log10(2.0);
}

// ln(1 + k) of a positive scaled value; past the largest double the 1 is far below the rounding.
double log1p_scaled(Scaled k) {
    const double plain = unscaled(k);
    if (std::isfinite(plain)) return std::log1p(plain);
    return std::log(k.fraction) + k.exponent * std::numbers::ln2;
}

// e^x - 1 for 0 <= x, as a scaled value past exp(709) as well.
Scaled expm1_scaled(double x) {
    if (x <= 700) return scaled(std::expm1(x));
    const double whole = std::floor(x / std::numbers::ln2);
    Scaled e = scaled(std::exp(x - whole * std::numbers::ln2));
    e.exponent += static_cast<int>(whole);
    return e;
}

// I far below Is: ln(1 + u) is u to within u / 2, and the loop is linear, I = Vs / (R + a / Is).
ScaledPoint linear_point(const ScaledLoop& loop, Scaled vs) {
    const Scaled a_over_is = loop.a / loop.is;
    const Scaled d = loop.r + a_over_is;
    return {vs / d, vs * a_over_is / d, vs * loop.r / d};
}

// Vs / a beyond 2^70: the diode's ln(1 + u) of at most some 2200 is far below the rounding of Vs / a, so the
// whole source lies across R, and VD = a ln(1 + Vs / (R Is)).
ScaledPoint ideal_diode_point(const ScaledLoop& loop, Scaled vs) {
    return {vs / loop.r, loop.a * scaled(log1p_scaled(loop.p / loop.q)), vs};
}

// Whether x + q (e^x - 1) = p lies above x.
bool below_root(const ScaledLoop& loop, double x) {
    const Scaled excess = scaled(x) + loop.q * expm1_scaled(x) - loop.p;
    return excess.fraction < 0;
}

// The loop in the diode's voltage x = VD / a, which stays between 2^-62 and a few thousand where the current
// and a do not: x + q (e^x - 1) = p, bisected to the resolution of doubles. The current from the larger of
// the two drops: across R, I = a (p - x) / R, else through the diode, I = Is (e^x - 1).
ScaledPoint scaled_point(const ScaledLoop& loop) {
    const double p = unscaled(loop.p);
    double lo = 0.0;
    double hi = std::min(p, log1p_scaled(loop.p / loop.q));
    for (;;) {
        const double mid = 0.5 * (lo + hi);
        if (mid == lo || mid == hi) break;
        (below_root(loop, mid) ? lo : hi) = mid;
    }
    const double x = 0.5 * (lo + hi);
    const Scaled vd = loop.a * scaled(x);
    if (x <= 0.5 * p) {
        const Scaled vr = loop.a * scaled(p - x);
        return {vr / loop.r, vd, vr};
    }
    const Scaled i = loop.is * expm1_scaled(x);
    return {i, vd, i * loop.r};
}

bool is_normal_output(const tn::ValueExpr& v) {
    if (!v.has_value()) return false;
    auto x = tn::value_to_f64(*v);
    return x && std::isnormal(*x);
}

// The outputs rounded to doubles; one below the smallest normal double is refused with its size, and one
// past the largest is left for the frame's refusal of values beyond the range.
tn::ValueResult point_outputs(const ScaledPoint& point) {
    const double i = unscaled(point.i);
    const std::pair<const char*, Scaled> parts[] = {
        {"I", point.i}, {"I_mA", point.i * scaled(1000.0)}, {"VD", point.vd}, {"VR", point.vr}};
    for (const auto& [name, value] : parts) {
        const double x = unscaled(value);
        if (x == 0.0 || is_subnormal(x))
            return tn::unexpected(
                tn::RuntimeError::value(underflow_sentence_at(name, std::lround(log10_of(value)))));
    }
    return named_dict(
        {{"I", i}, {"I_mA", i * 1000.0}, {"VD", unscaled(point.vd)}, {"VR", unscaled(point.vr)}});
}

// The loop's current found in doubles, carried on by a Newton step in doubled precision: I R + a ln(1 + I/Is)
// against Vs, the logarithm from its doubled-precision log10, so that I, its milliamperes, VR = I R and
// VD = Vs - I R are each rounded once from the loop's own root, where the doubles' root lies an ulp or two
// off it and I R and the logarithm round again. Nothing where a value leaves the range in which both parts
// keep their digits.
struct RefinedPoint {
    double i, i_ma, vd, vr;
};

std::optional<RefinedPoint> refined_point(double vs, double r, double is, double n, double vt,
                                          double current) {
    constexpr Wide ln_ten{0x1.26bb1bbb55516p+1, -0x1.f48ad494ea3e9p-53};
    const Wide a = two_product(n, vt);
    // One step: the doubles' root lies within a few ulps, and the step squares that error.
    const Wide ratio = wide_div(Wide{current, 0.0}, is);
    const Wide log10 = std::fabs(ratio.hi) < 0x1p-20 ? wide_log10_one_plus(ratio)
                                                     : wide_log10(wide_add(Wide{1.0, 0.0}, ratio));
    const Wide drop = wide_add(two_product(current, r), wide_product(a, wide_product(log10, ln_ten)));
    const double slope = r + a.hi / (is + current);
    const Wide i = wide_add(Wide{current, 0.0}, wide_div(wide_sub(Wide{vs, 0.0}, drop), slope));
    if (!keeps_wide_digits(i.hi) || !keeps_wide_digits(ratio.hi)) return std::nullopt;
    const Wide vr = wide_mul(i, r);
    const RefinedPoint point{i.hi, wide_mul(i, 1000.0).hi, wide_sub(Wide{vs, 0.0}, vr).hi, vr.hi};
    for (const double x : {point.i, point.i_ma, point.vd, point.vr})
        if (!std::isnormal(x) || !keeps_wide_digits(x)) return std::nullopt;
    return point;
}

}  // namespace

tn::ValueResult diode_circuit_body(V vs, V r, V is, V n, V vt) {
    TN_TRY(require_positive(named_dict({{"Vs", vs}, {"R", r}, {"Is", is}, {"n", n}, {"VT", vt}})));
    TN_TRY(const double vs_f, tn::value_to_f64(*vs));
    TN_TRY(const double r_f, tn::value_to_f64(*r));
    TN_TRY(const double is_f, tn::value_to_f64(*is));
    TN_TRY(const double n_f, tn::value_to_f64(*n));
    TN_TRY(const double vt_f, tn::value_to_f64(*vt));
    ScaledLoop loop{scaled(is_f), scaled(r_f), scaled(n_f) * scaled(vt_f), {}, {}};
    loop.p = scaled(vs_f) / loop.a;
    loop.q = loop.is * loop.r / loop.a;
    if (magnitude_below(loop.p / (loop.q + scaled(1.0)), scaled(negligible)))
        return point_outputs(linear_point(loop, scaled(vs_f)));
    if (magnitude_below(scaled(0x1p70), loop.p)) return point_outputs(ideal_diode_point(loop, scaled(vs_f)));
    // Where a and every output are normal doubles, the current of the loop's own equation; elsewhere (a
    // current far below 1e-300, or past the range on the way) the diode's voltage in scaled form.
    if (std::isnormal(n_f * vt_f)) {
        const DiodeResidual g{vs, r, is, n, vt};
        auto bracket = bisected(g, {0.0, vs / r});
        auto current =
            bracket ? safeguarded_newton(g, *bracket) : tn::ValueResult(tn::unexpected(bracket.error()));
        if (current) {
            const V i = *current;
            const V outputs[] = {i, i * 1000.0, (n * vt) * log1p_ratio(i, is), i * r};
            if (std::ranges::all_of(outputs, is_normal_output)) {
                TN_TRY(const double i_f, tn::value_to_f64(*i));
                if (const auto p = refined_point(vs_f, r_f, is_f, n_f, vt_f, i_f))
                    return named_dict({{"I", p->i}, {"I_mA", p->i_ma}, {"VD", p->vd}, {"VR", p->vr}});
                return named_dict(
                    {{"I", outputs[0]}, {"I_mA", outputs[1]}, {"VD", outputs[2]}, {"VR", outputs[3]}});
            }
        }
    }
    return point_outputs(scaled_point(loop));
}

namespace {

tn::Result<double, tn::RuntimeError> item_f64(const RuntimeValue& dict, std::string_view key) {
    TN_TRY(const RuntimeValue value, dict_item(dict, key));
    return tn::value_to_f64(value);
}

// Is (exp(VD / a) - 1) with a = n VT in scaled form, as is the current: a may lie past the range, and the
// quotient VD / a below 1e-300 in the linear regime, where e^x - 1 is x (1 + x / 2) to the rounding.
tn::Result<double, tn::RuntimeError> diode_law_current(const RuntimeValue& inputs, double vd) {
    TN_TRY(const double is, item_f64(inputs, "Is"));
    TN_TRY(const double n, item_f64(inputs, "n"));
    TN_TRY(const double vt, item_f64(inputs, "VT"));
    const Scaled x = scaled(vd) / (scaled(n) * scaled(vt));
    if (magnitude_below(x, scaled(0x1p-30)))
        return unscaled(scaled(is) * x * scaled(1.0 + 0.5 * unscaled(x)));
    return unscaled(scaled(is) * expm1_scaled(unscaled(x)));
}

}  // namespace

// The loop voltage against Vs, the diode law Is (exp(VD / (n VT)) - 1) against the current (floored at
// 1e-300 as it stands, not its magnitude), and the milliamperes.
tn::ValueResult diode_circuit_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V vs = dict_item(inputs, "Vs");
    const V r = dict_item(inputs, "R");
    const V i = dict_item(outputs, "I");
    const V vd = dict_item(outputs, "VD");
    const V r1 = tn::abs((vs - i * r) - vd) / vs;
    TN_TRY(const double vd_f, item_f64(outputs, "VD"));
    TN_TRY(const double law, diode_law_current(inputs, vd_f));
    const V r2 = tn::abs(i - law) / max_keeping_nan(i, 1e-300);
    return (r1 + r2) + rel_diff(dict_item(outputs, "I_mA"), i * 1000.0);
}

}  // namespace ee
