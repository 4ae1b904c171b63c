// Equality and ordering of runtime values across kinds, against python3 on the same operands (exact
// between integers and floats), self-containing lists that terminate, the numeric views, and
// iteration that sees a list change while it walks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "py/boxes.hpp"
#include "py/value_compare.hpp"
#include "py/value_text.hpp"
#include "test_values.hpp"
#include "tn/builtins.hpp"

namespace tn {
namespace {
using namespace tn::test;

struct EqCase {
    const char* name;
    RuntimeValue a, b;
    bool equal;  // python3: a == b
};

TEST(ValueEq, AcrossKinds) {
    // One function value serves as both operands of a row below, which expects false: value_eq
    // gives functions no equality, not even with themselves.
    const RuntimeValue f =
        make_function([](std::span<const RuntimeValue>) -> ValueResult { return RuntimeValue(); });
    // Numbers compare by exact value across kinds. Converting 2**64 + 1 or 2**63 - 1 to a double
    // first would round them to 2**64 and 2**63 and wrongly report equality. Dicts and sets ignore
    // insertion order and look keys up by the same numeric equality, so key 1 finds 1.0. A list
    // never equals a tuple, whatever they hold.
    const EqCase cases[] = {
        {"True == 1", B(true), I(1), true},
        {"1 == 1.0", I(1), F(1.0), true},
        {"Fraction(1, 2) == 0.5", Q(1, 2), F(0.5), true},
        {"complex(1, 0) == 1", C(1, 0), I(1), true},
        {"[1, 2] == (1, 2)", L({I(1), I(2)}), T({I(1), I(2)}), false},
        {"nan == nan", F(nan), F(nan), false},
        {"[nan] == [nan]", L({F(nan)}), L({F(nan)}), false},
        {"f == f", f, f, false},
        {"{1, 2} == {2, 1}", make_set({I(1), I(2)}), make_set({I(2), I(1)}), true},
        {"{'a': 1} == {'a': 1.0}", make_dict({{S("a"), I(1)}}), make_dict({{S("a"), F(1.0)}}), true},
        {"{'a': 1} == {'a': 2}", make_dict({{S("a"), I(1)}}), make_dict({{S("a"), I(2)}}), false},
        {"{1: 'x', 2: 'y'} == {2.0: 'y', 1.0: 'x'}", make_dict({{I(1), S("x")}, {I(2), S("y")}}),
         make_dict({{F(2.0), S("y")}, {F(1.0), S("x")}}), true},
        {"{1: 'x', 2: 'y'} == {1: 'x', 3: 'y'}", make_dict({{I(1), S("x")}, {I(2), S("y")}}),
         make_dict({{I(1), S("x")}, {I(3), S("y")}}), false},
        {"{'a': nan} == {'a': nan}", make_dict({{S("a"), F(nan)}}), make_dict({{S("a"), F(nan)}}), false},
        {"{(1, 2): [1]} == {(1.0, 2): [1.0]}", make_dict({{T({I(1), I(2)}), L({I(1)})}}),
         make_dict({{T({F(1.0), I(2)}), L({F(1.0)})}}), true},
        {"None == 0", RuntimeValue(), I(0), false},
        {"None == None", RuntimeValue(), RuntimeValue(), true},
        {"'a' == 'a'", S("a"), S("a"), true},
        {"2**64 + 1 == 2.0**64", Pow2(64, 1), F(18446744073709551616.0), false},
        {"2**64 == 2.0**64", Pow2(64), F(18446744073709551616.0), true},
        // Exact, as Python answers: 2**53 + 1 is not the double 2**53.
        {"2**53 + 1 == 2.0**53", I((1LL << 53) + 1), F(9007199254740992.0), false},
        {"-2**63 == -2.0**63", I(INT64_MIN), F(-9223372036854775808.0), true},
        {"2**63 - 1 == 2.0**63", I(INT64_MAX), F(9223372036854775808.0), false},
        {"2**70 == 'a'", Pow2(70), S("a"), false},
        {"Fraction(1, 2) == complex(0.5, 0)", Q(1, 2), C(0.5, 0), true},
        {"(1, [2]) == (1, [2])", T({I(1), L({I(2)})}), T({I(1), L({I(2)})}), true},
    };
    for (const EqCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(value_eq(c.a, c.b), c.equal);
        // Mixed kinds may be handled differently depending on which operand comes first, so each
        // pair is also tried swapped.
        EXPECT_EQ(value_eq(c.b, c.a), c.equal);
    }
}

TEST(ValueEq, SelfContainingListsTerminate) {
    const RuntimeValue a = L({});
    const RuntimeValue b = L({});
    // Each list now holds itself. Comparing a with b leads to comparing their first elements,
    // which is a with b again, so a plain descent would never end.
    value_list(a).items.push_back(a);
    value_list(b).items.push_back(b);
    EXPECT_TRUE(value_eq(a, a));   // python3: True
    EXPECT_FALSE(value_eq(a, b));  // python3 raises RecursionError; equality never fails
    // Emptying the lists breaks the reference cycles; otherwise each box would keep itself alive
    // after the test.
    value_list(a).items.clear();
    value_list(b).items.clear();
}

struct CompareCase {
    const char* name;
    RuntimeValue a, b;
    std::optional<Ordering> order;  // nullopt: fails with `error`
    // Read only when `order` is empty; rows that succeed leave it as {}.
    RuntimeError error;
};

// The ASSERT macros return from this helper alone, so a failing row does not stop the loop that
// calls it. They also guard the reads of the result and of its error, which are valid only in the
// matching state.
void expect_compare(const CompareCase& c) {
    SCOPED_TRACE(c.name);
    const auto got = value_compare(c.a, c.b);
    if (c.order) {
        ASSERT_TRUE(got) << got.error().debug_text();
        EXPECT_EQ(*got, *c.order);
    } else {
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), c.error);
    }
}

