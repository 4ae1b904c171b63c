// Walks that rebuild or search an expression: expansion of products and
// integer powers of sums, containment of a subtree, and substitution of symbols.
#include "pysym/sym_expr.hpp"

#include <algorithm>

#include "py/work_limit.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_monomial_product.hpp"
#include "pysym/sym_value.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

// Powers of sums beyond this stay unexpanded.
constexpr std::int64_t max_expanded_power = 64;

std::span<const SymExpr> terms_of(const SymExpr& x) {
    if (x.is(SymKind::Add)) return x.operands();
    return {&x, 1};
}

std::optional<std::int64_t> small_positive_integer(const SymExpr& x) {
    if (!x.is_number() || !x.number().is_integer()) return std::nullopt;
    const BigInt n = x.number().numerator();
    if (!n.fits_i64() || n.to_i64() < 1 || n.to_i64() > max_expanded_power) return std::nullopt;
    return n.to_i64();
}

// One walk for both entries: counted, it ticks the work counter once per term
// it builds and answers nothing at the first tick past the limit.
using Expanded = std::optional<SymExpr>;

Expanded expand(const SymExpr& x, bool counted);

// Roots of one sum can multiply back into the sum, as (x + y)**(1/3) times
// (x + y)**(2/3) does: such a product is multiplied out once more, or the
// expansion would keep x*(x + y) as a term.
bool is_unexpanded_sum(const SymExpr& f) {
    if (f.is(SymKind::Add)) return true;
    return f.is(SymKind::Pow) && f.base().is(SymKind::Add) &&
           small_positive_integer(f.exponent()).has_value();
}
bool holds_unexpanded_sum(const SymExpr& t) {
    if (t.is(SymKind::Mul)) return std::ranges::any_of(t.operands(), is_unexpanded_sum);
    return t.is(SymKind::Pow) && is_unexpanded_sum(t);
}

Expanded expand_mul(SymExpr a, SymExpr b, bool counted) {
    // 1 times a canonical expression is that expression, term by term: the first factor of every product.
    if (sym_is_number(a, 1)) {
        if (counted) {
            for (std::size_t k = 0; k < terms_of(b).size(); ++k)
                if (!work_tick()) return std::nullopt;
        }
        return b;
    }
    const auto ta = terms_of(a);
    const auto tb = terms_of(b);
    SymExpr merged = sym_integer(0);
    switch (sym_monomial_product(ta, tb, counted, merged)) {
        case MonomialProduct::Built: return merged;
        case MonomialProduct::WorkLimit: return std::nullopt;
        case MonomialProduct::NotMonomials: break;
    }
    std::vector<SymExpr> products;
    products.reserve(ta.size() * tb.size());
    for (const SymExpr& x : ta) {
        for (const SymExpr& y : tb) {
            if (counted && !work_tick()) return std::nullopt;
            SymExpr p = sym_mul(x, y);
            if (holds_unexpanded_sum(p)) {
                Expanded e = expand(p, counted);
                if (!e) return std::nullopt;
                p = std::move(*e);
            }
            products.push_back(std::move(p));
        }
    }
    return sym_sum(std::move(products));
}

// A term c*s**k of a sum in one symbol s with exact coefficients.
struct MonomialTerm {
    Rational coefficient;
    const SymExpr* symbol = nullptr;  // none for a number
    std::uint64_t degree = 0;
};

std::optional<MonomialTerm> monomial_term(const SymExpr& t) {
    auto power_of_symbol = [](const SymExpr& f) -> std::optional<MonomialTerm> {
        if (f.is(SymKind::Symbol)) return MonomialTerm{rational_from_i64(1), &f, 1};
        if (!f.is(SymKind::Pow) || !f.base().is(SymKind::Symbol)) return std::nullopt;
        const auto k = small_positive_integer(f.exponent());
        if (!k) return std::nullopt;
        return MonomialTerm{rational_from_i64(1), &f.base(), static_cast<std::uint64_t>(*k)};
    };
    if (t.is_number()) return MonomialTerm{t.number(), nullptr, 0};
    if (t.is(SymKind::Mul)) {
        const auto ops = t.operands();
        if (ops.size() != 2 || !ops[0].is_number()) return std::nullopt;
        auto m = power_of_symbol(ops[1]);
        if (m) m->coefficient = ops[0].number();
        return m;
    }
    return power_of_symbol(t);
}

// The sum as a polynomial, when it is one in a single symbol with exact coefficients.
std::optional<Poly> univariate_poly(const SymExpr& sum) {
    std::vector<MonomialTerm> terms;
    const SymExpr* symbol = nullptr;
    std::uint64_t degree = 0;
    for (const SymExpr& t : sum.operands()) {
        auto m = monomial_term(t);
        if (!m) return std::nullopt;
        if (m->symbol) {
            if (symbol && symbol->symbol_name() != m->symbol->symbol_name()) return std::nullopt;
            symbol = m->symbol;
        }
        degree = std::max(degree, m->degree);
        terms.push_back(std::move(*m));
    }
    if (!symbol) return std::nullopt;
    Poly p{std::vector<Rational>(degree + 1), *symbol, std::nullopt};
    for (MonomialTerm& m : terms) rational_add_assign(p.coefficients[m.degree], m.coefficient);
    return p;
}

