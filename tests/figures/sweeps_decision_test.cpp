// The decision grid over two whole inputs, on the real subject model: the
// nature of a load (lagging, leading, unity) over the voltage and current
// phase angles, checked cell by cell against the sign of their difference.
#include <gtest/gtest.h>

#include "figures/decision_figure.hpp"
#include "sweeps_fixture.hpp"

namespace tn {
namespace {

using sweeps_test::count_of;
using sweeps_test::Solved;

std::vector<NamedInput> power_inputs() {
    std::vector<NamedInput> inputs;
    inputs.push_back({"V", InputValue::text("230 V")});
    inputs.push_back({"V_phase", InputValue::integer(0)});
    inputs.push_back({"I", InputValue::text("10 A")});
    inputs.push_back({"I_phase", InputValue::integer(0)});
    return inputs;
}

// Wide inputs at 0 sweep from -3 to 3 degrees.
SweepInput phase_input(std::string name, std::string label) {
    SweepInput s = sweeps_test::whole_input(std::move(name), std::move(label), "", 0.0, {});
    s.wide = true;
    s.watched_output = "nature";
    return s;
}

TEST(SweepsDecision, NatureOfTheLoadOverBothPhaseAngles) {
    Solved s("complex_power", power_inputs());
    ASSERT_TRUE(s.is_solved());
    const SweepInput v = phase_input("V_phase", "voltage phase angle in degrees");
    const SweepInput i = phase_input("I_phase", "current phase angle in degrees");
    const std::optional<FigureBody> f = draw_decision_figure(s.budget, s.plan, v, i);
    ASSERT_TRUE(f);
    // 400 re-solves afford 11 x 11 cells: ten samples from -3 to 3 and the user's 0.
    EXPECT_EQ(s.budget.solves, 121u);
    EXPECT_EQ(f->title, "Lagging (inductive), leading (capacitive) or unity over V_phase and I_phase");
    EXPECT_EQ(
        f->caption,
        "Lagging (inductive), leading (capacitive) or unity for 121 11 x 11 combinations of V_phase and "
        "I_phase around your inputs (the other inputs as entered); the ring marks your inputs, which give "
        "unity. Blank cells admit no answer.");
    // Columns are the voltage angle, rows the current angle: the current lags
    // above the diagonal, leads below it and is in phase on it. The first cell
    // (both -3) is unity, so the classes go unity, lagging, leading; each
    // label also has one legend swatch.
    std::size_t lagging = 0;
    std::size_t leading = 0;
    std::size_t unity = 0;
    const std::vector<double> samples = sweep_samples(v, 10);
    ASSERT_EQ(samples.size(), 11u);
    for (const double y : samples)
        for (const double x : samples) (x > y ? lagging : x < y ? leading : unity)++;
    EXPECT_EQ(count_of(f->body, "<rect class=\"tnp-b\" "), unity + 1);
    EXPECT_EQ(count_of(f->body, "<rect class=\"tnp-b2\" "), lagging + 1);
    EXPECT_EQ(count_of(f->body, "<rect class=\"tnp-b3\" "), leading + 1);
    sweeps_test::expect_clean_markup(f->body);
}

TEST(SweepsDecision, TheBudgetSetsTheSideOfTheGrid) {
    struct Case {
        std::uint64_t remaining;
        std::uint64_t solves;  // side x side, or none at all
    };
    // 24 gives a side of 4 (no grid); 25 a side of 5; 60 allows 36 cells, a side
    // of 6; 201 allows 120, a side of 10. The side less one samples are asked
    // for, and when the user's 0 is among them no sample is added: 5 x 5 for
    // the side 6, 9 x 9 for the side 10.
    const Case cases[] = {{24, 0}, {25, 25}, {60, 25}, {201, 81}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        Solved s("complex_power", power_inputs(), c.remaining);
        const SweepInput v = phase_input("V_phase", "voltage phase angle in degrees");
        const SweepInput i = phase_input("I_phase", "current phase angle in degrees");
        const std::optional<FigureBody> f = draw_decision_figure(s.budget, s.plan, v, i);
        EXPECT_EQ(f.has_value(), c.solves > 0);
        EXPECT_EQ(s.budget.solves, c.solves);
    }
}

TEST(SweepsDecision, OneCategoryEverywhereGivesNoGrid) {
    std::vector<NamedInput> inputs = power_inputs();
    inputs[3].value = InputValue::integer(-30);  // lagging all over +-3 degrees of voltage angle
    Solved s("complex_power", std::move(inputs));
    SweepInput v = phase_input("V_phase", "voltage phase angle in degrees");
    SweepInput i = sweeps_test::whole_input("I_phase", "current phase angle in degrees", "", -30.0, {});
    EXPECT_FALSE(draw_decision_figure(s.budget, s.plan, v, i));
}

TEST(SweepsDecision, ThinningKeepsBothEnds) {
    const std::vector<double> ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(thin_samples(ten, 4), (std::vector<double>{0, 3, 6, 9}));
    EXPECT_EQ(thin_samples(ten, 10), ten);
    EXPECT_EQ(thin_samples(ten, 12), ten);
}

}  // namespace
}  // namespace tn
