// The charts of capabilities that have not landed, on a test model whose
// procedures follow the textbook formulas (values cross-checked in python3):
// Bode, root locus, block diagram, Routh column, step response, coefficients,
// system and state-space matrices, series RLC step charts, the MOSFET curve and
// the lead compensator's field chart.
#include <gtest/gtest.h>

#include "figure_geometry.hpp"

#include "charts_test_support.hpp"
#include "control_model_support.hpp"
#include "figures_charts/chart_figures.hpp"
#include "figures_charts/figure_charts.hpp"

namespace {

using charts_test::contains;
using charts_test::control_model;
using charts_test::count_of;
using charts_test::Handmade;
using charts_test::only_figure;
using charts_test::Solved;

// Draws control and device charts on a test model and checks their slugs, titles, texts and solve
// counts. Two kinds of context feed them: Solved runs the model on the inputs, while Handmade
// supplies the outputs directly, so a chart can meet values of the test's choosing. Curves are
// sampled by further solves of the model, counted in solves_used and bounded by the context's
// limit. Tests with a limit of 0 therefore show what a chart draws from the answer alone. An empty
// slot means that the chart declined its input.
TEST(BodeDiagram, PointComputed) {
    Solved s("bode_point", R"j({"num": [10], "den": [1, 3, 2], "w": 1})j", 400, control_model());
    ASSERT_TRUE(s.solved()) << s.answer.message;
    const auto figure = only_figure(*s.context);
    // No figure is a normal result, so its presence is asserted before the fields are read.
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->kind, "bode");
    EXPECT_EQ(figure->slug, "bode-point-bode");
    EXPECT_EQ(figure->title, "Bode diagram with the point computed");
    charts_test::expect_clean_figure(*figure);
    // One solve for each of the 61 frequencies in the caption. The first solve, which made the
    // answer, is not in this count.
    EXPECT_EQ(s.context->solves_used, 61U);
    // python3: G(j) = 10 / (1 + 3j): 10 dB, -71.57°
    EXPECT_TRUE(contains(figure->svg, "|G| = 10 dB, phase -71.57° at ω = 1 rad/s"));
    EXPECT_TRUE(contains(figure->svg, ">10 dB<"));
    EXPECT_TRUE(contains(figure->svg, ">-71.57°<"));
    EXPECT_TRUE(contains(figure->svg, "height=\"680\""));
    EXPECT_TRUE(contains(figure->caption, "of G(s) = (10) / (s² + 3s + 2) at 61 frequencies from "));
    EXPECT_TRUE(contains(figure->caption, ". Marked: the point computed at ω = 1 rad/s."));
}

TEST(BodeDiagram, MarginsAndLeftOut) {
    // python3: G = 2 / (s + 1)^3 crosses -180° at ω = √3 with |G| = 0.25, a gain margin of 12.04 dB
    Handmade gain("gain_margin", R"j({"gain_margin_db": 12.04, "phase_crossover": 1.7320508075688772})j", {},
                  R"j({"num": [2], "den": [1, 3, 3, 1]})j", 400, control_model());
    auto figure = only_figure(*gain.context);
    ASSERT_TRUE(figure);
    charts_test::expect_clean_figure(*figure);
    EXPECT_EQ(figure->title, "Bode diagram with the gain margin");
    // The margin is marked on the magnitude curve with its sign turned: at ω = √3 the gain is 2 /
    // 2³ = 0.25, which lies 12.04 dB below 0 dB.
    EXPECT_TRUE(contains(figure->svg, ">-12.04 dB<"));
    EXPECT_TRUE(contains(figure->svg, ">-180°<"));
    EXPECT_TRUE(contains(figure->caption, "and the gain margin computed, 12.04 dB."));
    // The phase of (s + 1)^3 runs on past -180° to near -270° without wrapping back: a tick at -250.
    EXPECT_TRUE(contains(figure->svg, "text-anchor=\"end\">-250</text>"));
    // A phase of -210° wrapped into ±180° would be drawn at 150°, so a tick there would betray a
    // jump in the curve.
    EXPECT_FALSE(contains(figure->svg, "text-anchor=\"end\">150</text>"));

    // At ω = 1 the denominator is -1 + j, of size √2, so the gain is 1 (0 dB) and the phase -135°,
    // which leaves 45° to -180°.
    Handmade phase("phase_margin", R"j({"phase_margin": 45, "gain_crossover": 1})j", {},
                   R"j({"num": [1.4142135623730951], "den": [1, 1, 0]})j", 400, control_model());
    figure = only_figure(*phase.context);
    ASSERT_TRUE(figure);
    charts_test::expect_clean_figure(*figure);
    EXPECT_TRUE(contains(figure->svg, ">0 dB<"));
    EXPECT_TRUE(contains(figure->svg, ">-135°<"));
    EXPECT_TRUE(contains(figure->svg, "phase margin 45° at ω = 1 rad/s"));

    Solved zero("bode_point", R"j({"num": [10], "den": [1, 3, 2], "w": 0})j", 400, control_model());
    // The model accepts ω = 0, so the missing figure is the chart's own decision: zero has no
    // place on a logarithmic frequency axis.
    ASSERT_TRUE(zero.solved());
    EXPECT_FALSE(only_figure(*zero.context));
    // One sample solved is too few.
    Solved one("bode_point", R"j({"num": [10], "den": [1, 3, 2], "w": 1})j", 1, control_model());
    EXPECT_FALSE(only_figure(*one.context));
}

