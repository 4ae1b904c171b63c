// The text of expressions: numbers, sums in display order, products as signed
// fractions, powers with their sqrt and reciprocal forms.
#include <gtest/gtest.h>

#include <functional>

#include "sym_builders.hpp"

namespace tn::test {
namespace {

// Builds each expression from the shared builders, renders it with sym_to_text and compares the
// result with one exact string. A row holds a function that builds the expression, not the
// expression itself, so construction happens inside expect_texts, under the trace that names the
// row. The rows thus pin down two things at once: how the builders normalise what they are given,
// and how the printer lays out what remains. The tests share no state, so rows and tests can be
// reordered freely.
struct TextCase {
    std::string_view text;
    std::function<SymExpr()> build;
};

void expect_texts(std::span<const TextCase> cases) {
    for (const auto& c : cases) {
        // The expected text doubles as the row's label, and EXPECT_EQ lets the remaining rows run
        // after a mismatch.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sym_to_text(c.build()), c.text);
    }
}

TEST(SymText, Atoms) {
    const TextCase cases[] = {
        {"0", [] { return num(0); }},
        {"5", [] { return num(5); }},
        {"-7", [] { return num(-7); }},
        {"-1/2", [] { return num(-1, 2); }},
        {"-3/4", [] { return num(-3, 4); }},
        {"pi", [] { return pi(); }},
        {"E", [] { return sym_e(); }},
        {"zoo", [] { return zoo(); }},
        {"nan", [] { return nan_node(); }},
        {"alpha_1", [] { return sym("alpha_1"); }},
        {"sin(x + 1)", [] { return f(SymFunc::Sin, x() + 1); }},
        {"Abs(x)", [] { return f(SymFunc::Abs, x()); }},
        {"exp(2*x)", [] { return f(SymFunc::Exp, 2 * x()); }},
        {"log(2)", [] { return f(SymFunc::Log, num(2)); }},
    };
    expect_texts(cases);
}

// Past Python's 4300-digit limit for int text: an expression prints in full.
TEST(SymText, LongIntegersPrintInFull) {
    // 10**4400 is a 1 followed by 4400 zeros, hence 4401 digits.
    const SymExpr n = pw(num(10), num(4400));
    const std::string text = sym_to_text(n);
    // A wrong length stops the test here, before the next check would dump two texts of thousands
    // of digits.
    ASSERT_EQ(text.size(), 4401u);
    EXPECT_EQ(text, "1" + std::string(4400, '0'));
    EXPECT_EQ(sym_to_text(-n), "-1" + std::string(4400, '0'));
}

TEST(SymText, Sums) {
    // Terms run from the highest degree to the lowest, so 1/x, of degree -1, follows the number 1
    // in "x + 1 + 1/x". The order ignores signs: 1 - x prints as "-x + 1", with no positive term
    // pulled to the front. A negative coefficient on a later term turns the joining plus into a
    // minus.
    const TextCase cases[] = {
        {"x**2 + 2*x + 1", [] { return pw(x(), num(2)) + 2 * x() + 1; }},
        {"x - 1", [] { return x() - 1; }},
        {"-x + 1", [] { return 1 - x(); }},
        {"x + 1 + 1/x", [] { return x() + 1 + pw(x(), num(-1)); }},
        {"sin(x) + 1", [] { return f(SymFunc::Sin, x()) + 1; }},
        {"y - 1/2", [] { return y() - num(1, 2); }},
        {"x**2/2 - x/3 + 1/4", [] { return num(1, 2) * pw(x(), num(2)) - num(1, 3) * x() + num(1, 4); }},
        {"-x**2 + 1", [] { return 1 - pw(x(), num(2)); }},
        {"x + y", [] { return y() + x(); }},
        {"x**2 + 2*y", [] { return 2 * y() + pw(x(), num(2)); }},
        {"x**3 + x**2 + x + 2", [] { return x() + pw(x(), num(3)) + 2 + pw(x(), num(2)); }},
        {"y + pi + 3", [] { return num(3) + pi() + y(); }},
        {"-2*y**2 + 2*x**2", [] { return sym_expand(2 * (x() + y()) * (x() - y())); }},
        {"-x - y", [] { return -x() - y(); }},
        {"x*y + x", [] { return x() * y() + x(); }},
    };
    expect_texts(cases);
}

TEST(SymText, Products) {
    // The coefficient is split over the fraction bar: -2/3 times x gives "-2*x/3". A denominator
    // of several factors needs brackets, since x/2*y would read as (x/2)*y. Some rows rest on the
    // builders' arithmetic: sqrt(8) becomes 2*sqrt(2), and 2*(x + 1) is multiplied out to 2*x + 2
    // before it divides.
    const TextCase cases[] = {
        {"-x", [] { return -x(); }},
        {"2*x", [] { return 2 * x(); }},
        {"-2*x/3", [] { return num(-2, 3) * x(); }},
        {"x/y", [] { return x() / y(); }},
        {"x/(2*y)", [] { return x() / (2 * y()); }},
        {"1/(x*y)", [] { return pw(x() * y(), num(-1)); }},
        {"-1/x", [] { return -pw(x(), num(-1)); }},
        {"2*x**2", [] { return 2 * pw(x(), num(2)); }},
        {"y*(x + 1)", [] { return y() * (x() + 1); }},
        {"sqrt(3)/2", [] { return sym_sqrt(num(3)) / num(2); }},
        {"2/x**2", [] { return 2 * pw(x(), num(-2)); }},
        {"y/(x + 1)", [] { return y() / (x() + 1); }},
        {"2*x/y**2", [] { return 2 * x() * pw(y(), num(-2)); }},
        {"y/sqrt(x)", [] { return pw(x(), num(-1, 2)) * y(); }},
        {"2*sqrt(2)", [] { return sym_sqrt(num(8)); }},
        {"sqrt(2)/2", [] { return pw(num(2), num(-1, 2)); }},
        {"sqrt(3)/sqrt(2)", [] { return sym_sqrt(num(3, 2)); }},
        {"2/3**(1/3)", [] { return pw(num(8, 3), num(1, 3)); }},
        {"x*y*sin(x)", [] { return f(SymFunc::Sin, x()) * y() * x(); }},
        {"-x*y/(2*x + 2)", [] { return -(x() * y()) / (2 * (x() + 1)); }},
    };
    expect_texts(cases);
}

TEST(SymText, Powers) {
    // Exponents 1/2, -1 and -1/2 have forms of their own; a lone x**(-2) keeps its negative
    // exponent, although the same power inside a product moves below the bar, as in 2/x**2.
    // Negative or fractional bases are bracketed, because -2**x would read as -(2**x).
    // (x**2)**(1/3) must not merge into x**(2/3): at x = -1 the first is 1 and the second, as a
    // principal power, is complex.
    const TextCase cases[] = {
        {"x**2", [] { return pw(x(), num(2)); }},
        {"x**(-2)", [] { return pw(x(), num(-2)); }},
        {"x**(1/3)", [] { return pw(x(), num(1, 3)); }},
        {"x**(-3/2)", [] { return pw(x(), num(-3, 2)); }},
        {"sqrt(x + 1)", [] { return sym_sqrt(x() + 1); }},
        {"1/(x + 1)", [] { return pw(x() + 1, num(-1)); }},
        {"1/sqrt(x)", [] { return pw(x(), num(-1, 2)); }},
        {"(x + 1)**2", [] { return pw(x() + 1, num(2)); }},
        {"(-2)**x", [] { return pw(num(-2), x()); }},
        {"(1/2)**x", [] { return pw(num(1, 2), x()); }},
        {"2**x", [] { return pw(num(2), x()); }},
        {"x**pi", [] { return pw(x(), pi()); }},
        {"x**y", [] { return pw(x(), y()); }},
        {"x**(2*y)", [] { return pw(x(), 2 * y()); }},
        {"x**(sin(y))", [] { return pw(x(), f(SymFunc::Sin, y())); }},
        {"x**(x + 1)", [] { return pw(x(), x() + 1); }},
        {"x**(y**2)", [] { return pw(x(), pw(y(), num(2))); }},
        {"(x**2)**(1/3)", [] { return pw(pw(x(), num(2)), num(1, 3)); }},
        {"1/x", [] { return pw(x(), num(-1)); }},
        {"1/sqrt(x + 1)", [] { return pw(x() + 1, num(-1, 2)); }},
        {"sqrt(2*x)", [] { return sym_sqrt(2 * x()); }},
        {"sqrt(pi)", [] { return sym_sqrt(pi()); }},
        {"sqrt(-4)", [] { return sym_sqrt(num(-4)); }},
        {"(-8)**(1/3)", [] { return pw(num(-8), num(1, 3)); }},
        {"sqrt(pi**2)", [] { return sym_sqrt(pw(pi(), num(2))); }},
        {"(x*y)**y", [] { return pw(x() * y(), y()); }},
        {"sin(x)**2", [] { return pw(f(SymFunc::Sin, x()), num(2)); }},
        {"exp(x)", [] { return pw(sym_e(), x()); }},
        {"pi**2", [] { return pw(pi(), num(2)); }},
        {"2**2097153", [] { return pw(num(2), num(2097153)); }},
    };
    expect_texts(cases);
}

}  // namespace
}  // namespace tn::test
