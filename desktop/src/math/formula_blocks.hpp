// The formulas of the details panel as boxes: the equation at 21, broken into
// lines at its wide spaces and shrunk to fit, and a condition at 15.5. The
// interface reserves their rectangles and paints them (ui/math_paint.hpp).
#pragma once
#include <vector>

#include "math/math_box.hpp"
#include "tn/json_value.hpp"

namespace torven {

constexpr float equation_size = 21.0f, equation_min_size = 0.7f * equation_size;
constexpr float condition_size = 15.5f, condition_min_size = 11.625f;
constexpr float min_formula_width = 80.0f;  // a narrower panel is laid out for this and clipped

// The equation's lines, each laid out at 21 or shrunk (never below 14.7); the tree has passed
// check_math_tree.
std::vector<MathBox> equation_lines(const FontSet& fonts, const tn::JsonValue& tree, float available,
                                    Rgba colour);
// The rows of the equation's segments, as equation_lines fills them (the joining spaces included).
std::vector<tn::JsonValue> equation_line_nodes(const FontSet& fonts, const tn::JsonValue& tree,
                                               float available);
// A condition in text style at 15.5, shrunk to fit down to 11.625.
MathBox condition_box(const FontSet& fonts, const tn::JsonValue& tree, float available, Rgba colour);

}  // namespace torven
