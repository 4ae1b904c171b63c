// The figures' solve budget: the limit a request sets, the first solve's calibration, the work
// allowance and its cap on each solve, refused and capped solves counted, how many solves the count,
// the work and the clock leave, and the input texts a moved value is written back as.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ee/subject.hpp"
#include "figures/figure_plan.hpp"
#include "figures/solve_budget.hpp"
#include "figures/sweep_inputs.hpp"
#include "tn/work_slots.hpp"

namespace tn {
namespace {

constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

std::vector<NamedInput> divider_inputs(const char* vin = "12 V") {
    return {{"Vin", InputValue::text(vin)},
            {"R1", InputValue::text("1 kohm")},
            {"R2", InputValue::text("2 kohm")}};
}

// The clock is off unless a test asks for it, so the other tests do not depend on how fast the
// machine is.
SolveBudget divider_budget(std::optional<std::uint64_t> limit = std::nullopt, bool clock = false) {
    return make_solve_budget(ee::subject_model(), "voltage_divider", std::nullopt, limit, std::nullopt,
                             clock);
}

TEST(PlannerBudget, SolveLimitFromTheRequest) {
    struct Case {
        std::optional<std::uint64_t> budget;
        bool clock;
        std::uint64_t max_solves;
    };
    // A requested limit is brought into the range 1 to 400: 0 becomes 1, 1000 becomes 400 and 57
    // stays. With no request the limit is 400 if the clock runs and 120 if it does not, since then
    // time cannot end the work.
    const Case cases[] = {
        {std::nullopt, true, 400}, {std::nullopt, false, 120}, {0, true, 1},
        {1000, false, 400},        {400, true, 400},           {57, true, 57},
    };
    for (const Case& c : cases) {
        // 9999 only marks "no limit given" in the failure message. It is never passed to the
        // budget.
        SCOPED_TRACE(c.budget.value_or(9999));
        const SolveBudget b = divider_budget(c.budget, c.clock);
        EXPECT_EQ(b.max_solves, c.max_solves);
        EXPECT_EQ(b.clock, c.clock);
        EXPECT_FALSE(b.first_cost);
        EXPECT_EQ(b.solves, 0u);
    }
}

TEST(PlannerBudget, OnlyAFinitePositiveMsIsKept) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A duration that is not finite and above zero is dropped as if none had been given.
    // work_allowance divides by it, so a zero or NaN must not get that far.
    for (double ms : {nan, inf, -inf, 0.0, -1.0}) {
        SCOPED_TRACE(ms);
        EXPECT_FALSE(make_solve_budget(ee::subject_model(), "k", std::nullopt, std::nullopt, ms, true).ms);
    }
    EXPECT_EQ(make_solve_budget(ee::subject_model(), "k", std::nullopt, std::nullopt, 1.5, true).ms, 1.5);
}

TEST(PlannerBudget, AllowanceAndCountLimit) {
    struct Case {
        const char* label;
        std::optional<double> ms;
        std::uint64_t first_cost;
        std::uint64_t max_solves;
        std::uint64_t allowance;
        std::uint64_t count_limit;
    };
    // With ms the allowance is the first cost times 450 / ms, at most 400 times. Without it, it is
    // cost * limit * 3 / 2 in whole numbers: 2001 * 1 * 3 / 2 = 3001. That product stops at the
    // largest value before it is halved, which gives u64_max / 2. With ms, a first cost of 30000
    // raises the count limit from 10 to 400, while 19999 leaves it at 10.
    const Case cases[] = {
        // python3: int(30000 * min(450 / 1.5, 400))
        {"ms 1.5", 1.5, 30000, 10, 9'000'000, 400},
        {"ms 0.5 capped at 400 solves", 0.5, 30000, 10, 12'000'000, 400},
        {"cheap solves keep the request's limit", 1.5, 19999, 10, 5'999'700, 10},
        {"no ms", std::nullopt, 2000, 400, 1'200'000, 400},
        {"no ms, odd product halves down", std::nullopt, 2001, 1, 3001, 1},
        {"no ms, saturated", std::nullopt, u64_max / 2, 400, u64_max / 2, 400},
        {"ms beyond the range", 1e-300, u64_max, 5, u64_max, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SolveBudget b = divider_budget(c.max_solves);
        // Duration and first cost are set by hand, so the arithmetic is tested without running a
        // solve.
        b.ms = c.ms;
        b.first_cost = c.first_cost;
        EXPECT_EQ(work_allowance(b), c.allowance);
        EXPECT_EQ(solve_count_limit(b), c.count_limit);
    }
    SolveBudget uncalibrated = divider_budget(7);
    uncalibrated.ms = 1.5;
    // Before the first solve there is no cost to multiply, so the allowance is 0. This does not
    // mean that the work is spent: resolve_at still admits the first solve, as the next test
    // shows.
    EXPECT_EQ(work_allowance(uncalibrated), 0u);
    EXPECT_EQ(solve_count_limit(uncalibrated), 7u);
}

TEST(PlannerBudget, FirstSolveCalibratesWithAtLeast2000) {
    SolveBudget b = divider_budget();
    const auto inputs = divider_inputs();
    const auto answer = resolve_at(b, inputs);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, "SOLVED");
    EXPECT_EQ(b.solves, 1u);
    // The divider takes far fewer than 2000 runtime operations.
    EXPECT_EQ(b.first_cost, 2000u);
    EXPECT_EQ(b.work_used, 2000u);
    // The first solve runs without a cap, because the cap comes from the cost that this solve is
    // there to measure.
    EXPECT_EQ(b.capped_solves, 0u);
    EXPECT_EQ(work_slots().limit, work_unlimited);
}

TEST(PlannerBudget, CappedSolveChargesItsWork) {
    SolveBudget b = divider_budget(400);
    // A first cost set by hand makes the next solve a later one, which runs under a cap. The
    // allowance is 2000 * 400 * 3 / 2 = 1,200,000, far more than it needs.
    b.first_cost = 2000;
    const std::uint64_t c0 = work_slots().counter;
    ASSERT_TRUE(resolve_at(b, divider_inputs()));
    // The counter keeps running across solves, so the work of one solve is the difference of two
    // readings. A capped solve is charged this true amount, with no minimum of 2000.
    const std::uint64_t spent = work_slots().counter - c0;
    EXPECT_GT(spent, 0u);
    EXPECT_EQ(b.work_used, spent);
    EXPECT_EQ(b.capped_work, spent);
    EXPECT_EQ(b.capped_solves, 1u);
    EXPECT_FALSE(b.hit_work_cap);
    EXPECT_EQ(work_slots().limit, work_unlimited);
}

TEST(PlannerBudget, SolvePastItsCapGivesNothingAndFreesTheLimit) {
    // An allowance of (1 * 1 * 3) / 2 = 1: a cap of one operation, which the divider passes.
    SolveBudget b = divider_budget(1);
    b.first_cost = 1;
    EXPECT_FALSE(resolve_at(b, divider_inputs()));
    EXPECT_TRUE(b.hit_work_cap);
    EXPECT_EQ(b.solves, 1u);
    EXPECT_EQ(b.capped_solves, 1u);
    // The solve is stopped after it passes the cap, so the charge is above the allowance of 1.
    // Code that subtracts work_used from the allowance must expect this.
    EXPECT_GE(b.work_used, 2u);
    EXPECT_EQ(work_slots().limit, work_unlimited);
    // The limit and the exceeded mark belong to the shared work slots, not to this budget, so both
    // must be reset after a solve that was cut off.
    EXPECT_FALSE(work_slots().exceeded);
    // The allowance is spent: nothing more is solved, and the flag is cleared.
    EXPECT_FALSE(resolve_at(b, divider_inputs()));
    EXPECT_FALSE(b.hit_work_cap);
    EXPECT_EQ(b.solves, 1u);
    EXPECT_EQ(remaining_solves(b), 0u);
}

TEST(PlannerBudget, RefusedSolveStillCounts) {
    SolveBudget b = divider_budget(400);
    const std::vector<NamedInput> bad = {{"Vin", InputValue::text("12 V")},
                                         {"R1", InputValue::text("1 kohm")},
                                         {"R2", InputValue::text("0 ohm")}};
    // A divider with R2 = 0 is refused. The attempt still uses up one solve and sets the first
    // cost, so a row of refused inputs cannot run on without end.
    EXPECT_FALSE(resolve_at(b, bad));
    EXPECT_EQ(b.solves, 1u);
    EXPECT_TRUE(b.first_cost);
}

TEST(PlannerBudget, CountLimitAndClockRefuseWithoutSolving) {
    SolveBudget b = divider_budget(1);
    // This solve uses up the count of 1 but only 2000 of an allowance of 2000 * 1 * 3 / 2 = 3000.
    // What refuses the next one is therefore the count, not the work.
    ASSERT_TRUE(resolve_at(b, divider_inputs()));
    const std::uint64_t c0 = work_slots().counter;
    EXPECT_FALSE(budget_admits(b));
    EXPECT_FALSE(resolve_at(b, divider_inputs()));
    EXPECT_EQ(b.solves, 1u);
    // An unchanged counter shows that the refusal came before any solving began.
    EXPECT_EQ(work_slots().counter, c0);

    SolveBudget late = divider_budget(400, true);
    // The start is moved back to 251 ms ago, just past the 250 ms allowed, so the test does not
    // have to wait.
    late.start = SolveClock::now() - std::chrono::milliseconds(251);
    EXPECT_FALSE(resolve_at(late, divider_inputs()));
    EXPECT_EQ(late.solves, 0u);
    EXPECT_EQ(remaining_solves(late), 0u);
    // Nothing but the clock setting changes, and the same budget then solves, so time alone was
    // the reason for the refusal.
    late.clock = false;
    EXPECT_TRUE(resolve_at(late, divider_inputs()));
}

// The clock is read again only every few solves, so a reading taken before the
// planner starts its own figures must not outlive the restart of the 250 ms.
TEST(PlannerBudget, RestartDropsTheLastClockReading) {
    SolveBudget b = divider_budget(400, true);
    b.start = SolveClock::now() - std::chrono::milliseconds(300);
    // This call takes the late reading that the restart must discard.
    EXPECT_FALSE(budget_admits(b));
    EXPECT_EQ(remaining_solves(b), 0u);
    restart_budget_clock(b);
    EXPECT_TRUE(budget_admits(b));
    EXPECT_EQ(remaining_solves(b), 400u);
    ASSERT_TRUE(resolve_at(b, divider_inputs()));
    EXPECT_EQ(b.solves, 1u);
}

TEST(PlannerBudget, RemainingSolves) {
    using std::chrono::microseconds;
    SolveBudget b = divider_budget(400, true);
    // Times are given relative to the budget's own start, so the results do not depend on when the
    // test runs.
    const SolveClock::time_point t0 = b.start;
    EXPECT_EQ(remaining_solves_at(b, t0 + microseconds(100'000)), 400u);  // no solve yet: no time room

    // A state as if ten solves had run: the first cost 2000, and nine capped ones cost 45,000, an
    // average of 5000. The smallest of the rooms left by count, work and time is the answer.
    b.first_cost = 2000;
    b.work_used = 2000 + 45'000;
    b.capped_work = 45'000;
    b.capped_solves = 9;
    b.solves = 10;
    // By count 390; by work (1,200,000 - 47,000) / 5000 = 230; by time (250,000 - 50,000) / 5000 = 40.
    EXPECT_EQ(remaining_solves_at(b, t0 + microseconds(50'000)), 40u);
    // After 10 ms the ten solves took 1000 microseconds each, so time leaves 240,000 / 1000 = 240.
    // Work, with 230, is now the tighter bound.
    EXPECT_EQ(remaining_solves_at(b, t0 + microseconds(10'000)), 230u);
    EXPECT_EQ(remaining_solves_at(b, t0 + microseconds(250'000)), 0u);
    EXPECT_EQ(remaining_solves_at(b, t0 - microseconds(5)), 230u);  // a clock before the start reads 0
    b.clock = false;
    EXPECT_EQ(remaining_solves_at(b, t0 + microseconds(900'000)), 230u);
    b.capped_solves = 0;  // before any capped solve the first cost is the average
    b.work_used = 1'100'000;
    // The allowance has 100,000 left, and at 2000 a solve that is 50.
    EXPECT_EQ(remaining_solves(b), 50u);
    b.work_used = 2'000'000;
    // Work beyond the allowance leaves 0. The fields are unsigned, so a plain subtraction would
    // wrap round to a huge number.
    EXPECT_EQ(remaining_solves(b), 0u);
    b.solves = 500;
    // With no first cost only the count is left to decide, and 500 solves against a limit of 400
    // must give 0 as well.
    b.first_cost.reset();
    EXPECT_EQ(remaining_solves(b), 0u);
}

SweepInput scalar(double v, const char* unit = "", bool integer = false) {
    SweepInput s;
    s.input_name = "x";
    s.value = v;
    s.unit = unit;
    s.is_integer = integer;
    return s;
}

// A width above 0 makes the values a matrix stored row by row, and the index runs through all of
// them: index 3 at width 2 is the second entry of the second row.
SweepInput entry(std::vector<double> values, std::size_t index, std::size_t width) {
    SweepInput s;
    s.input_name = "x";
    s.is_element = true;
    s.entry_index = index;
    s.list_values = std::move(values);
    s.is_matrix = width > 0;
    s.row_width = width;
    return s;
}

// Sets the matrix flag even at width 0, where entry alone would describe a plain list.
SweepInput matrix_entry(std::vector<double> values, std::size_t index, std::size_t width) {
    SweepInput s = entry(std::move(values), index, width);
    s.is_matrix = true;
    return s;
}

// The new number replaces the characters from start up to but not including end, and the text on
// both sides is kept. In "V 5 ; R 100 ; L 7" the 100 runs from 8 to 11.
SweepInput in_text(std::string text, std::size_t start, std::size_t end) {
    SweepInput s = scalar(0, "", true);
    s.text_template = std::move(text);
    s.prefix_end = start;
    s.suffix_start = end;
    return s;
}

TEST(PlannerBudget, KnobTexts) {
    struct Case {
        const char* label;
        SweepInput input;
        double x;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Matrix entries are split by spaces and rows by semicolons, the last row may be short, and
    // width 0 puts each entry in a row of its own. Floats are written as repr() does, including
    // the sign of -0.0. Integers round halves away from zero, turn NaN into 0 and stop at the ends
    // of the 64-bit range.
    const Case cases[] = {
        {"matrix entry", matrix_entry({1, 2, 3, 4}, 3, 2), 5.5, "1.0 2.0; 3.0 5.5"},
        {"matrix of width 0", matrix_entry({1, 2}, 0, 0), 7, "7.0; 2.0"},
        {"ragged last row", matrix_entry({1, 2, 3}, 1, 2), -0.0, "1.0 -0.0; 3.0"},
        {"list entry", entry({1, 2, 4}, 2, 0), 5.5, "1.0, 2.0, 5.5"},
        // python3: repr(1e-05), repr(1e16), repr(0.1 + 0.2)
        {"list entries in repr form", entry({1e-5, 1e16}, 0, 0), 0.1 + 0.2, "0.30000000000000004, 1e+16"},
        {"number with its unit", scalar(4.7, "kohm"), 2.2, "2.2 kohm"},
        {"number without unit", scalar(4.7), 1e-7, "1e-07"},
        {"integer rounds half up", scalar(2, "", true), 2.5, "3"},
        {"integer rounds half away from zero", scalar(2, "", true), -2.5, "-3"},
        {"integer from NaN", scalar(2, "", true), nan, "0"},
        {"integer saturates", scalar(2, "", true), 1e30, "9223372036854775807"},
        {"integer saturates below", scalar(2, "", true), -1e30, "-9223372036854775808"},
        {"number inside a text", in_text("V 5 ; R 100 ; L 7", 8, 11), 250.4, "V 5 ; R 250 ; L 7"},
        {"number at the end of a text", in_text("R1", 1, 2), 3.5, "R4"},
    };
    // Two inputs share the name x, and both must be rewritten, even the one that held a float. The
    // input y must keep its integer kind as well as its value.
    const std::vector<NamedInput> inputs = {
        {"y", InputValue::integer(3)}, {"x", InputValue::text("old")}, {"x", InputValue::floating(1.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto out = knob_input_changes(inputs, c.input, c.x);
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out[0].name, "y");
        EXPECT_EQ(out[0].value.as_integer(), 3);
        for (std::size_t i : {1u, 2u}) {
            ASSERT_EQ(out[i].value.kind(), InputValue::Kind::Text);
            EXPECT_EQ(out[i].value.as_text(), c.text);
        }
    }
}

TEST(PlannerBudget, ReplacingAnAbsentInputAddsNothing) {
    const std::vector<NamedInput> inputs = {{"a", InputValue::text("1")}};
    const auto out = replace_input_text(inputs, "b", "2");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].value.as_text(), "1");
    // scalar() names its input x, which is not in this list, so the list comes back unchanged here
    // too.
    EXPECT_EQ(knob_input_changes(inputs, scalar(1), 2)[0].value.as_text(), "1");
    EXPECT_EQ(replace_input_text(inputs, "a", "abc")[0].value.as_text(), "abc");
}

TEST(PlannerBudget, KeepSweepInput) {
    InputDescriptor number;
    number.symbol = "x";
    number.type = "number";
    // The three descriptors share the symbol x, which is also the input name that scalar() sets,
    // so only their type differs.
    InputDescriptor text = number;
    text.type = "text";
    InputDescriptor vector = number;
    vector.type = "vector";
    const std::vector<std::string> nodes = {"1", "2", "out"};
    struct Case {
        const char* label;
        double value;
        std::vector<InputDescriptor> descriptors;
        bool keep;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A whole value of a number or vector input that matches a node name is not swept: 2.0 is read
    // as "2". A text input is kept despite the match, and so are 2.5, 3.0, infinity and an input
    // with no descriptor.
    const Case cases[] = {
        {"number naming a node", 2.0, {number}, false},
        {"vector entry naming a node", 1.0, {vector}, false},
        {"text naming a node", 2.0, {text}, true},
        {"not whole", 2.5, {number}, true},
        {"no such node", 3.0, {number}, true},
        {"infinite", inf, {number}, true},
        {"no descriptor", 2.0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(keep_sweep_input(nodes, c.descriptors, scalar(c.value)), c.keep);
    }
    // The same number and value are rejected when node "2" exists, so without any nodes there is
    // nothing to mistake the value for.
    EXPECT_TRUE(keep_sweep_input({}, std::vector<InputDescriptor>{number}, scalar(2.0)));
}

}  // namespace
}  // namespace tn
