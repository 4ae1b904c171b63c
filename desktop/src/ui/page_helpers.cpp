// Texts are measured with the family's baked font at the asked size, and every
// label drawn here is also recorded, so that the automation and the frame
// tests see what the user sees.
#include "ui/page_helpers.hpp"

#include <algorithm>
#include <cfloat>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/fonts.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

// Measures, wraps and draws texts, paints boxes, and turns drawn items into named rectangles and
// Tab stops. The drawing functions work at the toolkit's cursor in the current window. Several
// then read back the last item, so they must run straight after the item they are about. Regions
// and Tab stops collect in the ScreenRegions that the caller passes in, with rectangles cut to a
// clip before they are stored as regions.
float measure_text(std::string_view family, float size, std::string_view text) {
    const ImFont* font = family_font(family, size);
    if (font == nullptr || text.empty()) return 0;
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

float outline_button_width(std::string_view text) {
    return measure_text("proportional", 13, text) + 2 * ImGui::GetStyle().FramePadding.x;
}

// The toolkit's own wrapping may break after any full stop or comma, which splits a number
// ("0.\n00143826 A").
std::string broken_at_spaces(std::string_view text, float width,
                             const std::function<float(std::string_view)>& measure) {
    // Measured once, since each word that joins a line adds this width before its own.
    const float space = measure(" ");
    std::string out;
    out.reserve(text.size());
    bool line_empty = true;
    float line_width = 0.0f;
    std::size_t at = 0;
    // The bound includes text.size(), so a text ending in a separator gets one last empty word,
    // which keeps its trailing space; an empty text passes once and adds nothing.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const std::string_view word = text.substr(at, end - at);
        const float word_width = measure(word);
        // With width 100, a space of 4 and words of 60, 30 and 20, the second ends at 94 and
        // stays; the third would end at 118, so a line feed replaces its space. The line_empty
        // test stops an overlong word from leaving a blank line before it.
        if (!line_empty && line_width + space + word_width > width) {
            out += '\n';
            line_width = 0.0f;
        } else if (!line_empty) {
            out += ' ';
            line_width += space;
        }
        out += word;
        line_width += word_width;
        line_empty = false;
        // The text's own line feed starts a fresh line whatever the width, so two in a row keep
        // their blank line.
        if (end < text.size() && text[end] == '\n') {
            out += '\n';
            line_empty = true;
            line_width = 0.0f;
        }
        at = end + 1;
    }
    return out;
}

void wrapped_label(std::string_view text, Rgba colour, std::string_view family, float size,
                   float wrap_width) {
    ImFont* font = family_font(family, size);
    if (font == nullptr || text.empty()) return;
    ImGui::PushFont(font);
    // Brings the window's text to the asked size, the one the breaks below are measured at;
    // otherwise lines would be drawn wider or narrower than measured. A font of size 26 with scale
    // 0.5, asked for at 13, gets a factor of 1.
    ImGui::SetWindowFontScale(size / (font->FontSize * font->Scale));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // A zero or negative width counts as 1 point, which puts each word on its own line.
    const std::string lines = broken_at_spaces(text, std::max(wrap_width, 1.0f), [&](std::string_view piece) {
        return font->CalcTextSizeA(size, FLT_MAX, 0.0f, piece.data(), piece.data() + piece.size()).x;
    });
    ImGui::PushStyleColor(ImGuiCol_Text, toolkit_vec4(colour));
    ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
    ImGui::PopStyleColor();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    const ImVec2 end = ImGui::GetItemRectMax();
    // Records the text as it was passed in, without the added line feeds, over the rectangle that
    // all its lines take.
    record_text(text, family, size, colour, {at.x, at.y, end.x - at.x, end.y - at.y});
}

void elided_label(std::string_view text, Rgba colour, std::string_view family, float size, float max_width) {
    text_label(elided_text(text, family, size, max_width), colour, family, size);
}

