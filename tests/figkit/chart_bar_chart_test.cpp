// Bar charts and bit-cell charts: the value axis, bar geometry and classes, the
// value texts and labels that crowding drops, and the legend. Expected pixels
// were computed apart in python3.
#include <gtest/gtest.h>

#include <regex>

#include "chart_markup.hpp"
#include "figure_geometry.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace {

using chart_test::count_of;
using tn::BarSeries;

std::vector<std::string> names(std::size_t n, std::string_view stem = "c") {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(std::string(stem) + std::to_string(i));
    return out;
}

BarSeries filled(std::size_t n, double value, std::string name = "") {
    return BarSeries{std::move(name), std::vector<std::optional<double>>(n, value)};
}

TEST(ChartBarChart, AllZeroValuesExactly) {
    const std::string body = tn::draw_simple_bar_chart({"a", "b"}, {0, 0}, {}, "x", "y", "t");
    std::string frame;
    tn::draw_chart_frame(frame, std::nullopt, tn::ChartAxis{-1.0 - 0.12, 1.0 + 0.12, 278, 44, false, true},
                         "x", "y", "t");
    // The axis runs from -1.12 to 1.12; zero, the baseline, is at y 161. The values are
    // whole, so are the ticks.
    EXPECT_EQ(body, frame + R"(<rect class="tnp-b" x="168.0" y="161.0" width="59.0" height="0.5"/>)"
                            R"(<text class="tnp-bt" x="198.0" y="157.0" text-anchor="middle">0</text>)"
                            R"(<text class="tnp-t" x="198.0" y="298" text-anchor="middle">a</text>)"
                            R"(<rect class="tnp-b" x="372.0" y="161.0" width="59.0" height="0.5"/>)"
                            R"(<text class="tnp-bt" x="402.0" y="157.0" text-anchor="middle">0</text>)"
                            R"(<text class="tnp-t" x="402.0" y="298" text-anchor="middle">b</text>)");
}

TEST(ChartBarChart, ValueAxis) {
    // A ratio above 1e4 is logarithmic, from 1/1.3 to 1.3e5, the bars rising from 278.
    const std::string log_body = tn::draw_simple_bar_chart({"a", "b"}, {1, 1e5}, {}, "", "", "");
    EXPECT_NE(log_body.find(R"(y="272.9" width="59.0" height="5.1"/>)"), std::string::npos);
    EXPECT_NE(log_body.find(R"(y="49.1" width="59.0" height="228.9"/>)"), std::string::npos);
    // A ratio of exactly 1e4 stays linear: -600 .. 10600, zero at 265.5.
    const std::string linear = tn::draw_simple_bar_chart({"a", "b"}, {1, 1e4}, {}, "", "", "");
    EXPECT_NE(linear.find(R"(<rect class="tnp-b" x="372.0" y="56.5" width="59.0" height="208.9"/>)"),
              std::string::npos);
    // A negative bar hangs from zero, its text 13 under its end; no text above y 55, and none
    // whose baseline passes y 272, below which it would cross the frame's lower line at 278.
    // Where the room beyond the end is too small, the text stands just inside that end:
    // 5 above the lower end at 265.5, 15 under the upper end at 56.5.
    const std::string negative = tn::draw_simple_bar_chart({"a", "b"}, {-2, 4}, {}, "", "", "");
    EXPECT_NE(negative.find(R"(<rect class="tnp-b" x="168.0" y="195.8" width="59.0" height="69.6"/>)"
                            R"(<text class="tnp-bt" x="198.0" y="260.5" text-anchor="middle">-2</text>)"),
              std::string::npos);
    EXPECT_NE(negative.find(R"(<text class="tnp-bt" x="402.0" y="71.5" text-anchor="middle">4</text>)"),
              std::string::npos);
}

TEST(ChartBarChart, NothingToDraw) {
    EXPECT_EQ(tn::draw_bar_chart({}, {filled(1, 1)}, {}, "", "", ""), "");
    EXPECT_EQ(tn::draw_bar_chart({"a"}, {BarSeries{"s", {std::nullopt}}}, {}, "", "", ""), "");
    EXPECT_EQ(tn::draw_bar_chart({"a"}, {}, {}, "", "", ""), "");
}

