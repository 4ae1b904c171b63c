// Nothing is parsed here: the editors hold text and the compute judges it. The
// unit box is left out where the input has no unit, and its space goes to the
// value editor.
#include <fmt/format.h>
#include <algorithm>

#include <imgui.h>

#include "ui/capability_panels.hpp"
#include "ui/page_helpers.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

namespace {

// List width from which the editors stand in two columns; at exactly 820 each column is (820 - 12)
// / 2 = 404 wide.
constexpr float two_columns_from = 820;

// A unit of "1" counts as no unit, just like an empty one, so such an input gets no unit box.
bool has_unit(const InputField& input) {
    return !input.unit.empty() && input.unit != "1";
}

std::string label_of(const InputField& input) {
    return input.required ? input.meaning : input.meaning + " (optional)";
}

// Serves both the closed combo and its rows in find_row, so the box reads the same as the row that
// was picked.
std::string symbol_and_meaning(const InputField& input) {
    return fmt::format("{}   {}", input.symbol, input.meaning);
}

// A one-line text box; true when its text changed. Enter while it has the keyboard queues a compute.
bool text_box(App& app, const char* id, std::string& text, const char* hint, float width, Rgba colour,
              std::string stop_name) {
    // The toolkit edits a fixed buffer, so the text is copied in and out on each frame. One byte
    // is kept for the terminator, which leaves room for 4095 bytes of text.
    char buffer[4096];
    const std::size_t length = std::min(text.size(), sizeof buffer - 1);
    std::copy_n(text.data(), length, buffer);
    buffer[length] = '\0';
    ImGui::SetNextItemWidth(width);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {8, 6});
    ImGui::PushStyleColor(ImGuiCol_Text, toolkit_vec4(colour));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // With EnterReturnsTrue the result means that Enter was pressed, not that the text was edited;
    // edits are found by comparing the buffer with the text further down.
    const bool entered =
        ImGui::InputTextWithHint(id, hint, buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue);
    tab_stop(app.regions, TabOrder::Input, std::move(stop_name), true);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    const DrawnRect rect = last_item_rect();
    // What gets recorded is what can be read on the screen, so an empty box records its hint. The
    // rectangle is inset by the frame padding of 8 and 6 on each side: a box 200 wide records text
    // 184 wide.
    record_text(buffer[0] != '\0' ? std::string_view(buffer) : std::string_view(hint), "proportional", 14.5f,
                colour, {at.x + 8, at.y + 6, rect.width - 16, rect.height - 12});
    // Queued before the early return below, so Enter computes even when the text is the same as
    // before.
    if (entered) app.actions.push_back(act::Compute{});
    if (text == buffer) return false;
    text = buffer;
    return true;
}

bool choice_box(App& app, const char* id, InputField& input, const std::vector<std::string>& choices,
                float width) {
    // Kept for the comparison at the end: picking the choice that is already set does not count as
    // a change.
    const std::string before = input.value;
    // An empty value means that nothing was picked, which reads "choose" for a required input and
    // "default" for an optional one.
    const char* shown = !input.value.empty() ? input.value.c_str() : input.required ? "choose" : "default";
    ImGui::SetNextItemWidth(width);
    // Taken in the same ID scope as BeginCombo below, so it equals the combo's own ID; tab_stop
    // needs it after the popup's rows have been submitted.
    const ImGuiID combo = ImGui::GetID(id);
    if (ImGui::BeginCombo(id, shown)) {
        // Only an optional input offers a row that empties the value again.
        if (!input.required && ImGui::Selectable("default", input.value.empty())) input.value.clear();
        for (const std::string& choice : choices)
            if (ImGui::Selectable(choice.c_str(), input.value == choice)) input.value = choice;
        ImGui::EndCombo();
    }
    record_text(shown, "proportional", 14.5f, Rgba{}, last_item_rect());
    tab_stop(app.regions, combo, last_item_rect(), TabOrder::Input, "input:" + input.symbol);
    return input.value != before;
}

