// The card toolkit: SVG card documents to pixels on the card font set, the width
// of one line of text, escaping for SVG, and words wrapped to a width.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure_raster.hpp"

namespace torven {

// Premultiplied RGBA at exactly that size (0 is raised to 1), unscaled and cut at its edges.
std::optional<FigureRaster> rasterise_svg(std::string_view document, std::uint32_t width,
                                          std::uint32_t height);
float measure_text_width(std::string_view text, float size, bool bold);  // pixels, never negative
std::string xml_escape(std::string_view text);
std::vector<std::string> wrap_text(std::string_view text, float size, bool bold, float max_width);

// Shortest decimal that reads back as the same 32-bit float, without an exponent.
std::string float_text(float value);
// "Liberation Sans, DejaVu Sans"
std::string card_font_family();

}  // namespace torven
