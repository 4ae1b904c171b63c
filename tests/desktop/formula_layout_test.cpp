// Formula layout on the real fonts: text runs, rows and their spacing, and the
// structured constructs, each geometry checked in multiples of the size S.
#include <gtest/gtest.h>

#include <cmath>

#include "math/font_set.hpp"
#include "math/math_layout.hpp"
#include "toolkit_fonts.hpp"

namespace {

using namespace torven;
using torven_test::json;
using torven_test::real_fonts;

constexpr float S = 21.0f;
constexpr float tolerance = 1e-4f * S;
constexpr Rgba ink{255, 255, 255, 255};

MathBox lay(std::string_view tree, float size = S, bool display = true, float base = S) {
    const MathEnv env{real_fonts(), ink, ink};
    return layout_math(env, json(tree), {size, base, display});
}
// The same tree inside a script: below the base size and not display.
MathBox lay_inner(std::string_view tree) {
    return lay(tree, 0.71f * S, false, S);
}
float width_of(std::string_view tree, float size = S) {
    return lay(tree, size).width;
}

std::vector<const MathText*> texts(const MathBox& box) {
    std::vector<const MathText*> out;
    for (const MathItem& item : box.items)
        if (const auto* t = std::get_if<MathText>(&item)) out.push_back(t);
    return out;
}
template <class T>
std::vector<const T*> shapes(const MathBox& box) {
    std::vector<const T*> out;
    for (const MathItem& item : box.items)
        if (const auto* t = std::get_if<T>(&item)) out.push_back(t);
    return out;
}
// The baseline of a text item: its top plus the font's own distance to the baseline.
float baseline_of(const MathText& t) {
    return t.pos.y + real_fonts().first_baseline(t.family, t.size, t.text).value_or(0.93f * t.size);
}

TEST(FormulaTextRun, HeightDepthAndItalicFollowTheCharacterSets) {
    struct Case {
        std::string_view tree;
        float height, depth;  // in S
        bool italic;
        std::string_view family;
    };
    const Case cases[] = {
        {R"(["i", "x"])", 0.54f, 0.02f, true, "math-it"},
        {R"(["i", "xy"])", 0.54f, 0.22f, false, "math-it"},
        {R"(["i", "ϕ"])", 0.54f, 0.02f, true, "math-it"},  // one character, two bytes
        {R"(["n", "12"])", 0.74f, 0.02f, false, "math"},
        {R"(["i", "y"])", 0.54f, 0.22f, true, "math-it"},
        {R"(["i", "V"])", 0.74f, 0.02f, true, "math-it"},
        {R"(["k", "Ω"])", 0.74f, 0.02f, false, "math-bf"},  // Unicode upper case is tall
        {R"(["r", "("])", 0.74f, 0.22f, false, "math"},
        {R"(["o", "∫"])", 0.74f, 0.22f, false, "math"},
        {R"(["p", ","])", 0.54f, 0.22f, false, "math"},
        {R"(["r", "β"])", 0.54f, 0.22f, false, "math"},
        {R"(["r", ""])", 0.54f, 0.02f, false, "math"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        const MathBox box = lay(c.tree);
        EXPECT_NEAR(box.height, c.height * S, tolerance);
        EXPECT_NEAR(box.depth, c.depth * S, tolerance);
        EXPECT_EQ(box.italic, c.italic);
        ASSERT_EQ(texts(box).size(), 1U);
        EXPECT_EQ(texts(box)[0]->family, c.family);
        EXPECT_NEAR(baseline_of(*texts(box)[0]), 0.0f, tolerance);
    }
}

TEST(FormulaTextRun, RunningTextIsProseAtASmallerSize) {
    const MathBox box = lay(R"(["t", "for all x"])");
    ASSERT_EQ(texts(box).size(), 1U);
    EXPECT_EQ(texts(box)[0]->family, "prose");
    EXPECT_NEAR(texts(box)[0]->size, 0.94f * S, 1e-5f);
    EXPECT_GT(box.width, 0.0f);
}

TEST(FormulaRow, OperatorSpacingByContext) {
    struct Case {
        std::string_view row;
        std::size_t op;       // which text run is the operator
        float fixed;          // space before it that scripts do not reduce (punctuation, "s"), in S
        float before, after;  // operator side spaces, in S at full size
    };
    const Case cases[] = {
        {R"([["o", "−"], ["i", "x"]])", 0, 0, 0, 0},
        {R"([["i", "a"], ["o", "−"], ["i", "b"]])", 1, 0, 0.22f, 0.22f},
        {R"([["o", "="], ["i", "b"]])", 0, 0, 0.28f, 0.28f},
        {R"([["i", "a"], ["o", "="], ["i", "b"]])", 1, 0, 0.28f, 0.28f},
        {R"([["i", "a"], ["o", "mod"], ["i", "b"]])", 1, 0, 0.28f, 0.28f},
        {R"([["r", "("], ["o", "+"], ["i", "b"]])", 1, 0, 0, 0},
        {R"([["i", "a"], ["o", "="], ["o", "−"], ["i", "b"]])", 2, 0, 0.28f, 0},
        {R"([["i", "a"], ["p", ","], ["o", "−"], ["i", "b"]])", 2, 0.17f, 0, 0},
        {R"([["i", "a"], ["s", 0.1], ["o", "×"], ["i", "b"]])", 1, 0.1f, 0, 0},
        {R"j([["r", ")"], ["o", "×"], ["i", "b"]])j", 1, 0, 0.22f, 0.22f},
    };
    for (bool inner : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.row) + (inner ? " in a script" : ""));
            const std::string tree = R"(["g", )" + std::string(c.row) + "]";
            const MathBox row = inner ? lay_inner(tree) : lay(tree);
            const float size = inner ? 0.71f * S : S, factor = inner ? 0.6f : 1.0f;
            const auto runs = texts(row);
            ASSERT_GT(runs.size(), c.op + 1);
            auto end_of = [&](const MathText* t) {
                return t->pos.x + real_fonts().line_width(t->family, t->size, t->text);
            };
            const float previous_end = c.op == 0 ? 0.0f : end_of(runs[c.op - 1]);
            EXPECT_NEAR(runs[c.op]->pos.x - previous_end, (c.fixed + c.before * factor) * size, tolerance);
            EXPECT_NEAR(runs[c.op + 1]->pos.x - end_of(runs[c.op]), c.after * factor * size, tolerance);
        }
    }
}