// A power of a sum in one symbol with exact coefficients, such as (x + 1)**40,
// is raised as a polynomial: the same canonical sum, without merging the
// partial products of every step. Nothing when it is no such power or the
// polynomial would pass the size bounds; counted, one tick per term built.
std::optional<Expanded> univariate_power(const SymExpr& base, std::int64_t n, bool counted) {
    const std::optional<Poly> p = univariate_poly(base);
    if (!p) return std::nullopt;
    std::optional<Poly> raised = poly_pow(*p, static_cast<std::uint64_t>(n));
    if (!raised) return std::nullopt;
    if (counted) {
        for (std::size_t k = 0; k < raised->coefficients.size(); ++k)
            if (!work_tick()) return Expanded();
    }
    return Expanded(poly_to_sym(*raised));
}

Expanded expand_power(const SymExpr& x, bool counted) {
    Expanded b = expand(x.base(), counted);
    if (!b) return std::nullopt;
    if (b->is(SymKind::Add)) {
        if (auto n = small_positive_integer(x.exponent())) {
            if (auto fast = univariate_power(*b, *n, counted)) return std::move(*fast);
            SymExpr acc = sym_integer(1);
            for (std::int64_t i = 0; i < *n; ++i) {
                Expanded next = expand_mul(std::move(acc), *b, counted);
                if (!next) return std::nullopt;
                acc = std::move(*next);
            }
            return acc;
        }
    }
    return sym_pow(std::move(*b), x.exponent());
}

Expanded expand(const SymExpr& x, bool counted) {
    switch (x.kind()) {
        case SymKind::Add: {
            std::vector<SymExpr> terms;
            terms.reserve(x.operands().size());
            bool changed = false;
            for (const SymExpr& t : x.operands()) {
                Expanded e = expand(t, counted);
                if (!e) return std::nullopt;
                changed = changed || e->node() != t.node();
                terms.push_back(std::move(*e));
            }
            // The canonical sum of a canonical sum's own terms is that sum.
            if (!changed) return x;
            return sym_sum(std::move(terms));
        }
        case SymKind::Mul: {
            SymExpr acc = sym_integer(1);
            for (const SymExpr& f : x.operands()) {
                Expanded e = expand(f, counted);
                if (!e) return std::nullopt;
                Expanded next = expand_mul(std::move(acc), std::move(*e), counted);
                if (!next) return std::nullopt;
                acc = std::move(*next);
            }
            return acc;
        }
        case SymKind::Pow: return expand_power(x, counted);
        case SymKind::Func: {
            Expanded a = expand(x.argument(), counted);
            if (!a) return std::nullopt;
            return sym_func(x.func(), std::move(*a));
        }
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::Symbol:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return x;
    }
    throw Panic("sym_expand: invalid SymKind");
}

}  // namespace

SymExpr sym_expand_mul(SymExpr a, SymExpr b) {
    return *expand_mul(std::move(a), std::move(b), false);
}

SymExpr sym_expand(const SymExpr& x) {
    return *expand(x, false);
}

Result<SymExpr, RuntimeError> sym_expand_counted(const SymExpr& x) {
    Expanded e = expand(x, true);
    if (!e) return tn::unexpected(work_limit_error());
    return std::move(*e);
}

bool sym_contains(const SymExpr& x, const SymExpr& target) {
    if (sym_eq(x, target)) return true;
    switch (x.kind()) {
        case SymKind::Pow: return sym_contains(x.base(), target) || sym_contains(x.exponent(), target);
        case SymKind::Func: return sym_contains(x.argument(), target);
        case SymKind::Add:
        case SymKind::Mul:
            return std::ranges::any_of(x.operands(),
                                       [&](const SymExpr& c) { return sym_contains(c, target); });
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::Symbol:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return false;
    }
    throw Panic("sym_contains: invalid SymKind");
}

namespace {

// Nothing when the subtree holds no substituted symbol, so untouched subtrees
// are shared as they are (rebuilding them could reorder an exact radical).
std::optional<SymExpr> subs_changed(const SymExpr& x, std::span<const SymSubstitution> pairs) {
    switch (x.kind()) {
        case SymKind::Symbol: {
            const auto it = std::ranges::find(pairs, x.symbol_name(), &SymSubstitution::name);
            if (it == pairs.end()) return std::nullopt;
            return it->replacement;
        }
        case SymKind::Add:
        case SymKind::Mul: {
            const auto ops = x.operands();
            std::vector<SymExpr> rebuilt;
            bool changed = false;
            for (std::size_t i = 0; i < ops.size(); ++i) {
                auto c = subs_changed(ops[i], pairs);
                if (c && !changed) {
                    changed = true;
                    rebuilt.reserve(ops.size());
                    rebuilt.insert(rebuilt.end(), ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(i));
                }
                if (changed) rebuilt.push_back(c ? std::move(*c) : ops[i]);
            }
            if (!changed) return std::nullopt;
            return x.is(SymKind::Add) ? sym_sum(std::move(rebuilt)) : sym_product(std::move(rebuilt));
        }
        case SymKind::Pow: {
            auto b = subs_changed(x.base(), pairs);
            auto e = subs_changed(x.exponent(), pairs);
            if (!b && !e) return std::nullopt;
            return sym_pow(b ? std::move(*b) : x.base(), e ? std::move(*e) : x.exponent());
        }
        case SymKind::Func: {
            auto a = subs_changed(x.argument(), pairs);
            if (!a) return std::nullopt;
            return sym_func(x.func(), std::move(*a));
        }
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return std::nullopt;
    }
    throw Panic("sym_subs: invalid SymKind");
}

}  // namespace

SymExpr sym_subs(const SymExpr& x, std::span<const SymSubstitution> pairs) {
    if (pairs.empty()) return x;
    auto changed = subs_changed(x, pairs);
    return changed ? std::move(*changed) : x;
}

}  // namespace tn
