// What became of a question: the card of one that nothing read, with the
// closest capabilities, and the card of a reading, with the values read and
// the other readings. Neither opens anything: choices are numbers that become
// queued actions, so the numbers always come from the lists the performer
// builds again.
#include <fmt/format.h>

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/app_operations.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "draw/number_text.hpp"
#include "tn/unicode_text.hpp"
#include "ui/page_helpers.hpp"
#include "ui/page_panels.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

namespace {

// Draws the two cards that follow a question, from top to bottom at the toolkit's cursor and
// within a given width. Both show the question slanted, with a cross at the right, and lay out
// labels and chips through WrappingRow, which places the cursor before each item is drawn. Clicks
// change nothing here: the unread card sets its caller's close and chosen, the reading card
// appends to the caller's actions. Choices count from 1 in the order of the list shown. Chips and
// the readings menu are also recorded as regions and Tab stops.
constexpr float small = 12.5f, body = 14.5f;

// The current window's clip as a Box, so that chips scrolled out of view leave no region and
// half-hidden ones only their visible part.
Box clip_box() {
    const ImVec4 c = ImGui::GetCurrentWindow()->ClipRect.ToVec4();
    return {c.x, c.y, c.z, c.w};
}

// A text at the cursor slanted as italics: the embedded families have no italic face.
void slanted_line(std::string_view text, Rgba colour, float size, float max_width) {
    // The slant pushes the top of the text right by a fifth of its size, 2.9 points at 14.5, so
    // that much is kept free when the text is cut.
    const std::string shown = elided_text(text, "proportional", size, max_width - size * 0.2f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Marks where this text's vertices begin, so that the loop shears them alone and leaves what
    // the window drew before.
    const int first = list->VtxBuffer.Size;
    draw_text(list, at.x, at.y, shown, "proportional", size, colour);
    // The line that stays in place: a vertex 10 points above it moves 2 points right, one on it
    // does not move, and one below it moves left.
    const float base = at.y + size;
    for (int i = first; i < list->VtxBuffer.Size; ++i)
        list->VtxBuffer[i].pos.x += (base - list->VtxBuffer[i].pos.y) * 0.2f;
    // Claims the line in the layout, slant included but never wider than max_width, so that the
    // next item starts below it.
    ImGui::Dummy({std::min(measure_text("proportional", size, shown) + size * 0.2f, max_width), size + 4});
}

// A frameless "✕" with its tooltip; true when clicked.
bool close_cross(const Theme& theme, float right, ScreenRegions& regions) {
    const float width = measure_text("proportional", body, "✕") + 8;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Set against the right edge, but never left of where the cursor already stood.
    ImGui::SetCursorScreenPos({std::max(right - width, at.x), at.y});
    const ImVec2 from = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton("close_card", {width, 22});
    // Must follow the button directly, because tab_stop reads the last item. Both cards give their
    // cross this same name.
    tab_stop(regions, TabOrder::Reading, "close_reading");
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    draw_text(ImGui::GetWindowDrawList(), from.x + 4, from.y + (22 - body) / 2, "✕", "proportional", body,
              ImGui::IsItemHovered() ? theme.text : theme.text_muted);
    // An invisible button paints nothing itself, so the keyboard focus is shown by this outline,
    // as the hover is by the text's colour.
    if (ImGui::IsItemFocused()) {
        ImGui::GetWindowDrawList()->AddRect(from, {from.x + width, from.y + 22}, toolkit_u32(theme.accent),
                                            4);
    }
    hover_text("Close");
    return clicked;
}

// Items laid out left to right that break onto a new line when the next does not fit.
class WrappingRow {
  public:
    // Takes the top from the cursor but the left edge from the caller, so each new line starts at
    // the same x.
    WrappingRow(float left, float right) : left_(left), right_(right) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        x_ = left;
        y_ = at.y;
    }
    // Places the cursor for an item of the given size.
    void place(float width, float height) {
        // An item that starts a line is never moved on, even when wider than the row, or it would
        // leave an empty line. In a row from 0 to 200, items 120 and 90 wide: the first leaves x_
        // at 126, and 126 + 90 passes 200, so the second starts a new line.
        if (x_ > left_ && x_ + width > right_) {
            x_ = left_;
            y_ += line_ + 4;
            line_ = 0;
        }
        // Centres the item on the tallest one so far in its line: 22 high after 28 sits 3 points
        // down. A taller item that comes later starts at the line's top, and those already placed
        // do not move.
        ImGui::SetCursorScreenPos({x_, y_ + std::max((line_ - height) / 2, 0.0f)});
        x_ += width + 6;
        line_ = std::max(line_, height);
    }
    // Call once after the last item. The cursor may stand anywhere in the row by then; this claims
    // the last line's full height, so that what follows starts below it.
    void end() {
        ImGui::SetCursorScreenPos({left_, y_});
        ImGui::Dummy({right_ - left_, line_});
    }
    float left_in_row() const { return right_ - x_; }

  private:
    // x_ and y_ are where the next item goes, before centring; line_ is the height of the tallest
    // item in the current line.
    float left_, right_, x_, y_, line_ = 0;
};

void row_label(WrappingRow& row, std::string_view text, Rgba colour, std::string_view family, float size) {
    row.place(measure_text(family, size, text), 22);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Sets the text near the middle of its 22-point cell: 12.5 points high, it starts 3.75 below
    // the top. Labels of different sizes thus line up in one row.
    ImGui::SetCursorScreenPos({at.x, at.y + (22 - size) / 2 - 1});
    text_label(text, colour, family, size);
}

// True when the open page is this very entry: model and key must both match. A page without a
// model row counts as belonging to the model that model_id names, and a page that is no capability
// matches nothing.
bool same_entry(const SearchItem& item, const Page& page) {
    const auto* open = std::get_if<CapabilityPage>(&page);
    if (open == nullptr) return false;
    const std::string_view id = open->model_row != nullptr ? std::string_view(open->model_row->id) : model_id;
    return item.model_id == id && item.key == open->key;
}

// Joins the inputs in their order, such as "V = 5 V, R = 10" where the second has no unit. No
// inputs give an empty text, and the card then leaves out its "with".
std::string read_values(const QuestionRead& reading) {
    std::string out;
    for (const ReadInput& input : reading.inputs) {
        if (!out.empty()) out += ", ";
        const std::string value = trim_point_zero(input.value);
        out += input.unit.empty() ? fmt::format("{} = {}", input.symbol, value)
                                  : fmt::format("{} = {} {}", input.symbol, value, input.unit);
    }
    return out;
}

// Needed before the chip exists, because WrappingRow must know the width to decide on a line
// break.
float chip_width(std::string_view label) {
    return measure_text("proportional", 13, label) + 2 * ImGui::GetStyle().FramePadding.x;
}

}  // namespace