TEST(FormulaRow, FunctionWordsTakeSpaceFromOrdinaryNeighbours) {
    struct Case {
        std::string_view row;
        float before, after;  // in S
    };
    const Case cases[] = {
        {R"j([["r", ")"], ["r", "sin"], ["i", "x"]])j", 0.2f, 0.2f},
        {R"([["r", "("], ["r", "sin"], ["r", "("]])", 0.0f, 0.0f},
        {R"([["i", "a"], ["r", "ln"], ["n", "2"]])", 0.2f, 0.2f},
        {R"([["i", "a"], ["r", "atan2"], ["n", "2"]])", 0.0f, 0.0f},
        {R"([["i", "a"], ["r", "αβ"], ["i", "b"]])", 0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const MathBox row = lay(R"(["g", )" + std::string(c.row) + "]");
        const auto runs = texts(row);
        ASSERT_EQ(runs.size(), 3U);
        const float first = real_fonts().line_width(runs[0]->family, S, runs[0]->text);
        const float word = real_fonts().line_width("math", S, runs[1]->text);
        EXPECT_NEAR(runs[1]->pos.x, first + c.before * S, tolerance);
        EXPECT_NEAR(runs[2]->pos.x, first + c.before * S + word + c.after * S, tolerance);
    }
}

TEST(FormulaRow, SpacesAndPunctuation) {
    EXPECT_NEAR(width_of(R"(["s", 1])"), 21.0f, 1e-5f);
    EXPECT_NEAR(lay(R"(["s", 1])").height, 0.0f, 0.0f);
    const MathBox row = lay(R"(["g", [["i", "a"], ["p", ","], ["i", "b"]]])");
    const auto runs = texts(row);
    ASSERT_EQ(runs.size(), 3U);
    const float after_comma = runs[1]->pos.x + real_fonts().line_width("math", S, ",");
    EXPECT_NEAR(runs[2]->pos.x, after_comma + 0.17f * S, tolerance);
    // Punctuation space is the same in scripts.
    const MathBox inner = lay_inner(R"(["g", [["i", "a"], ["p", ","], ["i", "b"]]])");
    const float s = 0.71f * S;
    EXPECT_NEAR(texts(inner)[2]->pos.x,
                texts(inner)[1]->pos.x + real_fonts().line_width("math", s, ",") + 0.17f * s, tolerance);
    const MathBox empty = lay(R"(["g", []])");
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_EQ(empty.height, 0.0f);
}

TEST(FormulaFraction, PartsAndBarByLevel) {
    const MathBox display = lay(R"(["f", ["i", "a"], ["i", "b"]])");
    const auto parts = texts(display);
    ASSERT_EQ(parts.size(), 2U);
    EXPECT_FLOAT_EQ(parts[0]->size, S);
    const float t = 0.5f * std::max(0.055f * S, 1.0f);
    // a: baseline at −(axis + t + gap + a's depth); b: at −axis + t + gap + b's height
    EXPECT_NEAR(baseline_of(*parts[0]), -(0.3f * S + t + 0.16f * S + 0.02f * S), tolerance);
    EXPECT_NEAR(baseline_of(*parts[1]), -0.3f * S + t + 0.16f * S + 0.74f * S, tolerance);
    const float wa = real_fonts().line_width("math-it", S, "a"),
                wb = real_fonts().line_width("math-it", S, "b");
    EXPECT_NEAR(display.width, 2 * 0.12f * S + std::max(wa, wb), tolerance);
    ASSERT_EQ(shapes<MathRect>(display).size(), 1U);
    const MathRect bar = *shapes<MathRect>(display)[0];
    EXPECT_NEAR(bar.min.x, 0.06f * S, tolerance);
    EXPECT_NEAR(bar.max.x, display.width - 0.06f * S, tolerance);
    EXPECT_NEAR(bar.min.y, -0.3f * S - t, tolerance);

    // Inside a row that is not display: parts at the script size, never below half the base.
    const MathBox inner = lay(R"(["f", ["i", "a"], ["i", "b"]])", S, false, S);
    EXPECT_NEAR(texts(inner)[0]->size, 0.71f * S, 1e-5f);
    EXPECT_NEAR(baseline_of(*texts(inner)[0]), -(0.3f * S + t + 0.1f * S + 0.02f * 0.71f * S), tolerance);
    const MathBox deep = lay(R"(["f", ["i", "a"], ["i", "b"]])", 0.6f * S, false, S);
    EXPECT_NEAR(texts(deep)[0]->size, 0.5f * S, 1e-5f);

    struct Flag {
        std::string_view flag;
        bool has_bar;
    };
    for (const Flag f : {Flag{"0", false}, Flag{"1", true}, Flag{"0.0", true}}) {
        SCOPED_TRACE(f.flag);
        const MathBox box = lay(R"(["f", ["i", "a"], ["i", "b"], )" + std::string(f.flag) + "]");
        EXPECT_EQ(shapes<MathRect>(box).size(), f.has_bar ? 1U : 0U);
    }
}

TEST(FormulaBigOperator, ScriptsBecomeItsLimits) {
    struct Same {
        std::string_view scripted, direct;
    };
    const Same cases[] = {
        {R"(["_", ["L", "∑", null, null], ["i", "k"]])", R"(["L", "∑", ["i", "k"], null])"},
        {R"(["^", ["L", "∑", ["i", "x"], ["i", "y"]], ["i", "z"]])", R"(["L", "∑", null, ["i", "z"]])"},
        {R"(["^_", ["L", "∫", null, null], ["n", "0"], ["n", "1"]])",
         R"(["L", "∫", ["n", "0"], ["n", "1"]])"},
    };
    for (const Same& c : cases) {
        SCOPED_TRACE(c.scripted);
        const MathBox a = lay(c.scripted), b = lay(c.direct);
        EXPECT_FLOAT_EQ(a.width, b.width);
        EXPECT_FLOAT_EQ(a.height, b.height);
        EXPECT_FLOAT_EQ(a.depth, b.depth);
        ASSERT_EQ(texts(a).size(), texts(b).size());
        for (std::size_t k = 0; k < texts(a).size(); ++k) {
            EXPECT_EQ(texts(a)[k]->text, texts(b)[k]->text);
            EXPECT_FLOAT_EQ(texts(a)[k]->pos.x, texts(b)[k]->pos.x);
            EXPECT_FLOAT_EQ(texts(a)[k]->pos.y, texts(b)[k]->pos.y);
        }
    }
}

TEST(FormulaBigOperator, LimitsAboveBelowOrAtTheSide) {
    const float script = 0.71f * S;
    // Display sum: glyph at 1.45 S, limits centred below and above it.
    const MathBox sum = lay(R"(["L", "∑", ["i", "k"], ["i", "n"]])");
    auto runs = texts(sum);
    ASSERT_EQ(runs.size(), 3U);
    EXPECT_NEAR(runs[0]->size, 1.45f * S, 1e-4f);
    const float hn = 0.77f * S * 1.45f, dn = 0.25f * S * 1.45f, b = -0.3f * S + (hn - dn) / 2;
    EXPECT_NEAR(baseline_of(*runs[0]), b, tolerance);
    const float op_height = hn - b, op_depth = dn + b;
    // The upper limit is placed first.
    EXPECT_NEAR(baseline_of(*runs[1]), -(op_height + 0.12f * S + 0.02f * script), tolerance);  // n above
    EXPECT_NEAR(baseline_of(*runs[2]), op_depth + 0.12f * S + 0.74f * script, tolerance);      // k below
    // Not display: at the side, the glyph at 1.1 S.
    const MathBox side = lay(R"(["L", "∑", ["i", "k"], ["i", "n"]])", S, false, S);
    runs = texts(side);
    EXPECT_NEAR(runs[0]->size, 1.1f * S, 1e-4f);
    const float u = real_fonts().line_width("math", 1.1f * S, "∑");
    EXPECT_NEAR(runs[1]->pos.x, u + 0.04f * S, tolerance);  // upper
    EXPECT_NEAR(runs[2]->pos.x, u, tolerance);              // lower
    // Integrals always at the side, the lower limit pulled in by 0.18 S.
    const MathBox integral = lay(R"(["L", "∫", ["n", "0"], ["n", "1"]])");
    runs = texts(integral);
    EXPECT_NEAR(runs[0]->size, 1.75f * S, 1e-4f);
    const float ui = real_fonts().line_width("math", 1.75f * S, "∫");
    EXPECT_NEAR(runs[1]->pos.x, ui, tolerance);
    EXPECT_NEAR(runs[2]->pos.x, ui - 0.18f * S, tolerance);
    // A word always takes its limits below, at its own size.
    const MathBox lim = lay(R"(["L", "lim", ["i", "x"], null])", S, false, S);
    runs = texts(lim);
    ASSERT_EQ(runs.size(), 2U);
    EXPECT_FLOAT_EQ(runs[0]->size, S);
    EXPECT_NEAR(baseline_of(*runs[1]), 0.02f * S + 0.12f * S + 0.54f * script, tolerance);
}

TEST(FormulaScripts, PrimesGoOnTheBaseLine) {
    const MathBox f = lay(R"(["^", ["i", "f"], ["r", "′"]])");
    auto runs = texts(f);
    ASSERT_EQ(runs.size(), 2U);
    const float wf = real_fonts().line_width("math-it", S, "f");
    EXPECT_NEAR(runs[1]->pos.x, wf + 0.17f * S, tolerance);
    EXPECT_NEAR(baseline_of(*runs[1]), -0.06f * S, tolerance);
    EXPECT_NEAR(runs[1]->size, 0.92f * S, 1e-4f);
    EXPECT_NEAR(f.width, wf + 0.17f * S + real_fonts().line_width("math", 0.92f * S, "′"), tolerance);
    EXPECT_FALSE(f.italic);

    const MathBox x2 = lay(R"(["^", ["i", "x"], ["g", [["r", "′"], ["n", "2"]]]])");
    runs = texts(x2);
    ASSERT_EQ(runs.size(), 3U);
    EXPECT_EQ(runs[1]->text, "′");
    EXPECT_EQ(runs[2]->text, "2");
    EXPECT_NEAR(runs[2]->size, 0.71f * S, 1e-4f);
    const float grown = real_fonts().line_width("math-it", S, "x") + 0.17f * S +
                        real_fonts().line_width("math", 0.92f * S, "′");
    EXPECT_NEAR(runs[2]->pos.x, grown + 0.02f * S, tolerance);  // not italic after the prime
}

TEST(FormulaScripts, ShiftsAndTheirGap) {
    const float script = 0.71f * S;
    // A subscript alone: lowered at least 0.18 S.
    const MathBox sub = lay(R"(["_", ["i", "x"], ["n", "1"]])");
    EXPECT_NEAR(baseline_of(*texts(sub)[1]),
                std::max({0.18f * S, 0.02f * S + 0.06f * S, 0.74f * script - 0.55f * S}), tolerance);
    EXPECT_NEAR(texts(sub)[1]->pos.x, real_fonts().line_width("math-it", S, "x") + 0.02f * S, tolerance);
    // A superscript on an italic letter shifts 0.06 S right, raised at least 0.42 S.
    const MathBox sup = lay(R"(["^", ["i", "x"], ["n", "2"]])");
    EXPECT_NEAR(baseline_of(*texts(sup)[1]), -0.42f * S, tolerance);
    EXPECT_NEAR(texts(sup)[1]->pos.x, real_fonts().line_width("math-it", S, "x") + 0.06f * S, tolerance);
    // Both: the subscript at least 0.25 S down, the two at least 0.12 S apart.
    const MathBox both = lay(R"(["^_", ["i", "x"], ["n", "1"], ["n", "2"]])");
    const float u = 0.42f * S, sp_depth = 0.02f * script, sb_height = 0.74f * script;
    float v = std::max(0.25f * S, std::max({0.18f * S, 0.08f * S, sb_height - 0.55f * S}));
    v += std::max(0.0f, 0.12f * S - ((u - sp_depth) + (v - sb_height)));
    const auto runs = texts(both);
    ASSERT_EQ(runs.size(), 3U);
    EXPECT_NEAR(baseline_of(*runs[1]), -u, tolerance);  // the superscript is placed first
    EXPECT_NEAR(baseline_of(*runs[2]), v, tolerance);
    EXPECT_GE((u - sp_depth) + (v - sb_height), 0.12f * S - tolerance);
}

TEST(FormulaAccent, ShapesAndPlacement) {
    const MathBox hat = lay(R"(["a", "hat", ["i", "x"]])");
    const auto lines = shapes<MathPolyline>(hat);
    ASSERT_EQ(lines.size(), 1U);
    const float wx = real_fonts().line_width("math-it", S, "x");
    EXPECT_NEAR(lines[0]->points[1].x, 0.5f * wx + 0.08f * S, tolerance);
    EXPECT_NEAR(lines[0]->points[1].y, -(0.54f * S + 0.1f * S) - 0.16f * S, tolerance);
    EXPECT_NEAR(hat.height, 0.54f * S + 0.1f * S + 0.22f * S, tolerance);
    EXPECT_FALSE(hat.italic);
    struct Shape {
        std::string_view name;
        std::size_t polylines, rects, discs, rings;
    };
    const Shape cases[] = {
        {"bar", 0, 1, 0, 0},  {"vec", 2, 0, 0, 0},  {"dot", 0, 0, 1, 0},
        {"ddot", 0, 0, 2, 0}, {"ring", 0, 0, 0, 1}, {"tilde", 1, 0, 0, 0},
    };
    for (const Shape& c : cases) {
        SCOPED_TRACE(c.name);
        const MathBox box = lay(R"j(["a", ")j" + std::string(c.name) + "\", [\"n\", \"1\"]]");
        EXPECT_EQ(shapes<MathPolyline>(box).size(), c.polylines);
        EXPECT_EQ(shapes<MathRect>(box).size(), c.rects);
        EXPECT_EQ(shapes<MathDisc>(box).size(), c.discs);
        EXPECT_EQ(shapes<MathRing>(box).size(), c.rings);
    }
    const MathBox wave = lay(R"(["a", "wiggle", ["n", "1"]])");
    ASSERT_EQ(shapes<MathPolyline>(wave).size(), 1U);
    EXPECT_EQ(shapes<MathPolyline>(wave)[0]->points.size(), 13U);
    EXPECT_LT(shapes<MathPolyline>(wave)[0]->points[3].y,
              shapes<MathPolyline>(wave)[0]->points[0].y);  // rises first
}

TEST(FormulaDelimiters, GlyphsForShortBodiesAndDrawnForTall) {
    const MathBox glyphs = lay(R"j(["d", "(", ")", ["i", "x"]])j");
    ASSERT_EQ(texts(glyphs).size(), 3U);
    EXPECT_TRUE(shapes<MathPolyline>(glyphs).empty());
    const float k = 0.04f * S;
    EXPECT_NEAR(texts(glyphs)[1]->pos.x, real_fonts().line_width("math", S, "(") + k, tolerance);

    const MathBox tall = lay(R"j(["d", "(", ")", ["f", ["i", "a"], ["i", "b"]]])j");
    const auto strokes = shapes<MathPolyline>(tall);
    ASSERT_EQ(strokes.size(), 2U);
    EXPECT_EQ(strokes[0]->points.size(), 17U);
    EXPECT_NEAR(strokes[0]->width, std::max(0.075f * S, 1.3f), tolerance);
    const MathBox body = lay(R"(["f", ["i", "a"], ["i", "b"]])");
    EXPECT_NEAR(strokes[0]->points.front().y, -(0.08f * S + std::max(0.74f * S, body.height)), tolerance);
    EXPECT_NEAR(strokes[0]->points.back().y, 0.08f * S + std::max(0.22f * S, body.depth), tolerance);
    EXPECT_NEAR(tall.width, 2 * 0.45f * S + 2 * 0.1f * S + body.width, tolerance);

    const MathBox open = lay(R"j(["d", "", ")", ["i", "x"]])j");
    ASSERT_EQ(texts(open).size(), 2U);
    EXPECT_NEAR(texts(open)[0]->pos.x, 0.05f * S + k, tolerance);

    struct Drawn {
        std::string_view text;
        std::size_t strokes, points;
    };
    const Drawn drawn[] = {{"[", 1, 4}, {"⌈", 1, 3},  {"|", 1, 2}, {"‖", 2, 2},
                           {"⟨", 1, 3}, {"{", 1, 49}, {"}", 1, 49}};
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.text);
        const MathBox box = stretchy_delimiter(d.text, S, S, real_fonts(), ink, S);
        ASSERT_EQ(shapes<MathPolyline>(box).size(), d.strokes);
        EXPECT_EQ(shapes<MathPolyline>(box)[0]->points.size(), d.points);
        EXPECT_NEAR(box.width, 0.45f * S, tolerance);
    }
    // The brace's point is at the middle, towards the body.
    const MathBox brace_box = stretchy_delimiter("{", S, S, real_fonts(), ink, S);
    const auto brace = shapes<MathPolyline>(brace_box)[0];
    EXPECT_NEAR(brace->points[24].x, 0.08f * 0.45f * S, tolerance);
    EXPECT_NEAR(brace->points[0].x, 0.82f * 0.45f * S, tolerance);
    EXPECT_EQ(texts(stretchy_delimiter("/", S, S, real_fonts(), ink, S)).size(), 1U);
}

