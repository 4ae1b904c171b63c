// Cell grids: borders halfway between samples inside a 6 % margin, classes by
// label position, the ringed marker and the legend. Pixels computed in python3.
#include <gtest/gtest.h>

#include "chart_markup.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace {

using chart_test::count_of;
using tn::GridCell;

std::vector<double> steps(int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(i);
    return out;
}

TEST(ChartCellGrid, ElevenByElevenLeavesAStripInsideTheMargin) {
    std::vector<GridCell> cells;
    for (std::size_t i = 0; i < 11; ++i)
        for (std::size_t j = 0; j < 11; ++j)
            cells.push_back(GridCell{i, j, (i + j) % 2 == 0 ? "even" : "odd"});
    const std::string body =
        tn::draw_cell_grid(steps(11), steps(11), cells, {"even", "odd"}, 3, 7, "R (Ω)", "L (H)", "Where");
    // -0.6 .. 10.6 both ways; the first cell starts half a step before 0.
    EXPECT_EQ(body.substr(0, 67), R"(<rect class="tnp-b" x="99.6" y="255.0" width="36.4" height="20.9"/>)");
    EXPECT_EQ(count_of(body, R"(<rect class="tnp-b" x=)"), 61u + 1u);  // and the legend swatch
    EXPECT_EQ(count_of(body, R"(<rect class="tnp-b2" x=)"), 60u + 1u);
    const std::size_t frame = body.find(R"(<rect class="tnp-f")");
    EXPECT_GT(frame, body.rfind(R"(height="20.9"/>)"));  // grid lines over the shading
    EXPECT_NE(
        body.find(
            R"(<circle class="tnp-k" cx="227.1" cy="119.2" r="8"/><circle class="tnp-m" cx="227.1" cy="119.2" r="4"/>)"),
        std::string::npos);
    EXPECT_GT(body.find("tnp-k"), frame);
    EXPECT_LT(body.find("tnp-m"), body.find(">even</text>"));
    EXPECT_TRUE(chart_test::well_formed(body));
    EXPECT_FALSE(chart_test::has_non_finite(body));

    std::string frame_text;
    tn::draw_chart_frame(frame_text, tn::ChartAxis{-0.6, 10.6, 96, 504, false},
                         tn::ChartAxis{-0.6, 10.6, 278, 44, false}, "R (Ω)", "L (H)", "Where");
    EXPECT_NE(body.find(frame_text), std::string::npos);
}

TEST(ChartCellGrid, OneSampleHasNoWidth) {
    const std::string body =
        tn::draw_cell_grid({5}, steps(3), {GridCell{0, 1, "a"}}, {"a"}, 5, 1, "", "", "");
    EXPECT_EQ(count_of(body, R"(<rect class="tnp-b" x=)"), 1u);  // the legend swatch only
    EXPECT_NE(body.find(R"(<circle class="tnp-k" cx="300.0" cy="161.0" r="8"/>)"), std::string::npos);
}

TEST(ChartCellGrid, ClassesByLabelPosition) {
    const std::vector<std::string> labels{"a", "b", "c", "d", "e"};
    std::vector<GridCell> cells;
    for (std::size_t i = 0; i < 5; ++i) cells.push_back(GridCell{i, 0, labels[i]});
    cells.push_back(GridCell{0, 1, "unlisted"});
    cells.push_back(GridCell{7, 0, "a"});  // out of range: left out, not read past the end
    const std::string body = tn::draw_cell_grid(steps(5), steps(2), cells, labels, 100, -50, "", "", "");
    const auto classes = chart_test::attribute_values(body.substr(0, body.find("<line")), "class");
    EXPECT_EQ(classes, (std::vector<std::string>{"tnp-b", "tnp-b2", "tnp-b3", "tnp-b4", "tnp-b", "tnp-b"}));
    // The legend shows the last four labels; a marker outside the plot is drawn where it falls.
    EXPECT_EQ(body.find(">a</text>"), std::string::npos);
    EXPECT_NE(body.find(">e</text>"), std::string::npos);
    EXPECT_EQ(count_of(body, R"(<circle class="tnp-k" cx="9225.0")"), 1u);
    EXPECT_EQ(tn::draw_cell_grid({}, steps(2), {}, {}, 0, 0, "", "", ""), "");
}

}  // namespace
