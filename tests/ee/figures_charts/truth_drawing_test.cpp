// The truth-table and Karnaugh-map bodies: exact markup of small cases and the
// geometry of larger ones.
#include <gtest/gtest.h>

#include "charts_test_support.hpp"
#include "figures_charts/chart_figures.hpp"
#include "tn/truth_chart.hpp"

namespace {

using charts_test::contains;
using charts_test::count_of;

TEST(TruthTableDrawing, ThreeInputsOneColumn) {
    const std::string body = tn::draw_truth_table({"A", "B", "C"}, {{"F", {0.0, 1.0, std::nullopt}}}, 1, "");
    // h 24, w 72, top 76, left 116, font 14; the header, then the two grid lines
    EXPECT_EQ(
        body.rfind(
            R"j(<text class="tnp-bt" x="152.0" y="93.3" text-anchor="middle" font-size="14">A</text>)j", 0),
        0U);
    EXPECT_TRUE(contains(
        body,
        R"j(<line class="tnp-g" x1="332.0" y1="76.0" x2="332.0" y2="292.0"/><line class="tnp-g" x1="116.0" y1="100.0" x2="404.0" y2="100.0"/>)j"));
    EXPECT_TRUE(contains(
        body,
        R"j(<rect class="tnp-b4" x="335.0" y="101.0" width="66.0" height="22.0"/><text class="tnp-bt" x="368.0" y="117.3" text-anchor="middle" font-size="14">0</text>)j"));
    EXPECT_TRUE(contains(body, R"j(<rect class="tnp-b" x="335.0" y="125.0" width="66.0" height="22.0"/>)j"));
    EXPECT_TRUE(contains(body, R"j(<rect class="tnp-k" x="114.0" y="124.0" width="292.0" height="24.0"/>)j"));
    // an absent entry and the rows past the column's end show "-"
    EXPECT_EQ(count_of(body, ">-</text>"), 6U);
}

TEST(TruthTableDrawing, FourInputsAndNoInputs) {
    const std::string four = tn::draw_truth_table({"A", "B", "C", "D"}, {{"F", {}}}, 99, "t");
    // h = 300 / 17, top 34, left 80, font 12.7 written 13; a ring outside the rows is not drawn
    EXPECT_TRUE(contains(
        four, R"j(<text class="tnp-bt" x="116.0" y="46.7" text-anchor="middle" font-size="13">A</text>)j"));
    EXPECT_FALSE(contains(four, "tnp-k"));
    EXPECT_EQ(count_of(four, ">-</text>"), 16U);
    const std::string none = tn::draw_truth_table({}, {{"F", {1.0}}}, std::nullopt, "");
    EXPECT_TRUE(contains(none, R"j(<line class="tnp-g" x1="224.0")j"));
}

TEST(KarnaughDrawing, HeadersInGrayOrder) {
    std::vector<std::optional<double>> values(16, 0.0);
    values[5] = 1.0;
    const std::string four = tn::draw_karnaugh_map({"A", "B", "C", "D"}, values, 5, "F = A'BC'D");
    EXPECT_TRUE(contains(
        four,
        R"j(<text class="tnp-l" x="310.0" y="48" text-anchor="middle">C D</text><text class="tnp-l" x="174.0" y="68.0" text-anchor="end">A B</text>)j"));
    std::vector<std::size_t> at;
    for (const char* h : {">00<", ">01<", ">11<", ">10<"}) at.push_back(four.find(h));
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    // row 01 (y 122) and column 01 (x 262) hold minterm 5, ringed
    EXPECT_TRUE(contains(four, R"j(<rect class="tnp-b" x="262.0" y="122.0" width="46.0" height="46.0"/>)j"));
    EXPECT_TRUE(contains(four, R"j(<rect class="tnp-k" x="260.0" y="120.0" width="50.0" height="50.0"/>)j"));

    const std::string five = tn::draw_karnaugh_map({"A", "B", "C", "D", "E"}, {}, std::nullopt, "");
    EXPECT_EQ(count_of(five, "class=\"tnp-f\""), 32U);
    EXPECT_TRUE(contains(five, R"j(width="45.5" height="45.5")j"));  // s = 380 / 8 = 47.5
    const std::string one = tn::draw_karnaugh_map({"A"}, {1.0, 0.0}, std::nullopt, "");
    EXPECT_TRUE(contains(one, R"j(text-anchor="end"></text>)j"));
    EXPECT_EQ(tn::bits_text(6, 3), "110");
    EXPECT_EQ(tn::bits_text(6, 0), "");
}

}  // namespace
