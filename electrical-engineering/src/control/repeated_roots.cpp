// Exact polynomials here are Lists of the runtime's Fractions, highest power
// first, without leading zeros (the zero polynomial is empty). The square-free
// factors come from Yun's algorithm on exact gcds; each factor's roots are
// found by the iteration on its rounded coefficients and then polished by
// Newton's method whose every step is evaluated exactly at the double iterate
// and rounded once, so that the polished root is the factor's root to the last
// bit or so, however close the original cluster lay.
#include "control/repeated_roots.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <utility>
#include <vector>

#include "control/coefficient_roots.hpp"
#include "control/complex_fractions.hpp"
#include "control/control_arith.hpp"
#include "tn/builtins.hpp"
#include "tn/value_expr.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

using ExactResult = tn::Result<Coefficients, RuntimeError>;

// Every step of the polish and the sign tests costs an exact evaluation; a polish that has not settled in
// this many steps keeps its last iterate, which the residual test then judges.
constexpr int polish_steps = 16;
// A polished root counts as a candidate for a real one within this share of its size; the sign test
// decides.
constexpr double real_candidate = 1e-8;
// How far a refined root may miss the Float polynomial, relative to its terms: a root of the written
// polynomial misses the rounded one by a few roundings.
constexpr double refined_residual = 1e-12;
// The iteration's cluster of an m-fold root spreads about eps^(1/m) of its size, under 0.06 for the 13
// roots at most that a characteristic has: roots no nearer than this are simple, and the exact
// factorisation is not tried.
constexpr double cluster_share = 0.1;
// A root on the imaginary axis comes out of the iteration with a real part of rounding: one whose real part
// is within this share of its size is tried on the axis, where the written polynomial decides.
constexpr double axis_share = 1e-6;

bool is_exact_zero(const RuntimeValue& x) {
    return tn::value_eq(x, RuntimeValue::integer(0));
}

void drop_leading_zeros(Coefficients& p) {
    std::size_t first = 0;
    while (first < p.size() && is_exact_zero(p[first])) ++first;
    p.erase(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(first));
}

std::ptrdiff_t degree_of(const Coefficients& p) {
    return static_cast<std::ptrdiff_t>(p.size()) - 1;  // -1 for the zero polynomial
}

ExactResult exact_derivative(const Coefficients& p) {
    Coefficients d;
    const auto n = degree_of(p);
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        TN_TRY(auto c, tn::value_mul(p[static_cast<std::size_t>(i)], RuntimeValue::integer(n - i)));
        d.push_back(std::move(c));
    }
    drop_leading_zeros(d);
    return d;
}

ExactResult exact_monic(const Coefficients& p) {
    Coefficients m;
    m.reserve(p.size());
    for (const RuntimeValue& c : p) {
        TN_TRY(auto q, tn::value_truediv(c, p.front()));
        m.push_back(std::move(q));
    }
    return m;
}

// a = q b + r with deg r < deg b; b is not the zero polynomial.
tn::Result<std::pair<Coefficients, Coefficients>, RuntimeError> exact_divide(const Coefficients& a,
                                                                             const Coefficients& b) {
    Coefficients r = a;
    Coefficients q;
    const auto db = degree_of(b);
    for (std::ptrdiff_t k = 0; k + db <= degree_of(a); ++k) {
        TN_TRY(auto coefficient, tn::value_truediv(r[static_cast<std::size_t>(k)], b.front()));
        for (std::ptrdiff_t j = 0; j <= db; ++j) {
            TN_TRY(auto product, tn::value_mul(coefficient, b[static_cast<std::size_t>(j)]));
            auto& slot = r[static_cast<std::size_t>(k + j)];
            TN_TRY(slot, tn::value_sub(slot, product));
        }
        q.push_back(std::move(coefficient));
    }
    const std::size_t kept = db < 0 ? 0 : static_cast<std::size_t>(db);
    Coefficients remainder(r.end() - static_cast<std::ptrdiff_t>(std::min(kept, r.size())), r.end());
    drop_leading_zeros(remainder);
    drop_leading_zeros(q);
    return std::pair{std::move(q), std::move(remainder)};
}