std::string_view reading_lead_words(const QuestionRead& reading, bool own) {
    // An answer, or an outcome other than the ones listed, makes it "Read as"; so does a reading
    // that is not own, whatever its outcome.
    const bool closest =
        own && !reading.has_answer &&
        (reading.outcome.empty() || reading.outcome == "NEEDS_INPUT" || reading.outcome == "AMBIGUOUS");
    return closest ? "Closest match" : "Read as";
}

// close and chosen are only ever set here, never cleared, so the caller must start them off as
// false and empty in each frame.
void show_unread_card(const Theme& theme, const UnreadQuestion& unread, const std::string& asked_question,
                      const Page& page, ScreenRegions& regions, float width, bool& close,
                      std::optional<std::uint64_t>& chosen) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float left = at.x, right = at.x + width;
    ImGui::PushID("unread_card");
    WrappingRow banner(left, right);
    row_label(banner, "This question was not read", theme.bad, "bold", 15);
    banner.end();
    // Back to the card's top, as the cross shares the banner's line; the question then starts 26
    // points below that top.
    ImGui::SetCursorScreenPos({left, at.y});
    if (close_cross(theme, right, regions)) close = true;
    ImGui::SetCursorScreenPos({left, at.y + 26});
    slanted_line(asked_question, theme.text_muted, body, width);
    wrapped_label(unread.message, theme.text, "proportional", body, width);
    if (!unread.closest.empty()) {
        ImGui::Dummy({1, 2});
        WrappingRow row(left, right);
        row_label(row, "Closest capabilities:", theme.text_muted, "proportional", small);
        for (std::size_t i = 0; i < unread.closest.size(); ++i) {
            const SearchItem& item = unread.closest[i];
            row.place(chip_width(item.name), 28);
            // Entries may carry the same name, so the index keeps their toolkit identities apart.
            ImGui::PushID(static_cast<int>(i));
            const WidgetResponse chip = chip_button(theme, item.name, same_entry(item, page));
            tab_stop(regions, TabOrder::Reading, fmt::format("closest:{}", i + 1));
            ImGui::PopID();
            // The region and the Tab stop share one name, with the same number that a click puts
            // in chosen.
            record_region_within(regions, fmt::format("closest:{}", i + 1), chip.rect, clip_box());
            if (chip.clicked) chosen = i + 1;
        }
        row.end();
        text_label(
            "The first one is open below with its worked example: edit the inputs, the answer follows.",
            theme.text_faint, "proportional", 12);
    }
    ImGui::PopID();
}