// One editor: label cell, value editor, unit box. True when it changed anything.
bool editor(App& app, const Theme& theme, InputField& input, std::size_t position, float row_width,
            bool take_focus) {
    bool changed = false;
    // The position is the index in the record's inputs, not the place on the screen, so an editor
    // keeps its ID when the find row hides a different input.
    ImGui::PushID(static_cast<int>(position));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {6, 6});
    // The label takes 42% of the row within limits: a row of 404 gives 169.7, one under about 229
    // stays at 96 and one over about 595 stays at 250.
    const float label_width = std::clamp(0.42f * row_width, 96.0f, 250.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The dummy reserves the label cell and gives the tooltip an item to hover. The texts are then
    // drawn over it without taking part in the layout, and the tooltip holds the full label
    // because the drawn one may be elided.
    ImGui::Dummy({label_width, 32});
    hover_text(fmt::format("{}: {}", input.symbol, label_of(input)));
    ImDrawList* list = ImGui::GetWindowDrawList();
    draw_text(list, at.x, at.y + 8, input.symbol, "monospace", 13.5f, theme.accent);
    const float symbol_width = measure_text("monospace", 13.5f, input.symbol) + 6;
    draw_text(list, at.x + symbol_width, at.y + 9,
              elided_text(label_of(input), "proportional", 12.5f, label_width - symbol_width), "proportional",
              12.5f, theme.text_muted);
    ImGui::SameLine();
    const bool unit_box = has_unit(input);
    // A row of 404 with a 169.7 label leaves 132.3 for the value beside a unit box (74 plus a gap
    // of 6) and 212.3 without one. Choice boxes add the last 16 again when they are called. The
    // floor of 50 keeps a narrow editor usable.
    const float value_width = std::max(row_width - label_width - 6 - (unit_box ? 74 + 6 : 0) - 16, 50.0f);
    // The focus goes to the next item submitted, so this stands after the label cell and directly
    // before the value editor.
    if (take_focus) ImGui::SetKeyboardFocusHere();
    const std::string id = fmt::format("##{}:{}", position, input.symbol);
    if (input.type == "boolean") {
        changed |= choice_box(app, id.c_str(), input, {"true", "false"}, value_width + 16);
    } else if (input.type == "choice") {
        changed |= choice_box(app, id.c_str(), input, input.choices, value_width + 16);
    } else {
        const char* hint = input.type == "vector"   ? "e.g. 1, 2, 3"
                           : input.type == "matrix" ? "e.g. [[1, 2], [3, 4]]"
                           : input.required         ? ""
                                                    : "default";
        changed |=
            text_box(app, id.c_str(), input.value, hint, value_width, theme.text, "input:" + input.symbol);
    }
    if (unit_box) {
        ImGui::SameLine();
        // The input's own unit is just the hint, and value_unit stays empty until something is
        // typed. The |= calls text_box in any case; a short-circuiting || would leave the unit box
        // out on the frame in which the value changed.
        changed |= text_box(app, "##unit", input.value_unit, input.unit.c_str(), 58, theme.text_muted,
                            "unit:" + input.symbol);
        hover_text(fmt::format("Unit (any unit of the same kind, e.g. {})", input.unit));
    }
    ImGui::PopStyleVar();
    ImGui::PopID();
    return changed;
}

// Lays the buttons out from the right edge inwards: Compute first, then Reset to its left, whose
// place depends on Compute's width. Clicks are queued as actions, and the cursor is left at the
// start of the next row.
void header_row(App& app, const Theme& theme, const Box& inner) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    text_label("Inputs", theme.text, "bold", 15);
    const float after = ImGui::GetItemRectMax().x;
    // The remark is dropped when 420 or less is free after the title, so that it does not run into
    // the buttons.
    if (inner.right - after > 420) {
        ImGui::SameLine();
        ImGui::SetCursorScreenPos({after + 8, at.y + 3});
        text_label("the answer follows every change", theme.text_faint, "proportional", 12);
    }
    // The width has to be known before the button is drawn, because its left edge is set from the
    // right. The minimum of 96 is also passed to accent_button, so the two must change together.
    const float compute_width =
        std::max(96.0f, measure_text("bold", 14.5f, "Compute") + 2 * ImGui::GetStyle().FramePadding.x);
    ImGui::SetCursorScreenPos({inner.right - compute_width, at.y - 4});
    const WidgetResponse compute = accent_button(theme, "Compute", 96, 32, true);
    hover_text("Ctrl+Enter");
    tab_stop(app.regions, TabOrder::Compute, "compute_button");
    record_region(app.regions, "compute_button", compute.rect);
    if (compute.clicked) app.actions.push_back(act::Compute{});
    const float reset_width = outline_button_width("Reset");
    ImGui::SetCursorScreenPos({inner.right - compute_width - 8 - reset_width, at.y - 2});
    const WidgetResponse reset = outline_button(theme.border, theme.text_muted, "Reset");
    hover_text("Back to the worked example");
    tab_stop(app.regions, TabOrder::Reset, "reset_button");
    record_region(app.regions, "reset_button", reset.rect);
    if (reset.clicked) app.actions.push_back(act::Reset{});
    // The next row starts 4 below the button or below the title's 20, whichever reaches lower. A
    // button 32 high that starts 4 above the row ends at 28, which puts the next row at 32.
    ImGui::SetCursorScreenPos({inner.left, std::max(compute.rect.y + compute.rect.height, at.y + 20) + 4});
}

// Chooses the symbol that the formula is solved for. A new target also changes the list below,
// where the target's editor is left out.
bool find_row(App& app, const Theme& theme, CapabilityPage& page, const Box& inner) {
    CapabilityRecord& record = page.record;
    const auto before = record.target;
    text_label("Find", theme.text_muted, "proportional", 14.5f);
    ImGui::SameLine();
    std::string shown;
    if (record.target) {
        // A target that is not among the inputs is shown by its bare symbol, and no target at all
        // leaves the box blank.
        const auto match = std::ranges::find(record.inputs, *record.target, &InputField::symbol);
        shown = match != record.inputs.end() ? symbol_and_meaning(*match) : *record.target;
    }
    ImGui::SetNextItemWidth(std::min(inner.right - ImGui::GetCursorScreenPos().x - 4, 420.0f));
    const ImGuiID combo = ImGui::GetID("##find");
    if (ImGui::BeginCombo("##find", shown.c_str())) {
        for (const InputField& input : record.inputs) {
            const bool selected = record.target == input.symbol;
            if (ImGui::Selectable(symbol_and_meaning(input).c_str(), selected) && !selected)
                record.target = input.symbol;
        }
        ImGui::EndCombo();
    }
    record_text(shown, "proportional", 14.5f, theme.text, last_item_rect());
    record_region(app.regions, "find", last_item_rect());
    tab_stop(app.regions, combo, last_item_rect(), TabOrder::Find, "find");
    ImGui::Dummy({1, 2});
    return record.target != before;
}

}  // namespace

