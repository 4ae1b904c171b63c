// The Expr and Poly methods: what is served from the nodes, what goes through
// the registered hooks (and the refusal while a hook is missing), the exact
// and the float evaluation of polynomials, and every refusal.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "method_cases.hpp"
#include "py/methods_symbolic.hpp"
#include "sym_method_cases.hpp"
#include "sym_values.hpp"

namespace tn::test {
namespace {

SymExpr sx() {
    return sym_symbol("x");
}
RuntimeValue Y() {
    return make_expr(sym_symbol("y"));
}
SymExpr x_plus(std::int64_t n) {
    return sym_add(sx(), sym_integer(n));
}

// Registers stand-ins for the algebra while a test runs.
class WithHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        SymbolicMethodHooks h;
        // Echoes the name and the repr of each argument, which makes their order visible: diff on
        // x + 1 with x and 2 renders as 'diff x + 1 x 2', with the receiver first.
        h.sympy_call = [](std::string_view name, std::span<const RuntimeValue> args) -> ValueResult {
            std::string text(name);
            for (const RuntimeValue& a : args) text += " " + value_repr(a);
            return make_str(text);
        };
        h.sym_integrate = [](const SymExpr& e, std::span<const RuntimeValue> args) -> ValueResult {
            if (args.empty()) return tn::unexpected(RuntimeError::type("integrate without a variable"));
            // Multiplying by the number of arguments shows that they all arrived: integrating x
            // over x and y gives 2*x.
            return make_expr(sym_mul(e, sym_integer(static_cast<std::int64_t>(args.size()))));
        };
        h.poly_diff = [](const Poly&) { return int_poly({7}); };
        h.poly_monic = [](const Poly&) { return int_poly({0, 1}); };
        h.poly_sqf_part = [](const Poly&) { return int_poly({1, 1}); };
        h.poly_integrate = [](const Poly&) { return int_poly({0, 0, 1}); };
        h.poly_sqf_list = [](const Poly&) {
            PolySqfList out{rational_new(3, 2), {}};
            out.factors.emplace_back(int_poly({1, 1}), 2u);
            out.factors.emplace_back(int_poly({0, 1}), 1u);
            return out;
        };
        set_symbolic_method_hooks(h);
    }
    void TearDown() override { set_symbolic_method_hooks({}); }
};

TEST(ExprMethods, ServedFromTheNodes) {
    const RuntimeValue xy = E(sym_mul(sx(), sym_add(sym_symbol("y"), sym_integer(2))));
    // has does not read the text "x" as a symbol and answers False, while subs accepts it as a
    // variable name. A lone argument to subs must be a dict. In the row that maps x to 2 and y to
    // the polynomial x, x*(y + 2) becomes 2*(x + 2), so the x brought in by the second replacement
    // is not itself replaced by 2.
    const std::vector<SymCase> cases = {
        {E(x_plus(1)), "has", {X()}, "True"},
        {E(x_plus(1)), "has", {I(1), Y(), X()}, "True"},
        {E(x_plus(1)), "has", {I(1)}, "False"},
        {E(x_plus(1)), "has", {S("x")}, "False"},
        {E(x_plus(1)), "has", {}, "False"},
        {xy, "has", {E(sym_add(sym_symbol("y"), sym_integer(2)))}, "True"},
        {E(x_plus(1)), "subs", {X(), I(2)}, "3"},
        {E(x_plus(1)), "subs", {S("x"), Y(), I(9)}, "y + 1"},
        {E(x_plus(1)), "subs", {D({{S("x"), Q(1, 2)}})}, "3/2"},
        {xy, "subs", {D({{X(), I(2)}, {S("y"), P({0, 1})}})}, "2*x + 4"},
        {E(x_plus(1)), "subs", {}, "Type(\".subs() missing an argument\")"},
        {E(x_plus(1)), "subs", {I(5)}, "Type(\"subs() arguments\")"},
        {E(x_plus(1)), "subs", {I(5), I(1)}, "Type(\"a variable is expected\")"},
        {E(x_plus(1)), "subs", {X(), L({})}, "Type(\"cannot use list as an expression\")"},
        {E(x_plus(1)), "subs", {D({{E(x_plus(1)), I(1)}})}, "Type(\"a variable is expected\")"},
        {E(x_plus(1)),
         "subs",
         {D({{S("x"), F(1.5)}, {S("y"), N()}})},
         "Type(\"cannot use float as an expression\")"},
        {E(sym_pow(x_plus(1), sym_integer(2))), "expand", {}, "x**2 + 2*x + 1"},
        {xy, "expand", {I(1)}, "x*y + 2*x"},
        {E(x_plus(1)), "as_expr", {}, "x + 1"},
        {E(x_plus(1)), "simplify", {}, "Unsupported(\"expression method .simplify\")"},
    };
    run_sym_cases(cases);
}

TEST(ExprMethods, HooksMissing) {
    const std::vector<SymCase> cases = {
        {X(), "diff", {X()}, "Unsupported(\"method .diff\")"},
        {X(), "evalf", {}, "Unsupported(\"method .evalf\")"},
        {X(), "integrate", {X()}, "Unsupported(\"method .integrate\")"},
    };
    run_sym_cases(cases);
}

TEST_F(WithHooks, ExprMethodsCallTheAlgebra) {
    // diff and evalf share the sympy_call hook, and evalf goes out under the name N. The refusal
    // from the integrate hook reaches the caller unchanged.
    const std::vector<SymCase> cases = {
        {E(x_plus(1)), "diff", {X(), I(2)}, "'diff x + 1 x 2'"},
        {E(x_plus(1)), "diff", {}, "'diff x + 1'"},
        {E(x_plus(1)), "evalf", {I(30)}, "'N x + 1'"},
        {X(), "integrate", {X(), Y()}, "2*x"},
        {X(), "integrate", {}, "Type(\"integrate without a variable\")"},
    };
    run_sym_cases(cases);
}