// With own set, the card shows the values read and, where there is no answer, the reading's
// message; otherwise it says that the reading was the user's choice.
void show_reading_card(const Theme& theme, const std::string& asked_question, std::vector<Action>& actions,
                       const QuestionRead& reading, bool own, const CapabilityPage& page,
                       ScreenRegions& regions, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float left = at.x, right = at.x + width;
    ImGui::PushID("reading_card");
    // Popped at the end together with the identity, so a return added in between would leave both
    // pushed for whatever is drawn next.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {6, 4});

    // The question, on one line, and the card's ✕.
    const float label_width = measure_text("proportional", small, "Your question");
    ImGui::SetCursorScreenPos({left, at.y + (22 - small) / 2 - 1});
    text_label("Your question", theme.text_faint, "proportional", small);
    const float question_left = left + label_width + 6;
    // Keeps 34 points for the cross and never falls below 40. On a card 600 wide with an 80-point
    // label, the question starts at 86 and gets 480.
    const float question_width = std::max(right - question_left - 34, 40.0f);
    ImGui::SetCursorScreenPos({question_left, at.y + (22 - body) / 2 - 1});
    slanted_line(asked_question, theme.text, body, question_width);
    ImGui::SetCursorScreenPos({question_left, at.y});
    // Lies over the question already drawn and gives hover_text an item to ask about, so that
    // hovering shows the whole question even where the line was cut.
    ImGui::InvisibleButton("question", {question_width, 22});
    hover_text(asked_question);
    ImGui::SetCursorScreenPos({question_left + question_width, at.y});
    if (close_cross(theme, right, regions)) actions.push_back(act::CloseReading{});
    ImGui::SetCursorScreenPos({left, at.y + 26});

    // What it was read as.
    WrappingRow read_as(left, right);
    row_label(read_as, reading_lead_words(reading, own), theme.text_faint, "proportional", small);
    row_label(read_as, page.name, theme.accent, "bold", body);
    if (own) {
        const std::string values = read_values(reading);
        if (!values.empty())
            row_label(read_as, fmt::format("with {}", values), theme.text_muted, "proportional", small);
    } else {
        row_label(read_as, "(your choice)", theme.text_muted, "proportional", small);
    }
    read_as.end();

    // The reading's message, unless the answer card already says it.
    const bool page_says_it = page.answer && !page.answer->solved &&
                              trimmed_text(page.answer->message) == trimmed_text(reading.message);
    // Trimmed before they are compared, so that surrounding blanks alone do not make the same
    // message appear twice.
    if (own && !reading.has_answer && !reading.message.empty() && !page_says_it)
        wrapped_label(reading.message, theme.bad, "proportional", body, width);

    // The other readings: chips while they fit, else one menu.
    const std::string_view id = page.model_row != nullptr ? std::string_view(page.model_row->id) : model_id;
    const auto others = list_other_readings(reading, id, page.key);
    if (!others.empty()) {
        // Keeps the order of others, since the index of a label is what its action carries. A
        // reading from another model also names that model.
        std::vector<std::string> labels;
        float estimated = 0;
        for (const SearchItem* item : others) {
            labels.push_back(item->model_id == id ? item->name
                                                  : fmt::format("{} · {}", item->name, item->model));
            // A rough width, 7 points a character and 34 a chip, counted in code points so that a
            // sign such as "·" is not counted once per byte.
            estimated += 7 * static_cast<float>(tn::utf8_decode(labels.back()).size()) + 34;
        }
        WrappingRow row(left, right);
        row_label(row, "Other readings", theme.text_faint, "proportional", small);
        // All chips or none: 120 points are held back, and the rest must take every chip. Three
        // labels of 20 characters come to 3 × 174 = 522, so a card 640 wide, with 520 left, shows
        // the menu.
        if (width - 120 >= estimated) {
            for (std::size_t i = 0; i < labels.size(); ++i) {
                row.place(chip_width(labels[i]), 28);
                ImGui::PushID(static_cast<int>(i));
                const WidgetResponse chip = chip_button(theme, labels[i], false);
                tab_stop(regions, TabOrder::Reading, fmt::format("reading:{}", i + 1));
                ImGui::PopID();
                record_region_within(regions, fmt::format("reading:{}", i + 1), chip.rect, clip_box());
                if (chip.clicked) actions.push_back(act::Reading{ItemRef{static_cast<std::uint64_t>(i + 1)}});
            }
        } else {
            const std::string menu = fmt::format("{} more ▾", labels.size());
            row.place(measure_text("proportional", 13, menu) + 8, 22);
            const ImVec2 from = ImGui::GetCursorScreenPos();
            const float menu_width = measure_text("proportional", 13, menu) + 8;
            // Opened under the same identity that BeginPopup below looks it up with; moving either
            // one inside a PushID would keep the list from showing.
            if (ImGui::InvisibleButton("readings_menu", {menu_width, 22})) ImGui::OpenPopup("other_readings");
            tab_stop(regions, TabOrder::Reading, "readings_menu");
            if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            draw_text(ImGui::GetWindowDrawList(), from.x + 4, from.y + (22 - 13) / 2, menu, "proportional",
                      13, theme.accent);
            record_region_within(regions, "readings_menu", {from.x, from.y, menu_width, 22}, clip_box());
            // Position and size limits apply to the next window begun, so they stand directly
            // before BeginPopup and are given again in each frame, which keeps the list under its
            // button.
            ImGui::SetNextWindowPos({from.x, from.y + 22});
            ImGui::SetNextWindowSizeConstraints({0, 0}, {520, FLT_MAX});
            if (ImGui::BeginPopup("other_readings")) {
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    ImGui::PushID(static_cast<int>(i));
                    const ImVec2 item_at = ImGui::GetCursorScreenPos();
                    const float item_width =
                        std::min(520.0f, std::max(ImGui::GetContentRegionAvail().x, 200.0f));
                    // The "##" label shows no text, so the name is drawn over the row by hand, cut
                    // to the row's width; the pushed index tells the rows apart.
                    const bool picked = ImGui::Selectable("##reading", false, 0, {item_width, 20});
                    draw_text(ImGui::GetWindowDrawList(), item_at.x, item_at.y + 2,
                              elided_text(labels[i], "proportional", 14.5f, item_width), "proportional",
                              14.5f, theme.text);
                    ImGui::PopID();
                    if (picked) {
                        actions.push_back(act::Reading{ItemRef{static_cast<std::uint64_t>(i + 1)}});
                        ImGui::CloseCurrentPopup();
                    }
                }
                // Belongs inside the condition: the toolkit allows EndPopup only after a
                // BeginPopup that returned true.
                ImGui::EndPopup();
            }
        }
        row.end();
    }
    ImGui::PopStyleVar();
    ImGui::PopID();
}

}  // namespace torven
