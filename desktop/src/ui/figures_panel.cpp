// Pictures are shown as a grid, or one at a time behind tabs when the grid
// would make them smaller than a thumbnail. Each picture asks for a raster at
// the width it is shown at; a slot's in-flight mark keeps that to one job.
#include <fmt/format.h>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/figure_tab_labels.hpp"
#include "app/page_arrangement.hpp"
#include "log/log.hpp"
#include "ui/capability_panels.hpp"
#include "ui/page_helpers.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

namespace {

// Turns the page's figures into clickable pictures and keeps their textures matched to the shown
// width and theme. show_figures_panel draws the header, then chooses grid or tabs from the cell
// width that best_figure_cells returns. Both ways end in cell, which scales one figure into its
// box, calls start_figure_raster and draws the texture the slot holds at that moment. Clicks only
// queue actions, so the figure list stays the same while it is being drawn. The enlarged view
// shares start_figure_raster but passes slot 1, where cells pass slot 0.
constexpr float thumbnail_from = 250, cell_gap = 12, title_strip = 24;

// The order matters: computing comes first, so an earlier answer still on the page does not decide
// the text while a new one is on its way.
std::string_view empty_message(const CapabilityPage& page) {
    if (page.computing) return "Drawing the figures";
    if (!page.answer) return "The figures appear with the answer.";
    if (page.answer->solved) return "No figure is drawn for these inputs.";
    return "No figure: these inputs were not computed.";
}

void header(const Theme& theme, std::size_t n, const Box& inner) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    text_label("Figures", theme.text, "bold", 15);
    if (n > 0) {
        ImGui::SameLine();
        ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, at.y + 2});
        text_label(std::to_string(n), theme.text_faint, "proportional", 12.5f);
        const std::string_view hint = "click a figure to enlarge";
        draw_text(ImGui::GetWindowDrawList(), inner.right - measure_text("proportional", 12, hint), at.y + 3,
                  hint, "proportional", 12, theme.text_faint);
    }
    // The header takes a fixed 24 units whether or not the count and hint were drawn, so the
    // content below starts at the same height with and without figures.
    ImGui::SetCursorScreenPos({at.x, at.y + 20 + 4});
}

void cell(App& app, const Theme& theme, CapabilityPage& page, std::size_t i, const Box& c, bool with_title) {
    ShownFigure& figure = page.figures[i];
    float t = c.top;
    if (with_title) {
        paint_elided_line(c.left + 2, c.top + 2, figure.title, 13.5f, theme.text_muted, c.width() - 4, true);
        t = c.top + title_strip;
    }
    const float budget = std::max(c.bottom - t, 40.0f);
    // The tighter side sets the scale. An 800 x 500 figure in a 400 x 300 space gets min(0.5, 0.6)
    // = 0.5 and is shown at 400 x 250. The floors of 40 and 0.05 keep the size positive in a tiny
    // cell, where the picture may then reach past the cell's bottom.
    const float k = std::max(std::min(c.width() / figure.width, budget / figure.height), 0.05f);
    const float w = figure.width * k, h = figure.height * k;
    const Box picture{c.left + (c.width() - w) / 2, t, c.left + (c.width() - w) / 2 + w, t + h};
    ImGui::SetCursorScreenPos({picture.left, picture.top});
    // With the generation in the ID, a new set of figures gets new buttons, and a press or focus
    // on an old figure does not carry over to the one that takes its index.
    ImGui::PushID(static_cast<int>(page.figures_generation));
    ImGui::PushID(static_cast<int>(i));
    // ImGui asserts on an invisible button with a zero side, hence the minimum of 1.
    const bool clicked = ImGui::InvisibleButton("figure", {std::max(w, 1.0f), std::max(h, 1.0f)});
    ImGui::PopID();
    ImGui::PopID();
    tab_stop(app.regions, TabOrder::Figure, fmt::format("figure:{}", i + 1));
    const bool hovered = ImGui::IsItemHovered();
    // Focus shows only while ImGui's keyboard highlight is on, so a mouse click does not leave the
    // border accented.
    const bool focused = ImGui::IsItemFocused() && !ImGui::GetCurrentContext()->NavDisableHighlight;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled({c.left, t}, {c.right, picture.bottom}, toolkit_u32(theme.field), 10);
    list->AddRect({c.left, t}, {c.right, picture.bottom},
                  toolkit_u32(hovered || focused ? faded(theme.accent, 0.6f) : theme.border), 10, 0, 1);
    record_region(app.regions, fmt::format("figure:{}", i + 1), drawn_rect(picture));
    const float ppp = ImGui::GetIO().DisplayFramebufferScale.x;
    start_figure_raster(app, figure.slots[0], figure, raster_width_px(w, ppp), app.dark,
                        page.figures_generation, i, 0);
    if (figure.slots[0].texture) {
        list->AddImage(figure.slots[0].texture->id, {picture.left, picture.top},
                       {picture.right, picture.bottom});
    } else {
        constexpr std::string_view message = "This figure could not be drawn.";
        draw_text(list, picture.left + (w - measure_text("proportional", 13, message)) / 2,
                  picture.top + (h - 13) / 2, message, "proportional", 13, theme.bad);
    }
    if (hovered) {
        // SDL 2 has no zoom-in cursor: the pointing hand says the picture can be clicked.
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        hover_text(figure.caption);
    }
    // Actions and region names count figures from 1, while page.figures is indexed from 0.
    if (clicked) app.actions.push_back(act::Enlarge{ItemRef{std::uint64_t{i + 1}}});
}

