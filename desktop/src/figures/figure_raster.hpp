// SVG figures to pixels for the window: the figure text rewritten for the
// renderer, drawn with the fonts built into the program, as straight-alpha
// RGBA. librsvg, cairo and fontconfig stay inside figure_raster.cpp.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace torven {

inline constexpr std::uint32_t figure_max_side_px = 4096;

struct FigureRaster {
    std::vector<std::uint8_t> pixels;  // width * height * 4: rows top to bottom, R G B A, straight alpha
    float size[2] = {0.0F, 0.0F};      // the document's own width and height
    std::uint32_t width = 0;           // 1 to figure_max_side_px
    std::uint32_t height = 0;
};

// None for an empty text or one the renderer cannot read as an SVG document.
std::optional<FigureRaster> rasterise_figure(std::string_view svg, bool dark, float scale);

// Pixel side for a document side at a scale: ceiling, saturated, at most 4096, at least 1.
std::uint32_t figure_side_px(double document_side, double scale);

// The fonts an SVG text is drawn with, built once and shared by every thread.
struct SvgFontSettings;
// The figures': serif and sans-serif are "DejaVu Sans", monospace "DejaVu Sans
// Mono", and text naming no family is set in "DejaVu Sans".
const SvgFontSettings& figure_font_list();
// The recording's cards': sans-serif and text naming no family are "Liberation Sans".
const SvgFontSettings& font_list();

// Builds the figures' font set and draws one line of text with it on this
// thread: what the renderer sets up once a process is then done before workers
// draw side by side and queue for it.
void warm_up_figure_fonts();

// A PNG image as straight-alpha RGBA (size is its pixel size); none when it
// does not decode or a side is past figure_max_side_px.
std::optional<FigureRaster> decode_png(std::string_view png);

// An opaque picture (rows top to bottom, R G B A) as PNG bytes; none when cairo refuses it.
std::optional<std::string> encode_png(const FigureRaster& image);
// The same through libpng at zlib's fastest level: screenshots of the window.
std::optional<std::string> encode_png_fast(const FigureRaster& image);

// Any SVG text as it stands, with those fonts; none when it does not read.
std::optional<FigureRaster> rasterise_svg(std::string_view text, const SvgFontSettings& fonts, float scale);
// The document unscaled on a transparent canvas of that size, cut at its edges, as
// premultiplied RGBA; none when it does not read or the canvas is too large.
std::optional<FigureRaster> rasterise_svg_canvas(std::string_view text, const SvgFontSettings& fonts,
                                                 std::uint32_t width, std::uint32_t height);
// The right edge of the laid-out content's box without stroke; none when it does not read.
std::optional<double> svg_content_right_edge(std::string_view text, const SvgFontSettings& fonts,
                                             double width, double height);

}  // namespace torven