ExactResult exact_quotient(const Coefficients& a, const Coefficients& b) {
    TN_TRY(auto parts, exact_divide(a, b));
    return std::move(parts.first);
}

// The monic greatest common divisor; the zero polynomial where both are.
ExactResult exact_gcd(Coefficients a, Coefficients b) {
    while (!b.empty()) {
        TN_TRY(auto parts, exact_divide(a, b));
        a = std::move(b);
        TN_TRY(b, parts.second.empty() ? ExactResult(Coefficients{}) : exact_monic(parts.second));
    }
    if (a.empty()) return a;
    return exact_monic(a);
}

ExactResult exact_difference(const Coefficients& a, const Coefficients& b) {
    const std::size_t n = std::max(a.size(), b.size());
    Coefficients d;
    d.reserve(n);
    const RuntimeValue zero = RuntimeValue::integer(0);
    for (std::size_t i = 0; i < n; ++i) {
        const RuntimeValue& x = i + a.size() < n ? zero : a[i + a.size() - n];
        const RuntimeValue& y = i + b.size() < n ? zero : b[i + b.size() - n];
        TN_TRY(auto c, tn::value_sub(x, y));
        d.push_back(std::move(c));
    }
    drop_leading_zeros(d);
    return d;
}

// The sign of q(x) for a real double x, exactly: -1, 0 or 1.
tn::Result<int, RuntimeError> sign_at(const Coefficients& q, double x) {
    const V point = exact_fraction(x);
    V value = exact_fraction(0);
    for (const RuntimeValue& c : q) value = value * point + V(c);
    TN_TRY(bool negative, tn::truth(value < 0));
    TN_TRY(bool positive, tn::truth(0 < value));
    return negative ? -1 : positive ? 1 : 0;
}

tn::Result<V, RuntimeError> size_at(const Coefficients& q, double x) {
    const V point = exact_fraction(x);
    V value = exact_fraction(0);
    for (const RuntimeValue& c : q) value = value * point + V(c);
    TN_TRY(auto v, value);
    return V(tn::abs(V(v)));
}

// The double nearest a real root of q near x, where q changes sign within four steps of x's last digit
// on either side or vanishes at x; none where it does not (the root is no real one).
tn::Result<std::optional<double>, RuntimeError> real_root_near(const Coefficients& q, double x) {
    TN_TRY(const int s0, sign_at(q, x));
    if (s0 == 0) return std::optional<double>(x);
    double lo = x;
    double hi = x;
    std::optional<std::pair<double, double>> bracket;
    for (int i = 0; i < 4 && !bracket; ++i) {
        const double lower = std::nextafter(lo, -INFINITY);
        const double upper = std::nextafter(hi, INFINITY);
        TN_TRY(const int s_lower, sign_at(q, lower));
        TN_TRY(const int s_upper, sign_at(q, upper));
        if (s_lower == 0) return std::optional<double>(lower);
        if (s_upper == 0) return std::optional<double>(upper);
        if (s_lower != s0)
            bracket = std::pair{lower, lo};
        else if (s_upper != s0)
            bracket = std::pair{hi, upper};
        lo = lower;
        hi = upper;
    }
    if (!bracket) return std::optional<double>();
    auto [a, b] = *bracket;
    TN_TRY(int sa, sign_at(q, a));
    while (std::nextafter(a, b) != b) {
        const double m = a + (b - a) / 2;
        TN_TRY(const int sm, sign_at(q, m));
        if (sm == 0) return std::optional<double>(m);
        if (sm == sa) {
            a = m;
        } else {
            b = m;
        }
    }
    TN_TRY(auto size_a, size_at(q, a));
    TN_TRY(auto size_b, size_at(q, b));
    TN_TRY(bool a_nearer, tn::truth(size_a <= size_b));
    return std::optional<double>(a_nearer ? a : b);
}

tn::Result<double, RuntimeError> rounded_once(const V& x) {
    TN_TRY(auto f, V::apply(tn::builtin_float, x));
    return tn::value_to_f64(f);
}

