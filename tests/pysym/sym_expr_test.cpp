// The node model: canonical order, equality, sums, products, coefficients,
// free symbols, and the release of deep trees.
#include <gtest/gtest.h>

#include <functional>

#include "sym_builders.hpp"

namespace tn::test {
namespace {

// Serves the product cases, where exponentials merge by adding their arguments: ex(x) * ex(y) is
// expected as exp(Add(x, y)).
SymExpr ex(SymExpr a) {
    return sym_func(SymFunc::Exp, std::move(a));
}

// Terms are grouped by what is left once the numeric coefficient is taken off, and the
// coefficients of a group are added: 3x + 2x gives 5 for the rest x. A total of 0 drops the term,
// and a total of 1 leaves the rest without a Mul.
TEST(SymSum, FoldsMergesAndSorts) {
    const BuiltCase cases[] = {
        {"sum of no terms", [] { return sym_sum({}); }, "0"},
        {"sum of [x]", [] { return sym_sum(list({x()})); }, "x"},
        {"x + -x",
         [] {
             // The coefficients 1 and -1 total 0, so no term is left and the result is the number
             // 0, as for an empty sum.
             return sym_sum(list({x(), -x()}));
         },
         "0"},
        {"1/2 + 1/3",
         [] {
             return sym_sum(list({num(1, 2), num(1, 3)}));
         },
         "5/6"},
        {"y + 2 + x",
         [] {
             return sym_sum(list({y(), num(2), x()}));
         },
         "Add(2, x, y)"},
        {"zoo + 1",
         [] {
             // zoo absorbs the finite terms, so the 1 must not survive beside it.
             return sym_sum(list({zoo(), num(1)}));
         },
         "zoo"},
        {"zoo + zoo",
         [] {
             // Two zoo terms have no defined sum. They must be counted rather than merged as equal
             // terms, which would give zoo.
             return sym_sum(list({zoo(), zoo()}));
         },
         "nan"},
        {"nan + zoo",
         [] {
             // nan takes precedence over zoo.
             return sym_sum(list({nan_node(), zoo()}));
         },
         "nan"},
        {"zoo + x + y",
         [] {
             return sym_sum(list({x(), zoo(), y()}));
         },
         "zoo"},
        {"3x + 2x", [] { return 3 * x() + 2 * x(); }, "Mul(5, x)"},
        {"x - x", [] { return x() - x(); }, "0"},
        {"flattens one level",
         [] {
             // The operands of both inner sums join the outer list before folding, so 1 and 2 meet
             // as 3 and no Add sits directly inside an Add.
             return sym_sum(list({x() + 1, y() + 2}));
         },
         "Add(3, x, y)"},
        {"merged coefficient 1",
         [] {
             return sym_sum(list({2 * x(), -x()}));
         },
         "x"},
        {"coefficient sorts as a Mul",
         [] {
             // 2x is ordered by its kind, Mul, and not by the x within it. Symbols come before
             // products, so y goes first.
             return sym_sum(list({2 * x(), y()}));
         },
         "Add(y, Mul(2, x))"},
        {"like products", [] { return x() * y() + 3 * (x() * y()); }, "Mul(4, x, y)"},
        {"numbers before pi", [] { return pi() + 2; }, "Add(2, pi)"},
    };
    expect_trees(cases);
}

// Factors are grouped by base and their exponents added, and the merged power is then evaluated
// afresh. It can therefore turn into nan or a number only at that point: x**zoo * y * x**zoo adds
// zoo + zoo to nan, which makes the whole product nan.
TEST(SymProduct, FoldsMergesAndSorts) {
    const BuiltCase cases[] = {
        {"product of no factors", [] { return sym_product({}); }, "1"},
        {"product of [x]", [] { return sym_product(list({x()})); }, "x"},
        {"0 * zoo",
         [] {
             // The zero must not end the folding early: with zoo present the product is undefined,
             // while 0 * x below is plainly 0.
             return sym_product(list({num(0), zoo()}));
         },
         "nan"},
        {"0 * x",
         [] {
             return sym_product(list({num(0), x()}));
         },
         "0"},
        {"zoo * x",
         [] {
             return sym_product(list({zoo(), x()}));
         },
         "zoo"},
        {"nan * 0",
         [] {
             return sym_product(list({nan_node(), num(0)}));
         },
         "nan"},
        {"merged exponents make nan", [] { return pw(x(), zoo()) * y() * pw(x(), zoo()); }, "nan"},
        {"2 * (x + 1)",
         [] {
             // A number times a lone sum is spread over its terms. The next case shows that a
             // symbol is not, so y * (x + 1) stays a product.
             return sym_product(list({num(2), x() + 1}));
         },
         "Add(2, Mul(2, x))"},
        {"(x + 1) * y",
         [] {
             return sym_product(list({x() + 1, y()}));
         },
         "Mul(y, Add(1, x))"},
        {"x * y**-1 * y",
         [] {
             // The two y factors are not neighbours, yet they merge: -1 + 1 = 0, y**0 is 1, and
             // only x remains.
             return sym_product(list({x(), pw(y(), num(-1)), y()}));
         },
         "x"},
        {"E * exp(x)",
         [] {
             // E counts as exp(1) when exponentials merge, so the exponents 1 and x add up to 1 +
             // x.
             return sym_product(list({sym_e(), ex(x())}));
         },
         "exp(Add(1, x))"},
        {"E * E",
         [] {
             return sym_product(list({sym_e(), sym_e()}));
         },
         "exp(2)"},
        {"x**2 * y",
         [] {
             // y precedes x**2 because a symbol sorts before any power, whatever the base.
             return sym_product(list({pw(x(), num(2)), y()}));
         },
         "Mul(y, Pow(x, 2))"},
        {"x * x", [] { return x() * x(); }, "Pow(x, 2)"},
        {"x * x**-1", [] { return x() * pw(x(), num(-1)); }, "1"},
        {"exp(x) * exp(y)", [] { return ex(x()) * ex(y()); }, "exp(Add(x, y))"},
        {"sqrt(2) * sqrt(2)", [] { return sym_sqrt(num(2)) * sym_sqrt(num(2)); }, "2"},
        {"sqrt(2) * sqrt(8)", [] { return sym_sqrt(num(2)) * sym_sqrt(num(8)); }, "4"},
        {"2 * 3/4 * x",
         [] {
             return sym_product(list({num(2), num(3, 4), x()}));
         },
         "Mul(3/2, x)"},
        {"flattens and sorts",
         [] {
             return sym_product(list({y() * x(), 3 * sym("a")}));
         },
         "Mul(3, a, x, y)"},
        {"a power that is zoo",
         [] {
             // Both powers have base 0, and their exponents y and -1 - y add up to -1. 0**-1 is
             // zoo, which then absorbs x.
             return sym_product(list({x(), pw(num(0), y()), pw(num(0), -1 - y())}));
         },
         "zoo"},
        {"power that is a sum",
         [] {
             // The power with exponent 1 is just the sum x + 1. With x also among the factors, the
             // coefficient 2 stays in front and is not spread over the sum.
             return sym_product(list({2 * x(), pw(x() + 1, num(1))}));
         },
         "Mul(2, x, Add(1, x))"},
    };
    expect_trees(cases);
}

// A coefficient product that could pass max_exact_bits is not formed: GMP would
// abort the process on a failed allocation, and squaring again and again would
// double the number each time. The number stays apart as the power n**1.
TEST(SymProduct, KeepsOversizedNumbersApart) {
    // A shift by 2097152 gives one bit more than the shift count. Two such numbers have 4194306
    // bits between them, just above the bound of 4194304.
    const SymExpr n = sym_number(rational_from_bigint(bigint_shl(BigInt(1), 2097152)));  // 2097153 bits
    // The first n takes the coefficient's place. The second cannot be multiplied into it, so it
    // becomes the power at the end, after x.
    const SymExpr twice = sym_product(list({n, n, x()}));
    ASSERT_TRUE(twice.is(SymKind::Mul));
    // A fatal assertion, because the lines below index the operands.
    ASSERT_EQ(twice.operands().size(), 3u);
    EXPECT_TRUE(sym_eq(twice.operands()[0], n));
    EXPECT_EQ(tree(twice.operands()[1]), "x");
    ASSERT_TRUE(twice.operands()[2].is(SymKind::Pow));
    EXPECT_TRUE(sym_eq(twice.operands()[2].base(), n));
    EXPECT_TRUE(sym_is_one(twice.operands()[2].exponent()));
    // Folding the result again is stable, and a third factor merges by its base.
    EXPECT_TRUE(sym_eq(sym_product(list({twice, num(1)})), twice));
    // The new n joins the n**1 already set apart: the exponents 1 + 1 make 2, and the operand
    // count stays at three.
    const SymExpr thrice = sym_product(list({twice, n}));
    ASSERT_EQ(thrice.operands().size(), 3u);
    EXPECT_TRUE(sym_eq(thrice.operands()[2].base(), n));
    EXPECT_EQ(tree(thrice.operands()[2].exponent()), "2");
    // Within the bound the numbers fold.
    const SymExpr m = sym_number(rational_from_bigint(bigint_shl(BigInt(1), 2097150)));
    // Each m has 2097151 bits, together 4194302, so the product may be formed.
    EXPECT_TRUE(sym_product(list({m, m})).is_number());
}

// The coefficient is folded into whatever the expression already has: 1/2 times 2xy gives 1 and
// leaves xy without a number. 0 collapses the result to 0, and a sum takes the factor into each of
// its terms.
TEST(SymCoefficient, WithCoefficient) {
    const BuiltCase cases[] = {
        {"1 * x", [] { return sym_with_coefficient(rational_new(1, 1), x()); }, "x"},
        {"0 * x", [] { return sym_with_coefficient(rational_new(0, 1), x()); }, "0"},
        {"3 * xy", [] { return sym_with_coefficient(rational_new(3, 1), x() * y()); }, "Mul(3, x, y)"},
        {"c * 1", [] { return sym_with_coefficient(rational_new(3, 4), num(1)); }, "3/4"},
        {"c * sum", [] { return sym_with_coefficient(rational_new(2, 1), x() + 1); }, "Add(2, Mul(2, x))"},
        {"c * symbol", [] { return sym_with_coefficient(rational_new(-1, 1), x()); }, "Mul(-1, x)"},
        {"folds a coefficient", [] { return sym_with_coefficient(rational_new(1, 2), 2 * x() * y()); },
         "Mul(x, y)"},
    };
    expect_trees(cases);
}

// The result is a plain list that matches the input position by position. The 3 already in the
// last term is multiplied, 2 * 3 = 6, and not wrapped in a second product.
TEST(SymCoefficient, DistributesInOrder) {
    const std::vector<SymExpr> terms = list({num(1), x(), 3 * y()});
    const std::vector<SymExpr> out = sym_distribute_coefficient(rational_new(2, 1), terms);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(tree(out[0]), "2");
    EXPECT_EQ(tree(out[1]), "Mul(2, x)");
    EXPECT_EQ(tree(out[2]), "Mul(6, y)");
}

// Coefficient times rest gives back the expression. A bare number is all coefficient with rest 1,
// and a sum counts as coefficient 1 even if it has a numeric term.
TEST(SymCoefficient, Split) {
    struct Case {
        std::string_view what;
        std::function<SymExpr()> build;
        Rational coefficient;
        std::string_view rest;
    };
    const Case cases[] = {
        {"3xy", [] { return 3 * x() * y(); }, rational_new(3, 1), "Mul(x, y)"},
        {"3x", [] { return 3 * x(); }, rational_new(3, 1), "x"},
        {"xy", [] { return x() * y(); }, rational_new(1, 1), "Mul(x, y)"},
        {"5", [] { return num(5); }, rational_new(5, 1), "1"},
        {"-x", [] { return -x(); }, rational_new(-1, 1), "x"},
        {"x + 1", [] { return x() + 1; }, rational_new(1, 1), "Add(1, x)"},
    };
    for (const auto& c : cases) {
        // Adds the case name to any failure reported from this pass of the loop.
        SCOPED_TRACE(c.what);
        const SymCoefficientSplit s = sym_split_coefficient(c.build());
        EXPECT_EQ(s.coefficient, c.coefficient);
        EXPECT_EQ(tree(s.rest), c.rest);
    }
}

TEST(SymFreeSymbols, EachNameOnceInOrderOfAppearance) {
    std::vector<SymExpr> names;
    // In canonical order the symbol x stands before the product x*y, so x is met first.
    const SymExpr e = x() * y() + x();
    sym_free_symbols(e, names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].symbol_name(), "x");
    EXPECT_EQ(names[1].symbol_name(), "y");
    // The list is both input and output: names already in it are not added again, so one list can
    // gather symbols over several calls.
    sym_free_symbols(e, names);
    EXPECT_EQ(names.size(), 2u);
    // The base is visited before the exponent, so b is appended before a. The list is not sorted
    // by name.
    sym_free_symbols(f(SymFunc::Sin, pw(sym("b"), sym("a"))), names);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[2].symbol_name(), "b");
    EXPECT_EQ(names[3].symbol_name(), "a");
}

