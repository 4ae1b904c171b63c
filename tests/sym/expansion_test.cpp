// Expansion: a power of a sum in one symbol is raised as a polynomial, which
// must give the very tree that multiplying the sum in, one factor at a time,
// gives; the coefficients are checked against python3's binomial sums too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "../pysym/sym_builders.hpp"
#include "pysym/sym_value.hpp"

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
