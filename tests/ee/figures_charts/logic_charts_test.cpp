// The logic charts drawn from real solves: the truth table of two expressions
// against a brute-force table worked out in python3, and the Karnaugh map.
#include <gtest/gtest.h>

#include "charts_test_support.hpp"
#include "figures_charts/chart_figures.hpp"
#include "figures_charts/figure_charts.hpp"

namespace {

using charts_test::contains;
using charts_test::count_of;
using charts_test::only_figure;
using charts_test::Solved;

TEST(EquivalenceTruthTable, ColumnsMatchBruteForce) {
    // python3: e1 = (A and not B) or C, e2 = (A != C) or (B and C) over rows 0..7
    Solved s("boolean_equivalence",
             R"j({"expression1": "(A AND NOT B) OR C", "expression2": "(A XOR C) OR (B AND C)"})j");
    ASSERT_TRUE(s.solved());
    const auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->kind, "truth");
    EXPECT_EQ(figure->slug, "boolean-equivalence-truth");
    EXPECT_EQ(figure->title, "Truth table of both expressions");
    charts_test::expect_clean_figure(*figure);
    EXPECT_TRUE(contains(figure->svg, ">equivalent: no (6 of 8 rows agree)</text>"));
    // 8 rows of 24 from y 100 (top 76 plus the header), 5 columns of 72 from x 80; row 5 ringed
    EXPECT_EQ(count_of(figure->svg, "class=\"tnp-k\""), 1U);
    EXPECT_TRUE(contains(figure->svg,
                         "<rect class=\"tnp-k\" x=\"78.0\" y=\"220.0\" width=\"364.0\" height=\"24.0\"/>"));
    const int e1[] = {0, 1, 0, 1, 1, 1, 0, 1};
    const int e2[] = {0, 1, 0, 1, 1, 0, 1, 1};
    for (int r = 0; r < 8; ++r) {
        const std::string y = std::to_string(100 + 24 * r + 1) + ".0";
        const auto cell = [&](int column, int value) {
            return std::string("<rect class=\"") + (value ? "tnp-b" : "tnp-b4") + "\" x=\"" +
                   std::to_string(80 + 72 * column + 3) + ".0\" y=\"" + y +
                   "\" width=\"66.0\" height=\"22.0\"/>";
        };
        EXPECT_TRUE(contains(figure->svg, cell(3, e1[r]))) << "row " << r;
        EXPECT_TRUE(contains(figure->svg, cell(4, e2[r]))) << "row " << r;
    }
    EXPECT_EQ(figure->caption.rfind(
                  "Truth table of expression 1, (A AND NOT B) OR C, and expression 2, (A XOR C) OR "
                  "(B AND C), over every assignment of A, B, C (rows numbered by the assignment as a "
                  "binary number); each entry is the value the model computed. The columns agree in "
                  "6 of 8 rows; equivalent: no.",
                  0),
              0U);
    EXPECT_EQ(s.context->solves_used, 16U);
}

TEST(EquivalenceTruthTable, Cases) {
    const struct {
        const char* first;
        const char* second;
        const char* title_line;
        bool ringed;
    } cases[] = {
        {"A AND B", "B AND A", "equivalent: yes (4 of 4 rows agree)", false},
        {"A OR B", "A XOR B", "equivalent: no (3 of 4 rows agree)", true},
        {"b and A", "A·b", "equivalent: yes (4 of 4 rows agree)", false},
    };
    for (const auto& c : cases) {
        const std::string inputs =
            std::string("{\"expression1\": \"") + c.first + "\", \"expression2\": \"" + c.second + "\"}";
        Solved s("boolean_equivalence", inputs);
        ASSERT_TRUE(s.solved()) << c.first;
        const auto figure = only_figure(*s.context);
        ASSERT_TRUE(figure) << c.first;
        EXPECT_TRUE(contains(figure->svg, c.title_line)) << c.first;
        EXPECT_EQ(contains(figure->svg, "class=\"tnp-k\""), c.ringed) << c.first;
    }
    // A ringed row 3 for OR against XOR: 4 rows of 24 under the header row at y 124.
    Solved s("boolean_equivalence", R"j({"expression1": "A OR B", "expression2": "A XOR B"})j");
    const auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_TRUE(contains(figure->svg,
                         "<rect class=\"tnp-k\" x=\"114.0\" y=\"220.0\" width=\"292.0\" height=\"24.0\"/>"));
    // Upper case sorts first: the header reads A then b.
    Solved ordered("boolean_equivalence", R"j({"expression1": "b and A", "expression2": "A·b"})j");
    const auto table = only_figure(*ordered.context);
    ASSERT_TRUE(table);
    EXPECT_LT(table->svg.find(">A</text>"), table->svg.find(">b</text>"));
}

