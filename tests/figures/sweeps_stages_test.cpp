// The planner's sweep, choice, prefix and fallback stages on the real subject
// model: when each draws, with how many points, and the figures they add.
#include <gtest/gtest.h>

#include <cmath>

#include "figures/stage_context.hpp"
#include "figures/stage_sweeps.hpp"
#include "sweeps_fixture.hpp"

namespace tn {
namespace {

using sweeps_test::divider_inputs;
using sweeps_test::Solved;
using sweeps_test::whole_input;

SweepInput divider_input(std::string name, std::string label, double value) {
    return whole_input(std::move(name), std::move(label), "ohm", value, {PlotTarget::scalar("Vout")});
}

ProbeResults ranked_divider_inputs() {
    ProbeResults probes;
    probes.ranked.push_back(
        {2.0, divider_input("R2", "bottom resistor (from the output to ground)", 2000.0)});
    probes.ranked.push_back(
        {1.0, divider_input("R1", "top resistor (from the input to the output)", 1000.0)});
    return probes;
}

// Starts with a space because the stages append it directly to a caption that already ends in a
// full stop.
const std::string divider_sentence = " Your inputs: Vin = 12 V, R1 = 1000, R2 = 2000.";

// The solutions count of a curve caption: "... (N solutions)."
std::size_t solutions_in(const std::string& caption) {
    // The search for the bracket runs backwards from the phrase, so earlier brackets such as
    // "(unloaded)" are passed over and "(9 solutions)" gives 9. The caption must contain the
    // phrase, or there is no count to convert.
    const std::size_t end = caption.find(" solutions)");
    const std::size_t start = caption.rfind('(', end);
    return std::stoul(caption.substr(start + 1, end - start - 1));
}

TEST(SweepsStages, FirstSweepPointsFollowTheBudget) {
    struct Case {
        std::uint64_t remaining;
        std::size_t solutions;  // the samples asked for, plus the user's value when not among them
    };
    // min(41, max(min(R, 9), floor(0.4 R))): 100 gives 40, 150 gives 41, 5 gives 5.
    const Case cases[] = {{100, 41}, {150, 41}, {5, 5}};
    // The samples are evenly spaced from 500 to 3500, so an odd count has the user's 2000 in the
    // middle: 41 and 5 stay as they are. An even 40 straddles 2000, and adding the user's point
    // makes 41.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        Solved s("voltage_divider", divider_inputs(), c.remaining);
        ProbeResults probes = ranked_divider_inputs();
        std::vector<Figure> list;
        // The context refers to the budget, probes and list instead of copying them, so the
        // stage's effects are read from these locals afterwards. They must outlive the context.
        StageContext stage{s.budget, s.plan, probes, divider_sentence, "voltage-divider", list};
        first_sweep_stage(stage);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_TRUE(probes.first_sweep_drawn);
        EXPECT_EQ(list[0].kind, "curve");
        EXPECT_EQ(list[0].slug, "voltage-divider-live-1");
        EXPECT_EQ(solutions_in(list[0].caption), c.solutions);
        EXPECT_TRUE(list[0].caption.ends_with(" gives Vout = 8 V." + divider_sentence));
    }
}

TEST(SweepsStages, ASpentBudgetSilencesEverySweep) {
    Solved s("voltage_divider", divider_inputs(), 1);
    // Solving the request itself is not counted in the budget, so the single allowed re-solve is
    // marked as used by hand.
    s.budget.solves = 1;
    ProbeResults probes = ranked_divider_inputs();
    std::vector<Figure> list;
    StageContext stage{s.budget, s.plan, probes, divider_sentence, "voltage-divider", list};
    first_sweep_stage(stage);
    EXPECT_TRUE(list.empty());
    // Without a re-solve left, the first stage also drops the ranked inputs. The later stage then
    // has nothing to sweep, yet returns true, since only a full list of figures ends planning
    // here.
    EXPECT_TRUE(probes.ranked.empty());
    EXPECT_FALSE(probes.first_sweep_drawn);
    EXPECT_TRUE(decision_and_later_sweeps_stage(stage));
    EXPECT_TRUE(list.empty());
}

TEST(SweepsStages, LaterSweepsTakeTheNextRankedInput) {
    Solved s("voltage_divider", divider_inputs(), 100);
    ProbeResults probes = ranked_divider_inputs();
    std::vector<Figure> list;
    StageContext stage{s.budget, s.plan, probes, divider_sentence, "voltage-divider", list};
    first_sweep_stage(stage);
    ASSERT_EQ(list.size(), 1u);
    // The first sweep spent 40 of the 100: its 40 samples miss 2000, so each needs a re-solve,
    // while the user's own point comes from the answer. That leaves 60.
    const std::uint64_t before = s.budget.solves;
    // Neither ranked input watches a category, so no decision grid comes first and the second
    // figure is the sweep of R1.
    EXPECT_TRUE(decision_and_later_sweeps_stage(stage));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].slug, "voltage-divider-live-2");
    EXPECT_TRUE(list[1].title.ends_with(" as top resistor (from the input to the output) varies"));
    // R = 60 left: max(9, 36) = 36 points, capped at 29; 29 samples hold R1 = 1000.
    EXPECT_EQ(solutions_in(list[1].caption), 29u);
    // R1 runs from 250 to 1750, and the middle one of 29 samples is the entered 1000, which is
    // read from the answer.
    EXPECT_EQ(s.budget.solves - before, 28u);

    // With three figures already, planning ends before the later sweeps.
    std::vector<Figure> three(3);
    StageContext three_stage{s.budget, s.plan, probes, divider_sentence, "voltage-divider", three};
    EXPECT_FALSE(decision_and_later_sweeps_stage(three_stage));
    EXPECT_EQ(three.size(), 3u);
}

