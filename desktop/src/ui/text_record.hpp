// The one layer through which the interface draws text: each text goes to the
// frame's drawing record with its family, size, colour and rectangle, then to
// the toolkit. The record is the frame's: begin_text_record at the frame's
// start, and what the frame drew is there at its end.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "draw/drawing_record.hpp"

struct ImDrawList;

namespace torven {

// The record that the texts of the current frame go to, or none.
void begin_text_record(DrawingRecord* record);
DrawingRecord* current_text_record();

// Writes one text to the record; the caller draws it.
void record_text(std::string_view text, std::string_view family, float size, Rgba colour, DrawnRect rect);

// The texts recorded from now on into the current window's draw list, by their
// index in the record, and the items noted as wholes, for a scroll area that
// trims its edges to whole lines; one collection at a time.
struct LineCollection {
    std::vector<std::size_t> texts;
    std::vector<DrawnRect> items;  // each shown whole or not at all, like one line
};
void begin_line_collection();
void note_whole_item(const DrawnRect& rect);
LineCollection end_line_collection();

// Draws text at (x, y) (top-left, points) in a family and size, and records it.
void draw_text(ImDrawList* list, float x, float y, std::string_view text, std::string_view family, float size,
               Rgba colour);
// A label at the layout's cursor, recorded; default family and size when none given.
void text_label(std::string_view text, Rgba colour, std::string_view family = "proportional",
                float size = 14.5f);

}  // namespace torven
