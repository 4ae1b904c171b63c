// The chart frame: axis ticks against the same rule run in python3 floats, pixels on linear and
// logarithmic axes, the whole frame's markup, and titles escaped and cut to the width they have in
// the bold faces, an axis title keeping its unit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figure_geometry.hpp"
#include "tn/figure_kit.hpp"
#include "tn/text_measure.hpp"

namespace {

struct TickCase {
    double min;
    double max;
    bool log;
    std::vector<double> ticks;
};

// Expected ticks from the same rule run in python3 floats (math.log10, 10 ** k,
// repeated addition), compared exactly.
TEST(KitChartFrame, AxisTicks) {
    const TickCase cases[] = {
        {0.0, 10.0, false, {0.0, 2, 4, 6, 8, 10}},
        {0.0, 1.0, false, {0.0, 0.2, 0.4, 0.6000000000000001, 0.8, 1.0}},
        {-0.7,
         0.7,
         false,
         {-0.6000000000000001, -0.4000000000000001, -0.20000000000000007, 0.0, 0.19999999999999996,
          0.39999999999999997, 0.6}},
        {-0.3, 0.3, false, {-0.2, -0.1, 0.0, 0.1, 0.2, 0.30000000000000004}},
        {0.0, 7.0, false, {0.0, 1, 2, 3, 4, 5, 6, 7}},
        {3.0, 3.0, false, {3}},
        {3.0, 1.0, false, {3}},
        {3.0, std::numeric_limits<double>::infinity(), false, {3}},
        {0.0, 100.0, false, {0.0, 20, 40, 60, 80, 100}},
        {-1e-09, 3e-09, false, {-1e-09, 0.0, 1e-09, 2e-09, 3.0000000000000004e-09}},
        {12.5, 13.7, false, {12.600000000000001, 12.8, 13.0, 13.2, 13.399999999999999, 13.599999999999998}},
        {-250.0, -3.0, false, {-250, -200, -150, -100, -50}},
        {100000.0, 100000.37, false, {100000.0, 100000.1, 100000.20000000001, 100000.30000000002}},
        {0.001, 0.0042, false, {0.001, 0.0015, 0.002, 0.0025, 0.003, 0.0035, 0.004}},
        {1.0, 1000000.0, true, {1.0, 100.0, 10000.0, 1000000.0}},
        {1.0, 100000.0, true, {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0}},
        {2.0, 8.0, true, {4.0}},
        {3e-07, 20000.0, true, {1e-06, 0.0001, 0.01, 1.0, 100.0, 10000.0}},
        {1.0, 1e+30, true, {1.0, 1000000.0, 1000000000000.0, 1e+18, 1e+24, 1e+30}},
        {0.5, 0.9, true, {0.6708203932499369}},
        {10.0, 10000.0, true, {10.0, 100.0, 1000.0, 10000.0}},
        // Not a logarithmic range: one tick, never a crash.
        {-1.0, 10.0, true, {-1.0}},
    };
    for (const TickCase& c : cases) {
        const tn::ChartAxis axis{c.min, c.max, 96, 504, c.log};
        const std::vector<double> ticks = tn::axis_ticks(axis);
        EXPECT_EQ(ticks, c.ticks) << c.min << ".." << c.max << (c.log ? " log" : "");
        for (const double t : ticks) EXPECT_FALSE(std::signbit(t) && t == 0.0) << "negative zero tick";
    }
}

TEST(KitChartFrame, AxisPixel) {
    const tn::ChartAxis x{0.0, 10.0, 96, 504, false};
    EXPECT_EQ(tn::axis_pixel(x, 5.0), 300.0);
    const tn::ChartAxis y{1.0, 1e4, 278, 44, true};
    EXPECT_EQ(tn::axis_pixel(y, 1.0), 278.0);
    EXPECT_EQ(tn::axis_pixel(y, 100.0), 161.0);
    EXPECT_EQ(tn::axis_pixel(y, 1e4), 44.0);
}

TEST(KitChartFrame, WholeFrame) {
    std::string body = "<g/>";
    tn::draw_chart_frame(body, tn::ChartAxis{0.0, 10.0, 96, 504, false},
                         tn::ChartAxis{-0.7, 0.7, 278, 44, false}, "Time (s)", "V<sub>", "Vout & Vin");
    const std::string expected =
        std::string("<g/>") +
        "<line class=\"tnp-g\" x1=\"96.0\" y1=\"44\" x2=\"96.0\" y2=\"278\"/><text class=\"tnp-t\" "
        "x=\"96.0\" y=\"298\" text-anchor=\"middle\">0</text><line class=\"tnp-g\" x1=\"177.6\" y1=\"44\" "
        "x2=\"177.6\" y2=\"278\"/><text class=\"tnp-t\" x=\"177.6\" y=\"298\" "
        "text-anchor=\"middle\">2</text><line class=\"tnp-g\" x1=\"259.2\" y1=\"44\" x2=\"259.2\" "
        "y2=\"278\"/><text class=\"tnp-t\" x=\"259.2\" y=\"298\" text-anchor=\"middle\">4</text><line "
        "class=\"tnp-g\" x1=\"340.8\" y1=\"44\" x2=\"340.8\" y2=\"278\"/><text class=\"tnp-t\" x=\"340.8\" "
        "y=\"298\" text-anchor=\"middle\">6</text><line class=\"tnp-g\" x1=\"422.4\" y1=\"44\" x2=\"422.4\" "
        "y2=\"278\"/><text class=\"tnp-t\" x=\"422.4\" y=\"298\" text-anchor=\"middle\">8</text><line "
        "class=\"tnp-g\" x1=\"504.0\" y1=\"44\" x2=\"504.0\" y2=\"278\"/><text class=\"tnp-t\" x=\"504.0\" "
        "y=\"298\" text-anchor=\"middle\">10</text>" +
        "<line class=\"tnp-g\" x1=\"96\" y1=\"261.3\" x2=\"504\" y2=\"261.3\"/><text class=\"tnp-t\" "
        "x=\"90\" y=\"266.3\" text-anchor=\"end\">-0.6</text><line class=\"tnp-g\" x1=\"96\" y1=\"227.9\" "
        "x2=\"504\" y2=\"227.9\"/><text class=\"tnp-t\" x=\"90\" y=\"232.9\" "
        "text-anchor=\"end\">-0.4</text><line class=\"tnp-g\" x1=\"96\" y1=\"194.4\" x2=\"504\" "
        "y2=\"194.4\"/><text class=\"tnp-t\" x=\"90\" y=\"199.4\" text-anchor=\"end\">-0.2</text><line "
        "class=\"tnp-g\" x1=\"96\" y1=\"161.0\" x2=\"504\" y2=\"161.0\"/><text class=\"tnp-t\" x=\"90\" "
        "y=\"166.0\" text-anchor=\"end\">0</text><line class=\"tnp-g\" x1=\"96\" y1=\"127.6\" x2=\"504\" "
        "y2=\"127.6\"/><text class=\"tnp-t\" x=\"90\" y=\"132.6\" text-anchor=\"end\">0.2</text><line "
        "class=\"tnp-g\" x1=\"96\" y1=\"94.1\" x2=\"504\" y2=\"94.1\"/><text class=\"tnp-t\" x=\"90\" "
        "y=\"99.1\" text-anchor=\"end\">0.4</text><line class=\"tnp-g\" x1=\"96\" y1=\"60.7\" x2=\"504\" "
        "y2=\"60.7\"/><text class=\"tnp-t\" x=\"90\" y=\"65.7\" text-anchor=\"end\">0.6</text>" +
        "<rect class=\"tnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>"
        "<text class=\"tnp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">Time (s)</text>"
        "<text class=\"tnp-l\" transform=\"translate(16,161.0) rotate(-90)\" "
        "text-anchor=\"middle\">V&lt;sub&gt;</text>"
        "<text class=\"tnp-mt\" x=\"96\" y=\"20\">Vout &amp; Vin</text>";
    EXPECT_EQ(body, expected);
}

TEST(KitChartFrame, NoAxesAndShortenedTitles) {
    std::string body;
    tn::draw_chart_frame(body, std::nullopt, std::nullopt, std::string(70, 'x'), std::string(40, 'y'), "");
    EXPECT_EQ(body,
              "<rect class=\"tnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>"
              "<text class=\"tnp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">" +
                  std::string(43, 'x') +
                  "…</text><text class=\"tnp-l\" transform=\"translate(16,161.0) rotate(-90)\" "
                  "text-anchor=\"middle\">" +
                  std::string(29, 'y') + "…</text>");
    std::string bare;
    tn::draw_chart_frame(bare, std::nullopt, std::nullopt, "", "", "");
    EXPECT_EQ(bare, "<rect class=\"tnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>");
}

TEST(KitChartFrame, AShortenedAxisTitleKeepsItsUnit) {
    // A scale without its unit misleads: the words before the bracket are cut instead.
    const std::string meaning = "Output voltage of the second stage after the filter and the buffer";
    std::string body;
    tn::draw_chart_frame(body, std::nullopt, std::nullopt, meaning + " (mV)", meaning + " (mV)", "");
    const auto texts = [&body] {
        std::vector<std::string> out;
        for (std::size_t at = 0; (at = body.find("<text", at)) != std::string::npos;) {
            const std::size_t from = body.find('>', at) + 1;
            out.push_back(body.substr(from, body.find("</text>", from) - from));
            at = from;
        }
        return out;
    }();
    ASSERT_EQ(texts.size(), 2u);
    for (const std::string& t : texts) {
        EXPECT_TRUE(t.ends_with(" (mV)")) << t;
        EXPECT_TRUE(t.starts_with("Output voltage of the")) << t;
        EXPECT_LT(t.size(), meaning.size()) << t;
    }
    // The y title has 300 px: measured whole, it fits.
    EXPECT_LE(tn::text_width(texts[1], tn::text_style_of_class("tnp-l")), 300.0);
    // A title that fits is left as it is.
    std::string fits;
    tn::draw_chart_frame(fits, std::nullopt, std::nullopt, "Time (ms)", "Output voltage (mV)", "");
    EXPECT_NE(fits.find(">Output voltage (mV)</text>"), std::string::npos);
}

// Titles are cut to the width they have, measured in the bold faces: 436 px for
// the x title (43 bold x of 1212/2048 em at 15 px, and the ellipsis), 300 px for
// the y title, 416 px for the chart title (45 monospace cells of 9.03 px).
TEST(KitChartFrame, TitleIsEscapedAndFitsItsWidth) {
    std::string body;
    tn::draw_chart_title(body, "");
    EXPECT_EQ(body, "");
    const std::string long_title = std::string(100, 't') + "<";
    tn::draw_chart_title(body, long_title);
    EXPECT_EQ(body, "<text class=\"tnp-mt\" x=\"96\" y=\"20\">" + std::string(45, 't') + "…</text>");
    std::string fits;
    tn::draw_chart_title(fits, std::string(45, 't') + "<");
    EXPECT_EQ(fits, "<text class=\"tnp-mt\" x=\"96\" y=\"20\">" + std::string(45, 't') + "&lt;</text>");
}

TEST(KitChartFrame, LogAxisLabels) {
    std::string body;
    tn::draw_chart_frame(body, tn::ChartAxis{1.0, 1e6, 96, 504, true}, std::nullopt, "", "", "");
    for (const std::string_view label : {">1<", ">100<", ">1e+04<", ">1e+06<"})
        EXPECT_NE(body.find(label), std::string::npos) << label;
    EXPECT_NE(body.find("x1=\"232.0\""), std::string::npos);
}

struct CrowdedAxis {
    double min, max;
    std::vector<std::string_view> labels;  // the y labels, bottom up
};

// Ticks far from zero: a 16-bit pattern near 65535, or a 17-bit one near 130000.
// At four digits their labels would all read 6.553e+04, or be too wide for the
// margin and run into the axis title.
TEST(KitChartFrame, YLabelsDifferAndFitTheMargin) {
    const CrowdedAxis cases[] = {
        {65526.6, 65535.4, {"65528", "65530", "65532", "65534"}},
        {128900.0, 130800.0, {"129000", "129500", "130000", "130500"}},
        {0.0, 1e6, {"0", "2e+05", "4e+05", "6e+05", "8e+05", "1e+06"}},  // four digits fit: kept
        // Labels that differ only at the ninth digit would not fit at all: four digits, over nothing.
        {7071.06780, 7071.06789, {"7071", "7071"}},
    };
    for (const CrowdedAxis& c : cases) {
        SCOPED_TRACE(c.labels.front());
        std::string body;
        tn::draw_chart_frame(body, tn::ChartAxis{0, 1, 96, 504, false},
                             tn::ChartAxis{c.min, c.max, 278, 44, false}, "x",
                             "The pattern read as an unsigned whole number", "");
        std::size_t at = 0;
        for (const std::string_view label : c.labels) {
            at = body.find(R"(text-anchor="end">)" + std::string(label) + "<", at);
            EXPECT_NE(at, std::string::npos) << label;
        }
        EXPECT_EQ(tn_test::geometry_faults(tn::svg_document("f", "t", "c", body, 340)),
                  std::vector<std::string>{});
    }
}

struct AxisLabels {
    double min, max;
    bool whole;
    std::vector<std::string_view> labels;  // the x labels, left to right, every one of them
};

// The labels of one axis in one form, as a person writes them: a resistance of 20 kΩ
// is 20000, not 2e+04 beside 8000, and 5e-05 does not stand beside 0.0001. Past a
// million the exponents stay, for all of them. A whole-valued axis (a rank, a count)
// has its ticks on whole numbers only.
TEST(KitChartFrame, AxisLabelsShareOneForm) {
    const AxisLabels cases[] = {
        {11750.0, 82250.0, false, {"20000", "30000", "40000", "50000", "60000", "70000", "80000"}},
        {5875.0, 17500.0, false, {"6000", "8000", "10000", "12000", "14000", "16000"}},
        {25000.0, 175000.0, false, {"50000", "100000", "150000"}},
        {5e-05, 0.00031, false, {"0.00005", "0.0001", "0.00015", "0.0002", "0.00025", "0.0003"}},
        {0.0, 1e6, false, {"0", "2e+05", "4e+05", "6e+05", "8e+05", "1e+06"}},
        {0.94, 2.06, true, {"1", "2"}},
        {-0.12, 3.12, true, {"0", "1", "2", "3"}},
        {0.94, 2.06, false, {"1", "1.2", "1.4", "1.6", "1.8", "2"}},
    };
    for (const AxisLabels& c : cases) {
        SCOPED_TRACE(c.labels.back());
        std::string body;
        tn::draw_chart_frame(body, tn::ChartAxis{c.min, c.max, 96, 504, false, c.whole}, std::nullopt, "", "",
                             "");
        std::vector<std::string> seen;
        for (std::size_t at = body.find(R"(y="298" text-anchor="middle">)"); at != std::string::npos;
             at = body.find(R"(y="298" text-anchor="middle">)", at + 1)) {
            const std::size_t from = body.find('>', at) + 1;
            seen.emplace_back(body.substr(from, body.find('<', from) - from));
        }
        EXPECT_EQ(seen, std::vector<std::string>(c.labels.begin(), c.labels.end()));
    }
}

// An axis whose labels would run together takes a coarser step and shows every label:
// capacitances from 25 to 175 nF once lost 1.2e-07 between 1e-07 and 1.4e-07, and
// transconductances from 5e-05 to 0.00035 stood label against label.
TEST(KitChartFrame, CrowdedXLabelsTakeACoarserStep) {
    const std::pair<double, double> axes[] = {{2.5e-08, 1.75e-07}, {5e-05, 0.00035}, {0.0005, 0.0035},
                                              {1175.0, 8225.0},    {-1e6, 1e6},      {0.0, 10.0}};
    for (const auto& [lo, hi] : axes) {
        SCOPED_TRACE(hi);
        std::string body;
        tn::draw_chart_frame(body, tn::ChartAxis{lo, hi, 96, 504, false}, std::nullopt, "", "", "");
        const tn_test::FigureGeometry g = tn_test::read_geometry(tn::svg_document("f", "t", "c", body, 340));
        std::vector<tn_test::GeoBox> labels;
        for (const tn_test::GeoText& t : g.texts)
            if (t.css_class == "tnp-t") labels.push_back(t.box);
        std::size_t grid_lines = 0;
        for (std::size_t at = body.find(R"(y1="44")"); at != std::string::npos;
             at = body.find(R"(y1="44")", at + 1))
            ++grid_lines;
        EXPECT_EQ(labels.size(), grid_lines);  // no grid line without its number
        EXPECT_GE(labels.size(), 3u);
        const double gap = tn::text_width("0", tn::text_style_of_class("tnp-t"));
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i].left - labels[i - 1].right, gap - 1e-9) << i;
    }
}

}  // namespace
