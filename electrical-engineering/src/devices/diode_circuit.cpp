// The operating point of a Shockley diode in series with a resistor across a
// DC source. The loop equation Vs = I R + n VT ln(1 + I/Is) is solved by
// bisection over [0, Vs/R], then by Newton steps kept inside the bracket; the
// check reads the diode law in its exponential form instead.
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

}  // namespace

tn::ValueResult diode_circuit_body(V vs, V r, V is, V n, V vt) {
    TN_TRY(require_positive(named_dict({{"Vs", vs}, {"R", r}, {"Is", is}, {"n", n}, {"VT", vt}})));
    const DiodeResidual g{vs, r, is, n, vt};
    TN_TRY(auto bracket, bisected(g, {0.0, vs / r}));
    TN_TRY(auto current, safeguarded_newton(g, bracket));
    const V i = current;
    return named_dict({{"I", i}, {"I_mA", i * 1000.0}, {"VD", (n * vt) * log1p_ratio(i, is)}, {"VR", i * r}});
}

namespace {

// Is (exp(x) - 1). Past exp(700) the exponential alone would overflow where the current does not, so there
// exp(x + ln Is), beside which the -Is is far below the rounding.
tn::ValueResult diode_law_current(const V& is, const V& x) {
    TN_TRY(bool moderate, tn::truth(x <= 700));
    if (moderate) return is * tn::math("expm1", x);
    return tn::math("exp", x + tn::math("log", is));
}

}  // namespace

// The loop voltage against Vs, the diode law Is (exp(VD / (n VT)) - 1) against the current (floored at
// 1e-300 as it stands, not its magnitude), and the milliamperes.
tn::ValueResult diode_circuit_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V vs = dict_item(inputs, "Vs");
    const V r = dict_item(inputs, "R");
    const V is = dict_item(inputs, "Is");
    const V n = dict_item(inputs, "n");
    const V vt = dict_item(inputs, "VT");
    const V i = dict_item(outputs, "I");
    const V vd = dict_item(outputs, "VD");
    const V r1 = tn::abs((vs - i * r) - vd) / vs;
    const V r2 = tn::abs(i - diode_law_current(is, vd / (n * vt))) / max_keeping_nan(i, 1e-300);
    return (r1 + r2) + rel_diff(dict_item(outputs, "I_mA"), i * 1000.0);
}

}  // namespace ee
