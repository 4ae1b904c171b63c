// The drawing helpers that several panels share, so that rows, captions and
// buttons look the same everywhere. Each draws into the current window in the
// current frame with the frame's Theme, records its texts, and keeps no state.
#pragma once
#include <string>
#include <string_view>

#include "draw/rgba.hpp"
#include "draw/widget_response.hpp"
#include "ui/theme.hpp"

namespace torven {

// A row of the navigation list and of the topic cards: full width, 27 high.
WidgetResponse nav_row(const Theme& theme, std::string_view text, bool selected, bool strong);
// One line of text at (x, y), cut with "…" at max_width (never under 10).
void paint_elided_line(float x, float y, std::string_view text, float size, Rgba colour, float max_width,
                       bool bold);
// The text in upper case (full Unicode mapping) at 11.5 in bold.
void caption_label(Rgba colour, std::string_view text);
WidgetResponse outline_button(Rgba stroke, Rgba text_colour, std::string_view text);
// The accent's call to action; a disabled one shows the hand but reports no click.
WidgetResponse accent_button(const Theme& theme, std::string_view text, float min_width, float min_height,
                             bool enabled);

// What paint_elided_line shows of a text: the whole, or its start and "…".
std::string elided_text(std::string_view text, std::string_view family, float size, float max_width);

}  // namespace torven
