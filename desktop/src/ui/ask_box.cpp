// The box only edits the question and raises the submit mark: Enter and the
// arrows are taken by the frame before the field sees them, and the question
// is read by the ask worker once the queued Ask is performed.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "tn/unicode_text.hpp"
#include "ui/fonts.hpp"
#include "ui/page_helpers.hpp"
#include "ui/page_panels.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

namespace {

// Draws the question card with its shadow, text field and button, and below it the key hints or
// the progress line. The toolkit edits app.ask_text in place through field_callback, while
// app.ask_shown keeps what the field held at the end of the last frame. A difference between the
// two means the text was changed elsewhere and must be loaded into the field. A click on the
// button sets `submit` to true; it is not set back here, so the caller has to reset it.
constexpr float card_most = 1040, field_size = 15.5f, hint_size = 12;
constexpr float button_area = 96, button_gap = 12, button_height = 42, field_most = 132;
constexpr std::string_view keys_hint =
    "Enter to ask  ·  Shift+Enter for a new line  ·  ↑ ↓ earlier questions  ·  Ctrl+K search";

// Handed to the callback through the toolkit's user pointer for a single InputTextMultiline call.
// `text` points to the app's own string; `reloaded` tells show_ask_box afterwards that the change
// came from the program and not from typing.
struct FieldText {
    std::string* text;
    std::optional<std::string> reload;  // replaces what the field holds, once
    bool reloaded = false;
};

// Grows the string the field edits, and puts in a text the frame changed
// (history, submission) while the field kept its own copy.
int field_callback(ImGuiInputTextCallbackData* data) {
    auto* field = static_cast<FieldText*>(data->UserData);
    // Resizing may move the characters, so the toolkit must get the new address; with the old one
    // it would go on writing into freed memory.
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        field->text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = field->text->data();
        return 0;
    }
    if (field->reload) {
        // The exchange empties `reload`, so a further callback with the same field does not insert
        // the text again.
        const std::string wanted = *std::exchange(field->reload, std::nullopt);
        field->reloaded = true;
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, wanted.data(), wanted.data() + wanted.size());
        // The caret goes to the end with nothing selected, so typing continues after a recalled
        // question, and no position left from a longer text points past the new one.
        data->SelectionStart = data->SelectionEnd = data->CursorPos = data->BufTextLen;
    }
    return 0;
}

// The spinner of a question being read: an arc turning once a second.
void spinner(const Theme& theme, float size) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy({size, size});
    const float r = size / 2 - 1.5f;
    const ImVec2 centre{at.x + size / 2, at.y + size / 2};
    // The remainder is taken in double before the value is narrowed to float, so the motion stays
    // smooth however long the program has run. At 12.25 seconds the arc starts a quarter turn on.
    const float start = static_cast<float>(std::fmod(ImGui::GetTime(), 1.0) * 2 * IM_PI);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PathArcTo(centre, r, start, start + 1.5f * IM_PI, 24);
    list->PathStroke(toolkit_u32(theme.accent), 0, 2.0f);
}

// An empty text counts as one line and a final line break opens another: "a" followed by a break
// gives 2, so the field has height for the line the caret is on.
std::size_t line_count(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1;
}

}  // namespace

// Estimates the fit at 7.4 points a character and holds back 18 characters for the words before
// the example. A field 400 wide counts 54 and leaves 36; one 200 wide would leave 9 and gets the
// minimum of 20.
std::string shortened_example(std::string_view example, float field_width) {
    const float per_char = field_width / 7.4f;
    // The test precedes the cast because turning an infinite or NaN float into a long is
    // undefined.
    const long n = std::isfinite(per_char) && per_char > 0 ? static_cast<long>(per_char) : 0;
    const std::size_t limit = static_cast<std::size_t>(std::max(20L, n < 18 ? 0L : n - 18));
    const std::u32string chars = tn::utf8_decode(example);
    if (chars.size() <= limit) return std::string(example);
    std::u32string kept = chars.substr(0, limit);
    // Blanks at the cut are dropped so that the ellipsis follows the last word directly.
    while (!kept.empty() && (kept.back() == U' ' || kept.back() == U'\t' || kept.back() == U'\n'))
        kept.pop_back();
    std::string out;
    for (char32_t c : kept) tn::utf8_append(out, c);
    return out + "…";
}

