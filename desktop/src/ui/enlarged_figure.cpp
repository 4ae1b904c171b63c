// The figure as large as the window allows, with a pager; until its own sharper
// raster arrives, the figures card's picture is shown scaled up.
#include <fmt/format.h>

#include <imgui.h>

#include "app/page_arrangement.hpp"
#include "ui/capability_panels.hpp"
#include "ui/page_helpers.hpp"
#include "ui/page_panels.hpp"
#include "ui/text_record.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

// Lays the top row out from the right edge, buttons and counter first, so that the title can wrap
// in the width left over; the picture and caption follow. A click is returned as an action for the
// caller to carry out, and none is returned when nothing was clicked. Callers need an open
// capability page and app.enlarged set to an index into page.figures, since both are dereferenced
// directly.
std::optional<Action> draw_enlarged_figure(App& app, const Theme& theme, const Box& window) {
    CapabilityPage& page = *capability_page(app);
    const std::size_t index = *app.enlarged, n = page.figures.size();
    ShownFigure& figure = page.figures[index];
    const float scale = enlarged_scale(figure.width, figure.height, window.width(), window.height());
    const float w = scale * figure.width, h = scale * figure.height;
    std::optional<Action> chosen;
    const ImVec2 row = ImGui::GetCursorScreenPos();
    ImGui::Dummy({w, 0});
    float right = row.x + w;
    ImGui::SetCursorScreenPos({right - outline_button_width("Close"), row.y});
    const WidgetResponse close = outline_button(theme.border, theme.text_muted, "Close");
    record_region(app.regions, "close_button", close.rect);
    if (close.clicked) chosen = act::Close{};
    // right is the free edge of the row: with w = 800 and a Close button 60 wide, it moves to
    // row.x + 732, where the next button ends.
    right -= outline_button_width("Close") + 8;
    if (n > 1) {
        ImGui::SetCursorScreenPos({right - outline_button_width("Next ›"), row.y});
        const WidgetResponse next = outline_button(theme.border, theme.text_muted, "Next ›");
        record_region(app.regions, "next_button", next.rect);
        if (next.clicked) chosen = act::NextFigure{};
        right -= outline_button_width("Next ›") + 8;
        ImGui::SetCursorScreenPos({right - outline_button_width("‹ Previous"), row.y});
        const WidgetResponse previous = outline_button(theme.border, theme.text_muted, "‹ Previous");
        record_region(app.regions, "previous_button", previous.rect);
        if (previous.clicked) chosen = act::PreviousFigure{};
        right -= outline_button_width("‹ Previous") + 8;
        const std::string counter = fmt::format("{} of {}", index + 1, n);
        right -= measure_text("proportional", 12.5f, counter);
        draw_text(ImGui::GetWindowDrawList(), right, row.y + 7, counter, "proportional", 12.5f,
                  theme.text_faint);
    }
    ImGui::SetCursorScreenPos(row);
    wrapped_label(figure.title, theme.text, "bold", 17, std::max(right - 12 - row.x, 40.0f));
    // A one-line title can end above the bottom of the buttons, so the picture starts below
    // whichever reaches lower, the title or 28 units.
    const float below = std::max(ImGui::GetCursorScreenPos().y, row.y + 28);
    ImGui::SetCursorScreenPos({row.x, below + 6});
    const float ppp = ImGui::GetIO().DisplayFramebufferScale.x;
    // Slot 1 belongs to this view and slot 0 to the card, so the two widths never replace each
    // other's raster.
    start_figure_raster(app, figure.slots[1], figure, raster_width_px(w, ppp), app.dark,
                        page.figures_generation, index, 1);
    // Either texture is stretched to the same w by h, so the layout stays still when the sharper
    // one arrives.
    const TextureHandle& texture =
        figure.slots[1].texture ? figure.slots[1].texture : figure.slots[0].texture;
    if (texture) {
        ImGui::Image(texture->id, {w, h});
        record_region(app.regions, "enlarged_figure", last_item_rect());
    } else {
        text_label("This figure could not be drawn.", theme.bad);
    }
    if (!figure.caption.empty()) {
        ImGui::Dummy({1, 4});
        wrapped_label(figure.caption, theme.text_muted, "proportional", 13, w);
    }
    return chosen;
}

}  // namespace torven
