// x[i], x[i] = v, slices, len, in, +=, set() and dict.update. Expected texts: python3 on the same operands.
#include <gtest/gtest.h>

#include "op_cases.hpp"
#include "py/builtins.hpp"
#include "py/containers.hpp"

namespace tn::test {
namespace {

// The error text for an integer outside the 64-bit range, expected when 2**64 is used as a list
// index. The case table keeps only a view of it, so the string has to outlive the table, as it
// does at namespace scope.
const std::string beyond = beyond_64_bits();

TEST(ValueGetitem, ByContainerKind) {
    // The key 2.0 is later looked up as the int 2, which must find it because equal numbers are
    // the same key.
    const RuntimeValue dict = D({{S("x"), I(1)}, {F(2.0), S("two")}});
    struct Case {
        std::string_view text;
        RuntimeValue container, key;
        std::string_view expected;
    };
    // Positions in a str count code points, not bytes: 'héllo' has five code points, so -4 means 5
    // - 4 = 1, the 'é', and 5 is already out of range although the UTF-8 text has six bytes. True
    // serves as position 1, while 1.0 is refused even though it equals 1.
    const Case cases[] = {
        {"'abc'[-1]", S("abc"), I(-1), "Str 'c'"},
        {"'abc'[0]", S("abc"), I(0), "Str 'a'"},
        {"'héllo'[1]", S("héllo"), I(1), "Str 'é'"},
        {"'héllo'[-4]", S("héllo"), I(-4), "Str 'é'"},
        {"'abc'[-4]", S("abc"), I(-4), "Index"},
        {"'abc'[3]", S("abc"), I(3), "Index"},
        {"'héllo'[5]", S("héllo"), I(5), "Index"},
        {"[1, 2][True]", L({I(1), I(2)}), B(true), "Int 2"},
        {"[1, 2][-2]", L({I(1), I(2)}), I(-2), "Int 1"},
        {"[1, 2][-3]", L({I(1), I(2)}), I(-3), "Index"},
        {"[1, 2][1.0]", L({I(1), I(2)}), F(1.0), R"(Type("an integer is required"))"},
        {"[1, 2][2**64]", L({I(1), I(2)}), Pow2(64), beyond},
        {"(1, 2)[1]", T({I(1), I(2)}), I(1), "Int 2"},
        {"(1, 2)[2]", T({I(1), I(2)}), I(2), "Index"},
        {"d['x']", dict, S("x"), "Int 1"},
        {"d[2]", dict, I(2), "Str 'two'"},
        {"d['y']", dict, S("y"), R"(Key("'y'"))"},
        {"d[(1,)]", dict, T({I(1)}), R"x(Key("(1,)"))x"},
        {"5[0]", I(5), I(0), R"(Type("object is not subscriptable"))"},
        {"{1}[0]", make_set({I(1)}), I(0), R"(Type("object is not subscriptable"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(value_getitem(c.container, c.key)), c.expected);
    }
}

// A str key read by its text answers as the key made first: from dicts of str
// keys alone, dicts with keys of other kinds before or after, and other containers.
TEST(ValueGetitemStr, AnswersAsTheMadeKey) {
    // The checks after the loop pick containers 0 and 4 by position, so new rows belong at the
    // end.
    const RuntimeValue containers[] = {
        D({{S("x"), I(1)}, {S("héllo"), S("h")}, {S(""), F(0.5)}}),
        D({}),
        D({{I(1), S("one")}, {S("x"), I(2)}}),
        D({{S("x"), I(3)}, {F(2.0), S("two")}, {T({S("y")}), I(4)}}),
        D({{S("a"), I(5)}, {T({I(1)}), I(6)}, {S("y"), I(7)}}),
        L({I(1), I(2)}),
        S("xyz"),
        I(5),
    };
    for (const RuntimeValue& container : containers)
        for (const std::string_view key : {"x", "y", "", "héllo", "hé", "a"}) {
            SCOPED_TRACE(value_repr(container) + "[" + std::string(key) + "]");
            // Errors are compared as text too, so the list, str and int containers must refuse
            // both forms of the key in the same words.
            EXPECT_EQ(shown(value_getitem_str(container, key)), shown(value_getitem(container, S(key))));
        }
    // And as Python answers, written out for the first dict.
    EXPECT_EQ(shown(value_getitem_str(containers[0], "héllo")), "Str 'h'");
    EXPECT_EQ(shown(value_getitem_str(containers[0], "y")), R"(Key("'y'"))");
    // Here 'y' stands behind a tuple key, so the search must go on past a key that is not a str.
    EXPECT_EQ(shown(value_getitem_str(containers[4], "y")), "Int 7");
}

TEST(ValueGetitem, ListElementIsSharedNotCopied) {
    const RuntimeValue inner = L({I(1)});
    const RuntimeValue outer = L({inner});
    const auto got = value_getitem(outer, I(0));
    ASSERT_TRUE(got);
    // A copy would print the same, so only the identity of the box tells sharing from copying.
    // Sharing matters because a change made through the element must be seen in the outer list.
    EXPECT_TRUE(got->same_box(inner));
}

TEST(ValueSetitem, ListsAndDicts) {
    const RuntimeValue list = L({I(1), I(2), I(3)});
    ASSERT_TRUE(value_setitem(list, I(-1), S("z")));
    // False counts as position 0, just as True counts as 1.
    ASSERT_TRUE(value_setitem(list, B(false), S("a")));
    EXPECT_EQ(value_repr(list), "['a', 2, 'z']");
    // With three items the valid positions run from -3 to 2, so 3 and -4 are the first ones
    // outside on either side. The list must read the same after the refused assignments as before
    // them.
    EXPECT_EQ(value_setitem(list, I(3), I(0)).error(), RuntimeError::index());
    EXPECT_EQ(value_setitem(list, I(-4), I(0)).error(), RuntimeError::index());
    EXPECT_EQ(value_setitem(list, S("0"), I(0)).error(), RuntimeError::type("an integer is required"));
    EXPECT_EQ(value_repr(list), "['a', 2, 'z']");

    // python3: d = {1: 'a'}; d[1.0] = 'b'; d['k'] = 'c' gives {1: 'b', 'k': 'c'}
    const RuntimeValue dict = D({{I(1), S("a")}});
    // 1.0 equals the stored key 1, so the value is replaced and the first key stays: the dict
    // prints 1, not 1.0.
    ASSERT_TRUE(value_setitem(dict, F(1.0), S("b")));
    ASSERT_TRUE(value_setitem(dict, S("k"), S("c")));
    EXPECT_EQ(value_repr(dict), "{1: 'b', 'k': 'c'}");
}

TEST(ValueSetitem, RefusesImmutableKinds) {
    // Position 0 exists in the tuple, the str and the set's one-item count alike, so the refusal
    // must come from the kind of the target and not from a range check.
    const RuntimeValue refused[] = {T({I(1)}), S("ab"), I(3), make_set({I(1)})};
    for (const RuntimeValue& target : refused) {
        SCOPED_TRACE(value_repr(target));
        EXPECT_EQ(value_setitem(target, I(0), I(9)).error(),
                  RuntimeError::type("object does not support item assignment"));
    }
}

// A key that holds the dict itself is compared by reading that dict; the
// assignment must not hold the exclusive borrow meanwhile.
TEST(ValueSetitem, KeyComparisonMayReadTheDict) {
    const RuntimeValue dict = D({});
    const RuntimeValue key = T({dict});
    ASSERT_TRUE(value_setitem(dict, key, I(1)));
    // This tuple is a new box around the same dict, so it can be matched with the stored key only
    // by comparing contents. The match must replace the value: the length stays 1 and the lookup
    // gives 2.
    ASSERT_TRUE(value_setitem(dict, T({dict}), I(2)));
    EXPECT_EQ(shown(builtin_len(dict)), "Int 1");
    EXPECT_EQ(shown(value_getitem(dict, key)), "Int 2");
    DictBox& d = value_dict(dict);
    // The borrow needs a name so that it lasts until the items are cleared. The locals still refer
    // to the dict, so its box outlives the clearing.
    ExclusiveBorrow write(d.borrow);
    d.items.clear();  // break the cycle so the dict is freed
}

TEST(ValueSlice, PythonClamping) {
    const auto none = std::optional<std::int64_t>();
    const auto at = [](std::int64_t n) { return std::optional<std::int64_t>(n); };
    const RuntimeValue five = L({I(0), I(1), I(2), I(3), I(4)});
    struct Case {
        std::string_view text;
        RuntimeValue v;
        std::optional<std::int64_t> start, stop, step;
        std::string_view expected;
    };
    // A negative bound first gets the length added and is then clamped: with five items -100
    // becomes -95 and then 0. For a negative step the limits are 4 and -1 instead of 5 and 0, so
    // l[100:-100:-1] starts at 4 and still reaches item 0. The steps at both ends of the 64-bit
    // range must yield one item without the next position overflowing.
    const Case cases[] = {
        {"l[-2:]", five, at(-2), none, none, "List [3, 4]"},
        {"l[::-2]", five, none, none, at(-2), "List [4, 2, 0]"},
        {"l[10:]", five, at(10), none, none, "List []"},
        {"l[1:4:2]", five, at(1), at(4), at(2), "List [1, 3]"},
        {"l[-100:2]", five, at(-100), at(2), none, "List [0, 1]"},
        {"l[4:0:-1]", five, at(4), at(0), at(-1), "List [4, 3, 2, 1]"},
        {"l[:-6:-1]", five, none, at(-6), at(-1), "List [4, 3, 2, 1, 0]"},
        {"l[100:-100:-1]", five, at(100), at(-100), at(-1), "List [4, 3, 2, 1, 0]"},
        {"l[::3]", five, none, none, at(3), "List [0, 3]"},
        {"l[::2**63-1]", five, none, none, at(INT64_MAX), "List [0]"},
        {"l[::-2**63]", five, none, none, at(INT64_MIN), "List [4]"},
        {"l[3:1]", five, at(3), at(1), none, "List []"},
        {"'hello'[::-1]", S("hello"), none, none, at(-1), "Str 'olleh'"},
        {"'héllo'[::-1]", S("héllo"), none, none, at(-1), "Str 'olléh'"},
        {"'héllo'[1:3]", S("héllo"), at(1), at(3), none, "Str 'él'"},
        {"'abcdef'[-2:-5:-1]", S("abcdef"), at(-2), at(-5), at(-1), "Str 'edc'"},
        {"''[::-1]", S(""), none, none, at(-1), "Str ''"},
        {"(1, 2, 3)[::-1]", T({I(1), I(2), I(3)}), none, none, at(-1), "Tuple (3, 2, 1)"},
        {"list({'a': 1, 'b': 2})[::-1]", D({{S("a"), I(1)}, {S("b"), I(2)}}), none, none, at(-1),
         "List ['b', 'a']"},
        {"l[::0]", five, none, none, at(0), R"(Value("slice step cannot be zero"))"},
        {"5[::0]", I(5), none, none, at(0), R"(Type("object is not iterable"))"},
        {"5[1:]", I(5), at(1), none, none, R"(Type("object is not iterable"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 5[::0] is a Type error rather than a Value error, so the operand is judged before the
        // step.
        EXPECT_EQ(shown(value_slice(c.v, c.start, c.stop, c.step)), c.expected);
    }
}

TEST(BuiltinLen, CountsCodePointsAndElements) {
    struct Case {
        RuntimeValue v;
        std::string_view expected;
    };
    // A str counts code points, so 'héllo' gives 5 although its UTF-8 text has six bytes. A dict
    // counts entries, not keys and values together: {1: 2} gives 1.
    const Case cases[] = {
        {S("héllo"), "Int 5"},
        {S(""), "Int 0"},
        {L({I(1), I(2)}), "Int 2"},
        {T({}), "Int 0"},
        {make_set({I(1)}), "Int 1"},
        {D({{I(1), I(2)}}), "Int 1"},
        {I(3), R"x(Type("object has no len()"))x"},
        {RuntimeValue::none(), R"x(Type("object has no len()"))x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(value_repr(c.v));
        EXPECT_EQ(shown(builtin_len(c.v)), c.expected);
    }
}

TEST(ValueContains, ByContainerKind) {
    struct Case {
        std::string_view text;
        RuntimeValue container, item;
        std::string_view expected;  // "true", "false" or the error
    };
    // A str is searched for a substring, so 'ca' is not in 'abc' although both letters are, and
    // the empty str is found. A dict is searched by key. Elsewhere equality across kinds decides,
    // so 1.0 is in [True].
    const Case cases[] = {
        {"'b' in 'abc'", S("abc"), S("b"), "true"},
        {"'' in 'abc'", S("abc"), S(""), "true"},
        {"'é' in 'héllo'", S("héllo"), S("é"), "true"},
        {"'ca' in 'abc'", S("abc"), S("ca"), "false"},
        {"3 in 'abc'", S("abc"), I(3), R"(Type("a str is required"))"},
        {"'b' in {'b': 1}", D({{S("b"), I(1)}}), S("b"), "true"},
        {"1 in {'b': 1}", D({{S("b"), I(1)}}), I(1), "false"},
        {"1.0 in [True]", L({B(true)}), F(1.0), "true"},
        {"2 in (1,)", T({I(1)}), I(2), "false"},
        {"2 in {2}", make_set({I(2)}), I(2), "true"},
        {"1 in 5", I(5), I(1), R"(Type("object is not iterable"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = value_contains(c.container, c.item);
        // r itself only tells whether the call succeeded; the answer is the bool inside it, so a
        // successful "false" must not be taken for an error.
        EXPECT_EQ(r ? (*r ? "true" : "false") : r.error().debug_text(), c.expected);
    }
}

TEST(ValueIadd, ExtendsAListInPlace) {
    const RuntimeValue x = L({I(1)});
    // The list is both source and target. Only the items present at the start may be added;
    // reading on while the list grows would have no end.
    const auto doubled = value_iadd(x, x);
    ASSERT_TRUE(doubled);
    EXPECT_TRUE(doubled->same_box(x));
    EXPECT_EQ(value_repr(x), "[1, 1]");
    ASSERT_TRUE(value_iadd(x, T({S("t")})));
    EXPECT_EQ(value_repr(x), "[1, 1, 't']");

    // Any other pair of kinds is plain +, a new value.
    EXPECT_EQ(shown(value_iadd(I(2), F(0.5))), "Float 2.5");
    const RuntimeValue t = T({I(1)});
    const auto joined = value_iadd(t, T({I(2)}));
    ASSERT_TRUE(joined);
    EXPECT_FALSE(joined->same_box(t));
    EXPECT_EQ(value_repr(*joined), "(1, 2)");
    // A str is refused even though it can be iterated, and the refusal must come before the list
    // is touched, as the next check shows.
    EXPECT_EQ(shown(value_iadd(x, S("ab"))), R"(Type("unsupported operand for +"))");
    EXPECT_EQ(value_repr(x), "[1, 1, 't']");
}

TEST(BuiltinSet, KeepsTheFirstOfEqualItems) {
    struct Case {
        std::string_view text;
        RuntimeValue iterable;
        std::string_view expected;
    };
    std::vector<RuntimeValue> many;  // long enough for the hashed path: 0..39 twice
    // Odd numbers go in as they are and even ones negated: 0, 1, -2, 3 and so on to 39. The second
    // round repeats the same 40 values, so none of it may be kept.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 40; ++i) many.push_back(I(i % 2 ? i : -i));
    std::vector<RuntimeValue> words;
    // The multiples of 3 give "b", so the very first word is "b" and the set must print it before
    // "a".
    for (int i = 0; i < 40; ++i) words.push_back(S(i % 3 ? "a" : "b"));
    const Case cases[] = {
        {"set([1, 1.0, True, 2])", L({I(1), F(1.0), B(true), I(2)}), "Set {1, 2}"},
        {"set([1.0, 1])", L({F(1.0), I(1)}), "Set {1.0}"},
        {"set('abca')", S("abca"), "Set {'a', 'b', 'c'}"},
        {"set({'k': 1})", D({{S("k"), I(1)}}), "Set {'k'}"},
        {"set([])", L({}), "Set set()"},
        {"set(40 words)", L(words), "Set {'b', 'a'}"},
        {"set(3)", I(3), R"(Type("object is not iterable"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(builtin_set(c.iterable)), c.expected);
    }
    const auto distinct = builtin_set(L(many));
    ASSERT_TRUE(distinct);
    EXPECT_EQ(shown(builtin_len(*distinct)), "Int 40");
    // A set keeps the order in which items were first seen, so a slice from 37 begins with 37 and
    // one from 38 with -38. This checks the order on the hashed path, beyond the plain count
    // above.
    EXPECT_EQ(shown(value_getitem(value_slice(*distinct, 37, std::nullopt, std::nullopt).value(), I(0))),
              "Int 37");
    EXPECT_EQ(shown(value_getitem(value_slice(*distinct, 38, std::nullopt, std::nullopt).value(), I(0))),
              "Int -38");
}

TEST(DictUpdate, FromSequencesOfPairs) {
    const RuntimeValue d = D({});
    // An element need not be a tuple: the two-character str "bc" is taken apart into the key 'b'
    // and the value 'c'.
    ASSERT_TRUE(dict_update(d, L({T({S("a"), I(1)}), S("bc")})));
    EXPECT_EQ(value_repr(d), "{'a': 1, 'b': 'c'}");
    ASSERT_TRUE(dict_update(d, T({L({S("a"), I(5)})})));
    EXPECT_EQ(value_repr(d), "{'a': 5, 'b': 'c'}");

    struct Case {
        std::string_view text;
        RuntimeValue source;
        std::string_view expected;
    };
    // The length rule holds for each element, while a str or a set as the whole source is refused
    // as not being a mapping, although both can be iterated.
    const Case cases[] = {
        {"[('x', 1), ('a', 1, 2)]", L({T({S("x"), I(1)}), T({S("a"), I(1), I(2)})}),
         R"(Value("dictionary update sequence element has length 3; 2 is required"))"},
        {"['abc']", L({S("abc")}),
         R"(Value("dictionary update sequence element has length 3; 2 is required"))"},
        {"[1]", L({I(1)}), R"(Type("object is not iterable"))"},
        {"5", I(5), R"(Type("'object' is not a mapping"))"},
        {"'ab'", S("ab"), R"(Type("'object' is not a mapping"))"},
        {"{1, 2}", make_set({I(1), I(2)}), R"(Type("'object' is not a mapping"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh target for each case, because entries applied before a failure stay: the first
        // row leaves 'x' behind.
        const RuntimeValue target = D({});
        const auto r = dict_update(target, c.source);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().debug_text(), c.expected);
    }
    // Elements before the failing one stay applied.
    const RuntimeValue partial = D({});
    EXPECT_FALSE(dict_update(partial, L({T({S("x"), I(1)}), I(7)})));
    EXPECT_EQ(value_repr(partial), "{'x': 1}");
}

TEST(DictUpdate, FromDictsIncludingItself) {
    const RuntimeValue d = D({{I(1), S("a")}, {S("k"), S("b")}});
    // 1.0 finds the entry of the key 1, so that entry keeps its key and place and takes 'z'; the
    // unknown key goes to the end.
    ASSERT_TRUE(dict_update(d, D({{F(1.0), S("z")}, {S("new"), I(0)}})));
    EXPECT_EQ(value_repr(d), "{1: 'z', 'k': 'b', 'new': 0}");
    // Source and target are one dict here, so the update must neither change what it is iterating
    // over in a harmful way nor block on its own borrow.
    ASSERT_TRUE(dict_update(d, d));
    EXPECT_EQ(value_repr(d), "{1: 'z', 'k': 'b', 'new': 0}");
}

TEST(DictUpdate, OperatorLayerUnionKeepsWorking) {
    // The right operand wins for a shared key, but the key keeps its place from the left: 'b'
    // stays second and becomes 3.
    const auto merged = value_or(D({{S("a"), I(1)}, {S("b"), I(2)}}), D({{S("b"), I(3)}, {S("c"), I(4)}}));
    EXPECT_EQ(shown(merged), "Dict {'a': 1, 'b': 3, 'c': 4}");
}

}  // namespace
}  // namespace tn::test
