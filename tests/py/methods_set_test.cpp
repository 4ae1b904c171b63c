// The set methods: insertion order kept in every result, arguments collected
// before the name is looked at, numeric equality, and every refusal.
#include <gtest/gtest.h>

#include "method_cases.hpp"

namespace tn::test {
namespace {

// Runs set methods from a table and checks two things for each row: the outcome of the call and
// what the receiver holds afterwards. That separates the methods that return a new set from those
// that change the receiver and answer None, and it shows that a refused call leaves the receiver
// as it was. A second test passes a set to its own methods, where reading the argument and
// changing the receiver touch the same elements.
TEST(SetMethods, ResultsAndReceiver) {
    // A lambda builds a fresh set for each row. Copies of a value share one box, so with a single
    // common set a row that mutates would change the receiver of the rows after it.
    auto s123 = [] { return Set({I(1), I(2), I(3)}); };
    // The last column is the receiver's repr after the call. In the refused update with [4] and
    // None it is still {1, 2, 3}: the 4 must not go in before the second argument has been
    // collected.
    const std::vector<MutationCase> cases = {
        {s123(), "add", {F(2.0)}, "None", "{1, 2, 3}"},
        {s123(), "add", {I(0)}, "None", "{1, 2, 3, 0}"},
        {s123(), "add", {}, "Type(\"add() missing an argument\")", "{1, 2, 3}"},
        {s123(), "add", {L({I(1)})}, "None", "{1, 2, 3, [1]}"},  // add never collects its argument
        {s123(), "remove", {B(true)}, "None", "{2, 3}"},
        {s123(), "remove", {S("x")}, "Key(\"'x'\")", "{1, 2, 3}"},
        {s123(), "discard", {I(3)}, "None", "{1, 2}"},
        {s123(), "discard", {I(9)}, "None", "{1, 2, 3}"},
        {s123(), "discard", {}, "Type(\"discard() missing an argument\")", "{1, 2, 3}"},
        {Set({S("b"), S("a")}), "pop", {}, "'b'", "{'a'}"},
        {Set({}), "pop", {}, "Key(\"'pop from an empty set'\")", "set()"},
        {s123(), "clear", {}, "None", "set()"},
        {s123(), "copy", {}, "{1, 2, 3}", "{1, 2, 3}"},
        {s123(), "union", {}, "{1, 2, 3}", "{1, 2, 3}"},
        {s123(), "union", {L({I(4), F(1.0), I(4)}), S("ab")}, "{1, 2, 3, 4, 'a', 'b'}", "{1, 2, 3}"},
        {s123(), "update", {T({I(5), I(1)}), D({{S("k"), I(0)}})}, "None", "{1, 2, 3, 5, 'k'}"},
        {s123(), "intersection", {}, "{1, 2, 3}", "{1, 2, 3}"},
        {s123(), "intersection", {L({I(3), I(1)}), L({F(1.0), I(2)})}, "{1}", "{1, 2, 3}"},
        {s123(), "intersection_update", {L({I(3), I(2)})}, "None", "{2, 3}"},
        {s123(), "difference", {S("")}, "{1, 2, 3}", "{1, 2, 3}"},
        {s123(), "difference", {L({I(2)}), Set({I(3)})}, "{1}", "{1, 2, 3}"},
        {s123(), "difference_update", {L({I(1)})}, "None", "{2, 3}"},
        {s123(), "symmetric_difference", {L({I(4), I(2), I(4), I(5)})}, "{1, 3, 4, 5}", "{1, 2, 3}"},
        {s123(),
         "symmetric_difference",
         {},
         "Type(\"symmetric_difference() missing an argument\")",
         "{1, 2, 3}"},
        {s123(), "issubset", {L({I(3), I(2), I(1), I(0)})}, "True", "{1, 2, 3}"},
        {s123(), "issubset", {L({I(1)})}, "False", "{1, 2, 3}"},
        {Set({}), "issubset", {L({})}, "True", "set()"},
        {s123(), "issubset", {}, "Type(\"issubset() missing an argument\")", "{1, 2, 3}"},
        {s123(), "issuperset", {L({F(1.0), B(true)})}, "True", "{1, 2, 3}"},
        {s123(), "issuperset", {L({I(4)})}, "False", "{1, 2, 3}"},
        {s123(), "issuperset", {}, "Type(\"issuperset() missing an argument\")", "{1, 2, 3}"},
        {s123(), "isdisjoint", {L({})}, "True", "{1, 2, 3}"},
        {s123(), "isdisjoint", {S("12")}, "True", "{1, 2, 3}"},
        {s123(), "isdisjoint", {L({I(3)})}, "False", "{1, 2, 3}"},
        {s123(), "isdisjoint", {}, "Type(\"isdisjoint() missing an argument\")", "{1, 2, 3}"},
        {s123(),
         "symmetric_difference_update",
         {L({I(1)})},
         "Unsupported(\"method set.symmetric_difference_update\")",
         "{1, 2, 3}"},
        // Arguments are collected before the name is compared.
        {s123(), "frobnicate", {I(1)}, "Type(\"object is not iterable\")", "{1, 2, 3}"},
        {s123(), "union", {L({I(4)}), I(1)}, "Type(\"object is not iterable\")", "{1, 2, 3}"},
        {s123(), "update", {L({I(4)}), N()}, "Type(\"object is not iterable\")", "{1, 2, 3}"},
        {s123(), "remove", {I(1), I(5)}, "None", "{2, 3}"},
    };
    // Equality crosses numeric kinds: adding 2.0 keeps the integer 2 already there, and removing
    // True takes out 1. Union with [4, 1.0, 4] and "ab" skips 1.0 and the second 4, then appends
    // the letters, giving {1, 2, 3, 4, 'a', 'b'}.
    run_mutation_cases(cases);
}

// The snapshot lets a set take itself as an argument.
TEST(SetMethods, SelfAsArgument) {
    const RuntimeValue s = Set({I(1), I(2)});
    const std::vector<RuntimeValue> self = {s};
    EXPECT_EQ(call(s, "update", self), "None");
    // This returns a new set, so s still holds 1 and 2 for the next call to remove.
    EXPECT_EQ(call(s, "symmetric_difference", self), "set()");
    EXPECT_EQ(call(s, "difference_update", self), "None");
    EXPECT_EQ(value_repr(s), "set()");
}

}  // namespace
}  // namespace tn::test