void tabs(App& app, const Theme& theme, CapabilityPage& page, const Box& area) {
    const std::size_t n = page.figures.size();
    ImGui::SetCursorScreenPos({area.left, area.top});
    float x = area.left, y = area.top, row_bottom = area.top;
    std::vector<FigureNames> names;
    for (const ShownFigure& figure : page.figures) names.push_back({figure.title, figure.caption});
    const std::vector<std::string> labels = figure_tab_labels(names);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& label = labels[i];
        const float width = measure_text("proportional", 13, label) + 2 * ImGui::GetStyle().FramePadding.x;
        // The chip is measured before it is drawn, to know whether it fits. With the area from 20
        // to 320, a 90 wide chip at x = 250 would end at 340 and moves to the next row. A chip
        // already at the left edge stays there even when it is too wide, since a new row would
        // give it no more room.
        if (x > area.left && x + width > area.right) x = area.left, y = row_bottom + 6;
        ImGui::SetCursorScreenPos({x, y});
        ImGui::PushID(static_cast<int>(i));
        const WidgetResponse chip = chip_button(theme, label, page.current_figure == i);
        ImGui::PopID();
        tab_stop(app.regions, TabOrder::FigureTab, fmt::format("figure_tab:{}", i + 1));
        record_region(app.regions, fmt::format("figure_tab:{}", i + 1), chip.rect);
        if (chip.clicked) app.actions.push_back(act::ShowFigure{ItemRef{std::uint64_t{i + 1}}});
        x = chip.rect.x + chip.rect.width + 6;
        row_bottom = std::max(row_bottom, chip.rect.y + chip.rect.height);
    }
    // current_figure may lie past the end of a shorter list: index 5 with three figures shows
    // index 2. The caller draws tabs only for n > 1, so n - 1 cannot wrap around.
    const std::size_t shown = std::min(page.current_figure, n - 1);
    cell(app, theme, page, shown, {area.left, row_bottom + 10, area.right, area.bottom}, false);
}

}  // namespace

