// Gamma and log-gamma by a Lanczos sum (g = 6.024680040776729583740234375,
// 13 terms), with an exact table for the small integers and a reflection for
// negative arguments. Our own formulas, so results do not vary with the C library.
#include <cmath>
#include <limits>
#include <numbers>

#include "pymath/math_errors.hpp"
#include "tn/math.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

constexpr int lanczos_terms = 13;
constexpr double lanczos_g = 6.024680040776729583740234375;
constexpr double lanczos_g_minus_half = 5.524680040776729583740234375;
constexpr double log_pi = 1.1447298858494002;
constexpr double pi = std::numbers::pi;

// Coefficient k multiplies x**k.
constexpr double lanczos_numerator[lanczos_terms] = {
    23531376880.41076,  42919803642.6491,   35711959237.35567,  17921034426.03721,  6039542586.352028,
    1439720407.3117216, 248874557.86205417, 31426415.585400194, 2876370.6289353725, 186056.26539522348,
    8071.672002365816,  210.82427775157936, 2.5066282746310002,
};
// x(x+1)...(x+11) written out.
constexpr double lanczos_denominator[lanczos_terms] = {
    0.0,       39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0, 357423.0,   32670.0,     1925.0,      66.0,        1.0,
};

// 0! to 22!, all exact doubles.
constexpr double factorials[23] = {
    1.0,
    1.0,
    2.0,
    6.0,
    24.0,
    120.0,
    720.0,
    5040.0,
    40320.0,
    362880.0,
    3628800.0,
    39916800.0,
    479001600.0,
    6227020800.0,
    87178291200.0,
    1307674368000.0,
    20922789888000.0,
    355687428096000.0,
    6402373705728000.0,
    121645100408832000.0,
    2432902008176640000.0,
    51090942171709440000.0,
    1124000727777607680000.0,
};

// For x >= 5 both polynomials run in 1/x, which gives the same ratio without overflow.
double lanczos_sum(double x) {
    double num = 0.0, den = 0.0;
    if (x < 5.0) {
        for (int k = lanczos_terms - 1; k >= 0; --k) {
            num = num * x + lanczos_numerator[k];
            den = den * x + lanczos_denominator[k];
        }
    } else {
        for (int k = 0; k < lanczos_terms; ++k) {
            num = num / x + lanczos_numerator[k];
            den = den / x + lanczos_denominator[k];
        }
    }
    return num / den;
}

// sin(pi x), exact at the integers and half-integers, by reduction to [-1/4, 1/4] turns.
double sin_pi(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    const double y = std::fmod(std::fabs(x), 2.0);
    double r = 0.0;
    switch (static_cast<int>(std::round(2.0 * y))) {
        case 0: r = std::sin(pi * y); break;
        case 1: r = std::cos(pi * (y - 0.5)); break;
        case 2: r = std::sin(pi * (1.0 - y)); break;
        case 3: r = -std::cos(pi * (y - 1.5)); break;
        case 4: r = std::sin(pi * (y - 2.0)); break;
        default: throw Panic("sin_pi: reduction out of range");
    }
    // An odd function: the sign of x multiplies the reduced value.
    return std::copysign(1.0, x) * r;
}

// The power y**(a - 0.5) for a >= 140 would overflow although the result does
// not, so it is applied as two halves.
double times_power(double r, double y, double a) {
    if (a < 140.0) return r * std::pow(y, a - 0.5);
    const double half = std::pow(y, a / 2.0 - 0.25);
    return r * half * half;
}
double over_power(double r, double y, double a) {
    if (a < 140.0) return r / std::pow(y, a - 0.5);
    const double half = std::pow(y, a / 2.0 - 0.25);
    return r / half / half;
}

}  // namespace

Result<double, RuntimeError> math_gamma(double x) {
    if (!std::isfinite(x)) {
        if (std::isnan(x) || x > 0.0) return x;
        return tn::unexpected(math_domain_error());
    }
    if (x == 0.0) return tn::unexpected(math_domain_error());
    if (x == std::floor(x)) {
        if (x < 0.0) return tn::unexpected(math_domain_error());
        if (x <= 23.0) return factorials[static_cast<int>(x) - 1];
    }
    const double a = std::fabs(x);
    if (a < 1e-20) {
        const double r = 1.0 / x;
        if (std::isinf(r)) return tn::unexpected(RuntimeError::overflow());
        return r;
    }
    if (a > 200.0) {
        if (x < 0.0) return 0.0 / sin_pi(x);
        return tn::unexpected(RuntimeError::overflow());
    }
    const double y = a + lanczos_g_minus_half;
    // The rounding error of y, fed back as a first-order correction.
    const double q =
        a > lanczos_g_minus_half ? (y - a) - lanczos_g_minus_half : (y - lanczos_g_minus_half) - a;
    const double z = q * lanczos_g / y;
    double r = 0.0;
    if (x < 0.0) {
        r = -pi / sin_pi(a) / a * std::exp(y) / lanczos_sum(a);
        r -= z * r;
        r = over_power(r, y, a);
    } else {
        r = lanczos_sum(a) / std::exp(y);
        r += z * r;
        r = times_power(r, y, a);
    }
    if (std::isinf(r)) return tn::unexpected(RuntimeError::overflow());
    return r;
}

Result<double, RuntimeError> math_lgamma(double x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return std::numeric_limits<double>::infinity();
    if (x == std::floor(x) && x <= 2.0) {
        if (x <= 0.0) return tn::unexpected(math_domain_error());
        return 0.0;
    }
    const double a = std::fabs(x);
    if (a < 1e-20) return -std::log(a);
    double r = std::log(lanczos_sum(a)) - lanczos_g;
    r += (a - 0.5) * (std::log(a + lanczos_g - 0.5) - 1.0);
    if (x < 0.0) r = log_pi - std::log(std::fabs(sin_pi(a))) - std::log(a) - r;
    if (std::isinf(r)) return tn::unexpected(RuntimeError::overflow());
    return r;
}

}  // namespace tn
