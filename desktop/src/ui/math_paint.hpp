// Laid-out formulas on the screen: painting a box's items, and the two formula
// blocks of the details panel (the equation, broken into lines, and one
// condition with its bullet), each falling back to plain text without a tree.
#pragma once
#include <optional>
#include <span>

#include "data/model_index.hpp"
#include "math/math_box.hpp"
#include "ui/theme.hpp"

struct ImDrawList;

namespace torven {

// origin: the box's left edge and baseline, in points
void paint_math(ImDrawList* list, MathPoint origin, std::span<const MathItem> items, Rgba colour);
// Display style at `size` with the current context's fonts; after the context's first frame.
MathBox layout_math_with_fonts(const tn::JsonValue& node, float size, Rgba colour);

void equation_block(const CapData& cap, const Theme& theme);
// tree: the condition's formula when it passed check_math_tree, else none
void condition_line(Rgba bullet, Rgba formula, const tn::JsonValue* tree, const tn::JsonValue& condition);

}  // namespace torven