TEST(SweepsStages, LaterSweepNeedsFivePoints) {
    Solved s("voltage_divider", divider_inputs(), 4);
    ProbeResults probes = ranked_divider_inputs();
    std::vector<Figure> list;
    StageContext stage{s.budget, s.plan, probes, divider_sentence, "voltage-divider", list};
    EXPECT_TRUE(decision_and_later_sweeps_stage(stage));
    EXPECT_TRUE(list.empty());
    // Four re-solves fall short of the five points, and this is found before any solving, so the
    // budget stays untouched.
    EXPECT_EQ(s.budget.solves, 0u);
}

TEST(SweepsStages, ChoiceBarsOfEveryWaveformShape) {
    std::vector<NamedInput> inputs;
    // The leading space and the capital must still match the choice "sine"; an unmatched entry
    // would cost a fourth re-solve.
    inputs.push_back({"shape", InputValue::text(" Sine")});
    inputs.push_back({"amplitude", InputValue::text("10 V")});
    inputs.push_back({"offset", InputValue::text("0 V")});
    Solved s("rms_waveform", std::move(inputs));
    ASSERT_TRUE(s.is_solved());
    std::vector<Figure> list;
    ProbeResults no_probes;
    StageContext stage{s.budget, s.plan, no_probes, " Your inputs.", "rms-waveform", list};
    choice_stage(stage);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, "bars");
    EXPECT_EQ(list[0].title, "Rms value including the offset for each choice of waveform shape");
    // python3: 10/sqrt(2) = 7.0710678..., a square wave is its amplitude, triangle and sawtooth 10/sqrt(3)
    // = 5.7735...
    EXPECT_EQ(list[0].caption,
              "Rms value including the offset for every choice of shape, every other input as you entered it "
              "(highlighted: your choice). sine: 7.071; square: 10; triangle: 5.774; sawtooth: 5.774. Your "
              "inputs.");
    // The entered choice (trimmed, any case) is read from the answer, not solved again.
    EXPECT_EQ(s.budget.solves, 3u);
    EXPECT_NE(list[0].svg.find(">Waveform shape<"), std::string::npos);
    sweeps_test::expect_clean_markup(list[0].svg);

    // Three choices left unaffordable: R = 2 < 4 - 1.
    Solved poor("rms_waveform", std::vector<NamedInput>(s.inputs), 2);
    std::vector<Figure> none;
    ProbeResults poor_probes;
    StageContext none_stage{poor.budget, poor.plan, poor_probes, "", "rms-waveform", none};
    choice_stage(none_stage);
    EXPECT_TRUE(none.empty());
    // The stage compares the cost with the budget before it starts, so the two re-solves are not
    // wasted on an incomplete set of bars.
    EXPECT_EQ(poor.budget.solves, 0u);
}

