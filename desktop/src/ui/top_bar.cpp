// One row: home and the model's name on the left, the crumb of the open
// capability, and About and the theme switch from the right edge. The crumb
// keeps its width on every page so the buttons on the right never move.
#include <imgui.h>

#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "ui/page_helpers.hpp"
#include "ui/page_panels.hpp"
#include "ui/text_record.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

namespace {

// Lays out the window's top row by hand, once per call, in screen coordinates. A running x goes
// from the navigation toggle to the home button, the model's name and the crumb, each piece
// starting where the one before ended plus a gap; the buttons at the other end are placed from the
// right margin backwards. Nothing here changes the app's state directly: a click appends an action
// to app.actions. The drawn rectangle of each button is also recorded in app.regions under a fixed
// name.
constexpr float bar_height = 52, left_margin = 14, right_margin = 14;

// x is taken by value and after by reference, so draw_top_bar can pass one variable for both: the
// start is copied before the end is written back.
void home_button(App& app, const Theme& theme, float x, float& after) {
    constexpr float size = 18;
    const float width = measure_text("bold", size, "TORVEN");
    // Centres a 28 high hit area in the bar: (52 - 28) / 2 = 12 from the top. The 18 high text
    // then sits (28 - 18) / 2 = 5 below the area's edge.
    ImGui::SetCursorScreenPos({x, (bar_height - 28) / 2});
    const bool clicked = ImGui::InvisibleButton("home", {width, 28});
    const DrawnRect rect = last_item_rect();
    draw_text(ImGui::GetWindowDrawList(), x, rect.y + (28 - size) / 2, "TORVEN", "bold", size, theme.accent);
    // IsItemHovered asks about the last submitted item, so this has to stay after the invisible
    // button and before another item.
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    hover_text("Home");
    record_region(app.regions, "home_button", rect);
    if (clicked) app.actions.push_back(act::Home{});
    after = x + width;
}

void navigation_toggle(App& app, const Theme& theme, bool wide, float x, float& after) {
    constexpr float size = 16;
    const float width = measure_text("proportional", size, "☰") + 8;
    ImGui::SetCursorScreenPos({x, (bar_height - 28) / 2});
    const bool clicked = ImGui::InvisibleButton("navigation_toggle", {width, 28});
    const DrawnRect rect = last_item_rect();
    draw_text(ImGui::GetWindowDrawList(), x + 4, rect.y + (28 - size) / 2, "☰", "proportional", size,
              theme.text_muted);
    hover_text(wide ? "Hide the navigation" : "Show the navigation");
    record_region(app.regions, "nav_button", rect);
    // The action names the wanted state, not a flip, and follows from the same flag as the hover
    // text.
    if (clicked) app.actions.push_back(act::Nav{wide ? ShowChoice::Hide : ShowChoice::Show});
    after = x + width;
}

void crumb(const App& app, const Theme& theme, float x, float width) {
    const CapabilityPage* page = capability_page(app);
    if (page == nullptr) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float slash = measure_text("proportional", 14.5f, "/");
    draw_text(list, x, (bar_height - 14.5f) / 2, "/", "proportional", 14.5f, theme.text_faint);
    const float name_x = x + slash + 8;
    // The name gets what the slash and its gap of 8 leave of the crumb's width; a longer one is
    // cut with an ellipsis.
    draw_text(list, name_x, (bar_height - 14) / 2,
              elided_text(page->name, "proportional", 14, x + width - name_x), "proportional", 14,
              theme.text);
}

}  // namespace

void draw_top_bar(App& app, const Theme& theme, bool wide, const Box& screen) {
    const float top = screen.top;
    float x = screen.left + left_margin;
    navigation_toggle(app, theme, wide, x, x);
    x += 6;
    home_button(app, theme, x, x);
    x += 10;
    if (const IndexModel* model = catalogue_entry(model_id)) {
        draw_text(ImGui::GetWindowDrawList(), x, top + (bar_height - 15) / 2, model->display, "proportional",
                  15, theme.text);
        x += measure_text("proportional", 15, model->display);
    }
    x += 14;
    const float right = screen.right - right_margin;
    // Keeps 210 free for the two buttons and their gaps. With right at 986 and x at 300 the crumb
    // gets 476; in a narrow window it still gets 60.
    const float crumb_width = std::max(right - x - 210, 60.0f);
    crumb(app, theme, x, crumb_width);

    const float about_width = outline_button_width("About");
    // The label names the theme a click leads to, not the present one, in step with the action
    // pushed below.
    const std::string theme_label = app.dark ? "☀  Light" : "☾  Dark";
    const float theme_width = outline_button_width(theme_label);
    const float button_top = top + (bar_height - 28) / 2;
    ImGui::SetCursorScreenPos({right - about_width, button_top});
    const WidgetResponse about = outline_button(theme.border, theme.text_muted, "About");
    record_region(app.regions, "about_button", about.rect);
    if (about.clicked) app.actions.push_back(act::About{});
    // About's width plus a gap of 8 puts this button to its left, so both widths must be known
    // before either is placed.
    ImGui::SetCursorScreenPos({right - about_width - 8 - theme_width, button_top});
    const WidgetResponse switch_theme = outline_button(theme.border, theme.text_muted, theme_label);
    hover_text("Switch the theme");
    record_region(app.regions, "theme_button", switch_theme.rect);
    if (switch_theme.clicked)
        app.actions.push_back(act::Theme{app.dark ? ThemeChoice::Light : ThemeChoice::Dark});
}

}  // namespace torven
