// A laid-out formula: a box with a width, a height above the baseline and a
// depth below it, holding drawing items in the box's own coordinates (x to the
// right from the left edge, y downwards, the baseline at y = 0). Painting the
// items is the interface's (ui/math_paint.hpp).
#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "draw/rgba.hpp"

namespace torven {

class FontSet;

struct MathPoint {
    float x = 0, y = 0;
};

// A run of text: its top-left corner at pos, drawn in its own family, size and colour.
struct MathText {
    std::string text;
    std::string_view family;  // one of the family words of FontSet, always a literal
    float size = 0;
    Rgba colour;
    MathPoint pos;
};
// The shapes carry no colour: the painter gives them one.
struct MathRect {
    MathPoint min, max;
};
struct MathPolyline {
    std::vector<MathPoint> points;
    float width = 0;
};
struct MathDisc {
    MathPoint centre;
    float radius = 0;
};
struct MathRing {
    MathPoint centre;
    float radius = 0, width = 0;
};
using MathItem = std::variant<MathText, MathRect, MathPolyline, MathDisc, MathRing>;

struct MathBox {
    std::vector<MathItem> items;
    float width = 0, height = 0, depth = 0;
    bool italic = false;  // only a one-character "i" node: scripts and accents shift right
};

struct MathStyle {
    float size = 0;       // points, of this level
    float base_size = 0;  // of the outermost level; inner levels never go below half of it
    bool display = false;
};

struct MathEnv {
    const FontSet& fonts;
    Rgba math_colour;
    Rgba prose_colour;  // "t" nodes
};

// Merges the child into the parent at (dx, dy); the parent's width is the caller's.
void place_box(MathBox& parent, MathBox child, float dx, float dy);
// A blank of width w advancing nothing else.
MathBox blank_box(float width);

}  // namespace torven
