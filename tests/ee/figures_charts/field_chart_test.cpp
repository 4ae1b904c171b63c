// The field charts of landed capabilities, from real solves; the cells are
// checked against rectangles worked out in python3.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "charts_test_support.hpp"
#include "figures_charts/chart_figures.hpp"
#include "figures_charts/figure_charts.hpp"

namespace {

using charts_test::contains;
using charts_test::count_of;
using charts_test::Solved;

// Solves a procedure through Solved, asks ee::figure_slots for the charts of its context, and
// compares the SVG and caption text with values worked out by hand. The first test pins the
// geometry and shading of one chart, the second the input ranges and units, and the third what a
// small limit on solves does. The chart spends solves while it is drawn, so solves_used is read
// after figure_slots. An empty slot means no figure was drawn, so slots are checked before they
// are dereferenced.
TEST(FieldChart, MagnitudeOverRealAndImaginary) {
    Solved s("rectangular_to_polar", R"j({"real": 3, "imag": 4})j");
    ASSERT_TRUE(s.solved());
    const auto slots = ee::figure_slots(*s.context);
    ASSERT_EQ(slots.size(), 1U);
    ASSERT_TRUE(slots[0]);
    const tn::Figure& figure = *slots[0];
    EXPECT_EQ(figure.kind, "field");
    EXPECT_EQ(figure.slug, "rectangular-to-polar-field");
    EXPECT_EQ(figure.title, "Magnitude over the real and imaginary parts");
    charts_test::expect_clean_figure(figure);
    // 143 is 13 columns by 11 rows. Equal solves_used shows one solve per cell and none extra for
    // the marked point.
    EXPECT_EQ(count_of(figure.svg, "class=\"tnp-hp\""), 143U);
    EXPECT_EQ(s.context->solves_used, 143U);
    // The lower left, middle and upper right cells. Border cells are half size, so the columns
    // take 11 * 34 + 2 * 17 = 408 points and the rows 9 * 23.4 + 2 * 11.7 = 234. Opacity runs
    // linearly from 0.08 at magnitude 2.5 to 0.90 at 7.5, so the middle value 5 gives 0.08 + 0.82
    // * 0.5 = 0.49.
    for (const char* rect : {
             R"j(<rect class="tnp-hp" x="96.0" y="266.3" width="17.0" height="11.7" fill-opacity="0.08"/>)j",
             R"j(<rect class="tnp-hp" x="283.0" y="149.3" width="34.0" height="23.4" fill-opacity="0.49"/>)j",
             R"j(<rect class="tnp-hp" x="487.0" y="44.0" width="17.0" height="11.7" fill-opacity="0.90"/>)j",
         })
        EXPECT_TRUE(contains(figure.svg, rect)) << rect;
    // The cells tile the plot edge to edge, unsmoothed: the 143 of them cover its 408 by 234
    // points once, where overlapping translucent cells once showed a darker mesh at every seam.
    EXPECT_TRUE(contains(figure.svg, R"j(<g shape-rendering="crispEdges"><rect class="tnp-hp")j"));
    double area = 0;
    for (std::size_t at = figure.svg.find("<rect class=\"tnp-hp\""); at != std::string::npos;
         at = figure.svg.find("<rect class=\"tnp-hp\"", at + 1)) {
        double x = 0, y = 0, w = 0, h = 0;
        // sscanf must convert all four numbers; a change in attribute order or spacing stops the
        // test here instead of adding zeros to the area.
        ASSERT_EQ(
            std::sscanf(figure.svg.c_str() + at,
                        R"j(<rect class="tnp-hp" x="%lf" y="%lf" width="%lf" height="%lf")j", &x, &y, &w, &h),
            4);
        area += w * h;
    }
    // The tolerance leaves room for coordinates printed to one decimal.
    EXPECT_NEAR(area, 408.0 * 234.0, 1.0);
    // The marker sits at the centre of the middle cell: 283 + 34 / 2 = 300 and 149.3 + 23.4 / 2 =
    // 161.
    EXPECT_TRUE(contains(figure.svg, R"j(<circle class="tnp-k" cx="300.0" cy="161.0" r="8"/>)j"));
    // The ends of the scale are the corner values: sqrt(1.5² + 2²) = 2.5 and sqrt(4.5² + 6²) =
    // 7.5.
    EXPECT_TRUE(
        contains(figure.svg,
                 R"j(<text class="tnp-lt" x="504" y="37" text-anchor="end">light 2.5 to dark 7.5</text>)j"));
    EXPECT_TRUE(contains(figure.svg, ">magnitude = 5</text>"));
    // rfind with position 0 can match only at the start, so this is a prefix test and later
    // caption text is left free.
    EXPECT_EQ(figure.caption.rfind(
                  "Magnitude (magnitude) over real from 1.5 to 4.5 and imag from 2 to 6: each of the "
                  "143 cells is one computation of the model, shaded by its value (darker is larger; a "
                  "blank cell: inputs the model refuses). Marked: the inputs given, magnitude = 5.",
                  0),
              0U);
}

TEST(FieldChart, RangesAndUnits) {
    // A nonzero input v is expected to span v / 2 to 3v / 2, as 2 A gives 1 to 3. Zero has no such
    // span, so it takes half the other input's size each way: offset 0 V beside amplitude 10 V
    // gives -5 to 5, and real 0 beside imag 2 gives -1 to 1. The angle case goes 60 degrees to
    // either side, 30 giving -30 to 90.
    const struct {
        const char* key;
        const char* inputs;
        const char* caption_start;
        const char* axis_title;
    } cases[] = {
        {"inductor_energy", R"j({"L": "0.05 H", "I": "2 A"})j",
         "energy stored (energy) over I from 1 to 3 and L from 0.025 to 0.075:", "L (H)"},
        {"polar_to_rectangular", R"j({"magnitude": 10, "angle_deg": 30})j",
         "real part (real) over magnitude from 5 to 15 and angle_deg from -30 to 90:", "angle_deg"},
        {"rms_waveform", R"j({"shape": "sine", "amplitude": "10 V", "offset": "0 V"})j",
         "rms (rms) over amplitude from 5 to 15 and offset from -5 to 5:", "amplitude (V)"},
        {"rms_waveform", R"j({"shape": "sine", "amplitude": "0.5 V", "offset": "2 V"})j",
         "rms (rms) over amplitude from 0.25 to 0.75 and offset from 1 to 3:", "offset (V)"},
        {"rectangular_to_polar", R"j({"real": 0, "imag": 2})j",
         "magnitude (magnitude) over real from -1 to 1 and imag from 1 to 3:", "imag"},
    };
    for (const auto& c : cases) {
        Solved s(c.key, c.inputs);
        ASSERT_TRUE(s.solved()) << c.key << " " << s.answer.message;
        const auto slots = ee::figure_slots(*s.context);
        ASSERT_EQ(slots.size(), 1U);
        ASSERT_TRUE(slots[0]) << c.key;
        charts_test::expect_clean_figure(*slots[0]);
        EXPECT_FALSE(contains(slots[0]->caption, "logarithmic"));
        const std::string caption = slots[0]->caption;
        // The output's meaning comes from the pack; compare from the output symbol on.
        const std::string tail = std::string(c.caption_start).substr(std::string(c.caption_start).find('('));
        EXPECT_TRUE(contains(caption, tail)) << caption;
        // A sentence under the figure begins with a capital, whatever the pack's meaning.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(caption.front()))) << caption;
        // The closing bracket before and the end tag after make this match the whole label, so a
        // missing or extra unit fails.
        EXPECT_TRUE(contains(slots[0]->svg, std::string(">") + c.axis_title + "</text>")) << c.key;
    }
    // The output's value with its unit, as the answer's other figures write it.
    Solved energy("inductor_energy", R"j({"L": "0.05 H", "I": "2 A"})j");
    ASSERT_TRUE(energy.solved());
    const auto slots = ee::figure_slots(*energy.context);
    ASSERT_TRUE(slots[0]);
    // 0.5 * 0.05 * 2² = 0.1 J at the given inputs, and 0.5 * 0.075 * 3² = 0.3375 J at the upper
    // ends of both ranges.
    EXPECT_TRUE(contains(slots[0]->svg, ">energy = 0.1 J</text>")) << slots[0]->svg;
    EXPECT_TRUE(contains(slots[0]->svg, " to dark 0.3375 J</text>"));
}

TEST(FieldChart, TooFewCellsGiveNoFigure) {
    // The last argument limits the solves. With 3 the answer itself still succeeds and the slot is
    // still listed, but it is empty.
    Solved s("rectangular_to_polar", R"j({"real": 3, "imag": 4})j", 3);
    ASSERT_TRUE(s.solved());
    const auto slots = ee::figure_slots(*s.context);
    ASSERT_EQ(slots.size(), 1U);
    EXPECT_FALSE(slots[0]);
    // One more solve is enough for a coarse chart, and the caption must then state the real cell
    // count, 4, and not the usual 143.
    Solved four("rectangular_to_polar", R"j({"real": 3, "imag": 4})j", 4);
    const auto drawn = ee::figure_slots(*four.context);
    ASSERT_TRUE(drawn[0]);
    EXPECT_TRUE(contains(drawn[0]->caption, "each of the 4 cells"));
}

}  // namespace