// Adds to the draw list only: the cursor stays and no item is made, so the caller lays out the
// space itself. The outline comes after the fill, which would otherwise cover its inner half.
void paint_card(const Box& box, float radius, Rgba fill, Rgba outline) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled({box.left, box.top}, {box.right, box.bottom}, toolkit_u32(fill), radius);
    list->AddRect({box.left, box.top}, {box.right, box.bottom}, toolkit_u32(outline), radius, 0, 1.0f);
}

// The height is known only once content has run. The content must not split this window's draw
// list itself, because the toolkit's channel splits do not nest; so one filled box cannot hold
// another in the same window.
void filled_box(float width, Rgba fill, float radius, const std::function<void()>& content) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The fill goes under the content: drawn afterwards on a channel below it.
    list->ChannelsSplit(2);
    list->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({at.x + 14, at.y + 10});
    // The group makes everything drawn inside count as one last item, whose lower edge gives the
    // bottom: from a top of 100, content 40 high ends at 150 and the box at 160.
    ImGui::BeginGroup();
    content();
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + 10;
    list->ChannelsSetCurrent(0);
    list->AddRectFilled(at, {at.x + width, bottom}, toolkit_u32(fill), radius);
    list->ChannelsMerge();
    ImGui::SetCursorScreenPos({at.x, bottom});
    // Takes no height, but makes the box's full width count in the window's layout.
    ImGui::Dummy({width, 0});
}

void vertical_gap(float points) {
    ImGui::Dummy({1, points});
}

void hover_text(std::string_view text) {
    if (text.empty() || !ImGui::IsItemHovered()) return;
    ImGui::BeginTooltip();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    const ImVec2 end = ImGui::GetItemRectMax();
    const ImVec4 colour = ImGui::GetStyle().Colors[ImGuiCol_Text];
    const auto byte = [](float v) {
        // Clamped first, then rounded to the nearest step: 0.5 becomes 128.
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    record_text(text, "proportional", ImGui::GetFontSize(),
                Rgba{byte(colour.x), byte(colour.y), byte(colour.z), byte(colour.w)},
                {at.x, at.y, end.x - at.x, end.y - at.y});
    ImGui::EndTooltip();
}

DrawnRect drawn_rect(const Box& box) {
    return {box.left, box.top, box.width(), box.height()};
}

Box box_of(const DrawnRect& rect) {
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

void record_region_within(ScreenRegions& regions, const std::string& name, const DrawnRect& rect,
                          const Box& clip) {
    const Box r = box_of(rect);
    const Box cut{std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
                  std::min(r.bottom, clip.bottom)};
    // A rectangle that only touches the clip's edge has no area left and is dropped too; an entry
    // already stored under that name then stays.
    if (cut.right <= cut.left || cut.bottom <= cut.top) return;
    regions.regions[name] = drawn_rect(cut);
}

// Uses the clip in force at the call, so call it before the item's window or clip rectangle is
// closed.
void record_region(ScreenRegions& regions, const std::string& name, const DrawnRect& rect) {
    const ImVec2 min = ImGui::GetWindowDrawList()->GetClipRectMin();
    const ImVec2 max = ImGui::GetWindowDrawList()->GetClipRectMax();
    record_region_within(regions, name, rect, {min.x, min.y, max.x, max.y});
}

DrawnRect last_item_rect() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

// Takes identity and rectangle from the last item, so nothing else may be submitted between the
// item and this call.
void tab_stop(ScreenRegions& regions, TabOrder order, std::string name, bool text_field) {
    regions.tab_stops.push_back({ImGui::GetItemID(), ImGui::GetCurrentWindow(), std::move(name), order,
                                 text_field, last_item_rect()});
}

void tab_stop(ScreenRegions& regions, std::uint32_t id, const DrawnRect& rect, TabOrder order,
              std::string name) {
    regions.tab_stops.push_back({id, ImGui::GetCurrentWindow(), std::move(name), order, false, rect});
}

}  // namespace torven
