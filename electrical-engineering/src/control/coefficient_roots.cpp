// The iteration works on runtime values throughout, so that a coefficient past
// the range of doubles fails as the runtime fails; the sweep count of the last
// call is kept for the tests that hold the early stop.
#include "control/coefficient_roots.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "control/control_arith.hpp"
#include "tn/builtins.hpp"
#include "tn/math.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

namespace {

constexpr int most_sweeps = 800;
constexpr double stop_step = 1e-16;
// The stop step lies below the rounding of doubles, where the corrections of
// converged roots stay: a sweep whose largest relative step is already at
// rounding level and has not halved over the last three ends the iteration,
// so spread real roots do not run all the sweeps for nothing.
constexpr double rounding_step = 1e-6;
constexpr int stalled_sweeps = 3;

thread_local int sweeps_made = 0;

const RuntimeValue zero = RuntimeValue::integer(0);
const RuntimeValue one_j = RuntimeValue::complex(0.0, 1.0);

// z - p(z) / p'(z), z itself where p'(z) is exactly zero.
ValueResult newton_step(const Coefficients& a, const Coefficients& b, const RuntimeValue& z) {
    TN_TRY(auto d, poly_eval(b, z));
    if (tn::value_eq(d, zero)) return z;
    TN_TRY(auto p, poly_eval(a, z));
    TN_TRY(auto q, tn::value_truediv(p, d));
    return tn::value_sub(z, q);
}

// Starting points evenly on the circle of radius |a[n]|^(1/n), the first at 0.4 rad.
CoefficientsResult starting_points(const Coefficients& a, std::int64_t n) {
    TN_TRY(auto size, tn::builtin_abs(a[static_cast<std::size_t>(n)]));
    TN_TRY(auto exponent, tn::value_truediv(RuntimeValue::floating(1.0), RuntimeValue::integer(n)));
    TN_TRY(auto r, tn::value_pow(size, exponent));
    if (tn::value_eq(r, zero)) r = RuntimeValue::floating(1.0);
    TN_TRY(auto two_pi, tn::value_mul(RuntimeValue::integer(2), RuntimeValue::floating(3.141592653589793)));
    Coefficients z;
    z.reserve(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) {
        TN_TRY(auto turn, tn::value_mul(two_pi, RuntimeValue::integer(k)));
        TN_TRY(auto part, tn::value_truediv(turn, RuntimeValue::integer(n)));
        TN_TRY(auto theta, tn::value_add(part, RuntimeValue::floating(0.4)));
        TN_TRY(auto arg, tn::value_mul(one_j, theta));
        const std::array<RuntimeValue, 1> args{arg};
        TN_TRY(auto e, tn::cmath_call("exp", args));
        TN_TRY(auto zk, tn::value_mul(r, e));
        z.push_back(std::move(zk));
    }
    return z;
}

// Starting points on the circles that the upper convex hull of log|a[k]| gives (the Newton polygon): an
// edge from k = i to k = j holds j - i roots near the radius (|a[j]| / |a[i]|)^(1 / (j - i)). For roots
// of very different sizes (-3 and -3.3e-301) the one circle of the roots' mean lies far from each, and
// the iterates meet there before they part.
CoefficientsResult starting_points_on_hull(const Coefficients& a, std::int64_t n) {
    std::vector<std::pair<double, double>> points;  // (k, log2 |a[k]|) for the nonzero coefficients
    for (std::int64_t k = 0; k <= n; ++k) {
        const auto parts = tn::value_as_complex(a[static_cast<std::size_t>(k)]);
        if (!parts) return tn::unexpected(tn::RuntimeError::type("a number is required"));
        const double size = std::hypot(parts->re, parts->im);
        if (size > 0.0 && std::isfinite(size)) points.emplace_back(static_cast<double>(k), std::log2(size));
    }
    std::vector<std::pair<double, double>> hull;
    for (const auto& p : points) {
        while (hull.size() >= 2) {
            const auto& [x1, y1] = hull[hull.size() - 2];
            const auto& [x2, y2] = hull.back();
            // drop the middle point where it lies on or below the chord
            if ((y2 - y1) * (p.first - x1) <= (p.second - y1) * (x2 - x1))
                hull.pop_back();
            else
                break;
        }
        hull.push_back(p);
    }
    constexpr double two_pi = 6.283185307179586;
    Coefficients z;
    z.reserve(static_cast<std::size_t>(n));
    for (std::size_t edge = 0; edge + 1 < hull.size(); ++edge) {
        const auto count = static_cast<std::int64_t>(hull[edge + 1].first - hull[edge].first);
        const double log_radius = (hull[edge + 1].second - hull[edge].second) / static_cast<double>(count);
        const double radius = std::exp2(std::clamp(log_radius, -1000.0, 1000.0));
        for (std::int64_t k = 0; k < count; ++k) {
            const double theta = two_pi * static_cast<double>(k) / static_cast<double>(count) + 0.4 +
                                 0.7 * static_cast<double>(edge);
            z.push_back(RuntimeValue::complex(radius * std::cos(theta), radius * std::sin(theta)));
        }
    }
    if (static_cast<std::int64_t>(z.size()) != n) return starting_points(a, n);
    return z;
}

// One Gauss-Seidel sweep over the iterates; the largest relative step.
ValueResult sweep(const Coefficients& a, const Coefficients& b, Coefficients& z) {
    RuntimeValue largest = RuntimeValue::floating(0.0);
    const RuntimeValue one = RuntimeValue::floating(1.0);
    for (std::size_t i = 0; i < z.size(); ++i) {
        TN_TRY(auto p, poly_eval(a, z[i]));
        if (tn::value_eq(p, zero)) continue;
        TN_TRY(auto d, poly_eval(b, z[i]));
        RuntimeValue newton;
        if (tn::value_eq(d, zero)) {
            TN_TRY(newton, tn::value_mul(p, RuntimeValue::floating(0.001)));
        } else {
            TN_TRY(newton, tn::value_truediv(p, d));
        }
        RuntimeValue s = zero;
        for (std::size_t j = 0; j < z.size(); ++j) {
            if (j == i || tn::value_eq(z[j], z[i])) continue;
            TN_TRY(auto gap, tn::value_sub(z[i], z[j]));
            TN_TRY(auto term, tn::value_truediv(one, gap));
            TN_TRY(s, tn::value_add(s, term));
        }
        TN_TRY(auto ns, tn::value_mul(newton, s));
        TN_TRY(auto denominator, tn::value_sub(RuntimeValue::integer(1), ns));
        TN_TRY(auto w, tn::value_truediv(newton, denominator));
        TN_TRY(z[i], tn::value_sub(z[i], w));
        TN_TRY(auto step, tn::builtin_abs(w));
        TN_TRY(auto size, tn::builtin_abs(z[i]));
        TN_TRY(auto scale, larger_value(one, size));
        TN_TRY(auto relative, tn::value_truediv(step, scale));
        TN_TRY(largest, larger_value(largest, relative));
    }
    return largest;
}

// The power of two near the roots' geometric mean |a[n]|^(1/n) where that mean lies beyond 2^20 or
// below 2^-20: the steps are measured against max(1, |z|), which sees nothing of roots near 1e-150,
// and the evaluations of such roots underflow (the real part -1.5e-300 of the pair +-1e-150j of
// 1e300 s^2 + 3 s + 1 is lost in z^2). 0 where the mean is nearer 1, or where a scaled coefficient
// would leave the range of numbers.
int scale_exponent(const Coefficients& a, std::int64_t n) {
    constexpr int far_from_one = 20;
    const auto size_of = [](const RuntimeValue& c) -> double {
        const auto parts = tn::value_as_complex(c);
        return parts ? std::hypot(parts->re, parts->im) : 0.0;
    };
    const double last = size_of(a[static_cast<std::size_t>(n)]);
    if (!(last > 0.0) || !std::isfinite(last)) return 0;
    const double mean_log = std::log2(last) / static_cast<double>(n);
    if (std::abs(mean_log) <= far_from_one) return 0;
    const int e = static_cast<int>(std::lround(mean_log));
    for (std::int64_t k = 1; k <= n; ++k) {
        const double size = size_of(a[static_cast<std::size_t>(k)]);
        if (size == 0.0) continue;
        if (!std::isfinite(size)) return 0;
        const double scaled_log = std::log2(size) - static_cast<double>(k) * e;
        if (scaled_log > 1000.0) return 0;
    }
    return e;
}

// a[k] * 2^(-k e): the coefficients of the polynomial in t = z / 2^e, exact while they stay normal
// (each product by the power of two moves the value one way, so no step leaves the range first).
CoefficientsResult scaled_coefficients(const Coefficients& a, int e) {
    const RuntimeValue factor = RuntimeValue::floating(std::ldexp(1.0, -e));
    Coefficients b;
    b.reserve(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        RuntimeValue c = a[k];
        for (std::size_t j = 0; j < k; ++j) {
            TN_TRY(c, tn::value_mul(c, factor));
        }
        b.push_back(std::move(c));
    }
    return b;
}

}  // namespace

