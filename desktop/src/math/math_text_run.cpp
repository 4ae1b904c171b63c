// Text runs: the toolkit measures the width; the height and depth come from
// fixed character sets, so that rows of formulas line up evenly whatever
// glyphs they hold.
#include <algorithm>
#include <string_view>

#include "math/font_set.hpp"
#include "math/math_layout.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// Digits and capitals are missing here because is_tall tests for them separately. Brackets stand
// in both sets, as they reach above and below.
constexpr std::u32string_view tall_characters = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
constexpr std::u32string_view deep_characters = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";

bool is_tall(char32_t c) {
    return (c >= U'0' && c <= U'9') || tn::uni_is_upper(c) ||
           tall_characters.find(c) != std::u32string_view::npos;
}
bool is_deep(char32_t c) {
    return deep_characters.find(c) != std::u32string_view::npos;
}

// The item keeps a view of its family word: always one of the four literals.
std::string_view family_literal(std::string_view family) {
    // The loop returns a view of a literal, which outlives the call, whereas the caller's view may
    // not. Any other word becomes "math".
    for (std::string_view word : {"prose", "math-it", "math-bf"})
        if (family == word) return word;
    return "math";
}

}  // namespace

void place_box(MathBox& parent, MathBox child, float dx, float dy) {
    // y grows downwards: a child of height 10 and depth 2 placed at dy = 3 needs 7 above the
    // parent's baseline and 5 below. The parent's width is left to the caller.
    parent.height = std::max(parent.height, child.height - dy);
    parent.depth = std::max(parent.depth, child.depth + dy);
    for (MathItem& item : child.items) {
        std::visit(
            [dx, dy](auto& shape) {
                using T = std::decay_t<decltype(shape)>;
                if constexpr (std::is_same_v<T, MathText>) {
                    shape.pos.x += dx, shape.pos.y += dy;
                } else if constexpr (std::is_same_v<T, MathRect>) {
                    shape.min.x += dx, shape.min.y += dy, shape.max.x += dx, shape.max.y += dy;
                } else if constexpr (std::is_same_v<T, MathPolyline>) {
                    for (MathPoint& p : shape.points) p.x += dx, p.y += dy;
                } else {
                    // The remaining shape is moved by its centre; a new kind of item without one
                    // would not compile here.
                    shape.centre.x += dx, shape.centre.y += dy;
                }
            },
            item);
        parent.items.push_back(std::move(item));
    }
}

MathBox blank_box(float width) {
    MathBox box;
    box.width = width;
    return box;
}

MathBox layout_text_run(const FontSet& fonts, std::string_view text, std::string_view family, float size,
                        Rgba colour) {
    const std::u32string chars = tn::utf8_decode(text);
    MathBox box;
    box.width = fonts.line_width(family, size, text);
    // At size 20, "x" is 10.8 high and 0.4 deep, and "(" is 14.8 and 4.4. One matching character
    // decides for the whole run, and an empty text gets the smaller values.
    box.height = (std::ranges::any_of(chars, is_tall) ? 0.74f : 0.54f) * size;
    box.depth = (std::ranges::any_of(chars, is_deep) ? 0.22f : 0.02f) * size;
    const float baseline = fonts.first_baseline(family, size, text).value_or(0.93f * size);
    // The negative offset lifts the text by its first baseline, so that the baseline falls on y =
    // 0 of the box, where place_box lines up neighbours.
    box.items.emplace_back(MathText{std::string(text), family_literal(family), size, colour, {0, -baseline}});
    return box;
}

}  // namespace torven
