// The Expr and Poly methods and the functions by name end to end, through
// call_method and sympy_call once the algebra is installed: results as their
// repr, refusals as the error's diagnostic text.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../pysym/sym_builders.hpp"
#include "py/methods.hpp"
#include "sym/sym_functions.hpp"
#include "sym_method_cases.hpp"
#include "sym_values.hpp"
#include "test_values.hpp"
#include "tn/operators.hpp"

namespace tn::test {
namespace {

// Drives the installed algebra by method name, by function name and through the value operators,
// then compares text. The tables pair a call with its expected outcome; successes and refusals
// share one column because outcome turns both into a string. The fixture installs the algebra
// before a test body runs, which the bodies need from their first line, since poly_of already
// calls into it. The formula reader is state shared between tests, so the test that sets it also
// clears it.
class SymbolicSurface : public ::testing::Test {
  protected:
    // Runs before every test of the fixture, so the installation is repeated within one process
    // and has to tolerate that.
    void SetUp() override { install_symbolic_algebra(); }
};

RuntimeValue Yv() {
    return E(y());
}
// Builds the receiver through the same Poly entry point that the tests exercise. The result is
// dereferenced without a check, so the expression must be a polynomial in gen; sin(x), which Poly
// refuses, belongs in a table row with its error text instead.
RuntimeValue poly_of(SymExpr e, std::string_view gen = "x") {
    const RuntimeValue args[] = {E(std::move(e)), S(gen)};
    return *sympy_call("Poly", args);
}

// The diff rows fix how a count is read: 2.9 is cut to 2 and gives 6*x, while 0 and -4 both leave
// x**3 as it was. A bool is not taken as a count; it is refused as if a variable stood there.
// Alternating variables and counts differentiate in turn, so x*y by x once and y once gives 1.
TEST_F(SymbolicSurface, ExprMethods) {
    // A symbol that is neither x nor y, used as a symbolic slope: the integral of cos(a*x) over x
    // must divide by it and give sin(a*x)/a.
    const SymExpr a = sym("a");
    // A function of a linear argument integrates by dividing by the slope: 3*exp(x/2 + 1) has
    // slope 1/2, so the factor becomes 3/(1/2) = 6. A square inside the sine, a product such as
    // x*sin(x) and a negative or fractional power of x are refused instead. A tuple gives definite
    // bounds and needs all three entries: x**2 from 0 to 1 is 1/3, while (x, 0) is a Type error.
    run_sym_cases({
        {E(pw(x(), num(3))), "diff", {X()}, "3*x**2"},
        {E(pw(x(), num(3))), "diff", {X(), I(2)}, "6*x"},
        {E(pw(x(), num(3))), "diff", {X(), I(0)}, "x**3"},
        {E(pw(x(), num(3))), "diff", {S("x"), F(2.9)}, "6*x"},
        {E(pw(x(), num(3))), "diff", {X(), I(-4)}, "x**3"},
        {E(x() * y()), "diff", {X(), Yv()}, "1"},
        {E(x() * y()), "diff", {X(), I(1), S("y"), I(1)}, "1"},
        {E(f(SymFunc::Sin, pw(x(), num(2)))), "diff", {X()}, "2*x*cos(x**2)"},
        {E(f(SymFunc::Abs, x())), "diff", {X()}, "x/Abs(x)"},
        {E(pw(x(), x())), "diff", {X()}, "(log(x) + 1)*x**x"},
        {E(pw(x(), num(3))), "diff", {}, "Type(\"diff() needs a variable\")"},
        {E(pw(x(), num(3))), "diff", {I(2)}, "Type(\"a variable is expected\")"},
        {E(pw(x(), num(3))), "diff", {X(), B(true)}, "Type(\"a variable is expected\")"},
        {E(pi()), "evalf", {}, "3.141592653589793"},
        {E(x()), "evalf", {}, "nan"},
        {E(pw(num(-2), num(1, 2))), "evalf", {}, "(nan+nanj)"},
        {E(f(SymFunc::Log, x())), "subs", {D({{X(), I(1)}})}, "0"},
        {E(x() + y()), "subs", {X(), I(2)}, "y + 2"},
        {E(x() + 1), "subs", {I(2)}, "Type(\"subs() arguments\")"},
        {E(x() + 1), "subs", {D({{I(1), I(2)}})}, "Type(\"a variable is expected\")"},
        {E(pw(x() + 1, num(2))), "expand", {}, "x**2 + 2*x + 1"},
        {E((x() + y()) * (x() - y())), "expand", {}, "-y**2 + x**2"},
        {E(x() + 1), "has", {X()}, "True"},
        {E(y() + 1), "has", {X()}, "False"},
        {E(x() + 1), "has", {S("x")}, "False"},
        {E(pw(x(), num(2))), "integrate", {X()}, "x**3/3"},
        {E(2 * x() + 1), "integrate", {X()}, "x**2 + x"},
        {E(y()), "integrate", {X()}, "x*y"},
        {E(num(0)), "integrate", {X()}, "0"},
        {E(pw(x() + 1, num(2))), "integrate", {X()}, "x**3/3 + x**2 + x"},
        {E(f(SymFunc::Sin, 2 * x())), "integrate", {X()}, "-cos(2*x)/2"},
        {E(3 * f(SymFunc::Exp, x() / num(2) + 1)), "integrate", {X()}, "6*exp(x/2 + 1)"},
        {E(f(SymFunc::Cos, a * x())), "integrate", {X()}, "sin(a*x)/a"},
        {E(pw(sym_e(), x())), "integrate", {X()}, "exp(x)"},
        {E(f(SymFunc::Sin, x()) + x()), "integrate", {X()}, "x**2/2 - cos(x)"},
        {E(pw(x(), num(2))), "integrate", {T({X(), I(0), I(1)})}, "1/3"},
        {E(x() * y()), "integrate", {X(), Yv()}, "x**2*y**2/4"},
        {E(x()), "integrate", {T({X(), I(0), F(1.5)})}, "Type(\"cannot use float as an expression\")"},
        {E(x()), "integrate", {}, "Unsupported(\"integrate without a variable\")"},
        {E(x()), "integrate", {I(3)}, "Type(\"a variable is expected\")"},
        {E(x()), "integrate", {T({X(), I(0)})}, "Type(\"a variable is expected\")"},
        {E(x() * f(SymFunc::Sin, x())), "integrate", {X()}, "Unsupported(\"integrate of a non-polynomial\")"},
        {E(pw(f(SymFunc::Sin, x()), num(2))),
         "integrate",
         {X()},
         "Unsupported(\"integrate of a non-polynomial\")"},
        {E(num(1) / x()), "integrate", {X()}, "Unsupported(\"integrate of a non-polynomial\")"},
        {E(sym_sqrt(x())), "integrate", {X()}, "Unsupported(\"integrate of a non-polynomial\")"},
        {E(f(SymFunc::Sin, pw(x(), num(2)))),
         "integrate",
         {X()},
         "Unsupported(\"integrate of a non-polynomial\")"},
        {E(f(SymFunc::Log, x())), "integrate", {X()}, "Unsupported(\"integrate of a non-polynomial\")"},
        {E(x()), "simplify", {}, "Unsupported(\"expression method .simplify\")"},
    });
}

// Polynomials with a symbol in their coefficients still answer degree and as_expr, but monic
// refuses them. The zero polynomial has its own answers: degree -inf, and a square-free list of
// (0, []) with no factors.
TEST_F(SymbolicSurface, PolyMethods) {
    // Factors as x**2*(x - 1), so it has a repeated root. sqf_part keeps each factor once, x*(x -
    // 1) = x**2 - x, while sqf_list reports x - 1 with multiplicity 1 and x with multiplicity 2.
    const RuntimeValue cubic = poly_of(pw(x(), num(3)) - pw(x(), num(2)));
    // The number in front of a square-free list is the leading coefficient taken out first: 2*x**2
    // + 4*x + 2 is 2*(x + 1)**2, hence (2, [(x + 1, 2)]). eval follows the type of its point, so 2
    // gives 5 and 2.0 gives 5.0.
    run_sym_cases({
        {poly_of(pw(x(), num(2)) / num(2) + 1), "as_expr", {}, "x**2/2 + 1"},
        {poly_of(2 * x() + 4), "monic", {}, "Poly(x + 2, x, domain='QQ')"},
        {poly_of(num(5)), "monic", {}, "Poly(1, x, domain='QQ')"},
        {poly_of(pw(x(), num(3)) + x()), "diff", {}, "Poly(3*x**2 + 1, x, domain='QQ')"},
        {poly_of(x()), "integrate", {}, "Poly(x**2/2, x, domain='QQ')"},
        {cubic, "sqf_part", {}, "Poly(x**2 - x, x, domain='QQ')"},
        {cubic, "sqf_list", {}, "(1, [(Poly(x - 1, x, domain='QQ'), 1), (Poly(x, x, domain='QQ'), 2)])"},
        {poly_of(2 * pw(x(), num(2)) + 4 * x() + 2),
         "sqf_list",
         {},
         "(2, [(Poly(x + 1, x, domain='QQ'), 2)])"},
        {poly_of(num(0)), "sqf_list", {}, "(0, [])"},
        {poly_of(pw(x(), num(2)) + 1), "eval", {I(2)}, "5"},
        {poly_of(pw(x(), num(2)) + 1), "eval", {F(2.0)}, "5.0"},
        {poly_of(pw(x(), num(2)) + 1), "eval", {}, "Type(\"eval() needs a point\")"},
        {poly_of(num(0)), "degree", {}, "-inf"},
        {poly_of(sym("a") * x() + 1), "degree", {}, "1"},
        {poly_of(sym("a") * x() + 1), "as_expr", {}, "a*x + 1"},
        // Coefficients come multiplied out, not nested products of the base's coefficients.
        {poly_of(pw(x() + y() + 1, num(3))),
         "as_expr",
         {},
         "x**3 + y**3 + 3*y**2 + (3*y + 3)*x**2 + 3*y + x*(3*y**2 + 6*y + 3) + 1"},
        {poly_of(sym("a") * x() + 1),
         "monic",
         {},
         "Unsupported(\"method .monic of a polynomial with irrational coefficients\")"},
        {poly_of(x()), "factor", {}, "Unsupported(\"polynomial method .factor\")"},
    });
}

// One call by name. The views point at string literals, which outlive the table, while the
// argument values are owned by the row.
struct CallCase {
    std::string_view name;
    std::vector<RuntimeValue> args;
    std::string_view expected;
};

// Names are matched with their case, so sin works and Sin is unsupported. A missing argument is
// reported with the called name in the message, before any look at types.
TEST_F(SymbolicSurface, FunctionsByName) {
    // sign answers only what it can decide: e - 3 is about -0.28 and gives -1, whereas a bare x is
    // unsupported and a float or a Poly is a Type error. Poly prints domain QQ for rational
    // coefficients and EX once another symbol enters them: (x + y + 1)**2 in x has the coefficient
    // 2*y + 2. An empty product is 1.
    const CallCase cases[] = {
        {"sin", {E(pi())}, "0"},
        {"cos", {I(0)}, "1"},
        {"log", {E(sym_e()), I(10)}, "1"},
        {"exp", {X()}, "exp(x)"},
        {"sqrt", {I(8)}, "2*sqrt(2)"},
        {"Abs", {I(-3)}, "3"},
        {"sin", {F(1.0)}, "Type(\"cannot use float as an expression\")"},
        {"N", {I(2)}, "2.0"},
        {"N", {E(pi())}, "3.141592653589793"},
        {"N", {E(x())}, "nan"},
        {"N", {E(pw(num(0), num(-1)))}, "nan"},
        {"N", {Q(1, 4)}, "0.25"},
        {"sign", {I(-5)}, "-1"},
        {"sign", {I(0)}, "0"},
        {"sign", {E(pi())}, "1"},
        {"sign", {E(sym_e() - 3)}, "-1"},
        {"sign", {X()}, "Unsupported(\"sign\")"},
        {"sign", {F(2.5)}, "Type(\"sign() of this value\")"},
        {"sign", {P({1, 1})}, "Type(\"sign() of this value\")"},
        {"Poly", {E(pw(x(), num(2)) + 1), X()}, "Poly(x**2 + 1, x, domain='QQ')"},
        {"Poly", {P({1, 2}), S("t")}, "Poly(2*t + 1, t, domain='QQ')"},
        {"Poly",
         {E(pw(x() + y() + 1, num(2))), X()},
         "Poly(x**2 + y**2 + 2*y + x*(2*y + 2) + 1, x, domain='EX')"},
        {"Poly", {E(f(SymFunc::Sin, x())), X()}, "Other(\"PolynomialError\")"},
        {"Poly", {E(num(1) / x()), X()}, "Other(\"PolynomialError\")"},
        {"Poly", {E(pw(x(), num(2)))}, "Unsupported(\"Poly without a generator\")"},
        {"Poly", {E(x()), I(1)}, "Type(\"a variable is expected\")"},
        {"Poly", {}, "Type(\"sympy.Poly() missing an argument\")"},
        {"diff", {}, "Type(\"sympy.diff() missing an argument\")"},
        {"prod", {}, "Type(\"sympy.prod() missing an argument\")"},
        {"prod", {L({})}, "1"},
        {"prod", {L({I(2), I(3)})}, "6"},
        {"prod", {L({X(), I(3), X()})}, "3*x**2"},
        {"prod", {I(5)}, "Type(\"object is not iterable\")"},
        {"S", {I(3)}, "3"},
        {"S", {P({0, 1})}, "Poly(x, x, domain='QQ')"},
        {"S", {F(0.5)}, "Type(\"cannot use float as an expression\")"},
        {"Sin", {X()}, "Unsupported(\"sympy.Sin\")"},
        {"simplify", {X()}, "Unsupported(\"sympy.simplify\")"},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(sympy_call(c.name, c.args)), c.expected);
    }
    // The text 6 would look the same for a plain integer, so the kind is checked apart: a product
    // of integers must still come back as an Expr.
    const RuntimeValue prod_args[] = {L({I(2), I(3)})};
    EXPECT_TRUE(sympy_call("prod", prod_args)->is(ValueKind::Expr));
}

// Values that doubles lose on the way (overflow, underflow, cancellation, huge
// arguments of a sine): N gives the double nearest to the exact value and sign
// its sign. Expected values from python3's integers: pi and logarithms by
// arctan and atanh series to 1200 digits, cos(10**400) by reduction modulo 2*pi,
// the gaps between radicals and integers by decimal square roots to 200 digits,
// the sine, logarithms and arc cosine near their exact points by decimal series to 500 digits.
TEST_F(SymbolicSurface, NumericValuesPastTheDoubles) {
    // Held as an exact integer; a double ends near 1.8e308, so converting this to one first would
    // give infinity and spoil the rows that bring it back into range.
    const SymExpr ten_400 = pw(num(10), num(400));
    // Exactly 0 in value, because sqrt(2)*sqrt(3) equals sqrt(6), though no rounding at a finite
    // precision can prove it. It serves alone, inside a logarithm, and with 10**-1000 added, where
    // the answer must become log(10**-1000) = -1000*log(10), about -2302.585.
    const SymExpr root_six_gap = pw(num(2), num(1, 2)) * pw(num(3), num(1, 2)) - pw(num(6), num(1, 2));
    // The radicands need 259 and 267 bits: 128 and 256 round them alike, and both walks cancel to 0.
    const SymExpr root_gap_38 =
        pw(num(64) * pw(num(10), num(76)) + 1, num(1, 2)) - num(8) * pw(num(10), num(38));
    // For large n, sqrt(n**2 + 1) - n is close to 1/(2*n). With n = 10**40 that is 5e-41, and with
    // n = 8*10**38 in the gap above it is 6.25e-40; these are the expected values below.
    const SymExpr root_gap_40 = pw(pw(num(10), num(80)) + 1, num(1, 2)) - pw(num(10), num(40));
    // Has the exact value 1 for any integer a, so subtracting 1 makes a zero that rounding cannot
    // tell from a tiny number. The rows use it to land on the edges of other functions: asin at 1,
    // log at 0, a division by 0.
    const auto trig_one = [](std::int64_t a) {
        return pw(f(SymFunc::Sin, num(a)), num(2)) + pw(f(SymFunc::Cos, num(a)), num(2));
    };
    // Both answers are kept for the same expression because they can part ways: exp(-800) is too
    // small for a double, so N prints 0.0, yet its sign is still 1.
    struct Case {
        std::string_view what;
        SymExpr e;
        std::string_view n;
        std::string_view sign;
    };
    // In the first rows the parts leave the double range though the whole does not: exp(-1000) is
    // about 5.08e-435, and multiplied by 10**400 it becomes 5.08e-35. Where the result itself is
    // too large, as in pi*10**400, N gives inf and sign still gives 1. Near 1 an arc cosine
    // behaves like a square root: acos(1 - d) is about sqrt(2*d), so d = sqrt(2)/10**100 gives
    // about 1.68e-50.
    const Case cases[] = {
        {"log(10**400)", f(SymFunc::Log, ten_400), "921.0340371976183", "1"},
        {"10**400*exp(-1000)", ten_400 * f(SymFunc::Exp, num(-1000)), "5.075958897549456e-35", "1"},
        {"cos(10**400)", f(SymFunc::Cos, ten_400), "-0.054049970102390585", "-1"},
        {"pi**2 minus its first 18 digits", pw(pi(), num(2)) - num(986960440108935861, 100000000000000000),
         "8.83449099987615e-18", "1"},
        {"sqrt of pi**2 minus 16 digits",
         pw(pw(pi(), num(2)) - num(9869604401089358, 1000000000000000), num(1, 2)), "2.4876384202690634e-08",
         "1"},
        {"log(2) minus 16 digits", f(SymFunc::Log, num(2)) - num(6931471805599453, 10000000000000000),
         "9.417232121458176e-18", "1"},
        {"exp(-800)", f(SymFunc::Exp, num(-800)), "0.0", "1"},
        {"-exp(-800)", num(-1) * f(SymFunc::Exp, num(-800)), "-0.0", "-1"},
        {"sqrt(2)*sqrt(3) - sqrt(6)", root_six_gap, "0.0", "0"},
        {"asin(1 + 10**-30)", f(SymFunc::Asin, num(1) + pw(num(10), num(-30))), "(nan+nanj)",
         "Unsupported(\"sign\")"},
        {"pi*10**400", ten_400 * pi(), "inf", "1"},
        {"pi", pi(), "3.141592653589793", "1"},
        {"sin(1) + cos(1)", f(SymFunc::Sin, num(1)) + f(SymFunc::Cos, num(1)), "1.3817732906760363", "1"},
        {"sqrt(64*10**76 + 1) - 8*10**38", root_gap_38, "6.25e-40", "1"},
        {"sqrt(10**80 + 1) - 10**40", root_gap_40, "5e-41", "1"},
        {"the same with pi/10**60 beside it", root_gap_38 + pi() / pw(num(10), num(60)), "6.25e-40", "1"},
        {"its negation", num(-1) * root_gap_38, "-6.25e-40", "-1"},
        // Numbers that 128 and 256 bits round alike, and sums that absorb a term alike.
        {"sin(2**300 + 1)", f(SymFunc::Sin, pw(num(2), num(300)) + 1), "0.7064367549849507", "1"},
        {"log(1 + 10**-100)", f(SymFunc::Log, pw(num(10), num(-100)) + 1), "1e-100", "1"},
        {"log(1 + sqrt(2)/10**100)", f(SymFunc::Log, pw(num(2), num(1, 2)) / pw(num(10), num(100)) + 1),
         "1.414213562373095e-100", "1"},
        {"acos(1 - sqrt(2)/10**100)",
         f(SymFunc::Acos, num(1) - pw(num(2), num(1, 2)) / pw(num(10), num(100))), "1.681792830507429e-50",
         "1"},
        // Functions of sums that are exactly 0 (sin**2 + cos**2 - 1) or 1: the function of the exact value.
        {"sqrt(sin(1)**2 + cos(1)**2 - 1)", pw(trig_one(1) - 1, num(1, 2)), "0.0", "0"},
        {"sqrt(sin(3)**2 + cos(3)**2 - 1)", pw(trig_one(3) - 1, num(1, 2)), "0.0", "0"},
        {"(sin(1)**2 + cos(1)**2 - 1)**(1/3)", pw(trig_one(1) - 1, num(1, 3)), "0.0", "0"},
        {"log(sin(1)**2 + cos(1)**2 - 1)", f(SymFunc::Log, trig_one(1) - 1), "-inf", "-1"},
        {"1/(sin(1)**2 + cos(1)**2 - 1)", num(1) / (trig_one(1) - 1), "nan", "Unsupported(\"sign\")"},
        {"log(sqrt(2)*sqrt(3) - sqrt(6))", f(SymFunc::Log, root_six_gap), "-inf", "-1"},
        {"asin(sin(3)**2 + cos(3)**2)", f(SymFunc::Asin, trig_one(3)), "1.5707963267948966", "1"},
        {"acos(-sin(3)**2 - cos(3)**2)", f(SymFunc::Acos, num(-1) * trig_one(3)), "3.141592653589793", "1"},
        {"acos(sin(5)**2 + cos(5)**2)", f(SymFunc::Acos, trig_one(5)), "0.0", "0"},
        {"asin(cosh(100)**2 - sinh(100)**2), whose sum cancels 288 bits to 1",
         f(SymFunc::Asin, pw(f(SymFunc::Cosh, num(100)), num(2)) - pw(f(SymFunc::Sinh, num(100)), num(2))),
         "1.5707963267948966", "1"},
        // pi times that 1: the sine is 0 there, the cosine of half of it too.
        {"csc(pi*(sin(1)**2 + cos(1)**2))", f(SymFunc::Csc, pi() * trig_one(1)), "nan",
         "Unsupported(\"sign\")"},
        {"tan(pi*(sin(1)**2 + cos(1)**2)/2)", f(SymFunc::Tan, pi() * trig_one(1) / num(2)), "nan",
         "Unsupported(\"sign\")"},
        {"sin(pi*(sin(1)**2 + cos(1)**2))**(1/3)", pw(f(SymFunc::Sin, pi() * trig_one(1)), num(1, 3)), "0.0",
         "0"},
        {"log(cos(pi*(sin(1)**2 + cos(1)**2)/2))",
         f(SymFunc::Log, f(SymFunc::Cos, pi() * trig_one(1) / num(2))), "-inf", "-1"},
        {"log(sqrt(2)*sqrt(3) - sqrt(6) + 10**-1000), not 0 inside",
         f(SymFunc::Log, root_six_gap + pw(num(10), num(-1000))), "-2302.5850929940457", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One argument list serves both calls, so N and sign are asked about the very same
        // expression.
        const RuntimeValue args[] = {E(c.e)};
        EXPECT_EQ(outcome(sympy_call("N", args)), c.n);
        EXPECT_EQ(outcome(sympy_call("sign", args)), c.sign);
    }
}

// S hands a str to the registered formula reader and words its refusal as a Value error.
TEST_F(SymbolicSurface, SReadsThroughTheRegisteredReader) {
    // Kept for two calls, one with a reader registered and one without, so that only the
    // registration differs between them.
    const std::vector<RuntimeValue> text{S("2x")};
    // A stub that knows the single text 2x. Its fixed refusal shows that the reader's own words
    // pass unchanged into the Value error.
    set_formula_reader([](std::string_view t) -> Result<SymExpr, std::string> {
        if (t == "2x") return sym_mul(sym_integer(2), sym_symbol("x"));
        return tn::unexpected(std::string("unsupported syntax in ") + std::string(t));
    });
    EXPECT_EQ(outcome(sympy_call("S", text)), "2*x");
    EXPECT_EQ(outcome(sympy_call("S", std::vector<RuntimeValue>{S("f(")})),
              "Value(\"unsupported syntax in f(\")");
    // Clearing the reader checks that S on a str is unsupported without one, and also keeps the
    // stub from reaching tests that run later.
    set_formula_reader(nullptr);
    EXPECT_EQ(outcome(sympy_call("S", text)), "Unsupported(\"sympy.S\")");
}

// The operators with the general conversion installed: an expression that is a
// polynomial in the generator joins polynomial arithmetic, anything else falls
// back to expressions.
TEST_F(SymbolicSurface, OperatorsOnPolynomials) {
    // Two polynomials of the same shape: the first has rational coefficients, the second carries
    // the symbol a in its leading one. The first can stay a Poly under arithmetic; the second
    // comes back as a plain expression even for + 1.
    const RuntimeValue p = poly_of(x() + 1);
    const RuntimeValue irrational = poly_of(sym("a") * x() + 1);
    struct Case {
        std::string_view what;
        // The operators run while the table is being built, so the loop only compares results
        // already computed.
        ValueResult result;
        std::string_view expected;
    };
    // When the other operand converts, the result keeps the Poly form: (x + 1) + (x**2 - 1) = x**2
    // + x. sin(x) is no polynomial and pi*x has an irrational coefficient, so both give
    // expressions. Powers switch form by size: exponent 2 is multiplied out, while 513 stays the
    // unexpanded expression (x + 1)**513. A float is refused rather than converted.
    const Case cases[] = {
        {"Poly + x**2 - 1", value_add(p, E(pw(x(), num(2)) - 1)), "Poly(x**2 + x, x, domain='QQ')"},
        {"(x + 1)**2 * Poly", value_mul(E(pw(x() + 1, num(2))), p),
         "Poly(x**3 + 3*x**2 + 3*x + 1, x, domain='QQ')"},
        {"Poly * sin(x)", value_mul(p, E(f(SymFunc::Sin, x()))), "(x + 1)*sin(x)"},
        {"Poly + pi*x", value_add(p, E(pi() * x())), "x + pi*x + 1"},
        {"Poly - Poly", value_sub(p, p), "Poly(0, x, domain='QQ')"},
        {"Poly + 1.5", value_add(p, F(1.5)), "Type(\"cannot use float as an expression\")"},
        {"Poly ** 2", value_pow(p, I(2)), "Poly(x**2 + 2*x + 1, x, domain='QQ')"},
        {"Poly ** 513", value_pow(p, I(513)), "(x + 1)**513"},
        {"irrational Poly ** 2", value_pow(irrational, I(2)), "(a*x + 1)**2"},
        {"irrational Poly + 1", value_add(irrational, I(1)), "a*x + 2"},
        {"Poly / 0", value_truediv(p, I(0)), "zoo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(outcome(c.result), c.expected);
    }
}

}  // namespace
}  // namespace tn::test
