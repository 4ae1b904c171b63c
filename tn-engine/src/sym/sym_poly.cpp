// Coefficient vectors of expressions, built by the canonical sum and product,
// and the exact polynomials read from them.
#include "sym/sym_poly.hpp"

#include <algorithm>

#include "py/work_limit.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

constexpr std::int64_t max_polynomial_power = 512;

std::optional<std::uint32_t> polynomial_exponent(const SymExpr& e) {
    if (!e.is_number() || !e.number().is_integer()) return std::nullopt;
    const BigInt n = e.number().numerator();
    if (!n.fits_i64() || n.to_i64() < 0 || n.to_i64() > max_polynomial_power) return std::nullopt;
    return static_cast<std::uint32_t>(n.to_i64());
}

// acc + a*b; numbers, the common case of exact coefficients, skip the canonical constructors.
// Other products are multiplied out: kept as products, the coefficients of
// (x + y + 1)**n would nest n levels deep, (y + 1)*((y + 1)*(2*y + 2) + ...).
SymExpr add_product(SymExpr acc, const SymExpr& a, const SymExpr& b) {
    if (acc.is_number() && a.is_number() && b.is_number()) {
        Rational r = rational_mul(a.number(), b.number());
        rational_add_assign(r, acc.number());
        return sym_number(std::move(r));
    }
    return sym_add(std::move(acc), sym_expand_mul(a, b));
}

std::size_t term_count(const SymExpr& e) {
    return e.is(SymKind::Add) ? e.operands().size() : 1;
}

// Nothing past the length bound or the work limit: one tick per pair of terms
// that a coefficient product multiplies out, so that the symbolic coefficients
// of (x + y + 1)**512 are as bounded as exact ones.
std::optional<CoeffVec> checked_mul(const CoeffVec& a, const CoeffVec& b) {
    if (a.empty() || b.empty()) return CoeffVec{};
    if (a.size() + b.size() - 1 > max_coeff_vec_len) return std::nullopt;
    CoeffVec out(a.size() + b.size() - 1, sym_integer(0));
    // A monomial's vector is zeros but for one place: its other places are passed over once, not once
    // for every coefficient of a.
    std::vector<std::size_t> b_terms;
    for (std::size_t j = 0; j < b.size(); ++j)
        if (!sym_is_number(b[j], 0)) b_terms.push_back(j);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (sym_is_number(a[i], 0)) continue;
        for (const std::size_t j : b_terms) {
            const std::size_t pairs = term_count(a[i]) * term_count(b[j]);
            for (std::size_t k = 0; k < pairs; ++k)
                if (!work_tick()) return std::nullopt;
            out[i + j] = add_product(std::move(out[i + j]), a[i], b[j]);
        }
    }
    return out;
}

void add_into(CoeffVec& acc, const CoeffVec& v) {
    if (acc.size() < v.size()) acc.resize(v.size(), sym_integer(0));
    for (std::size_t k = 0; k < v.size(); ++k)
        if (!sym_is_number(v[k], 0)) acc[k] = sym_add(std::move(acc[k]), v[k]);
}

std::optional<CoeffVec> coeffs_of(const SymExpr& e, std::string_view x);

// (c x**d)**n as c**n x**(d n) where c is a number, the same vector that n products would give without
// their n passes over ever longer vectors (x**800 is one place, not 800 multiplications). Nothing where
// the base is no such monomial, and nothing where the power is past the length bound or the work limit.
std::optional<CoeffVec> number_monomial_power(const CoeffVec& base, std::uint32_t n) {
    std::optional<std::size_t> place;
    for (std::size_t j = 0; j < base.size(); ++j) {
        if (sym_is_number(base[j], 0)) continue;
        if (place || !base[j].is_number()) return std::nullopt;
        place = j;
    }
    if (!place || *place > (max_coeff_vec_len - 1) / std::max<std::uint32_t>(n, 1)) return std::nullopt;
    if (!work_tick()) return std::nullopt;
    CoeffVec out(*place * n + 1, sym_integer(0));
    out.back() = sym_number(rational_pow(base[*place].number(), n));
    return out;
}

std::optional<CoeffVec> sum_coeffs(const SymExpr& e, std::string_view x) {
    CoeffVec acc{sym_integer(0)};
    for (const SymExpr& t : e.operands()) {
        auto v = coeffs_of(t, x);
        if (!v) return std::nullopt;
        add_into(acc, *v);
    }
    return acc;
}

std::optional<CoeffVec> product_coeffs(const SymExpr& e, std::string_view x) {
    CoeffVec acc{sym_integer(1)};
    for (const SymExpr& f : e.operands()) {
        auto v = coeffs_of(f, x);
        if (!v) return std::nullopt;
        auto next = checked_mul(acc, *v);
        if (!next) return std::nullopt;
        acc = std::move(*next);
    }
    return acc;
}

std::optional<CoeffVec> power_coeffs(const SymExpr& e, std::string_view x) {
    const auto n = polynomial_exponent(e.exponent());
    if (!n) return std::nullopt;
    auto base = coeffs_of(e.base(), x);
    if (!base) return std::nullopt;
    if (auto monomial = number_monomial_power(*base, *n)) return monomial;
    CoeffVec acc{sym_integer(1)};
    for (std::uint32_t i = 0; i < *n; ++i) {
        auto next = checked_mul(acc, *base);
        if (!next) return std::nullopt;
        acc = std::move(*next);
    }
    return acc;
}

std::optional<CoeffVec> coeffs_of(const SymExpr& e, std::string_view x) {
    if (!sym_contains_symbol(e, x)) return CoeffVec{e};
    switch (e.kind()) {
        case SymKind::Symbol: return CoeffVec{sym_integer(0), sym_integer(1)};
        case SymKind::Add: return sum_coeffs(e, x);
        case SymKind::Mul: return product_coeffs(e, x);
        case SymKind::Pow: return power_coeffs(e, x);
        case SymKind::Func:
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return std::nullopt;
    }
    throw Panic("sym_poly_coeffs: invalid SymKind");
}

}  // namespace

bool sym_contains_symbol(const SymExpr& e, std::string_view name) {
    std::vector<SymExpr> symbols;
    sym_free_symbols(e, symbols);
    return std::ranges::any_of(symbols, [&](const SymExpr& s) { return s.symbol_name() == name; });
}

std::optional<CoeffVec> sym_poly_coeffs(const SymExpr& e, std::string_view x) {
    return coeffs_of(e, x);
}

std::optional<CoeffVec> coeff_vec_mul(const CoeffVec& a, const CoeffVec& b) {
    return checked_mul(a, b);
}

SymToPolyResult sym_to_poly(const SymExpr& e, const SymExpr& generator) {
    auto cs = sym_poly_coeffs(e, generator.symbol_name());
    if (!cs) return {std::nullopt, SymToPolyFailure::NotPolynomial};
    std::vector<Rational> exact;
    exact.reserve(cs->size());
    for (const SymExpr& c : *cs) {
        if (!c.is_number()) return {std::nullopt, SymToPolyFailure::InexactCoefficient};
        exact.push_back(c.number());
    }
    while (!exact.empty() && exact.back().is_zero()) exact.pop_back();
    return {Poly{std::move(exact), generator, std::nullopt}, SymToPolyFailure::NotPolynomial};
}

std::optional<Poly> sym_to_exact_poly(const SymExpr& e, const SymExpr& generator) {
    return sym_to_poly(e, generator).poly;
}

}  // namespace tn