void show_ask_box(const Box& area, bool focused, const Theme& theme, bool short_window,
                  std::string_view example, App& app, AskRegions& regions, bool& submit) {
    const float w = std::max(area.width(), 1.0f);
    const float card_width = std::min(w, card_most);
    const float left = area.left + std::max((w - card_width) / 2, 0.0f);
    const float row_left = left + 16, row_right = left + card_width - 10;
    // A card 1000 wide leaves 1000 - 26 - 96 - 12 = 866 for the field. The floor of 10 matters
    // because the toolkit reads a width of zero or less as a request for its own sizing.
    const float field_width = std::max(row_right - row_left - button_area - button_gap, 10.0f);

    ImFont* font = family_font("proportional", field_size);
    const std::size_t rows = std::max<std::size_t>(line_count(app.ask_text), short_window ? 1 : 2);
    // Two lines need 39 points, less than the button's 42, so the row keeps the button's height.
    // Eight lines reach the limit of 132, and a longer text scrolls inside the field.
    const float field_height = std::min(static_cast<float>(rows) * field_size + 8, field_most);
    const float row_height = std::max(field_height, button_height);
    const float top = area.top;
    const Box card{left, top, left + card_width, top + 10 + row_height + 10};

    ImDrawList* list = ImGui::GetWindowDrawList();
    const float shadow_alpha = theme.dark ? 90 : 18;
    // Four translucent rectangles are stacked from the widest to the narrowest. Their overlap is
    // densest next to the card, so the shadow fades outwards; each has an alpha of 15 in a dark
    // theme and 3 in a light one.
    for (int i = 4; i >= 1; --i) {
        const float grow = static_cast<float>(i) * 3;
        list->AddRectFilled({card.left - grow, card.top + 4 - grow},
                            {card.right + grow, card.bottom + 4 + grow},
                            IM_COL32(0, 0, 0, static_cast<int>(shadow_alpha / 6)), 16 + grow);
    }
    list->AddRectFilled({card.left, card.top}, {card.right, card.bottom}, toolkit_u32(theme.surface), 16);
    const Rgba accent_dim{static_cast<std::uint8_t>(std::lround(theme.accent.r * 0.8)),
                          static_cast<std::uint8_t>(std::lround(theme.accent.g * 0.8)),
                          static_cast<std::uint8_t>(std::lround(theme.accent.b * 0.8)),
                          static_cast<std::uint8_t>(std::lround(theme.accent.a * 0.8))};
    list->AddRect({card.left, card.top}, {card.right, card.bottom},
                  toolkit_u32(focused ? accent_dim : theme.border), 16, 0, focused ? 1.5f : 1.0f);
    regions.push_back({"ask_box", drawn_rect(card)});

    // The field, without a frame of its own: the card is its frame.
    const float field_top = card.top + 10 + (row_height - field_height) / 2;
    ImGui::SetCursorScreenPos({row_left, field_top});
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, toolkit_vec4(theme.text));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {0, 4});
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
    if (font != nullptr) {
        ImGui::PushFont(font);
        // Brings the font from its loaded size to 15.5; one loaded at 31 is halved. The scale
        // belongs to the window and PopFont does not undo it, hence the reset to 1 after the
        // field.
        ImGui::SetWindowFontScale(field_size / (font->FontSize * font->Scale));
    }
    if (app.focus_ask) {
        // The request applies to the next widget, so nothing may be submitted between it and the
        // field. Clearing the mark makes it a single request; otherwise the field would take the
        // focus back every frame.
        ImGui::SetKeyboardFocusHere();
        app.focus_ask = false;
    }
    // A text changed outside the field while the field keeps its own copy.
    FieldText field{&app.ask_text, std::nullopt};
    // An active field works on its own copy and ignores a changed buffer, so the new text has to
    // go in through the callback. An inactive field reads the buffer directly and needs no reload.
    if (app.ask_text != app.ask_shown) field.reload = app.ask_text;
    if (app.ask_text.capacity() < 64) app.ask_text.reserve(64);
    // The toolkit writes straight into the string's storage, whose capacity() does not count the
    // terminator, hence the added 1. CallbackAlways runs the callback in each frame the field is
    // active, so a reload does not wait for a key press.
    const bool edited = ImGui::InputTextMultiline(
        "##ask_field", app.ask_text.data(), app.ask_text.capacity() + 1, {field_width, field_height},
        ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackAlways, field_callback, &field);
    // The characters changed without the string knowing its new length, so the length is taken
    // from the terminator.
    app.ask_text.resize(std::strlen(app.ask_text.c_str()));
    app.ask_focused = ImGui::IsItemActive();
    if (font != nullptr) {
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
    }
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(2);
    // A reload counts as an edit for the toolkit too. Without the second test, recalling an
    // earlier question would reset the history cursor at once and the next arrow key would start
    // over.
    if (edited && !field.reloaded) app.history_cursor.reset();
    app.ask_shown = app.ask_text;

    const DrawnRect field_rect{row_left, field_top, field_width, field_height};
    if (app.ask_text.empty()) {
        const std::string shown =
            short_window ? shortened_example(example, field_width) : std::string(example);
        const std::string hint = fmt::format("Ask in words, e.g. {}", shown);
        draw_text(list, row_left, field_top + 4, elided_text(hint, "proportional", field_size, field_width),
                  "proportional", field_size, theme.text_faint);
    } else {
        record_text(app.ask_text, "proportional", field_size, theme.text, field_rect);
    }

    // The button, at the right end of the row.
    const float label_width = measure_text("bold", 14.5f, app.asking ? "Reading" : "Ask");
    // Works out the width the button is expected to take, label plus padding but at least 96, so
    // that its right edge lands on row_right.
    const float button_width = std::max(button_area, label_width + 2 * ImGui::GetStyle().FramePadding.x);
    ImGui::SetCursorScreenPos({row_right - button_width, card.top + 10 + (row_height - button_height) / 2});
    const bool enabled = !trimmed_text(app.ask_text).empty();
    const WidgetResponse button =
        accent_button(theme, app.asking ? "Reading" : "Ask", button_area, button_height, enabled);
    if (button.hovered) hover_text("Enter");
    regions.push_back({"ask_button", button.rect});
    if (button.clicked) submit = true;

    ImGui::SetCursorScreenPos({card.left, card.bottom});
    // A short window gives up the line of key hints, but still shows that a question is being
    // read.
    if (!short_window || app.asking) {
        ImGui::Dummy({1, 4});
        ImGui::SetCursorScreenPos({card.left + 6, ImGui::GetCursorScreenPos().y});
        if (app.asking) {
            spinner(theme, 16);
            ImGui::SameLine(0, 6);
            const ImVec2 at = ImGui::GetCursorScreenPos();
            ImGui::SetCursorScreenPos({at.x, at.y + 1});
            text_label("Reading the question", theme.text_muted, "proportional", hint_size);
            // Without input the program may draw no further frame, and the arc would stand still;
            // this asks for one in 30 ms. The hook may be unset.
            if (app.toolkit.repaint_after) app.toolkit.repaint_after(std::chrono::milliseconds(30));
        } else {
            text_label(elided_text(keys_hint, "proportional", hint_size, card_width - 6), theme.text_faint,
                       "proportional", hint_size);
        }
    }
}

std::string trimmed_text(std::string_view text) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    // Bytes of multi-byte characters fall outside it whether char is signed or not, so they are
    // kept.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace torven
