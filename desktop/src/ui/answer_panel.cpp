// The status line tells the state of the last compute; the first value gets a
// large form with the Copy button, the others a row each. While a new compute
// runs the old answer stays, with the spinner beside the title.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "bridge/compute.hpp"
#include "tn/unicode_text.hpp"
#include "ui/capability_panels.hpp"
#include "ui/fonts.hpp"
#include "ui/page_helpers.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

namespace {

// Draws the answer card of a capability page: a status line that stays in place and, in a
// scrolling area below it, the result rows with the equation line and assumptions, or the message
// of a failed compute. show_answer_panel picks the large or the compact form of the first row by
// the card's height, and both forms hand back the rectangle of their Copy button. That rectangle
// is recorded only after the scroll area has ended, against the card's bounds. A click on Copy is
// queued in app.actions and not carried out here.
constexpr std::size_t value_limit = 1500, large_value_limit = 40;
// Card height from which the first row takes the large form; a card 169 high still gets the
// compact one.
constexpr float large_form_from = 170;

std::size_t characters(std::string_view text) {
    return tn::utf8_length(text);
}

// The toolkit's spinner, as a ring segment that turns with the frame time.
void spinner(Rgba colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    constexpr float radius = 7;
    ImGui::Dummy({2 * radius, 2 * radius});
    // The angle follows the clock and not a frame count, so the speed is the same at any frame
    // rate: 6 radians a second, a full turn in a little over a second.
    const float t = static_cast<float>(ImGui::GetTime()) * 6;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PathClear();
    // The 21 points span 4.5 radians, about 258 degrees; the gap that remains is what makes the
    // turning visible.
    for (int i = 0; i <= 20; ++i) {
        const float a = t + static_cast<float>(i) / 20 * 4.5f;
        list->PathLineTo({at.x + radius + std::cos(a) * radius, at.y + radius + std::sin(a) * radius});
    }
    // Flags of 0 leave the path open. A closed path would draw a straight line across the gap.
    list->PathStroke(toolkit_u32(colour), 0, 2);
}

// There are three states: no answer yet, solved, and an answer with another outcome. `solved` is
// false in the first and the last, so colour and title must test page.answer before it, which also
// guards the read of the outcome.
void status_line(const App& app, const Theme& theme, const CapabilityPage& page, const Box& inner) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool solved = page.answer && page.answer->solved;
    const Rgba colour = !page.answer ? theme.text_muted : solved ? theme.good : theme.bad;
    const std::string title = !page.answer ? "Computing"
                              : solved     ? "Answer"
                                           : std::string(outcome_title(page.answer->outcome));
    ImGui::GetWindowDrawList()->AddCircleFilled({at.x + 5, at.y + 9}, 4.5f, toolkit_u32(colour));
    draw_text(ImGui::GetWindowDrawList(), at.x + 16, at.y, title, "bold", 15, colour);
    float x = at.x + 16 + measure_text("bold", 15, title) + 8;
    if (!page.inputs_changed)
        draw_text(ImGui::GetWindowDrawList(), x, at.y + 3, "worked example", "proportional", 12,
                  theme.text_faint);
    // The right end holds the spinner or the elapsed time, not both: while a new compute runs, the
    // old answer's time gives way. An automated run shows no time, since that figure differs from
    // run to run.
    if (page.computing) {
        ImGui::SetCursorScreenPos({inner.right - 14, at.y + 2});
        spinner(theme.text_muted);
    } else if (solved && !app.automated) {
        const std::string time = fmt::format("{} on this computer", elapsed_text(page.answer->elapsed_ms));
        const float width = measure_text("proportional", 12, time);
        draw_text(ImGui::GetWindowDrawList(), inner.right - width, at.y + 3, time, "proportional", 12,
                  theme.text_faint);
    }
    (void)x;
    // Set outright, because the spinner's Dummy has moved the cursor in some frames; the content
    // below starts 24 points under the line's top either way.
    ImGui::SetCursorScreenPos({at.x, at.y + 20 + 4});
}