// Newton's method on the simple roots of q from z, each step q(z) / q'(z) taken exactly at the double z
// and the new iterate rounded once; then, for a real q, the real root near a polished z whose imaginary
// part is rounding.
tn::Result<std::complex<double>, RuntimeError> polished_root(const Coefficients& q, const Coefficients& dq,
                                                             std::complex<double> z) {
    for (int step = 0; step < polish_steps; ++step) {
        const ComplexFraction at{exact_fraction(z.real()), exact_fraction(z.imag())};
        const ComplexFraction value = polynomial_at(q, at);
        TN_TRY(bool vanishes, tn::truth(taxicab_size(value) == 0));
        if (vanishes) break;
        const ComplexFraction next = at - value / polynomial_at(dq, at);
        TN_TRY(double re, rounded_once(next.re));
        TN_TRY(double im, rounded_once(next.im));
        const std::complex<double> moved(re, im);
        if (moved == z || !std::isfinite(re) || !std::isfinite(im)) break;
        z = moved;
    }
    if (std::abs(z.imag()) <= real_candidate * std::abs(z)) {
        TN_TRY(auto real, real_root_near(q, z.real()));
        if (real) return std::complex<double>(*real, 0.0);
    }
    return z;
}

// The distinct roots of a square-free q, polished; none where two come out the same.
tn::Result<std::optional<std::vector<std::complex<double>>>, RuntimeError> factor_roots(
    const Coefficients& q) {
    using Found = std::optional<std::vector<std::complex<double>>>;
    Coefficients floats;
    for (const RuntimeValue& c : q) {
        TN_TRY(auto f, tn::builtin_float(c));
        floats.push_back(std::move(f));
    }
    TN_TRY(auto starts, coefficient_roots(tn::make_list(std::move(floats))));
    TN_TRY(auto dq, exact_derivative(q));
    std::vector<std::complex<double>> out;
    for (const RuntimeValue& s : starts) {
        const auto parts = tn::value_as_complex(s);
        if (!parts) return Found();
        TN_TRY(auto z, polished_root(q, dq, {parts->re, parts->im}));
        for (const auto& earlier : out)
            if (earlier == z) return Found();
        out.push_back(z);
    }
    if (static_cast<std::ptrdiff_t>(out.size()) != degree_of(q)) return Found();
    return Found(std::move(out));
}

// Whether two roots lie near enough for a multiple root's cluster.
bool has_cluster(const Coefficients& roots) {
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const auto a = tn::value_as_complex(roots[i]);
        if (!a) return false;
        for (std::size_t j = i + 1; j < roots.size(); ++j) {
            const auto b = tn::value_as_complex(roots[j]);
            if (!b) return false;
            const double gap = std::hypot(a->re - b->re, a->im - b->im);
            const double size = std::max(std::hypot(a->re, a->im), std::hypot(b->re, b->im));
            if (gap <= cluster_share * size) return true;
        }
    }
    return false;
}

tn::Result<std::optional<Coefficients>, RuntimeError> refined(const Coefficients& written,
                                                              const Coefficients& characteristic,
                                                              const Coefficients& roots) {
    using Refined = std::optional<Coefficients>;
    TN_TRY(const auto factors, square_free_factors(written));
    bool repeated = false;
    for (std::size_t k = 1; k < factors.size(); ++k) repeated = repeated || degree_of(factors[k]) > 0;
    if (!repeated) return Refined();
    Coefficients out;
    for (std::size_t k = 0; k < factors.size(); ++k) {
        if (degree_of(factors[k]) <= 0) continue;
        TN_TRY(const auto found, factor_roots(factors[k]));
        if (!found) return Refined();
        for (const auto& z : *found) {
            if (scaled_relative_residual(characteristic, z.real(), z.imag()) > refined_residual)
                return Refined();
            for (std::size_t copy = 0; copy <= k; ++copy)
                out.push_back(z.imag() == 0.0 ? RuntimeValue::floating(z.real())
                                              : RuntimeValue::complex(z.real(), z.imag()));
        }
    }
    if (out.size() != roots.size()) return Refined();
    return Refined(std::move(out));
}

