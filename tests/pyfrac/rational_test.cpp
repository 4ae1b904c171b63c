// Exact fractions and big integers: construction reduced with the sign on top, exact arithmetic,
// truncation, floor, comparison and powers, and the conversion to a double rounded once to nearest
// even as python3's float() rounds it, subnormal ties included.
#include <gtest/gtest.h>

#include <cmath>

#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"

namespace tn {
namespace {

// Checks exact fractions and big integers through their printed form: a fraction is written as
// numerator, slash and denominator, so one left unreduced or with its sign below fails even when
// its value is right. Operands too wide for a C++ literal travel as decimal strings, which one
// helper writes as a power of two plus an offset and another parses back into a fraction. Doubles
// are compared exactly, with no tolerance, since the rounding itself is under test.
std::string text(const Rational& q) {
    return bigint_to_decimal(q.numerator()) + "/" + bigint_to_decimal(q.denominator());
}

TEST(Rational, ConstructionReducesAndMovesTheSign) {
    EXPECT_EQ(text(rational_new(6, 4)), "3/2");
    EXPECT_EQ(text(rational_new(0, 5)), "0/1");
    EXPECT_EQ(text(rational_new(-1, 2)), "-1/2");
    EXPECT_EQ(text(rational_from_bigints(BigInt(3), BigInt(-6))), "-1/2");
    EXPECT_EQ(text(rational_from_bigints(BigInt(0), BigInt(-6))), "0/1");
}

TEST(Rational, ArithmeticIsExactAndReduced) {
    EXPECT_EQ(text(rational_add(rational_new(1, 2), rational_new(1, 3))), "5/6");
    EXPECT_EQ(text(rational_sub(rational_new(1, 2), rational_new(1, 2))), "0/1");
    EXPECT_EQ(text(rational_mul(rational_new(-2, 3), rational_new(3, 4))), "-1/2");
    EXPECT_EQ(text(rational_div(rational_new(1, 2), rational_new(-1, 4))), "-2/1");
    // One accumulator runs through both in-place operations, so the addition starts from the zero
    // that the subtraction left: 1/6 - 1/6 + 2/4 must end as 1/2.
    Rational acc = rational_new(1, 6);
    rational_sub_assign(acc, rational_new(1, 6));
    EXPECT_EQ(text(acc), "0/1");  // zero is 0/1, not 0/6
    rational_add_assign(acc, rational_new(2, 4));
    EXPECT_EQ(text(acc), "1/2");
}

TEST(Rational, TruncationFloorComparisonPowers) {
    // Truncation goes toward zero while bigint_div_floor goes down: -7/2 is -3.5, which gives -3
    // here and -4 below. The exact -6/2 guards the floor against subtracting one when there is no
    // remainder.
    EXPECT_EQ(text(rational_to_integer(rational_new(-7, 2))), "-3/1");
    EXPECT_EQ(text(rational_to_integer(rational_new(7, 2))), "3/1");
    EXPECT_EQ(text(rational_to_integer(rational_new(-1, 3))), "0/1");
    EXPECT_EQ(text(rational_to_integer(rational_new(5, 1))), "5/1");
    EXPECT_EQ(bigint_to_decimal(bigint_div_floor(BigInt(-7), BigInt(2))), "-4");
    EXPECT_EQ(bigint_to_decimal(bigint_div_floor(BigInt(7), BigInt(2))), "3");
    EXPECT_EQ(bigint_to_decimal(bigint_div_floor(BigInt(-6), BigInt(2))), "-3");
    EXPECT_EQ(rational_cmp(rational_new(-1, 2), rational_new(-1, 3)), -1);
    EXPECT_EQ(rational_cmp(rational_new(2, 4), rational_new(1, 2)), 0);
    EXPECT_EQ(text(rational_pow(rational_new(0, 1), 0)), "1/1");
    EXPECT_EQ(text(rational_pow(rational_new(-2, 3), 3)), "-8/27");
    EXPECT_EQ(bigint_to_decimal(int_pow(BigInt(10), 0)), "1");
    EXPECT_EQ(bigint_to_decimal(int_pow(BigInt(-2), 3)), "-8");
}

// Both parse results are dereferenced unchecked, so each argument must be a well-formed decimal
// integer; bigint_from_decimal returns an empty result for a text such as "12a".
Rational from_texts(const char* num, const char* den) {
    return rational_from_bigints(*bigint_from_decimal(num), *bigint_from_decimal(den));
}

// Returns 2**k + add in decimal; pow2(53, 1) is 9007199254740993, the first positive integer that
// a double can't hold.
std::string pow2(unsigned k, long add = 0) {
    return bigint_to_decimal(bigint_add(bigint_shl(BigInt(1), k), BigInt(add)));
}

TEST(Rational, ToDoubleRoundsToNearestEvenOnce) {
    struct Case {
        std::string num, den;
        double expected;  // python3: float(Fraction(num, den))
    };
    // In units of the smallest subnormal, 2**-1074, 3/2**1075 is 1.5 and goes to the even 2, and
    // 1/(3 * 2**1070) is 5.33 and goes to 5. The row just above the half catches double rounding:
    // cut to 53 bits first, it becomes exactly the half and then 0. The last row is one below the
    // largest double, so it must round up to that and not to infinity.
    const Case cases[] = {
        {"1", "3", 0.3333333333333333},
        {"1", "10", 0.1},
        {"-7", "3", -2.3333333333333335},
        {pow2(53, 1), "1", 9007199254740992.0},  // tie: to even
        {pow2(53, 3), "1", 9007199254740996.0},  // tie: to even, upwards
        {"1", pow2(1074), 5e-324},
        {"3", pow2(1075), 1e-323},  // subnormal tie, rounded once
        {"1", pow2(1075), 0.0},     // exactly half the smallest subnormal: to even
        {"1", pow2(1076), 0.0},
        {pow2(1075, 1), pow2(2150), 5e-324},  // just above the half
        {"1", bigint_to_decimal(bigint_mul(BigInt(3), bigint_shl(BigInt(1), 1070))), 2.5e-323},
        {bigint_to_decimal(
             bigint_sub(bigint_shl(BigInt(1), 1024), bigint_add(bigint_shl(BigInt(1), 971), BigInt(1)))),
         "1", 1.7976931348623157e+308},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num + "/" + c.den);
        const double got = rational_to_f64(from_texts(c.num.c_str(), c.den.c_str()));
        EXPECT_EQ(got, c.expected);
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign is compared separately.
        EXPECT_EQ(std::signbit(got), std::signbit(c.expected));
    }
    // 10**400 is past the largest double, about 1.8e308; the conversion answers with an infinity
    // of the same sign and reports no error.
    const Rational huge = rational_from_bigint(int_pow(BigInt(10), 400));
    EXPECT_EQ(rational_to_f64(huge), HUGE_VAL);
    EXPECT_EQ(rational_to_f64(rational_neg(huge)), -HUGE_VAL);
}

TEST(BigInt, ToDoubleRoundsToNearestEven) {
    struct Case {
        std::string decimal;
        double expected;  // python3: float(n)
    };
    // Just above 2**64 doubles lie 4096 apart, so an offset of 2048 is a tie. The extra 1 in the
    // first row sits in the lowest bit and must still tip the result upwards, so discarded low
    // bits can't be ignored.
    const Case cases[] = {
        {pow2(64, (1 << 11) + 1), 1.8446744073709556e+19},         // above the tie: up
        {"-" + pow2(64, 1 << 11), -1.8446744073709552e+19},        // tie: to even (down)
        {pow2(64, (1 << 12) + (1 << 11)), 1.844674407370956e+19},  // tie: to even (up)
        {pow2(53, 1), 9007199254740992.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimal);
        EXPECT_EQ(bigint_to_f64(*bigint_from_decimal(c.decimal)), c.expected);
    }
    EXPECT_EQ(bigint_to_f64(int_pow(BigInt(10), 400)), HUGE_VAL);
    EXPECT_EQ(bigint_to_f64(bigint_shl(BigInt(1), 1024)), HUGE_VAL);
}

TEST(BigInt, DecimalTextAndRoots) {
    EXPECT_EQ(bigint_to_decimal(BigInt(0)), "0");
    // The magnitude 2**63 doesn't fit a signed 64-bit integer, so negating the value in that type
    // would overflow.
    EXPECT_EQ(bigint_to_decimal(BigInt(INT64_MIN)), "-9223372036854775808");
    EXPECT_FALSE(bigint_from_decimal(""));
    EXPECT_FALSE(bigint_from_decimal("-"));
    EXPECT_FALSE(bigint_from_decimal("12a"));
    EXPECT_EQ(bigint_to_decimal(*bigint_from_decimal("+0012")), "12");
    // 2**4 = 16 and 3**4 = 81, so 80 and 81 stand on either side of a perfect power, where a root
    // estimate that is off by one shows.
    EXPECT_EQ(bigint_to_decimal(bigint_root_floor(BigInt(80), 4)), "2");
    EXPECT_EQ(bigint_to_decimal(bigint_root_floor(BigInt(81), 4)), "3");
    EXPECT_EQ(bigint_shl(BigInt(1), 64).bit_length(), 65u);
    EXPECT_EQ(BigInt(0).bit_length(), 0u);
    const BigInt moved_from_source = int_pow(BigInt(7), 50);
    // The copy is what gets moved from, which leaves the source intact for the comparison; 7**50
    // takes 141 bits, more than two 64-bit words.
    BigInt a = moved_from_source;
    BigInt b = std::move(a);
    EXPECT_EQ(b, moved_from_source);
    EXPECT_TRUE(a.is_zero());  // NOLINT(bugprone-use-after-move): a moved-from BigInt is a valid zero
}

}  // namespace
}  // namespace tn