TEST(ValueCompare, GeneralOrdering) {
    const RuntimeError not_ordered = RuntimeError::type("'<' not supported");
    // Sequences are decided at the first unequal pair, and a prefix sorts before the longer one.
    // In (1, 'x') against (1, 2) the first pair ties, so the second is compared and its refusal
    // becomes the result. NaN has an error of its own, distinct from kinds that have no order.
    // None against None is refused too: being equal does not make a kind orderable.
    const CompareCase cases[] = {
        {"1 < 2.5", I(1), F(2.5), Ordering::Less, {}},
        {"'a' < 'b'", S("a"), S("b"), Ordering::Less, {}},
        {"'ab' > 'a'", S("ab"), S("a"), Ordering::Greater, {}},
        {"'\\xe9' > 'z' by bytes", S("\xc3\xa9"), S("z"), Ordering::Greater, {}},
        {"[1, 2] < [1, 3]", L({I(1), I(2)}), L({I(1), I(3)}), Ordering::Less, {}},
        {"[1, 2] < [1, 2, 0]", L({I(1), I(2)}), L({I(1), I(2), I(0)}), Ordering::Less, {}},
        {"(1, 2) == (1, 2)", T({I(1), I(2)}), T({I(1), I(2)}), Ordering::Equal, {}},
        {"True < 2", B(true), I(2), Ordering::Less, {}},
        {"Fraction(1, 3) < 0.5", Q(1, 3), F(0.5), Ordering::Less, {}},
        {"2**70 < inf", Pow2(70), F(HUGE_VAL), Ordering::Less, {}},
        {"-inf < 2**70", F(-HUGE_VAL), Pow2(70), Ordering::Less, {}},
        {"2**53 + 1 > 2.0**53", I((1LL << 53) + 1), F(9007199254740992.0), Ordering::Greater, {}},
        {"2.0**53 < 2**53 + 1", F(9007199254740992.0), I((1LL << 53) + 1), Ordering::Less, {}},
        {"2**63 - 1 < 2.0**63", I(INT64_MAX), F(9223372036854775808.0), Ordering::Less, {}},
        {"2**53 + 1 > 2**53 + 0.5 (rounded double)",
         I((1LL << 53) + 1),
         F(9007199254740992.5),
         Ordering::Greater,
         {}},
        {"(1, 'x') < (1, 2)", T({I(1), S("x")}), T({I(1), I(2)}), std::nullopt, not_ordered},
        {"1 < 'a'", I(1), S("a"), std::nullopt, not_ordered},
        {"2**70 < 'a'", Pow2(70), S("a"), std::nullopt, RuntimeError::type("unsupported operand for <")},
        {"nan < 1.0", F(nan), F(1.0), std::nullopt, RuntimeError::unsupported("nan")},
        {"1 < nan", I(1), F(nan), std::nullopt, RuntimeError::unsupported("nan")},
        {"Fraction(1, 2) < nan", Q(1, 2), F(nan), std::nullopt, RuntimeError::unsupported("nan")},
        {"None < None", RuntimeValue(), RuntimeValue(), std::nullopt, not_ordered},
        {"{1} < {2}", make_set({I(1)}), make_set({I(2)}), std::nullopt, not_ordered},
        {"[1] < (1,)", L({I(1)}), T({I(1)}), std::nullopt, not_ordered},
        {"complex < complex", C(1, 0), C(2, 0), std::nullopt, not_ordered},
    };
    for (const CompareCase& c : cases) expect_compare(c);
}