TEST(ChartBarChart, CrowdingDropsValueTextsAndLabels) {
    struct Case {
        std::size_t categories;
        std::size_t series;
        std::size_t value_texts;
        std::size_t labels;
    };
    const Case cases[] = {
        {17, 1, 0, 9},   // 17 slots: no value texts; labels every second category
        {9, 2, 0, 9},    // 18 slots
        {8, 2, 16, 8},   // 16 slots still have them
        {15, 1, 15, 8},  // labels under 0, 2, 4, ..., 14
        {14, 1, 14, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.categories << " x " << c.series);
        std::vector<BarSeries> series;
        for (std::size_t j = 0; j < c.series; ++j) series.push_back(filled(c.categories, 1.0 + j, "s"));
        const std::string body = tn::draw_bar_chart(names(c.categories), series, {}, "", "", "");
        EXPECT_EQ(count_of(body, "tnp-bt"), c.value_texts);
        EXPECT_EQ(count_of(body, R"(y="298" text-anchor="middle">)"), c.labels);
        EXPECT_EQ(count_of(body, "<rect class=\"tnp-b"),
                  c.categories * c.series + (c.series > 1 ? c.series : 0));
        EXPECT_TRUE(chart_test::well_formed(body));
    }
    // From 9 categories on, labels are cut to 6 characters.
    std::vector<std::string> long_names(9, "abcdefgh");
    long_names[0] = "a&b<cdefgh";
    const std::string cut =
        tn::draw_simple_bar_chart(long_names, std::vector<double>(9, 1.0), {}, "", "", "");
    EXPECT_EQ(count_of(cut, ">abc...</text>"), 8u);
    EXPECT_EQ(count_of(cut, ">a&amp;b...</text>"), 1u);
    EXPECT_EQ(count_of(tn::draw_simple_bar_chart({"abcdefghijklmn"}, {1}, {}, "", "", ""), ">abcdefghi...<"),
              1u);
}

TEST(ChartBarChart, MissingValuesKeepTheirSlot) {
    const BarSeries first{"first", {1.0, 2.0}};
    const BarSeries second{"second", {std::nullopt, 3.0}};
    const std::string body = tn::draw_bar_chart({"a", "b"}, {first, second}, {}, "", "", "");
    EXPECT_EQ(count_of(body, R"(<rect class="tnp-b" x="138.0")"), 1u);
    EXPECT_EQ(count_of(body, R"(<rect class="tnp-b2" x="198.0")"), 0u);
    EXPECT_EQ(count_of(body, R"(<rect class="tnp-b" x="342.0")"), 1u);
    EXPECT_EQ(count_of(body, R"(<rect class="tnp-b2" x="402.0")"), 1u);
    EXPECT_NE(body.find(">first</text>"), std::string::npos);
    EXPECT_NE(body.find(">second</text>"), std::string::npos);
}

TEST(ChartBarChart, HighlightsWithOneSeriesOnly) {
    const std::string one = tn::draw_simple_bar_chart({"a", "b", "c"}, {1, 2, 3}, {1}, "", "", "");
    EXPECT_EQ(count_of(one, R"(<rect class="tnp-b4")"), 2u);
    EXPECT_EQ(count_of(one, R"(<rect class="tnp-b")"), 1u);
    const std::string two =
        tn::draw_bar_chart({"a", "b"}, {filled(2, 1, "p"), filled(2, 2, "q")}, {1}, "", "", "");
    EXPECT_EQ(count_of(two, R"(<rect class="tnp-b4")"), 0u);
    EXPECT_EQ(count_of(two, R"(<rect class="tnp-b2")"), 3u);  // two bars and the legend swatch

    // The choice bars highlight the entered choice, or nothing.
    const BarSeries choices{"", {1.0, 2.0, 3.0}};
    EXPECT_EQ(tn::draw_choice_bars({"a", "b", "c"}, choices, 1, "x", "y", "t"),
              tn::draw_simple_bar_chart({"a", "b", "c"}, {1, 2, 3}, {1}, "x", "y", "t"));
    EXPECT_EQ(tn::draw_choice_bars({"a", "b", "c"}, choices, std::nullopt, "x", "y", "t"),
              tn::draw_simple_bar_chart({"a", "b", "c"}, {1, 2, 3}, {}, "x", "y", "t"));
}

