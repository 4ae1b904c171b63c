// Numbers carried as an unevaluated sum hi + lo of two doubles, about twice
// the digits of one: what a circuit's own equations need where its node
// voltages lie far closer together than their last digit (1e20 V on both
// ends of 1 ohm carrying 2000 A), and where one sum cancels most of itself.
#pragma once
#include <cmath>

namespace ee {

struct Wide {
    double hi = 0.0;
    double lo = 0.0;
};

// a + b exactly, as its rounded value and the error of that rounding. Past
// the largest double the sum is all there is: an infinity has no error part.
// Each operation takes that test unless told it is not needed (Checked false):
// a caller that finds its results all finite has met no infinity on the way,
// since an infinity never turns finite again, and takes the test only then.
template <bool Checked = true>
inline Wide two_sum(double a, double b) {
    const double s = a + b;
    if (Checked && !std::isfinite(s)) return {s, 0.0};
    const double z = s - a;
    return {s, (a - (s - z)) + (b - z)};
}

// a * b exactly (an fma gives the error of the rounded product).
template <bool Checked = true>
inline Wide two_product(double a, double b) {
    const double p = a * b;
    if (Checked && !std::isfinite(p)) return {p, 0.0};
    return {p, std::fma(a, b, -p)};
}

template <bool Checked = true>
inline Wide normalized(double hi, double lo) {
    const double s = hi + lo;
    if (Checked && !std::isfinite(s)) return {s, 0.0};
    return {s, lo - (s - hi)};
}

template <bool Checked = true>
inline Wide wide_add(Wide a, Wide b) {
    const Wide s = two_sum<Checked>(a.hi, b.hi);
    return normalized<Checked>(s.hi, s.lo + a.lo + b.lo);
}

template <bool Checked = true>
inline Wide wide_sub(Wide a, Wide b) {
    return wide_add<Checked>(a, {-b.hi, -b.lo});
}

// a / d for a double d: the remainder of the rounded quotient is exact by fma.
template <bool Checked = true>
inline Wide wide_div(Wide a, double d) {
    const double q = a.hi / d;
    if (Checked && !std::isfinite(q)) return {q, 0.0};
    const double remainder = std::fma(-q, d, a.hi);
    return normalized<Checked>(q, (remainder + a.lo) / d);
}

template <bool Checked = true>
inline Wide wide_mul(Wide a, double m) {
    const Wide p = two_product<Checked>(a.hi, m);
    return normalized<Checked>(p.hi, p.lo + a.lo * m);
}

// a b of two wide numbers, to a few units of the low part's last place.
template <bool Checked = true>
inline Wide wide_product(Wide a, Wide b) {
    const Wide p = two_product<Checked>(a.hi, b.hi);
    return normalized<Checked>(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// a / b of two wide numbers: the remainder of the first quotient, taken exactly, gives the second.
template <bool Checked = true>
inline Wide wide_quotient(Wide a, Wide b) {
    const double q = a.hi / b.hi;
    if (Checked && !std::isfinite(q)) return {q, 0.0};
    const Wide qb = two_product<Checked>(q, b.hi);
    const double remainder = ((a.hi - qb.hi) - qb.lo + a.lo) - q * b.lo;
    return normalized<Checked>(q, remainder / b.hi);
}

// Whether a wide result's value keeps both parts' digits: 0, or finite and far enough above the smallest
// normal double (2**53 of it) that its low part is not cut off there.
inline bool keeps_wide_digits(double x) {
    return x == 0.0 || (std::isfinite(x) && 0x1p-960 < std::fabs(x));
}

// A sum of many terms with the rounding of each addition carried along.
template <bool Checked = true>
struct WideSumOf {
    double sum = 0.0;
    double compensation = 0.0;
    void add(double v) {
        const Wide s = two_sum<Checked>(sum, v);
        sum = s.hi;
        compensation += s.lo;
    }
    void add(Wide v) {
        add(v.hi);
        compensation += v.lo;
    }
    void subtract(Wide v) { add(Wide{-v.hi, -v.lo}); }
    double value() const { return sum + compensation; }
};
using WideSum = WideSumOf<true>;

}  // namespace ee