TEST(RootLocus, PolesMarkedAndTraced) {
    // python3: s² + 2s + 5 + 2 has the roots -1 ± 2.449j
    Solved s("closed_loop_poles", R"j({"num": [1], "den": [1, 2, 5], "K": 2})j", 400, control_model());
    ASSERT_TRUE(s.solved()) << s.answer.message;
    const auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->slug, "closed-loop-poles-locus");
    EXPECT_EQ(figure->title, "Root locus: closed-loop poles as the gain grows");
    charts_test::expect_clean_figure(*figure);
    // One solve for each of the 41 gains; the marked poles come from the answer already there.
    EXPECT_EQ(s.context->solves_used, 41U);
    EXPECT_TRUE(contains(figure->svg, "poles at K = 2 (stable: yes)"));
    EXPECT_TRUE(contains(figure->svg, ">-1 + 2.449j<"));
    EXPECT_TRUE(contains(figure->svg, ">-1 - 2.449j<"));
    // Searching backwards from position 0 can only match at the start, so this compares the
    // beginning of the caption. The gains span two decades either side of the K given: 2 / 100 =
    // 0.02 to 2 · 100 = 200.
    EXPECT_EQ(figure->caption.rfind(
                  "Closed-loop poles of K·G(s) under unity feedback for 41 gains K from 0.02 to 200 "
                  "(logarithmic steps), each set computed by the model. Marked: the poles at K = 2: "
                  "-1 + 2.449j, -1 - 2.449j.",
                  0),
              0U);
    // Without K the gains run from 0.01 to 100; with no solves left only the marks are drawn.
    Handmade bare("closed_loop_poles",
                  R"j({"poles": [{"re": 3, "im": 0}, {"re": 1, "im": 2}], "stable": false})j", {}, "{}", 0,
                  control_model());
    const auto marks = only_figure(*bare.context);
    ASSERT_TRUE(marks);
    // A missing K counts as 1, which gives the range 0.01 to 100 by the same rule.
    EXPECT_TRUE(contains(marks->caption, "from 0.01 to 100"));
    EXPECT_TRUE(contains(marks->caption, "the poles at K = 1: 3, 1 + 2j."));
    // Logarithmic steps around a negative gain are impossible, so K = -2 draws nothing even though
    // poles are given.
    Handmade negative("closed_loop_poles", R"j({"poles": [-1]})j", {{"K", -2}}, "{}", 400, control_model());
    EXPECT_FALSE(only_figure(*negative.context));
}

