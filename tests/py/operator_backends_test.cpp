// The set/dict back-end as the entries reach it, and the operand classifiers.
#include <gtest/gtest.h>

#include "op_cases.hpp"
#include "py/operator_backends.hpp"

namespace tn::test {
namespace {

// The first two tests go through public entries such as value_or and compare the result's kind and
// repr, and the later ones call set_dict_op and the operand classifiers directly. There a false
// result means that the pair is not taken. Lists mix with sets and yield a Set, but a dict
// combines only with another dict.
TEST(SetDictOp, ListsAndSets) {
    expect_cases({
        {"[1, 2, 2] | [3]", value_or, L({I(1), I(2), I(2)}), L({I(3)}), "Set {1, 2, 3}"},
        {"{1, 2} | {2, 3}", value_or, Set({I(1), I(2)}), Set({I(2), I(3)}), "Set {1, 2, 3}"},
        {"{1, 2} & [2, 3]", value_and, Set({I(1), I(2)}), L({I(2), I(3)}), "Set {2}"},
        {"[1, 2] - {2}", value_sub, L({I(1), I(2)}), Set({I(2)}), "Set {1}"},
        {"{1, 2} ^ {2, 3}", value_xor, Set({I(1), I(2)}), Set({I(2), I(3)}), "Set {1, 3}"},
        {"{1} & {2}", value_and, Set({I(1)}), Set({I(2)}), "Set set()"},
        // Equal elements across kinds: the first one met is kept.
        {"[1, 2] | [1.0, 3.0]", value_or, L({I(1), I(2)}), L({F(1.0), F(3.0)}), "Set {1, 2, 3.0}"},
        {"[True, 2] & [1]", value_and, L({B(true), I(2)}), L({I(1)}), "Set {True}"},
        {"{1, 2} + {3}", value_add, Set({I(1), I(2)}), Set({I(3)}), R"(Type("unsupported operand for +"))"},
        {"{1: 2} | [1]", value_or, make_dict({{I(1), I(2)}}), L({I(1)}),
         R"(Type("unsupported operand for |"))"},
    });
}

// Under | the right operand wins on a shared key: 'a' is 1 on the left and 2 on the right, and the
// merge holds 2.
TEST(SetDictOp, DictMerge) {
    const RuntimeValue a = make_dict({{S("a"), I(1)}});
    const RuntimeValue b = make_dict({{S("a"), I(2)}, {S("b"), I(3)}});
    const auto merged = value_or(a, b);
    EXPECT_EQ(shown(merged), "Dict {'a': 2, 'b': 3}");
    EXPECT_EQ(value_repr(a), "{'a': 1}");  // operands are only read
    EXPECT_FALSE(merged->same_box(a));
    EXPECT_EQ(shown(value_or(a, a)), "Dict {'a': 1}");
    EXPECT_EQ(shown(value_xor(a, b)), R"(Type("unsupported operand for ^"))");
    EXPECT_EQ(shown(value_sub(a, b)), R"(Type("unsupported operand for -"))");
}

TEST(SetDictOp, NotMineForOtherOperands) {
    EXPECT_FALSE(set_dict_op(I(1), I(2), '|'));
    // A tuple is refused even beside a list, and two dicts are refused for '&' though value_or
    // merges them.
    EXPECT_FALSE(set_dict_op(T({I(1)}), L({I(1)}), '&'));
    EXPECT_FALSE(set_dict_op(make_dict({}), make_dict({}), '&'));
}

TEST(OperandClassifiers, Cases) {
    // Two small Ints are refused; a BigInt must take part, and then a Bool is widened too, True to
    // BigInt(1).
    EXPECT_FALSE(bigint_operands(I(1), I(2)));
    EXPECT_FALSE(bigint_operands(Pow2(64), F(1.0)));
    const auto ints = bigint_operands(B(true), Pow2(64));
    ASSERT_TRUE(ints);
    EXPECT_EQ(bigint_cmp(ints->first(), BigInt(1)), 0);

    // One side has to be Complex and the other a number, so Fraction(1, 2) becomes 0.5+0j.
    EXPECT_FALSE(complex_operands(I(1), F(2.0)));
    EXPECT_FALSE(complex_operands(C(1, 1), S("a")));
    const auto zs = complex_operands(Q(1, 2), C(0, 1));
    ASSERT_TRUE(zs);
    EXPECT_EQ(zs->first.re, 0.5);
    EXPECT_EQ(zs->second.im, 1.0);

    // A Fraction is needed on one side and an exact value on the other.
    EXPECT_FALSE(rational_operands(Pow2(64), I(1)));
    EXPECT_FALSE(rational_operands(Q(1, 2), F(0.5)));
    ASSERT_TRUE(rational_operands(Pow2(64), Q(1, 2)));

    EXPECT_FALSE(fraction_float_operands(Q(1, 2), I(1)));
    // Only the Fraction is converted, 1/4 to 0.25, and the operands keep their order.
    const auto fs = fraction_float_operands(F(2.0), Q(1, 4));
    ASSERT_TRUE(fs);
    EXPECT_EQ(shown(fs->first), "Float 2.0");
    EXPECT_EQ(shown(fs->second), "Float 0.25");

    EXPECT_FALSE(value_as_bigint(F(1.0)));
    EXPECT_EQ(bigint_cmp(*value_as_bigint(I(-7)), BigInt(-7)), 0);
}

}  // namespace
}  // namespace tn::test
