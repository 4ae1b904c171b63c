// Probing which inputs move the outputs: the divider's inputs ranked by a strength worked out here
// from its formulas, a text output that flips, inputs that move nothing or never re-solve dropped
// with every solve counted, whole-number entries swept whole, and a budget that runs low.
#include <gtest/gtest.h>

#include <cmath>

#include "ee/subject.hpp"
#include "engine/solve.hpp"
#include "figures/figure_plan.hpp"
#include "figures/solve_budget.hpp"
#include "figures/sweep_inputs.hpp"

namespace tn {
namespace {

// A solved request with its plan, made as the planner makes it.
struct Solved {
    std::vector<NamedInput> inputs;
    Answer answer;
    FigurePlan plan;
    ProbeResults probes;
};

std::unique_ptr<Solved> solved(std::string_view key, std::vector<NamedInput> inputs) {
    auto s = std::make_unique<Solved>();
    s->inputs = std::move(inputs);
    const SubjectModel& model = ee::subject_model();
    solve(s->answer, model, key, s->inputs, std::nullopt);
    EXPECT_EQ(s->answer.outcome, "SOLVED");
    s->plan.answer = &s->answer;
    s->plan.primary = primary_output_symbol(model, key, s->answer);
    s->plan.outputs = output_records(model, key, s->answer);
    s->plan.targets = plot_targets(s->plan.outputs, s->plan.primary);
    s->plan.label_output = label_output(s->plan.outputs);
    s->plan.descriptors = input_descriptors(model, key);
    s->plan.inputs = s->inputs;
    fix_compared_outputs(s->probes, s->plan);
    return s;
}

NamedInput in(const char* name, const char* text) {
    return {name, InputValue::text(text)};
}

SolveBudget budget_for(std::string_view key, std::uint64_t limit) {
    return make_solve_budget(ee::subject_model(), key, std::nullopt, limit, std::nullopt, false);
}

// The largest relative change of Vout and I of a 12 V divider when one input moves by -40 % and +40 %.
double divider_score(int moved) {
    const double base[3] = {12, 1, 2};  // V, kohm, kohm
    const double vout0 = base[0] * base[2] / (base[1] + base[2]);
    const double i0 = base[0] / (base[1] + base[2]);
    double score = 0;
    for (double f : {0.6, 1.4}) {
        double x[3] = {base[0], base[1], base[2]};
        x[moved] *= f;
        const double vout = x[0] * x[2] / (x[1] + x[2]);
        const double i = x[0] / (x[1] + x[2]);
        score = std::max({score, std::fabs(vout - vout0) / (vout0 + vout), std::fabs(i - i0) / (i0 + i)});
    }
    return score;
}

TEST(PlannerProbing, RanksTheDividerInputsByStrength) {
    auto s = solved("voltage_divider", {in("Vin", "12 V"), in("R1", "1 kohm"), in("R2", "2 kohm")});
    SolveBudget budget = budget_for("voltage_divider", 400);
    probe_and_rank(budget, s->plan, collect_sweep_inputs(s->plan, 400), s->probes);
    ASSERT_EQ(s->probes.ranked.size(), 3u);
    const char* order[] = {"Vin", "R2", "R1"};
    const int moved[] = {0, 2, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(order[i]);
        const RankedInput& r = s->probes.ranked[i];
        EXPECT_EQ(r.input.input_name, order[i]);
        EXPECT_NEAR(r.score, divider_score(moved[i]), 1e-12);
        EXPECT_FALSE(r.input.wide || r.input.logarithmic || r.input.stepped || r.input.step);
        ASSERT_EQ(r.input.targets.size(), 1u);
        EXPECT_EQ(r.input.targets[0].name, "Vout");
        EXPECT_FALSE(r.input.watched_output);
    }
    // Each answered with its first group: two solves apiece.
    EXPECT_EQ(budget.solves, 6u);
}

TEST(PlannerProbing, AFlippedTextOutputAddsOne) {
    // A balanced bridge: every resistor unbalances it (Vout leaves 0, a relative change of 1, and
    // "balanced" turns from yes to no); the supply moves nothing and is dropped.
    auto s = solved("wheatstone_bridge", {in("Vs", "10 V"), in("R1", "1 kohm"), in("R2", "1 kohm"),
                                          in("R3", "1 kohm"), in("R4", "1 kohm")});
    ASSERT_EQ(s->plan.label_output, "balanced");
    SolveBudget budget = budget_for("wheatstone_bridge", 400);
    probe_and_rank(budget, s->plan, collect_sweep_inputs(s->plan, 400), s->probes);
    ASSERT_EQ(s->probes.ranked.size(), 4u);
    const char* order[] = {"R1", "R2", "R3", "R4"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(s->probes.ranked[i].input.input_name, order[i]);
        EXPECT_EQ(s->probes.ranked[i].score, 2.0);
        EXPECT_EQ(s->probes.ranked[i].input.watched_output, "balanced");
    }
    // 16 probes of the supply, then two for each resistor.
    EXPECT_EQ(budget.solves, 16u + 8u);
}

TEST(PlannerProbing, AnInputThatMovesNothingSpendsEveryGroupAndIsDropped) {
    auto s = solved("voltage_divider", {in("Vin", "12 V"), in("R1", "1 kohm"), in("R2", "2 kohm")});
    SweepInput idle;
    idle.input_name = "unused";  // not among the request's inputs: every re-solve is unchanged
    idle.value = 2.5;
    SolveBudget budget = budget_for("voltage_divider", 400);
    probe_and_rank(budget, s->plan, {idle}, s->probes);
    EXPECT_TRUE(s->probes.ranked.empty());
    // +-40 %, +-10 %, +-1 %, step 0.5, step 1, wide, and the four logarithmic values.
    EXPECT_EQ(budget.solves, 16u);
}

TEST(PlannerProbing, FailingResolvesAreCountedToo) {
    auto s = solved("voltage_divider", {in("Vin", "12 V"), in("R1", "1 kohm"), in("R2", "2 kohm")});
    SweepInput broken;
    broken.input_name = "R2";
    broken.value = 2.5;
    broken.unit = "furlongs";  // no re-solve reads
    SolveBudget budget = budget_for("voltage_divider", 400);
    probe_and_rank(budget, s->plan, {broken}, s->probes);
    EXPECT_TRUE(s->probes.ranked.empty());
    EXPECT_EQ(budget.solves, 16u);
}

TEST(PlannerProbing, IntegerInputStaysInItsRange) {
    auto s = solved("adc_conversion", {in("Vin", "1 V"), in("Vref", "5 V"), in("bits", "3")});
    auto inputs = collect_sweep_inputs(s->plan, 400);
    ASSERT_EQ(inputs.size(), 3u);
    ASSERT_EQ(inputs[2].input_name, "bits");
    SolveBudget budget = budget_for("adc_conversion", 400);
    probe_and_rank(budget, s->plan, {inputs[2]}, s->probes);
    ASSERT_EQ(s->probes.ranked.size(), 1u);
    EXPECT_TRUE(s->probes.ranked[0].input.is_integer);
    EXPECT_EQ(budget.solves, 2u);  // {2, 4} answers at once
}

// A list of whole numbers that the capability refuses at a half step (minterm
// indices) is swept over whole numbers; a list of resistances stays real.
TEST(PlannerProbing, WholeEntriesAreSweptAsWholeNumbersWhereHalvesAreRefused) {
    struct Case {
        const char* key;
        std::vector<NamedInput> inputs;
        bool whole;
    };
    const Case cases[] = {
        {"minterms_to_sop", {in("minterms", "1, 3, 7"), in("variables", "3"), in("dont_cares", "5")}, true},
        {"series_resistance", {in("R", "10, 20, 30")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto s = solved(c.key, c.inputs);
        SolveBudget budget = budget_for(c.key, 400);
        std::vector<SweepInput> entries;
        for (const SweepInput& input : collect_sweep_inputs(s->plan, 400))
            if (input.is_element) entries.push_back(input);
        ASSERT_FALSE(entries.empty());
        probe_and_rank(budget, s->plan, entries, s->probes);
        ASSERT_FALSE(s->probes.ranked.empty());
        for (const RankedInput& r : s->probes.ranked) {
            EXPECT_EQ(r.input.is_integer, c.whole);
            if (!c.whole) continue;
            for (double x : sweep_samples(r.input, 44)) EXPECT_EQ(x, std::trunc(x));
        }
    }
}

TEST(PlannerProbing, StopsWhenTheBudgetRunsLow) {
    auto s = solved("voltage_divider", {in("Vin", "12 V"), in("R1", "1 kohm"), in("R2", "2 kohm")});
    SolveBudget budget = budget_for("voltage_divider", 12);
    probe_and_rank(budget, s->plan, collect_sweep_inputs(s->plan, 400), s->probes);
    // 12 solves: three inputs answer with two each, leaving 6.
    EXPECT_EQ(s->probes.ranked.size(), 3u);
    SolveBudget tight = budget_for("voltage_divider", 13);
    SweepInput idle;
    idle.input_name = "unused";
    idle.value = 2.5;
    std::vector<SweepInput> inputs = {idle};
    for (SweepInput& x : collect_sweep_inputs(s->plan, 400)) inputs.push_back(std::move(x));
    probe_and_rank(tight, s->plan, inputs, s->probes);
    // The idle input spends six pairs while 3 or more solves remain (13 - 12 = 1 is left for the
    // logarithmic group, which does not start); the inputs after it find fewer than 3 and are dropped.
    EXPECT_TRUE(s->probes.ranked.empty());
    EXPECT_EQ(tight.solves, 12u);
}

TEST(PlannerProbing, LowBudgetKeepsTheFirstInputWithPresets) {
    auto s = solved("adc_conversion", {in("Vin", "1 V"), in("Vref", "5 V"), in("bits", "8")});
    SweepInput bits;
    bits.input_name = "bits";
    bits.value = 100;
    bits.is_integer = true;
    SolveBudget two = budget_for("adc_conversion", 2);
    probe_and_rank(two, s->plan, {bits, bits}, s->probes);
    ASSERT_EQ(s->probes.ranked.size(), 1u);
    const RankedInput& r = s->probes.ranked[0];
    EXPECT_EQ(r.score, 1.0);
    EXPECT_EQ(r.input.presets, (std::vector<double>{50, 25, 75, 13, 38, 6, 88, 3}));
    EXPECT_TRUE(r.input.logarithmic);
    EXPECT_EQ(two.solves, 0u);

    bits.min = 20;
    probe_and_rank(two, s->plan, {bits}, s->probes);
    EXPECT_EQ(s->probes.ranked[0].input.presets, (std::vector<double>{50, 25, 75, 38, 88}));

    SolveBudget five = budget_for("adc_conversion", 5);
    probe_and_rank(five, s->plan, {bits}, s->probes);
    EXPECT_FALSE(s->probes.ranked[0].input.presets);  // presets for an integer only at 2 or fewer

    SweepInput vin;
    vin.input_name = "Vin";
    vin.value = 2;
    probe_and_rank(five, s->plan, {vin}, s->probes);
    ASSERT_EQ(s->probes.ranked.size(), 1u);
    ASSERT_TRUE(s->probes.ranked[0].input.presets);
    EXPECT_NEAR((*s->probes.ranked[0].input.presets)[0], 1.4, 1e-15);
    EXPECT_NEAR((*s->probes.ranked[0].input.presets)[1], 2.6, 1e-15);

    SolveBudget nine = budget_for("adc_conversion", 9);
    probe_and_rank(nine, s->plan, {vin}, s->probes);
    EXPECT_FALSE(s->probes.ranked[0].input.presets);
    EXPECT_EQ(nine.solves, 0u);
    probe_and_rank(nine, s->plan, {}, s->probes);
    EXPECT_TRUE(s->probes.ranked.empty());
}

}  // namespace
}  // namespace tn
