// What a widget reports back to its panel for this frame.
#pragma once

#include "draw/drawing_record.hpp"

namespace torven {

struct WidgetResponse {
    bool clicked = false;
    bool hovered = false;
    bool held = false;
    DrawnRect rect;
};

}  // namespace torven
