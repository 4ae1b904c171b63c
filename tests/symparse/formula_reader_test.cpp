// Typed formulas read end to end: the canonical text of the result, its value
// at a point against python3 evaluating the same formula written in Python,
// and every refusal with its exact message.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "pysym/sym_text.hpp"
#include "pysym/sym_walk.hpp"
#include "symparse/formula_reader.hpp"

namespace tn {
namespace {

std::string read_text(std::string_view formula) {
    const auto r = parse_symbolic_input(formula);
    return r ? sym_to_text(*r) : "refused: " + r.error();
}

struct ReadText {
    std::string_view formula;
    std::string_view text;
};
constexpr ReadText read_texts[] = {
    {"2x^2 + 3x - 1", "2*x**2 + 3*x - 1"},
    {"x²·y", "y*x**2"},
    {"2π", "2*pi"},
    {"sin^2(x)", "sin(x)**2"},
    {"sin²(x)", "sin(x)**2"},
    {"sin ^ 2 (x) + 1", "sin(x)**2 + 1"},
    {"cos^2(x+(y))", "cos(x + y)**2"},
    {"xy", "x*y"},
    {"2xy", "2*x*y"},
    {"x(x+1)", "x*(x + 1)"},
    {"xyz(1)", "x*y*z"},
    {"e(2)", "2*E"},
    {"pi(2)", "2*pi"},
    {"(x+1)(x-1)", "(x - 1)*(x + 1)"},
    {"(x+1) (x-1)", "(x - 1)*(x + 1)"},
    {"(x+1)2", "2*x + 2"},
    {"2e3", "2000"},
    {"2e", "2*E"},
    {"ex", "E*x"},
    {"1.5e-3x", "3*x/2000"},
    {"[x+1]", "x + 1"},
    {"{x+1}", "x + 1"},
    {"0.1 + 0.2", "3/10"},
    {"2**64", "18446744073709551616"},
    {"2**-64", "1/18446744073709551616"},
    {"(1/2)**64", "1/18446744073709551616"},
    {"2**x", "2**x"},
    {"x**y", "x**y"},
    {"sqrt(x)", "sqrt(x)"},
    {"ln(x)", "log(x)"},
    {"log(x)", "log(x)"},
    {"-x", "-x"},
    {"+x", "x"},
    {"x + 1 # the load", "x + 1"},
    {"x + 1\n# the load\n", "x + 1"},
    {"(x +\n 1)", "x + 1"},
    {"x + \\\n 1", "x + 1"},
    {"  x  ", "x"},
    {"x**(2**6)", "x**64"},
    {"sin(x)**2 + cos(x)**2", "sin(x)**2 + cos(x)**2"},
    {"exp(log(x))", "x"},
    {"x - x + y", "y"},
};

TEST(FormulaReading, GivesTheCanonicalExpression) {
    for (const auto& c : read_texts) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(read_text(c.formula), c.text);
    }
}

struct ReadValue {
    std::string_view formula;
    double value;  // python3 at x = 0.7, y = -1.3, z = 2.1, t = 0.4
};
constexpr ReadValue read_values[] = {
    {"2x^2 + 3x - 1", 2.0799999999999996},                              // 2*x**2+3*x-1
    {"x²·y", -0.6369999999999999},                                      // x**2*y
    {"2π", 6.283185307179586},                                          // 2*pi
    {"sin^2(x)", 0.41501642854987947},                                  // sin(x)**2
    {"sin²(x) + cos²(x)", 1.0},                                         // sin(x)**2+cos(x)**2
    {"xy", -0.9099999999999999},                                        // x*y
    {"2xy", -1.8199999999999998},                                       // 2*x*y
    {"x(x+1)", 1.19},                                                   // x*(x+1)
    {"e(2)", 5.43656365691809},                                         // e*2
    {"pi(2)", 6.283185307179586},                                       // pi*2
    {"(x+1)(x-1)", -0.51},                                              // (x+1)*(x-1)
    {"(x+1)2", 3.4},                                                    // (x+1)*2
    {"2e3", 2000.0},                                                    // 2e3
    {"2e", 5.43656365691809},                                           // 2*e
    {"1.5e-3x", 0.00105},                                               // 1.5e-3*x
    {"[x+1]{y-2}", -5.609999999999999},                                 // (x+1)*(y-2)
    {"x−y×z", 3.4300000000000006},                                      // x-y*z
    {"3x³ − 2x + 7", 6.629},                                            // 3*x**3-2*x+7
    {"xyz(1)", -1.9109999999999998},                                    // x*y*z*1
    {"ex", 1.9027972799213315},                                         // e*x
    {"2 (x+1)", 3.4},                                                   // 2*(x+1)
    {"sqrt(x^2+1)", 1.2206555615733703},                                // sqrt(x**2+1)
    {"ln(x) + log(t)", -1.2729656758128876},                            // log(x)+log(t)
    {"exp(-t/2)cos(3t)", 0.29667343720633327},                          // exp(-t/2)*cos(3*t)
    {"tan^3(x) - sec(x)", -0.7098980075392568},                         // tan(x)**3-sec(x)
    {"csc(z) cot(z)", -0.6775271782904114},                             // csc(z)*cot(z)
    {"asin(t) + arccos(t) + atan(x) + arctan(y)", 1.2664215906307446},  // asin(t)+acos(t)+atan(x)+atan(y)
    {"sinh(x) cosh(y) / tanh(z)", 1.5406259253464827},                  // sinh(x)*cosh(y)/tanh(z)
    {"x^-2 + 2**-x", 2.6563885332030703},                               // x**-2+2**-x
    {"-x**2", -0.48999999999999994},                                    // -x**2
    {"2**3**2", 512.0},                                                 // 2**3**2
    {"(1 + x)^(1/2) / (1 - t)^3", 6.036298523335787},                   // (1+x)**0.5/(1-t)**3
    {"0.1 + 0.2 - 0.3x", 0.09000000000000005},                          // 0.1+0.2-0.3*x
    {"sin(pi/6) + cos(pi/3)", 1.0},                                     // sin(pi/6)+cos(pi/3)
    {"e^(x*y)", 0.402524224033636},                                     // e**(x*y)
    {"1/(x+1) - 1/(x-1)", 3.9215686274509802},                          // 1/(x+1)-1/(x-1)
    {"(x+y+z+t)^3", 6.858999999999999},                                 // (x+y+z+t)**3
    {"x^z^t", 0.618838729207044},                                       // x**z**t
    {"1_000 x + .5 + 5.", 705.5},                                       // 1000*x+0.5+5.
    {"5/7 + 1/3", 1.0476190476190477},                                  // 5/7+1/3
    {"sinh^2(y) - cosh^2(y)", -1.0},                                    // sinh(y)**2-cosh(y)**2
};

std::optional<double> point(std::string_view name) {
    if (name == "x") return 0.7;
    if (name == "y") return -1.3;
    if (name == "z") return 2.1;
    if (name == "t") return 0.4;
    return std::nullopt;
}

TEST(FormulaReading, EvaluatesAsPythonDoes) {
    for (const auto& c : read_values) {
        SCOPED_TRACE(c.formula);
        const auto r = parse_symbolic_input(c.formula);
        ASSERT_TRUE(r) << r.error();
        const std::optional<double> v = sym_to_f64(*r, point);
        ASSERT_TRUE(v);
        EXPECT_NEAR(*v, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
    }
}

constexpr std::string_view theta_refused = "unknown name 'theta' (this capability uses x, y, z, t)";
struct Refusal {
    std::string_view formula;
    std::string_view message;
};
constexpr Refusal refusals[] = {
    {"", "the expression is missing or too long"},
    {"   \t ", "the expression is missing or too long"},
    {"\u2003", "the expression is missing or too long"},
    {"sin^2(x)+cos^2(x)+sin^2(y)+cos^2(y)+sin^2(z)", "unknown name 'sin' (this capability uses x, y, z, t)"},
    {"sinx", "unknown name 'sinx' (this capability uses x, y, z, t)"},
    {"expx", "unknown name 'expx' (this capability uses x, y, z, t)"},
    {"θ", theta_refused},
    {"sin²(θ)", theta_refused},
    {"theta", theta_refused},
    {"X", "unknown name 'X' (this capability uses x, y, z, t)"},
    {"E + Pi", "unknown name 'E' (this capability uses x, y, z, t)"},
    {"x, y", "unsupported syntax in 'x, y'"},
    {"x,", "unsupported syntax in 'x,'"},
    {"x)", "cannot read the expression 'x)'"},
    {"(x", "cannot read the expression '(x'"},
    {"x\u00a0+ 1", "cannot read the expression 'x\u00a0+ 1'"},
    {"x + 1\ny", "cannot read the expression 'x + 1\\ny'"},
    {"(x+1)\n(x-1)", "cannot read the expression '(x+1)\\n(x-1)'"},
    {" x +", "cannot read the expression ' x +'"},
    {"x $ y", "cannot read the expression 'x $ y'"},
    {"√x", "cannot read the expression '√x'"},
    {"30°", "cannot read the expression '30°'"},
    {"it's", "cannot read the expression \"it's\""},
    {"x\\", "cannot read the expression 'x\\\\'"},
    {"1/(x-x)", "division by zero in the expression"},
    {"1/0", "division by zero in the expression"},
    {"1/0.0", "division by zero in the expression"},
    {"1/(sin(pi))", "division by zero in the expression"},
    {"2**65", "exponents are limited to 64 in size"},
    {"1**65", "exponents are limited to 64 in size"},
    {"x**(-65)", "exponents are limited to 64 in size"},
    {"x**100", "exponents are limited to 64 in size"},
    {"x**(30*pi)", "exponents are limited to 64 in size"},
    {"sin^65(x)", "exponents are limited to 64 in size"},
    {"x^65", "exponents are limited to 64 in size"},
    {"log(x, 2)", "unsupported syntax in 'log(x, 2)'"},
    {"sin(x=1)", "unsupported syntax in 'sin(x=1)'"},
    {"sin()", "unsupported syntax in 'sin()'"},
    {"foo(x)", "unsupported syntax in 'foo(x)'"},
    {"1e999", "unsupported syntax in '1e999'"},
    {"2j", "unknown name 'j' (this capability uses x, y, z, t)"},
    {"x y", "cannot read the expression 'x y'"},
    {"'x'", "unsupported syntax in \"'x'\""},
    {"x if y else z", "unsupported syntax in 'x if y else z'"},
    {" x // 2 ", "unsupported syntax in ' x // 2 '"},
    {"x < y", "unsupported syntax in 'x < y'"},
    {"log(0)", "the expression is undefined"},
    {"tan(pi/2)", "the expression is undefined"},
    {"0**-1", "the expression is undefined"},
};

TEST(FormulaReading, RefusesWithItsMessage) {
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.formula);
        const auto r = parse_symbolic_input(c.formula);
        ASSERT_FALSE(r) << sym_to_text(*r);
        EXPECT_EQ(r.error(), c.message);
    }
}

