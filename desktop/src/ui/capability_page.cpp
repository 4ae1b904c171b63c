// The layout is computed afresh every frame from the panel's size; only the
// tab fields of the page survive the frame, and only the Tab action sets them.
#include <fmt/format.h>

#include <imgui.h>

#include <cmath>

#include "app/app_operations.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "ui/capability_panels.hpp"
#include "ui/page_helpers.hpp"
#include "ui/page_panels.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

namespace {

// Lays out the central area: first a card for a question that could not be read, then a capability
// page or, when none is open, a model page. On a capability page the heading and the reading card
// are drawn first, because the height they use decides what arrange_page can share out among the
// answer, inputs, figures and explanation. Clicks on tabs and on the unread card are queued in
// app.actions. An edited input instead goes through note_input_edit, which marks the page and asks
// for a later frame.
std::string model_display(std::string_view id) {
    const IndexModel* model = catalogue_entry(id);
    return model == nullptr ? std::string(id) : model->display;
}

// Callers fill this by position, as in {16, 16, 8, 8}, so the order left, right, top, bottom must
// stay.
struct Margins {
    float left, right, top, bottom;
};

// A card as wide as the area, as high as what `content` draws inside the margins;
// its rectangle.
template <class Content>
DrawnRect framed_card(const Box& area, Rgba fill, Rgba outline, float radius, Margins m, Content&& content) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The card's height is known only once its content is drawn, yet the fill has to lie beneath
    // it. The content goes to channel 1 and the fill to channel 0, which the merge puts first.
    // Splits of one draw list do not nest, so `content` must not split this one again.
    list->ChannelsSplit(2);
    list->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({area.left + m.left, at.y + m.top});
    ImGui::BeginGroup();
    content(area.width() - m.left - m.right);
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + m.bottom;
    list->ChannelsSetCurrent(0);
    list->AddRectFilled({area.left, at.y}, {area.right, bottom}, toolkit_u32(fill), radius);
    list->AddRect({area.left, at.y}, {area.right, bottom}, toolkit_u32(outline), radius, 0, 1.0f);
    list->ChannelsMerge();
    // The cursor returns to the card's lower left corner whatever the content did. The Dummy then
    // adds a gap of 10 points, which is not part of the returned rectangle.
    ImGui::SetCursorScreenPos({area.left, bottom});
    ImGui::Dummy({area.width(), 10});
    return {area.left, at.y, area.width(), bottom - at.y};
}

// Scales alpha along with the colour, so the result also grows more transparent. Factors from 0 to
// 1 keep each part within a byte: 200 at 0.35 gives 70.
Rgba scaled(Rgba c, double f) {
    const auto part = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * f)); };
    return {part(c.r), part(c.g), part(c.b), part(c.a)};
}

void unread_card(App& app, const Theme& theme, const Box& area) {
    if (!app.unread) return;
    // The card reports its clicks through these two locals, and the actions are queued once it has
    // been drawn.
    bool close = false;
    std::optional<std::uint64_t> chosen;
    ImGui::SetCursorScreenPos({area.left, ImGui::GetCursorScreenPos().y});
    const DrawnRect rect =
        framed_card(area, theme.bad_soft, scaled(theme.bad, 0.35), 12, {16, 16, 12, 12}, [&](float width) {
            show_unread_card(theme, *app.unread, app.asked_question, app.page, app.regions, width, close,
                             chosen);
        });
    record_region(app.regions, "not_read", rect);
    if (close) app.actions.push_back(act::CloseReading{});
    if (chosen) app.actions.push_back(act::Reading{ItemRef{*chosen}});
}

void reading_card(App& app, const Theme& theme, const CapabilityPage& page, const Box& area) {
    const QuestionRead* reading = reading_on_screen(app);
    if (reading == nullptr) return;
    // Without a model row the page is taken to belong to the default model_id.
    const std::string_view id = page.model_row != nullptr ? std::string_view(page.model_row->id) : model_id;
    // Both parts must match, because a key alone does not say which model it belongs to.
    const bool own = reading->capability.model_id == id && reading->capability.key == page.key;
    ImGui::SetCursorScreenPos({area.left, ImGui::GetCursorScreenPos().y});
    const DrawnRect rect =
        framed_card(area, theme.surface, theme.border, 12, {16, 16, 8, 8}, [&](float width) {
            show_reading_card(theme, app.asked_question, app.actions, *reading, own, page, app.regions,
                              width);
        });
    record_region(app.regions, "reading", rect);
}

// The heading above the cards; the cursor's height after it.
float page_top(App& app, const Theme& theme, const CapabilityPage& page, const Box& area) {
    const std::string_view id = page.model_row != nullptr ? page.model_row->id : page.record.model_id;
    caption_label(theme.text_faint, fmt::format("{} · {}", model_display(id), page.topic));
    elided_label(page.name, theme.text, "bold", 23, area.width());
    record_region(app.regions, "capability_name", last_item_rect());
    // When a reading card follows, the purpose line is shown only with more than 760 points left
    // below the name, so the reading and the panels get the height first. Without one it is shown
    // at any height.
    const bool with_reading = reading_on_screen(app) != nullptr;
    const float below = area.bottom - ImGui::GetCursorScreenPos().y;
    if (page.cap_data != nullptr && !page.cap_data->purpose.empty() && (below > 760 || !with_reading)) {
        elided_label(page.cap_data->purpose, theme.text_muted, "proportional", 14.5f, area.width());
        hover_text(page.cap_data->purpose);
    }
    ImGui::Dummy({1, 6});
    reading_card(app, theme, page, area);
    return ImGui::GetCursorScreenPos().y;
}