TEST(FeedbackBlock, LabelsFromTheAnswer) {
    // The limit of 0 shows that the block diagram needs no solve: its labels come from the inputs
    // and the answer.
    Handmade s("steady_state_error", R"j({"system_type": 1})j", {}, R"j({"num": [10], "den": [1, 3, 2]})j", 0,
               control_model());
    auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->slug, "steady-state-error-block");
    EXPECT_EQ(figure->title, "Feedback loop and its steady-state error");
    charts_test::expect_clean_figure(*figure);
    EXPECT_TRUE(contains(figure->svg, ">(10) / (s² + 3s + 2)</text>"));
    // The box and its outline must share one rectangle, 140 by 48 around the point (270, 100).
    EXPECT_TRUE(contains(
        figure->svg,
        R"j(<rect class="tnp-ka" x="200.0" y="76.0" width="140.0" height="48.0"/><rect class="tnp-k" x="200.0" y="76.0" width="140.0" height="48.0" rx="4"/>)j"));
    EXPECT_TRUE(contains(figure->svg, ">type 1</text>"));
    // No input kind was given, so the loop is drawn with a step.
    EXPECT_TRUE(contains(figure->svg, ">step</text>"));
    EXPECT_EQ(figure->caption.rfind(
                  "Unity-feedback loop with the open-loop G(s) = (10) / (s² + 3s + 2) as given and a "
                  "step input. Labelled with what was computed: type 1.",
                  0),
              0U);
    // With all three outputs present the label joins them in a fixed order: error, constant, type.
    // The numbers agree with the loop: 10 / (s(s + 2)) has the ramp constant 10 / 2 = 5 and the
    // error 1 / 5 = 0.2.
    Handmade ramp("steady_state_error",
                  R"j({"steady_state_error": 0.2, "error_constant": 5, "system_type": 1})j", {},
                  R"j({"num": [10], "den": [1, 2, 0], "input": "ramp"})j", 400, control_model());
    figure = only_figure(*ramp.context);
    ASSERT_TRUE(figure);
    EXPECT_TRUE(contains(figure->svg, ">steady-state error 0.2, error constant 5, type 1</text>"));
    EXPECT_TRUE(contains(figure->caption, "a ramp input."));
    Handmade none("steady_state_error", "{}", {}, R"j({"num": [10], "den": [1, 3, 2]})j", 400,
                  control_model());
    // With no output to show there is no figure, although the transfer function itself could be
    // written.
    EXPECT_FALSE(only_figure(*none.context));
}

TEST(SystemMatrices, SizesAndLabels) {
    Handmade s("controllability_observability", R"j({"controllability_rank": 2, "observability_rank": 1})j",
               {}, R"j({"A": [[0, 1], [-2, -3]], "B": [0, 1], "C": [1, 0]})j", 0, control_model());
    auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->slug, "controllability-observability-matrix");
    EXPECT_EQ(figure->title, "The system matrices A, B and C");
    charts_test::expect_clean_figure(*figure);
    EXPECT_TRUE(contains(figure->svg, "ranks: controllability 2, observability 1"));
    // The order is the size of A, here 2, and gives the ranks something to be compared with: 2 is
    // full and 1 is not.
    EXPECT_TRUE(
        contains(figure->caption, "computed: controllability rank 2, observability rank 1 (order 2)."));
    Handmade wrong("controllability_observability",
                   R"j({"controllability_rank": 2, "observability_rank": 2})j", {},
                   R"j({"A": [[0, 1], [-2, -3]], "B": [0, 1, 2], "C": [1, 0]})j", 0, control_model());
    // B has three entries against an A of order 2, so the matrices do not fit together and nothing
    // is drawn, even with both ranks given.
    EXPECT_FALSE(only_figure(*wrong.context));
    // Order 10 is the largest that is drawn. Both sizes run through the same code, so only the
    // size can make the difference.
    for (const int n : {10, 11}) {
        std::string a = "[", b = "[";
        for (int i = 0; i < n; ++i) {
            a += std::string(i ? ", " : "") + "[";
            // Builds the identity matrix row by row, with a separator before all but the first
            // entry. B and C are all ones, and as A·B = B the ranks of 1 in the answer are the
            // true ones.
            for (int j = 0; j < n; ++j) a += std::string(j ? ", " : "") + (i == j ? "1" : "0");
            a += "]";
            b += std::string(i ? ", " : "") + "1";
        }
        a += "]";
        b += "]";
        Handmade big("controllability_observability",
                     R"j({"controllability_rank": 1, "observability_rank": 1})j", {},
                     "{\"A\": " + a + ", \"B\": " + b + ", \"C\": " + b + "}", 0, control_model());
        EXPECT_EQ(only_figure(*big.context).has_value(), n == 10);
    }
}

