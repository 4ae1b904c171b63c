// G(jw) is rewritten with j's powers folded into the coefficients, the real and
// imaginary crossing conditions multiplied out, and only positive real roots
// kept; each root is then polished on G itself, because the multiplied-out
// polynomial loses digits that the transfer function still has.
#include "control/crossover_search.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "control/coefficient_roots.hpp"
#include "support/capability_row.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeValue;

CoefficientsResult jw_coefficients(const Coefficients& p) {
    const auto n = static_cast<std::int64_t>(p.size()) - 1;
    Coefficients out;
    out.reserve(p.size());
    for (std::int64_t i = 0; i <= n; ++i) {
        TN_TRY(auto c, V(p[static_cast<std::size_t>(i)]) * tn::pow(RuntimeValue::complex(0.0, 1.0), n - i));
        out.push_back(std::move(c));
    }
    return out;
}

CoefficientsResult coefficient_product(const Coefficients& a, const Coefficients& b) {
    if (a.empty() && b.empty()) return Coefficients{};
    Coefficients out(a.size() + b.size() - 1, RuntimeValue::floating(0.0));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t k = 0; k < b.size(); ++k) {
            TN_TRY(out[i + k], V(out[i + k]) + V(a[i]) * b[k]);
        }
    return out;
}

CoefficientsResult positive_real_roots(const Coefficients& coefficients, double scale) {
    TN_TRY(auto roots, coefficient_roots(tn::make_list(coefficients)));
    std::vector<double> candidates;
    for (const RuntimeValue& z : roots) {
        const auto parts = tn::value_as_complex(z);
        if (!parts) return tn::unexpected(tn::RuntimeError::type("a number is required"));
        TN_TRY(auto size, tn::builtin_abs(z));
        if (1e-9 * scale < parts->re && std::abs(parts->im) <= 1e-7 * std::max(size.float_value(), 1e-300))
            candidates.push_back(parts->re);
    }
    std::ranges::sort(candidates);
    Coefficients kept;
    double last = 0.0;
    for (double x : candidates) {
        if (kept.empty() || std::abs(x - last) > 1e-7 * x) {
            kept.push_back(RuntimeValue::floating(x));
            last = x;
        }
    }
    return kept;
}

double root_scale(const Coefficients& p) {
    std::vector<double> x;
    x.reserve(p.size());
    for (const RuntimeValue& c : p) {
        const auto value = tn::value_to_f64(c);
        x.push_back(value ? std::fabs(*value) : 0.0);
    }
    std::size_t last = x.size();
    while (last > 0 && !(x[last - 1] > 0.0)) --last;
    if (last == 0) return 1.0;
    const std::size_t l = last - 1;
    double largest = -std::numeric_limits<double>::infinity();
    for (std::size_t k = 1; k <= l; ++k)
        if (x[l - k] > 0.0 && std::isfinite(x[l - k]))
            largest = std::max(largest, (std::log2(x[l - k]) - std::log2(x[l])) / static_cast<double>(k));
    if (!std::isfinite(largest)) return 1.0;
    return std::min(1.0, std::exp2(-1.0 - largest));
}

// Newton on f with central differences, safeguarded: a step beyond the rounding of x must at least halve
// |f| and a smaller one must lessen it, else x stays; a last step within the rounding of x, where f is
// only noise, is taken. Where f turns faster than its difference over h follows (den 2 1e-10 5 0, whose
// phase turns a half turn within 1e-9 of the crossover), a small step would miss the root the candidate
// holds. Where f cannot resolve its zero (G's phase at a crossover whose real part is 5e-30 beside an
// imaginary part that cancels to 1e-15), the differences would walk x away from that root likewise.
tn::ValueResult newton_polish(const CrossingFunction& f, RuntimeValue x) {
    TN_TRY(auto fx, f(x));
    for (int iteration = 0; iteration < 30; ++iteration) {
        const V h = 1e-7 * V(x);
        TN_TRY(auto x_up, V(x) + h);
        TN_TRY(auto x_down, V(x) - h);
        TN_TRY(auto f_up, f(x_up));
        TN_TRY(auto f_down, f(x_down));
        TN_TRY(auto d, (V(f_up) - f_down) / (2 * h));
        if (tn::value_eq(d, RuntimeValue::integer(0))) return x;
        TN_TRY(auto step, V(fx) / d);
        TN_TRY(auto x_new, V(x) - step);
        TN_TRY(bool past_zero, tn::truth(V(x_new) <= 0));
        if (past_zero) return x;
        TN_TRY(bool settled, tn::truth(tn::abs(step) <= 1e-16 * V(x)));
        if (settled) return x_new;
        TN_TRY(auto f_new, f(x_new));
        TN_TRY(bool beyond_rounding, tn::truth(tn::abs(step) > 1e-12 * V(x)));
        TN_TRY(bool better, tn::truth(tn::abs(f_new) < (beyond_rounding ? 0.5 : 1.0) * tn::abs(fx)));
        if (!better) return x;
        x = std::move(x_new);
        fx = std::move(f_new);
    }
    return x;
}

CrossingFunction phase_crossing_fn(Coefficients num, Coefficients den) {
    return [num = std::move(num), den = std::move(den)](const RuntimeValue& w) -> tn::ValueResult {
        TN_TRY(auto g, eval_transfer_at(num, den, w));
        return tn::imag(g) / tn::abs(g);
    };
}

CrossingFunction gain_crossing_fn(Coefficients num, Coefficients den) {
    return [num = std::move(num), den = std::move(den)](const RuntimeValue& w) -> tn::ValueResult {
        TN_TRY(auto g, eval_transfer_at(num, den, w));
        return tn::abs(g) - 1.0;
    };
}

}  // namespace ee
