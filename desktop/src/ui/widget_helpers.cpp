// Buttons are drawn by hand over an invisible toolkit button, because the
// toolkit has one border width for every state; cut texts end in an ellipsis
// measured with the same font as the text.
#include "ui/widget_helpers.hpp"

#include <algorithm>
#include <cfloat>

#include <imgui.h>
#include <imgui_internal.h>

#include "tn/unicode_text.hpp"
#include "ui/fonts.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"

namespace torven {

namespace {

// Draws rows and buttons as an invisible ImGui item that takes the input, with shapes and text
// painted over its rectangle. Both button kinds go through framed_button and differ in their
// ButtonLook, minimum size and disabled state; nav_row paints its own background and cuts its
// text. Widgets start at the window's cursor, which the invisible item moves on, so the position
// is read before the item is submitted. The response carries click, hover, held state and
// rectangle back to the caller.
constexpr float nav_row_height = 27, button_height = 28;
constexpr std::string_view ellipsis = "…";

// Measures on one line, without wrapping. The end pointer is passed because a string_view need not
// end in a null character. A missing font gives 0, so elided_text then returns its text whole.
float text_width(std::string_view family, float size, std::string_view text) {
    const ImFont* font = family_font(family, size);
    return font == nullptr
               ? 0
               : font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

// A stroke_width of 0 means no outline. The family is only a view, so its characters must outlive
// the call.
struct ButtonLook {
    Rgba fill, stroke, text;
    float stroke_width, radius, text_size;
    std::string_view family;
};

// A framed button drawn by us: ImGui 1.86 has one border width for every state.
WidgetResponse framed_button(std::string_view text, const ButtonLook& look, ImVec2 min_size) {
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const float width = text_width(look.family, look.text_size, text);
    // The text and its padding can enlarge the button past the minimum, not shrink it below. With
    // text 13 high and a padding of 4, the height is max(28, 21) = 28.
    const ImVec2 size{std::max(min_size.x, width + 2 * padding.x),
                      std::max(min_size.y, look.text_size + 2 * padding.y)};
    const ImVec2 at = ImGui::GetCursorScreenPos();
    WidgetResponse response;
    // The item's own name is the same for all buttons, so the text sets them apart. Two with equal
    // text under the same ID scope would clash unless the caller pushes an ID around them.
    ImGui::PushID(text.data(), text.data() + text.size());
    response.clicked = ImGui::InvisibleButton("button", size);
    ImGui::PopID();
    // An invisible button paints nothing, so the keyboard focus frame has to be drawn here.
    ImGui::RenderNavHighlight({at, {at.x + size.x, at.y + size.y}}, ImGui::GetItemID());
    // A disabled item normally reports no hover; the flag keeps it, and accent_button needs it for
    // the hand cursor.
    response.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    response.held = ImGui::IsItemActive();
    response.rect = {at.x, at.y, size.x, size.y};
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 end{at.x + size.x, at.y + size.y};
    // Painted back to front: fill, outline, then text.
    list->AddRectFilled(at, end, toolkit_u32(look.fill), look.radius);
    if (look.stroke_width > 0)
        list->AddRect(at, end, toolkit_u32(look.stroke), look.radius, 0, look.stroke_width);
    draw_text(list, at.x + (size.x - width) / 2, at.y + (size.y - look.text_size) / 2, text, look.family,
              look.text_size, look.text);
    return response;
}

}  // namespace

std::string elided_text(std::string_view text, std::string_view family, float size, float max_width) {
    const float width = std::max(max_width, 10.0f);
    if (text_width(family, size, text) <= width) return std::string(text);
    // Breaking anywhere, a row holds at least one character.
    const std::u32string chars = tn::utf8_decode(text);
    // Grows the text one code point at a time, so a UTF-8 sequence is not split, and measures each
    // try with the ellipsis. With characters and ellipsis 10 wide and a limit of 50, "abcdef"
    // becomes "abcd…": a fifth letter would make 60. The first character is kept even if it does
    // not fit.
    std::string kept;
    for (char32_t c : chars) {
        std::string longer = kept;
        tn::utf8_append(longer, c);
        if (!kept.empty() && text_width(family, size, longer + std::string(ellipsis)) > width) break;
        kept = std::move(longer);
    }
    return kept + std::string(ellipsis);
}

void paint_elided_line(float x, float y, std::string_view text, float size, Rgba colour, float max_width,
                       bool bold) {
    const std::string_view family = bold ? "bold" : "proportional";
    draw_text(ImGui::GetWindowDrawList(), x, y, elided_text(text, family, size, max_width), family, size,
              colour);
}

WidgetResponse nav_row(const Theme& theme, std::string_view text, bool selected, bool strong) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // A region with no room left would give zero or less; ImGui refuses a zero-sized invisible
    // button and reads a negative width as a distance from the right edge.
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    WidgetResponse response;
    ImGui::PushID(text.data(), text.data() + text.size());
    response.clicked = ImGui::InvisibleButton("row", {width, nav_row_height});
    ImGui::PopID();
    response.hovered = ImGui::IsItemHovered();
    response.held = ImGui::IsItemActive();
    response.rect = {at.x, at.y, width, nav_row_height};
    if (response.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // A row scrolled out of view skips only the painting. Its item is already submitted, so the
    // list keeps its height.
    if (!ImGui::IsItemVisible()) return response;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 end{at.x + width, at.y + nav_row_height};
    if (selected)
        list->AddRectFilled(at, end, toolkit_u32(theme.accent_soft), 7);
    else if (response.hovered)
        list->AddRectFilled(at, end, toolkit_u32(theme.hover), 7);
    // A bar 3 wide and 15 high, with 6 free above and below in the 27 high row.
    if (selected) list->AddRectFilled({at.x, at.y + 6}, {at.x + 3, at.y + 21}, toolkit_u32(theme.accent), 2);
    // The text starts 10 in and stops 8 before the right edge: a row 200 wide leaves it 182.
    paint_elided_line(at.x + 10, at.y + nav_row_height / 2 - 9, text, 13.5f,
                      selected || strong ? theme.accent : theme.text, width - 18, false);
    return response;
}

void caption_label(Rgba colour, std::string_view text) {
    text_label(tn::uni_upper(text), colour, "bold", 11.5f);
}

WidgetResponse outline_button(Rgba stroke, Rgba text_colour, std::string_view text) {
    // The fill is fully transparent, so the background shows through, and a minimum width of 0
    // lets the text set the width.
    return framed_button(text, {Rgba{0, 0, 0, 0}, stroke, text_colour, 1.0f, 8, 13, "proportional"},
                         {0, button_height});
}

WidgetResponse accent_button(const Theme& theme, std::string_view text, float min_width, float min_height,
                             bool enabled) {
    const ButtonLook look{enabled ? rgb_hex(0xe02a6f) : theme.accent_soft,
                          Rgba{0, 0, 0, 0},
                          enabled ? rgb_hex(0xffffff) : faded(theme.accent, 0.75f),
                          0,
                          10,
                          14.5f,
                          "bold"};
    // Inside a disabled scope only when the area itself is enabled: scopes nest and would stay.
    const bool disable =
        !enabled && (ImGui::GetCurrentContext()->CurrentItemFlags & ImGuiItemFlags_Disabled) == 0;
    // The flag is worked out once beforehand, because BeginDisabled changes the state it was read
    // from and the End below must match this Begin.
    if (disable) ImGui::BeginDisabled();
    WidgetResponse response = framed_button(text, look, {min_width, min_height});
    if (disable) ImGui::EndDisabled();
    if (!enabled) response.clicked = false;
    if (response.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return response;
}

}  // namespace torven
