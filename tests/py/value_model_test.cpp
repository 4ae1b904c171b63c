// The runtime value itself: one tag and two words, truthiness, conversions and type names, lists
// shared by reference, each element released once and a million levels released without recursion,
// a borrow conflict as a fatal stop, and texts that keep their bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "py/boxes.hpp"
#include "py/value_text.hpp"
#include "test_values.hpp"
#include "tn/runtime_value.hpp"

namespace tn {
namespace {
using namespace tn::test;

TEST(ValueModel, LayoutIsOneTagAndTwoWords) {
    // On a 64-bit target the tag is padded to 8 bytes and each word takes 8, which makes 24; a
    // further field would enlarge every value and every list element.
    EXPECT_EQ(sizeof(RuntimeValue), 24u);
}

TEST(ValueModel, Truthiness) {
    struct Case {
        const char* name;
        RuntimeValue v;
        bool truthy;
    };
    // Numbers are false only when equal to zero, so -0.0 is false and NaN true; one nonzero or NaN
    // part makes a complex true. Containers go by length alone, so [0] is true.
    const Case cases[] = {
        {"None", RuntimeValue(), false},
        {"True", B(true), true},
        {"0", I(0), false},
        {"-1", I(-1), true},
        {"2**64", Pow2(64), true},
        {"nan", F(nan), true},
        {"-0.0", F(-0.0), false},
        {"complex(0, nan)", C(0.0, nan), true},
        {"complex(-0.0, 0.0)", C(-0.0, 0.0), false},
        {"Fraction(0)", Q(0, 1), false},
        {"Fraction(1, 3)", Q(1, 3), true},
        {"''", S(""), false},
        {"'a'", S("a"), true},
        {"[]", L({}), false},
        {"[0]", L({I(0)}), true},
        {"()", T({}), false},
        {"{}", make_dict({}), false},
        {"set()", make_set({}), false},
        {"function",
         make_function([](std::span<const RuntimeValue>) -> ValueResult { return RuntimeValue(); }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(value_truthy(c.v), c.truthy);
    }
}

TEST(ValueModel, ArgumentConversions) {
    EXPECT_EQ(*value_to_i64(B(true)), 1);
    EXPECT_EQ(*value_to_i64(I(-5)), -5);
    // An integer that does not fit and a value of the wrong kind give different errors. A float is
    // refused even when it is whole, as 1.0 is.
    EXPECT_EQ(value_to_i64(Pow2(64)).error(), RuntimeError::unsupported("an integer beyond 64 bits"));
    EXPECT_EQ(value_to_i64(F(1.0)).error(), RuntimeError::type("an integer is required"));
    EXPECT_EQ(value_as_str(L({})).error(), RuntimeError::type("a str is required"));
    const RuntimeValue s = S("text");
    const RuntimeValue shared = *value_as_str(s);
    // The conversion hands back the same box, so taking a str argument does not copy its text.
    EXPECT_TRUE(shared.same_box(s));
}

TEST(ValueModel, TypeNames) {
    // Small and big integers are stored differently but must share the one name a program sees.
    EXPECT_EQ(value_type_name(Pow2(64)), "int");
    EXPECT_EQ(value_type_name(RuntimeValue()), "NoneType");
    EXPECT_EQ(value_kind_type_name(ValueKind::Pattern), "re.Pattern");
    EXPECT_EQ(value_kind_type_name(ValueKind::Match), "re.Match");
    EXPECT_EQ(value_kind_type_name(ValueKind::Mpf), "mpf");
    EXPECT_EQ(value_type_name(Q(1, 2)), "Fraction");
}

TEST(ValueModel, ErrorDebugText) {
    EXPECT_EQ(RuntimeError::type("a str is required").debug_text(), "Type(\"a str is required\")");
    EXPECT_EQ(RuntimeError::zero_division().debug_text(), "ZeroDivision");
    // Quotes inside the message are escaped; an error without a message, like ZeroDivision above,
    // has no parentheses.
    EXPECT_EQ(RuntimeError::value("say \"hi\"").debug_text(), "Value(\"say \\\"hi\\\"\")");
}

TEST(ValueModel, ListsAreSharedByReference) {
    const RuntimeValue list = L({I(1)});
    const RuntimeValue alias = clone_value(list);
    const RuntimeValue tuple = T({list});
    {
        ListBox& box = value_list(alias);
        // The inner scope ends this borrow before value_repr reads the list; a read while it is
        // held would stop with Panic.
        ExclusiveBorrow write(box.borrow);
        box.items.push_back(I(2));
    }
    EXPECT_EQ(value_repr(list), "[1, 2]");
    EXPECT_EQ(value_repr(tuple), "([1, 2],)");
    EXPECT_EQ(value_tuple(tuple).items.size(), 1u);
}

// A function's captured state shows when the runtime releases it.
RuntimeValue probe_function(const std::shared_ptr<int>& probe) {
    // The closure keeps its own copy of the pointer, so the use count is 2 while the function
    // lives and falls to 1 on release.
    return make_function([probe](std::span<const RuntimeValue>) -> ValueResult { return I(*probe); });
}

TEST(ValueModel, DroppingTheLastReferenceReleasesEveryElementOnce) {
    auto key_probe = std::make_shared<int>(1);
    auto value_probe = std::make_shared<int>(2);
    RuntimeValue dict = make_dict({{probe_function(key_probe), probe_function(value_probe)}});
    // This shares the box instead of copying the elements, so the counts stay at 2: one for the
    // local pointer and one for the closure.
    RuntimeValue second = dict;
    EXPECT_EQ(key_probe.use_count(), 2);
    drop_value(dict);
    EXPECT_EQ(key_probe.use_count(), 2);  // still held through `second`
    drop_value(second);
    EXPECT_EQ(key_probe.use_count(), 1);
    EXPECT_EQ(value_probe.use_count(), 1);
}

TEST(ValueModel, DeepNestingIsReleasedWithoutRecursion) {
    RuntimeValue v = L({});
    for (int i = 0; i < 1'000'000; ++i) v = L({std::move(v), I(i)});
    auto probe = std::make_shared<int>(0);
    // The probe comes after the deep list in the outer tuple, so its count returns to 1 only if
    // release also reaches the elements that follow the million levels.
    v = T({std::move(v), probe_function(probe)});
    drop_value(v);  // would overflow the stack if each level recursed
    EXPECT_EQ(probe.use_count(), 1);
}

TEST(ValueModel, BorrowConflictIsAFatalStop) {
    const RuntimeValue list = L({I(1)});
    ListBox& box = value_list(list);
    ExclusiveBorrow write(box.borrow);
    // Even a truth test has to read the list's length, which conflicts with the exclusive borrow
    // still held by `write`.
    EXPECT_THROW(value_truthy(list), Panic);
}

TEST(ValueModel, StrKeepsItsBytes) {
    // The explicit length is needed: without it the string would end at the NUL and hold only "a".
    const std::string bytes("a\0b\xc3\xa9", 5);
    const RuntimeValue s = S(bytes);
    EXPECT_EQ(str_view(s), bytes);
    // For a str this word is the length in bytes: 5 here, though the text has four code points.
    EXPECT_EQ(s.extra(), 5u);
}

}  // namespace
}  // namespace tn