TEST(ChartBarChart, AHighlightedSliverCanBeSeen) {
    // 1 beside 400 on a linear axis from -24 to 424 is 0.52 px high: the 0.5 px floor, a hairline.
    // python3: on the log axis from 1/1.3 to 520 it rises from 278 by 234 * log(1.3) / log(676) = 9.4 px.
    const std::string positive = tn::draw_simple_bar_chart(
        names(20),
        [] {
            std::vector<double> v(20, 400.0);
            v[3] = 1.0;
            return v;
        }(),
        {3}, "", "", "");
    EXPECT_NE(positive.find(R"(<rect class="tnp-b" x="159.4" y="268.6" width="14.9" height="9.4"/>)"),
              std::string::npos)
        << positive;
    // With a negative bar there is no log axis: the sliver's value is written above it, the others'
    // not (20 bars are too many for every value).
    std::vector<double> mixed(20, 400.0);
    mixed[3] = 1.0;
    mixed[7] = -50.0;
    const std::string written = tn::draw_simple_bar_chart(names(20), mixed, {3}, "", "", "");
    EXPECT_EQ(count_of(written, "tnp-bt"), 1u);
    EXPECT_NE(written.find(R"(text-anchor="middle">1</text>)"), std::string::npos);
    // A highlighted bar of a fair size changes nothing: 40 beside 400 is 20 px.
    std::vector<double> fair(20, 400.0);
    fair[3] = 40.0;
    EXPECT_EQ(count_of(tn::draw_simple_bar_chart(names(20), fair, {3}, "", "", ""), "tnp-bt"), 0u);
}

TEST(ChartTitledBarChart, RowsAlignOnTheRight) {
    const tn::ChartBody chart = tn::draw_titled_bar_chart({{"a", "1010"}, {"b", "11"}}, {}, "");
    EXPECT_EQ(
        chart.svg,
        R"(<text class="tnp-lt" x="209.0" y="67.3" text-anchor="end">a</text>)"
        R"(<rect class="tnp-b" x="217.0" y="40.0" width="41.0" height="41.0"/><text class="tnp-bt" x="237.5" y="67.3" text-anchor="middle">1</text>)"
        R"(<rect class="tnp-b4" x="261.0" y="40.0" width="41.0" height="41.0"/><text class="tnp-bt" x="281.5" y="67.3" text-anchor="middle">0</text>)"
        R"(<rect class="tnp-b" x="305.0" y="40.0" width="41.0" height="41.0"/><text class="tnp-bt" x="325.5" y="67.3" text-anchor="middle">1</text>)"
        R"(<rect class="tnp-b4" x="349.0" y="40.0" width="41.0" height="41.0"/><text class="tnp-bt" x="369.5" y="67.3" text-anchor="middle">0</text>)"
        R"(<text class="tnp-lt" x="209.0" y="119.3" text-anchor="end">b</text>)"
        R"(<rect class="tnp-b" x="305.0" y="92.0" width="41.0" height="41.0"/><text class="tnp-bt" x="325.5" y="119.3" text-anchor="middle">1</text>)"
        R"(<rect class="tnp-b" x="349.0" y="92.0" width="41.0" height="41.0"/><text class="tnp-bt" x="369.5" y="119.3" text-anchor="middle">1</text>)");
    EXPECT_EQ(chart.height, 154.0);
}