// How far below the top of its line a text's baseline lies.
float baseline_depth(std::string_view family, float size) {
    // Ascent belongs to the size the font was loaded at, so it is scaled to the size asked for: 15
    // at a loaded size of 16 becomes about 28.1 at 30. Without a font, 0.93 of the size serves as
    // an estimate.
    const ImFont* font = family_font(family, size);
    return font == nullptr ? 0.93f * size : font->Ascent * size / font->FontSize;
}

// The top at which a smaller text beside a line that starts at `top` shares its baseline.
float top_on_baseline(float top, std::string_view family, float size, std::string_view beside_family,
                      float beside_size) {
    // With a baseline 28 points deep in the large text and 17 in the small one, the small text
    // starts 11 points below `top`.
    return top + baseline_depth(family, size) - baseline_depth(beside_family, beside_size);
}

// The value and its unit as two runs that wrap together at `wrap` points; a unit on the
// value's last line stands on its baseline, not raised like an exponent.
void value_runs(const std::string& value, const std::string& unit, std::string_view separator, float size,
                float unit_size, const Theme& theme, float wrap) {
    // The group makes value and unit one item, so that what a caller does next with the last item,
    // such as its hover text, takes in both.
    ImGui::BeginGroup();
    wrapped_label(value, theme.text, "bold", size, wrap);
    if (!unit.empty()) {
        const DrawnRect first = last_item_rect();
        // Room is counted from the right edge of the value's whole rectangle, not from the end of
        // its last line. With a wrap of 400 and a value 330 wide, a unit of 60 goes beside it,
        // while one of 80 starts on a line below.
        const float room = wrap - first.width;
        const std::string unit_text = fmt::format("{}{}", separator, unit);
        if (measure_text("proportional", unit_size, unit_text) <= room) {
            ImGui::SameLine(0, 0);
            // Bottom of the value's rectangle less one line, so the unit of a value wrapped over
            // three lines stands beside the third.
            const float last_line = first.y + first.height - size;
            ImGui::SetCursorScreenPos(
                {first.x + first.width, top_on_baseline(last_line, "bold", size, "proportional", unit_size)});
        }
        wrapped_label(unit_text, theme.text_muted, "proportional", unit_size, wrap);
    }
    ImGui::EndGroup();
}

std::optional<DrawnRect> copy_button(App& app, const Theme& theme, float right, float y) {
    ImGui::SetCursorScreenPos({right - outline_button_width("Copy"), y});
    const WidgetResponse copy = outline_button(theme.border, theme.text_muted, "Copy");
    tab_stop(app.regions, TabOrder::Copy, "copy_button");
    hover_text("Copy every digit");
    if (copy.clicked) app.actions.push_back(act::CopyAnswer{});
    // A button scrolled out of view yields no rectangle, so no region is recorded where nothing
    // can be clicked. The test reads the toolkit's last item, so another widget must not be put
    // between the button and this line.
    if (!ImGui::IsItemVisible()) return std::nullopt;
    return copy.rect;
}

std::optional<DrawnRect> first_row_large(App& app, const Theme& theme, const ResultRow& row, float width,
                                         bool more_rows) {
    const float left = ImGui::GetCursorScreenPos().x;
    text_label(row.symbol, theme.accent, "monospace", 14);
    ImGui::SameLine();
    elided_label(row.meaning, theme.text_muted, "proportional", 13, width - ImGui::GetCursorPosX());
    const std::string value = value_text(row.display);
    // Up to 40 characters are drawn at 30 points and longer values at 17, which saves lines; the
    // unit follows at 0.62 of that, 18.6 beside 30.
    const float size = characters(value) <= large_value_limit ? 30.0f : 17.0f;
    const float y = ImGui::GetCursorScreenPos().y;
    // Wrapping 70 points early keeps the right end free for the Copy button, which is placed
    // afterwards at the value's height.
    value_runs(value, row.unit, "  ", size, 0.62f * size, theme, width - 70);
    hover_text(row.raw);
    // The value's end is noted before the Copy button moves the cursor. The row then ends there or
    // 32 points below the value's top, whichever is lower, so that a one-line value still leaves
    // height for the button beside it.
    const float after = ImGui::GetCursorScreenPos().y;
    auto copy = copy_button(app, theme, left + width, y + 4);
    ImGui::SetCursorScreenPos({left, std::max(after, y + 32)});
    if (more_rows) {
        ImGui::Dummy({1, 6});
        ImGui::Separator();
    }
    return copy;
}

