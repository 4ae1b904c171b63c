// Every entry a fraction and a power of two through the elimination and the
// back substitution: no step over- or underflows, and each rounds as its
// double would in the middle of the range.
#include "dc/scaled_solve.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ee {

namespace {

// The elimination, n rows of n + 1: the multipliers under the diagonal, U on and above it, the row each
// step swapped in.
struct ScaledFactors {
    std::size_t n;
    std::vector<Scaled> m;
    std::vector<std::size_t> pivot_rows;
};

bool factor(ScaledFactors& f) {
    const std::size_t n = f.n, w = n + 1;
    std::vector<Scaled> row_largest(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (magnitude_below(row_largest[i], f.m[i * w + j])) row_largest[i] = f.m[i * w + j];
    for (std::size_t col = 0; col < n; ++col) {
        // The entry largest against its own row's largest coefficient as given: a row of 1e-300 S decides
        // its unknown as a row of 10 S does, and the unknown that 12 = 10 x0 + 1e300 x1 leaves to
        // cancellation, 1e-300 x0 + 1e-300 x1 = 0 gives whole. Of equals, the largest entry: 1e300 x0 +
        // 0.75 x1 = 0 gives x0 whole where 0.5 x0 + 1e-30 x1 = 1e-300 would leave it to cancellation.
        std::size_t p = col;
        Scaled best{}, best_entry{};
        for (std::size_t r = col; r < n; ++r) {
            if (row_largest[r].fraction == 0.0) continue;
            const Scaled entry = f.m[r * w + col];
            const Scaled key = entry / row_largest[r];
            const bool tie = !magnitude_below(key, best) && !magnitude_below(best, key);
            if (magnitude_below(best, key) || (tie && magnitude_below(best_entry, entry))) {
                best = key;
                best_entry = entry;
                p = r;
            }
        }
        if (best.fraction == 0.0) return false;
        f.pivot_rows.push_back(p);
        if (p != col) {
            std::swap_ranges(f.m.begin() + static_cast<std::ptrdiff_t>(p * w),
                             f.m.begin() + static_cast<std::ptrdiff_t>(p * w + w),
                             f.m.begin() + static_cast<std::ptrdiff_t>(col * w));
            std::swap(row_largest[p], row_largest[col]);
        }
        const Scaled pivot = f.m[col * w + col];
        for (std::size_t r = col + 1; r < n; ++r) {
            if (f.m[r * w + col].fraction == 0.0) continue;
            const Scaled multiplier = f.m[r * w + col] / pivot;
            f.m[r * w + col] = multiplier;
            for (std::size_t c = col + 1; c < w; ++c)
                f.m[r * w + c] = f.m[r * w + c] - multiplier * f.m[col * w + c];
        }
    }
    return true;
}

// A d = r with the elimination done, in place.
void solve_factored(const ScaledFactors& f, std::vector<Scaled>& r) {
    const std::size_t n = f.n, w = n + 1;
    // The rows were swapped whole, multipliers with them: every swap first, then the multipliers where
    // they ended.
    for (std::size_t col = 0; col < n; ++col) std::swap(r[col], r[f.pivot_rows[col]]);
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t col = 0; col < i; ++col) r[i] = r[i] - f.m[i * w + col] * r[col];
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = i + 1; j < n; ++j) r[i] = r[i] - f.m[i * w + j] * r[j];
        r[i] = r[i] / f.m[i * w + i];
    }
}

// Corrections by the residual against the system as given: where a pivot row's unknown is what a
// cancellation leaves (0.5 x0 - 0.25 x1 = 2 at x1 = -8, beside 1e30 x0 + 1e-300 x1 = 0), the residual of
// the other row finds the digits the cancellation lost.
constexpr int refinement_steps = 4;

}  // namespace

std::optional<std::vector<Scaled>> solve_scaled(std::span<const double> a, std::span<const double> b,
                                                std::size_t n) {
    if (n == 0 || a.size() != n * n || b.size() != n) return std::nullopt;
    const auto all_finite = [](std::span<const double> xs) {
        return std::ranges::all_of(xs, [](double x) { return std::isfinite(x); });
    };
    if (!all_finite(a) || !all_finite(b)) return std::nullopt;
    const std::size_t w = n + 1;
    ScaledFactors f{n, std::vector<Scaled>(n * w), {}};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) f.m[i * w + j] = scaled(a[i * n + j]);
        f.m[i * w + n] = scaled(b[i]);
    }
    if (!factor(f)) return std::nullopt;
    std::vector<Scaled> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = f.m[i * w + n];
    // The right-hand side was eliminated with the matrix: only the back substitution is left.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = i + 1; j < n; ++j) x[i] = x[i] - f.m[i * w + j] * x[j];
        x[i] = x[i] / f.m[i * w + i];
    }
    for (int step = 0; step < refinement_steps; ++step) {
        std::vector<Scaled> r(n);
        for (std::size_t i = 0; i < n; ++i) {
            r[i] = scaled(b[i]);
            for (std::size_t j = 0; j < n; ++j) r[i] = r[i] - scaled(a[i * n + j]) * x[j];
        }
        solve_factored(f, r);
        for (std::size_t j = 0; j < n; ++j) x[j] = x[j] + r[j];
    }
    return x;
}

}  // namespace ee