TEST(FormulaMatrix, GapsAlignmentAndDelimiters) {
    // Four columns "rl": gaps S, 0, S.
    const MathBox rl = lay(R"(["m", [[["n", "1"], ["n", "2"], ["n", "3"], ["n", "4"]]], "", "", "rl"])");
    const auto runs = texts(rl);
    ASSERT_EQ(runs.size(), 4U);
    const float w1 = real_fonts().line_width("math", S, "1"), w2 = real_fonts().line_width("math", S, "2"),
                w3 = real_fonts().line_width("math", S, "3");
    EXPECT_NEAR(runs[1]->pos.x, w1 + S, tolerance);
    EXPECT_NEAR(runs[2]->pos.x, w1 + S + w2, tolerance);
    EXPECT_NEAR(runs[3]->pos.x, w1 + S + w2 + w3 + S, tolerance);

    // Two rows of one cell between drawn brackets, 0.06 S beyond the grid, 0.18 S from it.
    const MathBox m = lay(R"(["m", [[["n", "1"]], [["n", "2"]]], "[", "]", "c"])");
    const auto brackets = shapes<MathPolyline>(m);
    ASSERT_EQ(brackets.size(), 2U);
    // Rows are at least 0.7 S high and 0.2 S deep; digits reach 0.74 S up and 0.02 S down.
    const float total = 2 * (0.74f * S + 0.2f * S) + 0.28f * S, top = 0.3f * S + total / 2;
    EXPECT_NEAR(brackets[0]->points[0].y, -(top + 0.06f * S), tolerance);
    EXPECT_NEAR(brackets[0]->points[2].y, total - top + 0.06f * S, tolerance);
    const auto cells = texts(m);
    ASSERT_EQ(cells.size(), 2U);
    EXPECT_NEAR(cells[0]->pos.x, 0.45f * S + 0.18f * S, tolerance);
    EXPECT_NEAR(baseline_of(*cells[0]), -top + 0.74f * S, tolerance);
    EXPECT_NEAR(baseline_of(*cells[1]), -top + 0.74f * S + 0.2f * S + 0.28f * S + 0.74f * S, tolerance);

    // An empty matrix: 0.3 S high and nothing wide between its delimiters.
    for (std::string_view rows : {"[]", "7"}) {
        SCOPED_TRACE(rows);
        const MathBox empty = lay(R"(["m", )" + std::string(rows) + R"(, "", ""])");
        EXPECT_NEAR(empty.height, 0.3f * S, tolerance);
        EXPECT_EQ(empty.width, 0.0f);
    }
}

