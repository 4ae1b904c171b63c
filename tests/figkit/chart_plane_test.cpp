// Plane vectors and the complex plane: the equal-scale fit, pixels of tips and
// marks, label placement and classes, dots and marks capped. Pixels computed
// apart in python3.
#include <gtest/gtest.h>

#include "figure_geometry.hpp"

#include <charconv>
#include <limits>

#include "chart_markup.hpp"
#include "json/json.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace {

using chart_test::count_of;
using tn::ChartMark;
using tn::PlaneVector;

TEST(ChartFitEqualScale, EqualPixelsPerUnit) {
    // The larger half-span sets the scale: 2 for y against 1.5 for x. Widened by 1.16 it is 2.32,
    // so y runs 2 - 2.32 to 2 + 2.32. The plot is 408 px wide and 234 high, so x takes 2.32 * 408
    // / 234 = 4.045 to each side of its middle, 1.5.
    const auto [x, y] = tn::fit_equal_scale({3, 0}, {4, 0});
    EXPECT_DOUBLE_EQ(y.min, -0.32);
    EXPECT_DOUBLE_EQ(y.max, 4.32);
    EXPECT_NEAR(x.min, -2.545128205128205, 1e-12);
    EXPECT_NEAR(x.max, 5.545128205128205, 1e-12);
    EXPECT_NEAR((x.max - x.min) / 408, (y.max - y.min) / 234, 1e-15);
    EXPECT_EQ(x.pixel_from, 96);
    // The pixel_from end belongs to min: y starts at the bottom, 278, because SVG pixels grow
    // downward.
    EXPECT_EQ(y.pixel_from, 278);
    // All at (5, 5): the tiny half is lost beside 5, so both axes widen to 4.5 .. 5.5.
    const auto [px, py] = tn::fit_equal_scale({5, 5}, {5});
    EXPECT_EQ(px.min, 4.5);
    EXPECT_EQ(px.max, 5.5);
    EXPECT_EQ(py.min, 4.5);
    EXPECT_EQ(py.max, 5.5);
    // NaN values are ignored.
    const auto [nx, ny] = tn::fit_equal_scale({std::numeric_limits<double>::quiet_NaN(), 3, 0}, {4, 0});
    // A NaN let into the minimum or maximum would move or spoil these bounds, so they must equal
    // the first fit's exactly.
    EXPECT_EQ(nx.min, x.min);
    EXPECT_EQ(ny.max, y.max);
}

TEST(ChartPlaneVectors, OneVectorExactly) {
    // The scale is 234 / 4.64 = 50.43 px a unit, which puts the tip at (375.6, 60.1). The shaft
    // stops 5.5 px short of it, half the head's length: along the direction (0.6, 0.8) that is 3.3
    // px in x and 4.4 in y, hence (372.3, 64.5). A shaft drawn to the very tip would show its
    // blunt end there.
    const std::string body =
        tn::draw_plane_vectors({PlaneVector{"v", 3, 4, true}}, "t", "Real part", "Imaginary part");
    // An arrow: the shaft ends inside the head, 11 long and 10 wide, whose tip is the vector's end.
    // The label, 7 above the tip at y 53.1, would cross the frame's top edge: it stays at 58.
    const std::string mine = R"(<line class="tnp-c" x1="224.4" y1="261.9" x2="372.3" y2="64.5"/>)"
                             R"(<path class="tnp-d" d="M375.6,60.1 L373.0,71.9 L365.0,65.9 Z"/>)"
                             R"(<text class="tnp-bt" x="382.6" y="58.0" text-anchor="start">v (3, 4)</text>)";
    // The fit is given the tip and the origin, since the arrow starts at the origin and both ends
    // must be in view.
    const auto [x, y] = tn::fit_equal_scale({3, 0}, {4, 0});
    std::string frame;
    tn::draw_chart_frame(frame, x, y, "Real part", "Imaginary part", "t");
    // The whole body is compared, so the order counts too: the frame comes first and the vector is
    // painted over it.
    EXPECT_EQ(body, frame + mine);
}

