// Monomials as a coefficient and a fixed vector of exponents over the symbols of
// both operands. The pairs' products are sorted by exponent vector and each run
// is summed; only the distinct terms that survive become nodes. Those are built
// in the canonical form directly, as the canonical constructors would leave
// them (debug builds check each), without splitting and merging them again.
#include "pysym/sym_monomial_product.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "py/operators.hpp"
#include "py/work_limit.hpp"
#include "pyfrac/gmp_access.hpp"
#include "pysym/sym_canonical.hpp"

namespace tn {

namespace {

// More symbols than this take the general path; typed formulas use at most four.
constexpr std::size_t max_symbols = 6;
using Exponents = std::array<std::uint32_t, max_symbols>;

struct Monomial {
    const Rational* coefficient;        // of a Number operand or factor; the shared one for 1
    std::optional<std::int64_t> small;  // the coefficient, when it is an integer of 64 bits
    Exponents exponents{};
};

struct Symbols {
    std::array<const SymExpr*, max_symbols> nodes{};
    std::size_t count = 0;

    // The slot of the symbol, added when new; nothing past max_symbols.
    std::optional<std::size_t> slot(const SymExpr& s) {
        for (std::size_t i = 0; i < count; ++i)
            if (nodes[i]->symbol_name() == s.symbol_name()) return i;
        if (count == max_symbols) return std::nullopt;
        nodes[count] = &s;
        return count++;
    }
};

// Coefficients past this size leave the product to sym_product, which keeps a
// coefficient too large to fold as a factor of its own.
bool is_small_coefficient(const Rational& c) {
    return c.numerator_bits() <= max_exact_bits / 2 && c.denominator_bits() <= max_exact_bits / 2;
}

// The coefficient as a 64-bit integer, read without building a BigInt.
std::optional<std::int64_t> small_integer(const Rational& c) {
    if (!c.is_integer() || !mpz_fits_slong_p(mpq_numref(mpq(c)))) return std::nullopt;
    return mpz_get_si(mpq_numref(mpq(c)));
}

// An exponent of 2 to 2**31 - 1: the sum of two stays within 32 bits.
std::optional<std::uint32_t> positive_exponent(const SymExpr& e) {
    if (!e.is_number() || !e.number().is_integer() || e.number().sign() <= 0) return std::nullopt;
    const BigInt n = e.number().numerator();
    if (!n.fits_i64() || n.to_i64() > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(n.to_i64());
}

// A factor s or s**k into m; false when it is neither.
bool add_factor(const SymExpr& f, Symbols& symbols, Monomial& m) {
    const SymExpr* base = &f;
    std::uint32_t k = 1;
    if (f.is(SymKind::Pow)) {
        const auto e = positive_exponent(f.exponent());
        if (!e) return false;
        base = &f.base();
        k = *e;
    }
    if (!base->is(SymKind::Symbol)) return false;
    const auto slot = symbols.slot(*base);
    if (!slot) return false;
    m.exponents[*slot] = k;  // canonical products hold each base once
    return true;
}

std::optional<Monomial> read_monomial(const SymExpr& t, Symbols& symbols, const Rational& one) {
    Monomial m{&one, 1};
    if (t.is_number()) {
        if (!is_small_coefficient(t.number())) return std::nullopt;
        m.coefficient = &t.number();
        m.small = small_integer(t.number());
        return m;
    }
    if (!t.is(SymKind::Mul)) return add_factor(t, symbols, m) ? std::optional(m) : std::nullopt;
    const auto factors = t.operands();
    std::size_t first = 0;
    if (factors[0].is_number()) {
        if (!is_small_coefficient(factors[0].number())) return std::nullopt;
        m.coefficient = &factors[0].number();
        first = 1;
    }
    for (std::size_t i = first; i < factors.size(); ++i)
        if (!add_factor(factors[i], symbols, m)) return std::nullopt;
    m.small = small_integer(*m.coefficient);
    return m;
}

std::optional<std::vector<Monomial>> read_monomials(std::span<const SymExpr> terms, Symbols& symbols,
                                                    const Rational& one) {
    std::vector<Monomial> out;
    out.reserve(terms.size());
    for (const SymExpr& t : terms) {
        auto m = read_monomial(t, symbols, one);
        if (!m) return std::nullopt;
        out.push_back(*m);
    }
    return out;
}

struct PairProduct {
    Exponents exponents;
    const Monomial* a;
    const Monomial* b;
};

// The sum of a run's coefficient products: in 128 bits while the coefficients
// are 64-bit integers and no partial sum overflows, else in exact rationals.
Rational run_coefficient(std::span<const PairProduct> run) {
    Int128 sum = 0;
    bool fits = true;
    for (const PairProduct& p : run) {
        if (!p.a->small || !p.b->small) {
            fits = false;
            break;
        }
        const Int128 product = static_cast<Int128>(*p.a->small) * *p.b->small;  // below 2**126 in size
        if (__builtin_add_overflow(sum, product, &sum)) {
            fits = false;
            break;
        }
    }
    if (fits) {
        const auto low = static_cast<std::int64_t>(sum);
        return low == sum ? rational_from_i64(low) : rational_from_bigint(BigInt::from_i128(sum));
    }
    Rational c;
    for (const PairProduct& p : run)
        rational_add_assign(c, rational_mul(*p.a->coefficient, *p.b->coefficient));
    return c;
}

// The term c * s1**k1 * ... as sym_product and sym_with_coefficient make it:
// the coefficient first unless it is 1, then the powers in canonical order.
SymExpr build_term(Rational c, const Exponents& exponents, const Symbols& symbols) {
    std::vector<SymExpr> ops;
    ops.reserve(symbols.count + 1);
    if (!c.is_one()) ops.push_back(sym_number(std::move(c)));
    const auto first_factor = static_cast<std::ptrdiff_t>(ops.size());
    for (std::size_t i = 0; i < symbols.count; ++i) {
        if (exponents[i] == 0) continue;
        ops.push_back(exponents[i] == 1 ? *symbols.nodes[i]
                                        : sym_pow(*symbols.nodes[i], sym_integer(exponents[i])));
    }
    if (ops.empty()) return sym_integer(1);
    if (ops.size() == 1) return std::move(ops[0]);
    std::sort(ops.begin() + first_factor, ops.end(), SymLess{});
    return sym_checked(sym_list_node(SymKind::Mul, std::move(ops)), "sym_monomial_product");
}

// Distinct terms need no merging: only the canonical order of a sum.
SymExpr build_sum(std::vector<SymExpr> terms) {
    if (terms.empty()) return sym_integer(0);
    if (terms.size() == 1) return std::move(terms[0]);
    std::ranges::sort(terms, SymLess{});
    return sym_checked(sym_list_node(SymKind::Add, std::move(terms)), "sym_monomial_product");
}

}  // namespace

MonomialProduct sym_monomial_product(std::span<const SymExpr> a, std::span<const SymExpr> b, bool counted,
                                     SymExpr& out) {
    const Rational one = rational_from_i64(1);
    Symbols symbols;
    const auto ma = read_monomials(a, symbols, one);
    if (!ma) return MonomialProduct::NotMonomials;
    const auto mb = read_monomials(b, symbols, one);
    if (!mb) return MonomialProduct::NotMonomials;

    std::vector<PairProduct> pairs;
    pairs.reserve(ma->size() * mb->size());
    for (const Monomial& x : *ma) {
        for (const Monomial& y : *mb) {
            if (counted && !work_tick()) return MonomialProduct::WorkLimit;
            PairProduct p{{}, &x, &y};
            for (std::size_t i = 0; i < symbols.count; ++i) p.exponents[i] = x.exponents[i] + y.exponents[i];
            pairs.push_back(p);
        }
    }
    std::ranges::sort(pairs, {}, &PairProduct::exponents);

    std::vector<SymExpr> terms;
    for (std::size_t i = 0; i < pairs.size();) {
        std::size_t j = i + 1;
        while (j < pairs.size() && pairs[j].exponents == pairs[i].exponents) ++j;
        Rational c = run_coefficient(std::span(pairs).subspan(i, j - i));
        if (!c.is_zero()) terms.push_back(build_term(std::move(c), pairs[i].exponents, symbols));
        i = j;
    }
    out = build_sum(std::move(terms));
    return MonomialProduct::Built;
}

}  // namespace tn
