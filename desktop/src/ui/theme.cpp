// How the themes map onto Dear ImGui 1.86. Its style holds one colour per
// element and one border width for every state, so it gets what it can hold:
// the fills of each state, the outline colour at rest, the corner radii,
// spacing and the scroll bars' geometry. The rest (the strokes of hovered,
// pressed and open widgets, weak fills, the windows' and pop-ups' shadows, the
// thin floating scroll bars' fade) is drawn by our own widgets from
// theme_visuals, so the look is written down once, here. Colours cross into the
// toolkit through toolkit_colour.hpp, which turns the premultiplied ones straight.
#include "ui/theme.hpp"

#include <algorithm>
#include <cfloat>
#include <tuple>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/fonts.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"

namespace torven {

namespace {

// Black has zero colour channels, so it is already premultiplied at whatever alpha it is given.
constexpr Rgba black_at(std::uint8_t alpha) {
    return {0, 0, 0, alpha};
}

// Our widgets' minimum interactive height; ImGui has no such setting.
constexpr float chip_height = 28, chip_text_size = 13;

}  // namespace

// The values fill Theme by position: the flag, then the fourteen colours in the order the struct
// declares them. Reordering the fields, or adding one in the middle, still compiles but shifts
// colours to the wrong roles, so both lists must change with the struct.
Theme theme_for(bool dark) {
    if (dark)
        return {true,
                rgb_hex(0x0b0b10),
                rgb_hex(0x101017),
                rgb_hex(0x15151d),
                rgb_hex(0x1c1c26),
                rgb_hex(0x22222e),
                rgb_hex(0x262631),
                rgb_hex(0xeeedf3),
                rgb_hex(0xa4a1ad),
                rgb_hex(0x6f6c7a),
                rgb_hex(0xf0347a),
                rgb_hex(0x3a1628),
                rgb_hex(0x3ddc97),
                rgb_hex(0xff867a),
                rgb_hex(0x34181a)};
    return {false,
            rgb_hex(0xf6f4ef),
            rgb_hex(0xefece5),
            rgb_hex(0xffffff),
            rgb_hex(0xf7f5f1),
            rgb_hex(0xece8e0),
            rgb_hex(0xe2ded5),
            rgb_hex(0x19171f),
            rgb_hex(0x57545f),
            rgb_hex(0x8e8a95),
            rgb_hex(0xc8155a),
            rgb_hex(0xfbe4ed),
            rgb_hex(0x0f8055),
            rgb_hex(0xb03528),
            rgb_hex(0xfcece9)};
}

TextStyle text_style(TextRole role) {
    switch (role) {
        case TextRole::Heading: return {22, "bold"};
        case TextRole::Body: return {14.5f, "proportional"};
        case TextRole::Button: return {14, "proportional"};
        case TextRole::Small: return {12.5f, "proportional"};
        case TextRole::Monospace: return {14, "monospace"};
    }
    // Reached only by a value outside the enumeration, which gets the body style. The switch has
    // no default, so a compiler can warn when a new role is left out.
    return {14.5f, "proportional"};
}

// Derives each widget state from the palette, each written as fill, outline stroke, text stroke.
// Members not assigned here, such as the corner radii and the cursor's blink times, keep the
// defaults of their declarations and so are equal in both themes.
Visuals theme_visuals(bool dark) {
    const Theme t = theme_for(dark);
    Visuals v;
    v.dark = dark;
    v.inactive = {t.surface, {1.0f, t.border}, {1.0f, t.text}};
    v.resting = {t.field, {1.0f, t.border}, {1.0f, t.text}};
    // The hovered stroke's alpha is the constant 153, 255 x 0.6 rounded as faded rounds it.
    v.hovered = {t.hover, {1.0f, faded(t.accent, 0.6f)}, {1.5f, t.text}};
    v.pressed = {t.hover, {1.0f, t.accent}, {2.0f, t.text}};
    v.open = {t.hover, {1.0f, t.accent}, {1.0f, dark ? rgb_hex(0xd2d2d2) : rgb_hex(0x000000)}};
    // The selection is a translucent accent, so what lies beneath shows through; its alpha is
    // about 102 in the dark theme and 56 in the light one.
    v.selection = dark ? faded(t.accent, 0.4f) : faded(t.accent, 0.22f);
    v.selection_stroke = {1.0f, t.accent};
    v.hyperlink = t.accent;
    v.faint_background = t.faint;
    v.extreme_background = v.code_background = t.field;
    v.warning = dark ? rgb_hex(0xff8f00) : rgb_hex(0xff6400);
    v.error = rgb_hex(0xff0000);
    v.window_shadow = {0, 10, 40, 0, black_at(dark ? 140 : 40)};
    v.popup_shadow = {0, 6, 18, 0, black_at(dark ? 120 : 30)};
    v.window_fill = t.surface;
    v.panel_fill = t.panel;
    v.window_stroke = {1.0f, t.border};
    v.text_cursor = {2.0f, t.accent};
    return v;
}

void apply_common_style(ImGuiStyle& style) {
    style.ItemSpacing = {8, 8};
    style.FramePadding = {12, 6};
    style.ScrollbarSize = 6;  // the width the layout allocates; the bar itself is ours
    style.GrabMinSize = 12;
    style.ScrollbarRounding = 8;
}

void apply_theme(bool dark) {
    const Theme t = theme_for(dark);
    const Visuals v = theme_visuals(dark);
    ImGuiStyle& style = ImGui::GetStyle();
    // The stock palette goes in first because it writes every colour slot. The assignments below
    // then replace the slots they name, and the slots they do not name keep the stock dark or
    // light colour. Run afterwards, it would undo them.
    if (dark)
        ImGui::StyleColorsDark(&style);
    else
        ImGui::StyleColorsLight(&style);
    ImVec4* c = style.Colors;
    auto set = [c](ImGuiCol slot, Rgba colour) { c[slot] = toolkit_vec4(colour); };
    set(ImGuiCol_Text, t.text);
    set(ImGuiCol_TextDisabled, t.text_faint);
    set(ImGuiCol_WindowBg, v.panel_fill);
    set(ImGuiCol_ChildBg, Rgba{0, 0, 0, 0});
    set(ImGuiCol_PopupBg, v.window_fill);
    set(ImGuiCol_Border, t.border);
    set(ImGuiCol_BorderShadow, Rgba{0, 0, 0, 0});
    // Frames, buttons and headers share the same three fills. The tuple spelled out in the first
    // row gives the list its element type, which the braced rows then take.
    for (auto [rest, hover, active] :
         {std::tuple{ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive},
          {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive},
          {ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive}}) {
        set(rest, v.resting.fill);
        set(hover, v.hovered.fill);
        set(active, v.pressed.fill);
    }
    set(ImGuiCol_TitleBg, v.inactive.fill);
    set(ImGuiCol_TitleBgActive, v.inactive.fill);
    set(ImGuiCol_MenuBarBg, v.inactive.fill);
    // Scroll bars in the widget fills; on the bar or dragged at 0.6 opacity.
    set(ImGuiCol_ScrollbarBg, v.inactive.fill);
    set(ImGuiCol_ScrollbarGrab, v.resting.fill);
    set(ImGuiCol_ScrollbarGrabHovered, faded(v.hovered.fill, 0.6f));
    set(ImGuiCol_ScrollbarGrabActive, faded(v.pressed.fill, 0.6f));
    set(ImGuiCol_CheckMark, t.accent);
    set(ImGuiCol_SliderGrab, t.accent);
    set(ImGuiCol_SliderGrabActive, t.accent);
    set(ImGuiCol_Separator, t.border);
    set(ImGuiCol_TextSelectedBg, v.selection);
    set(ImGuiCol_NavHighlight, t.accent);
    set(ImGuiCol_DragDropTarget, t.accent);
    style.WindowRounding = v.window_radius;
    style.ChildRounding = v.corner_radius;
    style.FrameRounding = v.corner_radius;
    style.GrabRounding = v.corner_radius;
    style.TabRounding = v.corner_radius;
    style.PopupRounding = v.menu_radius;
    style.WindowBorderSize = v.window_stroke.width;
    style.FrameBorderSize = v.resting.background.width;
    style.PopupBorderSize = v.window_stroke.width;
    apply_common_style(style);
}

// Adds the three colour channels, each from 0 to 1, and splits the range of 0 to 3 in the middle.
// The dark panel 0b0b10 gives about 0.15 and the light panel f6f4ef about 2.86, so both lie far
// from the limit.
bool style_shows_dark() {
    const ImVec4 fill = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    return fill.x + fill.y + fill.z < 1.5f;
}

StyleReadback read_style() {
    const ImGuiStyle& style = ImGui::GetStyle();
    auto back = [&style](ImGuiCol slot) {
        const ImVec4 c = style.Colors[slot];
        // Adding a half makes the cast round to the nearest step, and the clamp keeps the value
        // within a byte before the cast.
        auto channel = [](float v) {
            return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
        };
        // Undoes the division made by toolkit_vec4. A red of 144 at alpha 153 is held as about
        // 0.941; times 0.6 it comes back as 144. A fully transparent colour comes back as all
        // zeros.
        return Rgba{channel(c.x * c.w), channel(c.y * c.w), channel(c.z * c.w), channel(c.w)};
    };
    // Filled by position in the order of StyleReadback's members. Ten neighbouring members are
    // plain floats, so a swapped pair would compile unnoticed.
    return {back(ImGuiCol_WindowBg),      back(ImGuiCol_PopupBg),        back(ImGuiCol_Text),
            back(ImGuiCol_Border),        back(ImGuiCol_FrameBg),        back(ImGuiCol_FrameBgHovered),
            back(ImGuiCol_FrameBgActive), back(ImGuiCol_TextSelectedBg), style.WindowRounding,
            style.FrameRounding,          style.PopupRounding,           style.FrameBorderSize,
            style.ItemSpacing.x,          style.ItemSpacing.y,           style.FramePadding.x,
            style.FramePadding.y,         style.ScrollbarSize,           style.GrabMinSize};
}

// An invisible item takes the space and the input, and the chip is then painted over its rectangle
// by hand. Colours follow the selected flag alone; hovering changes only the mouse cursor, and the
// caller reads the rest from the response.
WidgetResponse chip_button(const Theme& theme, std::string_view label, bool selected) {
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImFont* font = family_font("proportional", chip_text_size);
    const float text_width =
        font->CalcTextSizeA(chip_text_size, FLT_MAX, 0.0f, label.data(), label.data() + label.size()).x;
    // With the common style's padding of 6, the text needs 13 + 12 = 25, so the minimum of 28
    // decides the height. A vertical padding above 7.5 would make the chip taller.
    const ImVec2 size{text_width + 2 * padding.x, std::max(chip_height, chip_text_size + 2 * padding.y)};
    // Read before the button is submitted, which moves the cursor on; the painting below needs the
    // old position.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The item's own name is the same for every chip, so the label tells them apart. Two chips
    // with equal labels in one id scope would share an identity. Passing both ends of the label
    // means it needs no terminating zero.
    ImGui::PushID(label.data(), label.data() + label.size());
    WidgetResponse response;
    response.clicked = ImGui::InvisibleButton("chip", size);
    ImGui::PopID();
    // Paints the keyboard focus frame only when this item holds the focus. This call and the state
    // queries below refer to the last submitted item, so no other item may come between them and
    // the button.
    ImGui::RenderNavHighlight({at, {at.x + size.x, at.y + size.y}}, ImGui::GetItemID());
    response.hovered = ImGui::IsItemHovered();
    response.held = ImGui::IsItemActive();
    response.rect = {at.x, at.y, size.x, size.y};
    if (response.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 end{at.x + size.x, at.y + size.y};
    // Half the height rounds the ends fully: 14 for a chip 28 high.
    const float round = std::min(255.0f, size.y / 2);  // 255: fully round ends
    list->AddRectFilled(at, end, toolkit_u32(selected ? theme.accent_soft : theme.field), round);
    list->AddRect(at, end, toolkit_u32(selected ? faded(theme.accent, 0.5f) : theme.border), round, 0, 1.0f);
    // Drawn last so that it lies on the fill, and centred by its nominal size: (28 - 13) / 2 puts
    // it 7.5 below the top.
    draw_text(list, at.x + padding.x, at.y + (size.y - chip_text_size) / 2, label, "proportional",
              chip_text_size, selected ? theme.accent : theme.text);
    return response;
}

}  // namespace torven
