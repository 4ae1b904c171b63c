// +, -, *, /, //, % and unary minus. Expected texts: python3 on the same operands.
#include <gtest/gtest.h>

#include "op_cases.hpp"
#include "py/boxes.hpp"
#include "py/builtins.hpp"
#include "pympf/mpf.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_text.hpp"
#include "pysym/sym_value.hpp"

namespace tn::test {
namespace {

// Each row holds the Python expression, the operation, its two operands and the expected text.
// That text starts with the result's kind, so a row fails when the number is right but its kind is
// wrong. A whole-number result that fits 64 bits must come back as Int even from BigInt operands:
// 2**63 - 1 gives Int, 2**64 - 2**64 gives Int 0. A Fraction stays a Fraction even when it is
// whole, as 1/2 + 1/2 shows.
TEST(ValueAdd, IntegerPromotionAndNumberKinds) {
    // Mixed with a Float, an exact number is first turned into a double. 2**64 + 1.5 loses the
    // 1.5, because doubles just above 2**64 lie 4096 apart. 2**1024 is past the largest finite
    // double, so it must fail with Overflow and not become inf, whereas inf - inf is plain float
    // arithmetic and yields nan.
    expect_cases({
        {"9223372036854775807 + 1", value_add, Int64Max(), I(1), "BigInt 9223372036854775808"},
        {"9223372036854775808 - 1", value_sub, Pow2(63), I(1), "Int 9223372036854775807"},
        {"-9223372036854775808 - 1", value_sub, Int64Min(), I(1), "BigInt -9223372036854775809"},
        {"-9223372036854775808 + -1", value_add, Int64Min(), I(-1), "BigInt -9223372036854775809"},
        {"True + True", value_add, B(true), B(true), "Int 2"},
        {"2**64 + 2**64", value_add, Pow2(64), Pow2(64), "BigInt 36893488147419103232"},
        {"2**64 - 2**64", value_sub, Pow2(64), Pow2(64), "Int 0"},
        {"2**64 + True", value_add, Pow2(64), B(true), "BigInt 18446744073709551617"},
        {"complex(1, 2) + 1", value_add, C(1, 2), I(1), "Complex (2+2j)"},
        {"complex(3, 4) - Fraction(1, 2)", value_sub, C(3, 4), Q(1, 2), "Complex (2.5+4j)"},
        {"Fraction(1, 2) + Fraction(1, 2)", value_add, Q(1, 2), Q(1, 2), "Fraction Fraction(1, 1)"},
        {"Fraction(1, 3) - 1", value_sub, Q(1, 3), I(1), "Fraction Fraction(-2, 3)"},
        {"Fraction(1, 2) + 0.25", value_add, Q(1, 2), F(0.25), "Float 0.75"},
        {"Fraction(1, 2) - 0.75", value_sub, Q(1, 2), F(0.75), "Float -0.25"},
        {"1 + 2.5", value_add, I(1), F(2.5), "Float 3.5"},
        {"2**64 + 1.5", value_add, Pow2(64), F(1.5), "Float 1.8446744073709552e+19"},
        {"2**1024 + 1.0", value_add, Pow2(1024), F(1.0), "Overflow"},
        {"inf - inf", value_sub, F(inf), F(inf), "Float nan"},
    });
}

// Two Ints, two Floats and two Fractions are decided before the steps; their
// edges must give what the steps give.
TEST(ValueAdd, CommonPairsAtTheirEdges) {
    // The integer rows sit on either side of the 64-bit limit. 2**62 * 2 is 2**63, one too many
    // for Int, while -2**62 * 2 is exactly the smallest Int. 3037000500 is the first whole number
    // whose square passes 2**63 - 1. The float rows pin the sign of zero: -0.0 - 0.0 stays -0.0,
    // but 0.0 - 0.0 is 0.0. 1e308 * 10.0 becomes inf without an error, and 1/6 + 1/3 must be
    // reduced from 9/18 to 1/2.
    expect_cases({
        {"9223372036854775807 - -1", value_sub, Int64Max(), I(-1), "BigInt 9223372036854775808"},
        {"-2**63 + -2**63", value_add, Int64Min(), Int64Min(), "BigInt -18446744073709551616"},
        {"4611686018427387904 * 2", value_mul, I(4611686018427387904), I(2), "BigInt 9223372036854775808"},
        {"-4611686018427387904 * 2", value_mul, I(-4611686018427387904), I(2), "Int -9223372036854775808"},
        {"3037000500 * 3037000500", value_mul, I(3037000500), I(3037000500), "BigInt 9223372037000250000"},
        {"True + 1", value_add, B(true), I(1), "Int 2"},
        {"1 + True", value_add, I(1), B(true), "Int 2"},
        {"True * -3", value_mul, B(true), I(-3), "Int -3"},
        {"2.5 - True", value_sub, F(2.5), B(true), "Float 1.5"},
        {"-1.5 * 0.0", value_mul, F(-1.5), F(0.0), "Float -0.0"},
        {"0.0 * -2.0", value_mul, F(0.0), F(-2.0), "Float -0.0"},
        {"-0.0 - 0.0", value_sub, F(-0.0), F(0.0), "Float -0.0"},
        {"-0.0 + -0.0", value_add, F(-0.0), F(-0.0), "Float -0.0"},
        {"0.0 - 0.0", value_sub, F(0.0), F(0.0), "Float 0.0"},
        {"1e308 * 10.0", value_mul, F(1e308), F(10.0), "Float inf"},
        {"inf * 0.0", value_mul, F(inf), F(0.0), "Float nan"},
        {"Fraction(1, 3) + Fraction(1, 7)", value_add, Q(1, 3), Q(1, 7), "Fraction Fraction(10, 21)"},
        {"Fraction(1, 6) + Fraction(1, 3)", value_add, Q(1, 6), Q(1, 3), "Fraction Fraction(1, 2)"},
        {"Fraction(1, 3) - Fraction(1, 3)", value_sub, Q(1, 3), Q(1, 3), "Fraction Fraction(0, 1)"},
        {"Fraction(3, 4) * Fraction(4, 3)", value_mul, Q(3, 4), Q(4, 3), "Fraction Fraction(1, 1)"},
    });
}

// A Complex beside a Complex or a Float is decided before the steps' calls;
// the Float must still count as (x, 0.0), so that the zeros' signs, the
// infinities and the NaNs come out as the steps give them.
TEST(ValueAdd, ComplexPairsAtTheirEdges) {
    // Treating the Float as (x, 0.0) shows in the second part. complex(inf, 1) * 2.0 has the
    // imaginary part inf * 0.0 + 1 * 2.0, which is nan; scaling both parts by 2.0 would give 2.
    // Likewise -0.0 + complex(-0.0, -0.0) adds 0.0 to the imaginary -0.0 and gets +0. In the 1e300
    // / 1e-300 row the divisor's squares underflow to 0, so dividing by their sum would make the
    // imaginary part 0/0, a nan, where 0 is expected.
    expect_cases({
        {"complex(-0.0, -0.0) + 0.0", value_add, C(-0.0, -0.0), F(0.0), "Complex 0j"},
        {"-0.0 + complex(-0.0, -0.0)", value_add, F(-0.0), C(-0.0, -0.0), "Complex (-0+0j)"},
        {"complex(1, -0.0) - 0.0", value_sub, C(1, -0.0), F(0.0), "Complex (1-0j)"},
        {"0.0 - complex(0.0, 0.0)", value_sub, F(0.0), C(0.0, 0.0), "Complex 0j"},
        {"complex(1.5, -2) - complex(0.5, -2)", value_sub, C(1.5, -2), C(0.5, -2), "Complex (1+0j)"},
        {"complex(nan, 0) + complex(1, 1)", value_add, C(nan, 0), C(1, 1), "Complex (nan+1j)"},
        {"complex(inf, 1) * 2.0", value_mul, C(inf, 1), F(2.0), "Complex (inf+nanj)"},
        {"2.0 * complex(inf, 1)", value_mul, F(2.0), C(inf, 1), "Complex (inf+nanj)"},
        {"-0.0 * complex(1, 2)", value_mul, F(-0.0), C(1, 2), "Complex (-0+0j)"},
        {"complex(1e308, 1e308) * complex(10, 0)", value_mul, C(1e308, 1e308), C(10, 0),
         "Complex (inf+infj)"},
        {"complex(0.1, 0.2) * complex(0.3, 0.4)", value_mul, C(0.1, 0.2), C(0.3, 0.4),
         "Complex (-0.05000000000000002+0.1j)"},
        {"complex(1, 2) / 3.0", value_truediv, C(1, 2), F(3.0),
         "Complex (0.3333333333333333+0.6666666666666666j)"},
        {"2.0 / complex(0, 1)", value_truediv, F(2.0), C(0, 1), "Complex -2j"},
        {"complex(1e300, 1e300) / complex(1e-300, 1e-300)", value_truediv, C(1e300, 1e300), C(1e-300, 1e-300),
         "Complex (inf+0j)"},
        {"complex(0.1, 0.7) / complex(0.3, -0.9)", value_truediv, C(0.1, 0.7), C(0.3, -0.9),
         "Complex (-0.6666666666666666+0.3333333333333333j)"},
        {"complex(1, 2) / 0.0", value_truediv, C(1, 2), F(0.0), "ZeroDivision"},
        {"complex(1, 2) + True", value_add, C(1, 2), B(true), "Complex (2+2j)"},
    });
}

// Concatenation needs the same kind on both sides, so a list and a tuple refuse each other. A list
// minus a set is accepted here and gives a Set, which python3 itself would refuse; keep that row
// in mind before aligning the operator with Python.
TEST(ValueAdd, SequencesAndRefusals) {
    expect_cases({
        {"'ab' + 'cd'", value_add, S("ab"), S("cd"), "Str 'abcd'"},
        {"[1] + [2, 3]", value_add, L({I(1)}), L({I(2), I(3)}), "List [1, 2, 3]"},
        {"(1,) + (2,)", value_add, T({I(1)}), T({I(2)}), "Tuple (1, 2)"},
        {"'a' + 1", value_add, S("a"), I(1), R"(Type("unsupported operand for +"))"},
        {"[1] + (2,)", value_add, L({I(1)}), T({I(2)}), R"(Type("unsupported operand for +"))"},
        {"None + None", value_add, RuntimeValue::none(), RuntimeValue::none(),
         R"(Type("unsupported operand for +"))"},
        {"'a' - 'a'", value_sub, S("a"), S("a"), R"(Type("unsupported operand for -"))"},
        {"[1, 2] - {2}", value_sub, L({I(1), I(2)}), make_set({I(2)}), "Set {1}"},
        {"complex(1, 1) * 'a'", value_mul, C(1, 1), S("a"), R"(Type("unsupported operand for *"))"},
    });
}

// Adding two lists must build a new one. If the sum were appended to the left operand's box, every
// other holder of that list would see it grow.
TEST(ValueAdd, ListOperandsAreNotChanged) {
    const RuntimeValue a = L({I(1)});
    const RuntimeValue b = L({I(2)});
    ASSERT_TRUE(value_add(a, b));
    EXPECT_EQ(value_repr(a), "[1]");
    EXPECT_EQ(value_repr(b), "[2]");
    // The same box stands on both sides here. The result [1, 1] also confirms that the earlier sum
    // left the list at one item.
    EXPECT_EQ(shown(value_add(a, a)), "List [1, 1]");
}

// The product's kind follows its value, not its factors: the smallest Int times -1 is 2**63 and
// needs BigInt, while 2**64 * 0 drops back to Int 0. For complex(1, 2) * complex(3, -4) the parts
// are 3 + 8 = 11 and -4 + 6 = 2.
TEST(ValueMul, Numbers) {
    expect_cases({
        {"(-9223372036854775808) * -1", value_mul, Int64Min(), I(-1), "BigInt 9223372036854775808"},
        {"9223372036854775807 * 9223372036854775807", value_mul, Int64Max(), Int64Max(),
         "BigInt 85070591730234615847396907784232501249"},
        {"2**64 * 2**64", value_mul, Pow2(64), Pow2(64), "BigInt 340282366920938463463374607431768211456"},
        {"2**64 * 0", value_mul, Pow2(64), I(0), "Int 0"},
        {"True * 3.5", value_mul, B(true), F(3.5), "Float 3.5"},
        {"complex(1, 2) * complex(3, -4)", value_mul, C(1, 2), C(3, -4), "Complex (11+2j)"},
        {"complex(3, 0) * 2", value_mul, C(3, 0), I(2), "Complex (6+0j)"},
        {"Fraction(3, 4) * Fraction(2, 3)", value_mul, Q(3, 4), Q(2, 3), "Fraction Fraction(1, 2)"},
        {"Fraction(1, 3) * 3", value_mul, Q(1, 3), I(3), "Fraction Fraction(1, 1)"},
        {"Fraction(1, 2) * 0.5", value_mul, Q(1, 2), F(0.5), "Float 0.25"},
        {"1e308 * 10", value_mul, F(1e308), I(10), "Float inf"},
    });
}

// Repetition takes a Str or a List with an Int count on either side, and a negative or zero count
// gives an empty result. It is narrower than Python: a bool count and a tuple are refused. 2**64
// is a BigInt, so it is refused by kind with a Type error, while an Int count that is merely too
// large gives Overflow.
TEST(ValueMul, Repetition) {
    const RuntimeValue inner = L({I(1)});
    expect_cases({
        {"'ab' * 3", value_mul, S("ab"), I(3), "Str 'ababab'"},
        {"3 * 'ab'", value_mul, I(3), S("ab"), "Str 'ababab'"},
        {"'ab' * -1", value_mul, S("ab"), I(-1), "Str ''"},
        {"'' * 5", value_mul, S(""), I(5), "Str ''"},
        {"[1] * 0", value_mul, L({I(1)}), I(0), "List []"},
        {"[1, 2] * 2", value_mul, L({I(1), I(2)}), I(2), "List [1, 2, 1, 2]"},
        {"2 * [[1]]", value_mul, I(2), L({inner}), "List [[1], [1]]"},
        {"'ab' * True", value_mul, S("ab"), B(true), R"(Type("unsupported operand for *"))"},
        {"(1, 2) * 2", value_mul, T({I(1), I(2)}), I(2), R"(Type("unsupported operand for *"))"},
        {"'ab' * 2**64", value_mul, S("ab"), Pow2(64), R"(Type("unsupported operand for *"))"},
        {"'ab' * 1.0", value_mul, S("ab"), F(1.0), R"(Type("unsupported operand for *"))"},
    });
}

// Repetition copies references to the elements, not the elements, as Python does. Both slots must
// hold the very box of the inner list, so a change made through one is seen through the other;
// comparing printed text could not tell this from a deep copy.
TEST(ValueMul, RepeatedElementsAreShared) {
    const RuntimeValue inner = L({I(1)});
    const auto twice = value_mul(L({inner}), I(2));
    ASSERT_TRUE(twice);
    const ListBox& outer = value_list(*twice);
    EXPECT_TRUE(outer.items[0].same_box(inner));
    EXPECT_TRUE(outer.items[1].same_box(inner));
}

// A result beyond the output bound (256 MiB) is refused before it is built:
// these must answer at once, without allocating gigabytes.
TEST(ValueMul, RepetitionBeyondTheBoundFails) {
    // 2**28 bytes is exactly 256 MiB, so the count 2**28 + 1 is the first one refused for a
    // one-byte string. With the count 2**63 - 1 and two items, the total no longer fits a signed
    // 64-bit integer, so a check that multiplies first could wrap and let it through. The last row
    // shows that an empty list passes with a huge count, since its result is still empty.
    expect_cases({
        {"'x' * 2**31", value_mul, S("x"), I(std::int64_t{1} << 31), "Overflow"},
        {"'x' * (2**28 + 1)", value_mul, S("x"), I((std::int64_t{1} << 28) + 1), "Overflow"},
        {"'ab' * 2**40", value_mul, S("ab"), I(std::int64_t{1} << 40), "Overflow"},
        {"(2**63 - 1) * 'a'", value_mul, I(std::numeric_limits<std::int64_t>::max()), S("a"), "Overflow"},
        {"[1, 2] * 2**40", value_mul, L({I(1), I(2)}), I(std::int64_t{1} << 40), "Overflow"},
        {"[0] * 2**31", value_mul, L({I(0)}), I(std::int64_t{1} << 31), "Overflow"},
        {"(2**63 - 1) * [0, 0]", value_mul, I(std::numeric_limits<std::int64_t>::max()), L({I(0), I(0)}),
         "Overflow"},
        {"'a' * 4", value_mul, S("a"), I(4), "Str 'aaaa'"},
        {"[] * 2**62", value_mul, L({}), I(std::int64_t{1} << 62), "List []"},
    });
}

// Growing a list in place meets the same bound: a list of 6,000,000 items
// (144 MB) cannot take itself again, by extend or +=, and stays as it was.
TEST(ListGrowth, DoublingBeyondTheBoundFails) {
    // At 24 bytes an item, 6,000,000 items take 144 MB and stay below the bound of about 268 MB.
    // Doubling needs 288 MB and goes past it.
    const auto big = value_mul(L({I(0)}), I(6'000'000));
    ASSERT_TRUE(big);
    // The list is passed as its own argument, so source and target are one box.
    const RuntimeValue args[] = {*big};
    EXPECT_EQ(shown(call_method(*big, "extend", args)), "Overflow");
    EXPECT_EQ(shown(value_iadd(*big, *big)), "Overflow");
    // The size is read after both refusals. It holds only if the bound is checked before the first
    // item is appended; a check made during the copy would leave a partly grown list.
    EXPECT_EQ(value_list(*big).items.size(), 6'000'000u);
    const auto small = L({I(1)});
    const RuntimeValue more[] = {L({I(2), I(3)})};
    // The ordinary case must still work: extend returns None and changes the list in its box,
    // which is why the const handle prints the longer list afterwards.
    EXPECT_EQ(shown(call_method(small, "extend", more)), "None None");
    EXPECT_EQ(value_repr(small), "[1, 2, 3]");
}

// Exact products are limited to 4,194,304 bits, which is 2**22. 2**3000000 has 3,000,001 bits, so
// its square would need 6,000,001 and is refused.
TEST(ValueMul, ExactProductsAreBounded) {
    const RuntimeValue big = Pow2(3000000);
    EXPECT_EQ(shown(value_mul(big, big)), beyond_64_bits());
    // Adding the number to itself yields only 3,000,002 bits, so the sum is still built as a
    // BigInt.
    const auto sum = value_add(big, big);
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->kind(), ValueKind::BigInt);
    // 2**2097151 * 2**2097152 has exactly 4,194,304 bits: the largest product allowed.
    EXPECT_EQ(value_mul(Pow2(2097151), Pow2(2097152))->kind(), ValueKind::BigInt);
    // Here the product is 2**4194304, which has 4,194,305 bits: a single bit above the limit,
    // right after the largest product that passes.
    EXPECT_EQ(shown(value_mul(Pow2(2097152), Pow2(2097152))), beyond_64_bits());
}

// The same limit applies to a Fraction's numerator and its denominator, each taken by itself.
TEST(ValueMul, FractionProductsAreBounded) {
    // 2**3000000 and 3 share no factor, so nothing cancels when this value is squared and the
    // numerator alone goes over the limit.
    const RuntimeValue half_big =
        make_fraction(rational_from_bigints(bigint_shl(BigInt(1), 3000000), BigInt(3)));
    // This is the mirror case: the numerator stays 1 when squared and only the denominator grows
    // too large.
    const RuntimeValue small_den =
        make_fraction(rational_from_bigints(BigInt(1), bigint_shl(BigInt(1), 3000000)));
    EXPECT_EQ(shown(value_mul(half_big, half_big)), beyond_64_bits());
    EXPECT_EQ(shown(value_mul(small_den, small_den)), beyond_64_bits());
    // A BigInt factor must not slip past the limit by being a different kind from the Fraction
    // beside it.
    EXPECT_EQ(shown(value_mul(half_big, Pow2(3000000))), beyond_64_bits());
    // The product reduces to 1/9: what counts is the result, not the factors.
    EXPECT_EQ(
        shown(value_mul(half_big, make_fraction(rational_from_bigints(
                                      BigInt(1), bigint_mul(bigint_shl(BigInt(1), 3000000), BigInt(3)))))),
        "Fraction Fraction(1, 9)");
}

// Kinds are checked before the divisor, so 'a' / 0 is a Type error and not ZeroDivision. Two
// integers give a Float even when the division is exact, while two Fractions give a Fraction. A
// divisor of -0.0 counts as zero.
TEST(ValueTruediv, Cases) {
    // Big integers cannot be turned into doubles one by one: 2**2000 and 2**1990 are both out of
    // range, yet their quotient is 1024.0. Overflow is due only when the quotient itself is too
    // large, as in 2**2000 / 3. A quotient too small for a double becomes zero but keeps its sign,
    // so 1 / -(2**2000) is -0.0, and so is 0 / -(2**70).
    expect_cases({
        {"1 / 0", value_truediv, I(1), I(0), "ZeroDivision"},
        {"1 / 2", value_truediv, I(1), I(2), "Float 0.5"},
        {"7 / 2", value_truediv, I(7), I(2), "Float 3.5"},
        {"-7 / 2", value_truediv, I(-7), I(2), "Float -3.5"},
        {"1.0 / -0.0", value_truediv, F(1.0), F(-0.0), "ZeroDivision"},
        {"'a' / 0", value_truediv, S("a"), I(0), R"(Type("unsupported operand for /"))"},
        {"(2**2000) / (2**1990)", value_truediv, Pow2(2000), Pow2(1990), "Float 1024.0"},
        {"(2**2000) / 3", value_truediv, Pow2(2000), I(3), "Overflow"},
        {"2**64 / 0", value_truediv, Pow2(64), I(0), "ZeroDivision"},
        {"0 / -(2**70)", value_truediv, I(0), value_neg(Pow2(70)).value(), "Float -0.0"},
        {"False / -(2**64)", value_truediv, B(false), value_neg(Pow2(64)).value(), "Float -0.0"},
        {"0 / 2**70", value_truediv, I(0), Pow2(70), "Float 0.0"},
        {"1 / -(2**2000)", value_truediv, I(1), value_neg(Pow2(2000)).value(), "Float -0.0"},
        {"Fraction(1, 2) / Fraction(1, 4)", value_truediv, Q(1, 2), Q(1, 4), "Fraction Fraction(2, 1)"},
        {"2 / Fraction(1, 2)", value_truediv, I(2), Q(1, 2), "Fraction Fraction(4, 1)"},
        {"Fraction(1, 2) / 0", value_truediv, Q(1, 2), I(0), "ZeroDivision"},
        {"Fraction(1, 2) / 0.25", value_truediv, Q(1, 2), F(0.25), "Float 2.0"},
        {"complex(1, 2) / complex(0, 0)", value_truediv, C(1, 2), C(0, 0), "ZeroDivision"},
        {"complex(1, 2) / 0", value_truediv, C(1, 2), I(0), "ZeroDivision"},
        {"complex(1, 1) / complex(0, 2)", value_truediv, C(1, 1), C(0, 2), "Complex (0.5-0.5j)"},
        {"complex(1, 1) / 2", value_truediv, C(1, 1), I(2), "Complex (0.5+0.5j)"},
        {"complex(1, 1) / complex(nan, 0)", value_truediv, C(1, 1), C(nan, 0), "Complex (nan+nanj)"},
        {"[1] / 1", value_truediv, L({I(1)}), I(1), R"(Type("unsupported operand for /"))"},
    });
}

// Quotients round down and the remainder takes the divisor's sign, so that x == (x // y) * y + x %
// y. C++ rounds toward zero instead: 7 / -2 is -3 with remainder 1 and must be corrected to -4 and
// -1. Without a remainder there must be no correction, hence 0 % -3 is 0.
TEST(ValueFloorDivMod, Integers) {
    // The smallest Int with the divisor -1 needs its own path, because in C++ both / and % are
    // undefined for that pair; the quotient 2**63 must come out as BigInt and the remainder as 0.
    // For -(10**20) % 7, the positive number leaves 2, so the result is 7 - 2 = 5.
    expect_cases({
        {"7 // -2", value_floordiv, I(7), I(-2), "Int -4"},
        {"7 % -2", value_mod, I(7), I(-2), "Int -1"},
        {"-7 // 2", value_floordiv, I(-7), I(2), "Int -4"},
        {"-7 % 2", value_mod, I(-7), I(2), "Int 1"},
        {"0 % -3", value_mod, I(0), I(-3), "Int 0"},
        {"True // True", value_floordiv, B(true), B(true), "Int 1"},
        {"-9223372036854775808 // -1", value_floordiv, Int64Min(), I(-1), "BigInt 9223372036854775808"},
        {"-9223372036854775808 % -1", value_mod, Int64Min(), I(-1), "Int 0"},
        {"-9223372036854775808 // 2", value_floordiv, Int64Min(), I(2), "Int -4611686018427387904"},
        {"-9223372036854775807 // 3", value_floordiv, I(-9223372036854775807), I(3),
         "Int -3074457345618258603"},
        {"-9223372036854775807 % 3", value_mod, I(-9223372036854775807), I(3), "Int 2"},
        {"9223372036854775807 % -2", value_mod, Int64Max(), I(-2), "Int -1"},
        {"1 // 0", value_floordiv, I(1), I(0), "ZeroDivision"},
        {"1 % False", value_mod, I(1), B(false), "ZeroDivision"},
        {"10**20 // 3", value_floordiv, Big("100000000000000000000"), I(3), "BigInt 33333333333333333333"},
        {"10**20 // -7", value_floordiv, Big("100000000000000000000"), I(-7), "BigInt -14285714285714285715"},
        {"-(10**20) % 7", value_mod, Big("-100000000000000000000"), I(7), "Int 5"},
        {"2**64 // 2**32", value_floordiv, Pow2(64), I(std::int64_t{1} << 32), "Int 4294967296"},
        {"2**64 % 0", value_mod, Pow2(64), I(0), "ZeroDivision"},
    });
}

// Flooring a Fraction by an exact number gives an Int, while the remainder stays a Fraction: -7/2
// over 1/3 is -10.5, floored to -11, and -7/2 + 11/3 leaves 1/6. A Float on either side makes both
// results Float.
TEST(ValueFloorDivMod, FractionsAndFloats) {
    // The float remainder also follows the divisor's sign, even for zero, so -0.0 % 5.0 is 0.0.
    // -1.0 % inf has the wrong sign at first, and adding the divisor makes it inf. In 1e300 %
    // 1e-300 the remainder is exact and smaller than the divisor; computing x - floor(x / y) * y
    // would fail, as the quotient is already inf.
    expect_cases({
        {"Fraction(7, 2) // 1", value_floordiv, Q(7, 2), I(1), "Int 3"},
        {"Fraction(7, 2) % 1", value_mod, Q(7, 2), I(1), "Fraction Fraction(1, 2)"},
        {"Fraction(-7, 2) // Fraction(1, 3)", value_floordiv, Q(-7, 2), Q(1, 3), "Int -11"},
        {"Fraction(-7, 2) % Fraction(1, 3)", value_mod, Q(-7, 2), Q(1, 3), "Fraction Fraction(1, 6)"},
        {"Fraction(1, 2) // 0", value_floordiv, Q(1, 2), I(0), "ZeroDivision"},
        {"Fraction(7, 2) // 0.5", value_floordiv, Q(7, 2), F(0.5), "Float 7.0"},
        {"Fraction(7, 2) % 0.75", value_mod, Q(7, 2), F(0.75), "Float 0.5"},
        {"7.5 // 2", value_floordiv, F(7.5), I(2), "Float 3.0"},
        {"-7.5 % 2", value_mod, F(-7.5), I(2), "Float 0.5"},
        {"5.5 // -2", value_floordiv, F(5.5), I(-2), "Float -3.0"},
        {"-5.5 % 2.5", value_mod, F(-5.5), F(2.5), "Float 2.0"},
        {"3.0 % -2.0", value_mod, F(3.0), F(-2.0), "Float -1.0"},
        {"5.0 % -0.0", value_mod, F(5.0), F(-0.0), "ZeroDivision"},
        {"1 // 0.0", value_floordiv, I(1), F(0.0), "ZeroDivision"},
        {"-0.0 % 5.0", value_mod, F(-0.0), F(5.0), "Float 0.0"},
        {"-0.0 // 1.0", value_floordiv, F(-0.0), F(1.0), "Float -0.0"},
        {"0.0 // -1.0", value_floordiv, F(0.0), F(-1.0), "Float -0.0"},
        {"1.0 % inf", value_mod, F(1.0), F(inf), "Float 1.0"},
        {"-1.0 % inf", value_mod, F(-1.0), F(inf), "Float inf"},
        {"1 // -0.5", value_floordiv, I(1), F(-0.5), "Float -2.0"},
        {"-1.5 // 1e-300", value_floordiv, F(-1.5), F(1e-300), "Float -1.5e+300"},
        {"1e300 % 1e-300", value_mod, F(1e300), F(1e-300), "Float 4.891554850853602e-301"},
        {"inf % 2.0", value_mod, F(inf), F(2.0), "Float nan"},
        {"2**1024 // 1.5", value_floordiv, Pow2(1024), F(1.5), "Overflow"},
    });
}

// Each message must name the operator that was used, so // and % cannot share one fixed text.
TEST(ValueFloorDivMod, Refusals) {
    expect_cases({
        {"'a' % 1", value_mod, S("a"), I(1), R"(Type("unsupported operand for %"))"},
        {"complex(1, 0) // 1", value_floordiv, C(1, 0), I(1), R"(Type("unsupported operand for //"))"},
        {"[1] // [1]", value_floordiv, L({I(1)}), L({I(1)}), R"(Type("unsupported operand for //"))"},
    });
}

// Negation can change the kind in both directions: the smallest Int becomes a BigInt, and the
// BigInt 2**63 becomes the smallest Int. Booleans turn into Int. For floats the sign itself is
// flipped, since 0.0 - 0.0 would give 0.0 where -0.0 is expected; a Complex flips both parts, so
// (1, -0.0) becomes (-1+0j).
TEST(ValueNeg, ByKind) {
    const std::pair<RuntimeValue, std::string_view> cases[] = {
        {B(true), "Int -1"},
        {B(false), "Int 0"},
        {I(5), "Int -5"},
        {Int64Min(), "BigInt 9223372036854775808"},
        {Pow2(63), "Int -9223372036854775808"},
        {Pow2(64), "BigInt -18446744073709551616"},
        {F(0.0), "Float -0.0"},
        {F(nan), "Float nan"},
        {C(1, -0.0), "Complex (-1+0j)"},
        {Q(1, 2), "Fraction Fraction(-1, 2)"},
        {RuntimeValue::none(), R"(Type("unsupported operand for unary -"))"},
        {S("a"), R"(Type("unsupported operand for unary -"))"},
    };
    for (const auto& [x, expected] : cases) {
        // The trace adds the operand to a failure message, as the loop body is the same for all
        // cases.
        SCOPED_TRACE(value_repr(x));
        EXPECT_EQ(shown(value_neg(x)), expected);
    }
}

// The kinds from the symbolic and mpf libraries go through the same value_neg, and an Expr or a
// Poly must keep its kind.
TEST(ValueNeg, SymbolicAndMpf) {
    const auto neg_expr = value_neg(make_expr(sym_symbol("x")));
    ASSERT_TRUE(neg_expr);
    EXPECT_EQ(neg_expr->kind(), ValueKind::Expr);
    EXPECT_EQ(value_str(*neg_expr), "-x");

    // Two different non-zero coefficients are used, and the check below reads the second one, so
    // negating only the first would be caught.
    Poly p{{rational_from_i64(1), rational_from_i64(2)}, sym_symbol("x"), std::nullopt};
    const auto neg_poly = value_neg(make_poly(std::move(p)));
    ASSERT_TRUE(neg_poly);
    // The kind is asserted before value_poly reads the box as a Poly, so a wrong kind ends the
    // test here.
    ASSERT_EQ(neg_poly->kind(), ValueKind::Poly);
    EXPECT_EQ(value_poly(*neg_poly).coefficients[1], rational_from_i64(-2));

    // 2.5 is exact in binary, so the way through mpf adds no rounding to the expected text.
    EXPECT_EQ(shown(value_neg(make_mpf(*value_to_mpf(F(2.5))))), "Float -2.5");
}

}  // namespace
}  // namespace tn::test