std::optional<DrawnRect> first_row_compact(App& app, const Theme& theme, const ResultRow& row, float width) {
    const float left = ImGui::GetCursorScreenPos().x;
    const float y = ImGui::GetCursorScreenPos().y;
    text_label(row.symbol, theme.accent, "monospace", 15);
    ImGui::SameLine();
    const std::string value = value_text(row.display);
    const float size = characters(value) <= large_value_limit ? 22.0f : 15.0f;
    // 150 points are held back for the other parts of the line, and the unit's width comes off as
    // well: at a width of 500 with a unit of 40, the value gets 310. The floor of 10 keeps the
    // width positive in a narrow card.
    const float room = width - 150;
    const std::string unit = row.unit.empty() ? std::string() : fmt::format("  {}", row.unit);
    const float unit_width = measure_text("proportional", 15, unit);
    elided_label(value, theme.text, "bold", size, std::max(room - unit_width, 10.0f));
    hover_text(row.raw);
    if (!unit.empty()) {
        ImGui::SameLine(0, 0);
        // The value was cut to leave the unit its room; the unit stands on its baseline.
        ImGui::SetCursorScreenPos(
            {ImGui::GetCursorScreenPos().x, top_on_baseline(y, "bold", size, "proportional", 15)});
        text_label(unit, theme.text_muted, "proportional", 15);
    }
    // Right edge of the unit, or of the value when there is no unit. It has to be read before the
    // Copy button becomes the last item.
    const float after_value = ImGui::GetItemRectMax().x;
    auto copy = copy_button(app, theme, left + width, y);
    const float meaning_right = left + width - outline_button_width("Copy") - 8;
    const float meaning_width = measure_text("proportional", 12.5f, row.meaning);
    // A meaning that fits stands against the Copy button; a longer one starts 8 points after the
    // value and is cut. With the value ending at 300 and the limit at 500 the room is 192, so a
    // meaning 120 wide starts at 380. With 10 points or less it is left out.
    const float meaning_room = meaning_right - after_value - 8;
    if (meaning_room > 10)
        draw_text(ImGui::GetWindowDrawList(), std::max(after_value + 8, meaning_right - meaning_width), y + 6,
                  elided_text(row.meaning, "proportional", 12.5f, meaning_room), "proportional", 12.5f,
                  theme.text_muted);
    ImGui::SetCursorScreenPos({left, y + 32});
    return copy;
}

// Shared by the measuring and the painting of the symbols; if the two sizes differed, the column
// would no longer fit its texts.
constexpr float other_symbol_size = 13.5f;

// The symbols of the rows after the first stand in one column, as wide as the widest of them
// ("gain_margin_db") up to two fifths of the card, so that a long symbol is read whole.
float other_symbols_width(const std::vector<ResultRow>& rows, float width) {
    float widest = 0;
    for (std::size_t i = 1; i < rows.size(); ++i)
        widest = std::max(widest, measure_text("proportional", other_symbol_size, rows[i].symbol));
    // The upper bound is raised to 70 too, because std::clamp needs its low bound not to exceed
    // the high one: at a width of 150, two fifths would be only 60. At 600, a widest symbol of 90
    // gives a column of 100.
    return std::clamp(widest + 10, 70.0f, std::max(0.4f * width, 70.0f));
}

void other_row(const Theme& theme, const ResultRow& row, float width, float symbols_width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The symbol is painted at fixed coordinates and takes no place in the layout, so this item
    // reserves its cell. SameLine then starts the values of all these rows at the same x.
    ImGui::Dummy({symbols_width, 20});
    paint_elided_line(at.x, at.y + 2, row.symbol, other_symbol_size, theme.accent, symbols_width - 6, false);
    ImGui::SameLine();
    // The value wraps at half the card, but not under 120 points, which leaves the rest of the
    // line to the meaning.
    value_runs(value_text(row.display), row.unit, " ", 15.5f, 13.5f, theme, std::max(0.5f * width, 120.0f));
    hover_text(row.raw);
    ImGui::SameLine();
    // The meaning reads on the value's first line, on its baseline.
    ImGui::SetCursorScreenPos(
        {ImGui::GetCursorScreenPos().x, top_on_baseline(at.y, "bold", 15.5f, "proportional", 12.5f)});
    elided_label(row.meaning, theme.text_faint, "proportional", 12.5f,
                 std::max(at.x + width - ImGui::GetCursorScreenPos().x, 10.0f));
}

}  // namespace

