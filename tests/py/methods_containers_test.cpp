// The list, tuple and dict methods: results and the receiver afterwards,
// Python's numeric equality in every scan, the runtime's own list methods
// (popleft, add, discard, update) and every refusal.
#include <gtest/gtest.h>

#include "method_cases.hpp"

namespace tn::test {
namespace {

// Calls list, tuple and dict methods by name through call_method and checks both the outcome and
// what the call left in the receiver. Most checks are table rows of receiver, method, arguments,
// expected outcome text and expected receiver text, which run_mutation_cases plays in order. Rows
// that end in an error also pin the receiver, so a refused call must leave it as it was. What a
// table of texts can't show, such as shared boxes, a container passed to itself and a dict
// reachable from its own key, has separate tests.
TEST(ListMethods, ResultsAndReceiver) {
    // insert clamps its position while pop refuses one out of range. In [1, 2, 3], insert at -1
    // becomes 3 - 1 = 2 and lands before the 3, -100 becomes 0 and 100 becomes 3; in [7], pop(-1)
    // takes position 0 but pop(-2) is an Index error. Popping from an empty list gives Index even
    // with a text argument, so emptiness is tested before the argument's type. add and update skip
    // values already present but leave existing duplicates alone: ['a', 'a'] updated with "abca"
    // gains only 'b' and 'c'.
    const std::vector<MutationCase> cases = {
        // python3 where Python has the method
        {L({I(1)}), "append", {S("x")}, "None", "[1, 'x']"},
        {L({I(1)}), "append", {S("x"), S("y")}, "None", "[1, 'x']"},
        {L({}), "append", {}, "Type(\"append() missing an argument\")", "[]"},
        {L({I(1)}), "extend", {S("ab")}, "None", "[1, 'a', 'b']"},
        {L({I(1)}), "extend", {D({{S("k"), I(2)}})}, "None", "[1, 'k']"},
        {L({I(1)}), "extend", {I(3)}, "Type(\"object is not iterable\")", "[1]"},
        {L({I(1), I(2), I(3)}), "insert", {I(-100), S("x")}, "None", "['x', 1, 2, 3]"},
        {L({I(1), I(2), I(3)}), "insert", {I(100), S("x")}, "None", "[1, 2, 3, 'x']"},
        {L({I(1), I(2), I(3)}), "insert", {I(-1), S("x")}, "None", "[1, 2, 'x', 3]"},
        {L({I(1)}), "insert", {B(true), S("x")}, "None", "[1, 'x']"},
        {L({I(1)}), "insert", {I(0)}, "Type(\"insert() missing an argument\")", "[1]"},
        {L({I(1)}), "insert", {F(0.0), S("x")}, "Type(\"an integer is required\")", "[1]"},
        {L({I(1)}), "insert", {Pow2(64), S("x")}, "Unsupported(\"an integer beyond 64 bits\")", "[1]"},
        {L({I(1), I(2), I(3)}), "pop", {}, "3", "[1, 2]"},
        {L({I(1), I(2), I(3)}), "pop", {I(0)}, "1", "[2, 3]"},
        {L({I(7)}), "pop", {I(-1)}, "7", "[]"},
        {L({I(7)}), "pop", {I(-2)}, "Index", "[7]"},
        {L({I(7)}), "pop", {I(1)}, "Index", "[7]"},
        {L({I(7)}), "pop", {S("x")}, "Type(\"an integer is required\")", "[7]"},
        {L({}), "pop", {S("x")}, "Index", "[]"},
        {L({I(1), I(2)}), "popleft", {}, "1", "[2]"},
        {L({}), "popleft", {}, "Index", "[]"},
        {L({I(1), I(2), I(1)}), "remove", {F(1.0)}, "None", "[2, 1]"},
        {L({I(1)}), "remove", {I(5)}, "Value(\"list.remove(x): x not in list\")", "[1]"},
        {L({I(1), I(2)}), "discard", {I(2)}, "None", "[1]"},
        {L({I(1), I(2)}), "discard", {I(5)}, "None", "[1, 2]"},
        {L({I(1), I(1)}), "add", {B(true)}, "None", "[1, 1]"},
        {L({I(1)}), "add", {I(2)}, "None", "[1, 2]"},
        {L({S("a"), S("a")}), "update", {S("abca")}, "None", "['a', 'a', 'b', 'c']"},
        {L({I(1)}), "update", {L({I(2), I(2), F(1.0)})}, "None", "[1, 2]"},
        {L({I(1)}), "update", {N()}, "Type(\"object is not iterable\")", "[1]"},
        {L({S("a"), I(1), F(1.0)}), "index", {B(true)}, "1", "['a', 1, 1.0]"},
        {L({I(1)}), "index", {S("z")}, "Value(\"'z' is not in list\")", "[1]"},
        {L({I(1)}), "index", {}, "Type(\"index() missing an argument\")", "[1]"},
        {L({I(1), F(1.0), B(true), I(2)}), "count", {I(1)}, "3", "[1, 1.0, True, 2]"},
        {L({I(3), I(1), I(2)}), "reverse", {}, "None", "[2, 1, 3]"},
        {L({I(3), I(1)}), "clear", {}, "None", "[]"},
        {L({I(3), I(1)}), "sort", {}, "Unsupported(\"method .sort\")", "[3, 1]"},
    };
    run_mutation_cases(cases);
}

// Equal text would not tell a copy from an alias, so box identity is checked: the outer list must
// be a new box, while its element must still be the very box that the original holds.
TEST(ListMethods, CopyIsShallowAndSeparate) {
    const RuntimeValue inner = L({I(1)});
    const RuntimeValue list = L({inner});
    auto copy = call_method(list, "copy", {});
    ASSERT_TRUE(copy);
    EXPECT_EQ(value_repr(*copy), "[[1]]");
    EXPECT_FALSE(copy->same_box(list));
    EXPECT_TRUE(value_list(*copy).items[0].same_box(inner));
}

// The argument is collected before the receiver is borrowed for the change.
TEST(ListMethods, SelfAsArgument) {
    const RuntimeValue list = L({I(1), I(2)});
    // The vector holds a handle to the same box, so receiver and argument are one list.
    const std::vector<RuntimeValue> self = {list};
    EXPECT_EQ(call(list, "extend", self), "None");
    EXPECT_EQ(value_repr(list), "[1, 2, 1, 2]");
    // Unlike extend, update adds only values not yet present, and a list's own elements all are,
    // so nothing changes.
    EXPECT_EQ(call(list, "update", self), "None");
    EXPECT_EQ(value_repr(list), "[1, 2, 1, 2]");
    // The elements are compared with the list itself, and neither 1 nor 2 equals it.
    EXPECT_EQ(call(list, "count", self), "0");
}

TEST(TupleMethods, IndexAndCount) {
    // index and count use numeric equality across kinds: looking for 2 in (1, 2.0, 2) stops at
    // position 1, on the float, and True counts both 1 and 1.0.
    const std::vector<MutationCase> cases = {
        {T({I(1), F(2.0), I(2)}), "index", {I(2)}, "1", "(1, 2.0, 2)"},
        {T({I(1)}), "index", {I(5)}, "Value(\"5 is not in list\")", "(1,)"},
        {T({I(1)}), "index", {}, "Type(\"index() missing an argument\")", "(1,)"},
        {T({I(1), F(1.0)}), "count", {B(true)}, "2", "(1, 1.0)"},
        {T({I(1)}), "count", {}, "Type(\"count() missing an argument\")", "(1,)"},
        {T({I(1)}), "append", {I(2)}, "Unsupported(\"method .append\")", "(1,)"},
    };
    run_mutation_cases(cases);
}

TEST(DictMethods, ResultsAndReceiver) {
    // Builds a new dict at each call. Copies of a value share its box, so with one common dict a
    // row that pops or clears would change the receivers of the rows after it.
    auto ab = [] { return D({{S("a"), I(1)}, {S("b"), I(2)}}); };
    // A missing key gives None from get but a Key error from pop, unless pop has a default; an
    // explicit None counts as one. Updating {1: 'x'} with {True: 'y'} finds the equal key, so the
    // stored key stays 1 and only the value changes.
    const std::vector<MutationCase> cases = {
        {ab(), "get", {S("b")}, "2", "{'a': 1, 'b': 2}"},
        {ab(), "get", {S("z")}, "None", "{'a': 1, 'b': 2}"},
        {ab(), "get", {S("z"), I(0)}, "0", "{'a': 1, 'b': 2}"},
        {D({{I(1), S("one")}}), "get", {F(1.0)}, "'one'", "{1: 'one'}"},
        {ab(), "get", {}, "Type(\"get() missing an argument\")", "{'a': 1, 'b': 2}"},
        {ab(), "pop", {S("a")}, "1", "{'b': 2}"},
        {ab(), "pop", {S("z"), N()}, "None", "{'a': 1, 'b': 2}"},
        {ab(), "pop", {S("z")}, "Key(\"'z'\")", "{'a': 1, 'b': 2}"},
        {ab(), "pop", {}, "Type(\"pop() missing an argument\")", "{'a': 1, 'b': 2}"},
        {ab(), "keys", {}, "['a', 'b']", "{'a': 1, 'b': 2}"},
        {ab(), "values", {}, "[1, 2]", "{'a': 1, 'b': 2}"},
        {ab(), "items", {}, "[('a', 1), ('b', 2)]", "{'a': 1, 'b': 2}"},
        {ab(), "copy", {}, "{'a': 1, 'b': 2}", "{'a': 1, 'b': 2}"},
        {ab(), "clear", {}, "None", "{}"},
        {ab(), "update", {D({{S("b"), I(20)}, {S("c"), I(3)}})}, "None", "{'a': 1, 'b': 20, 'c': 3}"},
        {D({{I(1), S("x")}}), "update", {D({{B(true), S("y")}})}, "None", "{1: 'y'}"},
        {ab(),
         "update",
         {L({T({S("c"), I(3)})})},
         "Unsupported(\"dict.update with a non-dict\")",
         "{'a': 1, 'b': 2}"},
        {ab(), "update", {}, "Type(\"update() missing an argument\")", "{'a': 1, 'b': 2}"},
        {ab(), "setdefault", {S("a")}, "Unsupported(\"method .setdefault\")", "{'a': 1, 'b': 2}"},
    };
    run_mutation_cases(cases);
}

// keys, values and items are new lists, not views.
TEST(DictMethods, ListsAreDetached) {
    const RuntimeValue d = D({{S("a"), I(1)}});
    auto keys = call_method(d, "keys", {});
    ASSERT_TRUE(keys);
    // Appending to the returned list would show up in the dict's text if the two shared storage.
    EXPECT_EQ(call(*keys, "append", {S("b")}), "None");
    EXPECT_EQ(value_repr(d), "{'a': 1}");
}

// A key whose comparison reads the dict itself: the scan holds only a shared borrow.
TEST(DictMethods, UpdateFromItselfAndKeysThatReadTheDict) {
    const RuntimeValue d = D({{S("a"), I(1)}, {S("b"), I(2)}});
    // Source and receiver are the same dict here, so each pair is written over itself and both
    // size and order must hold.
    const std::vector<RuntimeValue> self = {d};
    EXPECT_EQ(call(d, "update", self), "None");
    EXPECT_EQ(value_repr(d), "{'a': 1, 'b': 2}");

    const RuntimeValue nested = D({});
    // The key is a list holding the dict that will store it, so after the update nested contains
    // itself through its own key.
    const RuntimeValue key = L({nested});
    EXPECT_EQ(call(nested, "update", {D({{key, I(1)}})}), "None");
    EXPECT_EQ(call(nested, "get", {key}), "1");
    EXPECT_EQ(call(nested, "pop", {key}), "1");
    // The text is taken only after pop has removed the key; before that, printing nested would
    // lead through the key back to nested.
    EXPECT_EQ(value_repr(nested), "{}");
}

}  // namespace
}  // namespace tn::test
