// The figure kit's width table against the font files the window embeds, read
// by a second reader (the toolkit's own TrueType parser): every character of
// the table's ranges has the advance its face gives it, and a character the
// face lacks counts as 0.6 em.
#include <gtest/gtest.h>

#include <string>

#include "embed/font_dejavu_sans.hpp"
#include "embed/font_dejavu_sans_bold.hpp"
#include "embed/font_dejavu_sans_mono.hpp"
#include "tn/text_measure.hpp"
#include "tn/unicode_text.hpp"

// The toolkit's copy of the parser, compiled here on its own.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <imgui/imstb_truetype.h>

namespace {

struct Face {
    const char* name;
    tn::TextFace face;
    std::string_view bytes;
};

// The characters figures write, as the generator takes them.
constexpr std::pair<char32_t, char32_t> ranges[] = {
    {0x20, 0x24F}, {0x370, 0x3FF}, {0x2000, 0x209F}, {0x2100, 0x22FF}, {0x25A0, 0x25FF}};

TEST(TextWidths, EveryAdvanceIsTheFontFilesOwn) {
    const Face faces[] = {{"sans", tn::TextFace::Sans, tn::embedded::font_dejavu_sans()},
                          {"sans bold", tn::TextFace::SansBold, tn::embedded::font_dejavu_sans_bold()},
                          {"mono", tn::TextFace::Mono, tn::embedded::font_dejavu_sans_mono()}};
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        stbtt_fontinfo info;
        const auto* data = reinterpret_cast<const unsigned char*>(f.bytes.data());
        ASSERT_TRUE(stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)));
        // At one px per font unit the width is the advance itself, exactly.
        const double units_per_em = 1.0 / stbtt_ScaleForMappingEmToPixels(&info, 1.0F);
        const tn::TextStyle style{f.face, units_per_em, true};
        int present = 0;
        for (const auto& [lo, hi] : ranges)
            for (char32_t c = lo; c <= hi; ++c) {
                std::string text;
                tn::utf8_append(text, c);
                double expected = 0.6 * units_per_em;
                if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0) {
                    int advance = 0, bearing = 0;
                    stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &bearing);
                    expected = advance;
                    ++present;
                }
                ASSERT_NEAR(tn::text_width(text, style), expected, 1e-9) << "U+" << std::hex << unsigned(c);
            }
        EXPECT_GT(present, 500);
    }
}

TEST(TextWidths, ATextIsItsAdvancesWithoutKerning) {
    // "AV" and "To" are kerned pairs in DejaVu Sans; the table leaves kerning out.
    stbtt_fontinfo info;
    const auto* data = reinterpret_cast<const unsigned char*>(tn::embedded::font_dejavu_sans().data());
    ASSERT_TRUE(stbtt_InitFont(&info, data, 0));
    const double scale = 13.0 * stbtt_ScaleForMappingEmToPixels(&info, 1.0F);
    for (const char* text : {"AV", "To", "|Z| = 314.6 Ω", "Vout = 6 V"}) {
        double sum = 0;
        for (const char32_t c : tn::utf8_decode(text)) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &bearing);
            sum += advance;
        }
        EXPECT_NEAR(tn::text_width(text, {tn::TextFace::Sans, 13.0, true}), sum * scale, 1e-3) << text;
    }
}

}  // namespace