TEST(ChartPlaneVectors, LabelsTurnLeftAtTheRightEdge) {
    // Here x has the larger half-span, 5, widened to 5.8; that still spans half the plot's height,
    // so a unit is 234 / 11.6 = 20.17 px and the tip lies 100.9 px right of the middle, at 400.9.
    // The long text does not fit between there and the frame's side at 504, so it ends 10 px left
    // of the tip and 10 above it.
    const std::string body = tn::draw_plane_vectors({PlaneVector{"a_long_name", 10, 0, true}}, "", "x", "y");
    // The last line element is the shaft, so the cut leaves out the frame drawn before it.
    EXPECT_EQ(body.substr(body.rfind("<line")),
              R"(<line class="tnp-c" x1="199.1" y1="161.0" x2="395.4" y2="161.0"/>)"
              R"(<path class="tnp-d" d="M400.9,161.0 L389.9,166.0 L389.9,156.0 Z"/>)"
              R"(<text class="tnp-bt" x="390.9" y="151.0" text-anchor="end">a_long_name (10, 0)</text>)");
    // The same tip with a short name has room, and its label stays on the right.
    EXPECT_NE(tn::draw_plane_vectors({PlaneVector{"v", 10, 0, true}}, "", "x", "y")
                  .find(R"(text-anchor="start">v (10, 0)<)"),
              std::string::npos);
}

struct CrowdedVectors {
    std::string_view name;
    std::vector<PlaneVector> vectors;
};

// Sets whose labels, each put up and right of its tip, would lie on another
// label, along a shaft or over a head: phasor sums and pairs of list entries.
TEST(ChartPlaneVectors, CrowdedLabelsFindFreePlaces) {
    const CrowdedVectors cases[] = {
        {"a sum beside a quarter turn",
         {{"3∠0°", 3, 0, false}, {"4∠90°", 0, 4, false}, {"2∠180°", -2, 0, false}, {"sum", 1, 4, true}}},
        {"a sum under its first term",
         {{"10∠30°", 8.66, 5, false}, {"5∠-45°", 3.536, -3.536, false}, {"sum", 12.2, 1.464, true}}},
        {"an answer pointing back past the origin", {{"num", 1, 2, false}, {"poles", -5.562, -1.438, true}}},
        {"two tips side by side", {{"u", 2, 2, false}, {"w", 2.4, 2.1, true}}},
    };
    for (const CrowdedVectors& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = tn::draw_plane_vectors(c.vectors, "t", "Real part", "Imaginary part");
        // Comparing with an empty list, rather than asking for emptiness, prints the faults when
        // the test fails.
        EXPECT_EQ(tn_test::geometry_faults(tn::svg_document("f", "t", "c", body, 340)),
                  std::vector<std::string>{});
        // A label left out would cause no geometry fault, so the labels are counted as well.
        EXPECT_EQ(count_of(body, R"(<text class="tnp-bt")"), c.vectors.size());
    }
}

TEST(ChartPlaneVectors, ClassesCountEveryVector) {
    // Collects the shafts' classes in drawing order; heads have tnp-d classes and are passed over.
    auto line_classes = [](const std::string& body) {
        std::vector<std::string> classes;
        for (const std::string& c : chart_test::attribute_values(body, "class"))
            if (c.starts_with("tnp-c")) classes.push_back(c);
        return classes;
    };
    // Three classes take turns, so the fourth vector is back at tnp-c. The class tnp-c4 is not
    // part of the turn: it marks vectors whose flag is false.
    const std::vector<PlaneVector> four{
        {"a", 1, 0, true}, {"b", 0, 1, true}, {"c", -1, 0, true}, {"d", 0, -1, true}};
    EXPECT_EQ(line_classes(tn::draw_plane_vectors(four, "", "x", "y")),
              (std::vector<std::string>{"tnp-c", "tnp-c2", "tnp-c3", "tnp-c"}));
    // The user's grey vector keeps its place in the count.
    const std::vector<PlaneVector> mixed{{"a", 1, 0, true}, {"b", 0, 1, false}, {"c", -1, 0, true}};
    const std::string body = tn::draw_plane_vectors(mixed, "", "x", "y");
    // The third vector gets tnp-c3, not tnp-c2: its class follows from its position in the list,
    // not from the number of coloured vectors before it.
    EXPECT_EQ(line_classes(body), (std::vector<std::string>{"tnp-c", "tnp-c4", "tnp-c3"}));
    EXPECT_EQ(count_of(body, R"(<path class="tnp-d4")"), 1u);
}

