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
// Past the first sweeps, a window of sweeps whose smallest step is not below 0.9 of the smallest of the
// window before has stalled above the rounding: a cluster of roots that doubles do not resolve (|G|^2 - 1
// of coefficients 1e63 apart) keeps its steps near 1e-4 for all the sweeps, which then cost without
// bringing the iterates nearer. A converging iteration halves its step every few sweeps.
constexpr int window_sweeps = 20;
constexpr int windows_from = 40;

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

using HullPoints = std::vector<std::pair<double, double>>;  // (k, log2 |a[k]|)

// The upper convex hull of (k, log2 |a[k]|) over the nonzero coefficients.
tn::Result<HullPoints, tn::RuntimeError> upper_hull(const Coefficients& a, std::int64_t n) {
    HullPoints points;
    for (std::int64_t k = 0; k <= n; ++k) {
        const auto parts = tn::value_as_complex(a[static_cast<std::size_t>(k)]);
        if (!parts) return tn::unexpected(tn::RuntimeError::type("a number is required"));
        const double size = std::hypot(parts->re, parts->im);
        if (size > 0.0 && std::isfinite(size)) points.emplace_back(static_cast<double>(k), std::log2(size));
    }
    HullPoints hull;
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
    return hull;
}

// Starting points on the circles that the upper convex hull of log|a[k]| gives (the Newton polygon): an
// edge from k = i to k = j holds j - i roots near the radius (|a[j]| / |a[i]|)^(1 / (j - i)). For roots
// of very different sizes (-3 and -3.3e-301) the one circle of the roots' mean lies far from each, and
// the iterates meet there before they part.
CoefficientsResult starting_points_on_hull(const Coefficients& a, std::int64_t n) {
    TN_TRY(const HullPoints hull, upper_hull(a, n));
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

// The power of two near the roots' geometric mean |c[n] / c[0]|^(1/n) where that mean lies beyond 2^20 or
// below 2^-20: the steps are measured against max(1, |z|), which sees nothing of roots near 1e-150,
// and the evaluations of such roots underflow (the real part -1.5e-300 of the pair +-1e-150j of
// 1e300 s^2 + 3 s + 1 is lost in z^2). 0 where the mean is nearer 1, or where a scaled coefficient
// would leave the range of numbers. The mean is taken from the logarithms of c's own ends, since
// c[n] / c[0] itself may lie below every double (1e-300 over 1e30).
int scale_exponent(const Coefficients& c, std::int64_t n) {
    constexpr int far_from_one = 20;
    const auto size_of = [](const RuntimeValue& x) -> double {
        const auto parts = tn::value_as_complex(x);
        return parts ? std::hypot(parts->re, parts->im) : 0.0;
    };
    const double first = size_of(c[0]);
    const double last = size_of(c[static_cast<std::size_t>(n)]);
    if (!(last > 0.0) || !std::isfinite(last) || !(first > 0.0) || !std::isfinite(first)) return 0;
    const double first_log = std::log2(first);
    const double mean_log = (std::log2(last) - first_log) / static_cast<double>(n);
    if (std::abs(mean_log) <= far_from_one) return 0;
    const int e = static_cast<int>(std::lround(mean_log));
    for (std::int64_t k = 1; k <= n; ++k) {
        const double size = size_of(c[static_cast<std::size_t>(k)]);
        if (size == 0.0) continue;
        if (!std::isfinite(size)) return 0;
        const double scaled_log = std::log2(size) - first_log - static_cast<double>(k) * e;
        if (scaled_log > 1000.0) return 0;
    }
    return e;
}

// c[k] / c[0] * 2^(-k e): the monic polynomial in t = z / 2^e. The quotient first, as it always was;
// where it leaves the normal range although its scaled value need not (1e-300 over 1e30), the power of
// two first, then the quotient.
ValueResult monic_scaled(const RuntimeValue& ck, const RuntimeValue& c0, std::size_t k, int e) {
    TN_TRY(auto quotient, tn::value_truediv(ck, c0));
    if (e == 0) return quotient;
    const auto q = tn::value_as_complex(quotient);
    const auto parts = tn::value_as_complex(ck);
    const bool quotient_sound =
        !q || !parts || tn::value_eq(ck, zero) || std::isnormal(std::hypot(q->re, q->im));
    if (quotient_sound) {
        // a product by 2^-e at a time, each exact while the value stays normal
        const RuntimeValue factor = RuntimeValue::floating(std::ldexp(1.0, -e));
        for (std::size_t j = 0; j < k; ++j) {
            TN_TRY(quotient, tn::value_mul(quotient, factor));
        }
        return quotient;
    }
    const int shift = -static_cast<int>(k) * e;
    const RuntimeValue scaled =
        parts->im == 0.0 ? RuntimeValue::floating(std::ldexp(parts->re, shift))
                         : RuntimeValue::complex(std::ldexp(parts->re, shift), std::ldexp(parts->im, shift));
    return tn::value_truediv(scaled, c0);
}

// Whether the circles of the coefficients' hull lie more than 2^40 apart (1e-300 s^2 + 3 s + 1e-300
// has roots at 3e300 and 3.3e-301 about a mean of 1): the iterates from the one circle of the mean
// do not reach such roots.
bool spread_far_apart(const Coefficients& z) {
    double smallest = INFINITY;
    double largest = 0.0;
    for (const RuntimeValue& x : z) {
        const auto parts = tn::value_as_complex(x);
        if (!parts) return false;
        const double size = std::hypot(parts->re, parts->im);
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
    }
    return largest > std::ldexp(smallest, 40);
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

namespace {

// Where two neighbouring edges of the hull differ in slope by more than this, in log2 of the radius,
// their roots lie so far apart that no one scaling of z evaluates the polynomial at both (1e-300 s^2 +
// 3 s + 1e-300: roots at 3e300 and 3.3e-301, whose squares leave the range either way). Each group is
// then the root set of its edge's coefficients alone: the terms left out count less than 2^-300 there.
constexpr double split_log_gap = 300.0;

CoefficientsResult roots_of_nonzero_constant(const Coefficients& c);

// The indices of the hull's vertices at which the polynomial splits; empty where it does not.
tn::Result<std::vector<std::size_t>, tn::RuntimeError> split_points(const Coefficients& c, std::int64_t n) {
    TN_TRY(const HullPoints hull, upper_hull(c, n));
    std::vector<std::size_t> points;
    for (std::size_t v = 1; v + 1 < hull.size(); ++v) {
        const double before = (hull[v].second - hull[v - 1].second) / (hull[v].first - hull[v - 1].first);
        const double after = (hull[v + 1].second - hull[v].second) / (hull[v + 1].first - hull[v].first);
        if (before - after > split_log_gap) points.push_back(static_cast<std::size_t>(hull[v].first));
    }
    return points;
}

// The Aberth-Ehrlich iteration on c, whose last coefficient is not 0.
CoefficientsResult iterated_roots(const Coefficients& c) {
    const auto n = static_cast<std::int64_t>(c.size()) - 1;
    // Where the roots' mean size is far from 1 the iteration runs on t = z / 2^e, whose roots lie
    // about the unit circle, from starting points on the circles of the coefficients' hull; the
    // roots are scaled back at the end, exactly. The hull's circles serve too where they lie far
    // apart about a mean near 1.
    const int e = scale_exponent(c, n);
    Coefficients a;
    a.reserve(c.size());
    for (std::size_t k = 0; k < c.size(); ++k) {
        TN_TRY(auto monic, monic_scaled(c[k], c[0], k, e));
        a.push_back(std::move(monic));
    }
    TN_TRY(auto b, differentiate_coefficients(a));
    TN_TRY(auto hull_points, starting_points_on_hull(a, n));
    const bool on_hull = e != 0 || spread_far_apart(hull_points);
    TN_TRY(auto z, on_hull ? std::move(hull_points) : starting_points(a, n));
    std::array<double, stalled_sweeps> recent{};
    std::vector<double> steps;
    for (int k = 0; k < most_sweeps; ++k) {
        TN_TRY(auto m, sweep(a, b, z));
        sweeps_made = k + 1;
        TN_TRY(double step, tn::value_to_f64(m));
        if (step < stop_step) break;
        const double before = recent[static_cast<std::size_t>(k % stalled_sweeps)];
        if (k >= stalled_sweeps && step < rounding_step && !(step < 0.5 * before)) break;
        recent[static_cast<std::size_t>(k % stalled_sweeps)] = step;
        steps.push_back(step);
        if (sweeps_made >= windows_from && sweeps_made % window_sweeps == 0) {
            const auto last = steps.end();
            const double latest = *std::min_element(last - window_sweeps, last);
            const double earlier = *std::min_element(last - 2 * window_sweeps, last - window_sweeps);
            if (!(latest < 0.9 * earlier)) break;
        }
    }
    Coefficients roots;
    roots.reserve(c.size() - 1);
    for (RuntimeValue& zi : z) {
        for (int step = 0; step < 2; ++step) {
            TN_TRY(zi, newton_step(a, b, zi));
        }
        if (e != 0) {
            TN_TRY(zi, tn::value_mul(zi, RuntimeValue::floating(std::ldexp(1.0, e))));
        }
        roots.push_back(std::move(zi));
    }
    return roots;
}

CoefficientsResult roots_of_nonzero_constant(const Coefficients& c) {
    const auto n = static_cast<std::int64_t>(c.size()) - 1;
    if (n <= 0) return Coefficients{};
    TN_TRY(const auto splits, split_points(c, n));
    if (splits.empty()) return iterated_roots(c);
    Coefficients roots;
    std::size_t from = 0;
    for (std::size_t k = 0; k <= splits.size(); ++k) {
        const std::size_t to = k < splits.size() ? splits[k] : c.size() - 1;
        const Coefficients part(c.begin() + static_cast<std::ptrdiff_t>(from),
                                c.begin() + static_cast<std::ptrdiff_t>(to) + 1);
        TN_TRY(auto part_roots, roots_of_nonzero_constant(part));
        for (RuntimeValue& z : part_roots) roots.push_back(std::move(z));
        from = to;
    }
    return roots;
}

}  // namespace

CoefficientsResult coefficient_roots(const RuntimeValue& coefficients) {
    sweeps_made = 0;
    TN_TRY(auto c, coefficient_items(coefficients));
    if (c.size() < 2) return Coefficients{};
    std::size_t zero_roots = 0;
    while (c.size() > 1 && tn::value_eq(c.back(), zero)) {
        c.pop_back();
        ++zero_roots;
    }
    TN_TRY(auto roots, roots_of_nonzero_constant(c));
    for (std::size_t k = 0; k < zero_roots; ++k) roots.push_back(RuntimeValue::floating(0.0));
    return roots;
}

}  // namespace ee
