// Schoolbook algorithms over exact rationals: long division, the gcd and
// Yun's square-free decomposition, with the monic form, derivative and
// antiderivative they are built from. The gcd of two proper polynomials is
// found modulo primes; Euclid's algorithm takes the rest.
#include "sym/poly_algebra.hpp"

#include <cstdint>

#include "sym/poly_gcd_modular.hpp"

namespace tn {

namespace {

// Polynomials are vectors of exact rationals, lowest power first, with no zeros on top, so the
// size gives the degree and an empty vector is the zero polynomial. Results computed here are
// trimmed by way of exact, because division and the degree tests rely on that form. Long division
// drives Euclid's loop and the quotients, and the gcd of a polynomial with its derivative drives
// both square-free functions.
void trim(std::vector<Rational>& cs) {
    while (!cs.empty() && cs.back().is_zero()) cs.pop_back();
}

Poly exact(std::vector<Rational> cs, const SymExpr& generator) {
    trim(cs);
    return Poly{std::move(cs), generator, std::nullopt};
}

bool has_degree_one_or_more(const Poly& p) {
    return p.coefficients.size() >= 2;
}

Poly quotient(const Poly& f, const Poly& g) {
    return poly_divmod(f, g).quotient;
}

// d - b', the step of Yun's algorithm that both its stages take.
Poly yun_difference(const Poly& c, const Poly& b) {
    return poly_add(c, poly_neg(poly_diff(b)));
}

}  // namespace

Poly poly_from_rationals(std::vector<Rational> coefficients, SymExpr generator) {
    return exact(std::move(coefficients), generator);
}

Poly poly_monic(const Poly& p) {
    if (p.coefficients.empty()) return Poly{{}, p.generator, std::nullopt};
    const Rational r = rational_reciprocal(p.coefficients.back());
    std::vector<Rational> cs;
    cs.reserve(p.coefficients.size());
    for (const Rational& c : p.coefficients) cs.push_back(rational_mul(c, r));
    return exact(std::move(cs), p.generator);
}

Poly poly_diff(const Poly& p) {
    std::vector<Rational> cs;
    if (p.coefficients.size() >= 2) {
        cs.reserve(p.coefficients.size() - 1);
        for (std::size_t k = 1; k < p.coefficients.size(); ++k)
            cs.push_back(rational_mul(p.coefficients[k], rational_from_i64(static_cast<std::int64_t>(k))));
    }
    return exact(std::move(cs), p.generator);
}

Poly poly_integrate(const Poly& p) {
    std::vector<Rational> cs;
    if (!p.coefficients.empty()) {
        cs.reserve(p.coefficients.size() + 1);
        cs.emplace_back();
        // The term at k moves up to k + 1 and is divided by it: 3x^2 becomes x^3.
        for (std::size_t k = 0; k < p.coefficients.size(); ++k)
            cs.push_back(rational_mul(p.coefficients[k], rational_new(1, k + 1)));
    }
    return exact(std::move(cs), p.generator);
}

// The divisor's last coefficient must be nonzero, as it is inverted once and used in each step.
// Dividing x^2 - 1 by x - 1 takes c = 1 twice and gives x + 1 with remainder 0.
PolyDivision poly_divmod(const Poly& f, const Poly& g) {
    const std::size_t n = f.coefficients.size();
    const std::size_t m = g.coefficients.size();
    if (n < m) return {Poly{{}, f.generator, std::nullopt}, Poly{f.coefficients, f.generator, std::nullopt}};
    std::vector<Rational> r = f.coefficients;
    std::vector<Rational> q(n - m + 1);
    const Rational inverse_lead = rational_reciprocal(g.coefficients.back());
    for (std::size_t i = n - m + 1; i-- > 0;) {
        Rational c = rational_mul(r[i + m - 1], inverse_lead);
        if (!c.is_zero()) {
            // The loop leaves out the divisor's top term: that one cancels exactly, so its place
            // is simply set to zero below.
            for (std::size_t k = 0; k + 1 < m; ++k)
                rational_sub_assign(r[i + k], rational_mul(c, g.coefficients[k]));
        }
        r[i + m - 1] = Rational();
        q[i] = std::move(c);
    }
    return {exact(std::move(q), f.generator), exact(std::move(r), f.generator)};
}

namespace {

// A zero or constant operand, and the gcds that outgrow the primes of the modular path.
Poly euclid_gcd(const Poly& a, const Poly& b) {
    Poly x{a.coefficients, a.generator, std::nullopt};
    Poly y{b.coefficients, a.generator, std::nullopt};
    // Each remainder is shorter than its divisor, so the loop ends. If x starts out shorter than
    // y, the first round merely swaps them.
    while (!y.coefficients.empty()) {
        std::vector<Rational> r = poly_divmod(x, y).remainder.coefficients;
        x.coefficients.swap(y.coefficients);
        y.coefficients = std::move(r);
    }
    return poly_monic(x);
}

}  // namespace

Poly poly_gcd(const Poly& a, const Poly& b) {
    if (has_degree_one_or_more(a) && has_degree_one_or_more(b)) {
        // An empty result means the modular path gave no answer, and Euclid's algorithm takes
        // over.
        if (auto g = poly_gcd_modular(a.coefficients, b.coefficients))
            return exact(std::move(*g), a.generator);
    }
    return euclid_gcd(a, b);
}

Poly poly_sqf_part(const Poly& p) {
    if (!has_degree_one_or_more(p)) return poly_monic(p);
    // Dividing by the gcd with the derivative lowers each multiplicity to one: x^3 + x^2 has gcd x
    // and gives x^2 + x.
    return poly_monic(quotient(p, poly_gcd(p, poly_diff(p))));
}

// For x^3 + x^2, b starts as x^2 + x and d as x + 1. Round 1 yields x + 1 and leaves b = x, d = 0;
// round 2 yields x and leaves b = 1, which ends the loop.
PolySqfList poly_sqf_list(const Poly& p) {
    PolySqfList out;
    if (p.coefficients.empty()) return out;
    out.coefficient = p.coefficients.back();
    if (!has_degree_one_or_more(p)) return out;
    const Poly f = poly_monic(p);
    const Poly f1 = poly_diff(f);
    const Poly g = poly_gcd(f, f1);
    Poly b = quotient(f, g);
    Poly d = yun_difference(quotient(f1, g), b);
    for (std::uint32_t i = 1; has_degree_one_or_more(b); ++i) {
        Poly a = poly_gcd(b, d);
        b = quotient(b, a);
        d = yun_difference(quotient(d, a), b);
        // A constant gcd means no factor has multiplicity i, so the list may skip numbers: x^2
        // gives only x with 2.
        if (has_degree_one_or_more(a)) out.factors.emplace_back(std::move(a), i);
    }
    return out;
}

}  // namespace tn