TEST(SymOrder, CanonicalOrder) {
    struct Case {
        std::string_view what;
        std::function<SymExpr()> less;
        std::function<SymExpr()> greater;
    };
    // Kind decides before content, hence y before x**2. Names compare byte by byte as unsigned
    // values: \xc3 is 195 and follows z, 122, but as a signed char it would be negative and come
    // first. Functions go by their code, so sin(y) precedes cos(x) although neither the names nor
    // the arguments are in that order.
    const Case cases[] = {
        {"2 before pi", [] { return num(2); }, [] { return pi(); }},
        {"pi before E", [] { return pi(); }, [] { return sym_e(); }},
        {"E before a symbol", [] { return sym_e(); }, [] { return x(); }},
        {"x before 2x", [] { return x(); }, [] { return 2 * x(); }},
        {"y before x**2", [] { return y(); }, [] { return pw(x(), num(2)); }},
        {"numbers by value", [] { return num(-3); }, [] { return num(1, 2); }},
        {"x before x1", [] { return x(); }, [] { return sym("x1"); }},
        {"x1 before y", [] { return sym("x1"); }, [] { return y(); }},
        {"Y before x", [] { return sym("Y"); }, [] { return x(); }},
        {"bytes compare unsigned", [] { return sym("z"); }, [] { return sym("\xc3\xa9"); }},
        {"sum prefix is smaller", [] { return x() + y(); }, [] { return x() + y() + sym("z"); }},
        {"sums element by element", [] { return x() + 1; }, [] { return x() + 2; }},
        {"powers by base", [] { return pw(x(), num(3)); }, [] { return pw(y(), num(2)); }},
        {"powers then by exponent", [] { return pw(x(), num(2)); }, [] { return pw(x(), num(3)); }},
        {"functions by code", [] { return f(SymFunc::Sin, y()); }, [] { return f(SymFunc::Cos, x()); }},
        {"functions then by argument", [] { return f(SymFunc::Sin, x()); },
         [] { return f(SymFunc::Sin, y()); }},
        {"Func before zoo", [] { return f(SymFunc::Sin, x()); }, [] { return zoo(); }},
        {"zoo before nan", [] { return zoo(); }, [] { return nan_node(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The exact results -1, 1 and 0 are required, not just the sign, and swapping the
        // arguments must flip the answer. Sorting relies on that.
        EXPECT_EQ(sym_cmp(c.less(), c.greater()), -1);
        EXPECT_EQ(sym_cmp(c.greater(), c.less()), 1);
        EXPECT_EQ(sym_cmp(c.less(), c.less()), 0);
    }
}

TEST(SymEquality, Structural) {
    EXPECT_TRUE(sym_eq(x() + y(), y() + x()));
    // Equality is structural, so nan equals itself, unlike a floating-point NaN.
    EXPECT_TRUE(sym_eq(nan_node(), nan_node()));
    EXPECT_TRUE(sym_eq(num(1, 2), sym_number(rational_new(2, 4))));
    EXPECT_FALSE(sym_eq(x(), sym("x1")));
    EXPECT_FALSE(sym_eq(f(SymFunc::Sin, x()), f(SymFunc::Cos, x())));
    EXPECT_FALSE(sym_eq(x() + y(), x() * y()));
    EXPECT_FALSE(sym_eq(pw(x(), num(2)), pw(x(), num(3))));
}

TEST(SymNode, CloneSharesChildren) {
    const SymExpr e = x() + y();
    const SymExpr c = clone_sym(e);
    // A clone is another handle to the same node, so copying costs the same for a tree of any
    // size.
    EXPECT_EQ(c.node(), e.node());
    EXPECT_EQ(c.operands().data(), e.operands().data());
}

// Dropping a long chain must not recurse once per level.
TEST(SymNode, DroppingDeepChainsKeepsTheStack) {
    constexpr int depth = 200000;
    {
        SymExpr e = x();
        // The chain runs through the base of each power. The symbolic exponent keeps the nested
        // powers from merging into one.
        for (int i = 0; i < depth; ++i) e = sym_pow(std::move(e), y());
        EXPECT_TRUE(e.is(SymKind::Pow));
    }
    {
        SymExpr e = x();
        // Here the chain runs through the single argument of a function node.
        for (int i = 0; i < depth; ++i) e = sym_func(SymFunc::Sin, std::move(e));
        EXPECT_TRUE(e.is(SymKind::Func));
    }
    {
        SymExpr e = x();
        // Levels alternate between Mul and Func, so the release must also follow children held in
        // an operand list.
        for (int i = 0; i < depth; ++i) e = sym_mul(y(), sym_func(SymFunc::Cos, std::move(e)));
        EXPECT_TRUE(e.is(SymKind::Mul));
    }
}

TEST(SymNode, SharedSubtreesOutliveTheirParents) {
    SymExpr inner = f(SymFunc::Sin, x() + 1);
    {
        // inner is still used afterwards, so its node now has two holders. Dropping outer at the
        // closing brace must give up only its own share.
        SymExpr outer = inner * y();
        EXPECT_EQ(tree(outer), "Mul(y, sin(Add(1, x)))");
    }
    EXPECT_EQ(tree(inner), "sin(Add(1, x))");
}

}  // namespace
}  // namespace tn::test