TEST(PolyMethods, ServedHere) {
    // Coefficients run from the lowest degree up, so {1, 2, 3} is 3*x**2 + 2*x + 1: at 2 that is
    // 12 + 4 + 1 = 17, and at 1/2 it is 3/4 + 1 + 1 = 11/4. The constant 5 at infinity must give
    // 5.0; an evaluation that multiplied a zero by the point would give NaN. roots is refused
    // under its own wording, apart from the methods that lack a hook.
    const std::vector<SymCase> cases = {
        {P({}), "degree", {}, "-inf"},
        {P({5}), "degree", {}, "0"},
        {P({1, 2, 3}), "degree", {}, "2"},
        {P({1, 2, 3}), "as_expr", {}, "3*x**2 + 2*x + 1"},
        {P({1, 2, 3}), "eval", {I(2)}, "17"},
        {P({1, 2, 3}), "eval", {Q(1, 2)}, "11/4"},
        {P({1, 2, 3}), "eval", {B(true)}, "6"},
        {P({1, 2, 3}), "eval", {Pow2(64)}, "1020847100762815390427017310442723737601"},
        {P({1, 2, 3}), "eval", {E(sym_number(rational_new(-1, 3)))}, "2/3"},
        {P({1, 2, 3}), "eval", {F(0.5)}, "2.75"},
        {P({1, 2, 3}), "eval", {F(2.0)}, "17.0"},
        {P({5}), "eval", {F(std::numeric_limits<double>::infinity())}, "5.0"},
        {P({}), "eval", {F(3.0)}, "0.0"},
        {P({}), "eval", {I(3)}, "0"},
        {P({1, 2, 3}), "eval", {}, "Type(\"eval() needs a point\")"},
        {P({1, 2, 3}), "eval", {S("x")}, "Type(\"a number is required\")"},
        {P({1, 2, 3}), "roots", {}, "Unsupported(\"polynomial method .roots\")"},
        {P({1, 2, 3}), "diff", {}, "Unsupported(\"method .diff\")"},
        {P({1, 2, 3}), "monic", {}, "Unsupported(\"method .monic\")"},
        {P({1, 2, 3}), "sqf_part", {}, "Unsupported(\"method .sqf_part\")"},
        {P({1, 2, 3}), "sqf_list", {}, "Unsupported(\"method .sqf_list\")"},
        {P({1, 2, 3}), "integrate", {}, "Unsupported(\"method .integrate\")"},
    };
    run_sym_cases(cases);
    auto exact = invoke(P({1, 2}), "eval", {Q(1, 2)});
    ASSERT_TRUE(exact);
    // An exact point gives an expression even though the value is a plain number, here 2; a float
    // point gives a float.
    EXPECT_TRUE(exact->is(ValueKind::Expr));
    auto inexact = invoke(P({1, 2}), "eval", {F(0.5)});
    ASSERT_TRUE(inexact);
    EXPECT_TRUE(inexact->is(ValueKind::Float));
}

TEST_F(WithHooks, PolyMethodsCallTheAlgebra) {
    // sqf_list turns the hook's result into a pair: the leading rational, then a list of factor
    // and multiplicity tuples in the order the hook gave them.
    const std::vector<SymCase> cases = {
        {P({1, 2, 3}), "diff", {}, "Poly(7, x, domain='QQ')"},
        {P({1, 2, 3}), "monic", {}, "Poly(x, x, domain='QQ')"},
        {P({1, 2, 3}), "sqf_part", {}, "Poly(x + 1, x, domain='QQ')"},
        {P({1, 2, 3}), "integrate", {}, "Poly(x**2, x, domain='QQ')"},
        {P({1, 2, 3}),
         "sqf_list",
         {},
         "(3/2, [(Poly(x + 1, x, domain='QQ'), 2), (Poly(x, x, domain='QQ'), 1)])"},
    };
    run_sym_cases(cases);
}

TEST(PolyMethods, CoefficientExpressions) {
    // The rational coefficient list is left empty and the coefficients 1, sqrt(2) and pi are given
    // as expressions, again from the lowest degree up. Code that read only the first list would
    // take this for the zero polynomial.
    Poly p{{}, sx(), std::vector<SymExpr>{sym_integer(1), sym_sqrt(sym_integer(2)), sym_pi()}};
    const RuntimeValue poly = make_poly(std::move(p));
    // degree and as_expr can work from the expression list, so they answer. eval and diff refuse,
    // and diff names the irrational coefficients rather than the missing hook, although no hook is
    // registered here.
    const std::vector<SymCase> cases = {
        {poly, "degree", {}, "2"},
        {poly, "as_expr", {}, "pi*x**2 + x*sqrt(2) + 1"},
        {poly, "eval", {I(1)}, "Unsupported(\"method .eval of a polynomial with irrational coefficients\")"},
        {poly, "diff", {}, "Unsupported(\"method .diff of a polynomial with irrational coefficients\")"},
    };
    run_sym_cases(cases);
    // Its rational coefficient list is empty, yet it is not the zero polynomial.
    EXPECT_EQ(value_repr(poly), "Poly(pi*x**2 + x*sqrt(2) + 1, x, domain='EX')");
    EXPECT_TRUE(value_truthy(poly));
}

}  // namespace
}  // namespace tn::test
