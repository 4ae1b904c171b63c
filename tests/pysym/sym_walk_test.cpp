// Display order of sums, factor texts, and numeric evaluation to a double.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "pysym/sym_walk.hpp"
#include "sym_builders.hpp"

namespace tn::test {
namespace {

// Checks how the terms of a sum are ranked for display and how expressions become doubles. Ranking
// starts from a term's degree, which the display comparison uses before it puts plain numbers
// last, and the sort hands back pointers into the sum's own operands. Evaluation takes symbol
// values from a lookup and answers with an optional, so a missing symbol, a domain error or a
// checked overflow gives no value. Constant expressions have a second entry point that needs no
// lookup and must survive cancellation and intermediate values beyond a double's range.
TEST(SymDisplay, TermDegree) {
    struct Case {
        std::string_view what;
        std::function<SymExpr()> build;
        Rational degree;
    };
    // Rational exponents of plain symbols add up: 3*x**2*y gives 2 + 1 = 3, and x/y gives 1 - 1 =
    // 0. A power of a sum or a power with a symbolic exponent counts as 0, like a number or a
    // function call.
    const Case cases[] = {
        {"x", [] { return x(); }, rational_new(1, 1)},
        {"x**(-1/2)", [] { return pw(x(), num(-1, 2)); }, rational_new(-1, 2)},
        {"3*x**2*y", [] { return 3 * pw(x(), num(2)) * y(); }, rational_new(3, 1)},
        {"x/y", [] { return x() / y(); }, rational_new(0, 1)},
        {"5", [] { return num(5); }, rational_new(0, 1)},
        {"sin(x)", [] { return f(SymFunc::Sin, x()); }, rational_new(0, 1)},
        {"(x + 1)**2", [] { return pw(x() + 1, num(2)); }, rational_new(0, 1)},
        {"x**y", [] { return pw(x(), y()); }, rational_new(0, 1)},
        {"pi", [] { return pi(); }, rational_new(0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sym_term_degree(c.build()), c.degree);
    }
}

TEST(SymDisplay, Order) {
    // Checked in both directions, since a comparison that held both ways would not be a valid
    // order for a sort.
    EXPECT_TRUE(term_display_order(pw(x(), num(2)), x()));
    EXPECT_FALSE(term_display_order(x(), pw(x(), num(2))));
    EXPECT_TRUE(term_display_order(x(), num(2)));
    EXPECT_TRUE(term_display_order(pi(), num(2)));  // equal degree: the number comes last
    EXPECT_FALSE(term_display_order(num(2), pi()));
    EXPECT_FALSE(term_display_order(num(2), num(3)));
    EXPECT_TRUE(term_display_order(num(2), pw(x(), num(-1))));  // 1/x has degree -1
}

TEST(SymDisplay, SortIsStableAndRefersToTheTerms) {
    // The sum needs a name that outlives the order, because the sorted list holds pointers to its
    // operands.
    const SymExpr sum = x() + pw(x(), num(3)) + 2 + pw(x(), num(2));
    const auto order = sort_terms_for_display(sum.operands());
    std::vector<std::string> texts;
    for (const SymExpr* t : order) {
        // The bounds show that each pointer refers into the operand array itself and not to a
        // copy.
        EXPECT_GE(t, sum.operands().data());
        EXPECT_LT(t, sum.operands().data() + sum.operands().size());
        texts.push_back(sym_to_text(*t));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"x**3", "x**2", "x", "2"}));
    // Terms of equal rank keep their canonical order; the number still comes last.
    const SymExpr flat = num(3) + pi() + sym_e() + f(SymFunc::Sin, x());
    std::vector<std::string> flat_texts;
    for (const SymExpr* t : sort_terms_for_display(flat.operands())) flat_texts.push_back(sym_to_text(*t));
    EXPECT_EQ(flat_texts, (std::vector<std::string>{"pi", "E", "sin(x)", "3"}));
}

TEST(SymDisplay, FactorTexts) {
    // Only the bare sum needs outer brackets as a factor. The call already encloses its argument,
    // and the power brackets its own base.
    const std::vector<SymExpr> factors = list({x() + 1, y(), f(SymFunc::Sin, x() + 1), pw(x() + 1, num(2))});
    EXPECT_EQ(factor_texts(factors), (std::vector<std::string>{"(x + 1)", "y", "sin(x + 1)", "(x + 1)**2"}));
}

constexpr double inf = std::numeric_limits<double>::infinity();

// The closure owns the map, so the lookup stays usable after the argument is gone. The transparent
// std::less<> lets find take a string_view without building a std::string for each query.
SymbolLookup lookup_of(std::map<std::string, double, std::less<>> values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<double> {
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(SymToF64, Evaluates) {
    struct Case {
        std::string_view what;
        std::function<SymExpr()> build;
        std::optional<double> value;
        // Rows that leave this out still give x a value, namely 0, so "x + y without a value for
        // y" fails on y alone.
        double x_value = 0.0;
    };
    // An integer power returns what it computes, even infinity, but a sum or a fractional power
    // around an overflow yields no value. Literal integer exponents work from -2**31 to 2**31 - 1,
    // and the rows at x = 1 isolate that limit because the power itself would be 1. A fractional
    // power of a negative base has no value: (-8)**(1/3) is not taken as the real root -2.
    const Case cases[] = {
        {"pi**2", [] { return pw(pi(), num(2)); }, 9.869604401089358},
        {"2**(1/2)", [] { return sym_sqrt(num(2)); }, 1.4142135623730951},
        {"3*sqrt(2)", [] { return 3 * sym_sqrt(num(2)); }, 4.242640687119286},
        {"exp(2) + sin(1)", [] { return f(SymFunc::Exp, num(2)) + f(SymFunc::Sin, num(1)); },
         8.230527083738547},
        {"4*atan(1) folds to pi", [] { return 4 * f(SymFunc::Atan, num(1)); }, 3.141592653589793},
        {"E", [] { return sym_e(); }, 2.718281828459045},
        {"1/3", [] { return num(1, 3); }, 1.0 / 3.0},
        {"(-8)**(1/3)", [] { return pw(num(-8), num(1, 3)); }, std::nullopt},
        {"x**(1/3) at -8", [] { return pw(x(), num(1, 3)); }, std::nullopt, -8.0},
        {"log(x) at -1", [] { return f(SymFunc::Log, x()); }, std::nullopt, -1.0},
        {"log(x) at 0", [] { return f(SymFunc::Log, x()); }, std::nullopt, 0.0},
        {"x + y without a value for y", [] { return x() + y(); }, std::nullopt},
        {"pi**1000 overflows, returned as computed", [] { return pw(pi(), num(1000)); }, inf},
        {"exp(1000)", [] { return f(SymFunc::Exp, num(1000)); }, std::nullopt},
        {"pi**1000 + 1 is checked", [] { return pw(pi(), num(1000)) + 1; }, std::nullopt},
        {"pi**(1000.5) is checked", [] { return pw(pi(), num(2001, 2)); }, std::nullopt},
        {"zoo", [] { return zoo(); }, std::nullopt},
        {"nan", [] { return nan_node(); }, std::nullopt},
        {"10**400", [] { return pw(num(10), num(400)); }, std::nullopt},
        {"x**-1 at 0", [] { return pw(x(), num(-1)); }, std::nullopt, 0.0},
        {"x**(-1/3) at 0", [] { return pw(x(), num(-1, 3)); }, std::nullopt, 0.0},
        {"x**(1/2) at -4", [] { return sym_sqrt(x()); }, std::nullopt, -4.0},
        {"x**(2**31) at 1", [] { return pw(x(), num(2147483648)); }, std::nullopt, 1.0},
        {"x**(2**31 - 1) at 1", [] { return pw(x(), num(2147483647)); }, 1.0, 1.0},
        {"x**(-2**31) at 1", [] { return pw(x(), num(-2147483648)); }, 1.0, 1.0},
        {"asin(x) at 2", [] { return f(SymFunc::Asin, x()); }, std::nullopt, 2.0},
        {"acos(x) at -2", [] { return f(SymFunc::Acos, x()); }, std::nullopt, -2.0},
        {"acos(x) at -1", [] { return f(SymFunc::Acos, x()); }, 3.141592653589793, -1.0},
        {"sec(x) at 0", [] { return f(SymFunc::Sec, x()); }, 1.0, 0.0},
        {"cot(x) at 1", [] { return f(SymFunc::Cot, x()); }, 0.6420926159343308, 1.0},
        {"csc(x) at 0", [] { return f(SymFunc::Csc, x()); }, std::nullopt, 0.0},
        {"Abs(x) at -2", [] { return f(SymFunc::Abs, x()); }, 2.0, -2.0},
        {"x + 1 at 2", [] { return x() + 1; }, 3.0, 2.0},
        {"x*(x + 1) at 2", [] { return x() * (x() + 1); }, 6.0, 2.0},
        {"x at infinity", [] { return x(); }, std::nullopt, inf},
    };
    const SymbolLookup none;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SymbolLookup lookup = lookup_of({{"x", c.x_value}, {"n", 3.0}});
        const std::optional<double> v = sym_to_f64(c.build(), lookup);
        // The doubles must match exactly, with no tolerance, and an absent value equals only
        // another absent one.
        EXPECT_EQ(v, c.value);
    }
    // A symbol can lack a value in two ways, both with the same outcome: no lookup function at
    // all, or one that answers with nothing.
    EXPECT_EQ(sym_to_f64(x() + 1, none), std::nullopt);
    EXPECT_EQ(sym_to_f64(x() + 1, [](std::string_view) { return std::optional<double>(); }), std::nullopt);
}

TEST(SymToF64, IntegralExponentOfANegativeBase) {
    const SymbolLookup lookup = lookup_of({{"x", -8.0}, {"n", 3.0}});
    // The exponent is a symbol here, so its being whole shows only once the lookup returns 3.0.
    // The negative base is then allowed, and (-8)**3 = -512 agrees with the literal exponent
    // below.
    EXPECT_EQ(sym_to_f64(pw(x(), sym("n")), lookup), -512.0);
    EXPECT_EQ(sym_to_f64(pw(x(), num(3)), lookup), -512.0);
}

// The float of a constant expression where the doubles lose it, corrected by
// the value MPFR settles on; where they keep it, the walk's own double, and
// past the double range the walk's own rule (an integer power's infinity, no
// value otherwise). Expected values from python3's integers: logarithms by
// atanh series and pi by arctan series to 1200 digits.
TEST(SymToF64, ConstantsPastTheDoubles) {
    // Doubles end near 1.8e308, so this integer has no finite double although its logarithm, 400 *
    // 2.302585 = 921.034, is an ordinary one.
    const SymExpr ten_400 = pw(num(10), num(400));
    const SymExpr trig_zero = pw(f(SymFunc::Sin, num(1)), num(2)) + pw(f(SymFunc::Cos, num(1)), num(2)) - 1;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        SymExpr e;
        std::optional<double> value;
    };
    // In the second row both factors leave the double range, 10**400 upwards and exp(-1000)
    // downwards, yet their product is ordinary. The pi**2 row leaves about 8.8e-18, far below the
    // spacing of doubles near 9.87, which is about 1.8e-15. For the large radicand, sqrt(a**2 + 1)
    // - a is close to 1/(2*a), so a = 8*10**38 gives 6.25e-40.
    const Case cases[] = {
        {"log(10**400)", f(SymFunc::Log, ten_400), 921.0340371976183},
        {"10**400*exp(-1000)", ten_400 * f(SymFunc::Exp, num(-1000)), 5.075958897549456e-35},
        {"pi**2 minus 18 digits", pw(pi(), num(2)) - num(986960440108935861, 100000000000000000),
         8.83449099987615e-18},
        {"sqrt(2)*sqrt(3) - sqrt(6)", pw(num(2), num(1, 2)) * pw(num(3), num(1, 2)) - pw(num(6), num(1, 2)),
         0.0},
        {"pi**1000", pw(pi(), num(1000)), inf},
        {"exp(1000)", f(SymFunc::Exp, num(1000)), std::nullopt},
        {"log(-1)", f(SymFunc::Log, num(-1)), std::nullopt},
        {"2**(1/2)", pw(num(2), num(1, 2)), 1.4142135623730951},
        {"x + 1", x() + 1, std::nullopt},
        {"sqrt(64*10**76 + 1) - 8*10**38, whose radicand 128 and 256 bits round alike",
         pw(num(64) * pw(num(10), num(76)) + 1, num(1, 2)) - num(8) * pw(num(10), num(38)), 6.25e-40},
        // sin(1)**2 + cos(1)**2 - 1 is exactly 0, which the doubles round to a few units of 2**-53.
        {"sqrt(sin(1)**2 + cos(1)**2 - 1)", pw(trig_zero, num(1, 2)), 0.0},
        {"log(sin(1)**2 + cos(1)**2 - 1)", f(SymFunc::Log, trig_zero), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sym_constant_to_f64(c.e), c.value);
    }
}

}  // namespace
}  // namespace tn::test
