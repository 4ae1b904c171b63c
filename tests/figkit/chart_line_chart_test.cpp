// Line charts: the ranges they choose (outlier trim, logarithmic axes, widened
// single samples), path data, dots, region bands, legends and the marker. The
// expected pixels were computed apart, in python3, from the chart geometry.
#include <gtest/gtest.h>

#include "figure_geometry.hpp"

#include <cmath>
#include <limits>

#include "chart_markup.hpp"
#include "figkit/chart_scale.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"
#include "tn/unicode_text.hpp"

namespace {

using chart_test::count_of;
using tn::ChartPoint;
using tn::LineSeries;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

LineSeries series_of(std::vector<ChartPoint> points, std::string name = "y") {
    LineSeries s{std::move(name), {}};
    for (const ChartPoint& p : points) s.points.emplace_back(p);
    return s;
}

std::string chart(const std::vector<LineSeries>& series, double x_min, double x_max, bool dots = false,
                  bool log_x = false, bool linear_y = false, const tn::MarkedPoint& marker = std::nullopt,
                  std::string_view marker_label = "") {
    return tn::draw_line_chart(series, {}, x_min, x_max, "x", "y", marker, marker_label, "", dots, log_x,
                               linear_y);
}

std::string path_of(const std::string& body) {
    const std::size_t at = body.find("<path class=\"tnp-c\" d=\"");
    if (at == std::string::npos) return {};
    const std::size_t start = at + 23;
    return body.substr(start, body.find('"', start) - start);
}

TEST(ChartLineChart, OutliersAreTrimmedAndClipped) {
    std::vector<ChartPoint> points;
    for (int i = 1; i <= 19; ++i) points.emplace_back(i, i);
    points.emplace_back(20, 1000);
    const std::string body = chart({series_of(points)}, 1, 20);
    // y from -1.04 to 37.04: the tenth-to-ninetieth spread of 16 cuts 1000 off.
    EXPECT_EQ(path_of(body),
              "M96.0,265.5 L117.5,259.3 L138.9,253.2 L160.4,247.0 L181.9,240.9 L203.4,234.7 L224.8,228.6 "
              "L246.3,222.4 L267.8,216.3 L289.3,210.2 L310.7,204.0 L332.2,197.9 L353.7,191.7 L375.2,185.6 "
              "L396.6,179.4 L418.1,173.3 L439.6,167.1 L461.1,161.0 L482.5,154.9 L504.0,-5873.3");
    EXPECT_NE(body.find(tn::chart::plot_clip_group), std::string::npos);
    EXPECT_EQ(count_of(body, "<circle"), 0u);  // 20 points: no dots
    EXPECT_TRUE(chart_test::well_formed(body));
}

TEST(ChartLineChart, WideSpreadOfPositiveValuesIsLogarithmic) {
    const std::vector<ChartPoint> points{{1, 0.001}, {2, 0.01}, {3, 0.1}, {4, 1}, {5, 10}};
    const std::string log_body = chart({series_of(points)}, 1, 5);
    EXPECT_EQ(path_of(log_body), "M96.0,271.7 L198.0,216.3 L300.0,161.0 L402.0,105.7 L504.0,50.3");
    EXPECT_NE(log_body.find(R"(<circle class="tnp-d" cx="300.0" cy="161.0" r="3"/>)"), std::string::npos);
    // Held linear, or with a zero among the values, the same spread stays linear.
    EXPECT_NE(path_of(chart({series_of(points)}, 1, 5, false, false, true)), path_of(log_body));
    std::vector<ChartPoint> with_zero = points;
    with_zero[0].second = 0;
    const std::string linear = path_of(chart({series_of(with_zero)}, 1, 5));
    EXPECT_EQ(count_of(linear, "L") + count_of(linear, "M"), 5u);
    EXPECT_EQ(linear.substr(0, 11), "M96.0,265.5");
}

TEST(ChartLineChart, SingleSampleRangesAreWidened) {
    struct Case {
        double x;
        double y;
    };
    for (const Case c : {Case{5, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.x);
        // 4.5 .. 5.5, then 4.44 .. 5.56 (or -1.12 .. 1.12 around 0): the point sits in the middle.
        const std::string body = chart({series_of({{c.x, c.y}})}, c.x, c.x);
        EXPECT_NE(body.find(R"(<circle class="tnp-d" cx="300.0" cy="161.0" r="3"/>)"), std::string::npos);
    }
}

TEST(ChartLineChart, DotsWidenTheRangeAndAreCapped) {
    std::vector<ChartPoint> ten;
    for (int i = 1; i <= 10; ++i) ten.emplace_back(i, i);
    const std::string body = chart({series_of(ten)}, 1, 10, true);
    EXPECT_NE(body.find(R"(<circle class="tnp-d" cx="117.9" cy="265.5" r="3"/>)"), std::string::npos);
    EXPECT_EQ(count_of(body, "<circle class=\"tnp-d\""), 10u);

    struct Case {
        int points;
        bool dots;
        std::size_t circles;
    };
    for (const Case c : {Case{12, false, 12}, Case{13, false, 0}, Case{100, true, 64}}) {
        SCOPED_TRACE(c.points);
        std::vector<ChartPoint> points;
        for (int i = 0; i < c.points; ++i) points.emplace_back(i, i % 7);
        EXPECT_EQ(count_of(chart({series_of(points)}, 0, c.points - 1, c.dots), "<circle"), c.circles);
    }
}

TEST(ChartLineChart, PathData) {
    const tn::ChartAxis x{0, 1, 96, 504, false};
    const tn::ChartAxis y{-5.6, 5.6, 278, 44, false};
    // A pole needs a long jump across a sign change with the magnitude growing
    // toward it from both sides; a sign change alone is joined.
    struct PoleCase {
        std::vector<double> ys;
        const char* d;
    };
    const PoleCase poles[] = {
        {{-5, 5}, "M96.0,265.5 L504.0,56.5"},
        {{1, 5, -5, -1}, "M96.0,140.1 L232.0,56.5 M368.0,265.5 L504.0,181.9"},
        {{5, 4, -4, -5}, "M96.0,56.5 L232.0,77.4 L368.0,244.6 L504.0,265.5"},
        {{1, 5, -5}, "M96.0,140.1 L300.0,56.5 L504.0,265.5"},
    };
    for (const PoleCase& c : poles) {
        SCOPED_TRACE(c.d);
        std::vector<std::optional<ChartPoint>> points;
        const double n = static_cast<double>(c.ys.size() - 1);
        for (std::size_t i = 0; i < c.ys.size(); ++i) points.push_back(ChartPoint{i / n, c.ys[i]});
        EXPECT_EQ(tn::line_path_data(points, x, y), c.d);
    }
    const tn::ChartAxis y_same{0.46, 10.54, 278, 44, false};
    EXPECT_EQ(tn::line_path_data({ChartPoint{0, 1}, ChartPoint{1, 10}}, x, y_same),
              "M96.0,265.5 L504.0,56.5");
    EXPECT_EQ(tn::line_path_data({std::nullopt, std::nullopt}, x, y), "");
    // On a logarithmic axis a value at or below 0 lifts the pen.
    const tn::ChartAxis log_y{0.1, 10, 278, 44, true};
    EXPECT_EQ(tn::line_path_data({ChartPoint{0, 1}, ChartPoint{0.5, 0}, ChartPoint{1, 10}}, x, log_y),
              "M96.0,161.0 M504.0,44.0");

    const std::string no_points = chart({LineSeries{"gone", {std::nullopt, std::nullopt}}}, 0, 1);
    EXPECT_EQ(count_of(no_points, "<path"), 0u);
}

TEST(ChartLineChart, RegionBandsAndTheirLegend) {
    const std::vector<tn::RegionSample> regions{{0, "A"}, {1, "A"}, {2, std::nullopt}, {3, "A"}, {4, "B"}};
    const std::string body =
        tn::draw_line_chart({}, regions, 0, 4, "x", "", std::nullopt, "", "", false, false, false);
    std::string frame;
    tn::draw_chart_frame(frame, tn::ChartAxis{0, 4, 96, 504, false}, std::nullopt, "x", "", "");
    EXPECT_EQ(
        body,
        R"(<rect class="tnp-s" x="96.0" y="44" width="153.0" height="234"/>)"
        R"(<rect class="tnp-s" x="351.0" y="44" width="102.0" height="234"/>)"
        R"(<rect class="tnp-s2" x="453.0" y="44" width="51.0" height="234"/>)" +
            frame +
            R"(<rect class="tnp-s" x="104" y="245.0" width="12" height="10"/><text class="tnp-lt" x="120" y="254.0">A</text>)"
            R"(<rect class="tnp-s2" x="104" y="261.0" width="12" height="10"/><text class="tnp-lt" x="120" y="270.0">B</text>)");
    // The key moves to a corner that no line crosses: a rising line leaves the top left free.
    const std::string keyed = tn::draw_line_chart({series_of({{0, 0}, {4, 10}})}, regions, 0, 4, "x", "",
                                                  std::nullopt, "", "", false, false, false);
    EXPECT_TRUE(tn_test::geometry_faults(tn::svg_document("f", "t", "c", keyed, 340)).empty());
    EXPECT_EQ(keyed.find(R"(x="104" y="245.0")"), std::string::npos);
    // A dot whose neighbours are missing is drawn alone, with no line to tell of it: the key keeps off it
    // too.
    const LineSeries lone{"s", {ChartPoint{0.2, 0}, std::nullopt, ChartPoint{2, 10}, ChartPoint{4, 10}}};
    const std::string dotted =
        tn::draw_line_chart({lone}, regions, 0, 4, "x", "", std::nullopt, "", "", false, false, false);
    EXPECT_NE(dotted.find(R"(<circle class="tnp-d" cx="116.4" cy="265.5" r="3"/>)"), std::string::npos);
    EXPECT_TRUE(tn_test::geometry_faults(tn::svg_document("f", "t", "c", dotted, 340)).empty());
    EXPECT_EQ(dotted.find(R"(x="104" y="245.0")"), std::string::npos);

    const std::vector<tn::RegionSample> five{{0, "A"}, {1, "B"}, {2, "C"}, {3, "D"}, {4, "E & F"}};
    const std::string crowded =
        tn::draw_line_chart({}, five, 0, 4, "", "", std::nullopt, "", "", false, false, false);
    EXPECT_NE(crowded.find(R"(<rect class="tnp-s" x="453.0" y="44" width="51.0" height="234"/>)"),
              std::string::npos);
    EXPECT_EQ(count_of(crowded, R"(x="104")"), 4u);
    EXPECT_EQ(crowded.find("E &amp; F"), std::string::npos);
    EXPECT_NE(crowded.find(R"(y="270.0">D</text>)"), std::string::npos);
}

struct SecondSeries {
    std::string_view name;
    double offset;  // added to the first series' values; a unit is about 21 px here
    bool dashed;
};

// A series on top of one drawn before would hide it: drawn dashed when it lies
// within a stroke's width of it everywhere, as |Z| and its imaginary part do
// when the real part is small.
TEST(ChartLineChart, ASeriesOverAnotherIsDashed) {
    const SecondSeries cases[] = {
        {"the same values", 0.0, true},
        {"a fraction of a pixel above", 0.02, true},
        {"ten pixels above", 0.5, false},
    };
    for (const SecondSeries& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ChartPoint> first;
        std::vector<ChartPoint> second;
        for (int i = 0; i <= 20; ++i) {
            const double x = i / 2.0;
            first.push_back({x, x * x / 10.0});
            second.push_back({x, x * x / 10.0 + c.offset});
        }
        const std::string body = chart({series_of(first, "|Z|"), series_of(second, "imag")}, 0, 10);
        EXPECT_EQ(body.find(R"(<path class="tnp-c2" style="stroke-dasharray:8 8")") != std::string::npos,
                  c.dashed);
        EXPECT_EQ(tn_test::geometry_faults(tn::svg_document("f", "t", "c", body, 340)),
                  std::vector<std::string>{});
    }
}

TEST(ChartLineChart, LegendShowsTheLastFourNamedSeries) {
    std::vector<LineSeries> six;
    for (int i = 1; i <= 6; ++i) six.push_back(series_of({{0, i}, {1, i + 1}}, "S" + std::to_string(i)));
    const std::string body = chart(six, 0, 1);
    // By measured widths: "S6" and "S5" are 16.52 px at 13 px DejaVu Sans, 12 px apart.
    EXPECT_NE(body.find(R"(<rect class="tnp-b2" x="471.5" y="28" width="12" height="10"/>)"
                        R"(<text class="tnp-lt" x="487.5" y="37">S6</text>)"
                        R"(<rect class="tnp-b" x="427.0" y="28" width="12" height="10"/>)"
                        R"(<text class="tnp-lt" x="443.0" y="37">S5</text>)"),
              std::string::npos);
    EXPECT_EQ(count_of(body, R"(y="28")"), 4u);
    EXPECT_EQ(body.find(">S2<"), std::string::npos);
    EXPECT_EQ(count_of(chart({six[0]}, 0, 1), R"(y="28")"), 0u);

    std::string cut;
    tn::draw_chart_legend(cut, {{"abcdefghijklmnopq&rstuvwxyz", "tnp-b3"}});
    EXPECT_EQ(cut, R"(<rect class="tnp-b3" x="335.7" y="28" width="12" height="10"/>)"
                   R"(<text class="tnp-lt" x="351.7" y="37">abcdefghijklmnopq&amp;r...</text>)");
    std::string legend;
    tn::draw_chart_legend(legend, {{"", "tnp-b"}, {"a", "tnp-b2"}});
    EXPECT_EQ(legend, R"(<rect class="tnp-b2" x="480.0" y="28" width="12" height="10"/>)"
                      R"(<text class="tnp-lt" x="496.0" y="37">a</text>)");
    // Four long names share the row: none runs into the next.
    std::string crowded;
    tn::draw_chart_legend(crowded, {{"Output voltage of the first", "tnp-b"},
                                    {"Output voltage of the second", "tnp-b2"},
                                    {"Output voltage of the third", "tnp-b3"},
                                    {"Output voltage of the fourth", "tnp-b4"}});
    EXPECT_TRUE(tn_test::geometry_faults(tn::svg_document("f", "t", "c", crowded, 340)).empty());
}

TEST(ChartLineChart, MarkerLabelPlacement) {
    // The label goes where it crosses no line, wherever the point lies on it.
    const LineSeries rising = series_of({{0, 0}, {10, 10}});
    const LineSeries wave = series_of({{0, 0}, {2, 8}, {4, 1}, {6, 9}, {8, 2}, {10, 10}});
    const std::string forty(40, 'w');
    for (const LineSeries& line : {rising, wave})
        for (const ChartPoint& marker :
             {ChartPoint{0, 0}, ChartPoint{5, 5}, ChartPoint{10, 10}, ChartPoint{4, 1}})
            for (const std::string& label :
                 {std::string("peak"), std::string("a<b"), std::string("Vout = 4.615 V")}) {
                SCOPED_TRACE(label + " at " + std::to_string(marker.first));
                const std::string body = chart({line}, 0, 10, false, false, false, marker, label);
                const auto faults = tn_test::geometry_faults(tn::svg_document("f", "t", "c", body, 340));
                EXPECT_TRUE(faults.empty()) << faults.front();
            }
    // A label wider than any free place still stays inside the figure.
    const std::string wide = chart({rising}, 0, 10, false, false, false, ChartPoint{5, 5}, forty);
    for (const auto& fault : tn_test::geometry_faults(tn::svg_document("f", "t", "c", wide, 340)))
        EXPECT_EQ(fault.find("leaves the view box"), std::string::npos) << fault;
    // A marker without a number for y is left out rather than written as NaN;
    // without y values there is no plot at all.
    const std::string nan_marker = chart({rising}, 0, 10, false, false, false, ChartPoint{1, nan}, "m");
    EXPECT_EQ(nan_marker.find("tnp-m\""), std::string::npos);
    EXPECT_FALSE(chart_test::has_non_finite(nan_marker));
    EXPECT_EQ(chart({}, 0, 1).find("<clipPath"), std::string::npos);
}

TEST(ChartLineChart, AMarkerAtTheFootOfASpikeKeepsItsNumber) {
    // Rank 2 everywhere but 1 at 0: the spike runs through the whole height at the middle, and
    // neither "rank = 1 at B[2] = 0" nor "rank = 1" fits on one side of it in 15 px monospace.
    const LineSeries spike = series_of({{-1, 2}, {-0.05, 2}, {0, 1}, {0.05, 2}, {1, 2}});
    const std::string name = "controllability_rank = 1 at B[2] = 0";
    const std::string body = chart({spike}, -1, 1, false, false, false, ChartPoint{0, 1}, name);
    const auto faults = tn_test::geometry_faults(tn::svg_document("f", "t", "c", body, 340));
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_NE(body.find(R"(">1</text>)"), std::string::npos) << body;
}

TEST(ChartSeriesChart, ConvertsPairsAndFindsTheRange) {
    const std::string body = tn::draw_series_chart({{"s", {{0, 0}, {1, nan}, {2, 2}, {3, 3}}}}, "x", "y", "",
                                                   std::nullopt, "", false, false);
    EXPECT_EQ(path_of(body), "M96.0,265.5 M368.0,126.2 L504.0,56.5");
    EXPECT_EQ(tn::draw_series_chart({{"s", {{nan, 1}}}}, "x", "y", "t", std::nullopt, "", false, false), "");
    EXPECT_EQ(tn::draw_series_chart({}, "x", "y", "t", std::nullopt, "", false, false), "");
    // The marker's x counts toward the range.
    const std::string marked =
        tn::draw_series_chart({{"s", {{0, 0}, {1, 1}}}}, "x", "y", "", ChartPoint{2, 1}, "m", false, false);
    EXPECT_NE(marked.find(R"(<circle class="tnp-m" cx="504.0")"), std::string::npos);
    EXPECT_FALSE(chart_test::has_non_finite(marked));
}

TEST(ChartSampleValues, EvenAndGeometric) {
    EXPECT_EQ(tn::sample_values(0.1, 10, 3, true), (std::vector<double>{0.1, 1.0, 10.0}));
    EXPECT_EQ(tn::sample_values(-1, 1, 3, true), (std::vector<double>{-1.0, 0.0, 1.0}));
    const std::vector<double> even = tn::sample_values(0, 2, 21, false);
    ASSERT_EQ(even.size(), 21u);
    EXPECT_EQ(even.front(), 0.0);
    EXPECT_EQ(even.back(), 2.0);
    EXPECT_DOUBLE_EQ(even[7], 0.7);
}

}  // namespace

namespace {
// The text of the marked point's label in a chart body.
std::string marker_text(const std::string& body) {
    const std::string open = "<text class=\"tnp-mt\"";
    const auto at = body.find(open);
    if (at == std::string::npos) return "";
    const auto start = body.find('>', at) + 1;
    return body.substr(start, body.find("</text>", start) - start);
}
}  // namespace

TEST(ChartLineChart, ALongMarkerLabelKeepsBothOfItsValues) {
    // A low flat line leaves the whole upper chart free for the label.
    const LineSeries flat = series_of({{0, 0}, {20, 0.012}});
    const std::string long_name = "In = 0.012 A at the number in netlist = 12";
    const std::string shown =
        marker_text(chart({flat}, 0, 20, false, false, false, ChartPoint{12, 0.0072}, long_name));
    EXPECT_LE(tn::utf8_length(shown), 40U) << shown;
    EXPECT_EQ(shown.rfind("In = 0.012 A at the number", 0), 0U) << shown;
    EXPECT_TRUE(shown.ends_with("... = 12")) << shown;
    // A label that fits is left whole.
    const std::string whole = "Vout = 4.615 V at R = 12";
    EXPECT_EQ(marker_text(chart({flat}, 0, 20, false, false, false, ChartPoint{12, 0.0072}, whole)), whole);
    // Where the values leave too little room for the name, Y's value stands alone.
    const std::string crowded = "Vout = 4.615384615384615 V at the x = 12.000000000000001";
    EXPECT_EQ(marker_text(chart({flat}, 0, 20, false, false, false, ChartPoint{12, 0.0072}, crowded)),
              "Vout = 4.615384615384615 V");
}
