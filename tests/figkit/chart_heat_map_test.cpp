// Heat maps: cell size, opacity by magnitude, class by sign, texts that crowding
// drops, label strides, non-finite entries; and the front-cutting shortener.
// Expected markup was computed apart in python3.
#include <gtest/gtest.h>

#include <limits>

#include "chart_markup.hpp"
#include "tn/chart_kit.hpp"

// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace chart_heat_map_test {
namespace {

using chart_test::count_of;
using Matrix = std::vector<std::vector<double>>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(ChartHeatMap, SmallMatrixExactly) {
    const std::string body = tn::draw_heat_map({{1, -2}, {0, 4}}, {"r1", "r2"}, {"c1", "c2"}, "M");
    EXPECT_EQ(
        body,
        R"(<text class="tnp-mt" x="96" y="20">M</text>)"
        R"(<rect class="tnp-hp" x="237.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.32"/>)"
        R"(<text class="tnp-ht" x="272.0" y="91.9" text-anchor="middle" font-size="14">1</text>)"
        R"(<rect class="tnp-hn" x="307.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.51"/>)"
        R"(<text class="tnp-ht" x="342.0" y="91.9" text-anchor="middle" font-size="14">-2</text>)"
        R"(<rect class="tnp-hp" x="237.0" y="122.0" width="69.0" height="69.0" fill-opacity="0.12"/>)"
        R"(<text class="tnp-ht" x="272.0" y="161.9" text-anchor="middle" font-size="14">0</text>)"
        R"(<rect class="tnp-hp" x="307.0" y="122.0" width="69.0" height="69.0" fill-opacity="0.90"/>)"
        R"(<text class="tnp-ht" style="fill:#fff" x="342.0" y="161.9" text-anchor="middle" font-size="14">4</text>)"
        R"(<text class="tnp-lt" x="232.0" y="91.0" text-anchor="end" font-size="12">r1</text>)"
        R"(<text class="tnp-lt" x="232.0" y="161.0" text-anchor="end" font-size="12">r2</text>)"
        R"(<text class="tnp-lt" x="272.0" y="207.0" text-anchor="middle" font-size="12">c1</text>)"
        R"(<text class="tnp-lt" x="342.0" y="207.0" text-anchor="middle" font-size="12">c2</text>)");
}

TEST(ChartHeatMap, ShadesTextsAndLabels) {
    const std::string zeros = tn::draw_heat_map(Matrix(3, std::vector<double>(3, 0.0)), {}, {}, "");
    EXPECT_EQ(count_of(zeros, R"(fill-opacity="0.12")"), 9u);

    // 156 cells: no cell texts.
    const std::string big = tn::draw_heat_map(Matrix(13, std::vector<double>(12, 1.5)), {}, {}, "");
    EXPECT_EQ(count_of(big, "tnp-ht"), 0u);
    EXPECT_EQ(count_of(big, "<rect"), 156u);
    EXPECT_EQ(count_of(tn::draw_heat_map(Matrix(12, std::vector<double>(12, 1.5)), {}, {}, ""), "tnp-ht"),
              144u);

    // 1 x 40: cells of 9.85, every third column labelled, cut to 3 characters from the front.
    std::vector<std::string> columns(40, "abcd");
    std::vector<std::string> rows{"a long row label"};
    const std::string wide = tn::draw_heat_map(Matrix{std::vector<double>(40, 1.0)}, rows, columns, "");
    EXPECT_EQ(count_of(wide, ">..d</text>"), 14u);
    EXPECT_NE(
        wide.find(
            R"(<text class="tnp-lt" x="105.0" y="60.9" text-anchor="end" font-size="8">a long...</text>)"),
        std::string::npos);
    EXPECT_NE(wide.find(R"(x="114.9" y="76.8" text-anchor="middle" font-size="8">..d</text>)"),
              std::string::npos);
    EXPECT_TRUE(chart_test::well_formed(wide));
}

// The cell text as drawn, its tag included, for a cell whose text is unique in the body.
std::string cell_text_tag(const std::string& body, const std::string& text) {
    const std::size_t end = body.find(">" + text + "</text>");
    if (end == std::string::npos) return {};
    const std::size_t start = body.rfind("<text", end);
    return body.substr(start, end - start);
}

struct CellShade {
    std::string text;
    bool light_text;  // white over a dark fill, where the grey of the style sheet cannot be read
};

TEST(ChartHeatMap, CellTextsReadOnDarkCells) {
    // Largest magnitude 10: opacity 0.078 a unit above 0.12.
    const std::string body = tn::draw_heat_map({{10, 7, 5}, {-10, -7, 0}}, {}, {}, "");
    const CellShade shades[] = {
        {"10", true}, {"7", true}, {"5", false}, {"-10", true}, {"-7", true}, {"0", false},
    };
    for (const CellShade& c : shades) {
        SCOPED_TRACE(c.text);
        const std::string tag = cell_text_tag(body, c.text);
        ASSERT_FALSE(tag.empty());
        EXPECT_EQ(tag.find(R"(style="fill:#fff")") != std::string::npos, c.light_text) << tag;
    }
}

TEST(ChartHeatMap, NonFiniteEntries) {
    const Matrix m{{1, nan}, {std::numeric_limits<double>::infinity(), -1}};
    const std::string body = tn::draw_heat_map(m, {}, {}, "");
    EXPECT_EQ(count_of(body, R"(<rect class="tnp-f" x="307.0" y="52.0" width="70.0" height="70.0"/>)"), 1u);
    EXPECT_EQ(count_of(body, R"(<rect class="tnp-f")"), 2u);
    EXPECT_EQ(count_of(body, R"(fill-opacity="0.90")"), 2u);  // the scale ignores them
    const std::string matrix = tn::draw_matrix_heat_map(m, {}, {}, "");
    EXPECT_EQ(count_of(matrix, "tnp-f"), 0u);
    std::string expected = body;
    for (const std::string_view cut :
         {R"(<rect class="tnp-f" x="307.0" y="52.0" width="70.0" height="70.0"/>)",
          R"(<rect class="tnp-f" x="237.0" y="122.0" width="70.0" height="70.0"/>)"})
        expected.erase(expected.find(cut), cut.size());
    EXPECT_EQ(matrix, expected);
    EXPECT_EQ(tn::draw_matrix_heat_map({}, {}, {}, "t"), "");
    EXPECT_EQ(tn::draw_matrix_heat_map({{}}, {}, {}, "t"), "");
}

TEST(ChartHeatMap, EllipsizeFront) {
    struct Case {
        std::string_view text;
        std::size_t n;
        std::string_view expected;
    };
    const Case cases[] = {
        {"abcdefghij", 6, "..ghij"}, {"abc", 6, "abc"},      {"abc", 2, ".."},
        {"abcdef", 6, "abcdef"},     {"ΩΩΩΩΩΩΩ", 4, "..ΩΩ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tn::ellipsize_front(c.text, c.n), c.expected);
    }
}

}  // namespace
}  // namespace chart_heat_map_test
