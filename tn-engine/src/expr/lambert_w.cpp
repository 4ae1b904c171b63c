// The real Lambert W function, both branches: a start value from the branch
// point series or the asymptotic logarithms, then Halley's iteration.
#include <cmath>
#include <limits>

#include "expr/expr_eval.hpp"

namespace tn {

namespace {

constexpr double e_high = 2.718281828459045;
constexpr double e_low = 1.4456468917292502e-16;                // e = e_high + e_low to twice the precision
constexpr double branch_point_slack = -1.7763568394002505e-15;  // -2^-49
constexpr double step_tolerance = 8.881784197001252e-16;        // 2^-50
constexpr int max_halley_steps = 64;

// w = -1 + q - q^2/3 + 11/72 q^3 - 43/540 q^4 around the branch point -1/e,
// with q = +-sqrt(2(1 + e x)).
double branch_point_series(double q) {
    const double q2 = q * q;
    const double q3 = q2 * q;
    const double q4 = q3 * q;
    return -1.0 + q - q2 / 3.0 + 0.1527777777777778 * q3 - 0.07962962962962963 * q4;
}

// Far from the branch point: the leading terms of the asymptotic expansion
// (through ln(-x) on the lower branch), or ln(1 + x) for moderate x.
double asymptotic_start(double x, bool lower) {
    if (lower) {
        const double l1 = std::log(-x);
        const double l2 = std::log(-l1);
        return l1 - l2 + l2 / l1;
    }
    if (x < 3.0) return std::log(1.0 + x);
    const double l1 = std::log(x);
    const double l2 = std::log(l1);
    return l1 - l2 + l2 / l1;
}

Result<double, std::string> halley(double x, double w) {
    for (int step = 0; step < max_halley_steps; ++step) {
        const double u = std::exp(w);
        const double f = w * u - x;
        const double d = u * (w + 1.0) - (w + 2.0) * f / (2.0 * (w + 1.0));
        if (d == 0.0 || !std::isfinite(d)) break;
        const double delta = f / d;
        w -= delta;
        if (std::fabs(delta) <= (std::fabs(w) + 1.0) * step_tolerance) return w;
    }
    // Stalled or out of steps: keep w only when it solves w e^w = x closely.
    if (std::isfinite(w) && std::fabs(w * std::exp(w) - x) <= std::fmax(std::fabs(x), 1e-300) * 1e-13)
        return w;
    return tn::unexpected(std::string("LambertW did not converge"));
}

}  // namespace

Result<double, std::string> lambert_w(double x, bool lower) {
    if (std::isnan(x)) return tn::unexpected(std::string("LambertW of NaN"));
    // 1 + e x, with e carried to extra precision: the distance from the branch point.
    const double t = (e_high * x + 1.0) + e_low * x;
    if (t < 0.0) {
        if (t >= branch_point_slack) return -1.0;
        return tn::unexpected(std::string("LambertW below -1/e has no real value"));
    }
    if (lower && x >= 0.0)
        return tn::unexpected(std::string("the lower branch of LambertW is real only for -1/e <= x < 0"));
    if (x == 0.0) return 0.0;
    if (x == std::numeric_limits<double>::infinity()) return x;
    const double p = std::sqrt(2.0 * t);
    const double q = lower ? -p : p;
    if (p < 0.001) return branch_point_series(q);
    const double start = p < 0.5 ? branch_point_series(q) : asymptotic_start(x, lower);
    return halley(x, start);
}

}  // namespace tn
