// The window's atlas, rasterised on several threads, against the same fonts built
// by the toolkit's own single-threaded builder: the texture's bytes, every font's
// metrics and every glyph's box and texture coordinates are the same.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <memory>

#include "ui/font_builder.hpp"
#include "ui/fonts.hpp"

namespace {

using namespace torven;

struct BakedAtlas {
    ImFontAtlas* atlas;
    ~BakedAtlas() { free_baked_fonts(atlas); }
};

// The baked atlas's fonts, added again in the same order to an atlas of the toolkit's own
// build. The font bytes stay the baked atlas's: that one outlives this one.
std::unique_ptr<ImFontAtlas> stock_copy(const ImFontAtlas& baked) {
    auto copy = std::make_unique<ImFontAtlas>();
    copy->TexDesiredWidth = baked.TexDesiredWidth;
    copy->TexGlyphPadding = baked.TexGlyphPadding;
    copy->Flags = baked.Flags;
    copy->FontBuilderIO = ImFontAtlasGetBuilderForStbTruetype();
    for (const ImFontConfig& config : baked.ConfigData) {
        ImFontConfig again = config;
        again.DstFont = nullptr;
        again.FontDataOwnedByAtlas = true;  // read in place, not copied
        copy->AddFont(&again);
        copy->ConfigData.back().FontDataOwnedByAtlas = false;
    }
    copy->Build();
    return copy;
}

void expect_same_glyph(const ImFontGlyph& a, const ImFontGlyph& b) {
    SCOPED_TRACE(static_cast<unsigned>(a.Codepoint));
    EXPECT_EQ(a.Codepoint, b.Codepoint);
    EXPECT_EQ(a.Visible, b.Visible);
    EXPECT_EQ(a.Colored, b.Colored);
    EXPECT_EQ(a.AdvanceX, b.AdvanceX);
    EXPECT_EQ(std::memcmp(&a.X0, &b.X0, sizeof(float) * 8), 0) << "box or texture coordinates";
}

void expect_same_font(const ImFont& a, const ImFont& b) {
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.Ascent, b.Ascent);
    EXPECT_EQ(a.Descent, b.Descent);
    EXPECT_EQ(a.ConfigDataCount, b.ConfigDataCount);
    EXPECT_EQ(a.MetricsTotalSurface, b.MetricsTotalSurface);
    EXPECT_EQ(a.FallbackAdvanceX, b.FallbackAdvanceX);
    EXPECT_EQ(a.IndexLookup.Size, b.IndexLookup.Size);
    ASSERT_EQ(a.Glyphs.Size, b.Glyphs.Size);
    for (int g = 0; g < a.Glyphs.Size; ++g) expect_same_glyph(a.Glyphs[g], b.Glyphs[g]);
}

TEST(FontBuilder, AtlasIsTheToolkitsOwnBuild) {
    for (const float pixels_per_point : {1.0f, 2.0f}) {
        SCOPED_TRACE(pixels_per_point);
        const BakedAtlas baked{bake_fonts(pixels_per_point)};
        ASSERT_EQ(baked.atlas->FontBuilderIO, parallel_font_builder());
        const auto stock = stock_copy(*baked.atlas);
        const ImFontAtlas& a = *baked.atlas;
        const ImFontAtlas& b = *stock;
        ASSERT_EQ(a.TexWidth, b.TexWidth);
        ASSERT_EQ(a.TexHeight, b.TexHeight);
        ASSERT_NE(a.TexPixelsAlpha8, nullptr);
        ASSERT_NE(b.TexPixelsAlpha8, nullptr);
        const auto bytes = static_cast<std::size_t>(a.TexWidth) * static_cast<std::size_t>(a.TexHeight);
        EXPECT_EQ(std::memcmp(a.TexPixelsAlpha8, b.TexPixelsAlpha8, bytes), 0) << "texture bytes";
        EXPECT_EQ(a.TexUvWhitePixel.x, b.TexUvWhitePixel.x);
        EXPECT_EQ(a.TexUvWhitePixel.y, b.TexUvWhitePixel.y);
        EXPECT_EQ(std::memcmp(a.TexUvLines, b.TexUvLines, sizeof(a.TexUvLines)), 0)
            << "line texture coordinates";
        ASSERT_EQ(a.CustomRects.Size, b.CustomRects.Size);
        for (int r = 0; r < a.CustomRects.Size; ++r) {
            EXPECT_EQ(a.CustomRects[r].X, b.CustomRects[r].X);
            EXPECT_EQ(a.CustomRects[r].Y, b.CustomRects[r].Y);
        }
        ASSERT_EQ(a.Fonts.Size, b.Fonts.Size);
        for (int f = 0; f < a.Fonts.Size; ++f) {
            SCOPED_TRACE(f);
            expect_same_font(*a.Fonts[f], *b.Fonts[f]);
        }
    }
}

}  // namespace
