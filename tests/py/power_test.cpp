// The power operator. Expected texts: python3 on the same operands, except
// where the runtime's own bounds decide.
#include <gtest/gtest.h>

#include <cmath>

#include "op_cases.hpp"
#include "py/boxes.hpp"

namespace tn::test {
namespace {

// Operand pairs of every numeric kind go through value_pow and are compared as kind plus repr,
// because the kind of the result depends on the values as well as on the operand types. Exact
// integer and fraction powers are limited in size, so some tests call bigint_pow_bounded,
// rational_pow_exact and exponent_to_i64 directly to pin the limit from both sides. Float and
// complex cases settle when a result is complex, infinite, an overflow or a division by zero.
TEST(ValuePow, SmallIntegers) {
    // An exact result is an Int while it fits in 64 bits: 2 ** 63 is one too large and becomes a
    // BigInt, yet (-2) ** 63 is exactly the smallest Int. Negative exponents give a Float. Bases
    // 0, 1 and -1 never grow, so a huge exponent is fine and for -1 only its parity counts. The
    // exponents 2**32 and 2**40 have 32 low zero bits, so cutting them to 32 bits would wrongly
    // give 1.
    expect_cases({
        {"2 ** 10", value_pow, I(2), I(10), "Int 1024"},
        {"2 ** 62", value_pow, I(2), I(62), "Int 4611686018427387904"},
        {"2 ** 63", value_pow, I(2), I(63), "BigInt 9223372036854775808"},
        {"(-2) ** 63", value_pow, I(-2), I(63), "Int -9223372036854775808"},
        {"3 ** 39", value_pow, I(3), I(39), "Int 4052555153018976267"},
        {"3 ** 40", value_pow, I(3), I(40), "BigInt 12157665459056928801"},
        {"(-3) ** 41", value_pow, I(-3), I(41), "BigInt -36472996377170786403"},
        {"True ** 5", value_pow, B(true), I(5), "Int 1"},
        {"0 ** 0", value_pow, I(0), I(0), "Int 1"},
        {"0 ** 5", value_pow, I(0), I(5), "Int 0"},
        {"2 ** -2", value_pow, I(2), I(-2), "Float 0.25"},
        {"(-2) ** -3", value_pow, I(-2), I(-3), "Float -0.125"},
        {"10 ** -1", value_pow, I(10), I(-1), "Float 0.1"},
        {"0 ** -1", value_pow, I(0), I(-1), "ZeroDivision"},
        {"(-1) ** (2**40)", value_pow, I(-1), I(std::int64_t{1} << 40), "Int 1"},
        {"(-1) ** (2**40 + 1)", value_pow, I(-1), I((std::int64_t{1} << 40) + 1), "Int -1"},
        {"1 ** (2**62)", value_pow, I(1), I(std::int64_t{1} << 62), "Int 1"},
        {"2 ** (2**40)", value_pow, I(2), I(std::int64_t{1} << 40), beyond_64_bits()},
        {"2 ** (2**32)", value_pow, I(2), I(std::int64_t{1} << 32), beyond_64_bits()},
        {"2 ** 4194305", value_pow, I(2), I(4194305), beyond_64_bits()},
    });
}

// The size check uses the base's bit length k and refuses when (k - 1) * e exceeds 4194304. Base 2
// has k = 2, so the exponent 4194304 just passes and the result has one bit more than that.
TEST(ValuePow, BoundOnIntegerPowers) {
    const auto largest = value_pow(I(2), I(4194304));  // (k - 1) * e is exactly the bound
    ASSERT_TRUE(largest);
    EXPECT_EQ(value_bigint(*largest).bit_length(), 4194305u);
    // 3 also has k = 2 and passes at the same exponent, though its power has about 6.6 million
    // bits: the check is an estimate from below, not the exact size.
    const auto three = value_pow(I(3), I(4194304));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->kind(), ValueKind::BigInt);
    // 4 has k = 3, so the estimate is 2 * 4194305 = 8388610, well over the bound.
    EXPECT_EQ(shown(value_pow(I(4), I(4194305))), beyond_64_bits());
    // A zero base is answered whatever the exponent, and small results come back as Int even
    // though the base was passed as a BigInt.
    EXPECT_EQ(shown(bigint_pow_bounded(BigInt(0), 1u << 31)), "Int 0");
    EXPECT_EQ(shown(bigint_pow_bounded(BigInt(-1), 3)), "Int -1");
    EXPECT_EQ(shown(bigint_pow_bounded(BigInt(5), 0)), "Int 1");
    // Here k = 101 and the estimate is 100 * 1048576, so the power is refused by its size rather
    // than by its exponent.
    EXPECT_EQ(shown(bigint_pow_bounded(bigint_shl(BigInt(1), 100), 1u << 20)), beyond_64_bits());
}

// Exponents outside 64 bits still have exact answers for the bases 0, 1 and -1; the lowest bit
// decides the sign for -1, so 2**100 gives 1 and 2**100 + 1 gives -1. Other integer bases are
// refused when such an exponent is positive. A negative one leads to a Float, which underflows to
// 0.0 for base 2, while base 0 is still a division by zero.
TEST(ValuePow, BigIntegers) {
    expect_cases({
        {"(2**64) ** 2", value_pow, Pow2(64), I(2), "BigInt 340282366920938463463374607431768211456"},
        {"(2**64) ** -1", value_pow, Pow2(64), I(-1), "Float 5.421010862427522e-20"},
        {"(2**64) ** 0", value_pow, Pow2(64), I(0), "Int 1"},
        {"1 ** (2**100)", value_pow, I(1), Pow2(100), "Int 1"},
        {"0 ** (2**100)", value_pow, I(0), Pow2(100), "Int 0"},
        {"(-1) ** (2**100)", value_pow, I(-1), Pow2(100), "Int 1"},
        {"(-1) ** (2**100 + 1)", value_pow, I(-1), Pow2(100, 1), "Int -1"},
        {"2 ** (2**100)", value_pow, I(2), Pow2(100), beyond_64_bits()},
        {"2 ** (2**64)", value_pow, I(2), Pow2(64), beyond_64_bits()},
        {"2 ** -(2**64)", value_pow, I(2), NegPow2(64), "Float 0.0"},
        {"0 ** -(2**64)", value_pow, I(0), NegPow2(64), "ZeroDivision"},
        {"(2**64) ** (2**64 - 1)", value_pow, Pow2(64), Pow2(64, -1), beyond_64_bits()},
    });
}

// An integral exponent keeps a Fraction exact, even for power 0, and a Fraction with denominator 1
// counts as integral. The exponent's type matters: 2 ** -2 is a Float, but 2 ** Fraction(-2, 1) is
// Fraction(1, 4). A non-integral exponent goes through floats. For a Fraction base, 100001 is over
// the exact limit and an error, whereas 2**64 gives Float 0.0.
TEST(ValuePow, Fractions) {
    expect_cases({
        {"Fraction(2, 3) ** 2", value_pow, Q(2, 3), I(2), "Fraction Fraction(4, 9)"},
        {"Fraction(2, 3) ** -2", value_pow, Q(2, 3), I(-2), "Fraction Fraction(9, 4)"},
        {"Fraction(2, 3) ** 0", value_pow, Q(2, 3), I(0), "Fraction Fraction(1, 1)"},
        {"Fraction(-2, 3) ** Fraction(3, 1)", value_pow, Q(-2, 3), Q(3, 1), "Fraction Fraction(-8, 27)"},
        {"Fraction(0, 1) ** -1", value_pow, Q(0, 1), I(-1), "ZeroDivision"},
        {"Fraction(1, 2) ** 100001", value_pow, Q(1, 2), I(100001),
         R"(Unsupported("an exact power beyond 100000"))"},
        {"Fraction(1, 2) ** -100001", value_pow, Q(1, 2), I(-100001),
         R"(Unsupported("an exact power beyond 100000"))"},
        {"2 ** Fraction(3, 1)", value_pow, I(2), Q(3, 1), "Int 8"},
        {"2 ** Fraction(-2, 1)", value_pow, I(2), Q(-2, 1), "Fraction Fraction(1, 4)"},
        {"0 ** Fraction(-1, 1)", value_pow, I(0), Q(-1, 1), "ZeroDivision"},
        {"2 ** Fraction(2**64, 1)", value_pow, I(2),
         make_fraction(rational_from_bigint(bigint_shl(BigInt(1), 64))), beyond_64_bits()},
        {"Fraction(1, 4) ** 0.5", value_pow, Q(1, 4), F(0.5), "Float 0.5"},
        {"4 ** Fraction(1, 2)", value_pow, I(4), Q(1, 2), "Float 2.0"},
        {"2.0 ** Fraction(2, 1)", value_pow, F(2.0), Q(2, 1), "Float 4.0"},
        {"Fraction(1, 2) ** 2**64", value_pow, Q(1, 2), Pow2(64), "Float 0.0"},
        {"Fraction(1, 2) ** 'a'", value_pow, Q(1, 2), S("a"), R"(Type("a number is required"))"},
        {"'a' ** Fraction(2, 1)", value_pow, S("a"), Q(2, 1), R"(Type("unsupported operand for **"))"},
        {"None ** Fraction(1, 2)", value_pow, RuntimeValue::none(), Q(1, 2),
         R"(Type("unsupported operand for **"))"},
    });
}

// The bits of the numerator and of the denominator times |e| bound the exact result.
TEST(RationalPowExact, SizeBound) {
    const Rational wide =
        rational_from_bigints(bigint_shl(BigInt(1), 99), BigInt(3));  // a numerator of 100 bits
    // The estimate is 4194300 here, and one more exponent step makes it 4194400, which is over.
    const auto largest = rational_pow_exact(wide, 41943);             // 100 * 41943 <= 4194304
    ASSERT_TRUE(largest);
    // The numerator is 2 ** (99 * 41943), and a power of two has one bit more than its exponent.
    // The denominator 3 shares no factor with it, so nothing cancels.
    EXPECT_EQ(largest->numerator_bits(), 99u * 41943u + 1u);
    EXPECT_EQ(rational_pow_exact(wide, 41944).error().debug_text(), beyond_64_bits());
    const Rational narrow = rational_reciprocal(wide);  // the same bound on the denominator
    EXPECT_EQ(rational_pow_exact(narrow, 41944).error().debug_text(), beyond_64_bits());
    // A negative exponent swaps numerator and denominator, so the size must be judged from the
    // absolute value of the exponent.
    EXPECT_EQ(rational_pow_exact(narrow, -41944).error().debug_text(), beyond_64_bits());
    // Through value_pow the same refusal must come out as an error, not as a rounded Float.
    EXPECT_EQ(shown(value_pow(make_fraction(wide), I(-41944))), beyond_64_bits());
    // The exponent's own limit is checked first.
    EXPECT_EQ(rational_pow_exact(wide, 100001).error().debug_text(),
              R"(Unsupported("an exact power beyond 100000"))");
    // The smallest 64-bit value has no positive counterpart in its type, so the limit has to catch
    // it without overflow from negating it.
    EXPECT_EQ(rational_pow_exact(wide, std::numeric_limits<std::int64_t>::min()).error().debug_text(),
              R"(Unsupported("an exact power beyond 100000"))");
    // An exponent of exactly -100000 is still within the limit, so the zero base is what gets
    // reported.
    EXPECT_EQ(rational_pow_exact(rational_from_i64(0), -100000).error().debug_text(), "ZeroDivision");
    EXPECT_TRUE(rational_pow_exact(rational_from_i64(-1), 100000)->is_one());
}

// A negative finite base with a non-integral exponent gives the principal complex root; an
// integral Float exponent keeps the result real. Zero to a finite negative power is a division by
// zero, but to -inf it is inf. 1.0 ** nan and nan ** 0 are both 1.0. A result too large from
// finite operands is an Overflow, while one too small quietly becomes 0.0.
TEST(ValuePow, Floats) {
    expect_cases({
        {"(-8.0) ** (1/3)", value_pow, F(-8.0), F(1.0 / 3.0),
         "Complex (1.0000000000000002+1.7320508075688772j)"},
        {"(-2.0) ** 0.5", value_pow, F(-2.0), F(0.5), "Complex (8.659560562354934e-17+1.4142135623730951j)"},
        {"(-8.0) ** 2.0", value_pow, F(-8.0), F(2.0), "Float 64.0"},
        {"2 ** 0.5", value_pow, I(2), F(0.5), "Float 1.4142135623730951"},
        {"1.5 ** 2", value_pow, F(1.5), I(2), "Float 2.25"},
        {"0.0 ** -1.0", value_pow, F(0.0), F(-1.0), "ZeroDivision"},
        {"(-0.0) ** -2.0", value_pow, F(-0.0), F(-2.0), "ZeroDivision"},
        {"0.0 ** -inf", value_pow, F(0.0), F(-inf), "Float inf"},
        {"1.0 ** nan", value_pow, F(1.0), F(nan), "Float 1.0"},
        {"2.0 ** nan", value_pow, F(2.0), F(nan), "Float nan"},
        {"nan ** 0", value_pow, F(nan), I(0), "Float 1.0"},
        {"nan ** 1.0", value_pow, F(nan), F(1.0), "Float nan"},
        {"10.0 ** 400", value_pow, F(10.0), I(400), "Overflow"},
        {"inf ** 2.0", value_pow, F(inf), F(2.0), "Float inf"},
        {"2.0 ** -2000", value_pow, F(2.0), I(-2000), "Float 0.0"},
        {"2.0 ** 2**2000", value_pow, F(2.0), Pow2(2000), "Overflow"},
        {"'a' ** 2", value_pow, S("a"), I(2), R"(Type("unsupported operand for **"))"},
        {"2 ** [1]", value_pow, I(2), L({I(1)}), R"(Type("unsupported operand for **"))"},
    });
}

// python3: float('-inf') ** y; a non-integral y gives a float, not a complex root.
TEST(ValuePow, NegativeInfinityBase) {
    // Only odd integral exponents keep the minus sign: 3.0 gives -inf and -3.0 gives -0.0. 1e300
    // counts as even, as every double that large does. The last case has a finite base, so it does
    // take the complex root; its tiny real part is rounding error beside 1e+154.
    expect_cases({
        {"(-inf) ** 0.5", value_pow, F(-inf), F(0.5), "Float inf"},
        {"(-inf) ** -0.5", value_pow, F(-inf), F(-0.5), "Float 0.0"},
        {"(-inf) ** 1.5", value_pow, F(-inf), F(1.5), "Float inf"},
        {"(-inf) ** -1.5", value_pow, F(-inf), F(-1.5), "Float 0.0"},
        {"(-inf) ** 2.0", value_pow, F(-inf), F(2.0), "Float inf"},
        {"(-inf) ** -2.0", value_pow, F(-inf), F(-2.0), "Float 0.0"},
        {"(-inf) ** 3.0", value_pow, F(-inf), F(3.0), "Float -inf"},
        {"(-inf) ** -3.0", value_pow, F(-inf), F(-3.0), "Float -0.0"},
        {"(-inf) ** 0.0", value_pow, F(-inf), F(0.0), "Float 1.0"},
        {"(-inf) ** 1e300", value_pow, F(-inf), F(1e300), "Float inf"},
        {"(-inf) ** inf", value_pow, F(-inf), F(inf), "Float inf"},
        {"(-inf) ** -inf", value_pow, F(-inf), F(-inf), "Float 0.0"},
        {"(-inf) ** 2", value_pow, F(-inf), I(2), "Float inf"},
        {"(-inf) ** 3", value_pow, F(-inf), I(3), "Float -inf"},
        {"(-inf) ** -1", value_pow, F(-inf), I(-1), "Float -0.0"},
        {"(-inf) ** 0", value_pow, F(-inf), I(0), "Float 1.0"},
        {"(-inf) ** Fraction(1, 2)", value_pow, F(-inf), Q(1, 2), "Float inf"},
        {"(-inf) ** Fraction(-1, 2)", value_pow, F(-inf), Q(-1, 2), "Float 0.0"},
        {"(-1e308) ** 0.5", value_pow, F(-1e308), F(0.5), "Complex (6.123233995736766e+137+1e+154j)"},
    });
}

// A zero base accepts 0 and positive real exponents, but a negative or non-real one is a division
// by zero. (1+1j) ** 101 is exactly -2**50 in both parts, -1125899906842624; the expected text
// keeps the rounding error of python3, so a more exact method would fail this case. Overflow is
// reported only for finite operands, which is why an infinite base may yield nan.
TEST(ValuePow, Complex) {
    expect_cases({
        {"complex(0, 1) ** 2", value_pow, C(0, 1), I(2), "Complex (-1+0j)"},
        {"complex(1, 1) ** -2", value_pow, C(1, 1), I(-2), "Complex -0.5j"},
        {"complex(2, 0) ** -1", value_pow, C(2, 0), I(-1), "Complex (0.5+0j)"},
        {"complex(0, 0) ** -1", value_pow, C(0, 0), I(-1), "ZeroDivision"},
        {"complex(0, 0) ** complex(1, 1)", value_pow, C(0, 0), C(1, 1), "ZeroDivision"},
        {"complex(0, 0) ** 0.5", value_pow, C(0, 0), F(0.5), "Complex 0j"},
        {"complex(0, 0) ** 0", value_pow, C(0, 0), I(0), "Complex (1+0j)"},
        {"complex(1, 2) ** 0.5", value_pow, C(1, 2), F(0.5),
         "Complex (1.272019649514069+0.7861513777574233j)"},
        {"complex(2, 3) ** complex(0.5, -1)", value_pow, C(2, 3), C(0.5, -1),
         "Complex (3.567073234606754-3.607824607947828j)"},
        {"complex(1, 1) ** 101", value_pow, C(1, 1), I(101),
         "Complex (-1125899906842634.5-1125899906842629.5j)"},
        {"2 ** complex(0, 0)", value_pow, I(2), C(0, 0), "Complex (1+0j)"},
        // Finite operands with an infinite or NaN result overflow (Python gives nan+nanj here).
        {"complex(1e200, 1e200) ** 2", value_pow, C(1e200, 1e200), I(2), "Overflow"},
        {"complex(1e200, 1e200) ** 2.5", value_pow, C(1e200, 1e200), F(2.5), "Overflow"},
        {"complex(inf, 0) ** 2", value_pow, C(inf, 0), I(2), "Complex (nan+nanj)"},
        {"complex(1, 1) ** 'a'", value_pow, C(1, 1), S("a"), R"(Type("unsupported operand for **"))"},
    });
}

TEST(ExponentToI64, Bounds) {
    EXPECT_EQ(*exponent_to_i64(BigInt(-5)), -5);
    // 2**63 is the first positive value that no longer fits.
    const auto wide = exponent_to_i64(bigint_shl(BigInt(1), 63));
    ASSERT_FALSE(wide);
    EXPECT_EQ(wide.error().debug_text(), beyond_64_bits());
}

}  // namespace
}  // namespace tn::test
