// The window's fonts: families fall back in their table's order, every
// character of the built-in texts has a real glyph where it is drawn, and the
// atlas stays within one texture at two pixels per point.
#include <gtest/gtest.h>

#include "data/model_index.hpp"
#include "embed/catalogue.hpp"
#include "tn/unicode_text.hpp"
#include "toolkit_fonts.hpp"

namespace {

using namespace torven;

// Measures and looks up characters through font families and single font keys, to show which font
// serves which text. The first test matches a family's advance with that of the key expected to
// supply the glyph. The second gathers strings from nested JSON and formula trees with two
// recursive collectors, then asks the drawing family for each character. The last reads the
// atlas's size in a session at two pixels per point and compares a line's width across two scales.
// The measuring needs loaded fonts, so real_fonts or a session comes first.
TEST(WindowFonts, FamiliesFallBackInOrder) {
    torven_test::real_fonts();
    struct Case {
        std::string_view family;
        float size;
        char32_t c;
        std::string_view source;             // the font key that must give the glyph
        std::vector<std::string_view> lack;  // the keys before it, which do not have it
    };
    // The keys in lack must have no glyph, or the fallback would stop sooner: for '≫' in
    // monospace, three keys are passed over before "sans".
    const Case cases[] = {
        {"math", 21, U'ℓ', "ui", {"serif"}},
        {"math", 21, U'∮', "sans", {"serif", "ui"}},
        {"math-it", 21, U'x', "serif-it", {}},
        {"math-bf", 21, U'x', "serif-bf", {}},
        {"monospace", 14, U'≫', "sans", {"ui-mono", "mono", "default"}},
        {"monospace", 14, U'a', "ui-mono", {}},
        {"proportional", 14.5f, U'✓', "sans", {"ui"}},
        {"bold", 14.5f, U'✓', "bold", {"ui-bold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::string(c.source));
        for (std::string_view key : c.lack)
            EXPECT_EQ(font_key_advance(key, c.size, c.c), std::nullopt) << key;
        const auto expected = font_key_advance(c.source, c.size, c.c);
        // Asserted before the value is read below, since an empty optional must not be
        // dereferenced.
        ASSERT_TRUE(expected.has_value());
        const auto drawn = family_advance(c.family, c.size, c.c);
        ASSERT_TRUE(drawn.has_value());
        // The advance stands for the font here: the family must give the width that the expected
        // key gives at the same size.
        EXPECT_FLOAT_EQ(*drawn, *expected);
    }
    EXPECT_EQ(family_keys("math-it").front(), "serif-it");
    EXPECT_EQ(family_keys("prose").front(), "ui");
}

// Every text of a formula tree, with the family that draws it.
void collect_formula_texts(const tn::JsonValue& node,
                           std::vector<std::pair<std::string_view, std::string>>& out) {
    // Ends the recursion: strings, numbers and empty arrays hold no nodes.
    if (!node.is_array() || node.items().empty()) return;
    const auto& items = node.items();
    if (items[0].is_string() && items.size() >= 2 && items[1].is_string()) {
        const std::string& tag = items[0].as_string();
        // The first item is the tag and picks the family: ["i", "x"] gives x in "math-it", while a
        // tag not named here falls to "math".
        const std::string_view family = tag == "i"   ? "math-it"
                                        : tag == "k" ? "math-bf"
                                        : tag == "t" ? "proportional"
                                                     : "math";
        // A string right after "a" is not collected; one after "m" is left to the loop below.
        if (tag != "a" && tag != "m") out.emplace_back(family, items[1].as_string());
    }
    for (std::size_t k = 1; k < items.size(); ++k) {
        // Under "d" and "m" a string at any position counts as text. The first one under "d" was
        // already added above, so it appears twice, which merely repeats a lookup.
        if (items[k].is_string() &&
            (items[0].is_string() && (items[0].as_string() == "d" || items[0].as_string() == "m")))
            out.emplace_back("math", items[k].as_string());
        collect_formula_texts(items[k], out);
    }
}

// Goes through arrays and objects to any depth and takes values, not member names; numbers,
// booleans and nulls add nothing.
void collect_strings(const tn::JsonValue& value, std::vector<std::string>& out) {
    if (value.is_string()) out.push_back(value.as_string());
    if (value.is_array())
        for (const auto& item : value.items()) collect_strings(item, out);
    if (value.is_object())
        for (const auto& member : value.members()) collect_strings(member.value, out);
}

TEST(WindowFonts, BuiltInTextsHaveRealGlyphs) {
    torven_test::real_fonts();
    std::vector<std::string> texts;
    collect_strings(torven_test::json(tn::embedded::catalogue()), texts);
    collect_strings(torven_test::json(model_rows()[0].index()), texts);
    for (const std::string& text : texts)
        for (char32_t c : tn::utf8_decode(text)) {
            if (c < 0x20) continue;  // line breaks are layout, not glyphs
            // These texts carry no family of their own, so each character must exist in all three.
            for (std::string_view family : {"proportional", "bold", "monospace"})
                EXPECT_TRUE(family_has_glyph(family, c))
                    << family << " U+" << std::hex << static_cast<int>(c);
        }
    std::vector<std::pair<std::string_view, std::string>> runs;
    for (const auto& [id, cap] : load_model_index(0).caps) {
        if (cap.math) collect_formula_texts(*cap.math, runs);
        // A condition may have no tree, so each one is tested before it is walked.
        for (const auto& tree : cap.cond_math)
            if (tree) collect_formula_texts(*tree, runs);
    }
    // Without this, an index with no formulas would pass the loop below unchecked.
    ASSERT_FALSE(runs.empty());
    for (const auto& [family, text] : runs)
        for (char32_t c : tn::utf8_decode(text))
            EXPECT_TRUE(family_has_glyph(family, c)) << family << " " << text;
}

TEST(WindowFonts, AtlasFitsOneTextureAtTwoPixelsPerPoint) {
    {
        ToolkitSession sharp(400, 300, 2.0f);
        const AtlasFacts facts = font_atlas_facts();
        EXPECT_LE(facts.width, 4096);
        EXPECT_LE(facts.height, 2048);
        // An atlas with no glyphs would meet both size limits too.
        EXPECT_GT(facts.glyphs, 0U);
        // Text stays in points: a 14.5-point line is as wide as at one pixel per point, nearly.
        const ToolkitFontSet fonts;
        // Taken before real_fonts is called, so that the two widths come from the two scales.
        const float sharp_width = fonts.line_width("prose", 14.5f, "Voltage divider");
        sharp.run_frame([] {});
        torven_test::real_fonts();
        // Glyphs are rasterised at different pixel sizes, so the widths may differ a little; two
        // points is the allowance for the whole line.
        EXPECT_NEAR(fonts.line_width("prose", 14.5f, "Voltage divider"), sharp_width, 2.0f);
    }
}

}  // namespace