TEST(ChartTitledBarChart, NarrowCellsTitleAndHeaders) {
    std::vector<std::string> headers;
    for (int i = 0; i < 22; ++i) headers.push_back("h" + std::to_string(i));
    const tn::ChartBody chart = tn::draw_titled_bar_chart({{"word", std::string(20, '1')}}, headers, "T<");
    // Cells of 19.5; the header font stays at its floor of 8; headers past 20 are not drawn.
    const std::string start =
        R"(<text class="tnp-mt" x="16" y="20">T&lt;</text>)"
        R"(<text class="tnp-t" x="119.8" y="48.0" text-anchor="middle" font-size="8">h0</text>)"
        R"(<text class="tnp-t" x="139.2" y="48.0" text-anchor="middle" font-size="8">h1</text>)";
    EXPECT_EQ(chart.svg.substr(0, start.size()), start);
    EXPECT_EQ(count_of(chart.svg, R"(font-size="8")"), 20u);
    EXPECT_EQ(chart.svg.find(">h20<"), std::string::npos);
    EXPECT_EQ(count_of(chart.svg, "<rect"), 20u);
    EXPECT_EQ(chart.height, 110.0);  // 56 + 19.5 + 8 + 10 is below the floor
    EXPECT_TRUE(chart_test::well_formed(chart.svg));
    EXPECT_EQ(tn::draw_titled_bar_chart({}, {}, "").height, 110.0);
}

// Closed-loop poles at -2.618 and -0.382, a gain of -10 beside -5: the longest negative bar
// ends 12 px above the frame's lower line, too little for its text under it, which once
// crossed that line. Every value text lies inside the frame, and a whole-valued axis
// (counts) has whole ticks.
TEST(ChartBarChart, ValueTextsStayInsideTheFrame) {
    const std::vector<std::vector<double>> cases = {{-2.618, -0.382}, {-10, -5, -10}, {1, 2, 3}, {-5, 8}};
    for (const auto& values : cases) {
        SCOPED_TRACE(values.front());
        std::vector<std::string> categories;
        for (std::size_t i = 0; i < values.size(); ++i) categories.push_back(std::to_string(i + 1));
        const std::string body = tn::draw_simple_bar_chart(categories, values, {}, "Entry", "Value", "");
        EXPECT_EQ(tn_test::geometry_faults(tn::svg_document("f", "t", "c", body, 340)),
                  std::vector<std::string>{});
    }
    const std::string counts = tn::draw_simple_bar_chart({"a", "b", "c"}, {1, 2, 3}, {}, "", "", "");
    EXPECT_EQ(counts.find(R"(text-anchor="end">0.5<)"), std::string::npos);
    EXPECT_NE(counts.find(R"(text-anchor="end">1<)"), std::string::npos);
}

// A value text that would leave the frame beyond its bar's end goes just inside that
// end; it once straddled the end, the bar's edge running through its digits.
TEST(ChartBarChart, AValueTextCrossesNoEndOfItsBar) {
    const std::regex bar_then_text(
        R"re(<rect class="tnp-b\d?" x="[^"]+" y="([^"]+)" width="[^"]+" height="([^"]+)"/><text class="tnp-bt" x="[^"]+" y="([^"]+)")re");
    const std::vector<std::vector<double>> cases = {
        {-2.618, -0.382}, {-10, -5, -10}, {1, 2, 3}, {-5, 8}, {3, -3}};
    for (const auto& values : cases) {
        SCOPED_TRACE(values.front());
        std::vector<std::string> categories;
        for (std::size_t i = 0; i < values.size(); ++i) categories.push_back(std::to_string(i + 1));
        const std::string body = tn::draw_simple_bar_chart(categories, values, {}, "Entry", "Value", "");
        std::size_t texts = 0;
        for (auto it = std::sregex_iterator(body.begin(), body.end(), bar_then_text);
             it != std::sregex_iterator(); ++it, ++texts) {
            const double top = std::stod((*it)[1]), bottom = top + std::stod((*it)[2]);
            const double baseline = std::stod((*it)[3]);
            // The digits of a 13 px text reach about 10 px above the baseline, 3 below.
            for (const double end : {top, bottom})
                EXPECT_FALSE(end > baseline - 10.0 && end < baseline + 3.0)
                    << "a bar's end at y " << end << " runs through its text at " << baseline;
        }
        EXPECT_EQ(texts, values.size());
    }
}

}  // namespace