TEST(ChartPlaneVectors, AllAtTheOrigin) {
    // A vector of length 0 has no direction to turn a head to, so a dot of radius 4.5 stands in
    // its place. The origin falls on the plot's middle, (96 + 504) / 2 = 300 and (44 + 278) / 2 =
    // 161.
    const std::string body = tn::draw_plane_vectors({PlaneVector{"z", 0, 0, false}}, "", "x", "y");
    EXPECT_NE(body.find(R"(<line class="tnp-c4" x1="300.0" y1="161.0" x2="300.0" y2="161.0"/>)"),
              std::string::npos);
    EXPECT_NE(body.find(R"(<circle class="tnp-d4" cx="300.0" cy="161.0" r="4.5"/>)"), std::string::npos);
    // Dividing by the zero length would show up here as NaN.
    EXPECT_FALSE(chart_test::has_non_finite(body));
    // The name and the title hold markup characters, which must reach the body as entities.
    EXPECT_TRUE(chart_test::well_formed(
        tn::draw_plane_vectors({PlaneVector{"a<&\"", 1, 2, true}}, "x & y", "x", "y")));
}

TEST(ChartRootsPlane, UnitCircleAlone) {
    // With no roots the circle alone sets the range: half-span 1, widened to 1.16, gives 234 /
    // 2.32 = 100.9 px for the radius.
    const std::string body = tn::draw_roots_plane({}, {}, true, "");
    EXPECT_NE(
        body.find(R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
                  R"svg(<g clip-path="url(#CLIPID)">)svg"
                  R"(<circle class="tnp-c4" stroke-dasharray="5 4" cx="300.0" cy="161.0" r="100.9"/></g>)"),
        std::string::npos);
    EXPECT_TRUE(chart_test::well_formed(body));
}

TEST(ChartRootsPlane, PathsAndMarks) {
    // Coinciding points are not merged, and a path of one point is a lone move. At 100.9 px a
    // unit, 1 + 1i lies at x = 300 + 50.4 and y = 161 - 100.9.
    const std::vector<tn::XYSeries> paths{{"r1", {{1, 1}, {1, 1}}}, {"r2", {{1, -1}}}};
    const std::vector<ChartMark> marks{{"z1", 1, 1}, {"z1 again", 1, 1}, {"z2", 1, -1}};
    const std::string body = tn::draw_roots_plane(paths, marks, false, "Roots");
    // re 0 .. 1 with the origin, im -1 .. 1: h 1.16 about (0.5, 0).
    EXPECT_NE(
        body.find(
            R"(<path class="tnp-c" d="M350.4,60.1 L350.4,60.1"/><path class="tnp-c2" d="M350.4,261.9"/></g>)"),
        std::string::npos);
    // Coinciding roots keep apart texts, none on a mark or the other's text.
    EXPECT_EQ(count_of(body, R"(<circle class="tnp-m")"), 3u);
    for (const char* label : {">z1 = 1 + 1i<", ">z1 again = 1 + 1i<", ">z2 = 1 - 1i<"})
        EXPECT_NE(body.find(label), std::string::npos) << label;
    const auto faults = tn_test::geometry_faults(tn::svg_document("f", "t", "c", body, 340));
    EXPECT_TRUE(faults.empty()) << faults.front();
    // Without the unit circle nothing in the body has its class.
    EXPECT_EQ(body.find("tnp-c4"), std::string::npos);
}

TEST(ChartComplexPlane, DotsAndMarksAreCapped) {
    std::vector<tn::ChartPoint> traced;
    // 500 points more than the 2000 dots that are drawn.
    for (int i = 0; i < 2500; ++i) traced.emplace_back(-i / 100.0, i / 50.0);
    std::vector<ChartMark> marks;
    // Even marks share one place near the top of the plot and odd ones another near its foot, so
    // their texts crowd against both limits checked below. The seventh, p6, is over the cap of
    // six.
    for (int k = 0; k < 7; ++k)
        marks.push_back(ChartMark{"p" + std::to_string(k), -10, k % 2 == 0 ? 50.0 : -1.0});
    const std::string body = tn::draw_complex_plane(traced, marks, "Locus");
    EXPECT_EQ(count_of(body, R"(r="2.2"/>)"), 2000u);
    EXPECT_EQ(count_of(body, R"(<circle class="tnp-m")"), 6u);
    EXPECT_EQ(body.find(">p6<"), std::string::npos);
    EXPECT_NE(body.find(R"(stroke-dasharray="5 4" d="M)"), std::string::npos);
    EXPECT_TRUE(chart_test::well_formed(body));
    // Texts are kept between y 58 and 274.
    for (const std::string& y : chart_test::attribute_values(body.substr(body.rfind("</g>")), "y")) {
        // If the text were not a number, v would stay 0 and fail the lower limit.
        double v = 0;
        std::from_chars(y.data(), y.data() + y.size(), v);
        EXPECT_GE(v, 58.0);
        EXPECT_LE(v, 274.0);
    }
}

TEST(ChartComplexPlane, MarkTextsSideAndRow) {
    const std::vector<ChartMark> marks{
        {"left", 0, 0}, {"right", 1, 0}, {"a very long label that is cut at thirty", 1, 1}};
    const std::string body = tn::draw_complex_plane({}, marks, "");
    // Each text beside its mark, clear of the axes, the marks and the other texts;
    // the long one cut at thirty characters.
    EXPECT_NE(body.find(">a very long label that is c...<"), std::string::npos);
    const auto faults = tn_test::geometry_faults(tn::svg_document("f", "t", "c", body, 340));
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(ChartFormatComplex, Texts) {
    struct Case {
        double re, im;
        std::string_view text;
    };
    // An imaginary part of 0 is dropped, also when it is -0.0, but a real part of 0 is kept. The
    // sign moves into the operator, so -2 reads "- 2i". Each part has four significant digits;
    // 9876.5 is a tie and goes to the even 9876.
    const Case cases[] = {{3, 0, "3"},
                          {3, -0.0, "3"},
                          {0, 2, "0 + 2i"},
                          {1, -2, "1 - 2i"},
                          {0.5, 0.25, "0.5 + 0.25i"},
                          {1.23456, -9876.5, "1.235 - 9876i"}};
    for (const Case& c : cases) EXPECT_EQ(tn::format_complex(c.re, c.im), c.text);
}

TEST(ChartOutputPoles, EveryEntryMustRead) {
    // The entry named "other" comes first, so the poles must be found by name and not by position.
    auto poles_of = [](std::string_view json) {
        std::vector<tn::AnswerValue> values{{"other", tn::JsonValue::number(1)}};
        values.push_back(tn::AnswerValue{"poles", *tn::json_read(json)});
        return tn::output_poles(values);
    };
    // A plain number is a real pole, with imaginary part 0.
    EXPECT_EQ(poles_of(R"([1, {"re": -1, "im": 2}])"), (std::vector<tn::ChartPoint>{{1, 0}, {-1, 2}}));
    // One unreadable entry refuses the whole list, so a chart never shows just some of the poles.
    EXPECT_EQ(poles_of(R"([1, "x"])"), std::nullopt);
    EXPECT_EQ(poles_of("[]"), std::nullopt);
    // A single complex number outside a list is refused, and so is a part given as a string.
    EXPECT_EQ(poles_of(R"({"re": 1, "im": 0})"), std::nullopt);
    EXPECT_EQ(poles_of(R"([{"re": 1, "im": "2"}])"), std::nullopt);
    // 1e999 is beyond the range of a double, so it gives no finite pole to draw.
    EXPECT_EQ(poles_of("[1e999]"), std::nullopt);
    EXPECT_EQ(tn::output_poles({}), std::nullopt);
}

}  // namespace