// E(w) and O(w), the real and imaginary parts of p(jw) as polynomials in w, highest power first: the term
// c s^k gives c j^k w^k, to E for an even k and to O for an odd one, with the sign of j^k.
tn::Result<std::pair<Coefficients, Coefficients>, RuntimeError> axis_parts(const Coefficients& p) {
    const auto n = static_cast<std::size_t>(degree_of(p));
    Coefficients e(n + 1, RuntimeValue::integer(0));
    Coefficients o(n + 1, RuntimeValue::integer(0));
    for (std::size_t i = 0; i <= n; ++i) {
        const std::size_t k = n - i;
        const bool negative = k % 4 == 2 || k % 4 == 3;
        const RuntimeValue& c = p[i];
        TN_TRY(auto term, negative ? tn::value_neg(c) : tn::ValueResult(c));
        (k % 2 == 0 ? e : o)[i] = std::move(term);
    }
    drop_leading_zeros(e);
    drop_leading_zeros(o);
    return std::pair{std::move(e), std::move(o)};
}

// Whether a root lies near the imaginary axis, off 0, as a root on it comes out of the iteration.
bool has_axis_candidate(const Coefficients& roots) {
    for (const RuntimeValue& r : roots) {
        const auto z = tn::value_as_complex(r);
        if (z && z->im != 0.0 && std::abs(z->re) <= axis_share * std::hypot(z->re, z->im)) return true;
    }
    return false;
}

tn::Result<std::optional<Coefficients>, RuntimeError> placed_on_axis(const Coefficients& written,
                                                                     const Coefficients& characteristic,
                                                                     Coefficients roots) {
    using Placed = std::optional<Coefficients>;
    TN_TRY(const auto parts, axis_parts(written));
    const auto& [e, o] = parts;
    if (e.empty() || o.empty()) return Placed();
    TN_TRY(const auto common, exact_gcd(e, o));
    if (degree_of(common) <= 0) return Placed();
    TN_TRY(const auto factors, square_free_factors(common));
    std::vector<bool> placed(roots.size(), false);
    for (std::size_t k = 0; k < factors.size(); ++k) {
        if (degree_of(factors[k]) <= 0) continue;
        TN_TRY(const auto found, factor_roots(factors[k]));
        if (!found) return Placed();
        for (const auto& w : *found) {
            // a complex root of the common factor is no frequency; w = 0 is the root 0, exact already
            if (w.imag() != 0.0 || w.real() == 0.0) continue;
            const double frequency = w.real();
            if (scaled_relative_residual(characteristic, 0.0, frequency) > refined_residual) return Placed();
            for (std::size_t copy = 0; copy <= k; ++copy) {
                std::size_t nearest = roots.size();
                double best = INFINITY;
                for (std::size_t i = 0; i < roots.size(); ++i) {
                    const auto z = tn::value_as_complex(roots[i]);
                    if (placed[i] || !z) continue;
                    const double gap = std::hypot(z->re, z->im - frequency);
                    if (gap < best) {
                        best = gap;
                        nearest = i;
                    }
                }
                if (nearest == roots.size() || !(best <= cluster_share * std::abs(frequency)))
                    return Placed();
                roots[nearest] = RuntimeValue::complex(0.0, frequency);
                placed[nearest] = true;
            }
        }
    }
    return Placed(std::move(roots));
}

}  // namespace

tn::Result<std::vector<Coefficients>, RuntimeError> square_free_factors(const Coefficients& exact) {
    Coefficients f = exact;
    drop_leading_zeros(f);
    if (degree_of(f) <= 0) return std::vector<Coefficients>{};
    TN_TRY(f, exact_monic(f));
    TN_TRY(auto df, exact_derivative(f));
    TN_TRY(auto a0, exact_gcd(f, df));
    if (degree_of(a0) == 0) return std::vector<Coefficients>{f};
    // Yun: b = f / gcd, d = f' / gcd - b'; each gcd(b, d) is the factor of the next multiplicity.
    TN_TRY(auto b, exact_quotient(f, a0));
    TN_TRY(auto c, exact_quotient(df, a0));
    TN_TRY(auto db, exact_derivative(b));
    TN_TRY(auto d, exact_difference(c, db));
    std::vector<Coefficients> factors;
    while (degree_of(b) > 0) {
        TN_TRY(auto a, exact_gcd(b, d));
        TN_TRY(b, exact_quotient(b, a));
        TN_TRY(c, exact_quotient(d, a));
        TN_TRY(db, exact_derivative(b));
        TN_TRY(d, exact_difference(c, db));
        factors.push_back(std::move(a));
    }
    return factors;
}

