// Formulas over runtime values: each operator is the runtime's own, literals
// keep Python's Int and Float, and the first error met is the one that stays.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tn/format.hpp"
#include "tn/value_expr.hpp"

namespace {

using tn::ValueExpr;
using V = tn::ValueExpr;

// repr of the value, or the error's debug text: what python3 prints, or the exception it raises.
std::string text_of(const ValueExpr& x) {
    return x.has_value() ? tn::value_repr(*x) : x.error().debug_text();
}

struct FormulaCase {
    const char* python;  // the formula as Python writes it
    ValueExpr value;
    const char* expected;
};

TEST(ValueExpr, OperatorsFollowPython) {
    const V two = 2;
    const V half = 0.5;
    const V text = tn::make_str("ab");
    const FormulaCase cases[] = {
        {"2 * 3", two * 3, "6"},
        {"2 / 4", two / 4, "0.5"},
        {"2 - 0.5", two - half, "1.5"},
        {"-2 + 1", -two + 1, "-1"},
        {"7 % 3", V(7) % 3, "1"},
        {"-7 // 2", tn::floor_div(-7, 2), "-4"},
        {"2 ** 10", tn::pow(two, 10), "1024"},
        {"2 ** -1", tn::pow(two, -1), "0.5"},
        {"2 ** 64", tn::pow(two, 64), "18446744073709551616"},
        {"'ab' * 2", text * 2, "'abab'"},
        {"abs(-0.5)", tn::abs(-half), "0.5"},
        {"math.sqrt(2 * 2)", tn::math("sqrt", two * two), "2.0"},
        {"cmath.rect(2, 0)", tn::cmath("rect", two, 0), "(2+0j)"},
        {"complex(1, 2).conjugate()", tn::method(V(tn::RuntimeValue::complex(1, 2)), "conjugate"), "(1-2j)"},
        {"(1+2j).real", tn::real(V(tn::RuntimeValue::complex(1, 2))), "1.0"},
        {"2 < 3", two < 3, "True"},
        {"2 > 3", two > 3, "False"},
        {"2 >= 2.0", two >= 2.0, "True"},
        {"2 <= 1", two <= 1, "False"},
        {"2 == 2.0", two == 2.0, "True"},
        {"2 != 2.0", two != 2.0, "False"},
        {"nan < 1", V(std::numeric_limits<double>::quiet_NaN()) < 1, "False"},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(c.python);
        EXPECT_EQ(text_of(c.value), c.expected);
    }
}

TEST(ValueExpr, ErrorsAreTheRuntimesOwn) {
    const FormulaCase cases[] = {
        {"1 / 0", V(1) / 0, "ZeroDivision"},
        {"1.0 % 0", V(1.0) % 0, "ZeroDivision"},
        {"10.0 ** 400", tn::pow(10.0, 400), "Overflow"},
        {"math.sqrt(-1)", tn::math("sqrt", -1.0), R"(Value("math domain error"))"},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(c.python);
        EXPECT_EQ(text_of(c.value), c.expected);
    }
}

TEST(ValueExpr, OrderingErrorsAreThoseOfTheRuntimesComparison) {
    const auto direct = tn::value_lt(tn::make_str("a"), tn::RuntimeValue::integer(1));
    ASSERT_FALSE(direct.has_value());
    EXPECT_EQ(text_of(V(tn::make_str("a")) < 1), direct.error().debug_text());
    EXPECT_EQ(text_of(V(1) > tn::make_str("a")), direct.error().debug_text());  // 1 > 'a' is 'a' < 1
}

// Python evaluates the left operand first and raises its error; the right one is never reached.
TEST(ValueExpr, TheLeftErrorWins) {
    const V overflow = tn::pow(10.0, 400);
    const V zero_division = V(1) / 0;
    EXPECT_EQ(text_of(overflow + zero_division), "Overflow");
    EXPECT_EQ(text_of(zero_division * overflow), "ZeroDivision");
    EXPECT_EQ(text_of(V(1) - overflow), "Overflow");
    EXPECT_EQ(text_of(-zero_division), "ZeroDivision");
    EXPECT_EQ(text_of(tn::cmath("rect", 1.0, overflow)), "Overflow");
    EXPECT_EQ(text_of(tn::method(zero_division, "conjugate")), "ZeroDivision");
    // An error stays through every later step of the formula.
    EXPECT_EQ(text_of(tn::abs((overflow * 2 + 1) / 3)), "Overflow");
}

tn::ValueResult doubled_ratio(const V& a, const V& b) {
    TN_TRY(auto ratio, a / b);
    TN_TRY(bool small, tn::truth(tn::abs(V(ratio)) < 1));
    if (small) return tn::RuntimeValue::floating(0.0);
    return V(ratio) * 2;
}

// A formula is bound with TN_TRY and returned as a ValueResult.
TEST(ValueExpr, BindsWithTheOneWayOfPassingErrors) {
    EXPECT_EQ(tn::value_repr(*doubled_ratio(6, 3)), "4.0");
    EXPECT_EQ(tn::value_repr(*doubled_ratio(1, 3)), "0.0");
    const tn::ValueResult failed = doubled_ratio(1, 0);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, tn::ErrorKind::ZeroDivision);
    EXPECT_EQ(tn::truth(V(1) / 0).error().kind, tn::ErrorKind::ZeroDivision);
    EXPECT_TRUE(*tn::truth(V(tn::make_str("x"))));
}

}  // namespace