TEST(EquivalenceTruthTable, LeftOut) {
    Solved six("boolean_equivalence", R"j({"expression1": "A AND B AND C", "expression2": "D OR E OR F"})j");
    ASSERT_TRUE(six.solved());
    EXPECT_FALSE(only_figure(*six.context));
    // Two solves a row: a limit of 5 runs out in the third row.
    Solved limited("boolean_equivalence", R"j({"expression1": "A AND B", "expression2": "B AND A"})j", 5);
    ASSERT_TRUE(limited.solved());
    EXPECT_FALSE(only_figure(*limited.context));
    EXPECT_EQ(limited.context->solves_used, 5U);
}

TEST(KarnaughMap, MintermsWithDontCare) {
    Solved s("minterms_to_sop", R"j({"minterms": "1, 3, 7", "variables": 3, "dont_cares": "5"})j");
    ASSERT_TRUE(s.solved()) << s.answer.message;
    const auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->slug, "minterms-to-sop-kmap");
    EXPECT_EQ(figure->title, "Karnaugh map with the minimal sum of products");
    charts_test::expect_clean_figure(*figure);
    // 1 row variable and 2 column variables: cells of 48 from x 214 (headers 00 01 11 10), rows 0 and 1
    // from y 74. Row A=0: minterms 0 1 3 2 -> 0 1 1 0; row A=1: 4 5 7 6 -> 0 blank 1 0.
    const struct {
        double x;
        double y;
        const char* css;
    } cells[] = {{214, 74, "tnp-b4"},  {262, 74, "tnp-b"},  {310, 74, "tnp-b"},  {358, 74, "tnp-b4"},
                 {214, 122, "tnp-b4"}, {262, 122, "tnp-f"}, {310, 122, "tnp-b"}, {358, 122, "tnp-b4"}};
    for (const auto& c : cells) {
        const std::string rect = std::string("<rect class=\"") + c.css + "\" x=\"" +
                                 std::to_string(int(c.x)) + ".0\" y=\"" + std::to_string(int(c.y)) +
                                 ".0\" width=\"46.0\" height=\"46.0\"/>";
        EXPECT_TRUE(contains(figure->svg, rect)) << rect;
    }
    EXPECT_TRUE(contains(figure->caption,
                         "the minterms (1, 3, 7) marked 1, the don't-cares blank; the minimal sum of "
                         "products computed: "));
}

TEST(KarnaughMap, TruthTableSopAndSizes) {
    Solved s("truth_table_sop", R"j({"expression": "A·B + A·B' + A'·B"})j");
    ASSERT_TRUE(s.solved()) << s.answer.message;
    const auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->kind, "kmap");
    charts_test::expect_clean_figure(*figure);
    // Two variables: minterms 1, 2, 3 shaded, 0 clear, and no don't-cares.
    EXPECT_EQ(count_of(figure->svg, "class=\"tnp-b\""), 3U);
    EXPECT_EQ(count_of(figure->svg, "class=\"tnp-b4\""), 1U);
    EXPECT_FALSE(contains(figure->caption, "don't-cares"));
    // A minterm beyond the map is listed but marks nothing.
    Solved beyond("minterms_to_sop", R"j({"minterms": "1, 9", "variables": 3})j");
    if (beyond.solved()) {
        const auto map = only_figure(*beyond.context);
        ASSERT_TRUE(map);
        EXPECT_TRUE(contains(map->caption, "the minterms (1, 9) marked 1;"));
        EXPECT_EQ(count_of(map->svg, "class=\"tnp-b\""), 1U);
    }
}

}  // namespace
