// S reads a str as a typed formula once the reader is installed: through the
// functions by name and through the runtime's hook, a refusal as a Value error
// with the reader's message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "py/methods_symbolic.hpp"
#include "pysym/sym_text.hpp"
#include "pysym/sym_value.hpp"
#include "sym/sym_functions.hpp"
#include "symparse/formula_reader_install.hpp"
#include "tn/builtins.hpp"

namespace tn {
namespace {

class FormulaS : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite. The installation is state shared by the
    // process, and without it S would not read the strings below as formulas.
    static void SetUpTestSuite() { install_formula_reader(); }
};

// Turns each outcome into text, so a failed call shows its message in the comparison. The kind is
// checked before value_expr, which needs an Expr.
std::string expr_text(const ValueResult& r) {
    if (!r) return "error: " + r.error().message;
    if (!r->is(ValueKind::Expr)) return "not an Expr";
    return sym_to_text(value_expr(*r));
}

TEST_F(FormulaS, ReadsTextAsAFormula) {
    struct Read {
        std::string_view formula;
        std::string_view text;
    };
    constexpr Read cases[] = {
        {"2x^2 + 3x - 1", "2*x**2 + 3*x - 1"},
        {"sin²(x)", "sin(x)**2"},
        {"(x+1)(x-1)", "(x - 1)*(x + 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const RuntimeValue args[] = {make_str(c.formula)};
        EXPECT_EQ(expr_text(sympy_call("S", args)), c.text);
        // The same arguments go through the runtime's hook, which must give the same expression as
        // the direct call.
        EXPECT_EQ(expr_text(symbolic_method_hooks().sympy_call("S", std::span<const RuntimeValue>(args))),
                  c.text);
    }
}

TEST_F(FormulaS, RefusesWithTheReadersMessage) {
    constexpr std::string_view refused[] = {
        "division by zero in the expression",
        "the expression is missing or too long",
        "unknown name 'theta' (this capability uses x, y, z, t)",
    };
    // Paired by index with the messages above, so both arrays must keep the same order and length.
    constexpr std::string_view formulas[] = {"1/0", "", "θ"};
    for (std::size_t i = 0; i < std::size(formulas); ++i) {
        SCOPED_TRACE(formulas[i]);
        const RuntimeValue args[] = {make_str(formulas[i])};
        const ValueResult r = sympy_call("S", args);
        // Must stop the test on success, since error() below may be read only from a refusal.
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, ErrorKind::Value);
        EXPECT_EQ(r.error().message, refused[i]);
    }
}

TEST_F(FormulaS, ReadFormulasWorkWithTheMethods) {
    const RuntimeValue args[] = {make_str("x^3 + 2x")};
    const ValueResult e = sympy_call("S", args);
    ASSERT_TRUE(e);
    const RuntimeValue x[] = {make_str("x")};
    EXPECT_EQ(expr_text(call_method(*e, "diff", x)), "3*x**2 + 2");
    const RuntimeValue two[] = {make_str("x"), RuntimeValue::integer(2)};
    // At x = 2 this is 2^3 + 2*2 = 12.
    EXPECT_EQ(expr_text(call_method(*e, "subs", two)), "12");
}

}  // namespace
}  // namespace tn
