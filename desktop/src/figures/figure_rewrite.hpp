// The figure text as the SVG renderer receives it: coordinates that would
// overflow the renderer's fixed-point geometry are clamped, long straight-line
// paths are clipped to a window around the drawing, and in the dark theme the
// style sheet's three greys become lighter ones.
#pragma once
#include <string>
#include <string_view>

namespace torven {

// The whole document text, attribute by attribute.
std::string rewrite_figure_svg(std::string_view svg, bool dark);

// The parts, for their own tests
std::string clamp_number_text(std::string_view value);  // numbers beyond ±100000 clamped
std::string clip_path_data(std::string_view d);         // M/L paths past ±3000 clipped
std::string format_short_decimal(double x);             // two decimals, trailing zeros dropped

}  // namespace torven