// Cuts by character and not by byte, so that no UTF-8 sequence is split. The loop indexes the
// decoded text up to the limit and relies on utf8_length counting the same units that utf8_decode
// yields.
std::string value_text(const std::string& display) {
    if (characters(display) <= value_limit) return display;
    const std::u32string chars = tn::utf8_decode(display);
    std::string cut;
    for (std::size_t i = 0; i < value_limit; ++i) tn::utf8_append(cut, chars[i]);
    return cut + " …";
}

// Fewer decimals as the time grows: 0.4 gives "0.40 ms", 12.34 gives "12.3 ms" and 250 gives "250
// ms". The limits are tested before rounding, so 99.96 reads "100.0 ms".
std::string elapsed_text(double ms) {
    if (ms < 1) return fmt::format("{:.2f} ms", ms);
    if (ms < 100) return fmt::format("{:.1f} ms", ms);
    return fmt::format("{:.0f} ms", ms);
}

void show_answer_panel(App& app, const Theme& theme, const Box& box, const CapabilityPage& page) {
    record_region(app.regions, "answer", drawn_rect(box));
    paint_card(box, 14, theme.surface, theme.border);
    const Box inner{box.left + 18, box.top + 14, box.right - 18, box.bottom - 14};
    ImGui::SetCursorScreenPos({inner.left, inner.top});
    status_line(app, theme, page, inner);
    const float top = ImGui::GetCursorScreenPos().y;
    // Filled from inside the scroll area through the lambda's reference. It stays empty without an
    // answer, after a failed compute, with no rows or with the button out of view, and then no
    // region is recorded.
    std::optional<DrawnRect> copy;
    ImGui::PushID("answer");
    // The page's key in the ID path keeps toolkit state stored by ID apart for different
    // capabilities. Both pushes need their PopID after the scroll area.
    ImGui::PushID(page.key.c_str());
    const auto answer_content = [&] {
        const float width = ImGui::GetContentRegionAvail().x;
        if (!page.answer) {
            text_label("The answer appears here.", theme.text_faint);
            return;
        }
        const Answer& answer = *page.answer;
        if (!answer.solved) {
            filled_box(width, theme.bad_soft, 10,
                       [&] { wrapped_label(answer.message, theme.text, "proportional", 15, width - 28); });
            return;
        }
        // Measured once over the whole list, so that the rows share one column.
        const float symbols_width = other_symbols_width(answer.rows, width);
        for (std::size_t i = 0; i < answer.rows.size(); ++i) {
            if (i == 0)
                copy = box.height() >= large_form_from
                           ? first_row_large(app, theme, answer.rows[0], width, answer.rows.size() > 1)
                           : first_row_compact(app, theme, answer.rows[0], width);
            else
                other_row(theme, answer.rows[i], width, symbols_width);
        }
        if (!answer.equation_line.empty()) {
            ImGui::Dummy({1, 4});
            wrapped_label(answer.equation_line, theme.text_faint, "proportional", 12.5f, width);
        }
        if (!answer.assumptions.empty()) {
            std::string joined;
            for (const std::string& a : answer.assumptions) joined += (joined.empty() ? "" : "; ") + a;
            wrapped_label("Assumes: " + joined, theme.text_faint, "proportional", 12.5f, width);
        }
    };
    scroll_area(
        app, "answer_scroll", "answer", {inner.left, top, inner.right, inner.bottom},
        [&] {
            // Pushed and popped around the call and not within it, because answer_content returns
            // early in two cases and would leave the style stack unbalanced.
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 2});
            answer_content();
            ImGui::PopStyleVar();
        },
        Edges::WholeLines);
    ImGui::PopID();
    ImGui::PopID();
    if (copy)
        record_region_within(app.regions, "copy_button", *copy,
                             {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1});
}

}  // namespace torven
