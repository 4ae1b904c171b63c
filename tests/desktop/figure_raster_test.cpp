// Figures to pixels: the rewrite that clips long paths and clamps numbers the SVG renderer cannot
// take, the raster's sides, colours, straight alpha and fonts in both themes, and the PNG decoder
// on images written by python3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "embed/icon.hpp"
#include "figures/figure_raster.hpp"
#include "figures/figure_rewrite.hpp"
#include "workers/workers.hpp"

namespace {

using torven::FigureRaster;

// A text before the rewrite and the exact text expected after it. Comparing whole strings also
// pins the spelling of numbers that must stay untouched.
struct Rewrite {
    std::string_view in, out;
};

TEST(FigureRewrite, ClipsLongStraightPathsToTheWindow) {
    // The window reaches from x = -4000 to x = 4520. In the case that goes out to -8000, the first
    // line is cut at -4000,10; the way back to 0,20 crosses x = -4000 halfway, at y = 15, so a new
    // M starts there. A path wholly outside shrinks to M0,0. Curves and relative lines are not
    // clipped, but their numbers are still clamped: l250000 becomes l100000. A number too big for
    // a double, such as 1e400, becomes 0.
    const Rewrite cases[] = {
        {"M0,0 L5000,0", "M0,0 L4520,0"},
        {"M-5000,100 L100,100", "M-4000,100 L100,100"},
        {"M5000,5000 L6000,6000", "M0,0"},
        {"M0,0 L100,100", "M0,0 L100,100"},  // nothing past 3000: unchanged text
        {"M 0 0 L 10 10", "M 0 0 L 10 10"},
        // python3: the segment (0,0)-(9040,4340) leaves the window at x = 4520, y = 2170
        {"M0,0 L9040,4340", "M0,0 L4520,2170"},
        // an implicit line after M, and a segment entering the window
        {"M0,0 10,10 L-8000,10 L0,20", "M0,0 L10,10 L-4000,10 M-4000,15 L0,20"},
        {"M0,0 C5000,0 0,0 1,1", "M0,0 C5000,0 0,0 1,1"},
        {"M0,0 l250000,0", "M0,0 l100000,0"},
        {"M0,0 L1e400,0", "M0,0 L0,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(torven::clip_path_data(c.in), c.out);
    }
}

TEST(FigureRewrite, ClampsNumbersBeyondTheRenderersRange) {
    // The limit is 100000 on either side of zero. A number inside it keeps its spelling, so 1e5
    // and 12px come back unchanged, while 1e400 overflows and turns into 0 rather than the limit.
    // A minus sign can also begin the next number without a blank: 1e6-2e6 is read as two numbers
    // and each is clamped.
    const Rewrite cases[] = {
        {"0,0 250000,1e400", "0,0 100000,0"},
        {"-250000", "-100000"},
        {"1e5", "1e5"},
        {"100000.004", "100000"},
        {"1e-400 5", "1e-400 5"},
        {"12px", "12px"},
        {"3-4", "3-4"},
        {"1e6-2e6", "100000-100000"},
        {".", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(torven::clamp_number_text(c.in), c.out);
    }
    // The cases fit rounding to two decimals with trailing zeros dropped. The sign survives
    // rounding to zero, hence -0 for -0.004. The double nearest to 1.005 lies slightly below it,
    // so it rounds down to 1.
    const std::pair<double, std::string_view> decimals[] = {
        {100000.0, "100000"}, {-100000.0, "-100000"}, {2.5, "2.5"},
        {0.004, "0"},         {-0.004, "-0"},         {1.005, "1"},
    };
    for (const auto& [x, text] : decimals) EXPECT_EQ(torven::format_short_decimal(x), text) << x;
}

TEST(FigureRewrite, TouchesOnlyGeometryAttributesAfterABlank) {
    // An attribute is rewritten only when a space stands before its name and double quotes hold
    // its value. The single-quoted x, the width after a tab and the height with no closing quote
    // therefore stay as they are. Sizes that are not geometry, such as font-size, keep even a
    // value past the limit, and d goes through the path clipping.
    const Rewrite cases[] = {
        {R"(<line x1="0" x2="250000"/>)", R"(<line x1="0" x2="100000"/>)"},
        {R"(<text stroke-width="250000" font-size="250000"/>)",
         R"(<text stroke-width="250000" font-size="250000"/>)"},
        {R"(<rect x='250000' y="1"/>)", R"(<rect x='250000' y="1"/>)"},
        {"<rect\twidth=\"250000\"/>", "<rect\twidth=\"250000\"/>"},
        {R"(<rect width="" height="250000)", R"(<rect width="" height="250000)"},
        {R"(<path d="M0,0 L5000,0"/>)", R"(<path d="M0,0 L4520,0"/>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(torven::rewrite_figure_svg(c.in, false), c.out);
    }
    // The light theme must give back the same text. The dark theme swaps three greys for lighter
    // ones, in fill and stroke alike, and keeps a trailing alpha: #8a879455 becomes #a19eac55.
    const std::string_view greys = R"(<g fill="#85828f" stroke="#8a879455"><text fill="#7f7c8a"/></g>)";
    EXPECT_EQ(torven::rewrite_figure_svg(greys, false), greys);
    EXPECT_EQ(torven::rewrite_figure_svg(greys, true),
              R"(<g fill="#b4b1bf" stroke="#a19eac55"><text fill="#b9b6c4"/></g>)");
}

TEST(FigureRaster, PixelSidesAreCappedAndNeverZero) {
    // Side, scale and expected pixels. The product is rounded up, so 520.1 gives 521, then held
    // between 1 and 4096: 520 x 10 is 5200 and gives 4096. Zero, negative and NaN sides give 1.
    // The last three cases need a small tolerance in the rounding, because a float scale can put
    // the product a hair above the whole number; it must stay below 0.002, or 520.002 would not
    // give 521.
    const std::tuple<double, double, std::uint32_t> cases[] = {
        {520, 2, 1040},
        {340, 2, 680},
        {520, 10, 4096},
        {340, 10, 3400},
        {0.2, 1, 1},
        {0, 2, 1},
        {-5, 2, 1},
        {NAN, 2, 1},
        {1e30, 1, 4096},
        {520.1, 1, 521},
        {520.002, 1, 521},
        // A width asked in pixels, through the float scale that the raster job carries.
        {520, 960.0f / 520.0f, 960},
        {340, 961.0f / 340.0f, 961},
        {520, 1041.0f / 520.0f, 1041},
    };
    for (const auto& [side, scale, px] : cases)
        EXPECT_EQ(torven::figure_side_px(side, scale), px) << side << " x " << scale;
}

// Wraps the body in a bare SVG document without a background, so what the body leaves unpainted
// stays transparent.
std::string figure(std::string_view body, int width = 520, int height = 340) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\">" + std::string(body) + "</svg>";
}

// Pixels of exactly this colour, fully opaque, and the columns they span.
struct Ink {
    // Only exact matches count, so blended edge pixels are left out and the count is a lower bound
    // for the shape. The starting values let the first match set both columns; the span means
    // something only when count is above zero.
    std::size_t count = 0;
    std::uint32_t left = UINT32_MAX, right = 0;
};
Ink ink_of(const FigureRaster& r, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    Ink ink;
    for (std::uint32_t y = 0; y < r.height; ++y) {
        for (std::uint32_t x = 0; x < r.width; ++x) {
            // Four bytes a pixel, red, green, blue, alpha, in rows without padding. Widening y
            // first keeps the product in size_t.
            const std::uint8_t* p = &r.pixels[(std::size_t{y} * r.width + x) * 4];
            if (p[0] == red && p[1] == green && p[2] == blue && p[3] == 255) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    }
    return ink;
}

// Rasterises on a worker thread and waits for the outcome. A promise takes one value: if both
// callbacks set it, the second would throw, and if neither did, get() would wait forever. The job
// holds svg by reference, so this function must not return before the result is there.
std::optional<FigureRaster> on_worker(const std::string& svg, bool dark, float scale) {
    std::promise<std::optional<FigureRaster>> done;
    auto result = done.get_future();
    torven::start_worker([&] { done.set_value(torven::rasterise_figure(svg, dark, scale)); },
                         [&] { done.set_value(std::nullopt); });
    return result.get();
}

TEST(FigureRaster, TextIsDrawnInItsColourWithTheBuiltInFonts) {
    const std::string svg = figure(R"(<text x="20" y="100" font-size="60" fill="#ff0000">Torven 42</text>)");
    const auto r = on_worker(svg, false, 2.0F);
    ASSERT_TRUE(r);
    // The scale changes the pixel sides, 520 x 2 = 1040 and 340 x 2 = 680, while size stays in the
    // document's own units.
    EXPECT_EQ(r->width, 1040U);
    EXPECT_EQ(r->height, 680U);
    EXPECT_EQ(r->size[0], 520.0F);
    EXPECT_EQ(r->size[1], 340.0F);
    ASSERT_EQ(r->pixels.size(), 1040U * 680U * 4U);
    const Ink red = ink_of(*r, 255, 0, 0);
    EXPECT_GT(red.count, 2000U);
    EXPECT_GE(red.left, 40U);  // the text starts at x = 20, scale 2
    // Away from the text the canvas stays transparent.
    EXPECT_EQ(r->pixels[(std::size_t{600} * 1040 + 1000) * 4 + 3], 0);
}

TEST(FigureRaster, DarkThemeDrawsTheLighterGrey) {
    // The edges lie on whole pixels at scale 1, so nothing is blended and the count is exactly 100
    // x 50 = 5000.
    const std::string svg = figure(R"(<rect x="10" y="10" width="100" height="50" fill="#85828f"/>)");
    const auto light = on_worker(svg, false, 1.0F);
    const auto dark = on_worker(svg, true, 1.0F);
    ASSERT_TRUE(light && dark);
    EXPECT_EQ(ink_of(*light, 0x85, 0x82, 0x8f).count, 5000U);
    EXPECT_EQ(ink_of(*dark, 0xb4, 0xb1, 0xbf).count, 5000U);
}

TEST(FigureRaster, TranslucentPaintComesOutWithStraightAlpha) {
    const auto r = on_worker(figure(R"(<rect width="520" height="340" fill="#336699" fill-opacity="0.5"/>)"),
                             false, 1.0F);
    ASSERT_TRUE(r);
    const std::uint8_t* p = &r->pixels[(std::size_t{100} * r->width + 100) * 4];
    // Half opacity: premultiplied pixels would hold about half of each colour; the
    // straight ones hold the colour itself, give or take the 8-bit rounding of the
    // premultiplied value (at most 255 / 128, so 2 steps).
    EXPECT_EQ(p[3], 128);
    // For example blue 0x99 is 153: premultiplied by 128 / 255 it is stored as 77, and dividing
    // back gives 153.4, within the 2 steps allowed.
    EXPECT_NEAR(p[0], 0x33, 2);
    EXPECT_NEAR(p[1], 0x66, 2);
    EXPECT_NEAR(p[2], 0x99, 2);
}

TEST(FigureRaster, AFaintFillIsDrawnFaint) {
    // A block's fill in the style sheet's colour with alpha 0x24 (#rrggbbaa) stays faint.
    const std::string svg =
        figure(R"(<style>.f{fill:#8a879424}</style><rect class="f" x="10" y="10" width="100" height="50"/>)");
    // The pixel at (50, 30) lies well inside the rectangle. Only its alpha is compared, so the
    // theme's choice of colour does not matter here.
    for (const bool dark : {false, true}) {
        const auto r = on_worker(svg, dark, 1.0F);
        ASSERT_TRUE(r);
        const std::uint8_t* p = &r->pixels[(std::size_t{30} * r->width + 50) * 4];
        EXPECT_NEAR(p[3], 0x24, 2) << dark;
    }
}

TEST(FigureRaster, MonospaceTextIsSetInTheMonoFace) {
    // Measures from the first inked column to the last, which for ten letters is nine advances
    // plus one stroke. At 40 px that is about 217 px for the mono face against 100 for the plain
    // one, so the factor of 1.5 below leaves ample room.
    auto width_of = [](std::string_view family) {
        const std::string svg = figure("<text x=\"10\" y=\"100\" font-size=\"40\" fill=\"#0000ff\"" +
                                       std::string(family) + ">iiiiiiiiii</text>");
        const auto r = torven::rasterise_figure(svg, false, 1.0F);
        EXPECT_TRUE(r);
        // The lambda returns a value, so ASSERT cannot be used in it. An empty Ink stands in when
        // there is no raster, and the failure is already recorded.
        const Ink ink = r ? ink_of(*r, 0, 0, 255) : Ink{};
        return ink.right - ink.left;
    };
    const auto mono = width_of(R"( font-family="monospace")");
    const auto plain = width_of("");
    const auto sans = width_of(R"( font-family="sans-serif")");
    // DejaVu Sans Mono's "i" advances 0.602 em, DejaVu Sans's 0.278 em.
    EXPECT_GT(mono, plain * 3 / 2);
    // Text without a family must fall back to the same face as sans-serif.
    EXPECT_EQ(plain, sans);
}

TEST(FigureRaster, CardsSetPlainTextInLiberationSans) {
    const std::string svg = figure(R"(<text x="10" y="100" font-size="40" fill="#0000ff">iiiiiiiiii</text>)");
    // The same document is drawn twice and only the font list differs, so a difference in width
    // comes from the face chosen for text that names no family.
    const auto figure_text = torven::rasterise_svg(svg, torven::figure_font_list(), 1.0F);
    const auto card_text = torven::rasterise_svg(svg, torven::font_list(), 1.0F);
    ASSERT_TRUE(figure_text && card_text);
    const Ink dejavu = ink_of(*figure_text, 0, 0, 255), liberation = ink_of(*card_text, 0, 0, 255);
    // "i" advances 0.278 em in DejaVu Sans and 0.222 em in Liberation Sans: 111 against 89 points here.
    EXPECT_GT(dejavu.right - dejavu.left, liberation.right - liberation.left + 12);
    // Without ink the unsigned span would wrap round to 1 and the comparison above would pass, so
    // the text has to be seen as well.
    EXPECT_GT(liberation.count, 0U);
}

TEST(FigureRaster, AFigureShowsNothingOfTheOneDrawnBefore) {
    // The first figure paints the whole canvas, so any pixel carried over would show up as green
    // in the empty second one. Its bytes must all be zero, alpha included.
    const auto first =
        torven::rasterise_figure(figure(R"(<rect width="520" height="340" fill="#00ff00"/>)"), false, 2.0F);
    const auto second = torven::rasterise_figure(figure(""), false, 2.0F);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(ink_of(*first, 0, 255, 0).count, 1040U * 680U);
    EXPECT_TRUE(std::ranges::all_of(second->pixels, [](std::uint8_t b) { return b == 0; }));
}

TEST(FigureRaster, UnreadableTextsGiveNoRaster) {
    // An empty text, plain words, a tag cut short and a well-formed document with another root
    // element: each must give an empty result.
    for (std::string_view svg : {"", "not xml", "<svg", "<html/>"}) {
        SCOPED_TRACE(svg);
        EXPECT_FALSE(torven::rasterise_figure(svg, false, 2.0F));
    }
}

}  // namespace

namespace {

using namespace std::string_view_literals;

// Written by python3's zlib and struct: 2 x 1 RGBA, red opaque then blue at alpha 128.
constexpr std::string_view png_rgba =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06"
    "\x00"
    "\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x42\x0d\x00\x0f\x7a"
    "\x03"
    "\x7e\x77\xe9\x7f\x97\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82"sv;
// 1 x 2 RGB without alpha: (10,20,30) above (200,100,50).
constexpr std::string_view png_rgb =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x02\x08\x02"
    "\x00"
    "\x00\x00\x16\xe3\x21\x70\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xe0\x12\x91\x63\x38\x91\x62\x04\x00"
    "\x04"
    "\xae\x01\x9b\xa6\x22\x22\xd4\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82"sv;

// The expected pixels have four bytes each, even where the image itself stores no alpha.
struct PngCase {
    const char* name;
    std::string_view png;
    std::uint32_t width, height;
    std::vector<std::uint8_t> pixels;
};

TEST(DecodePng, GivesStraightAlphaRgbaRowsTopToBottom) {
    // The RGB image gains alpha 255 for each pixel, and its upper row comes first in the buffer.
    const PngCase cases[] = {
        {"rgba", png_rgba, 2, 1, {255, 0, 0, 255, 0, 0, 255, 128}},
        {"rgb", png_rgb, 1, 2, {10, 20, 30, 255, 200, 100, 50, 255}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = torven::decode_png(c.png);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        // Comparing the whole buffer also rules out row padding: 2 x 1 x 4 is exactly 8 bytes.
        EXPECT_EQ(image->pixels, c.pixels);
    }
}

TEST(DecodePng, BrokenImagesGiveNone) {
    // In the PNG format the signature takes 8 bytes and the header chunk 25, so 40 bytes break off
    // early in the following chunk and 8 bytes leave the signature alone.
    for (std::string_view png : {""sv, "not a png"sv, png_rgba.substr(0, 40), png_rgba.substr(0, 8)}) {
        // The length identifies the case, as the binary text would not be readable in a failure
        // message.
        SCOPED_TRACE(png.size());
        EXPECT_FALSE(torven::decode_png(png));
    }
}

TEST(DecodePng, TheWindowIconIsA256SquareDrawing) {
    const auto icon = torven::decode_png(tn::embedded::icon());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 256U);
    EXPECT_EQ(icon->height, 256U);
    // Something is drawn: some pixels are seen, and not all in one colour.
    std::size_t seen = 0;
    bool varied = false;
    for (std::size_t i = 0; i < icon->pixels.size(); i += 4) {
        // A fully transparent pixel shows no colour, so it counts neither as seen nor towards the
        // variety.
        if (icon->pixels[i + 3] == 0) continue;
        ++seen;
        varied = varied || !std::equal(&icon->pixels[i], &icon->pixels[i + 3], &icon->pixels[0]);
    }
    // More than a quarter of the square, 16384 pixels, has to be visible.
    EXPECT_GT(seen, 256U * 256U / 4);
    EXPECT_TRUE(varied);
}

}  // namespace