std::string repeated(std::string_view unit, std::size_t count, std::string_view last = {}) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += unit;
    out += last;
    return out;
}

TEST(FormulaReading, BoundsLengthSizeAndNesting) {
    const std::string padded = "x" + std::string(299, ' ');
    EXPECT_EQ(read_text(padded), "x");
    EXPECT_EQ(read_text(padded + " "), "refused: the expression is missing or too long");
    // Characters are code points, not bytes: 300 Greek pi signs pass the gate.
    const std::string pis = repeated("π", 300);
    EXPECT_NE(read_text(pis), "refused: the expression is missing or too long");
    EXPECT_EQ(read_text(pis + "π"), "refused: the expression is missing or too long");
    // x+x+...+x: 40 terms are size 158, 41 terms size 162.
    EXPECT_EQ(read_text(repeated("x+", 39, "x")), "40*x");
    EXPECT_EQ(read_text(repeated("x+", 40, "x")), "refused: the expression is too complex");
    // Brackets leave no node, so only the nesting bound stops these.
    EXPECT_EQ(read_text(repeated("(", 140, "x") + repeated(")", 140)), "x");
    // 256 signs over x make a tree 257 levels deep.
    EXPECT_EQ(read_text(repeated("-", 255, "x")), "refused: the expression is too complex");
    EXPECT_EQ(read_text(repeated("-", 256, "x")), "refused: the expression is nested too deeply");
    EXPECT_EQ(read_text(repeated("[", 149, "x") + repeated("]", 149)), "x");
    EXPECT_EQ(read_text(repeated("sin(", 52, "x") + repeated(")", 52)),
              repeated("sin(", 52, "x") + repeated(")", 52));
}

