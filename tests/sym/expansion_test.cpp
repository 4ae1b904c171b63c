// Expansion: a power of a sum in one symbol is raised as a polynomial, which
// must give the very tree that multiplying the sum in, one factor at a time,
// gives; the coefficients are checked against python3's binomial sums too. A
// product of sums of monomials is merged on exponent vectors, which must give
// the very tree that the canonical product of every pair and their canonical
// sum give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "../pysym/sym_builders.hpp"
#include "py/operators.hpp"
#include "pysym/sym_monomial_product.hpp"
#include "pysym/sym_value.hpp"
#include "tn/work_slots.hpp"

namespace tn::test {
namespace {

SymExpr multiplied_in(const SymExpr& sum, int n) {
    SymExpr acc = num(1);
    for (int i = 0; i < n; ++i) acc = sym_expand_mul(std::move(acc), sum);
    return acc;
}

TEST(SymExpand, PowersOfOneSymbolSumsAgreeWithRepeatedProducts) {
    const std::function<SymExpr()> bases[] = {
        [] { return x() + 1; },
        [] { return 2 * x() - num(3, 2); },
        [] { return pw(x(), num(3)) - x() + 5; },
        [] { return pw(x(), num(2)) / num(3) + num(1, 7); },
        [] { return -x() - 1; },
        [] { return pw(sym("t"), num(5)) + 4 * sym("t"); },
    };
    for (const auto& build : bases) {
        const SymExpr base = build();
        for (int n : {1, 2, 3, 7, 16, 40, 64}) {
            SCOPED_TRACE(sym_to_text(base) + " to the " + std::to_string(n));
            const SymExpr expected = multiplied_in(base, n);
            EXPECT_TRUE(sym_eq(sym_expand(pw(base, num(n))), expected));
            auto counted = sym_expand_counted(pw(base, num(n)));
            ASSERT_TRUE(counted.has_value());
            EXPECT_TRUE(sym_eq(*counted, expected));
        }
    }
}

// Products and small powers of sums in x and y, in one symbol or two.
SymExpr random_polynomial_tree(std::mt19937& rng, int depth) {
    std::uniform_int_distribution<int> pick(0, depth <= 0 ? 2 : 5);
    std::uniform_int_distribution<std::int64_t> small(-4, 4);
    switch (pick(rng)) {
        case 0: return x();
        case 1: return y();
        case 2: return num(small(rng), 3);
        case 3: return random_polynomial_tree(rng, depth - 1) + random_polynomial_tree(rng, depth - 1);
        case 4: return random_polynomial_tree(rng, depth - 1) * random_polynomial_tree(rng, depth - 1);
        default: return pw(random_polynomial_tree(rng, depth - 1) + 1, num(std::abs(small(rng)) + 2));
    }
}

// The expansion stands for the same polynomial: the same exact value at random rational points.
TEST(SymExpand, RandomTreesKeepTheirValue) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<std::int64_t> numerator(-7, 7);
    std::uniform_int_distribution<std::uint64_t> denominator(1, 5);
    for (int round = 0; round < 300; ++round) {
        const SymExpr e = random_polynomial_tree(rng, 4);
        SCOPED_TRACE(sym_to_text(e));
        auto expanded = sym_expand_counted(e);
        ASSERT_TRUE(expanded.has_value());
        for (int i = 0; i < 3; ++i) {
            const std::vector<SymSubstitution> point{{"x", num(numerator(rng), denominator(rng))},
                                                     {"y", num(numerator(rng), denominator(rng))}};
            const SymExpr a = sym_subs(e, point);
            const SymExpr b = sym_subs(*expanded, point);
            ASSERT_TRUE(a.is_number() && b.is_number()) << sym_to_text(a) << " and " << sym_to_text(b);
            EXPECT_EQ(a.number(), b.number()) << sym_to_text(*expanded);
        }
    }
}

std::span<const SymExpr> terms_of(const SymExpr& e) {
    return e.is(SymKind::Add) ? e.operands() : std::span<const SymExpr>(&e, 1);
}

// The product the general path builds: sym_mul of every pair, then sym_sum.
SymExpr pairwise_product(const SymExpr& a, const SymExpr& b) {
    std::vector<SymExpr> products;
    for (const SymExpr& s : terms_of(a))
        for (const SymExpr& t : terms_of(b)) products.push_back(sym_mul(s, t));
    return sym_sum(std::move(products));
}

MonomialProduct monomial_product(const SymExpr& a, const SymExpr& b, SymExpr& out) {
    return sym_monomial_product(terms_of(a), terms_of(b), false, out);
}

TEST(SymExpand, MonomialProductsAgreeWithPairwiseProducts) {
    const SymExpr z = sym("z");
    const SymExpr edge = num(std::numeric_limits<std::int64_t>::max());
    const SymExpr least = num(std::numeric_limits<std::int64_t>::min());
    struct Case {
        std::string_view what;
        SymExpr a, b;
    };
    const Case cases[] = {
        {"difference of squares", x() + y(), x() - y()},
        {"cross terms cancel", pw(x(), num(2)) + x() * y() + pw(y(), num(2)), x() - y()},
        {"constants", num(3, 4), num(-2)},
        {"a constant and a sum", num(-3), 2 * x() - y() + 5},
        {"fractions", x() / num(3) + num(1, 2) * y(), num(3, 5) * x() * y() - num(7, 2)},
        {"three symbols", x() * y() + y() * z + z * x(), x() + y() + z - 1},
        {"high powers", pw(x(), num(60)) * pw(y(), num(3)) - 1, pw(x(), num(4)) + pw(y(), num(61))},
        {"one symbol", 2 * pw(x(), num(2)) + 3 * x() - 1,
         pw(x(), num(3)) + 3 * pw(x(), num(2)) + 3 * x() + 1},
        {"a monomial times itself", -2 * x() * pw(y(), num(2)), -2 * x() * pw(y(), num(2))},
        {"six symbols", x() + y() + z + sym("t") + sym("u"), sym("v") - x()},
        // Products past 64 bits; in the square of the most negative one, two products of 2**126 each
        // give the term in x*y, whose sum passes 128 bits.
        {"coefficients at the 64-bit edge", edge * x() + edge * y() - edge, edge * x() + edge * y() + edge},
        {"the most negative 64-bit coefficient", least * x() + least * y(), least * x() + least * y()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SymExpr out = num(0);
        ASSERT_EQ(monomial_product(c.a, c.b, out), MonomialProduct::Built);
        const SymExpr expected = pairwise_product(c.a, c.b);
        EXPECT_TRUE(sym_eq(out, expected)) << sym_to_text(out) << " against " << sym_to_text(expected);
        EXPECT_TRUE(sym_eq(sym_expand_mul(c.a, c.b), expected));
    }
}

// Terms the exponent vectors cannot hold go the general path, which still gives the pairwise product.
TEST(SymExpand, NonMonomialTermsTakeTheGeneralPath) {
    const Rational huge = rational_pow(rational_from_i64(2), max_exact_bits / 2 + 1);
    struct Case {
        std::string_view what;
        SymExpr a, b;
    };
    const Case cases[] = {
        {"pi", pi() * x() + 1, x() - 1},
        {"a function", f(SymFunc::Sin, x()) + x(), x() + 2},
        {"a negative power", pw(x(), num(-1)) + y(), x() + y()},
        {"a fractional power", pw(x(), num(1, 2)) + 1, x() - 1},
        {"a numeric radical", sym_sqrt(num(2)) * x() + 1, x() + 1},
        {"seven symbols", x() + y() + sym("z") + sym("t") + sym("u") + sym("v"), sym("w") + 1},
        {"a coefficient past half the bound", sym_number(huge) * x() + 1, x() + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SymExpr out = num(0);
        EXPECT_EQ(monomial_product(c.a, c.b, out), MonomialProduct::NotMonomials);
        EXPECT_TRUE(sym_eq(sym_expand_mul(c.a, c.b), pairwise_product(c.a, c.b)));
    }
}

// Random sums of monomials in x, y and z with small fractional coefficients.
SymExpr random_monomial_sum(std::mt19937& rng) {
    std::uniform_int_distribution<int> terms(1, 6);
    std::uniform_int_distribution<std::int64_t> numerator(-3, 3);
    std::uniform_int_distribution<std::uint64_t> denominator(1, 3);
    std::uniform_int_distribution<std::int64_t> power(0, 3);
    std::vector<SymExpr> parts;
    for (int k = terms(rng); k > 0; --k) {
        SymExpr t = num(numerator(rng), denominator(rng));
        for (const char* s : {"x", "y", "z"}) t = t * pw(sym(s), num(power(rng)));
        parts.push_back(std::move(t));
    }
    return sym_sum(std::move(parts));
}

TEST(SymExpand, RandomMonomialProductsAgreeWithPairwiseProducts) {
    std::mt19937 rng(20261217);
    for (int round = 0; round < 300; ++round) {
        const SymExpr a = random_monomial_sum(rng);
        const SymExpr b = random_monomial_sum(rng);
        SCOPED_TRACE(sym_to_text(a) + " times " + sym_to_text(b));
        SymExpr out = num(0);
        ASSERT_EQ(monomial_product(a, b, out), MonomialProduct::Built);
        EXPECT_TRUE(sym_eq(out, pairwise_product(a, b))) << sym_to_text(out);
    }
}

// A counted expansion ticks once for every pair of terms it multiplies, the
// first factor's pairs with 1 included (the term -y is the product of -1 and y:
// two more), and stops at the limit.
TEST(SymExpand, CountedProductsTickOncePerPairOfTerms) {
    struct Case {
        std::string_view what;
        SymExpr e;
        std::uint64_t ticks;
    };
    const Case cases[] = {
        {"(x + y + 1)(x - y)", (x() + y() + 1) * (x() - y()), 2 + 3 + 3 * 2},
        {"(x + y)**2", pw(x() + y(), num(2)), 2 + 2 * 2},
        {"(x + 1)(y + 2)(x - y)", (x() + 1) * (y() + 2) * (x() - y()), 2 + 2 + 2 * 2 + 4 * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkSlots& slots = work_slots();
        const WorkSlots saved = slots;
        const std::uint64_t before = slots.counter;
        ASSERT_TRUE(sym_expand_counted(c.e).has_value());
        EXPECT_EQ(slots.counter - before, c.ticks);
        slots.limit = slots.counter + c.ticks - 1;
        EXPECT_FALSE(sym_expand_counted(c.e).has_value());
        slots.limit = saved.limit;
        slots.exceeded = saved.exceeded;
    }
}

// Roots of one sum multiply back into it, (x + y)**(1/3) * (x + y)**(2/3) into
// x + y; the expansion multiplies such a product out too, so that no term keeps
// a sum as a factor. Multiplied out by hand, each checked by python3 with
// fractions at rational points where the roots are rational.
TEST(SymExpand, RootsThatMultiplyBackIntoTheirSum) {
    const SymExpr cube_root = pw(x() + y(), num(1, 3));
    const SymExpr root = pw(x() + 1, num(1, 2));
    struct Case {
        std::string_view what;
        SymExpr e;
        std::string_view expanded;
    };
    const Case cases[] = {
        {"x*((x + y)**(1/3) + 1)**3", x() * pw(cube_root + 1, num(3)),
         "x*y + x**2 + x + 3*x*(x + y)**(1/3) + 3*x*(x + y)**(2/3)"},
        {"(sqrt(x + 1) + y)**2*x", pw(root + y(), num(2)) * x(), "x*y**2 + 2*x*y*sqrt(x + 1) + x**2 + x"},
        {"(sqrt(x + 1)*y + (x + 1)**(3/2))**2", pw(root * y() + pw(x() + 1, num(3, 2)), num(2)),
         "2*y*x**2 + x*y**2 + x**3 + 3*x**2 + 4*x*y + y**2 + 2*y + 3*x + 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sym_to_text(sym_expand(c.e)), c.expanded);
        auto counted = sym_expand_counted(c.e);
        ASSERT_TRUE(counted.has_value());
        EXPECT_EQ(sym_to_text(*counted), c.expanded);
    }
}

// python3: [math.comb(40, k) * 3**k * (-2)**(40 - k) for k in (0, 1, 20, 39, 40)]
TEST(SymExpand, BinomialCoefficients) {
    const SymExpr e = sym_expand(pw(3 * x() - 2, num(40)));
    ASSERT_TRUE(e.is(SymKind::Add));
    ASSERT_EQ(e.operands().size(), 41u);
    struct Case {
        int power;
        std::string_view coefficient;
    };
    const Case cases[] = {
        {0, "1099511627776"},           {1, "-65970697666560"},       {20, "503988749778627263798968320"},
        {39, "-324204412241518101360"}, {40, "12157665459056928801"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        bool found = false;
        for (const SymExpr& t : e.operands()) {
            const SymCoefficientSplit split = sym_split_coefficient(t);
            const bool constant = split.rest.is_number();
            const bool linear = split.rest.is(SymKind::Symbol);
            const bool power = split.rest.is(SymKind::Pow) && sym_is_number(split.rest.exponent(), c.power);
            if ((c.power == 0 && constant) || (c.power == 1 && linear) || (c.power > 1 && power)) {
                EXPECT_EQ(sym_to_text(sym_number(split.coefficient)), c.coefficient);
                found = true;
            }
        }
        EXPECT_TRUE(found);
    }
}

}  // namespace
}  // namespace tn::test
