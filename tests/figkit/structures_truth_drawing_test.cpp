// The truth-table and Karnaugh-map bodies, checked against markup written by an
// independent script of the same layout rules, and for their geometry.
#include <gtest/gtest.h>

#include <regex>

#include "tn/chart_kit.hpp"
#include "tn/truth_chart.hpp"

namespace tn {
namespace {

// Counts occurrences by searching again one character after each hit, so overlapping ones count
// too: "aa" occurs twice in "aaa". An empty part would match at every position and give the length
// plus one.
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(StructuresTruthDrawing, TwoInputTableMatchesReference) {
    // The adjacent literals join with nothing between them, so the expected markup is one line.
    // The table is centred on (260, 184): three columns of 72 run from 152 to 368, and a header
    // with four rows of 24 runs from 124 to 244.
    const std::string expected =
        R"svg(<text class="tnp-mt" x="96" y="20">y = 1</text>)svg"
        R"svg(<text class="tnp-bt" x="188.0" y="141.3" text-anchor="middle" font-size="14">A</text>)svg"
        R"svg(<text class="tnp-bt" x="260.0" y="141.3" text-anchor="middle" font-size="14">B</text>)svg"
        R"svg(<text class="tnp-bt" x="332.0" y="141.3" text-anchor="middle" font-size="14">y</text>)svg"
        R"svg(<line class="tnp-g" x1="296.0" y1="124.0" x2="296.0" y2="244.0"/>)svg"
        R"svg(<line class="tnp-g" x1="152.0" y1="148.0" x2="368.0" y2="148.0"/>)svg"
        R"svg(<text class="tnp-t" x="188.0" y="165.3" text-anchor="middle" font-size="14">0</text>)svg"
        R"svg(<text class="tnp-t" x="260.0" y="165.3" text-anchor="middle" font-size="14">0</text>)svg"
        R"svg(<rect class="tnp-b4" x="299.0" y="149.0" width="66.0" height="22.0"/>)svg"
        R"svg(<text class="tnp-bt" x="332.0" y="165.3" text-anchor="middle" font-size="14">0</text>)svg"
        R"svg(<text class="tnp-t" x="188.0" y="189.3" text-anchor="middle" font-size="14">0</text>)svg"
        R"svg(<text class="tnp-t" x="260.0" y="189.3" text-anchor="middle" font-size="14">1</text>)svg"
        R"svg(<rect class="tnp-b" x="299.0" y="173.0" width="66.0" height="22.0"/>)svg"
        R"svg(<text class="tnp-bt" x="332.0" y="189.3" text-anchor="middle" font-size="14">1</text>)svg"
        R"svg(<text class="tnp-t" x="188.0" y="213.3" text-anchor="middle" font-size="14">1</text>)svg"
        R"svg(<text class="tnp-t" x="260.0" y="213.3" text-anchor="middle" font-size="14">0</text>)svg"
        R"svg(<text class="tnp-t" x="332.0" y="213.3" text-anchor="middle" font-size="14">-</text>)svg"
        R"svg(<rect class="tnp-k" x="150.0" y="196.0" width="220.0" height="24.0"/>)svg"
        R"svg(<text class="tnp-t" x="188.0" y="237.3" text-anchor="middle" font-size="14">1</text>)svg"
        R"svg(<text class="tnp-t" x="260.0" y="237.3" text-anchor="middle" font-size="14">1</text>)svg"
        R"svg(<rect class="tnp-b" x="299.0" y="221.0" width="66.0" height="22.0"/>)svg"
        R"svg(<text class="tnp-bt" x="332.0" y="237.3" text-anchor="middle" font-size="14">2.5</text>)svg";
    // Value i belongs to the row whose inputs spell i in binary, the first name being the highest
    // bit. The missing value in row 2 gives a dash without a coloured box, and the ring argument 2
    // frames that same row at y = 148 + 2 * 24 = 196. The frame is written right after the row's
    // own cells.
    EXPECT_EQ(draw_truth_table({"A", "B"}, {BarSeries{"y", {0.0, 1.0, std::nullopt, 2.5}}}, 2, "y = 1"),
              expected);
}

TEST(StructuresTruthDrawing, TableWithoutInputsPutsTheBorderOnTheLeftEdge) {
    // With no inputs there are 2^0 = 1 rows and a single column, from 224 to 296. The border
    // between inputs and outputs lies after zero input columns, so it falls on the left edge. The
    // empty title and absent ring leave no elements behind.
    const std::string expected =
        R"svg(<text class="tnp-bt" x="260.0" y="177.3" text-anchor="middle" font-size="14">Q</text>)svg"
        R"svg(<line class="tnp-g" x1="224.0" y1="160.0" x2="224.0" y2="208.0"/>)svg"
        R"svg(<line class="tnp-g" x1="224.0" y1="184.0" x2="296.0" y2="184.0"/>)svg"
        R"svg(<rect class="tnp-b" x="227.0" y="185.0" width="66.0" height="22.0"/>)svg"
        R"svg(<text class="tnp-bt" x="260.0" y="201.3" text-anchor="middle" font-size="14">7</text>)svg";
    EXPECT_EQ(draw_truth_table({}, {BarSeries{"Q", {7.0}}}, std::nullopt, ""), expected);
}

TEST(StructuresTruthDrawing, KarnaughMapsMatchReference) {
    // A single variable goes to the columns, which leaves one row without a name. Its name and row
    // label are still written as empty text elements, unlike the empty title, which is left out.
    const std::string one_variable =
        R"svg(<text class="tnp-l" x="310.0" y="48" text-anchor="middle">A</text>)svg"
        R"svg(<text class="tnp-l" x="222.0" y="68.0" text-anchor="end">)svg"
        R"svg(</text>)svg"
        R"svg(<text class="tnp-lt" x="286.0" y="68.0" text-anchor="middle">0</text>)svg"
        R"svg(<text class="tnp-lt" x="334.0" y="68.0" text-anchor="middle">1</text>)svg"
        R"svg(<text class="tnp-lt" x="256.0" y="102.0" text-anchor="end">)svg"
        R"svg(</text>)svg"
        R"svg(<rect class="tnp-b" x="262.0" y="74.0" width="46.0" height="46.0"/>)svg"
        R"svg(<text class="tnp-bt" x="285.0" y="102.9" text-anchor="middle" font-size="14">1</text>)svg"
        R"svg(<rect class="tnp-b4" x="310.0" y="74.0" width="46.0" height="46.0"/>)svg"
        R"svg(<text class="tnp-bt" x="333.0" y="102.9" text-anchor="middle" font-size="14">0</text>)svg"
        R"svg(<rect class="tnp-k" x="308.0" y="72.0" width="50.0" height="50.0"/>)svg";
    // The cells repeat every 48 units but are drawn 46 wide. The ring on cell 1 reaches 2 beyond
    // its box on each side, so the box at (310, 74) gets a frame at (308, 72) that is 50 wide.
    EXPECT_EQ(draw_karnaugh_map({"A"}, {1.0, 0.0}, 1, ""), one_variable);
    // Cell 7 is past the end of the values and stays empty; row 1, column "10" is row 6.
    const std::string three_variables =
        R"svg(<text class="tnp-mt" x="96" y="20">T</text>)svg"
        R"svg(<text class="tnp-l" x="310.0" y="48" text-anchor="middle">B C</text>)svg"
        R"svg(<text class="tnp-l" x="174.0" y="68.0" text-anchor="end">A</text>)svg"
        R"svg(<text class="tnp-lt" x="238.0" y="68.0" text-anchor="middle">00</text>)svg"
        R"svg(<text class="tnp-lt" x="286.0" y="68.0" text-anchor="middle">01</text>)svg"
        R"svg(<text class="tnp-lt" x="334.0" y="68.0" text-anchor="middle">11</text>)svg"
        R"svg(<text class="tnp-lt" x="382.0" y="68.0" text-anchor="middle">10</text>)svg"
        R"svg(<text class="tnp-lt" x="208.0" y="102.0" text-anchor="end">0</text>)svg"
        R"svg(<rect class="tnp-b4" x="214.0" y="74.0" width="46.0" height="46.0"/>)svg"
        R"svg(<text class="tnp-bt" x="237.0" y="102.9" text-anchor="middle" font-size="14">0</text>)svg"
        R"svg(<rect class="tnp-b" x="262.0" y="74.0" width="46.0" height="46.0"/>)svg"
        R"svg(<text class="tnp-bt" x="285.0" y="102.9" text-anchor="middle" font-size="14">1</text>)svg"
        R"svg(<rect class="tnp-b4" x="310.0" y="74.0" width="46.0" height="46.0"/>)svg"
        R"svg(<text class="tnp-bt" x="333.0" y="102.9" text-anchor="middle" font-size="14">0</text>)svg"
        R"svg(<rect class="tnp-b" x="358.0" y="74.0" width="46.0" height="46.0"/>)svg"
        R"svg(<text class="tnp-bt" x="381.0" y="102.9" text-anchor="middle" font-size="14">1</text>)svg"
        R"svg(<text class="tnp-lt" x="208.0" y="150.0" text-anchor="end">1</text>)svg"
        R"svg(<rect class="tnp-f" x="214.0" y="122.0" width="46.0" height="46.0"/>)svg"
        R"svg(<rect class="tnp-b" x="262.0" y="122.0" width="46.0" height="46.0"/>)svg"
        R"svg(<text class="tnp-bt" x="285.0" y="150.9" text-anchor="middle" font-size="14">1</text>)svg"
        R"svg(<rect class="tnp-k" x="260.0" y="120.0" width="50.0" height="50.0"/>)svg"
        R"svg(<rect class="tnp-f" x="310.0" y="122.0" width="46.0" height="46.0"/>)svg"
        R"svg(<rect class="tnp-b" x="358.0" y="122.0" width="46.0" height="46.0"/>)svg"
        R"svg(<text class="tnp-bt" x="381.0" y="150.9" text-anchor="middle" font-size="14">0.125</text>)svg";
    // Values are indexed by the binary number of the inputs, not by position on the map. The
    // columns run 00, 01, 11, 10, so the upper row shows values 0, 1, 3 and 2. Cell 4 is given as
    // missing and cell 7 has no entry, and both are drawn as the same empty box.
    EXPECT_EQ(draw_karnaugh_map({"A", "B", "C"}, {0.0, 1.0, 1.0, 0.0, std::nullopt, 1.0, 0.125}, 5, "T"),
              three_variables);
}

// Covers how the table adapts to its number of rows. Nine lines of 24 take 216 units and keep the
// full size, but seventeen would take 408, so they are squeezed into 300 and the font shrinks with
// them.
TEST(StructuresTruthDrawing, TableLayoutBySize) {
    // n = 3: h 24, w 72, top 76, left 116, font 14; n = 4: h 300/17, top 34,
    // left 80, font 12.7 written 13.
    const std::string three = draw_truth_table({"A", "B", "C"}, {BarSeries{"y", {}}}, std::nullopt, "");
    EXPECT_NE(
        three.find(R"(<text class="tnp-bt" x="152.0" y="93.3" text-anchor="middle" font-size="14">A</text>)"),
        std::string::npos);
    // An empty series is accepted: each of the 2^3 rows shows a dash.
    EXPECT_EQ(count_of(three, ">-</text>"), 8u);
    const std::string four = draw_truth_table({"A", "B", "C", "D"}, {BarSeries{"y", {1.0}}}, 16, "");
    // The border stands after four input columns, 80 + 4 * 72 = 368, and spans the full 300 units
    // from 34 to 334.
    EXPECT_NE(four.find(R"(<line class="tnp-g" x1="368.0" y1="34.0" x2="368.0" y2="334.0"/>)"),
              std::string::npos);
    EXPECT_NE(four.find(R"(font-size="13">A</text>)"), std::string::npos);
    // Only row 0 has a value, so the other 15 of the 16 rows show dashes.
    EXPECT_EQ(count_of(four, ">-</text>"), 15u);
    EXPECT_EQ(count_of(four, "tnp-k"), 0u);  // ring 16 is outside rows 0..15
}

// Neighbouring columns must differ in exactly one bit, because that is what makes adjacent cells
// combine on a Karnaugh map. Plain counting order would change two bits between 01 and 10.
TEST(StructuresTruthDrawing, KarnaughHeadersRunInGrayOrder) {
    const std::string four = draw_karnaugh_map({"A", "B", "C", "D"}, {}, std::nullopt, "");
    // Picks out the column headers alone. Row labels share the class but are anchored at their
    // end, and the variable names use another class. At least one binary digit is required, so
    // empty labels never match.
    const std::regex header(
        R"re(<text class="tnp-lt" x="[0-9.]+" y="68.0" text-anchor="middle">([01]+)</text>)re");
    std::string columns;
    // The iterator keeps references into both the markup and the pattern, so both must be named
    // variables that outlive the loop. Matches come in document order, so the joined string also
    // proves the order in which the headers are written.
    for (auto it = std::sregex_iterator(four.begin(), four.end(), header); it != std::sregex_iterator(); ++it)
        columns += (*it)[1].str() + " ";
    EXPECT_EQ(columns, "00 01 11 10 ");
    EXPECT_NE(four.find(R"(<rect class="tnp-f" x="214.0" y="74.0" width="46.0" height="46.0"/>)"),
              std::string::npos);
    // Without values every cell is drawn as an empty box, so this count is also the number of
    // cells: 4 rows by 4 columns.
    EXPECT_EQ(count_of(four, "tnp-f"), 16u);

    // Five variables split into two for the rows and three for the columns, which gives 4 rows and
    // 8 columns.
    const std::string five = draw_karnaugh_map({"A", "B", "C", "D", "E"}, {}, std::nullopt, "");
    // The string is reused, so the headers of the first map must go before the second map's are
    // collected.
    columns.clear();
    for (auto it = std::sregex_iterator(five.begin(), five.end(), header); it != std::sregex_iterator(); ++it)
        columns += (*it)[1].str() + " ";
    EXPECT_EQ(columns, "000 001 011 010 110 111 101 100 ");
    // s = 380 / 8 = 47.5: the cells are 45.5 wide.
    EXPECT_NE(five.find(R"(width="45.5" height="45.5")"), std::string::npos);
    // 4 rows times 8 columns, again all empty.
    EXPECT_EQ(count_of(five, "tnp-f"), 32u);
}

// The second argument is the number of digits. Short numbers are padded with zeros on the left,
// and higher bits that do not fit are dropped: 5 is 101, and its two low bits give 01. Zero digits
// give an empty text.
TEST(StructuresTruthDrawing, BitsText) {
    EXPECT_EQ(bits_text(2, 3), "010");
    EXPECT_EQ(bits_text(5, 2), "01");
    EXPECT_EQ(bits_text(7, 0), "");
}

}  // namespace
}  // namespace tn