TEST(SweepsStages, EqualAnswersForEveryChoiceGiveNoBars) {
    // Without an amplitude every shape is its offset: 5 V each time.
    std::vector<NamedInput> inputs;
    inputs.push_back({"shape", InputValue::text("square")});
    inputs.push_back({"amplitude", InputValue::text("0 V")});
    inputs.push_back({"offset", InputValue::text("5 V")});
    Solved s("rms_waveform", std::move(inputs));
    ASSERT_TRUE(s.is_solved());
    std::vector<Figure> list;
    ProbeResults no_probes;
    StageContext stage{s.budget, s.plan, no_probes, "", "rms-waveform", list};
    choice_stage(stage);
    EXPECT_TRUE(list.empty());
    // Equality shows only once the other three shapes are solved, so the budget is spent although
    // nothing is drawn. Each gives sqrt(0 + 5 * 5) = 5.
    EXPECT_EQ(s.budget.solves, 3u);
}

TEST(SweepsStages, DecisionOnlyOverTwoWholeInputsWithACategory) {
    std::vector<NamedInput> inputs;
    inputs.push_back({"V", InputValue::text("230 V")});
    inputs.push_back({"V_phase", InputValue::integer(0)});
    inputs.push_back({"I", InputValue::text("10 A")});
    inputs.push_back({"I_phase", InputValue::integer(0)});
    auto phase = [](std::string name) {
        SweepInput p = whole_input(std::move(name), "phase", "", 0.0, {PlotTarget::scalar("P")});
        p.wide = true;
        p.watched_output = "nature";
        return p;
    };
    struct Case {
        std::string_view what;
        void (*change)(SweepInput& first, SweepInput& second);
        bool decision;
    };
    // The first case leaves the pair as it is and gets a map. Each of the others changes one
    // property, so a missing map can be put down to that change alone.
    const Case cases[] = {
        {"both whole", [](SweepInput&, SweepInput&) {}, true},
        {"second an entry", [](SweepInput&, SweepInput& b) { b.is_element = true; }, false},
        {"first a number in a text", [](SweepInput& a, SweepInput&) { a.text_template = "x 0"; }, false},
        {"no category on the first", [](SweepInput& a, SweepInput&) { a.watched_output.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Solved s("complex_power", std::vector<NamedInput>(inputs));
        ProbeResults probes;
        probes.ranked.push_back({2.0, phase("V_phase")});
        probes.ranked.push_back({1.0, phase("I_phase")});
        c.change(probes.ranked[0].input, probes.ranked[1].input);
        // first_sweep_stage is not run here, so its flag is set by hand as if it had drawn.
        probes.first_sweep_drawn = true;
        // Three figures after the decision would end planning: leave room for only the map.
        std::vector<Figure> list(2);
        StageContext stage{s.budget, s.plan, probes, "", "complex-power", list};
        decision_and_later_sweeps_stage(stage);
        // Without a map, a later sweep may take this place in the list, so the kind is checked
        // too. The size comes first because list[2] need not exist.
        const bool drawn = list.size() > 2 && list[2].kind == "decision";
        EXPECT_EQ(drawn, c.decision);
        if (drawn) {
            // The number in the slug is the figure's place in the list, counted from 1; the two
            // empty figures already there make it 3.
            EXPECT_EQ(list[2].slug, "complex-power-live-3");
        }
    }
}

TEST(SweepsStages, PrefixCurveOfAnExpression) {
    std::vector<NamedInput> inputs;
    inputs.push_back({"expression", InputValue::text("A or B or C or D")});
    Solved s("truth_table_sop", std::move(inputs));
    ASSERT_TRUE(s.is_solved());
    std::vector<Figure> list;
    ProbeResults no_probes;
    StageContext stage{s.budget, s.plan, no_probes, " Your inputs.", "truth-table-sop", list};
    prefix_and_fallback_stage(stage);
    // The prefix curve, then the value bars of terms and literals (both without a unit).
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].kind, "bars");
    EXPECT_EQ(list[1].title, "The computed values side by side");
    EXPECT_EQ(list[0].kind, "series");
    EXPECT_EQ(list[0].title,
              "Number of product terms in the minimal form for growing prefixes of expression");
    EXPECT_EQ(
        list[0].caption,
        "Number of product terms in the minimal form for the first 1, 2, ... letters of expression; the last "
        "point is your full input (terms = 4). Your inputs.");
    // All 16 lengths but the full one are solved; "A", "A ", "A or B", "A or B ", ... read,
    // "A o" and "A or" do not: one term per variable read so far.
    EXPECT_EQ(s.budget.solves, 15u);
    const auto pixels = sweeps_test::path_points(list[0].svg, "tnp-c");
    // Only lengths with an answer become points. Lengths 3 to 5, 8 to 10 and 13 to 15 end inside
    // an "or" or just after it: they cost a re-solve each but leave a gap in the curve.
    const std::vector<double> lengths = {1, 2, 6, 7, 11, 12, 16};
    const std::vector<double> terms = {1, 1, 2, 2, 3, 3, 4};
    ASSERT_EQ(pixels.size(), lengths.size());
    // The first and last pixels serve as references, so the check does not depend on the chart's
    // size or margins.
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        SCOPED_TRACE(i);
        // Places follow the length, not the index of the point: length 6 lies at 5 / 15, a third
        // of the width, although it is the third of seven points.
        const double t = (lengths[i] - 1) / 15;
        EXPECT_NEAR(pixels[i].first, pixels[0].first + t * (pixels.back().first - pixels[0].first), 0.15);
        // Terms from 1 to 4 map to 0 to 1 in the same way, so 2 terms lie a third of the way from
        // the first point's height to the last's.
        const double u = (terms[i] - 1) / 3;
        EXPECT_NEAR(pixels[i].second, pixels[0].second + u * (pixels.back().second - pixels[0].second), 0.15);
    }
    EXPECT_NE(list[0].svg.find(">your full input<"), std::string::npos);
    sweeps_test::expect_clean_markup(list[0].svg);
}