TEST(RouthColumn, SignChanges) {
    Handmade s("routh_hurwitz", R"j({"first_column": [1, 2, -1, 3], "rhp_roots": 2})j", {}, "{}", 0,
               control_model());
    auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->slug, "routh-hurwitz-routh");
    charts_test::expect_clean_figure(*figure);
    // The signs turn from 2 to -1 and again from -1 to 3, which makes two changes.
    EXPECT_TRUE(contains(figure->svg, "2 sign changes: 2 right-half-plane roots"));
    // Four entries belong to a cubic, so the rows are labelled from s^3 down to s^0.
    EXPECT_TRUE(contains(figure->svg, ">s^3<"));
    EXPECT_TRUE(contains(figure->svg, ">s^0<"));
    EXPECT_TRUE(contains(figure->caption,
                         "(highest power first): 1, 2, -1, 3. 2 sign change(s) (highlighted), so 2 "
                         "root(s) in the right half-plane."));
    Handmade zero("routh_hurwitz", R"j({"first_column": [1, 0, -1]})j", {}, "{}", 0, control_model());
    figure = only_figure(*zero.context);
    ASSERT_TRUE(figure);
    // Only neighbours of opposite sign count as a change. Neither 1 and 0 nor 0 and -1 are such a
    // pair, so the text says 0.
    EXPECT_TRUE(contains(figure->svg, "0 sign changes: 0 right-half-plane roots"));
    std::string long_column = "{\"first_column\": [1";
    // Adds 24 entries to the one already there. A column of 25 is past what the chart draws.
    for (int i = 1; i < 25; ++i) long_column += ", 1";
    Handmade tall("routh_hurwitz", long_column + "]}", {}, "{}", 0, control_model());
    EXPECT_FALSE(only_figure(*tall.context));
}

TEST(SecondOrderStep, ResponseFromSeriesRlc) {
    // python3: ζ = 0.5, ωn = 2: Tp = π / (ωn √(1 - ζ²)) = 1.814, Mp = exp(-π ζ / √(1 - ζ²)) = 0.163
    Handmade s(
        "second_order_step",
        R"j({"peak_time": 1.8137993642342178, "overshoot": 0.16303353482158756, "settling_time": 4, "rise_time": 0.8})j",
        {{"zeta", 0.5}, {"wn", 2}}, "{}", 400, control_model());
    const auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->slug, "second-order-step-step");
    EXPECT_EQ(figure->title, "Step response with overshoot and settling time");
    charts_test::expect_clean_figure(*figure);
    // One solve per instant, 61 in all; the peak, overshoot and times are taken from the answer.
    EXPECT_EQ(s.context->solves_used, 61U);
    // The overshoot is a fraction in the answer and a percentage in the text, 0.163 to 16.3 %, and
    // 0.8 s takes a prefix to become 800 ms.
    EXPECT_TRUE(contains(figure->svg, "overshoot 16.3 %, ts 4 s, tr 800 ms"));
    // The peak is the final value 1 plus the overshoot: 1 + 0.163 = 1.163.
    EXPECT_TRUE(contains(figure->svg, "peak 1.163 at 1.814 s"));
    EXPECT_TRUE(contains(figure->svg, ">2 % band<"));
    EXPECT_TRUE(contains(figure->caption, "with ζ = 0.5 and ωn = 2 rad/s,"));
    Handmade slow("second_order_step", "{}", {{"zeta", 0}, {"wn", 2}}, "{}", 400, control_model());
    EXPECT_FALSE(only_figure(*slow.context));
}

