// A header card with the model's counts and a scrolling card of its topics.
// Topics are dealt round the columns in catalogue order, whatever their
// heights, so a topic is always found in the same column.
#include <fmt/format.h>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "data/catalogue.hpp"
#include "ui/page_helpers.hpp"
#include "ui/page_panels.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

namespace {

constexpr float header_height = 122, card_radius = 14;

// The rows of a card take the card's width: the window's content region ends at
// the card's right edge while the card is drawn.
class RightEdge {
  public:
    // Sets both right edges because the toolkit's widgets read one or the other. The window is
    // remembered, so the object must be destroyed while that window is still being drawn.
    explicit RightEdge(float right) : window_(ImGui::GetCurrentWindow()) {
        saved_content_ = window_->ContentRegionRect.Max.x;
        saved_work_ = window_->WorkRect.Max.x;
        window_->ContentRegionRect.Max.x = window_->WorkRect.Max.x = right;
    }
    // Puts the edges back when the scope ends, however it is left. A copy would restore them a
    // second time, possibly after a later change, hence the deleted copies.
    ~RightEdge() {
        window_->ContentRegionRect.Max.x = saved_content_;
        window_->WorkRect.Max.x = saved_work_;
    }
    RightEdge(const RightEdge&) = delete;
    RightEdge& operator=(const RightEdge&) = delete;

  private:
    ImGuiWindow* window_;
    float saved_content_, saved_work_;
};

// The group starts 18 in from the left, and the summary wraps 18 short of the right edge, which
// makes the 36 taken off the width.
void header_card(const IndexModel& model, const Theme& theme, const Box& header) {
    paint_card(header, card_radius, theme.surface, theme.border);
    std::size_t capabilities = 0;
    for (const IndexTopic& topic : model.topics) capabilities += topic.caps.size();
    const float width = header.width() - 36;
    ImGui::SetCursorScreenPos({header.left + 18, header.top + 14});
    ImGui::BeginGroup();
    caption_label(theme.text_faint, model.field);
    text_label(model.display, theme.text, "bold", 26);
    wrapped_label(model.summary, theme.text_muted, "proportional", 14.5f, width);
    text_label(fmt::format("{} capabilities in {} topics · version {}", capabilities, model.topics.size(),
                           model.version),
               theme.accent, "proportional", 12.5f);
    ImGui::EndGroup();
}

}  // namespace

// A column needs 340 after 6 are set aside: 700 gives 694 / 340 = 2.04 and so two columns, 200
// gives 0, raised to one, and 1400 gives 4, held at three.
int topic_columns(float available_width) {
    const float quotient = std::floor((available_width - 6) / 340);
    // Converting NaN or a value outside int's range is undefined, so NaN and negatives become 0
    // and large values are cut to 3 before the cast.
    const int columns = std::isnan(quotient) || quotient < 0 ? 0 : static_cast<int>(std::min(quotient, 3.0f));
    return std::clamp(columns, 1, 3);
}

// Draws the cards at positions worked out by hand. A click is only noted in clicked, which stays
// untouched otherwise; the caller turns it into an action.
void show_topic_cards(const IndexModel& model, const Theme& theme, ScreenRegions& regions,
                      std::optional<std::string>& clicked) {
    const float width = ImGui::GetContentRegionAvail().x - 6;
    const int columns = topic_columns(ImGui::GetContentRegionAvail().x);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // With 1000 available the width is 994 in two columns; at a spacing of 8 each gets (994 - 8) /
    // 2 = 493.
    const float column_width =
        (width - spacing * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Holds the top of the next card for each column, so a tall card pushes down only the cards of
    // its own column.
    std::vector<float> column_y(static_cast<std::size_t>(columns), origin.y);
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < model.topics.size(); ++i) {
        const IndexTopic& topic = model.topics[i];
        // With three columns, topics 0, 3 and 6 share the first one.
        const auto column = i % static_cast<std::size_t>(columns);
        const float x = origin.x + static_cast<float>(column) * (column_width + spacing);
        const float top = column_y[column];
        // The card's fill goes under its rows: drawn first on a channel of its own.
        list->ChannelsSplit(2);
        list->ChannelsSetCurrent(1);
        ImGui::SetCursorScreenPos({x + 14, top + 10});
        ImGui::PushID(static_cast<int>(i));
        ImGui::BeginGroup();
        {
            const RightEdge edge(x + column_width - 14);
            // Gives the group the card's full inner width even when the topic's name and rows are
            // short.
            ImGui::Dummy({column_width - 28, 0});
            text_label(topic.name, theme.text, "bold", 14.5f);
            ImGui::Dummy({1, 2});
            for (const CatalogueCap& cap : topic.caps) {
                const WidgetResponse row = nav_row(theme, cap.name, false, false);
                record_region(regions, "capability:" + cap.key, row.rect);
                if (row.clicked) clicked = cap.key;
            }
        }
        ImGui::EndGroup();
        ImGui::PopID();
        // The group is still the last item here, so its rectangle tells how far the rows reached;
        // the 10 matches the padding at the top.
        const float bottom = ImGui::GetItemRectMax().y + 10;
        // The fill can be drawn only now that the height is known. Merging puts channel 0 beneath
        // the rows, and it has to happen before the next card because a draw list's split cannot
        // be nested.
        list->ChannelsSetCurrent(0);
        list->AddRectFilled({x, top}, {x + column_width, bottom}, toolkit_u32(theme.field), 10);
        list->ChannelsMerge();
        column_y[column] = bottom + 6;
    }
    float lowest = origin.y;
    for (float y : column_y) lowest = std::max(lowest, y);
    // The last card drawn need not be the lowest. Moving to the longest column and submitting an
    // item there makes the scrolling content end below all cards, padding included.
    ImGui::SetCursorScreenPos({origin.x, lowest});
    ImGui::Dummy({width, 0});
}

void show_model_page(App& app, const Theme& theme, std::string_view model_id, const Box& area) {
    // An unknown model draws nothing and records no regions.
    const IndexModel* model = catalogue_entry(model_id);
    if (model == nullptr) return;
    const Box header{area.left, area.top, area.right, area.top + header_height};
    header_card(*model, theme, header);
    record_region_within(app.regions, "model_header", drawn_rect(header), area);
    const Box body{area.left, header.bottom + 14, area.right, area.bottom};
    paint_card(body, card_radius, theme.surface, theme.border);
    record_region_within(app.regions, "model", drawn_rect(body), area);
    std::optional<std::string> clicked;
    const Box inner{body.left + 18, body.top + 14, body.right - 18, body.bottom - 14};
    scroll_area(app, "model", "model", inner, [&] { show_topic_cards(*model, theme, app.regions, clicked); });
    // Queued after the list is drawn, so at most one capability is opened per frame.
    if (clicked) app.actions.push_back(act::Open{std::string(model_id), *clicked});
}

}  // namespace torven
