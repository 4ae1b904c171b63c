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

// The font families the figures' text resolves to: serif and sans-serif to
// "DejaVu Sans", monospace to "DejaVu Sans Mono", text naming none to "DejaVu Sans".
struct SvgFontSettings;
const SvgFontSettings& figure_font_list();

}  // namespace torven
