// Where the cards of a capability page go: the narrow arrangement of one column
// with tabs, or the wide one of two columns, its right column stacked or as
// tabs, from the panel's size, the answer's wanted height and the figures'
// shape; and the sizes of figure pictures and their rasters. Pure arithmetic,
// in points; rectangles are (left, top, right, bottom).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bridge/compute.hpp"

namespace torven {

struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
};

inline constexpr std::string_view layout_narrow = "narrow";
inline constexpr std::string_view layout_wide = "wide";
inline constexpr std::string_view layout_tabbed = "wide, figures and explanation as tabs";

// The answer card's wanted height for the page's answer (none before the first).
float wanted_answer_height(const std::optional<ComputeResult>& answer);

struct PageArrangement {
    std::string_view layout;
    Box answer, inputs;
    std::optional<Box> tabs;   // the narrow tab strip, or the wide right column's
    Box figures, explanation;  // in the narrow arrangement both are the content box
    Box content;               // narrow: under the tab strip
};

// figure_aspect: the first figure's display height over its width; n: the figure count.
PageArrangement arrange_page(Box area, float wanted_answer, std::size_t figures, float figure_aspect);

// The largest figure width in a column of width `width` for a height budget, over
// 1 to n columns (the first count that reaches it); the width and the column count.
struct BestWidth {
    float width = 0;
    std::size_t columns = 1;
};
BestWidth best_figure_width(float width, float budget, std::size_t n, float aspect);

// The figures card's own choice: the size each column count allows in the
// available area, and the first count strictly larger than the ones before.
BestWidth best_figure_cells(float width, float height, std::size_t n, float aspect);

// A raster's pixel width for a picture `points` wide: a multiple of 48 from 96,
// at most 4096; a width that is not a number counts as 64 before rounding.
std::uint32_t raster_width_px(float points, float pixels_per_point);

// The enlarged figure's scale for a display size in a window's inner size: at least 0.2.
float enlarged_scale(float width, float height, float window_width, float window_height);

}  // namespace torven