void start_figure_raster(App& app, TextureSlot& slot, const ShownFigure& figure, std::uint32_t width_px,
                         bool dark, std::uint64_t generation, std::size_t index, std::uint8_t slot_number) {
    if (slot.in_flight) return;
    // A raster that gave no texture (or a renderer that makes none) is not asked for again each frame.
    if (width_px == slot.drawn_width && dark == slot.drawn_dark && (slot.texture || slot.tried)) return;
    // Only the theme changed and the slot still holds the picture for the other one: the two trade
    // places, so switching back and forth at one width starts no job.
    if (width_px == slot.drawn_width && dark != slot.drawn_dark && slot.other_theme) {
        std::swap(slot.texture, slot.other_theme);
        slot.drawn_dark = dark;
        return;
    }
    slot.asked_width = width_px;
    // The mark is an optional holding the theme asked for, so a light-theme job, stored as false,
    // still counts as in flight.
    slot.in_flight = dark;
    // The scale is device pixels per unit of figure width: 600 px for a figure 300 wide gives 2.
    // The minimum of 1 avoids a division by zero.
    FigureRasterJob job{
        app.worker_tx, figure.svg, app.toolkit.repaint,
        generation,    index,      static_cast<float>(width_px) / std::max(figure.width, 1.0f),
        width_px,      dark,       slot_number};
    bool refused = false;
    // The refusal callback writes to a local that is read on the next line, so it has to run
    // before start_worker returns. The lambda is mutable so that the worker can move its own copy
    // of the job out.
    start_worker([job]() mutable { figure_raster_worker(std::move(job)); }, [&refused] { refused = true; });
    if (!refused) return;
    // Left in flight, the slot would never be asked again and the window never idle.
    slot.in_flight.reset();
    // Recording the refused width and theme makes the early return above match in the next frame.
    // Another width, or a theme without a kept picture, is still tried.
    slot.tried = true;
    slot.drawn_width = width_px;
    slot.drawn_dark = dark;
    append_log(fmt::format("fig-{}-{}: the figure's raster worker could not start", generation, index));
}

void show_figures_panel(App& app, const Theme& theme, const Box& box, CapabilityPage& page) {
    record_region(app.regions, "figures", drawn_rect(box));
    paint_card(box, 14, theme.surface, theme.border);
    const Box inner{box.left + 18, box.top + 14, box.right - 18, box.bottom - 14};
    ImGui::SetCursorScreenPos({inner.left, inner.top});
    const std::size_t n = page.figures.size();
    header(theme, n, inner);
    // Cleared before the empty return, so a page without figures does not keep the last frame's
    // value.
    app.regions.figures_as_tabs = false;
    if (n == 0) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (page.computing) {
            ImGui::Dummy({16, 16});
            ImGui::SameLine();
        }
        ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, at.y});
        text_label(empty_message(page), theme.text_faint);
        return;
    }
    const float top = ImGui::GetCursorScreenPos().y;
    const Box area{inner.left, top, inner.right, inner.bottom};
    // The first figure's shape stands for all of them in choosing the grid; cell then fits each
    // one by its own proportions.
    const float aspect = page.figures.front().height / page.figures.front().width;
    const BestWidth best = best_figure_cells(area.width(), area.height(), n, aspect);
    if (n > 1 && best.width < thumbnail_from) {
        app.regions.figures_as_tabs = true;
        tabs(app, theme, page, area);
    } else {
        // Rows are rounded up: 5 figures in 3 columns give (5 + 2) / 3 = 2. Gaps lie only between
        // cells, so an area 900 wide makes cells of (900 - 24) / 3 = 292, and figure index 4 lands
        // in column 1 of row 1, 304 from the left.
        const std::size_t columns = best.columns, rows = (n + columns - 1) / columns;
        const float cw =
            (area.width() - cell_gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
        const float ch = (area.height() - cell_gap * static_cast<float>(rows - 1)) / static_cast<float>(rows);
        for (std::size_t i = 0; i < n; ++i) {
            const float x = area.left + static_cast<float>(i % columns) * (cw + cell_gap);
            const float y = area.top + static_cast<float>(i / columns) * (ch + cell_gap);
            cell(app, theme, page, i, {x, y, x + cw, y + ch}, true);
        }
    }
    // Cells and tabs move the cursor about; this claims the whole area as one item, so the layout
    // continues below it in either mode.
    ImGui::SetCursorScreenPos({area.left, area.top});
    ImGui::Dummy({area.width(), area.height()});
}

}  // namespace torven
