// The canonical sum and product, and the operations that scale a term by a
// numeric coefficient. Like terms and equal bases are found by a stable sort
// on the canonical order followed by merging runs of equal keys: the same
// result as an ordered map, with one allocation instead of one per key.
#include <algorithm>
#include <optional>
#include <utility>

#include "py/operators.hpp"
#include "pysym/sym_canonical.hpp"
#include "pysym/sym_expr.hpp"

namespace tn {

namespace {

// One level of flattening: operands of the same kind are replaced by their children.
std::vector<SymExpr> flatten(std::vector<SymExpr> items, SymKind kind) {
    if (std::ranges::none_of(items, [&](const SymExpr& x) { return x.is(kind); })) return items;
    std::vector<SymExpr> flat;
    flat.reserve(items.size() + 4);
    for (SymExpr& x : items) {
        if (x.is(kind)) {
            const auto ops = x.operands();
            flat.insert(flat.end(), ops.begin(), ops.end());
        } else {
            flat.push_back(std::move(x));
        }
    }
    return flat;
}

SymExpr list_with_coefficient(Rational c, std::span<const SymExpr> factors) {
    std::vector<SymExpr> ops;
    ops.reserve(factors.size() + 1);
    ops.push_back(sym_number(std::move(c)));
    ops.insert(ops.end(), factors.begin(), factors.end());
    return sym_list_node(SymKind::Mul, std::move(ops));
}

void sort_canonical(std::vector<SymExpr>& items) {
    std::ranges::stable_sort(items, SymLess{});
}

}  // namespace

// ---- Sum

namespace {

struct LikeTerm {
    SymExpr rest;
    Rational coefficient;
};

// Absorbing terms: nan wins; one complex infinity swallows the rest, two make nan.
std::optional<SymExpr> absorbing_sum(const std::vector<SymExpr>& terms) {
    int infinities = 0;
    for (const SymExpr& t : terms) {
        if (t.is(SymKind::NaN)) return sym_nan();
        if (t.is(SymKind::ComplexInfinity)) ++infinities;
    }
    if (infinities >= 2) return sym_nan();
    if (infinities == 1) return sym_complex_infinity();
    return std::nullopt;
}

std::vector<SymExpr> merge_like_terms(std::vector<LikeTerm>& parts) {
    std::ranges::stable_sort(parts, SymLess{}, &LikeTerm::rest);
    std::vector<SymExpr> out;
    out.reserve(parts.size() + 1);
    for (std::size_t i = 0; i < parts.size();) {
        std::size_t j = i + 1;
        Rational c = std::move(parts[i].coefficient);
        for (; j < parts.size() && sym_eq(parts[j].rest, parts[i].rest); ++j)
            rational_add_assign(c, parts[j].coefficient);
        if (!c.is_zero()) out.push_back(sym_with_coefficient(std::move(c), std::move(parts[i].rest)));
        i = j;
    }
    return out;
}

}  // namespace

SymExpr sym_sum(std::vector<SymExpr> terms) {
    std::vector<SymExpr> flat = flatten(std::move(terms), SymKind::Add);
    if (auto absorbed = absorbing_sum(flat)) return std::move(*absorbed);

    Rational total;
    std::vector<LikeTerm> parts;
    parts.reserve(flat.size());
    for (const SymExpr& t : flat) {
        if (t.is_number()) {
            rational_add_assign(total, t.number());
        } else {
            auto [c, rest] = sym_split_coefficient(t);
            parts.push_back({std::move(rest), std::move(c)});
        }
    }
    flat.clear();

    std::vector<SymExpr> out = merge_like_terms(parts);
    if (!total.is_zero()) out.insert(out.begin(), sym_number(std::move(total)));
    if (out.empty()) return sym_integer(0);
    if (out.size() == 1) return std::move(out[0]);
    sort_canonical(out);
    return sym_checked(sym_list_node(SymKind::Add, std::move(out)), "sym_sum");
}

SymExpr sym_add(SymExpr a, SymExpr b) {
    std::vector<SymExpr> terms;
    terms.reserve(2);
    terms.push_back(std::move(a));
    terms.push_back(std::move(b));
    return sym_sum(std::move(terms));
}

SymExpr sym_sub(SymExpr a, SymExpr b) {
    return sym_add(std::move(a), sym_neg(std::move(b)));
}

// ---- Coefficients

SymExpr sym_with_coefficient(Rational c, SymExpr r) {
    if (c.is_zero()) return sym_integer(0);
    if (r.is_number() && r.number().is_one()) return sym_number(std::move(c));
    if (c.is_one()) return r;
    if (r.is(SymKind::Add)) return sym_sum(sym_distribute_coefficient(c, r.operands()));
    // A number, or a Mul that already has a coefficient (callers pass neither): the
    // canonical product folds the two numbers.
    if (r.is_number() || (r.is(SymKind::Mul) && r.operands()[0].is_number()))
        return sym_mul(sym_number(std::move(c)), std::move(r));
    if (r.is(SymKind::Mul))
        return sym_checked(list_with_coefficient(std::move(c), r.operands()), "sym_with_coefficient");
    return sym_checked(list_with_coefficient(std::move(c), std::span<const SymExpr>(&r, 1)),
                       "sym_with_coefficient");
}

std::vector<SymExpr> sym_distribute_coefficient(const Rational& c, std::span<const SymExpr> terms) {
    std::vector<SymExpr> out;
    out.reserve(terms.size());
    for (const SymExpr& t : terms) out.push_back(sym_mul(sym_number(c), t));
    return out;
}

// ---- Product

namespace {

struct BasePower {
    SymExpr base;
    SymExpr exponent;
};

enum class ProductAbsorb { None, Zero, Infinity, NaN };

// Multiplies q into the coefficient unless the product could pass max_exact_bits:
// repeated squaring of an expression would otherwise double its coefficient
// without end, and GMP aborts the process when an allocation fails.
bool fold_into(Rational& coefficient, const Rational& q) {
    if (coefficient.numerator_bits() + q.numerator_bits() > max_exact_bits ||
        coefficient.denominator_bits() + q.denominator_bits() > max_exact_bits)
        return false;
    coefficient = rational_mul(coefficient, q);
    return true;
}

// A number too large to fold stays a factor, as the unevaluated power n**1.
SymExpr unfolded_number(Rational q) {
    return sym_checked(sym_pow_node(sym_number(std::move(q)), sym_integer(1)), "sym_product");
}

ProductAbsorb absorbing_product(const std::vector<SymExpr>& factors) {
    bool infinity = false;
    bool zero = false;
    for (const SymExpr& f : factors) {
        if (f.is(SymKind::NaN)) return ProductAbsorb::NaN;
        if (f.is(SymKind::ComplexInfinity)) infinity = true;
        if (f.is_number() && f.number().is_zero()) zero = true;
    }
    if (infinity) return zero ? ProductAbsorb::NaN : ProductAbsorb::Infinity;
    return zero ? ProductAbsorb::Zero : ProductAbsorb::None;
}

// exp(a) counts as base E with exponent a; a Pow by its base; anything else is its own base to the power 1.
BasePower as_base_power(SymExpr f) {
    if (f.is(SymKind::Func) && f.func() == SymFunc::Exp) return {sym_e(), f.argument()};
    if (f.is(SymKind::Pow)) return {f.base(), f.exponent()};
    return {std::move(f), sym_integer(1)};
}

bool has_repeated_base(const std::vector<SymExpr>& factors) {
    for (std::size_t i = 0; i < factors.size(); ++i) {
        if (factors[i].is_number()) continue;
        const SymExpr base = as_base_power(factors[i]).base;
        for (std::size_t j = i + 1; j < factors.size(); ++j)
            if (!factors[j].is_number() && sym_eq(as_base_power(factors[j]).base, base)) return true;
    }
    return false;
}

SymExpr combined_exponent(std::span<BasePower> run) {
    if (run.size() == 1) return std::move(run[0].exponent);
    std::vector<SymExpr> exponents;
    exponents.reserve(run.size());
    for (BasePower& p : run) exponents.push_back(std::move(p.exponent));
    return sym_sum(std::move(exponents));
}

// The product's coefficient times the rest, with a lone sum taking the coefficient term by term.
SymExpr assemble_product(Rational coefficient, std::vector<SymExpr> factors) {
    if (factors.empty()) return sym_number(std::move(coefficient));
    if (factors.size() == 1) {
        if (coefficient.is_one()) return std::move(factors[0]);
        if (factors[0].is(SymKind::Add))
            return sym_sum(sym_distribute_coefficient(coefficient, factors[0].operands()));
        return list_with_coefficient(std::move(coefficient), factors);
    }
    if (coefficient.is_one()) return sym_list_node(SymKind::Mul, std::move(factors));
    return list_with_coefficient(std::move(coefficient), factors);
}

// One pass of merging the factors' powers of one base into `out`, the numbers into the coefficient;
// a factor that absorbs the whole product (complex infinity, nan) is returned instead. `rebased` says
// whether a merged power came out in a base of its own.
std::optional<SymExpr> merge_powers(std::vector<SymExpr>& flat, Rational& coefficient,
                                    std::vector<SymExpr>& out, bool& rebased) {
    std::vector<BasePower> powers;
    powers.reserve(flat.size());
    for (SymExpr& f : flat) {
        if (!f.is_number())
            powers.push_back(as_base_power(std::move(f)));
        else if (!fold_into(coefficient, f.number()))
            powers.push_back({std::move(f), sym_integer(1)});
    }
    flat.clear();
    std::ranges::stable_sort(powers, SymLess{}, &BasePower::base);

    out.reserve(powers.size());
    for (std::size_t i = 0; i < powers.size();) {
        std::size_t j = i + 1;
        while (j < powers.size() && sym_eq(powers[j].base, powers[i].base)) ++j;
        SymExpr exponent = combined_exponent(std::span(powers).subspan(i, j - i));
        const SymExpr base = powers[i].base;
        SymExpr power = sym_pow(std::move(powers[i].base), std::move(exponent));
        i = j;
        if (!power.is_number())
            rebased = rebased || power.is(SymKind::Mul) || !sym_eq(as_base_power(power).base, base);
        switch (power.kind()) {
            case SymKind::Number:
                if (!fold_into(coefficient, power.number())) out.push_back(unfolded_number(power.number()));
                break;
            case SymKind::Mul:
                for (const SymExpr& p : power.operands()) {
                    if (!p.is_number())
                        out.push_back(p);
                    else if (!fold_into(coefficient, p.number()))
                        out.push_back(unfolded_number(p.number()));
                }
                break;
            case SymKind::ComplexInfinity: return sym_complex_infinity();
            // Merged exponents can make nan (x**zoo * x**zoo), which absorbs the product.
            case SymKind::NaN: return sym_nan();
            case SymKind::Pi:
            case SymKind::E:
            case SymKind::Symbol:
            case SymKind::Add:
            case SymKind::Pow:
            case SymKind::Func: out.push_back(std::move(power)); break;
        }
    }
    return std::nullopt;
}

}  // namespace

SymExpr sym_product(std::vector<SymExpr> factors) {
    std::vector<SymExpr> flat = flatten(std::move(factors), SymKind::Mul);
    switch (absorbing_product(flat)) {
        case ProductAbsorb::NaN: return sym_nan();
        case ProductAbsorb::Infinity: return sym_complex_infinity();
        case ProductAbsorb::Zero: return sym_integer(0);
        case ProductAbsorb::None: break;
    }

    Rational coefficient = rational_from_i64(1);
    std::vector<SymExpr> out;
    // A merged power can come out in another base (Abs(x)*Abs(x) is x**2), which may meet a power
    // of that base merged apart (x**4): the factors are merged again, a pass or two at most.
    for (int pass = 0;; ++pass) {
        bool rebased = false;
        if (std::optional<SymExpr> absorbed = merge_powers(flat, coefficient, out, rebased))
            return std::move(*absorbed);
        if (pass == 2 || !rebased || !has_repeated_base(out)) break;
        flat = std::exchange(out, {});
    }
    if (coefficient.is_zero()) return sym_integer(0);
    if (out.size() >= 2) sort_canonical(out);
    return sym_checked(assemble_product(std::move(coefficient), std::move(out)), "sym_product");
}

SymExpr sym_mul(SymExpr a, SymExpr b) {
    std::vector<SymExpr> factors;
    factors.reserve(2);
    factors.push_back(std::move(a));
    factors.push_back(std::move(b));
    return sym_product(std::move(factors));
}

}  // namespace tn
