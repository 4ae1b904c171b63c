// The accurate Euclidean norm behind abs() of a complex, cmath.polar and hypot:
// scaled by a power of two so that no square overflows or underflows, squares
// taken exactly with fma and summed with compensation, then one Newton step.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tn/math.hpp"

namespace tn {

namespace {

struct TwoSum {
    double hi;
    double lo;
};

// The e of max = f * 2**e with 0.5 <= f < 1, read off the bits of a normal
// double (frexp is a library call on the hot path of abs()).
int binary_exponent(double max) {
    const auto biased = static_cast<int>(std::bit_cast<std::uint64_t>(max) >> 52);
    if (biased != 0) return biased - 1022;
    int e = 0;
    std::frexp(max, &e);
    return e;
}

// 2**k, exactly, for -1074 <= k <= 1023.
double power_of_two(int k) {
    if (k < -1022) return std::ldexp(1.0, k);
    return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

// Exact when |a| >= |b|, which holds here: the running sum starts at 1 and every square is below 1.
TwoSum fast_two_sum(double a, double b) {
    const double hi = a + b;
    return {hi, (a - hi) + b};
}

}  // namespace

double vector_norm(std::span<double> magnitudes, double max, bool found_nan) {
    if (std::isinf(max)) return max;
    if (found_nan) return std::numeric_limits<double>::quiet_NaN();
    if (magnitudes.size() <= 1 || max == 0.0) return max;
    const int max_e = binary_exponent(max);
    if (max_e < -1023) {
        // 2**-max_e would overflow: make the subnormals normal first.
        for (double& x : magnitudes) x = std::ldexp(x, 1022);
        return std::ldexp(vector_norm(magnitudes, std::ldexp(max, 1022), false), -1022);
    }
    const double scale = power_of_two(-max_e);
    double csum = 1.0, frac1 = 0.0, frac2 = 0.0;
    for (double& x : magnitudes) {
        x *= scale;
        const double hi = x * x;
        const double lo = std::fma(x, x, -hi);
        const TwoSum s = fast_two_sum(csum, hi);
        csum = s.hi;
        frac1 += lo;
        frac2 += s.lo;
    }
    double h = std::sqrt(csum - 1.0 + (frac1 + frac2));
    const double hi = -h * h;
    const double lo = std::fma(-h, h, -hi);
    const TwoSum s = fast_two_sum(csum, hi);
    csum = s.hi;
    frac1 += lo;
    frac2 += s.lo;
    const double x = csum - 1.0 + (frac1 + frac2);
    h += x / (2.0 * h);
    return h / scale;
}

double math_hypot(double x, double y) {
    double parts[2] = {std::fabs(x), std::fabs(y)};
    const bool found_nan = std::isnan(parts[0]) || std::isnan(parts[1]);
    double max = 0.0;
    for (const double p : parts)
        if (p > max) max = p;  // a NaN never compares greater
    return vector_norm(parts, max, found_nan);
}

}  // namespace tn
