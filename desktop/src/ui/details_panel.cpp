// The explanation of the last solved answer first, then what the capability
// always shows: its formula, purpose and the conditions under which it holds.
#include <imgui.h>

#include "data/model_index.hpp"
#include "math/math_layout.hpp"
#include "ui/capability_panels.hpp"
#include "ui/math_paint.hpp"
#include "ui/page_helpers.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

namespace {

// Draws the details card as one scrolling column in which each section appears only when it has
// content. show_details_panel paints the card and hands details to scroll_area as a callback.
// details takes the explanation from page.answer and the rest from page.cap_data, with formula_box
// framing the equation and condition_tree choosing the math tree, if any, for each condition. The
// page is only read.
void formula_box(const CapData& cap, const Theme& theme, float width) {
    filled_box(width, theme.field, 10, [&] {
        ImGui::PushItemWidth(width - 28);
        equation_block(cap, theme);
        ImGui::PopItemWidth();
    });
}

// Null when condition k has no entry, a JSON null, or a tree that check_math_tree objects to;
// condition_line gets the plain text as well. The pointer reaches into cap and owns nothing.
const tn::JsonValue* condition_tree(const CapData& cap, std::size_t k) {
    if (k >= cap.cond_math.size() || !cap.cond_math[k] || cap.cond_math[k]->is_null()) return nullptr;
    if (check_math_tree(*cap.cond_math[k])) return nullptr;
    return &*cap.cond_math[k];
}

void details(const Theme& theme, const CapabilityPage& page) {
    const float width = ImGui::GetContentRegionAvail().x - 6;
    if (page.answer && page.answer->solved && page.answer->explanation) {
        text_label("What this means", theme.text, "bold", 15);
        vertical_gap(2);
        wrapped_label(*page.answer->explanation, theme.text, "proportional", 14.5f, width);
        vertical_gap(12);
    }
    // Tested after the explanation, which therefore shows even without capability data.
    if (page.cap_data == nullptr) return;
    const CapData& cap = *page.cap_data;
    if (!cap.eq.empty() || cap.math) {
        text_label("Formula", theme.text, "bold", 15);
        vertical_gap(2);
        formula_box(cap, theme, width);
        vertical_gap(8);
    }
    if (!cap.purpose.empty()) {
        wrapped_label(cap.purpose, theme.text_muted, "proportional", 14.5f, width);
        vertical_gap(8);
    }
    if (!cap.conditions.empty()) {
        caption_label(theme.text_faint, "Holds when");
        for (std::size_t k = 0; k < cap.conditions.size(); ++k)
            condition_line(theme.accent, theme.text, condition_tree(cap, k), cap.conditions[k]);
    }
}

}  // namespace

void show_details_panel(App& app, const Theme& theme, const Box& box, const CapabilityPage& page) {
    record_region(app.regions, "explanation", drawn_rect(box));
    paint_card(box, 14, theme.surface, theme.border);
    const Box inner{box.left + 18, box.top + 14, box.right - 18, box.bottom - 14};
    ImGui::PushID("details");
    // The page key in the ID path keeps the state ImGui stores by ID separate for each page. Both
    // pushes need their pops below.
    ImGui::PushID(page.key.c_str());
    scroll_area(
        app, "details_scroll", "explanation", inner, [&] { details(theme, page); }, Edges::WholeLines);
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace torven
