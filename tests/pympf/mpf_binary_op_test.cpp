// The arithmetic of Mpf values with the other number kinds: results against python3 on the exact
// values, NaN results, errors, the operands it leaves to the complex step, words at a lower
// precision, and the constant cache made only by the general power.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "py/boxes.hpp"
#include "py/operator_backends.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"
#include "pympf/mpf.hpp"
#include "test_values.hpp"

namespace tn {
namespace {

using namespace tn::test;

// Calls mpf_binary_op on pairs of operands and checks its answer layer by layer: whether it took
// the pair, whether that gave a value or an error, and what kind the value has. At the initial
// precision a result comes back as a Float; at 54 bits it is an Mpf, whose words and exponent are
// compared. NaN results, errors and pairs that are not taken have tests of their own. The last
// test watches a side effect instead, the constant cache that a general power creates.
struct FloatCase {
    const char* name;
    RuntimeValue a, b;
    std::string_view op;
    double want;  // python3, on the exact values
};

// The exponent picks the route for a power. Whole exponents such as 3 or 2.0 allow a negative
// base, and an odd one keeps the sign even on overflow, so -2 ** 999999999 is -inf. At 1e9 the
// general power takes over. Some answers come before NaN counts: nan ** 0 is 1.0 and zero ** nan
// is 0.0.
TEST(MpfBinaryOp, FloatsAtTheInitialPrecision) {
    const FloatCase cases[] = {
        {"1 + m", I(1), M(0.5), "+", 1.5},
        {"m(0.1) + 0.2, exact sum rounded once", M(0.1), F(0.2), "+", 0.30000000000000004},
        {"True - m", RuntimeValue::boolean(true), M(0.25), "-", 0.75},
        {"1 - 2**-60 rounds to 1", M(1.0), F(std::ldexp(1.0, -60)), "-", 1.0},
        {"m * 2**70", M(1.5), Big("1180591620717411303424"), "*", 1.770887431076117e+21},
        {"m(1e308) * 10 overflows the double only", M(1e308), I(10), "*", inf},
        {"Fraction(1, 3) + m", Q(1, 3), M(0.0), "+", 0.3333333333333333},
        {"1 / m", I(1), M(3.0), "/", 0.3333333333333333},
        {"m / inf", M(1.0), F(inf), "/", 0.0},
        {"inf / m", F(-inf), M(2.0), "/", -inf},
        {"m ** 0.5, the general power", M(2.0), F(0.5), "**", 1.4142135623730951},
        {"m ** m", M(4.0), M(0.5), "**", 2.0},
        {"negative m ** 3", M(-2.0), I(3), "**", -8.0},
        {"negative m ** 2.0 is an integer power", M(-2.0), F(2.0), "**", 4.0},
        {"m ** 40", M(3.0), I(40), "**", 1.2157665459056929e+19},
        {"m ** -2", M(2.0), I(-2), "**", 0.25},
        {"m ** -1", M(10.0), I(-1), "**", 0.1},
        {"m ** 0", M(0.0), I(0), "**", 1.0},
        {"nan ** 0", M(nan), I(0), "**", 1.0},
        {"negative m ** (10**9 - 1)", M(-2.0), I(999999999), "**", -inf},
        {"m ** 1e9, the general power", M(2.0), F(1e9), "**", inf},
        {"m ** -1e9", M(2.0), F(-1e9), "**", 0.0},
        {"inf ** -1", M(inf), I(-1), "**", 0.0},
        {"inf ** 0.5", M(inf), F(0.5), "**", inf},
        {"inf ** -0.5", M(inf), F(-0.5), "**", 0.0},
        {"zero ** 0.5", M(0.0), F(0.5), "**", 0.0},
        {"zero ** inf", M(0.0), F(inf), "**", 0.0},
        {"zero ** nan", M(0.0), F(nan), "**", 0.0},
        {"negative zero ** 0.5", M(-0.0), F(0.5), "**", 0.0},
        {"zero ** 3", M(0.0), I(3), "**", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackendAnswer r = mpf_binary_op(c.a, c.b, c.op);
        // The answer is an optional around a Result: the outer level says whether the pair was
        // taken, the inner one whether it succeeded. Each check must stop the test, because the
        // next line reads through it.
        ASSERT_TRUE(r.has_value());
        ASSERT_TRUE(r->has_value()) << (*r).error().debug_text();
        ASSERT_TRUE((**r).is(ValueKind::Float));
        // Compares bits because == treats -0.0 and 0.0 as equal, and negative zero ** 0.5 must
        // give a positive zero.
        EXPECT_EQ(std::bit_cast<std::uint64_t>((**r).float_value()), std::bit_cast<std::uint64_t>(c.want));
    }
}

// Kept out of the float table, whose bit comparison would demand one particular NaN pattern.
TEST(MpfBinaryOp, NanResults) {
    const struct {
        const char* name;
        RuntimeValue a, b;
        std::string_view op;
    } cases[] = {
        {"inf / inf", M(inf), F(inf), "/"},
        {"m / nan", M(1.0), F(nan), "/"},
        {"nan ** 0.5", M(nan), F(0.5), "**"},
        {"nan + 1", M(nan), I(1), "+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackendAnswer r = mpf_binary_op(c.a, c.b, c.op);
        // The && keeps the inner check from reading an empty answer.
        ASSERT_TRUE(r.has_value() && r->has_value());
        EXPECT_TRUE(std::isnan((**r).float_value()));
    }
}

struct ErrorCase {
    const char* name;
    RuntimeValue a, b;
    std::string_view op;
    RuntimeError want;
};

TEST(MpfBinaryOp, Errors) {
    const RuntimeError zero_division = RuntimeError::zero_division();
    const RuntimeError negative_base = RuntimeError::unsupported("a complex power (mpc) of a negative mpf");
    const ErrorCase cases[] = {
        {"m + str", M(1.0), make_str("a"), "+", RuntimeError::type("unsupported operand type(s) for +")},
        {"None * m", RuntimeValue(), M(1.0), "*", RuntimeError::type("unsupported operand type(s) for *")},
        {"m ** list", M(1.0), make_list({}), "**", RuntimeError::type("unsupported operand type(s) for **")},
        {"m / 0", M(1.0), I(0), "/", zero_division},
        {"m / -0.0", M(1.0), F(-0.0), "/", zero_division},
        {"m / False", M(1.0), RuntimeValue::boolean(false), "/", zero_division},
        {"nan / mpf zero", M(nan), M(0.0), "/", zero_division},
        {"zero ** -0.5", M(0.0), F(-0.5), "**", zero_division},
        {"zero ** -1", M(0.0), I(-1), "**", zero_division},
        {"zero ** -inf", M(0.0), F(-inf), "**", zero_division},
        {"negative m ** 0.5", M(-2.0), F(0.5), "**", negative_base},
        {"-inf ** 0.5", M(-inf), F(0.5), "**", negative_base},
        {"negative m ** 1e9, not a small integer", M(-2.0), F(1e9), "**", negative_base},
        {"negative m ** inf", M(-0.5), F(inf), "**", negative_base},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackendAnswer r = mpf_binary_op(c.a, c.b, c.op);
        ASSERT_TRUE(r.has_value());
        ASSERT_FALSE(r->has_value());
        EXPECT_EQ(r->error(), c.want);
    }
}

// An empty answer is not an error: it leaves the pair to another step. The first two pairs hold no
// Mpf at all, whereas an Mpf with a string is taken and refused with a type error.
TEST(MpfBinaryOp, NotMine) {
    EXPECT_FALSE(mpf_binary_op(I(1), F(2.0), "+").has_value());
    EXPECT_FALSE(mpf_binary_op(make_str("a"), Q(1, 2), "*").has_value());
    // The complex step of the entry takes these.
    EXPECT_FALSE(mpf_binary_op(M(1.0), RuntimeValue::complex(1, 1), "+").has_value());
    EXPECT_FALSE(mpf_binary_op(RuntimeValue::complex(1, 1), M(1.0), "**").has_value());
}

// The words are a fraction from one half up to one, top bit first, scaled by 2**exponent: 1.5 is
// 0.75 * 2**1, giving 0xC000... and 1. For 1/3 the pattern 1010... is cut after 54 bits, which is
// 13 digits A and two bits more; the rest is over half, so those bits go from 10 to 11 and the
// digit becomes C.
TEST(MpfBinaryOp, MpfValuesFrom54Bits) {
    // Stays in scope to the end of the test, so the last call below is made under it too.
    const MpfPrecisionOverride precision(54);
    const struct {
        const char* name;
        RuntimeValue a, b;
        std::string_view op;
        std::vector<std::uint64_t> words;  // at the working precision of 118 bits: two words
        std::int32_t exponent;
    } cases[] = {
        {"1 + m", I(1), M(0.5), "+", {0xC000000000000000, 0}, 1},
        {"1 / m, rounded to 54 bits", I(1), M(3.0), "/", {0xAAAAAAAAAAAAAC00, 0}, -1},
        {"negative m ** 3", M(-2.0), I(3), "**", {0x8000000000000000, 0}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackendAnswer r = mpf_binary_op(c.a, c.b, c.op);
        ASSERT_TRUE(r.has_value() && r->has_value());
        ASSERT_TRUE((**r).is(ValueKind::Mpf));
        const Mpf& x = value_mpf(**r);
        EXPECT_EQ(x.mantissa_words(), c.words);
        EXPECT_EQ(x.exponent(), c.exponent);
    }
    // The words and the exponent carry no sign: the row for -2 ** 3 would also pass for +8, so the
    // sign is checked here.
    const BackendAnswer r = mpf_binary_op(M(-2.0), I(3), "**");
    EXPECT_TRUE(value_mpf(**r).is_negative());
}

// Runs on a fresh thread because earlier tests in the same process have already used the general
// power, and so counts on each thread having a cache of its own. The join is needed, since
// destroying a running std::thread ends the program.
TEST(MpfBinaryOp, OnlyTheGeneralPowerCreatesTheConstantCache) {
    std::thread([] {
        const RuntimeValue m = M(2.0);
        (void)mpf_binary_op(m, I(1), "+");
        (void)mpf_binary_op(m, F(3.0), "**");
        (void)mpf_binary_op(m, I(-3), "**");
        // The exponent 3.0 is a Float but whole, so like -3 it takes the integer power and needs
        // no constants.
        EXPECT_FALSE(mpf_constant_cache_exists());
        (void)mpf_binary_op(m, F(0.5), "**");
        EXPECT_TRUE(mpf_constant_cache_exists());
    }).join();
}

}  // namespace
}  // namespace tn
