// Function application, the sign test and negated form, the exact sine table,
// expansion, containment and substitution.
#include <gtest/gtest.h>

#include <functional>

#include "sym_builders.hpp"

namespace tn::test {
namespace {

// The sign is carried by the numerator, since the denominator is unsigned: pi_times(-1, 4) stands
// for -pi/4.
SymExpr pi_times(std::int64_t n, std::uint64_t d) {
    return num(n, d) * pi();
}

// Angles that are rational multiples of pi are reduced to a table value where one exists: 7pi/6 is
// pi + pi/6, so its sine is -1/2. The other functions agree with sine and cosine: tan(pi/2) would
// be 1/0 and is zoo, and sec(pi/4) is the reciprocal of sqrt(2)/2, which is sqrt(2). An angle
// without an entry, such as pi/5 or pi/12, keeps its function node.
TEST(SymFunc, ExactValuesAndSymmetries) {
    using enum SymFunc;
    // Odd functions move a minus sign outside and even ones drop it, so sin(x) and sin(-x) share
    // one inner form. That works for sums too: 1 - x reads negative, so sin(1 - x) becomes -sin(x
    // - 1), while sin(x - 1) is left alone. acos and exp have neither symmetry and keep the sign
    // inside.
    const BuiltCase cases[] = {
        {"sin(0)", [] { return f(Sin, num(0)); }, "0"},
        {"cos(0)", [] { return f(Cos, num(0)); }, "1"},
        {"sin(pi/6)", [] { return f(Sin, pi_times(1, 6)); }, "1/2"},
        {"cos(pi/3)", [] { return f(Cos, pi_times(1, 3)); }, "1/2"},
        {"tan(pi/4)", [] { return f(Tan, pi_times(1, 4)); }, "1"},
        {"sin(pi/5)", [] { return f(Sin, pi_times(1, 5)); }, "sin(Mul(1/5, pi))"},
        {"tan(pi/2)", [] { return f(Tan, pi_times(1, 2)); }, "zoo"},
        {"csc(0)", [] { return f(Csc, num(0)); }, "zoo"},
        {"cot(0)", [] { return f(Cot, num(0)); }, "zoo"},
        {"sec(0)", [] { return f(Sec, num(0)); }, "1"},
        {"sin(pi)", [] { return f(Sin, pi()); }, "0"},
        {"cos(pi)", [] { return f(Cos, pi()); }, "-1"},
        {"sin(7pi/6)", [] { return f(Sin, pi_times(7, 6)); }, "-1/2"},
        {"sin(-pi/4)", [] { return f(Sin, pi_times(-1, 4)); }, "Mul(-1/2, Pow(2, 1/2))"},
        {"sin(5pi/2)", [] { return f(Sin, pi_times(5, 2)); }, "1"},
        {"tan(pi/3)", [] { return f(Tan, pi_times(1, 3)); }, "Pow(3, 1/2)"},
        {"sec(pi/4)", [] { return f(Sec, pi_times(1, 4)); }, "Pow(2, 1/2)"},
        {"csc(pi/6)", [] { return f(Csc, pi_times(1, 6)); }, "2"},
        {"cot(pi/4)", [] { return f(Cot, pi_times(1, 4)); }, "1"},
        {"cos(pi/12) has no table value", [] { return f(Cos, pi_times(1, 12)); }, "cos(Mul(1/12, pi))"},
        {"sin(-x)", [] { return f(Sin, -x()); }, "Mul(-1, sin(x))"},
        {"cos(-x)", [] { return f(Cos, -x()); }, "cos(x)"},
        {"tan(-x)", [] { return f(Tan, -x()); }, "Mul(-1, tan(x))"},
        {"sec(-2x)", [] { return f(Sec, -2 * x()); }, "sec(Mul(2, x))"},
        {"sin(1 - x)", [] { return f(Sin, 1 - x()); }, "Mul(-1, sin(Add(-1, x)))"},
        {"sin(x - 1) stays", [] { return f(Sin, x() - 1); }, "sin(Add(-1, x))"},
        {"asin(0)", [] { return f(Asin, num(0)); }, "0"},
        {"asin(1)", [] { return f(Asin, num(1)); }, "Mul(1/2, pi)"},
        {"asin(-1)", [] { return f(Asin, num(-1)); }, "Mul(-1/2, pi)"},
        {"asin(-x)", [] { return f(Asin, -x()); }, "Mul(-1, asin(x))"},
        {"atan(1)", [] { return f(Atan, num(1)); }, "Mul(1/4, pi)"},
        {"atan(-1)", [] { return f(Atan, num(-1)); }, "Mul(-1/4, pi)"},
        {"atan(0)", [] { return f(Atan, num(0)); }, "0"},
        {"acos(0)", [] { return f(Acos, num(0)); }, "Mul(1/2, pi)"},
        {"acos(1)", [] { return f(Acos, num(1)); }, "0"},
        {"acos(-1)", [] { return f(Acos, num(-1)); }, "pi"},
        {"acos(-x) has no symmetry", [] { return f(Acos, -x()); }, "acos(Mul(-1, x))"},
        {"sinh(0)", [] { return f(Sinh, num(0)); }, "0"},
        {"tanh(0)", [] { return f(Tanh, num(0)); }, "0"},
        {"sinh(-x)", [] { return f(Sinh, -x()); }, "Mul(-1, sinh(x))"},
        {"cosh(0)", [] { return f(Cosh, num(0)); }, "1"},
        {"cosh(-x)", [] { return f(Cosh, -x()); }, "cosh(x)"},
        {"exp(0)", [] { return f(Exp, num(0)); }, "1"},
        {"exp(1)", [] { return f(Exp, num(1)); }, "E"},
        {"exp(log(x))", [] { return f(Exp, f(Log, x())); }, "x"},
        {"exp(-x) has no symmetry", [] { return f(Exp, -x()); }, "exp(Mul(-1, x))"},
        {"log(1)", [] { return f(Log, num(1)); }, "0"},
        {"log(0)", [] { return f(Log, num(0)); }, "zoo"},
        {"log(E)", [] { return f(Log, sym_e()); }, "1"},
        {"log(exp(x))", [] { return f(Log, f(Exp, x())); }, "x"},
        {"log(2)", [] { return f(Log, num(2)); }, "log(2)"},
        {"Abs(-3)", [] { return f(Abs, num(-3)); }, "3"},
        {"Abs(-1/2)", [] { return f(Abs, num(-1, 2)); }, "1/2"},
        {"Abs(-x)", [] { return f(Abs, -x()); }, "Abs(x)"},
        {"Abs(Abs(x))", [] { return f(Abs, f(Abs, x())); }, "Abs(x)"},
        {"Abs(x**2)", [] { return f(Abs, pw(x(), num(2))); }, "Pow(x, 2)"},
        {"Abs(x**3)", [] { return f(Abs, pw(x(), num(3))); }, "Abs(Pow(x, 3))"},
        {"sin(zoo)", [] { return f(Sin, zoo()); }, "nan"},
        {"exp(zoo)", [] { return f(Exp, zoo()); }, "nan"},
        {"log(zoo)", [] { return f(Log, zoo()); }, "zoo"},
        {"Abs(zoo)", [] { return f(Abs, zoo()); }, "zoo"},
        {"cos(nan)", [] { return f(Cos, nan_node()); }, "nan"},
        {"Abs(nan)", [] { return f(Abs, nan_node()); }, "nan"},
    };
    // The poles differ by function: log and Abs of zoo give zoo, but sin and exp of zoo have no
    // single value and give nan. An Abs is dropped only where the argument cannot be negative for
    // real x, as with x**2 but not x**3.
    expect_trees(cases);
}

// The argument is the multiple of pi, not the angle itself. Sine repeats every 2, so 5/2 acts as
// 1/2 and gives 1, and -7/6 acts as 5/6 and gives 1/2.
TEST(SinOfPiMultiple, Table) {
    struct Case {
        std::int64_t n;
        std::uint64_t d;
        std::string_view tree;  // empty: no exact value
    };
    const Case cases[] = {
        {0, 1, "0"},
        {1, 1, "0"},
        {2, 1, "0"},
        {-1, 1, "0"},
        {1, 2, "1"},
        {3, 2, "-1"},
        {-1, 2, "-1"},
        {5, 2, "1"},
        {5, 6, "1/2"},
        {7, 6, "-1/2"},
        {-7, 6, "1/2"},
        {2, 3, "Mul(1/2, Pow(3, 1/2))"},
        {3, 4, "Mul(1/2, Pow(2, 1/2))"},
        {-1, 4, "Mul(-1/2, Pow(2, 1/2))"},
        {1, 12, ""},
        {1, 5, ""},
    };
    for (const auto& c : cases) {
        // The cases have no label of their own, so the fraction identifies them in a failure
        // message.
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.d));
        const auto v = sin_of_pi_multiple(rational_new(c.n, c.d));
        // An empty string stands for an empty optional. In the other branch a missing value is
        // compared as the text none, so a wrong answer fails the check instead of dereferencing an
        // empty optional.
        if (c.tree.empty())
            EXPECT_FALSE(v);
        else
            EXPECT_EQ(v ? tree(*v) : "none", c.tree);
    }
}

