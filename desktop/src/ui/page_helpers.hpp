// What the page's cards share beyond the widget helpers: measured, wrapped and
// cut labels, the painted card, hover texts, and the recording of a drawn
// item's rectangle under its region name for the automation.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "app/page_arrangement.hpp"
#include "draw/rgba.hpp"

namespace torven {

float measure_text(std::string_view family, float size, std::string_view text);
// The text with its lines broken at spaces only (and at its own line feeds), each within width by
// measure where its words allow; a word wider than the width stands on a line of its own.
std::string broken_at_spaces(std::string_view text, float width,
                             const std::function<float(std::string_view)>& measure);
// A label wrapped at wrap_width points from the cursor's left edge, at spaces only.
void wrapped_label(std::string_view text, Rgba colour, std::string_view family, float size, float wrap_width);
// A label on one line, cut with "…" at max_width.
void elided_label(std::string_view text, Rgba colour, std::string_view family, float size, float max_width);
// The width outline_button takes for a text.
float outline_button_width(std::string_view text);
// A rounded card filled and outlined 1 point, behind what the window draws next.
void paint_card(const Box& box, float radius, Rgba fill, Rgba outline);
// A filled box as wide as `width` at the cursor, 14 points of margin left and
// right and 10 top and bottom around what `content` draws, and as high as that.
void filled_box(float width, Rgba fill, float radius, const std::function<void()>& content);
// The last item's hover text, recorded like every text.
void hover_text(std::string_view text);
void vertical_gap(float points);  // an empty line of that height

DrawnRect drawn_rect(const Box& box);
Box box_of(const DrawnRect& rect);
// The rectangle cut to the current clip rectangle; an empty cut records nothing.
void record_region(ScreenRegions& regions, const std::string& name, const DrawnRect& rect);
void record_region_within(ScreenRegions& regions, const std::string& name, const DrawnRect& rect,
                          const Box& clip);
// The last item's rectangle.
DrawnRect last_item_rect();
// The last item as a stop of the keyboard's Tab order, under its region's name.
void tab_stop(ScreenRegions& regions, TabOrder order, std::string name, bool text_field = false);
// The same for an item known by its identity, such as a drop-down whose list may stand open.
void tab_stop(ScreenRegions& regions, std::uint32_t id, const DrawnRect& rect, TabOrder order,
              std::string name);

}  // namespace torven