TEST(SecondOrderStep, ALightlyDampedResponseIsSampledFinely) {
    // python3: ζ = 0.1, ωn = 2: Tp = π / (2 √0.99) = 1.5787, Mp = exp(-0.1 π / √0.99) = 0.7292,
    // ts = 4 / (ζ ωn) = 20; the plot runs to 30 s, 30 · 2 √0.99 / 2π = 9.5 periods, 24 instants each.
    Handmade s("second_order_step",
               R"j({"peak_time": 1.5787, "overshoot": 0.72925, "settling_time": 20, "rise_time": 0.55})j",
               {{"zeta", 0.1}, {"wn", 2}}, "{}", 400, control_model());
    const auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    // The 229 intervals need 230 instants, as both ends are sampled. The number grows with the
    // periods shown, so that a long ringing response keeps its peaks.
    EXPECT_EQ(s.context->solves_used, 230U);  // ceil(24 · 9.50) = 229 intervals
    EXPECT_TRUE(contains(figure->caption, "at 230 instants"));
    // At 61 instants the drawn first peak fell 0.05 short of 1.729; now the highest sample is within
    // 0.5 % of it (in pixels: the response's least y against the marker's).
    const auto g = tn_test::read_geometry(figure->svg);
    // Both lists are asserted to be non-empty because front() on an empty one is undefined. The
    // first path is taken as the response, so the chart must draw that curve before other paths.
    ASSERT_FALSE(g.paths.empty());
    ASSERT_FALSE(g.markers.empty());
    double top = 1e9;
    // SVG y grows downwards, so the highest point of the curve has the least y. The start value of
    // 1e9 lies below any canvas.
    for (const auto& [x, y] : g.paths.front().points) top = std::min(top, y);
    // The peak's marker is the ring of radius 6.
    const auto peak = std::find_if(g.markers.begin(), g.markers.end(), [](const tn_test::GeoBox& b) {
        // A ring of radius 6 is 12 wide. The small tolerance absorbs rounding in the coordinates,
        // while markers of other sizes are passed over.
        return std::fabs(b.right - b.left - 12) < 1e-9;
    });
    // Must hold before the iterator is read, as the end iterator points at no marker.
    ASSERT_NE(peak, g.markers.end());
    const double marker_y = (peak->top + peak->bottom) / 2;
    // Compares in pixels: the highest sample may miss the centre of the peak's ring by at most
    // 1.5.
    EXPECT_NEAR(top, marker_y, 1.5);
}

TEST(StateSpace, MatricesAndCoefficients) {
    Handmade s("state_space_to_tf", R"j({"num": [1], "den": [1, 3, 2]})j", {},
               R"j({"A": [[0, 1], [-2, -3]], "B": [0, 1], "C": [1, 0]})j", 0, control_model());
    // This key draws two charts, so the slots are read directly; only_figure would return nothing
    // for more than one.
    const auto slots = ee::figure_slots(*s.context);
    ASSERT_EQ(slots.size(), 2U);
    // A slot can be present but empty, so each is checked on its own before it is read.
    ASSERT_TRUE(slots[0]);
    ASSERT_TRUE(slots[1]);
    EXPECT_EQ(slots[0]->slug, "state-space-to-tf-matrix");
    EXPECT_EQ(slots[0]->title, "The state-space model as matrices");
    EXPECT_EQ(slots[1]->slug, "state-space-to-tf-series");
    EXPECT_EQ(slots[1]->title, "Transfer function coefficients");
    charts_test::expect_clean_figure(*slots[0]);
    charts_test::expect_clean_figure(*slots[1]);
    // The matrices and the answer agree: with this A, B and C, C(sI - A)⁻¹B is 1 / (s² + 3s + 2).
    EXPECT_TRUE(contains(slots[0]->svg, "G(s) = (1) / (s² + 3s + 2)"));
    EXPECT_TRUE(contains(slots[0]->svg, ">B, D<"));
    // The denominator's three coefficients set the categories, and the constant term is named 1.
    for (const char* category : {">s^2<", ">s<", ">1<"})
        EXPECT_TRUE(contains(slots[1]->svg, category)) << category;
    EXPECT_TRUE(contains(slots[1]->caption, "by power of s: G(s) = (1) / (s² + 3s + 2)."));
}