TEST(FormulaReading, RewritesNotationBeforeTokens) {
    struct Rewrite {
        std::string_view typed;
        std::string_view python;
    };
    constexpr Rewrite rewrites[] = {
        {"2x^2 + 3x - 1", "2*x**2 + 3*x - 1"},
        {"x²·y", "x**2*y"},
        {"a×b−c", "a*b-c"},
        {"2π", "2*pi"},
        {"sin^2(x)", "(sin(x))**2"},
        {"sin **2 (x)+1", "(sin(x))**2+1"},
        {"tan^3(x(y+1))", "(tan(x*(y+1)))**3"},
        {"sin^2(x", "sin**2*(x"},
        {"asin^2(x)", "(asin(x))**2"},
        {"xsin^2(x)", "xsin**2*(x)"},
        {"xy(1)", "x*y*(1)"},
        {"pi(2)e(3)", "pi*(2)*e*(3)"},
        {"2e5 + 2E-3 + 2e", "2e5 + 2E-3 + 2*e"},
        {"[x]{y}", "(x)*(y)"},
        {"0x1F", "0*x1*F"},
    };
    for (const auto& c : rewrites) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(rewrite_typed_notation(c.typed), c.python);
    }
}

TEST(FormulaReading, RewritesAtMostFourFunctionPowers) {
    EXPECT_EQ(rewrite_typed_notation("sin^2(x)+cos^2(x)+sin^2(y)+cos^2(y)+sin^2(z)"),
              "(sin(x))**2+(cos(x))**2+(sin(y))**2+(cos(y))**2+sin**2*(z)");
}

TEST(FormulaReading, ReplacesThroughTheRuntimesSubstitution) {
    EXPECT_EQ(regex_replace_all("a1b22", "(\\d+)", "<\\1>"), "a<1>b<22>");
    EXPECT_EQ(regex_replace_all("abc", "x", "y"), "abc");
    EXPECT_EQ(regex_replace_all("abc", "(", "y"), "abc");  // a pattern that does not compile
}

}  // namespace
}  // namespace tn