// A numeric term does not decide the sign of a sum when a symbolic term is there: 3 - x reads
// negative because of -x, while -3 + x does not, although its canonical form starts with -3. A
// lone number goes by its own sign, and a product by its coefficient.
TEST(SymSign, ReadsNegative) {
    struct Case {
        std::string_view what;
        std::function<SymExpr()> build;
        bool negative;
    };
    const Case cases[] = {
        {"-2y", [] { return -2 * y(); }, true},   {"-y + 3", [] { return -y() + 3; }, true},
        {"1 - y", [] { return 1 - y(); }, true},  {"3 - x", [] { return 3 - x(); }, true},
        {"y - 1", [] { return y() - 1; }, false}, {"-3 + x", [] { return num(-3) + x(); }, false},
        {"3", [] { return num(3); }, false},      {"-3", [] { return num(-3); }, true},
        {"x", [] { return x(); }, false},         {"x*y", [] { return x() * y(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sym_reads_negative(c.build()), c.negative);
    }
}

// The result is the negated expression, given only when the input reads negative: 3 - x yields x -
// 3, and x - 3 yields nothing. At most one of an expression and its negation may be extracted,
// otherwise rewriting would flip between the two without end.
TEST(SymSign, ExtractMinus) {
    struct Case {
        std::string_view what;
        std::function<SymExpr()> build;
        std::string_view tree;  // empty: none
    };
    // For the mixed-sign pair, -2x + 3y is stored as Add(Mul(-2, x), Mul(3, y)) and its negation
    // as Add(Mul(-3, y), Mul(2, x)). The first operands differ in their coefficient, and -3 is
    // less than -2, so the second form is the earlier one. The first is therefore rewritten to it,
    // and 2x - 3y stays.
    const Case cases[] = {
        {"3 - x", [] { return 3 - x(); }, "Add(-3, x)"},
        {"-x", [] { return -x(); }, "x"},
        {"-2y", [] { return -2 * y(); }, "Mul(2, y)"},
        {"x", [] { return x(); }, ""},
        {"x - 3", [] { return x() - 3; }, ""},
        // Both forms read negative: only the one earlier in the canonical order is taken.
        {"-2x + 3y", [] { return -2 * x() + 3 * y(); }, "Add(Mul(-3, y), Mul(2, x))"},
        {"2x - 3y", [] { return 2 * x() - 3 * y(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The optional tells apart an expression with no minus to extract from one whose negated
        // form is returned.
        const auto n = sym_extract_minus(c.build());
        if (c.tree.empty())
            EXPECT_FALSE(n);
        else
            EXPECT_EQ(n ? tree(*n) : "none", c.tree);
    }
}

// Powers of sums are multiplied out only for positive integer exponents up to 64, which caps the
// growth. (x + 1)**64 has one term for each power of x from 0 to 64, hence 65 operands, and
// exponent 65 is left as it stands.
TEST(SymExpand, ProductsAndPowersOfSums) {
    // Expansion works inside function arguments and power bases but leaves exponents alone. In 2(x
    // + y)(x - y) the cross terms -xy and xy cancel, which leaves 2x**2 - 2y**2. The term with -2
    // is printed first because coefficients are compared before the powers.
    const BuiltCase cases[] = {
        {"(x + 1)**2", [] { return sym_expand(pw(x() + 1, num(2))); }, "Add(1, Mul(2, x), Pow(x, 2))"},
        {"(x + 1)**64 is expanded",
         [] { return sym_integer(sym_expand(pw(x() + 1, num(64))).operands().size()); }, "65"},
        {"(x + 1)**65 stays", [] { return sym_expand(pw(x() + 1, num(65))); }, "Pow(Add(1, x), 65)"},
        {"(x + 1)**-1 stays", [] { return sym_expand(pw(x() + 1, num(-1))); }, "Pow(Add(1, x), -1)"},
        {"2(x + y)(x - y)", [] { return sym_expand(2 * (x() + y()) * (x() - y())); },
         "Add(Mul(-2, Pow(y, 2)), Mul(2, Pow(x, 2)))"},
        {"x(x + 1)", [] { return sym_expand(x() * (x() + 1)); }, "Add(x, Pow(x, 2))"},
        {"sin((x + 1)**2)", [] { return sym_expand(f(SymFunc::Sin, pw(x() + 1, num(2)))); },
         "sin(Add(1, Mul(2, x), Pow(x, 2)))"},
        {"the exponent is not expanded", [] { return sym_expand(pw(y(), x() * (x() + 1))); },
         "Pow(y, Mul(x, Add(1, x)))"},
        {"a base is expanded", [] { return sym_expand(pw(x() * (x() + 1), y())); },
         "Pow(Add(x, Pow(x, 2)), y)"},
        {"atoms stay", [] { return sym_expand(pi()); }, "pi"},
    };
    expect_trees(cases);
}

TEST(SymExpand, MulMultipliesEveryPair) {
    // The four products are x**2, -x, x and -1. The middle two cancel when the terms are summed.
    EXPECT_EQ(tree(sym_expand_mul(x() + 1, x() - 1)), "Add(-1, Pow(x, 2))");
    // An operand that is not a sum counts as a single term, so the number meets each term of the
    // other side.
    EXPECT_EQ(tree(sym_expand_mul(num(3), x() + y())), "Add(Mul(3, x), Mul(3, y))");
    EXPECT_EQ(tree(sym_expand_mul(x(), y())), "Mul(x, y)");
}

// A match must be a whole node, including the root itself, a base or an exponent.
TEST(SymContains, SearchesEverySubtree) {
    struct Case {
        std::string_view what;
        std::function<SymExpr()> expr;
        std::function<SymExpr()> target;
        bool found;
    };
    // Sums are stored flat, so x + y + 1 is the single node Add(1, x, y). It has no Add(x, y)
    // inside and the search for x + y fails, although the terms are all there.
    const Case cases[] = {
        {"y in x + sin(y)", [] { return x() + f(SymFunc::Sin, y()); }, [] { return y(); }, true},
        {"2 in x**2", [] { return pw(x(), num(2)); }, [] { return num(2); }, true},
        {"3 in x + 1", [] { return x() + 1; }, [] { return num(3); }, false},
        {"itself", [] { return x() + 1; }, [] { return x() + 1; }, true},
        {"a sum is not a part of a larger sum", [] { return x() + y() + 1; }, [] { return x() + y(); },
         false},
        {"a base", [] { return pw(x() + 1, y()); }, [] { return x() + 1; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sym_contains(c.expr(), c.target()), c.found);
    }
}

// Replacing a symbol rebuilds the nodes above it through the canonical rules, so the result folds:
// sin(x) with x = 0 becomes 0. x/y with y = 0 meets 0**-1, which is zoo and absorbs x.
TEST(SymSubs, ReplacesSymbolsAndRebuilds) {
    struct Case {
        std::string_view what;
        std::function<SymExpr()> expr;
        // A list of pairs rather than a map, because both the order and a repeated name matter to
        // the cases.
        std::vector<std::pair<std::string, std::function<SymExpr()>>> pairs;
        std::string_view tree;
    };
    // All replacements read the original tree. In x - y with x and y swapped, the result is y - x;
    // one after the other, x to y would first give y - y = 0. When a name is listed twice, the
    // first pair wins.
    const Case cases[] = {
        {"x + y, x=2", [] { return x() + y(); }, {{"x", [] { return num(2); }}}, "Add(2, y)"},
        {"x*y, y=x", [] { return x() * y(); }, {{"y", [] { return x(); }}}, "Pow(x, 2)"},
        {"sin(x), x=0", [] { return f(SymFunc::Sin, x()); }, {{"x", [] { return num(0); }}}, "0"},
        {"x**y, y=2", [] { return pw(x(), y()); }, {{"y", [] { return num(2); }}}, "Pow(x, 2)"},
        {"simultaneous",
         [] { return x() - y(); },
         {{"x", [] { return y(); }}, {"y", [] { return x(); }}},
         "Add(y, Mul(-1, x))"},
        {"the first pair of a name",
         [] { return x(); },
         {{"x", [] { return num(1); }}, {"x", [] { return num(2); }}},
         "1"},
        {"x/y, y=0", [] { return x() * pw(y(), num(-1)); }, {{"y", [] { return num(0); }}}, "zoo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SymSubstitution> pairs;
        // The pairs are appended in table order, which the repeated-name case depends on.
        for (const auto& [name, value] : c.pairs) pairs.push_back({name, value()});
        EXPECT_EQ(tree(sym_subs(c.expr(), pairs)), c.tree);
    }
}

TEST(SymSubs, UntouchedTreesAreShared) {
    const SymExpr e = x() * f(SymFunc::Sin, y()) + 1;
    const std::vector<SymSubstitution> pairs = {{"z", num(3)}};
    // z does not occur in the expression, so the very same node must come back, not merely an
    // equal copy.
    EXPECT_EQ(sym_subs(e, pairs).node(), e.node());
    // Only the path down to x has to change: the product becomes 2 * sin(y), with 2 as its
    // coefficient, and the sum is formed again around it.
    const SymExpr partly = sym_subs(e, std::vector<SymSubstitution>{{"x", num(2)}});
    EXPECT_EQ(tree(partly), "Add(1, Mul(2, sin(y)))");
}

// Constant means free of symbols, not reduced to a number: log(2) has no exact value and still
// counts. The last check needs the exponent to be searched as well as the base.
TEST(SymConstant, HoldsNoSymbol) {
    EXPECT_TRUE(sym_is_constant(pw(pi(), num(2)) + 1));
    EXPECT_TRUE(sym_is_constant(f(SymFunc::Log, num(2))));
    EXPECT_FALSE(sym_is_constant(f(SymFunc::Sin, x())));
    EXPECT_FALSE(sym_is_constant(pw(num(2), y())));
}

}  // namespace
}  // namespace tn::test