TEST(FormulaRoot, SignAndIndex) {
    const MathBox root = lay(R"(["q", ["n", "3"]])");
    const auto sign = shapes<MathPolyline>(root);
    ASSERT_EQ(sign.size(), 1U);
    const float w = 0.62f * S, f = 0.74f * S + 0.16f * S, w3 = real_fonts().line_width("math", S, "3");
    EXPECT_NEAR(sign[0]->points[3].x, w, tolerance);
    EXPECT_NEAR(sign[0]->points[3].y, -f, tolerance);
    EXPECT_NEAR(texts(root)[0]->pos.x, w + 0.05f * S, tolerance);
    EXPECT_NEAR(root.width, w + w3 + 0.16f * S, tolerance);
    EXPECT_NEAR(root.height, f + std::max(0.06f * S, 1.0f), tolerance);
    const MathBox cube = lay(R"(["q", ["n", "3"], ["n", "3"]])");
    EXPECT_NEAR(texts(cube)[0]->size, std::max(0.71f * 0.71f * S, 0.5f * S), 1e-4f);
}

TEST(FormulaMeasure, EmptyOrNotFiniteIsAMessage) {
    const auto empty = measure_formula(real_fonts(), json(R"(["g", []])"), 21);
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error(), "empty or not finite: 0 x 0+0");
    const auto refused = measure_formula(real_fonts(), json(R"(["i"])"), 21);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "i: text");
    const auto spaced = measure_formula(real_fonts(), json(R"(["s", -1])"), 21);
    ASSERT_FALSE(spaced.has_value());
    EXPECT_EQ(spaced.error(), "empty or not finite: -21 x 0+0");
    const auto ok = measure_formula(real_fonts(), json(R"(["i", "x"])"), 21);
    ASSERT_TRUE(ok.has_value());
    EXPECT_NEAR(ok->height, 0.54f * 21, 1e-4f);
}

}  // namespace
