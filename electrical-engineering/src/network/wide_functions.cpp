// The power series and the reductions of the wide functions.
#include "network/wide_functions.hpp"

#include <cmath>

namespace ee {

namespace {

// sin x (odd) or cos x (even) by the power series, to the term below the low part's last bit.
Wide series(const Wide& x, bool odd) {
    const Wide x2 = wide_product(x, x);
    Wide term = odd ? x : Wide{1.0, 0.0};
    Wide sum = term;
    for (int k = odd ? 2 : 1; k < 60; k += 2) {
        term = wide_div(wide_product(term, x2), -static_cast<double>(k * (k + 1)));
        sum = wide_add(sum, term);
        if (std::fabs(term.hi) <= 0x1p-110 * std::fabs(sum.hi)) break;
    }
    return sum;
}

Wide negated(const Wide& x) {
    // 0.0 - hi: a quarter turn itself has a cosine of +0, not -0.
    return {0.0 - x.hi, 0.0 - x.lo};
}

}  // namespace

CosSin quarter_turned(const Wide& x, double quarters) {
    const Wide c = series(x, false), s = series(x, true);
    switch (static_cast<int>(std::fmod(quarters, 4.0) + 4.0) % 4) {
        case 1: return {negated(s), c};
        case 2: return {negated(c), negated(s)};
        case 3: return {s, negated(c)};
        default: return {c, s};
    }
}

CosSin wide_cos_sin(const Wide& y) {
    constexpr double half_pi[] = {0x1.921fb54442d18p0, 0x1.1a62633145c07p-54, -0x1.f1976b7ed8fbcp-110};
    const double quarters = std::nearbyint(y.hi / half_pi[0]);
    const Wide turns =
        wide_add(two_product(quarters, half_pi[0]),
                 wide_add(two_product(quarters, half_pi[1]), Wide{quarters * half_pi[2], 0.0}));
    return quarter_turned(wide_sub(y, turns), quarters);
}

Wide wide_sqrt(const Wide& x) {
    const double root = std::sqrt(x.hi);
    const Wide square = two_product(root, root);
    return normalized(root, ((x.hi - square.hi) - square.lo + x.lo) / (2.0 * root));
}

Wide wide_exp(const Wide& x) {
    const double e = std::exp(x.hi);
    return normalized(e, e * x.lo);
}

Wide wide_expm1(const Wide& x) {
    const double m = std::expm1(x.hi);
    return normalized(m, (m + 1.0) * x.lo);
}

}  // namespace ee