TEST(SweepsStages, FallbackBarsWhenNothingElseWasDrawn) {
    Solved s("voltage_divider", divider_inputs());
    ASSERT_TRUE(s.is_solved());
    std::vector<Figure> list;
    ProbeResults no_probes;
    StageContext stage{s.budget, s.plan, no_probes, divider_sentence, "voltage-divider", list};
    // No prefix curve precedes the bars: "12 V" contains a digit and so is no word, and both
    // resistors are whole numbers.
    prefix_and_fallback_stage(stage);
    // Vout and I have different units, so only the last call draws: Vout alone.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, "bars");
    EXPECT_EQ(list[0].title, "The computed output voltage across R2 (unloaded)");
    EXPECT_EQ(list[0].caption, "The answer for your inputs: Vout (output voltage across R2 (unloaded)) = 8." +
                                   divider_sentence);
    // The bar shows a value the answer already holds, 12 * 2000 / 3000 = 8, so no re-solve is
    // needed.
    EXPECT_EQ(s.budget.solves, 0u);

    // A kept subject figure leaves the last two calls out.
    ProbeResults with_subject;
    // Plan and budget are the ones that just drew a bar, so the empty list below comes from this
    // count alone.
    with_subject.subject_figures = 1;
    std::vector<Figure> none;
    StageContext none_stage{s.budget, s.plan, with_subject, divider_sentence, "voltage-divider", none};
    prefix_and_fallback_stage(none_stage);
    EXPECT_TRUE(none.empty());

    // Two engine figures already: the stage does nothing.
    std::vector<Figure> two(2);
    ProbeResults two_probes;
    StageContext two_stage{s.budget, s.plan, two_probes, divider_sentence, "voltage-divider", two};
    prefix_and_fallback_stage(two_stage);
    // The same plan draws a bar into an empty list, so an unchanged size shows that the two
    // figures stopped the stage.
    EXPECT_EQ(two.size(), 2u);
}

}  // namespace
}  // namespace tn
