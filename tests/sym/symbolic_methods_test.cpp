// The Expr and Poly methods and the functions by name end to end, through
// call_method and sympy_call once the algebra is installed: results as their
// repr, refusals as the error's diagnostic text.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "py/methods.hpp"
#include "sym/sym_functions.hpp"
#include "sym_test_builders.hpp"
#include "sym_values.hpp"
#include "test_values.hpp"

namespace tn::test {
namespace {

class SymbolicSurface : public ::testing::Test {
  protected:
    void SetUp() override { install_symbolic_algebra(); }
};

struct MethodCase {
    RuntimeValue receiver;
    std::string_view name;
    std::vector<RuntimeValue> args;
    std::string_view expected;  // repr of the result, or the error's diagnostic text
};

void expect_methods(const std::vector<MethodCase>& cases) {
    for (const MethodCase& c : cases) {
        SCOPED_TRACE(value_repr(c.receiver) + "." + std::string(c.name));
        EXPECT_EQ(outcome(call_method(c.receiver, c.name, c.args)), c.expected);
    }
}

RuntimeValue Yv() {
    return E(y());
}
RuntimeValue poly_of(SymExpr e, std::string_view gen = "x") {
    const RuntimeValue args[] = {E(std::move(e)), S(gen)};
    return *sympy_call("Poly", args);
}

TEST_F(SymbolicSurface, ExprMethods) {
    const SymExpr a = sym("a");
    expect_methods({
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

TEST_F(SymbolicSurface, PolyMethods) {
    const RuntimeValue cubic = poly_of(pw(x(), num(3)) - pw(x(), num(2)));
    expect_methods({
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
        {poly_of(sym("a") * x() + 1),
         "monic",
         {},
         "Unsupported(\"method .monic of a polynomial with irrational coefficients\")"},
        {poly_of(x()), "factor", {}, "Unsupported(\"polynomial method .factor\")"},
    });
}

struct CallCase {
    std::string_view name;
    std::vector<RuntimeValue> args;
    std::string_view expected;
};

TEST_F(SymbolicSurface, FunctionsByName) {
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
    const RuntimeValue prod_args[] = {L({I(2), I(3)})};
    EXPECT_TRUE(sympy_call("prod", prod_args)->is(ValueKind::Expr));
}

}  // namespace
}  // namespace tn::test