Coefficients refine_repeated_roots(const Coefficients& written, const Coefficients& characteristic,
                                   const Coefficients& roots) {
    Coefficients exact = written;
    drop_leading_zeros(exact);
    if (exact.size() != characteristic.size() || roots.size() + 1 != characteristic.size()) return roots;
    if (!has_cluster(roots)) return roots;
    const auto better = refined(exact, characteristic, roots);
    return better && *better ? **better : roots;
}

Coefficients place_axis_roots(const Coefficients& written, const Coefficients& characteristic,
                              const Coefficients& roots) {
    Coefficients exact = written;
    drop_leading_zeros(exact);
    if (exact.size() != characteristic.size() || roots.size() + 1 != characteristic.size()) return roots;
    if (!has_axis_candidate(roots)) return roots;
    const auto placed = placed_on_axis(exact, characteristic, roots);
    return placed && *placed ? **placed : roots;
}

Coefficients round_simple_roots(const Coefficients& written, const Coefficients& characteristic,
                                const Coefficients& roots) {
    Coefficients exact = written;
    drop_leading_zeros(exact);
    if (exact.size() != characteristic.size() || roots.size() + 1 != characteristic.size()) return roots;
    // A cluster is a repeated root, which the exact factorisation has placed already or could not.
    if (has_cluster(roots)) return roots;
    Coefficients out = roots;
    std::vector<double> rounded;
    std::optional<Coefficients> derivative;
    struct Polished {
        std::complex<double> from, to;
    };
    std::vector<Polished> uppers;
    for (RuntimeValue& root : out) {
        const auto z = tn::value_as_complex(root);
        if (!z) return roots;
        if (z->im != 0.0 && !(std::abs(z->im) <= real_candidate * std::hypot(z->re, z->im))) {
            // The lower member of a pair is its upper member's conjugate, of real coefficients; a pair put
            // on the imaginary axis as written stays there.
            if (z->im < 0.0 || z->re == 0.0) continue;
            if (!derivative) {
                auto d = exact_derivative(exact);
                if (!d) return roots;
                derivative = std::move(*d);
            }
            const auto polished = polished_root(exact, *derivative, {z->re, z->im});
            if (!polished || !(polished->imag() > 0.0) ||
                scaled_relative_residual(characteristic, polished->real(), polished->imag()) >
                    refined_residual)
                return roots;
            uppers.push_back({{z->re, z->im}, *polished});
            root = RuntimeValue::complex(polished->real(), polished->imag());
            continue;
        }
        const auto near = real_root_near(exact, z->re);
        if (!near) return roots;
        if (!*near) continue;
        const double x = **near;
        if (scaled_relative_residual(characteristic, x, 0.0) > refined_residual ||
            std::ranges::find(rounded, x) != rounded.end())
            return roots;
        rounded.push_back(x);
        root = RuntimeValue::floating(x);
    }
    // Each lower member takes the conjugate of the polished upper one nearest its own conjugate.
    for (RuntimeValue& root : out) {
        const auto z = tn::value_as_complex(root);
        if (!z || !(z->im < 0.0) || z->re == 0.0 ||
            std::abs(z->im) <= real_candidate * std::hypot(z->re, z->im))
            continue;
        const std::complex<double> mirror(z->re, -z->im);
        const auto nearest = std::ranges::min_element(
            uppers, {}, [&](const Polished& u) { return std::abs(u.from - mirror); });
        if (nearest == uppers.end()) return roots;
        root = RuntimeValue::complex(nearest->to.real(), -nearest->to.imag());
        uppers.erase(nearest);
    }
    if (!uppers.empty()) return roots;
    return out;
}

}  // namespace ee