int last_root_sweeps() {
    return sweeps_made;
}

CoefficientsResult differentiate_coefficients(const Coefficients& a) {
    if (a.size() < 2) return Coefficients{RuntimeValue::floating(0.0)};
    const auto m = static_cast<std::int64_t>(a.size()) - 1;
    Coefficients b;
    b.reserve(a.size() - 1);
    for (std::int64_t i = 0; i < m; ++i) {
        TN_TRY(auto c, tn::value_mul(a[static_cast<std::size_t>(i)], RuntimeValue::integer(m - i)));
        b.push_back(std::move(c));
    }
    return b;
}

CoefficientsResult coefficient_roots(const RuntimeValue& coefficients) {
    sweeps_made = 0;
    TN_TRY(auto c, coefficient_items(coefficients));
    if (c.size() < 2) return Coefficients{};
    std::size_t zero_roots = 0;
    while (c.size() > 1 && tn::value_eq(c.back(), zero)) {
        c.pop_back();
        ++zero_roots;
    }
    const auto n = static_cast<std::int64_t>(c.size()) - 1;
    Coefficients roots;
    if (n > 0) {
        Coefficients a;
        a.reserve(c.size());
        for (const RuntimeValue& x : c) {
            TN_TRY(auto monic, tn::value_truediv(x, c[0]));
            a.push_back(std::move(monic));
        }
        // Where the roots' mean size is far from 1 the iteration runs on t = z / 2^e, whose roots lie
        // about the unit circle, from starting points on the circles of the coefficients' hull; the
        // roots are scaled back at the end, exactly.
        const int e = scale_exponent(a, n);
        if (e != 0) {
            TN_TRY(a, scaled_coefficients(a, e));
        }
        TN_TRY(auto b, differentiate_coefficients(a));
        TN_TRY(auto z, e != 0 ? starting_points_on_hull(a, n) : starting_points(a, n));
        std::array<double, stalled_sweeps> recent{};
        for (int k = 0; k < most_sweeps; ++k) {
            TN_TRY(auto m, sweep(a, b, z));
            sweeps_made = k + 1;
            TN_TRY(double step, tn::value_to_f64(m));
            if (step < stop_step) break;
            const double before = recent[static_cast<std::size_t>(k % stalled_sweeps)];
            if (k >= stalled_sweeps && step < rounding_step && !(step < 0.5 * before)) break;
            recent[static_cast<std::size_t>(k % stalled_sweeps)] = step;
        }
        roots.reserve(c.size() - 1 + zero_roots);
        for (RuntimeValue& zi : z) {
            for (int step = 0; step < 2; ++step) {
                TN_TRY(zi, newton_step(a, b, zi));
            }
            if (e != 0) {
                TN_TRY(zi, tn::value_mul(zi, RuntimeValue::floating(std::ldexp(1.0, e))));
            }
            roots.push_back(std::move(zi));
        }
    }
    for (std::size_t k = 0; k < zero_roots; ++k) roots.push_back(RuntimeValue::floating(0.0));
    return roots;
}

}  // namespace ee
