// The details panel's formulas: the equation broken at its wide spaces and
// filled into lines, shrunk to fit but not below its floor, the condition
// line, and the plain runs when the tree is refused.
#include <gtest/gtest.h>

#include "math/formula_blocks.hpp"
#include "math/math_layout.hpp"
#include "toolkit_fonts.hpp"
#include "ui/math_paint.hpp"

namespace {

using namespace torven;
using torven_test::json;
using torven_test::real_fonts;

// Three equal segments: each "xxxxxx" as identifiers, joined by 1-em spaces.
constexpr std::string_view segment = R"(["i", "xxxxxx"])";
std::string three_segments(std::string_view lead = "") {
    return R"(["g", [)" + std::string(lead) + std::string(segment) + R"(, ["s", 1], )" +
           std::string(segment) + R"(, ["s", 1], )" + std::string(segment) + "]]";
}
float segment_width() {
    return measure_formula(real_fonts(), json(R"(["g", [)" + std::string(segment) + "]]"), 21)->width;
}
// Each line's nodes as compact JSON.
std::vector<std::string> line_texts(std::string_view tree, float available) {
    std::vector<std::string> out;
    for (const tn::JsonValue& line : equation_line_nodes(real_fonts(), json(tree), available))
        out.push_back(tn::json_compact(line));
    return out;
}

TEST(EquationBlock, FillsSegmentsIntoLines) {
    const float w = segment_width();
    const std::string seg = R"(["g",[["i","xxxxxx"]]])";
    struct Case {
        std::string name;
        float available;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"wide enough: the tree as it stands",
         3 * w + 2 * 21 + 1,
         {tn::json_compact(json(three_segments()))}},
        {"each fits, no two",
         w + 10,
         {"[\"g\",[" + seg + "]]", "[\"g\",[" + seg + "]]", "[\"g\",[" + seg + "]]"}},
        {"a, 1 em, b, then c",
         2 * w + 21 + 1,
         {"[\"g\",[" + seg + ",[\"s\",1.0]," + seg + "]]", "[\"g\",[" + seg + "]]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(line_texts(three_segments(), c.available), c.lines);
    }
    // A leading wide space stays in the first segment.
    const auto lead = line_texts(three_segments(R"(["s", 1], )"), w + 30);
    ASSERT_EQ(lead.size(), 3U);
    EXPECT_EQ(lead[0], R"(["g",[["g",[["s",1],["i","xxxxxx"]]]]])");
}

float smallest_run(const MathBox& box) {
    float size = 1e9f;
    for (const MathItem& item : box.items)
        if (const auto* t = std::get_if<MathText>(&item)) size = std::min(size, t->size);
    return size;
}

TEST(EquationBlock, ShrinksToFitDownToItsFloor) {
    const std::string wide = R"(["g", [["i", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"]]])";
    const auto lines = equation_lines(real_fonts(), json(wide), 80, Rgba{});
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NEAR(smallest_run(lines[0]), 14.7f, 1e-4f);
    // Slightly too wide (and over 80): shrunk just to fit.
    const float w = measure_formula(real_fonts(), json(R"(["i", "abcdefghijklmn"])"), 21)->width;
    ASSERT_GT(0.9f * w, min_formula_width);
    const auto fitted = equation_lines(real_fonts(), json(R"(["i", "abcdefghijklmn"])"), 0.9f * w, Rgba{});
    EXPECT_NEAR(smallest_run(fitted[0]), 21 * 0.9f, 0.05f);
    // A condition never goes below 11.625.
    const MathBox condition = condition_box(real_fonts(), json(wide), 80, Rgba{});
    EXPECT_NEAR(smallest_run(condition), 11.625f, 1e-4f);
    // Narrower than 80: laid out for 80.
    const auto narrow = equation_lines(real_fonts(), json(three_segments()), 30, Rgba{});
    const auto at_80 = equation_lines(real_fonts(), json(three_segments()), 80, Rgba{});
    ASSERT_EQ(narrow.size(), at_80.size());
    for (std::size_t k = 0; k < narrow.size(); ++k) EXPECT_FLOAT_EQ(narrow[k].width, at_80[k].width);
}

const DrawnText* find_text(const DrawingRecord& record, std::string_view text) {
    for (const DrawnText& t : record.texts)
        if (t.text == text) return &t;
    return nullptr;
}

TEST(EquationBlock, PlainRunsWhenTheTreeIsRefused) {
    ToolkitSession& session = torven_test::font_session();
    CapData cap;
    cap.eq = {{"P = √3 V", 0}, {"L", 2}, {" I", 0}, {"2", 1}};
    cap.math = json(R"(["g", [["i"]]])");
    const Theme theme = theme_for(true);
    const DrawingRecord& record = session.run_frame([&] { equation_block(cap, theme); });
    ASSERT_EQ(record.texts.size(), 4U);
    EXPECT_FLOAT_EQ(find_text(record, "P = √3 V")->size, 20);
    EXPECT_FLOAT_EQ(find_text(record, "L")->size, 13.2f);
    EXPECT_FLOAT_EQ(find_text(record, "2")->size, 13.2f);
    for (const DrawnText& t : record.texts) {
        EXPECT_EQ(t.family, "proportional");
        EXPECT_EQ(t.colour, theme.text);
    }
    // Lowered runs sit at the line's bottom, raised at its top.
    EXPECT_GT(find_text(record, "L")->rect.y, find_text(record, "P = √3 V")->rect.y);
    EXPECT_FLOAT_EQ(find_text(record, "2")->rect.y, find_text(record, "P = √3 V")->rect.y);
}

TEST(EquationBlock, FormulaRunsReachTheRecord) {
    ToolkitSession& session = torven_test::font_session();
    CapData cap;
    cap.math = json(R"(["g", [["i", "V"], ["o", "="], ["i", "I"], ["i", "R"]]])");
    const Theme theme = theme_for(false);
    const tn::JsonValue condition = json(R"(["g", [["i", "R"], ["o", ">"], ["n", "0"]]])");
    const DrawingRecord& record = session.run_frame([&] {
        equation_block(cap, theme);
        condition_line(theme.accent, theme.text, &condition, json(R"("R > 0")"));
        condition_line(theme.accent, theme.text, nullptr, json(R"("no load on the output")"));
        condition_line(theme.accent, theme.text, nullptr, json(R"({"a": 1})"));
    });
    ASSERT_NE(find_text(record, "V"), nullptr);
    EXPECT_EQ(find_text(record, "V")->family, "math-it");
    EXPECT_FLOAT_EQ(find_text(record, "V")->size, 21);
    EXPECT_EQ(find_text(record, "=")->family, "math");
    EXPECT_EQ(find_text(record, "0")->family, "math");
    EXPECT_FLOAT_EQ(find_text(record, "0")->size, 15.5f);
    EXPECT_EQ(find_text(record, "•")->colour, theme.accent);
    EXPECT_NE(find_text(record, "no load on the output"), nullptr);
    EXPECT_NE(find_text(record, R"({"a":1})"), nullptr);
}

}  // namespace
