// What keeps symbolic work bounded: diff counts, the work limit on expansion,
// coefficient expansion and repeated derivatives, and trees as deep as the
// formula reader accepts (256 levels) through order, equality, text and expand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../pysym/sym_builders.hpp"
#include "py/methods.hpp"
#include "pysym/sym_text.hpp"
#include "pysym/sym_value.hpp"
#include "sym/sym_functions.hpp"
#include "sym/sym_poly.hpp"
#include "sym_values.hpp"
#include "test_values.hpp"
#include "tn/work_slots.hpp"

namespace tn::test {
namespace {

class BoundedWork : public ::testing::Test {
  protected:
    void SetUp() override { install_symbolic_algebra(); }
};

std::string diff_outcome(SymExpr e, RuntimeValue count) {
    const std::vector<RuntimeValue> args{X(), std::move(count)};
    return outcome(call_method(E(std::move(e)), "diff", args));
}

TEST_F(BoundedWork, DiffCounts) {
    struct Case {
        std::string_view what;
        SymExpr e;
        RuntimeValue count;
        std::string_view expected;
    };
    const std::string refusal = "Value(\"diff() takes at most 10000 derivatives of one variable\")";
    const Case cases[] = {
        {"stops at 0", pw(x(), num(3)), I(10000), "0"},
        {"stops when unchanged", f(SymFunc::Exp, 2 * x()) - f(SymFunc::Exp, x()), I(3),
         "-exp(x) + 8*exp(2*x)"},
        {"exp stays exp", f(SymFunc::Exp, x()), I(10000), "exp(x)"},
        {"sin cycles", f(SymFunc::Sin, x()), I(10000), "sin(x)"},
        {"sin cycles, odd", f(SymFunc::Sin, x()), I(9999), "-cos(x)"},
        {"past the bound", pw(x(), num(3)), I(10001), refusal},
        {"2**64 - 1 as a float", pw(x(), num(3)), F(18446744073709551615.0), refusal},
        {"beyond every count", pw(x(), num(3)), F(1e300), refusal},
        {"a negative count", pw(x(), num(3)), I(-5), "x**3"},
        {"NaN", pw(x(), num(3)), F(std::numeric_limits<double>::quiet_NaN()), "x**3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(diff_outcome(c.e, c.count), c.expected);
    }
}

// Sets an allowance for one call, as the figure planner does, and restores the slots after it.
class WorkAllowance {
  public:
    explicit WorkAllowance(std::uint64_t ticks) {
        WorkSlots& w = work_slots();
        w.limit = w.counter + ticks;
        w.exceeded = false;
    }
    ~WorkAllowance() {
        WorkSlots& w = work_slots();
        w.limit = work_unlimited;
        w.exceeded = false;
    }
    bool exceeded() const { return work_slots().exceeded; }
};

SymExpr five_term_sum() {
    return sym_sum({x(), y(), sym("z"), sym("t"), num(1)});
}

TEST_F(BoundedWork, TheWorkLimitStopsLargeExpansions) {
    const std::string limit = "Unsupported(\"work limit\")";
    struct Case {
        std::string_view what;
        RuntimeValue receiver;
        std::string_view method;
        std::vector<RuntimeValue> args;
    };
    const SymExpr big = pw(five_term_sum(), num(64));
    const Case cases[] = {
        {"expand", E(big), "expand", {}},
        {"integrate", E(big), "integrate", {X()}},
        {"definite integrate", E(big * x()), "integrate", {T({S("x"), I(0), I(1)})}},
        {"repeated diff", E(pw(x(), x())), "diff", {X(), I(60)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkAllowance allowance(50000);
        EXPECT_EQ(outcome(call_method(c.receiver, c.method, c.args)), limit);
        EXPECT_TRUE(allowance.exceeded());
    }
    // The same expansion within its allowance, with a count that python3 gives:
    // the terms of (x + y + z + t + 1)**4 are the 70 monomials of degree at most 4.
    WorkAllowance allowance(200000);
    auto small = sym_expand_counted(pw(five_term_sum(), num(4)));
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->operands().size(), 70u);
    EXPECT_FALSE(allowance.exceeded());
}

TEST_F(BoundedWork, CoefficientExpansionIsBounded) {
    // (x**512 + 1)**8 has 4097 coefficients, one past the bound; the 7th power fits.
    const SymExpr sparse = pw(x(), num(512)) + 1;
    EXPECT_FALSE(sym_poly_coeffs(pw(sparse, num(8)), "x"));
    EXPECT_EQ(outcome(sympy_call("Poly", std::vector<RuntimeValue>{E(pw(sparse, num(8))), X()})),
              "Other(\"PolynomialError\")");
    auto fits = sym_poly_coeffs(pw(sparse, num(7)), "x");
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->size(), 3585u);
    EXPECT_TRUE(sym_is_number((*fits)[3 * 512], 35));  // python3: math.comb(7, 3)
    // A power of x is one place: x**512 is 513 places, all 0 but the last.
    auto power = sym_poly_coeffs(pw(x(), num(512)), "x");
    ASSERT_TRUE(power);
    ASSERT_EQ(power->size(), 513u);
    EXPECT_TRUE(sym_is_number(power->back(), 1));
    EXPECT_TRUE(std::ranges::all_of(power->begin(), power->end() - 1,
                                    [](const SymExpr& c) { return sym_is_number(c, 0); }));
    auto scaled = sym_poly_coeffs(pw(num(3, 2) * x(), num(9)), "x");
    ASSERT_TRUE(scaled);
    ASSERT_EQ(scaled->size(), 10u);
    EXPECT_EQ(sym_to_text(scaled->back()), "19683/512");  // python3: Fraction(3, 2)**9
    // ((x + 1)**2 + 1)**2 ... doubles its degree at every level.
    SymExpr nested = x();
    for (int i = 0; i < 16; ++i) nested = pw(nested + 1, num(2));
    WorkAllowance allowance(100000);
    EXPECT_FALSE(sym_poly_coeffs(nested, "x"));
    EXPECT_TRUE(allowance.exceeded());
}

// Symbolic coefficients are metered by the pairs of terms their products
// multiply out, not once per product: (x + y + 1)**2 multiplies 1*(y + 1) and
// 1*1, then (y + 1)*(y + 1), (y + 1)*1, 1*(y + 1) and 1*1, 2 + 1 + 4 + 2 + 2 + 1
// pairs; so the coefficients of (x + y + 1)**512 stop at the limit early.
TEST_F(BoundedWork, SymbolicCoefficientsTickPerPairOfTerms) {
    const SymExpr base = x() + y() + 1;
    WorkSlots& slots = work_slots();
    const std::uint64_t before = slots.counter;
    ASSERT_TRUE(sym_poly_coeffs(pw(base, num(2)), "x"));
    EXPECT_EQ(slots.counter - before, 12u);
    WorkAllowance allowance(20000);
    EXPECT_FALSE(sym_poly_coeffs(pw(base, num(512)), "x"));
    EXPECT_TRUE(allowance.exceeded());
}

// Trees as deep as the reader builds, each level a different kind of node.
SymExpr deep_tree(int levels, std::string_view leaf) {
    SymExpr e = sym(leaf);
    for (int i = 0; i < levels; ++i) {
        switch (i % 4) {
            case 0: e = f(SymFunc::Sin, e + 1); break;
            case 1: e = y() * (e + 2); break;
            case 2: e = pw(e + 3, num(1, 2)); break;
            default: e = f(SymFunc::Exp, e); break;
        }
    }
    return e;
}

TEST_F(BoundedWork, DeepTreesStayWithinTheStack) {
    constexpr int levels = 256;
    const SymExpr a = deep_tree(levels, "x");
    const SymExpr b = deep_tree(levels, "x");
    const SymExpr c = deep_tree(levels, "w");
    ASSERT_NE(a.node(), b.node());
    EXPECT_TRUE(sym_eq(a, b));
    EXPECT_EQ(sym_cmp(a, b), 0);
    EXPECT_FALSE(sym_eq(a, c));
    EXPECT_EQ(sym_cmp(a, c), -sym_cmp(c, a));
    const std::string text = sym_to_text(a);
    EXPECT_EQ(text, sym_to_text(b));
    EXPECT_EQ(text.substr(0, 4), "exp(");
    EXPECT_EQ(text.back(), ')');
    auto expanded = sym_expand_counted(a);
    ASSERT_TRUE(expanded.has_value());
    EXPECT_TRUE(sym_eq(*expanded, *sym_expand_counted(b)));
    EXPECT_TRUE(sym_eq(sym_subs(a, std::vector<SymSubstitution>{{"x", sym("w")}}), c));
    EXPECT_TRUE(sym_contains(a, sym("x")));
    EXPECT_EQ(outcome(call_method(E(a), "diff", std::vector<RuntimeValue>{S("w")})), "0");
    EXPECT_EQ(outcome(call_method(E(a), "integrate", std::vector<RuntimeValue>{X()})),
              "Unsupported(\"integrate of a non-polynomial\")");
}

}  // namespace
}  // namespace tn::test