// A list or tuple nested n deep around an empty one: [[...[]...]].
RuntimeValue nested_sequence(int n, bool tuples) {
    // The starting empty sequence is not counted in n: n = 1 gives [[]], and n = 3 gives four
    // pairs of brackets.
    RuntimeValue v = tuples ? T({}) : L({});
    for (int i = 0; i < n; ++i) v = tuples ? T({v}) : L({v});
    return v;
}

TEST(ValueCompare, NestingPastTheRecursionLimitFails) {
    // python3 -c "l = [1]; l.append(l); m = [1]; m.append(m); l < m" and the same for
    // sequences nested 300000 deep: RecursionError, where the stack used to run out.
    const RuntimeError too_deep = RuntimeError::other("maximum recursion depth exceeded in comparison");
    const RuntimeValue a = L({I(1)});
    const RuntimeValue b = L({I(1)});
    value_list(a).items.push_back(a);
    value_list(b).items.push_back(b);
    // Each call to nested_sequence builds its own boxes, so the two sides never share one and the
    // comparison has to descend. In the last row the short side is empty at its fourth level while
    // the long side still has an element, which decides the order there, far above the limit.
    const CompareCase cases[] = {
        {"l < m, each holding itself", a, b, std::nullopt, too_deep},
        {"[l] < [m]", L({a}), L({b}), std::nullopt, too_deep},
        // python3 finds l[1] is l and goes on, as equality finds the one box
        {"l against itself", a, a, Ordering::Equal, {}},
        {"lists 300000 deep", nested_sequence(300000, false), nested_sequence(300000, false), std::nullopt,
         too_deep},
        {"tuples 300000 deep", nested_sequence(300000, true), nested_sequence(300000, true), std::nullopt,
         too_deep},
        // python3: equal below its limit, and decided at the first level where they differ
        {"lists 990 deep", nested_sequence(990, false), nested_sequence(990, false), Ordering::Equal, {}},
        {"3000 deep against 3 deep",
         nested_sequence(3000, false),
         nested_sequence(3, false),
         Ordering::Greater,
         {}},
    };
    for (const CompareCase& c : cases) expect_compare(c);
    // The depth error has to pass through the callers built on comparison as well. Sorting two
    // elements needs at least one comparison, so it must meet the same error.
    const auto less = value_lt(a, b);
    ASSERT_FALSE(less);
    EXPECT_EQ(less.error(), too_deep);
    const auto sorted = builtin_sorted(L({a, b}));
    ASSERT_FALSE(sorted);
    EXPECT_EQ(sorted.error(), too_deep);
    value_list(a).items.clear();
    value_list(b).items.clear();
}

