// Painting a laid-out formula with the toolkit's draw list, clipped just beyond
// its reserved rectangle; where a capability has no formula tree, its equation
// runs are drawn as one wrapping label instead.
#include "ui/math_paint.hpp"

#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "math/formula_blocks.hpp"
#include "math/math_layout.hpp"
#include "tn/json_text.hpp"
#include "ui/fonts.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"

namespace torven {

namespace {

// Raised and lowered runs have 0.66 of the normal size: 20 * 0.66 = 13.2.
constexpr float eq_run_size = 20, eq_script_size = 13.2f;

// Item coordinates are relative to o, the box's left edge on the baseline, with y growing
// downwards. The colour comes in two forms, packed for the toolkit's shapes and as ink for
// draw_text.
void paint_item(ImDrawList* list, MathPoint o, const MathItem& item, ImU32 colour, Rgba ink) {
    if (const auto* t = std::get_if<MathText>(&item)) {
        if (t->text.empty()) return;
        // A text with a colour of its own keeps it; an alpha of 0 means that none was set, and the
        // ink is used.
        draw_text(list, o.x + t->pos.x, o.y + t->pos.y, t->text, t->family, t->size,
                  t->colour.a ? t->colour : ink);
    } else if (const auto* r = std::get_if<MathRect>(&item)) {
        list->AddRectFilled({o.x + r->min.x, o.y + r->min.y}, {o.x + r->max.x, o.y + r->max.y}, colour);
    } else if (const auto* p = std::get_if<MathPolyline>(&item)) {
        if (p->width <= 0 || ink.a == 0) return;
        std::vector<ImVec2> points;
        for (const MathPoint& q : p->points) points.push_back({o.x + q.x, o.y + q.y});
        // Without the closed flag the last point is not joined to the first.
        list->AddPolyline(points.data(), static_cast<int>(points.size()), colour, ImDrawFlags_None, p->width);
    } else if (const auto* d = std::get_if<MathDisc>(&item)) {
        list->AddCircleFilled({o.x + d->centre.x, o.y + d->centre.y}, d->radius, colour);
    } else if (const auto* g = std::get_if<MathRing>(&item)) {
        // A segment count of 0 lets the toolkit choose one from the radius.
        list->AddCircle({o.x + g->centre.x, o.y + g->centre.y}, g->radius, colour, 0, g->width);
    }
}

// Reserves a rectangle at the cursor and paints the box in it, clipped 2 beyond it.
void place_formula(const MathBox& box, float available, float margin, Rgba colour) {
    // A formula that is too wide is cut, not shrunk: 300 wide with 240 available reserves 240 and
    // is clipped at 242.
    const float width = std::min(box.width, available);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy({std::max(width, 0.0f), box.height + box.depth + 2 * margin});
    // The space is already reserved, so leaving out the painting of a formula scrolled out of
    // sight does not move what follows.
    if (!ImGui::IsItemVisible()) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect({at.x - 2, at.y - 2},
                       {at.x + width + 2, at.y + box.height + box.depth + 2 * margin + 2}, true);
    // The painter wants the baseline, not the top. With a margin of 2, a height of 20 and a depth
    // of 6, 30 are reserved and the baseline lies 22 down.
    paint_math(list, {at.x, at.y + margin + box.height}, box.items, colour);
    list->PopClipRect();
}

// The equation's runs as one wrapping label: raised runs at the line's top, lowered at its bottom.
void equation_runs(const std::vector<EquationRun>& runs, Rgba colour) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float available = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImFont* font = family_font("proportional", eq_run_size);
    const float line = eq_run_size;
    ImDrawList* list = ImGui::GetWindowDrawList();
    float x = 0, y = 0;
    for (const EquationRun& run : runs) {
        const float size = run.style == 0 ? eq_run_size : eq_script_size;
        const float w =
            font->CalcTextSizeA(size, FLT_MAX, 0.0f, run.text.data(), run.text.data() + run.text.size()).x;
        // A run that does not fit starts a new line, 24 below the last. The test for x > 0 keeps a
        // run wider than the whole line from leaving an empty line before it.
        if (x > 0 && x + w > available) x = 0, y += line * 1.2f;
        // A lowered run is moved down by 20 - 13.2 = 6.8, so that its bottom meets the line's.
        const float dy = run.style == 1 ? 0.0f : run.style == 2 ? line - size : 0.0f;
        draw_text(list, start.x + x, start.y + y + dy, run.text, "proportional", size, colour);
        x += w;
    }
    // Drawing on the list moves no cursor, so the height is reserved here: two lines have y at 24
    // and take 48.
    ImGui::Dummy({available, y + line * 1.2f});
}

}  // namespace

void paint_math(ImDrawList* list, MathPoint origin, std::span<const MathItem> items, Rgba colour) {
    const ImU32 shape_colour = toolkit_u32(colour);
    for (const MathItem& item : items) paint_item(list, origin, item, shape_colour, colour);
}

MathBox layout_math_with_fonts(const tn::JsonValue& node, float size, Rgba colour) {
    const ToolkitFontSet fonts;
    return layout_math({fonts, colour, colour}, node, {size, size, true});
}

void equation_block(const CapData& cap, const Theme& theme) {
    const float available = std::max(ImGui::GetContentRegionAvail().x, min_formula_width);
    // A true result from the check is an objection to the tree, so such a tree is treated like a
    // missing one.
    if (!cap.math || check_math_tree(*cap.math)) {
        equation_runs(cap.eq, theme.text);
        return;
    }
    const ToolkitFontSet fonts;
    // Each line reserves its own rectangle, which stacks the lines downwards.
    for (const MathBox& line : equation_lines(fonts, *cap.math, available, theme.text))
        place_formula(line, available, 2, theme.text);
}

// With a tree the condition is laid out as a formula beside the bullet. Without one its JSON is
// shown: a string without its quotes, anything else in compact form, in the theme's text colour
// instead of the formula's.
void condition_line(Rgba bullet, Rgba formula, const tn::JsonValue* tree, const tn::JsonValue& condition) {
    text_label("•", bullet);
    ImGui::SameLine();
    if (tree == nullptr) {
        const std::string text = condition.is_string() ? condition.as_string() : tn::json_compact(condition);
        text_label(text, theme_for(style_shows_dark()).text);
        return;
    }
    const float available = std::max(ImGui::GetContentRegionAvail().x, min_formula_width);
    const ToolkitFontSet fonts;
    place_formula(condition_box(fonts, *tree, available, formula), available, 1, formula);
}

}  // namespace torven
