// G(jw) is rewritten with j's powers folded into the coefficients, the real and
// imaginary crossing conditions multiplied out, and only positive real roots
// kept; each root is then polished on G itself, because the multiplied-out
// polynomial loses digits that the transfer function still has.
#include "control/crossover_search.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "control/coefficient_roots.hpp"
#include "control/complex_fractions.hpp"
#include "support/capability_row.hpp"
#include "support/procedure_support.hpp"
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

std::optional<WrittenResponse> written_response(const Coefficients& num, const Coefficients& den) {
    WrittenResponse out;
    const auto split = [](const Coefficients& p, ExactPolynomial& even, ExactPolynomial& odd) {
        const std::size_t n = p.size() - 1;
        even.assign(n / 2 + 1, exact_fraction(0));
        odd.assign((n + 1) / 2, exact_fraction(0));
        for (std::size_t i = 0; i <= n; ++i) {
            const std::size_t k = n - i;  // the power of s; j^k is 1, j, -1, -j in turn
            // a coefficient below the normal doubles is not the decimal it is written as (1e-320 is held as
            // 9.99988671826831e-321)
            const auto held = tn::value_to_f64(p[i]);
            if (!held || (*held != 0.0 && !std::isnormal(*held))) return false;
            const V c = written_fraction(p[i]);
            if (!c.has_value()) return false;
            const V term = k % 4 >= 2 ? -c : c;
            (k % 2 == 0 ? even[k / 2] : odd[k / 2]) = term;
        }
        return true;
    };
    if (num.empty() || den.empty() || !split(num, out.en, out.on) || !split(den, out.ed, out.od))
        return std::nullopt;
    return out;
}

ExactPolynomial exact_add(const ExactPolynomial& a, const ExactPolynomial& b) {
    ExactPolynomial out(std::max(a.size(), b.size()), exact_fraction(0));
    for (std::size_t i = 0; i < a.size(); ++i) out[i] = out[i] + a[i];
    for (std::size_t i = 0; i < b.size(); ++i) out[i] = out[i] + b[i];
    return out;
}

ExactPolynomial exact_sub(const ExactPolynomial& a, const ExactPolynomial& b) {
    ExactPolynomial minus_b;
    minus_b.reserve(b.size());
    for (const V& c : b) minus_b.push_back(-c);
    return exact_add(a, minus_b);
}

ExactPolynomial exact_mul(const ExactPolynomial& a, const ExactPolynomial& b) {
    if (a.empty() || b.empty()) return {};
    ExactPolynomial out(a.size() + b.size() - 1, exact_fraction(0));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t k = 0; k < b.size(); ++k) out[i + k] = out[i + k] + a[i] * b[k];
    return out;
}

ExactPolynomial times_r(const ExactPolynomial& p) {
    ExactPolynomial out{exact_fraction(0)};
    out.insert(out.end(), p.begin(), p.end());
    return out;
}

V exact_at(const ExactPolynomial& p, const V& r) {
    V value = exact_fraction(0);
    for (auto c = p.rbegin(); c != p.rend(); ++c) value = value * r + *c;
    return value;
}

std::vector<V> fractions_near_square(double w) {
    const double target = w * w;
    std::vector<V> near;
    if (!std::isnormal(target)) return near;
    double x = target;
    double h = 1.0, h_before = 0.0;
    double k = 0.0, k_before = 1.0;
    for (int term = 0; term < 40; ++term) {
        const double a = std::floor(x);
        const double h_next = a * h + h_before;
        const double k_next = a * k + k_before;
        h_before = std::exchange(h, h_next);
        k_before = std::exchange(k, k_next);
        if (!(k <= 1e6) || !(h < 0x1p53)) break;
        // a root h/k leaves w^2 within its rounding, far inside 1/k^2; a convergent of an irrational w^2
        // misses it by about 1/(k k'), which a large w^2 brings within 1e-14 of itself (999924 + 3/4 near
        // 32410561012/32413)
        const double miss =
            std::fabs(std::fma(k, target, -h)) / k;  // from the double w^2 itself, not h/k's rounding
        if (h > 0.0 && miss <= 1e-14 * target && miss * k * k <= 1e-4)
            near.push_back(exact_fraction(h) / exact_fraction(k));
        const double rest = x - a;
        if (rest == 0.0 || near.size() == 3) break;
        x = 1.0 / rest;
    }
    return near;
}

}  // namespace ee
