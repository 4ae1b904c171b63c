// The equation is broken only at its own wide spaces (at least 0.99 em), so
// that a line never splits a term; each line is shrunk to the width but to no
// less than 0.7 of its size, and a condition to no less than its minimum.
#include "math/formula_blocks.hpp"

#include <algorithm>

#include "math/math_layout.hpp"

namespace torven {

namespace {

using tn::JsonValue;

// Breaks an equation in two passes: equation_line_nodes measures the segments at full size to
// decide which share a line, then equation_lines lays each line out and shrinks one that is still
// too wide. A condition stays on one line and is only shrunk. Both raise a smaller available width
// to min_formula_width first. Trees have to be checked beforehand, since the root's tag is read
// without a test.
MathBox display_box(const FontSet& fonts, const JsonValue& node, float size, Rgba colour) {
    return layout_math({fonts, colour, colour}, node, {size, size, true});
}

// A space of at least 0.99 em ends a segment; at a segment's start it belongs to it.
bool is_break_space(const JsonValue& node) {
    if (!node.is_array() || node.items().size() < 2 || !node.items()[0].is_string()) return false;
    if (node.items()[0].as_string() != "s") return false;
    const auto amount = tn::json_finite_number(node.items()[1]);
    return amount && *amount >= 0.99;
}

const std::vector<JsonValue>* row_children(const JsonValue& tree) {
    const auto& items = tree.items();
    // Only a "g" root can be broken; for another tag null makes the caller keep the tree as a
    // single line.
    if (items.size() < 2 || items[0].as_string() != "g" || !items[1].is_array()) return nullptr;
    return &items[1].items();
}

std::vector<std::vector<JsonValue>> segments_of(const std::vector<JsonValue>& children) {
    std::vector<std::vector<JsonValue>> segments;
    std::vector<JsonValue> current;
    for (const JsonValue& child : children) {
        // The space that ends a segment is dropped, and em_space stands in for it when both
        // neighbours share a line. With s for a wide space, the row s x s y gives the segments "s
        // x" and "y".
        if (is_break_space(child) && !current.empty()) {
            segments.push_back(std::move(current));
            current.clear();
            continue;
        }
        current.push_back(child);
    }
    if (!current.empty()) segments.push_back(std::move(current));
    return segments;
}

JsonValue em_space() {
    return JsonValue::array({JsonValue::string("s"), JsonValue::number_text("1.0")});
}

}  // namespace

std::vector<JsonValue> equation_line_nodes(const FontSet& fonts, const JsonValue& tree, float available) {
    const float a = std::max(available, min_formula_width);
    const Rgba ink{255, 255, 255, 255};
    if (display_box(fonts, tree, equation_size, ink).width <= a) return {tree};
    const std::vector<JsonValue>* children = row_children(tree);
    if (children == nullptr) return {tree};
    std::vector<JsonValue> lines;
    std::vector<JsonValue> line;
    float w = 0;
    for (std::vector<JsonValue>& segment : segments_of(*children)) {
        JsonValue node = make_group_node(std::move(segment));
        const float s = display_box(fonts, node, equation_size, ink).width;
        // The joining space counts 21: at a = 200 a line of 120 takes a segment of 59 but not one
        // of 60. An empty line takes its segment at whatever width, which leaves the excess to the
        // shrinking.
        if (!line.empty() && a < equation_size + w + s) {
            lines.push_back(make_group_node(std::move(line)));
            line.clear();
            w = 0;
        }
        if (!line.empty()) {
            line.push_back(em_space());
            w += equation_size;
        }
        line.push_back(std::move(node));
        w += s;
    }
    if (!line.empty()) lines.push_back(make_group_node(std::move(line)));
    return lines;
}

std::vector<MathBox> equation_lines(const FontSet& fonts, const JsonValue& tree, float available,
                                    Rgba colour) {
    const float a = std::max(available, min_formula_width);
    std::vector<MathBox> boxes;
    for (const JsonValue& node : equation_line_nodes(fonts, tree, available)) {
        MathBox box = display_box(fonts, node, equation_size, colour);
        if (box.width > a)
            box = display_box(fonts, node, equation_size * std::max(a / box.width, 0.7f), colour);
        boxes.push_back(std::move(box));
    }
    return boxes;
}

MathBox condition_box(const FontSet& fonts, const JsonValue& tree, float available, Rgba colour) {
    const float a = std::max(available, min_formula_width);
    const MathEnv env{fonts, colour, colour};
    MathBox box = layout_math(env, tree, {condition_size, condition_size, false});
    if (box.width > a) {
        // A condition 160 wide in a space of 100 would need 9.69, so it gets 11.625 and may still
        // overrun.
        const float size = std::max(condition_size * a / box.width, condition_min_size);
        box = layout_math(env, tree, {size, size, false});
    }
    return box;
}

}  // namespace torven
