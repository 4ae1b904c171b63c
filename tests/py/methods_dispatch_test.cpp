// call_method's dispatch: conjugate of numbers, the refusal of names a kind
// does not have, and take_arg.
#include <gtest/gtest.h>

#include <cmath>

#include "method_cases.hpp"

namespace tn::test {
namespace {

// Calls methods by name on receivers of several kinds and compares the rendered outcome with an
// expected text, so that one table can hold plain results and refusals alike. Where text is a weak
// witness, the tests go on to look at the value itself: its kind, its sign bit, or the box it
// shares with another value.
TEST(MethodDispatch, Conjugate) {
    struct Case {
        RuntimeValue receiver;
        std::string_view expected;
    };
    const std::vector<Case> cases = {
        {B(true), "1"},        {B(false), "0"},
        {I(-4), "-4"},         {Pow2(70), "1180591620717411303424"},
        {F(2.5), "2.5"},       {Q(1, 3), "Fraction(1, 3)"},
        {C(2, 3), "(2-3j)"},   {C(2, -0.0), "(2+0j)"},
        {C(2, 0.0), "(2-0j)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(call(c.receiver, "conjugate", {}), c.expected);
    }
    auto flipped = call_method(C(2, 0.0), "conjugate", {});
    ASSERT_TRUE(flipped);
    // A comparison with 0.0 would accept either zero, since -0.0 == 0.0. The sign bit shows that
    // the zero was really negated.
    EXPECT_TRUE(std::signbit(flipped->imag()));
    EXPECT_TRUE(call_method(B(true), "conjugate", {})->is(ValueKind::Int));
}

TEST(MethodDispatch, NamesAKindDoesNotHave) {
    struct Case {
        RuntimeValue receiver;
        std::string_view name;
        std::string_view expected;
    };
    // Lookup is case-sensitive, so "Append" is refused on a list. A str receiver words its refusal
    // as "str.conjugate", where the other kinds here answer "method .conjugate".
    const std::vector<Case> cases = {
        {N(), "append", "Unsupported(\"method .append\")"},
        {I(1), "bit_length", "Unsupported(\"method .bit_length\")"},
        {F(1.0), "is_integer", "Unsupported(\"method .is_integer\")"},
        {L({}), "sort", "Unsupported(\"method .sort\")"},
        {L({}), "Append", "Unsupported(\"method .Append\")"},
        {D({}), "setdefault", "Unsupported(\"method .setdefault\")"},
        {make_function([](std::span<const RuntimeValue>) -> ValueResult { return RuntimeValue::none(); }),
         "call", "Unsupported(\"method .call\")"},
        {N(), "conjugate", "Unsupported(\"method .conjugate\")"},
        {S("x"), "conjugate", "Unsupported(\"str.conjugate\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(call(c.receiver, c.name, {}), c.expected);
    }
}

TEST(MethodDispatch, TakeArg) {
    const std::vector<RuntimeValue> args = {L({I(1)})};
    auto first = take_arg(args, 0, "append");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->same_box(args[0]));  // a clone shares the box
    // With one argument, index 1 is the first position past the end.
    EXPECT_EQ(take_arg(args, 1, "insert").error().debug_text(), "Type(\"insert() missing an argument\")");
}

}  // namespace
}  // namespace tn::test