void tab_chip(App& app, const Theme& theme, std::string_view label, bool selected, PageTab tab) {
    const WidgetResponse chip = chip_button(theme, label, selected);
    // The name comes from the tab and not from the label, so it stays the same when the figure
    // count in the label changes.
    const std::string name = fmt::format("tab:{}", page_tab_name(tab));
    tab_stop(app.regions, TabOrder::PageTab, name);
    record_region(app.regions, name, chip.rect);
    if (chip.clicked) app.actions.push_back(act::Tab{tab});
}

void narrow_tabs(App& app, const Theme& theme, const CapabilityPage& page, const Box& strip) {
    ImGui::SetCursorScreenPos({strip.left, strip.top});
    tab_chip(app, theme, "Inputs", page.narrow_tab == 0, PageTab::Inputs);
    ImGui::SameLine();
    tab_chip(app, theme, fmt::format("Figures ({})", page.figures.size()), page.narrow_tab == 1,
             PageTab::Figures);
    ImGui::SameLine();
    tab_chip(app, theme, "What this means", page.narrow_tab == 2, PageTab::Explanation);
}

// wide_tab has its own numbering, 0 for figures and 1 for the explanation, because the inputs are
// on screen beside it. In narrow_tab the same two are 1 and 2.
void wide_tabs(App& app, const Theme& theme, const CapabilityPage& page, const Box& strip) {
    ImGui::SetCursorScreenPos({strip.left, strip.top});
    tab_chip(app, theme, fmt::format("Figures ({})", page.figures.size()), page.wide_tab == 0,
             PageTab::Figures);
    ImGui::SameLine();
    tab_chip(app, theme, "What this means", page.wide_tab == 1, PageTab::Explanation);
}

void capability_page_view(App& app, const Theme& theme, CapabilityPage& page, const Box& area) {
    // Taking the mark out makes the focus request last one frame; left in place, it would pull the
    // focus back to that input in every frame.
    const std::optional<std::string> focus = std::exchange(app.missing_input, std::nullopt);
    const float top = page_top(app, theme, page, area);
    // Height over width of the first figure, so one 400 wide and 300 high gives 0.75. A page
    // without figures has no front() to read and uses 1.
    const float aspect = page.figures.empty() ? 1 : page.figures.front().height / page.figures.front().width;
    const PageArrangement a = arrange_page({area.left, top, area.right, area.bottom},
                                           wanted_answer_height(page.answer), page.figures.size(), aspect);
    app.regions.layout = a.layout;
    bool changed = false;
    show_answer_panel(app, theme, a.answer, page);
    if (a.layout == layout_narrow) {
        // The narrow and the tabbed layout read a.tabs unchecked and rely on arrange_page having
        // set it for them.
        narrow_tabs(app, theme, page, *a.tabs);
        if (page.narrow_tab == 1)
            show_figures_panel(app, theme, a.content, page);
        else if (page.narrow_tab == 2)
            show_details_panel(app, theme, a.content, page);
        else
            show_inputs_panel(app, theme, a.content, page, focus, changed);
    } else {
        show_inputs_panel(app, theme, a.inputs, page, focus, changed);
        if (a.layout == layout_tabbed) {
            wide_tabs(app, theme, page, *a.tabs);
            if (page.wide_tab != 0)
                show_details_panel(app, theme, a.explanation, page);
            else
                show_figures_panel(app, theme, a.figures, page);
        } else {
            show_figures_panel(app, theme, a.figures, page);
            show_details_panel(app, theme, a.explanation, page);
        }
    }
    // Noted after the panels are drawn, so that one frame shows one state: the answer's status
    // line above has already read inputs_changed.
    if (changed) note_input_edit(app, page);
}

}  // namespace

// compute_due receives the time of the edit itself, and each further edit moves it on. The repaint
// request brings a frame once the delay has passed, even if no more input arrives.
void note_input_edit(App& app, CapabilityPage& page) {
    page.inputs_changed = true;
    app.compute_due = app.toolkit.now();
    if (app.toolkit.repaint_after) app.toolkit.repaint_after(std::chrono::milliseconds(compute_delay_ms));
}

void show_central_content(App& app, const Theme& theme, const Box& whole) {
    ImGui::SetCursorScreenPos({whole.left, whole.top});
    unread_card(app, theme, whole);
    // The minimum keeps the area from getting a negative height when the unread card reaches past
    // the bottom: a card ending at 820 in a box ending at 800 leaves an empty area at 800.
    const Box area{whole.left, std::min(ImGui::GetCursorScreenPos().y, whole.bottom), whole.right,
                   whole.bottom};
    ImGui::SetCursorScreenPos({area.left, area.top});
    if (CapabilityPage* page = capability_page(app)) {
        capability_page_view(app, theme, *page, area);
        return;
    }
    // Reached when no capability page is open. A ModelPage names the model to show; for another
    // kind of page get_if gives null and the default model_id is used.
    const auto* model = std::get_if<ModelPage>(&app.page);
    show_model_page(app, theme, model != nullptr ? std::string_view(model->model_id) : model_id, area);
}

}  // namespace torven
