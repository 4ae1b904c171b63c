// What one frame drew as text: every label, widget label, field content,
// tooltip and formula run, with its family, size, colour and rectangle. The
// window's tests and the automation's state report read texts from here,
// never from pixels.
#pragma once
#include <string>
#include <vector>

#include "draw/rgba.hpp"

namespace torven {

struct DrawnRect {
    float x = 0, y = 0, width = 0, height = 0;  // in points, top-left origin
};

struct DrawnText {
    std::string text;
    std::string family;  // "proportional", "monospace", "bold", "math", "math-it", "math-bf"
    float size = 0;      // points
    Rgba colour;         // as the interface means it (premultiplied)
    DrawnRect rect;
    // What of the text can be seen: the clip rectangle it was drawn within. A text
    // of several lines is `size` high per line.
    DrawnRect clip;
};

struct DrawingRecord {
    std::vector<DrawnText> texts;
};

}  // namespace torven