TEST(NumericViews, ToDoubleAndRationals) {
    // 10**400 is beyond the largest double, about 1.8e308, and must give an error rather than
    // infinity.
    EXPECT_EQ(value_to_f64(make_bigint_value(int_pow(BigInt(10), 400))).error(), RuntimeError::overflow());
    EXPECT_EQ(value_to_f64(C(1, 2)).error(), RuntimeError::type("a number is required"));
    EXPECT_EQ(value_to_f64(S("1")).error(), RuntimeError::type("a number is required"));
    EXPECT_EQ(*value_to_f64(B(true)), 1.0);
    EXPECT_EQ(*value_to_f64(Q(1, 3)), 1.0 / 3.0);
    // A float is not taken as a rational here, even 0.5, which is exactly 1/2; rational_from_f64
    // below is the explicit conversion.
    EXPECT_EQ(value_to_rational(F(0.5)), std::nullopt);
    EXPECT_EQ(*value_to_rational(Pow2(64)), rational_from_bigint(bigint_shl(BigInt(1), 64)));
    EXPECT_FALSE(value_as_complex(S("x")));
    EXPECT_EQ(value_as_complex(Q(1, 4))->re, 0.25);

    // The conversion is exact for the stored double, not for the decimal text: 0.1 is held as
    // 3602879701896397 / 2**55, not 1/10.
    const Rational tenth = *rational_from_f64(0.1);
    EXPECT_EQ(tenth.denominator(), bigint_shl(BigInt(1), 55));
    EXPECT_EQ(bigint_to_decimal(tenth.numerator()), "3602879701896397");
    EXPECT_EQ(*rational_from_f64(0.5), rational_new(1, 2));
    EXPECT_EQ(*rational_from_f64(-2.0), rational_new(-2, 1));
    // A rational has no signed zero, so the sign of -0.0 is lost.
    EXPECT_EQ(*rational_from_f64(-0.0), rational_new(0, 1));
    EXPECT_EQ(rational_from_f64(nan).error(), RuntimeError::value("cannot convert NaN to integer ratio"));
    EXPECT_EQ(rational_from_f64(-HUGE_VAL).error(), RuntimeError::overflow());
}

TEST(Collection, CollectAndIterate) {
    // A str is walked by code point: these three bytes give two elements, the second keeping both
    // of its bytes.
    const auto chars = value_collect(S("a\xc3\xa9"));
    ASSERT_TRUE(chars);
    ASSERT_EQ(chars->size(), 2u);
    EXPECT_EQ(str_view((*chars)[1]), "\xc3\xa9");
    EXPECT_EQ(value_repr(make_list(*value_collect(make_dict({{S("k"), I(1)}})))), "['k']");
    EXPECT_EQ(value_collect(I(5)).error(), RuntimeError::type("object is not iterable"));

    // A walk over a list sees what is appended during the walk.
    const RuntimeValue list = L({I(1)});
    auto it = *value_iter(list);
    int seen = 0;
    // The first two steps append 2 and 3, and the third appends nothing, so the walk ends after
    // three elements. An iterator that fixed the length at the start would stop after one.
    while (auto v = value_iter_next(it)) {
        if (++seen < 3) value_list(list).items.push_back(I(seen + 1));
    }
    EXPECT_EQ(seen, 3);
    // A list emptied after the first step ends the walk.
    const RuntimeValue shrinking = L({I(1), I(2), I(3)});
    auto it2 = *value_iter(shrinking);
    ASSERT_TRUE(value_iter_next(it2));
    // The iterator already stands at position 1 when the list drops to length 0, so it must check
    // the current length on each step before reading.
    value_list(shrinking).items.clear();
    EXPECT_FALSE(value_iter_next(it2));
    // A tuple's iterator holds what the tuple had.
    auto it3 = *value_iter(T({I(7), I(8)}));
    // The tuple was a temporary, gone once the iterator was made, so these reads work only if the
    // iterator itself keeps the elements alive.
    EXPECT_EQ(value_iter_next(it3)->int_value(), 7);
    EXPECT_EQ(value_iter_next(it3)->int_value(), 8);
    EXPECT_FALSE(value_iter_next(it3));
}

}  // namespace
}  // namespace tn
