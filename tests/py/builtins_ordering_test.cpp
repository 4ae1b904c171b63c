// min, max, sorted and list.sort. Expected texts: python3 on the same operands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "op_cases.hpp"
#include "py/builtins.hpp"
#include "py/work_limit.hpp"

namespace tn::test {
namespace {

// Checks how the runtime picks extremes and sorts, with and without a key function, and in place
// for lists. The small key functions here are shared by the tests: they measure, lower-case or
// fail, so a table can show whether keys are called and how their errors travel. Two rules run
// through the cases: equal items keep their input order, and a failing comparison or key makes the
// whole operation fail. Long generated inputs are compared with a plain stable sort over
// value_compare.
RuntimeValue length_key() {
    return make_function([](std::span<const RuntimeValue> args) { return builtin_len(args[0]); });
}
// Lowers ASCII letters only: 'A' is 65 and adding 32 gives 97, 'a'. The bytes of other UTF-8
// characters lie outside A to Z and pass unchanged. The text is copied first, so the item itself
// keeps its case.
RuntimeValue lower_key() {
    return make_function([](std::span<const RuntimeValue> args) -> ValueResult {
        std::string text(str_view(args[0]));
        std::ranges::transform(text, text.begin(),
                               [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
        return make_str(text);
    });
}
// Fails on every call, so a caller that reaches it must return this error and not one of its own.
RuntimeValue failing_key() {
    return make_function([](std::span<const RuntimeValue>) -> ValueResult {
        return tn::unexpected(RuntimeError::value("key failed"));
    });
}
// An Int passed as the key shows whether the key is called at all: the operation fails exactly
// when it is.
const RuntimeValue not_callable = I(5);

TEST(BuiltinMinMax, FirstOfEqualExtremes) {
    struct Case {
        std::string_view text;
        std::vector<RuntimeValue> args;
        bool is_max;
        std::string_view expected;
    };
    // A later item must be strictly better to replace the current one, so max(3, 7, 7.0) keeps the
    // Int 7. Comparisons with NaN are false, so NaN stays if it comes first and is passed over if
    // it comes later. A single argument is taken as the iterable, which is why max(7) fails. Sets
    // are ordered by inclusion, so {1} is below {1, 2}.
    const Case cases[] = {
        {"max(3, 7, 7.0)", {I(3), I(7), F(7.0)}, true, "Int 7"},
        {"min(7.0, 3, 3.0)", {F(7.0), I(3), F(3.0)}, false, "Int 3"},
        {"max([1, 5, 2])", {L({I(1), I(5), I(2)})}, true, "Int 5"},
        {"max('héllo')", {S("héllo")}, true, "Str 'é'"},
        {"max({'a': 1, 'b': 2})", {make_dict({{S("a"), I(1)}, {S("b"), I(2)}})}, true, "Str 'b'"},
        {"min([{1, 2}, {1}])", {L({make_set({I(1), I(2)}), make_set({I(1)})})}, false, "Set {1}"},
        {"max([nan, 1.0])", {L({F(nan), F(1.0)})}, true, "Float nan"},
        {"max([1.0, nan])", {L({F(1.0), F(nan)})}, true, "Float 1.0"},
        {"min(2**70, 5)", {Pow2(70), I(5)}, false, "Int 5"},
        {"max(1e30, 2**100)", {F(1e30), Pow2(100)}, true, "BigInt 1267650600228229401496703205376"},
        {"max(7)", {I(7)}, true, R"(Type("object is not iterable"))"},
        {"min([])", {L({})}, false, R"(Value("min() arg is an empty sequence"))"},
        {"max([])", {L({})}, true, R"(Value("min() arg is an empty sequence"))"},
        {"max(1, 'a')", {I(1), S("a")}, true, R"(Type("'<' not supported"))"},
        {"min({1}, 2)", {make_set({I(1)}), I(2)}, false, R"(Type("unsupported operand for <"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(builtin_min_max(c.args, c.is_max)), c.expected);
    }
}

TEST(BuiltinMinMax, EachComparisonTicksTheWorkCounter) {
    // The counter may already hold work from earlier, so only the difference is checked: four
    // items need three comparisons.
    const std::uint64_t before = work_slots().counter;
    ASSERT_TRUE(builtin_min_max(std::vector{L({I(4), I(2), F(9.5), I(1)})}, false));
    EXPECT_EQ(work_slots().counter - before, 3u);
}

TEST(BuiltinMinMaxKey, ComparesKeysGivesItems) {
    struct Case {
        std::string_view text;
        RuntimeValue iterable, key;
        bool is_max;
        std::string_view expected;
    };
    // An empty iterable is reported before the key is touched, so min([], key=5) is a Value error.
    // With a single item the key is called although there is nothing to compare, so min([1],
    // key=5) is a Type error. The result is the item, not its key.
    const Case cases[] = {
        {"max(['a', 'bb'], key=len)", L({S("a"), S("bb")}), length_key(), true, "Str 'bb'"},
        {"max(['bb', 'cc'], key=len)", L({S("bb"), S("cc")}), length_key(), true, "Str 'bb'"},
        {"min(['ccc', 'a', 'b'], key=len)", L({S("ccc"), S("a"), S("b")}), length_key(), false, "Str 'a'"},
        {"min([], key=5)", L({}), not_callable, false, R"(Value("min() arg is an empty sequence"))"},
        {"min([1], key=5)", L({I(1)}), not_callable, false, R"(Type("object is not callable"))"},
        {"max([1, 2], key=failing)", L({I(1), I(2)}), failing_key(), true, R"(Value("key failed"))"},
        {"max(['a', 3], key=len)", L({S("a"), I(3)}), length_key(), true, R"x(Type("object has no len()"))x"},
        {"max(3, key=len)", I(3), length_key(), true, R"(Type("object is not iterable"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(builtin_min_max_key(c.iterable, c.key, c.is_max)), c.expected);
    }
}

TEST(BuiltinSorted, AscendingAndStable) {
    struct Case {
        std::string_view text;
        RuntimeValue iterable;
        std::string_view expected;
    };
    // Texts are ordered by code point: Z before a, and é after z. The two zeros are equal and keep
    // their input order, as do 1, 1.0 and True. NaN has no place in an order and makes the sort
    // Unsupported, except when it is alone and nothing is compared.
    const Case cases[] = {
        {"sorted([3, 1, 2])", L({I(3), I(1), I(2)}), "List [1, 2, 3]"},
        {"sorted([])", L({}), "List []"},
        {"sorted((2.5, -1.0, 2.0))", T({F(2.5), F(-1.0), F(2.0)}), "List [-1.0, 2.0, 2.5]"},
        {"sorted([0.0, -0.0])", L({F(0.0), F(-0.0)}), "List [0.0, -0.0]"},
        {"sorted([-0.0, 0.0])", L({F(-0.0), F(0.0)}), "List [-0.0, 0.0]"},
        {"sorted([2, 1.5, True, Fraction(1, 2)])", L({I(2), F(1.5), B(true), Q(1, 2)}),
         "List [Fraction(1, 2), True, 1.5, 2]"},
        {"sorted([1, 1.0, True])", L({I(1), F(1.0), B(true)}), "List [1, 1.0, True]"},
        {"sorted(['é', 'z', 'a', 'Z'])", L({S("é"), S("z"), S("a"), S("Z")}), "List ['Z', 'a', 'z', 'é']"},
        {"sorted([(2, 'a'), (1, 'b'), (1, 'a')])",
         L({T({I(2), S("a")}), T({I(1), S("b")}), T({I(1), S("a")})}), "List [(1, 'a'), (1, 'b'), (2, 'a')]"},
        {"sorted({'b': 1, 'a': 2})", make_dict({{S("b"), I(1)}, {S("a"), I(2)}}), "List ['a', 'b']"},
        {"sorted('cab')", S("cab"), "List ['a', 'b', 'c']"},
        {"sorted(['x'])", L({S("x")}), "List ['x']"},
        {"sorted([nan])", L({F(nan)}), "List [nan]"},
        {"sorted([1, 'a'])", L({I(1), S("a")}), R"(Type("'<' not supported"))"},
        {"sorted([1.0, nan, 2.0])", L({F(1.0), F(nan), F(2.0)}), R"(Unsupported("nan"))"},
        {"sorted([1, nan])", L({I(1), F(nan)}), R"(Unsupported("nan"))"},
        {"sorted(4)", I(4), R"(Type("object is not iterable"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(builtin_sorted(c.iterable)), c.expected);
    }
}

// Long inputs take the uniform-kind paths; each must give the order of the general comparison.
TEST(BuiltinSorted, LongUniformInputsMatchTheGeneralOrder) {
    // A linear congruential generator with a fixed start gives the same inputs on every run. Its
    // unsigned arithmetic wraps by definition, and the shift drops the low bits, which repeat
    // soonest.
    std::uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 33;
    };
    std::vector<RuntimeValue> floats, ints, strs, mixed;
    for (int i = 0; i < 3000; ++i) {
        // r lies between -1000 and 999. With 3000 draws from 2000 values there must be duplicates,
        // so stability is put to the test.
        const auto r = static_cast<std::int64_t>(next() % 2000) - 1000;
        // Both zeros, which compare equal, must keep their input order.
        floats.push_back(F(r == 0 && i % 2 ? -0.0 : static_cast<double>(r) / 8.0));
        ints.push_back(I(r * 1000003));
        strs.push_back(S(std::to_string(r)));
        // Int and Float alternate, and equal values of both kinds occur: r = 16 gives 2.0 on an
        // odd turn and 2 on an even one.
        mixed.push_back(i % 2 ? F(static_cast<double>(r) / 8.0) : I(r / 8));
    }
    // The infinities, the smallest subnormals, the largest finite number and both zeros are where
    // an order taken from the bits of a double could go wrong.
    for (const double x : {inf, -inf, 5e-324, -5e-324, -0.0, 0.0, 1.7976931348623157e308})
        floats.push_back(F(x));
    // The two limits catch a comparison by subtraction, which would overflow between them.
    ints.push_back(Int64Min());
    ints.push_back(Int64Max());
    for (const auto* items : {&floats, &ints, &strs, &mixed}) {
        const auto got = builtin_sorted(L(*items));
        ASSERT_TRUE(got);
        std::vector<RuntimeValue> expected = *items;
        // The reference order uses the general comparison alone. Its result can be dereferenced
        // because the items of each list are comparable and none of them is NaN.
        std::ranges::stable_sort(expected, [](const RuntimeValue& a, const RuntimeValue& b) {
            return *value_compare(a, b) == Ordering::Less;
        });
        EXPECT_EQ(value_repr(*got), value_repr(L(expected)));
        // Stability is visible for equal numbers of different kinds.
        const auto& list = value_list(*got).items;
        for (std::size_t i = 0; i < list.size(); ++i) ASSERT_EQ(list[i].kind(), expected[i].kind());
    }
}

TEST(BuiltinSortedKey, KeysDecideItemsStay) {
    struct Case {
        std::string_view text;
        RuntimeValue iterable, key;
        std::string_view expected;
    };
    // The keys of 'A' and 'a' are equal, so these items stay in input order, and the output shows
    // the items rather than the lowered keys. An empty input never calls the key, so even 5 is
    // accepted there, while a single item does call it.
    const Case cases[] = {
        {"sorted(['b', 'A', 'a'], key=str.lower)", L({S("b"), S("A"), S("a")}), lower_key(),
         "List ['A', 'a', 'b']"},
        {"sorted(['bb', 'a', 'ccc', 'dd'], key=len)", L({S("bb"), S("a"), S("ccc"), S("dd")}), length_key(),
         "List ['a', 'bb', 'dd', 'ccc']"},
        {"sorted([], key=5)", L({}), not_callable, "List []"},
        {"sorted([1], key=5)", L({I(1)}), not_callable, R"(Type("object is not callable"))"},
        {"sorted([1, 2], key=failing)", L({I(1), I(2)}), failing_key(), R"(Value("key failed"))"},
        {"sorted(['a', 3], key=len)", L({S("a"), I(3)}), length_key(), R"x(Type("object has no len()"))x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(builtin_sorted_key(c.iterable, c.key)), c.expected);
    }
    // Float keys with a NaN, and keys without an order, fail as without a key.
    const RuntimeValue halve = make_function([](std::span<const RuntimeValue> args) -> ValueResult {
        // Numbers are halved by true division, so their keys are Floats and NaN remains NaN. Text
        // passes through and gives a key that has no order against a Float.
        return args[0].is(ValueKind::Str) ? args[0] : value_truediv(args[0], I(2));
    });
    EXPECT_EQ(shown(builtin_sorted_key(L({I(3), F(nan), I(1)}), halve)), R"(Unsupported("nan"))");
    EXPECT_EQ(shown(builtin_sorted_key(L({I(3), S("a")}), halve)), R"(Type("'<' not supported"))");
    // The keys are 1.5, -0.0, 0.0 and 0.5. The two zeros tie and keep their order, so the items
    // come out as -0.0, 0, 1, 3.
    EXPECT_EQ(shown(builtin_sorted_key(L({I(3), F(-0.0), I(0), I(1)}), halve)), "List [-0.0, 0, 1, 3]");
}

TEST(MethodListSort, ReordersTheSameList) {
    const RuntimeValue list = L({I(3), I(1), I(2)});
    // The alias shares the list's box, so it shows that the items were reordered in place and not
    // in a new list. The call itself gives None, as in Python.
    const RuntimeValue alias = list;
    EXPECT_EQ(shown(method_list_sort(list)), "None None");
    EXPECT_EQ(value_repr(alias), "[1, 2, 3]");

    const RuntimeValue words = L({S("ccc"), S("a"), S("bb")});
    EXPECT_EQ(shown(method_list_sort(words, length_key())), "None None");
    EXPECT_EQ(value_repr(words), "['a', 'bb', 'ccc']");

    // A sort that fails must leave the list as it was, not partly reordered.
    const RuntimeValue unordered = L({I(2), S("a"), I(1)});
    EXPECT_EQ(shown(method_list_sort(unordered)), R"(Type("'<' not supported"))");
    EXPECT_EQ(value_repr(unordered), "[2, 'a', 1]");
    // A tuple can be iterated but not changed, so it is refused as a receiver.
    EXPECT_EQ(shown(method_list_sort(T({I(2), I(1)}))), R"(Type("sort of a non-list"))");
}

// A key function may change the list being sorted; the sorted copy replaces it afterwards.
TEST(MethodListSort, KeyThatChangesTheReceiver) {
    const RuntimeValue list = L({I(3), I(1), I(2)});
    // The lambda's copy of list refers to the same box, so each key call appends a 0 to the list
    // being sorted.
    const RuntimeValue appending = make_function([list](std::span<const RuntimeValue> args) -> ValueResult {
        ListBox& l = value_list(list);
        // The key borrows the list exclusively, so the sort must not hold a borrow of its own
        // while it calls the key.
        ExclusiveBorrow write(l.borrow);
        l.items.push_back(I(0));
        return args[0];
    });
    EXPECT_EQ(shown(method_list_sort(list, appending)), "None None");
    // The three appended zeros are gone: the keys were taken for the three original items, and
    // their sorted copy became the list's whole content.
    EXPECT_EQ(value_repr(list), "[1, 2, 3]");
}

}  // namespace
}  // namespace tn::test