TEST(SeriesRlcStep, ThreeKindsOfResponse) {
    Solved s("series_rlc_step", R"j({"R": 10, "L": 0.001, "C": 1e-6, "V": 1, "t": 0.0001})j", 400,
             control_model());
    ASSERT_TRUE(s.solved()) << s.answer.message;
    // Calls the chart by its own function, since this key has a second chart that is checked
    // separately below.
    const auto figure = ee::series_rlc_step_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->slug, "series-rlc-step-response");
    EXPECT_EQ(figure->title, "Series RLC step response: under-, critically and over-damped");
    charts_test::expect_clean_figure(*figure);
    // python3: Rc = 2 √(L / C) = 63.25 Ω, the third 2.4 Rc = 151.8 Ω
    EXPECT_TRUE(contains(figure->caption, "(10 Ω under; 63.25 Ω critically; 151.8 Ω over), 61 instants"));
    // 62 solves for each of the three curves, 186 in all: one more than its 61 instants. The count
    // is read before the next chart is drawn, because that chart's cells are computations too.
    EXPECT_EQ(s.context->solves_used, 3U * 62U);
    const auto kinds = ee::series_rlc_step_kind_figure(*s.context);
    ASSERT_TRUE(kinds);
    EXPECT_EQ(kinds->slug, "series-rlc-step-decision");
    EXPECT_EQ(kinds->title, "Where the step response changes its kind");
    charts_test::expect_clean_figure(*kinds);
    EXPECT_TRUE(contains(kinds->caption, "each of the 99 cells is one computation of the model"));
    EXPECT_TRUE(contains(kinds->svg, ">underdamped here<"));

    // R equals 2 √(L / C) here, so the entered and the critical resistance are the same curve and
    // only two are left.
    Solved at_rc("series_rlc_step",
                 R"j({"R": 63.245553203367585, "L": 0.001, "C": 1e-6, "V": 1, "t": 0.0001})j", 400,
                 control_model());
    ASSERT_TRUE(at_rc.solved());
    const auto two = ee::series_rlc_step_figure(*at_rc.context);
    ASSERT_TRUE(two);
    // Each curve's resistance is followed by " Ω " in the caption, so the number of matches is the
    // number of curves.
    EXPECT_EQ(count_of(two->caption, " Ω "), 2U);
    Solved at_zero("series_rlc_step", R"j({"R": 10, "L": 0.001, "C": 1e-6, "V": 1, "t": 0})j", 400,
                   control_model());
    ASSERT_TRUE(at_zero.solved());
    // The model solves t = 0, but the chart gives no figure for it.
    EXPECT_FALSE(ee::series_rlc_step_figure(*at_zero.context));
}

TEST(DeviceCharts, MosfetAndLeadCompensator) {
    Solved s("mosfet_saturation", R"j({"VGS": 3, "VTH": 1, "k": 2})j", 400, control_model());
    ASSERT_TRUE(s.solved()) << s.answer.message;
    const auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->slug, "mosfet-saturation-transfer");
    charts_test::expect_clean_figure(*figure);
    // python3: ID = k (VGS - VTH)² / 2 = 4 mA; the sweep runs to max(4.5, 2, 3) = 4.5 V
    EXPECT_TRUE(contains(figure->svg, ">overdrive 2 V<"));
    // k (VGS - VTH)² / 2 = 2 · 2² / 2 = 4, where the overdrive is 3 - 1 = 2 V.
    EXPECT_TRUE(contains(figure->svg, ">ID = 4 mA<"));
    EXPECT_TRUE(contains(figure->caption, "from VTH = 1 V to 4.5 V,"));
    // The sweep costs 41 solves, one for each point of the curve.
    EXPECT_EQ(s.context->solves_used, 41U);

    Solved lead("lead_compensator", R"j({"z": 1, "p": 10})j", 400, control_model());
    ASSERT_TRUE(lead.solved()) << lead.answer.message;
    const auto field = only_figure(*lead.context);
    ASSERT_TRUE(field);
    charts_test::expect_clean_figure(*field);
    EXPECT_EQ(field->title, "Maximum phase lead over the zero and pole frequencies");
    // python3: asin(9 / 11) = 54.9°
    EXPECT_TRUE(contains(field->svg, ">phase_max_deg = 54.9<"));
    // Each axis spans a decade either side of the value entered: z = 1 gives 0.1 to 10 and p = 10
    // gives 1 to 100. The text stops before the cell count, so the grid can change without
    // breaking this check.
    EXPECT_TRUE(contains(field->caption,
                         "over z from 0.1 to 10 and p from 1 to 100 (logarithmic axes): each of the "));
}

}  // namespace
