// The curve of an output against one input, drawn from re-solves of the real
// subject model: the texts of its title and caption, and the plotted points
// checked against the capability's own formula.
#include <gtest/gtest.h>

#include <cmath>

#include "figures/curve_figure.hpp"
#include "sweeps_fixture.hpp"

namespace tn {
namespace {

using sweeps_test::divider_inputs;
using sweeps_test::Solved;
using sweeps_test::whole_input;

SweepInput divider_r2() {
    return whole_input("R2", "bottom resistor (from the output to ground)", "ohm", 2000.0,
                       {PlotTarget::scalar("Vout")});
}

// Every plotted pixel lies on one affine image of (x, f(x)): both axes of the
// line chart are linear here, so the pixels agree with the formula up to the
// 0.1-pixel rounding of the markup.
void expect_points_follow(const std::vector<std::pair<double, double>>& pixels, const std::vector<double>& xs,
                          double (*f)(double)) {
    ASSERT_EQ(pixels.size(), xs.size());
    ASSERT_GE(xs.size(), 2u);
    const std::size_t last = xs.size() - 1;
    const double px_per_x = (pixels[last].first - pixels[0].first) / (xs[last] - xs[0]);
    const double py_per_y = (pixels[last].second - pixels[0].second) / (f(xs[last]) - f(xs[0]));
    for (std::size_t i = 0; i < xs.size(); ++i) {
        SCOPED_TRACE(xs[i]);
        EXPECT_NEAR(pixels[i].first, pixels[0].first + px_per_x * (xs[i] - xs[0]), 0.15);
        EXPECT_NEAR(pixels[i].second, pixels[0].second + py_per_y * (f(xs[i]) - f(xs[0])), 0.15);
    }
}

double divider_vout(double r2) {
    return 12.0 * r2 / (1000.0 + r2);
}

TEST(SweepsCurve, DividerOutputAgainstTheBottomResistor) {
    Solved s("voltage_divider", divider_inputs());
    ASSERT_TRUE(s.is_solved());
    const std::optional<FigureBody> f = draw_sweep_figure(s.budget, s.plan, divider_r2(), 9);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title,
              "Output voltage across R2 (unloaded) as bottom resistor (from the output to ground) varies");
    EXPECT_EQ(f->caption,
              "Output voltage across R2 (unloaded) as R2 runs from 500 to 3500 Ω, every other input as you "
              "entered it (9 solutions). Marked: your R2 = 2000 Ω gives Vout = 8 V.");
    // Nine samples over 0.25 to 1.75 times 2000 ohm; the user's own needs no re-solve.
    EXPECT_EQ(s.budget.solves, 8u);
    std::vector<double> xs;
    for (int i = 0; i < 9; ++i) xs.push_back(500.0 + 375.0 * i);
    expect_points_follow(sweeps_test::path_points(f->body, "tnp-c"), xs, divider_vout);
    // The meaning, too long for the axis, is cut after a whole word and keeps its unit,
    // rather than giving way to the bare symbol.
    EXPECT_NE(f->body.find(">Output voltage across R2… (V)<"), std::string::npos);
    EXPECT_EQ(f->body.find(">Vout (V)<"), std::string::npos);
    // The marked point's values with their units, the ohm as the axis title writes it.
    EXPECT_NE(f->body.find("Vout = 8 V at R2 = 2000 Ω"), std::string::npos);
    sweeps_test::expect_clean_markup(f->body);
}

TEST(SweepsCurve, TooFewAnswersOrAFlatOutputGiveNoCurve) {
    {  // one re-solve allowed: the user's value and one end are two points, too few for a real input
        Solved s("voltage_divider", divider_inputs(), 1);
        EXPECT_FALSE(draw_sweep_figure(s.budget, s.plan, divider_r2(), 9));
        EXPECT_EQ(s.budget.solves, 1u);
    }
    {  // two: both ends come first in the spread order, and three points draw
        Solved s("voltage_divider", divider_inputs(), 2);
        const std::optional<FigureBody> f = draw_sweep_figure(s.budget, s.plan, divider_r2(), 9);
        ASSERT_TRUE(f);
        EXPECT_NE(
            f->caption.find("runs from 500 to 3500 Ω, every other input as you entered it (3 solutions)."),
            std::string::npos);
        expect_points_follow(sweeps_test::path_points(f->body, "tnp-c"), {500.0, 2000.0, 3500.0},
                             divider_vout);
    }
    {  // the efficiency at maximum power transfer is one half for every source voltage
        std::vector<NamedInput> inputs;
        inputs.push_back({"Vth", InputValue::text("12 V")});
        inputs.push_back({"Rth", InputValue::text("6 ohm")});
        Solved s("max_power_transfer", std::move(inputs));
        ASSERT_TRUE(s.is_solved());
        const SweepInput vth = whole_input("Vth", "Thevenin (open-circuit) voltage", "V", 12.0,
                                           {PlotTarget::scalar("efficiency")});
        EXPECT_FALSE(draw_sweep_figure(s.budget, s.plan, vth, 5));
        EXPECT_GT(s.budget.solves, 0u);
    }
    {  // nothing to plot
        Solved s("voltage_divider", divider_inputs());
        SweepInput r2 = divider_r2();
        r2.targets.clear();
        EXPECT_FALSE(draw_sweep_figure(s.budget, s.plan, r2, 9));
        EXPECT_EQ(s.budget.solves, 0u);
    }
}

TEST(SweepsCurve, TwoPlottedOutputsShareOneValueAxis) {
    {  // Vout in V and I in A: the first output's unit names the axis
        Solved s("voltage_divider", divider_inputs());
        SweepInput r2 = divider_r2();
        r2.targets.push_back(PlotTarget::scalar("I"));
        const std::optional<FigureBody> f = draw_sweep_figure(s.budget, s.plan, r2, 5);
        ASSERT_TRUE(f);
        EXPECT_NE(f->body.find(">Value (V)<"), std::string::npos);
        EXPECT_EQ(sweeps_test::count_of(f->body, "<path class=\"tnp-c"), 2u);
    }
    {  // an efficiency without a unit first: plain "Value"
        std::vector<NamedInput> inputs;
        inputs.push_back({"Vth", InputValue::text("12 V")});
        inputs.push_back({"Rth", InputValue::text("6 ohm")});
        Solved s("max_power_transfer", std::move(inputs));
        const SweepInput vth = whole_input("Vth", "Thevenin (open-circuit) voltage", "V", 12.0,
                                           {PlotTarget::scalar("efficiency"), PlotTarget::scalar("Pmax")});
        const std::optional<FigureBody> f = draw_sweep_figure(s.budget, s.plan, vth, 5);
        ASSERT_TRUE(f);
        EXPECT_NE(f->body.find(">Value<"), std::string::npos);
        EXPECT_TRUE(f->caption.ends_with(" Marked: your Vth = 12 V gives efficiency = 0.5."));
    }
}

double adc_code(double bits) {
    return std::floor(1.2 / 5.0 * std::pow(2.0, bits));
}

TEST(SweepsCurve, AWalkStepsOutwardFromAWholeNumberWithinItsLimits) {
    std::vector<NamedInput> inputs;
    inputs.push_back({"Vin", InputValue::text("1.2 V")});
    inputs.push_back({"Vref", InputValue::text("5 V")});
    inputs.push_back({"bits", InputValue::integer(8)});
    Solved s("adc_conversion", std::move(inputs));
    ASSERT_TRUE(s.is_solved());
    SweepInput bits = whole_input("bits", "resolution in bits", "", 8.0, {PlotTarget::scalar("code")});
    bits.is_integer = true;
    bits.stepped = true;
    bits.min = 1.0;
    bits.max = 32.0;
    const std::optional<FigureBody> f = draw_sweep_figure(s.budget, s.plan, bits, 9);
    ASSERT_TRUE(f);
    // 7, 9, 6, 10, ... 1, 15, then 0 is below the minimum and 16 makes sixteen points.
    EXPECT_EQ(s.budget.solves, 15u);
    EXPECT_EQ(f->title, "Output code as resolution in bits varies");
    EXPECT_EQ(
        f->caption,
        "Output code as bits runs from 1 to 16, every other input as you entered it (16 solutions). Marked: "
        "your bits = 8 gives code = 61.");
    std::vector<double> xs;
    for (int b = 1; b <= 16; ++b) xs.push_back(b);
    expect_points_follow(sweeps_test::path_points(f->body, "tnp-c"), xs, adc_code);
    EXPECT_EQ(sweeps_test::count_of(f->body, "<circle class=\"tnp-d\""), 16u);  // whole numbers get dots
}

}  // namespace
}  // namespace tn