// The header and the find row are drawn first, and the list scrolls in the height they leave. The
// changed flag is only ever raised here, so the caller has to clear it beforehand.
void show_inputs_panel(App& app, const Theme& theme, const Box& box, CapabilityPage& page,
                       const std::optional<std::string>& focus, bool& changed) {
    record_region(app.regions, "inputs", drawn_rect(box));
    paint_card(box, 14, theme.surface, theme.border);
    const Box inner{box.left + 18, box.top + 14, box.right - 18, box.bottom - 14};
    ImGui::SetCursorScreenPos({inner.left, inner.top});
    ImGui::PushID("inputs");
    // The page's key is part of each widget's ID, so the toolkit's editing state is not carried
    // from one page's inputs to another's.
    ImGui::PushID(page.key.c_str());
    header_row(app, theme, inner);
    if (page.record.is_formula) changed |= find_row(app, theme, page, inner);
    const float list_top = ImGui::GetCursorScreenPos().y;
    const Box list_box{inner.left, list_top, inner.right, inner.bottom};
    // Filled while the list is drawn and recorded afterwards, since the band that is really
    // visible is known only when scroll_area returns.
    std::vector<std::pair<std::string, DrawnRect>> editors;
    // Taking the request also clears it, so the list scrolls to the input once and can be scrolled
    // freely afterwards.
    const std::optional<std::string> scroll_to = std::exchange(page.scroll_to_input, std::nullopt);
    const Band shown_band = scroll_area(
        app, "inputs_list", "inputs", list_box,
        [&] {
            const float width = ImGui::GetContentRegionAvail().x - 6;
            std::vector<std::size_t> shown;
            // The target is the unknown and gets no editor; without a target the comparison is
            // unequal for each symbol and all inputs are shown. Indices are kept instead of copies
            // so that edits reach the page's record.
            for (std::size_t i = 0; i < page.record.inputs.size(); ++i)
                if (page.record.target != page.record.inputs[i].symbol) shown.push_back(i);
            if (shown.empty()) {
                text_label("This capability needs no inputs.", theme.text_faint);
                return;
            }
            const std::size_t columns = width >= two_columns_from ? 2 : 1;
            const float column_width =
                (width - 12 * static_cast<float>(columns - 1)) / static_cast<float>(columns);
            const float left = ImGui::GetCursorScreenPos().x;
            for (std::size_t k = 0; k < shown.size(); ++k) {
                InputField& input = page.record.inputs[shown[k]];
                const std::size_t column = k % columns;
                // Goes back up to the row's height; the next call sets the exact left edge, so no
                // spacing is wanted here.
                if (column > 0) ImGui::SameLine(0, 0);
                ImGui::SetCursorScreenPos(
                    {left + static_cast<float>(column) * (column_width + 12), ImGui::GetCursorScreenPos().y});
                // The group turns label, value and unit box into one item, so the rectangle, the
                // scrolling and the visibility test below cover the whole editor.
                ImGui::BeginGroup();
                changed |= editor(app, theme, input, shown[k], column_width, focus == input.symbol);
                ImGui::EndGroup();
                const DrawnRect rect = last_item_rect();
                note_whole_item(rect);
                if (scroll_to == input.symbol) ImGui::SetScrollHereY();
                if (ImGui::IsItemVisible()) editors.emplace_back("input:" + input.symbol, rect);
                // Ends a row of editors with a small gap. Three inputs in two columns get it after
                // the second and after the third.
                if (column + 1 == columns || k + 1 == shown.size()) ImGui::Dummy({1, 2});
            }
        },
        Edges::WholeLines);
    const Box card_inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    // An editor the list's edge would cut is hidden whole, and so is its region.
    const Box visible{list_box.left, std::max(list_box.top, shown_band.top), list_box.right,
                      std::min({list_box.bottom, card_inside.bottom, shown_band.bottom})};
    for (const auto& [name, rect] : editors) {
        const Box r = box_of(rect);
        const Box cut{std::max(r.left, visible.left), std::max(r.top, visible.top),
                      std::min(r.right, visible.right), std::min(r.bottom, visible.bottom)};
        // An editor wholly outside the visible band gives a cut with no width or height and is not
        // recorded.
        if (cut.right > cut.left && cut.bottom > cut.top)
            record_region_within(app.regions, name, drawn_rect(cut), card_inside);
    }
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace torven
