// The per-thread work counter as the operator entries tick it.
#include <gtest/gtest.h>

#include <thread>

#include "op_cases.hpp"
#include "py/work_limit.hpp"

namespace tn::test {
namespace {

// Restores the thread's limit and mark whatever a test leaves behind.
class WorkLimitTest : public ::testing::Test {
  protected:
    // The counter is not reset here, so it carries over between tests on the same thread. The
    // tests therefore compare it with a count read at their start, not with fixed totals.
    void TearDown() override {
        work_slots().limit = work_unlimited;
        work_slots().exceeded = false;
    }
};

TEST_F(WorkLimitTest, CountsTheTickingEntriesOnly) {
    const std::uint64_t before = work_slots().counter;
    ASSERT_TRUE(value_add(I(1), I(2)));
    ASSERT_TRUE(value_sub(I(1), I(2)));
    ASSERT_TRUE(value_mul(F(1), F(2)));
    ASSERT_TRUE(value_truediv(I(1), I(2)));
    ASSERT_TRUE(value_lt(I(1), I(2)));
    ASSERT_TRUE(value_le(I(1), I(2)));
    EXPECT_EQ(work_slots().counter - before, 6u);

    const std::uint64_t quiet = work_slots().counter;
    ASSERT_TRUE(value_floordiv(I(7), I(2)));
    ASSERT_TRUE(value_mod(I(7), I(2)));
    ASSERT_TRUE(value_pow(I(2), I(10)));
    ASSERT_TRUE(value_neg(I(2)));
    ASSERT_TRUE(value_or(I(2), I(1)));
    ASSERT_TRUE(value_rshift(I(2), I(1)));
    ASSERT_TRUE(value_lshift(I(2)));
    EXPECT_EQ(work_slots().counter, quiet);

    ASSERT_TRUE(value_add(Q(1, 2), F(0.5)));  // the float retry ticks again
    ASSERT_TRUE(value_invert(I(3)));          // through its subtraction
    EXPECT_EQ(work_slots().counter - quiet, 3u);
}

TEST_F(WorkLimitTest, LimitStopsTicksAndSetsTheMark) {
    WorkSlots& w = work_slots();
    const std::uint64_t start = w.counter;
    // A tick passes while the count it produces stays at or below the limit. The first two
    // additions reach start + 1 and start + 2; the third reaches start + 3 and is refused, yet
    // stays counted.
    w.limit = start + 2;
    EXPECT_TRUE(value_add(I(1), I(1)));
    EXPECT_TRUE(value_add(I(1), I(1)));
    EXPECT_FALSE(w.exceeded);
    EXPECT_EQ(shown(value_add(I(1), I(1))), R"(Unsupported("work limit"))");
    EXPECT_TRUE(w.exceeded);
    EXPECT_EQ(w.counter, start + 3);
    // The failing tick comes before the operands are looked at.
    EXPECT_EQ(shown(value_lt(S("a"), I(1))), R"(Unsupported("work limit"))");
    EXPECT_EQ(shown(value_invert(I(1))), R"(Unsupported("work limit"))");

    w.limit = work_unlimited;
    EXPECT_EQ(shown(value_add(I(1), I(1))), "Int 2");
    EXPECT_TRUE(w.exceeded);  // only callers clear the mark
}

// Every pair of kinds, whichever path decides it, ticks once and fails past the limit.
TEST_F(WorkLimitTest, EveryOperandPairTicksOnce) {
    const BinaryEntry entries[] = {value_add, value_sub, value_mul};
    const std::pair<RuntimeValue, RuntimeValue> pairs[] = {
        {I(1), I(2)},       {Int64Max(), I(1)}, {F(1.5), F(2.0)},
        {Q(1, 3), Q(1, 7)}, {B(true), I(1)},    {Pow2(64), I(1)},
    };
    WorkSlots& w = work_slots();
    for (const BinaryEntry entry : entries) {
        for (const auto& [a, b] : pairs) {
            SCOPED_TRACE(value_repr(a) + ", " + value_repr(b));
            const std::uint64_t start = w.counter;
            EXPECT_TRUE(entry(a, b));
            EXPECT_EQ(w.counter, start + 1);
            // Leaves no room for another tick: with a start of 10, counter and limit are both 11
            // here, and the next call makes the count 12.
            w.limit = w.counter;
            EXPECT_EQ(shown(entry(a, b)), R"(Unsupported("work limit"))");
            EXPECT_TRUE(w.exceeded);
            // TearDown runs once, after the whole test, so the limit has to be lifted here or the
            // next pair would fail on its first call.
            w.limit = work_unlimited;
            w.exceeded = false;
        }
    }
}

TEST_F(WorkLimitTest, ThreadsKeepTheirOwnSlots) {
    WorkSlots& mine = work_slots();
    mine.limit = mine.counter;  // every further tick on this thread fails
    // These starting values are the opposite of what is expected, so a worker that wrote nothing
    // could not pass the checks.
    std::uint64_t other_start = 1, other_end = 0;
    bool other_ok = false, other_exceeded = true;
    std::thread worker([&] {
        WorkSlots& theirs = work_slots();
        other_start = theirs.counter;
        other_ok = true;
        // The && stops the additions after a first failure, which would also leave other_end short
        // of 1000.
        for (int i = 0; i < 1000; ++i) other_ok = other_ok && value_add(I(i), I(1)).has_value();
        other_end = theirs.counter;
        other_exceeded = theirs.exceeded;
    });
    // Goes past its own limit at once, as the first tick makes the count 1 against a limit of 0.
    // The mark this sets must not show on the other two threads.
    std::thread limited([] {
        work_slots().limit = 0;
        (void)value_add(I(1), I(1));
    });
    // Both joins come before the checks because the worker writes the captured locals without a
    // lock.
    worker.join();
    limited.join();
    EXPECT_EQ(other_start, 0u);
    EXPECT_TRUE(other_ok);
    EXPECT_EQ(other_end, 1000u);
    EXPECT_FALSE(other_exceeded);
    EXPECT_FALSE(mine.exceeded);
    EXPECT_EQ(shown(value_add(I(1), I(1))), R"(Unsupported("work limit"))");
}

}  // namespace
}  // namespace tn::test
