// |, &, ^, ~, << and >> on integers. Expected texts: python3 on the same operands.
#include <gtest/gtest.h>

#include "op_cases.hpp"

namespace tn::test {
namespace {

// Pins the integer bit operators by comparing the text of each result with an expected kind and
// value. The two-operand operators run through expect_cases, whose rows hold an expression, the
// function and its operands; ~ and << take one operand here, so they loop over tables of their own
// and compare shown(). The kind in the text matters as much as the number: a result that fits 64
// bits must come back as Int even from BigInt operands. Failures are checked in the same form, as
// an error kind with its message.
TEST(ValueBitwise, Integers) {
    expect_cases({
        {"True | False", value_or, B(true), B(false), "Bool True"},
        {"True & False", value_and, B(true), B(false), "Bool False"},
        {"True ^ True", value_xor, B(true), B(true), "Bool False"},
        {"True & 1", value_and, B(true), I(1), "Int 1"},
        {"6 ^ 3", value_xor, I(6), I(3), "Int 5"},
        {"6 | 3", value_or, I(6), I(3), "Int 7"},
        {"-1 & 255", value_and, I(-1), I(255), "Int 255"},
        {"(2**70) | 1", value_or, Pow2(70), I(1), "BigInt 1180591620717411303425"},
        {"(2**70) & -(2**70)", value_and, Pow2(70), NegPow2(70), "BigInt 1180591620717411303424"},
        {"(2**64 + 5) ^ (2**64)", value_xor, Pow2(64, 5), Pow2(64), "Int 5"},
        {"-1 | 2**64", value_or, I(-1), Pow2(64), "Int -1"},
        {"-(2**64) & True", value_and, NegPow2(64), B(true), "Int 0"},
        {"1.5 | 1", value_or, F(1.5), I(1), R"(Type("unsupported operand for |"))"},
        {"1 & 'a'", value_and, I(1), S("a"), R"(Type("unsupported operand for &"))"},
        {"2**64 ^ 1.0", value_xor, Pow2(64), F(1.0), R"(Type("unsupported operand for ^"))"},
        {"{1: 2} & {1: 2}", value_and, make_dict({{I(1), I(2)}}), make_dict({{I(1), I(2)}}),
         R"(Type("unsupported operand for &"))"},
        {"[1] | 1", value_or, L({I(1)}), I(1), R"(Type("unsupported operand for |"))"},
    });
}

// ~x equals -x - 1, so the two 64-bit limits swap places and both stay Int. NegPow2(63, 1) is
// -(2**63) - 1, just below the Int range, and its inverse 2**63 is just above it, so that result
// must stay BigInt. A Bool counts as 0 or 1: ~True is -2.
TEST(ValueInvert, Cases) {
    const std::pair<RuntimeValue, std::string_view> cases[] = {
        {I(0), "Int -1"},
        {B(true), "Int -2"},
        {Int64Max(), "Int -9223372036854775808"},
        {Int64Min(), "Int 9223372036854775807"},
        {Pow2(64), "BigInt -18446744073709551617"},
        {NegPow2(63, 1), "BigInt 9223372036854775808"},
        {F(2.0), R"(Type("unsupported operand for unary ~"))"},
        {Q(1, 2), R"(Type("unsupported operand for unary ~"))"},
    };
    for (const auto& [x, expected] : cases) {
        // The rows carry no label, so the operand's repr tells which one failed.
        SCOPED_TRACE(value_repr(x));
        EXPECT_EQ(shown(value_invert(x)), expected);
    }
}

// The operand is the shift count and the value shifted is 1. Count 62 gives the last power of two
// that fits an Int; 63 gives 2**63, the first that needs a BigInt. A negative count is a Value
// error even when the count is itself a BigInt, while one that is too large is Unsupported.
TEST(ValueLshift, Cases) {
    const std::pair<RuntimeValue, std::string_view> cases[] = {
        {I(0), "Int 1"},
        {B(true), "Int 2"},
        {I(62), "Int 4611686018427387904"},
        {I(63), "BigInt 9223372036854775808"},
        {I(64), "BigInt 18446744073709551616"},
        {I(-1), R"(Value("negative shift count"))"},
        {NegPow2(64), R"(Value("negative shift count"))"},
        {I(4194304), R"(Unsupported("an integer beyond 64 bits"))"},
        {Pow2(100), R"(Unsupported("an integer beyond 64 bits"))"},
        {F(1.0), R"(Type("unsupported operand for <<"))"},
        {S("1"), R"(Type("unsupported operand for <<"))"},
    };
    for (const auto& [count, expected] : cases) {
        SCOPED_TRACE(value_repr(count));
        EXPECT_EQ(shown(value_lshift(count)), expected);
    }
    // The largest accepted count: 1 << 4194303 has 4194304 bits, and the table shows the next
    // count refused. The bit length is compared because the decimal text would run to over a
    // million digits.
    const auto largest = value_lshift(I(4194303));
    ASSERT_TRUE(largest);
    EXPECT_EQ(value_bigint(*largest).bit_length(), 4194304u);
}

// Right shifts round toward minus infinity: -5 / 2 is -2.5, which gives -3. A negative operand
// therefore ends at -1 and any other at 0, however large the count. Counts of 64 and more need
// their own path, since C++ leaves such a shift of a 64-bit integer undefined.
TEST(ValueRshift, Cases) {
    expect_cases({
        {"5 >> 1", value_rshift, I(5), I(1), "Int 2"},
        {"-5 >> 1", value_rshift, I(-5), I(1), "Int -3"},
        {"-1 >> 1000", value_rshift, I(-1), I(1000), "Int -1"},
        {"7 >> 64", value_rshift, I(7), I(64), "Int 0"},
        {"-9223372036854775808 >> 63", value_rshift, Int64Min(), I(63), "Int -1"},
        {"True >> True", value_rshift, B(true), B(true), "Int 0"},
        {"1 >> (2**100)", value_rshift, I(1), Pow2(100), "Int 0"},
        {"-1 >> (2**100)", value_rshift, I(-1), Pow2(100), "Int -1"},
        {"(2**100) >> 99", value_rshift, Pow2(100), I(99), "Int 2"},
        {"-(2**100) >> 3", value_rshift, NegPow2(100), I(3), "BigInt -158456325028528675187087900672"},
        {"-(2**100) >> 200", value_rshift, NegPow2(100), I(200), "Int -1"},
        {"(2**100) >> 200", value_rshift, Pow2(100), I(200), "Int 0"},
        {"5 >> -1", value_rshift, I(5), I(-1), R"(Value("negative shift count"))"},
        {"2**64 >> -(2**64)", value_rshift, Pow2(64), NegPow2(64), R"(Value("negative shift count"))"},
        {"1.0 >> 1", value_rshift, F(1.0), I(1), R"(Type("unsupported operand for >>"))"},
        {"5 >> 1.0", value_rshift, I(5), F(1.0), R"(Type("unsupported operand for >>"))"},
        // The shifted operand is examined first.
        {"1.0 >> -1", value_rshift, F(1.0), I(-1), R"(Type("unsupported operand for >>"))"},
    });
}

}  // namespace
}  // namespace tn::test
