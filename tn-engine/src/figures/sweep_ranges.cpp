// The range around the user's value that a sweep covers, the samples inside it,
// and the order in which they are visited so that a budget cut leaves them
// evenly spread.
#include <algorithm>
#include <cmath>
#include <deque>

#include "figures/sweep_inputs.hpp"

namespace tn {

namespace {

// Chooses where a swept number is sampled. unclamped_range derives an interval from the value and
// the flags set by probing, sweep_range applies the declared limits, and sweep_samples fills the
// interval with a helper for stepped, integer or continuous input, then makes sure the user's own
// value is among the samples. sample_order is independent of these and works on indexes alone.
constexpr std::size_t most_explicit_samples = 64;

// The interval before the declared limits apply.
std::pair<double, double> unclamped_range(const SweepInput& input) {
    const double v = input.value;
    // The tests run from most to least specific, and the first that fits decides. Eight steps each
    // way match the widest grid that grid_samples builds.
    if (input.step) return {v - 8.0 * *input.step, v + 8.0 * *input.step};
    if (input.logarithmic && v > 0.0) return {v / 10.0, 10.0 * v};
    if (input.wide) {
        const double a = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
        return {v - a, v + a};
    }
    if (input.is_integer && v >= 10.0) return {v - 20.0, v + 20.0};
    if (input.is_integer) {
        // For 3 the reach is max(ceil(2.25), 4) = 4, and the low end of -1 is raised to 0, giving
        // 0 to 7.
        const double d = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
        const double lo = v >= 0.0 && v - d <= 0.0 ? 0.0 : v - d;
        return {lo, v + d};
    }
    // A negative value swaps the two products, so min and max restore the order: -4 gives -7 to
    // -1.
    if (v != 0.0) return {std::min(0.25 * v, 1.75 * v), std::max(0.25 * v, 1.75 * v)};
    return {-1.0, 1.0};
}

std::vector<double> grid_samples(const SweepInput& input, std::size_t count, double lo, double hi) {
    const long h = count <= 1 ? 1 : count < 16 ? static_cast<long>(count / 2) : 8;
    std::vector<double> out;
    for (long k = -h; k <= h; ++k) {
        const double x = static_cast<double>(k) * *input.step + input.value;
        if (x >= lo && x <= hi) out.push_back(x);
    }
    return out;
}

std::vector<double> integer_samples(std::size_t count, double lo, double hi) {
    if (count == 0) return {};
    const double m = std::floor(hi - lo) + 1.0;
    // For 0 to 20 and 8 samples, 21 whole numbers need a stride of ceil(21 / 8) = 3, giving 0, 3,
    // ... 18; the high end may be left out.
    const double stride = std::max(std::ceil(m / static_cast<double>(count)), 1.0);
    const double n = std::ceil(m / stride);
    std::vector<double> out;
    for (double i = 0.0; i < n; i += 1.0) out.push_back(lo + i * stride);
    return out;
}

std::vector<double> spaced_samples(std::size_t count, double lo, double hi, bool logarithmic) {
    if (count == 0) return {};
    // One sample would make the divisor below zero.
    if (count == 1) return {lo};
    std::vector<double> out;
    const double last = static_cast<double>(count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i);
        out.push_back(logarithmic ? lo * std::pow(hi / lo, t / last) : lo + t * (hi - lo) / last);
    }
    return out;
}

}  // namespace

std::pair<double, double> sweep_range(const SweepInput& input) {
    auto [lo, hi] = unclamped_range(input);
    if (input.min) lo = std::max(lo, *input.min);
    if (input.max) hi = std::min(hi, *input.max);
    if (hi <= lo) hi = lo + (input.is_integer ? 4.0 : 1.0);
    return {lo, hi};
}

std::vector<double> sweep_samples(const SweepInput& input, std::size_t count) {
    std::vector<double> out;
    if (input.presets) {
        for (double x : *input.presets)
            if (std::isfinite(x) && out.size() < most_explicit_samples) out.push_back(x);
    } else {
        const auto [lo, hi] = sweep_range(input);
        if (input.step)
            out = grid_samples(input, count, lo, hi);
        else if (input.is_integer)
            out = integer_samples(count, lo, hi);
        else
            out = spaced_samples(count, lo, hi, input.logarithmic && lo > 0.0);
    }
    const double v = input.value;
    const double near = 1e-12 * std::max(std::fabs(v), 1e-300);
    // The user's value may add one sample beyond count; the tolerance keeps a rounded copy of it
    // from appearing twice.
    if (std::none_of(out.begin(), out.end(), [&](double s) { return std::fabs(s - v) <= near; }))
        out.push_back(v);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::size_t> sample_order(std::size_t n) {
    std::vector<std::size_t> order;
    if (n == 0) return order;
    order.push_back(0);
    if (n == 1) return order;
    order.push_back(n - 1);
    // Each interval gives its midpoint and then its two halves, first in, first out. For 5 samples
    // the order is 0, 4, 2, 1, 3.
    std::deque<std::pair<std::size_t, std::size_t>> queue{{0, n - 1}};
    while (!queue.empty()) {
        const auto [a, b] = queue.front();
        queue.pop_front();
        const std::size_t m = (a + b) / 2;
        if (m == a || m == b) continue;
        order.push_back(m);
        queue.emplace_back(a, m);
        queue.emplace_back(m, b);
    }
    return order;
}

}  // namespace tn
