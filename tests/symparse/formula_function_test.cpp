// S through the runtime's sympy_call hook: a Str is read as a typed formula,
// a refusal becomes a Value error, other values pass as expressions, and every
// other name still reaches the hook that was registered before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "py/methods_symbolic.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_text.hpp"
#include "pysym/sym_value.hpp"
#include "symparse/formula_function.hpp"
#include "tn/builtins.hpp"

namespace tn {
namespace {

ValueResult earlier_hook(std::string_view name, std::span<const RuntimeValue> args) {
    return make_str("earlier " + std::string(name) + " of " + std::to_string(args.size()));
}

class FormulaFunction : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        SymbolicMethodHooks hooks;
        hooks.sympy_call = earlier_hook;
        set_symbolic_method_hooks(hooks);
        install_formula_reader();
        install_formula_reader();  // a second call changes nothing
    }
    // Looks the hook up at each call, so it goes through the installed chain rather than a saved
    // pointer.
    static ValueResult call(std::string_view name, std::vector<RuntimeValue> args) {
        return symbolic_method_hooks().sympy_call(name, args);
    }
};

// Folds the three outcomes into one string, so a refusal or a value of another kind shows up in
// the failed comparison instead of being dereferenced.
std::string expr_text(const ValueResult& r) {
    if (!r) return "error: " + r.error().message;
    if (!r->is(ValueKind::Expr)) return "not an Expr";
    return sym_to_text(value_expr(*r));
}

TEST_F(FormulaFunction, ReadsTextAsAFormula) {
    EXPECT_EQ(expr_text(call("S", {make_str("2x^2 + 3x - 1")})), "2*x**2 + 3*x - 1");
    EXPECT_EQ(expr_text(call("S", {make_str("sin²(x)")})), "sin(x)**2");
    EXPECT_EQ(expr_text(call("S", {RuntimeValue::integer(3)})), "3");
    EXPECT_EQ(expr_text(call("S", {make_str("(x+1)(x-1)"), RuntimeValue::none()})), "(x - 1)*(x + 1)");
}

TEST_F(FormulaFunction, RefusesWithTheReadersMessage) {
    struct Refused {
        std::vector<RuntimeValue> args;
        ErrorKind kind;
        std::string message;
    };
    // The kind separates two causes: a str that cannot be read as a formula is a Value error,
    // while an argument of an unsuitable type, or none at all, is a Type error.
    const Refused cases[] = {
        {{make_str("1/0")}, ErrorKind::Value, "division by zero in the expression"},
        {{make_str("θ")}, ErrorKind::Value, "unknown name 'theta' (this capability uses x, y, z, t)"},
        {{make_str("")}, ErrorKind::Value, "the expression is missing or too long"},
        {{RuntimeValue::floating(2.5)}, ErrorKind::Type, "cannot use float as an expression"},
        {{RuntimeValue::none()}, ErrorKind::Type, "cannot use NoneType as an expression"},
        {{}, ErrorKind::Type, "sympy.S() missing an argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ValueResult r = call("S", c.args);
        // Has to end the test when the call succeeds, since the next lines read the error.
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, c.kind);
        EXPECT_EQ(r.error().message, c.message);
    }
}

TEST_F(FormulaFunction, KeepsAPolyAndPassesOtherNamesOn) {
    const RuntimeValue poly =
        make_poly(Poly{{rational_from_i64(1), rational_from_i64(2)}, sym_symbol("x"), std::nullopt});
    const ValueResult same = call("S", {poly});
    ASSERT_TRUE(same);
    // Comparing boxes shows that S returns the same object, not an equal copy.
    EXPECT_EQ(same->box(), poly.box());
    const ValueResult other = call("diff", {make_str("x"), make_str("x")});
    ASSERT_TRUE(other);
    EXPECT_EQ(str_view(*other), "earlier diff of 2");
    // Expr.evalf reaches the same hook through the method dispatcher.
    const ValueResult read = call("S", {make_str("x + 1")});
    ASSERT_TRUE(read);
    // The method arrives under the function name N with the receiver as its single argument, hence
    // the expected count of 1.
    const ValueResult evalf = call_method(*read, "evalf", {});
    ASSERT_TRUE(evalf);
    EXPECT_EQ(str_view(*evalf), "earlier N of 1");
}

}  // namespace
}  // namespace tn
