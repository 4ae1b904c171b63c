// Big-integer and Fraction boxes come back from their per-thread pools holding older numbers: every
// result must still be exactly its own. Also big integers from 128-bit results.
#include <gtest/gtest.h>

#include <thread>

#include "py/boxes.hpp"
#include "py/operators.hpp"
#include "py/value_text.hpp"
#include "test_values.hpp"

namespace tn {
namespace {
using namespace tn::test;

// Boxes come back from the pool holding an older number: every result must
// still be exactly its own, whatever was pooled before.
TEST(BigIntBoxPool, RecycledBoxesHoldTheirNewValue) {
    for (int round = 0; round < 3; ++round) {
        std::vector<RuntimeValue> kept;
        for (std::int64_t k = 1; k <= 100; ++k) {
            const RuntimeValue sum = *value_add(I(INT64_MAX), I(k));
            EXPECT_EQ(value_repr(sum),
                      std::to_string(9223372036854775807ULL + static_cast<unsigned long long>(k)));
            const RuntimeValue product = *value_mul(I(INT64_MIN), I(k + 1));
            EXPECT_EQ(value_repr(product),
                      "-" + bigint_to_decimal(bigint_mul(BigInt::from_u64(1ULL << 63), BigInt(k + 1))));
            if (k % 3 == 0) kept.push_back(sum);  // some stay alive while others are recycled
        }
        // A big number released into the pool and a small one made next must not share limbs.
        RuntimeValue huge = make_int(int_pow(BigInt(10), 500));
        huge = RuntimeValue();
        EXPECT_EQ(value_repr(*value_sub(I(INT64_MIN), I(1))), "-9223372036854775809");
        EXPECT_EQ(value_repr(kept.front()), "9223372036854775810");
    }
}

// The same for Fraction sums and differences, whose boxes are pooled too.
TEST(FractionBoxPool, RecycledBoxesHoldTheirNewValue) {
    const RuntimeValue third = make_fraction(rational_new(1, 3));
    for (int round = 0; round < 3; ++round) {
        std::vector<RuntimeValue> kept;
        for (std::int64_t k = 1; k <= 100; ++k) {
            const RuntimeValue sum = *value_add(third, make_fraction(rational_new(k, 7)));
            EXPECT_EQ(value_repr(sum), value_repr(make_fraction(rational_new(7 + 3 * k, 21))));
            const RuntimeValue difference = *value_sub(third, make_fraction(rational_new(1, 3)));
            EXPECT_EQ(value_repr(difference), "Fraction(0, 1)");
            if (k % 3 == 0) kept.push_back(sum);
        }
        // A big fraction released into the pool and a small one made next must not share limbs.
        RuntimeValue huge = *value_add(third, make_fraction(rational_from_bigint(int_pow(BigInt(10), 40))));
        EXPECT_EQ(value_repr(huge), "Fraction(30000000000000000000000000000000000000001, 3)");
        huge = RuntimeValue();
        EXPECT_EQ(value_repr(*value_add(third, third)), "Fraction(2, 3)");
        EXPECT_EQ(value_repr(kept.front()), "Fraction(16, 21)");
        EXPECT_EQ(value_repr(third), "Fraction(1, 3)");
    }
}

TEST(BigIntBoxPool, EachThreadHasItsOwnPool) {
    auto work = [] {
        for (int i = 0; i < 1000; ++i) {
            const RuntimeValue v = *value_add(I(INT64_MAX), I(i + 1));
            if (value_repr(v).size() != 19) std::abort();
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
}

TEST(BigInt, From128BitResults) {
    struct Case {
        Int128 n;
        const char* decimal;
    };
    const Case cases[] = {
        {Int128{INT64_MAX} + 1, "9223372036854775808"},
        {Int128{INT64_MIN} - 1, "-9223372036854775809"},
        {Int128{INT64_MIN} * INT64_MIN, "85070591730234615865843651857942052864"},
        {Int128{INT64_MIN} * INT64_MAX, "-85070591730234615856620279821087277056"},
        {0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimal);
        EXPECT_EQ(bigint_to_decimal(BigInt::from_i128(c.n)), c.decimal);
    }
}

}  // namespace
}  // namespace tn
