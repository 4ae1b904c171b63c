// The panel never changes the page itself: a choice becomes a queued action,
// performed at the end of the frame like a script's step. Every drawn row is
// recorded for the automation.
#include <fmt/format.h>

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "bridge/capability_search.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "ui/fonts.hpp"
#include "ui/page_helpers.hpp"
#include "ui/page_panels.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

namespace {

constexpr float result_height = 46, field_text = 14.5f;
constexpr const char* search_hint = "Search this model   Ctrl+K";

// The part of the rectangle inside the clip, or an all-zero one when they do not overlap. A row at
// y 90 with height 30 under a clip that starts at 100 gives y 100 and height 20.
DrawnRect clipped(const DrawnRect& rect, const Box& clip) {
    const float left = std::max(rect.x, clip.left), top = std::max(rect.y, clip.top);
    const float right = std::min(rect.x + rect.width, clip.right);
    const float bottom = std::min(rect.y + rect.height, clip.bottom);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// The toolkit keeps the clip as two corners, so z and w are the right and bottom edges, not a
// size.
Box current_clip() {
    const ImVec4 c = ImGui::GetCurrentWindow()->ClipRect.ToVec4();
    return {c.x, c.y, c.z, c.w};
}

void magnifier(const Theme& theme) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy({16, 16});
    // The lens sits 1.5 up and left of the middle to make room for the handle, which starts at 3.6
    // on both axes, about 5.1 from the centre and so just at the circle's rim.
    const ImVec2 centre{at.x + 8 - 1.5f, at.y + 8 - 1.5f};
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImU32 colour = toolkit_u32(theme.text_faint);
    list->AddCircle(centre, 5, colour, 24, 1.6f);
    list->AddLine({centre.x + 3.6f, centre.y + 3.6f}, {centre.x + 7, centre.y + 7}, colour, 1.8f);
}

// What happened in the search field during this frame; draw_navigation_panel turns it into
// selection moves and actions.
struct FieldKeys {
    bool down = false, up = false, escape = false, entered = false, changed = false;
};

// Draws the frame and the icon by hand with a borderless text box on top, then copies the typed
// text to app.searching. It does not search or move the selection itself.
FieldKeys search_field(App& app, const Theme& theme, float width) {
    FieldKeys keys;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The text size, 6 of padding above and below it and 2 more outside the text box: 14.5 + 12 +
    // 4 = 30.5.
    const float height = field_text + 12 + 4;
    const Box frame{at.x, at.y, at.x + width, at.y + height};
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled({frame.left, frame.top}, {frame.right, frame.bottom}, toolkit_u32(theme.field), 10);
    list->AddRect({frame.left, frame.top}, {frame.right, frame.bottom}, toolkit_u32(theme.border), 10, 0, 1);
    ImGui::SetCursorScreenPos({frame.left + 10, frame.top + (height - 16) / 2});
    magnifier(theme);
    ImGui::SameLine(0, 4);
    const float field_left = ImGui::GetCursorScreenPos().x;
    const float field_width = std::max(frame.right - 10 - field_left, 10.0f);
    ImGui::SetCursorScreenPos({field_left, frame.top + 2});
    if (app.focus_search) {
        // The focus goes to the next item submitted, so this must follow the icon. The request is
        // cleared at once, or the field would take the keyboard back on each frame.
        ImGui::SetKeyboardFocusHere();
        app.focus_search = false;
    }
    // The focus as it was before this frame's input. Escape and Enter make the text box give up
    // the keyboard inside the call below, so a test made after it would miss the key.
    const bool was_focused = app.search_focused;
    char buffer[1024];
    const std::size_t length = std::min(app.searching.size(), sizeof buffer - 1);
    std::copy_n(app.searching.data(), length, buffer);
    buffer[length] = '\0';
    // The frame drawn above is the visible one, so the text box's own background and border are
    // switched off.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, toolkit_vec4(theme.text));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {2, 6});
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
    ImGui::SetNextItemWidth(field_width);
    // True for Enter only; typing is noticed by comparing the buffer with app.searching below.
    keys.entered = ImGui::InputTextWithHint("##search", search_hint, buffer, sizeof buffer,
                                            ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(2);
    app.search_focused = ImGui::IsItemActive();
    // Up and Down move the selection among the results, not the keyboard's focus.
    if (app.search_focused)
        ImGui::GetCurrentContext()->ActiveIdUsingNavDirMask |= (1u << ImGuiDir_Up) | (1u << ImGuiDir_Down);
    const DrawnRect rect = last_item_rect();
    // Records the hint while the field is empty, inset by the padding of 2 and 6 pushed above.
    record_text(buffer[0] != '\0' ? std::string_view(buffer) : std::string_view(search_hint), "proportional",
                field_text, buffer[0] != '\0' ? theme.text : theme.text_faint,
                {rect.x + 2, rect.y + 6, rect.width - 4, rect.height - 12});
    record_region(app.regions, "search_box", drawn_rect(frame));
    if (app.searching != buffer) {
        app.searching = buffer;
        keys.changed = true;
    }
    // Keys count only if the field had the keyboard on the previous frame, so arrows meant for
    // other widgets do not move the selection.
    if (was_focused) {
        keys.down = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow));
        keys.up = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow));
        keys.escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
    }
    // The text box ends 2 above the frame's bottom, so the cursor is moved to the frame's edge for
    // what follows.
    ImGui::SetCursorScreenPos({frame.left, frame.bottom});
    return keys;
}

// One search result; true when clicked.
bool result_row(App& app, const Theme& theme, const SearchItem& item, std::size_t n, bool selected,
                bool scroll_to) {
    // The invisible button takes the space and the clicks, and the look is painted over it. n
    // counts from 1 and names both the widget and its recorded region.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    ImGui::PushID(static_cast<int>(n));
    const bool clicked = ImGui::InvisibleButton("result", {width, result_height});
    ImGui::PopID();
    const DrawnRect rect{at.x, at.y, width, result_height};
    // Recorded before the visibility test, so a result scrolled out of sight has a region too.
    record_region(app.regions, fmt::format("result:{}", n), rect);
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (scroll_to)
        ImGui::ScrollToBringRectIntoView(ImGui::GetCurrentWindow(),
                                         ImRect(at, {at.x + width, at.y + result_height}));
    // Only the painting is skipped for a hidden row; its button is submitted already, so the
    // scroll range stays right.
    if (ImGui::IsItemVisible()) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        // A row that is both selected and hovered keeps the selection's colour.
        if (selected || hovered)
            list->AddRectFilled(at, {at.x + width, at.y + result_height},
                                toolkit_u32(selected ? theme.accent_soft : theme.hover), 8);
        paint_elided_line(at.x + 10, at.y + 6, item.name, 14, selected ? theme.accent : theme.text,
                          width - 20, false);
        paint_elided_line(at.x + 10, at.y + 26, fmt::format("{} · {}", item.model, item.topic), 12,
                          theme.text_faint, width - 20, false);
    }
    return clicked;
}

// Draws the rows for results that the caller has already searched. The arrows flag says that an
// arrow key was pressed in this frame.
void results_list(App& app, const Theme& theme, const std::vector<SearchItem>& results, bool arrows) {
    if (results.empty()) {
        wrapped_label("Nothing matches. Try fewer or shorter words.", theme.text_muted, "proportional", 14.5f,
                      ImGui::GetContentRegionAvail().x);
        return;
    }
    std::optional<std::size_t> clicked;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const bool selected = i == app.search_selection;
        // The list follows the selection only on a frame with an arrow key; doing so on each frame
        // would undo scrolling with the wheel.
        if (result_row(app, theme, results[i], i + 1, selected, selected && arrows && results.size() > 1))
            clicked = i + 1;
    }
    // The action takes the number counted from 1: a click on results[0] queues Choose{1}.
    if (clicked) app.actions.push_back(act::Choose{*clicked});
}

// The toolkit's header handles clicks and remembers whether it is open, while its text is made
// transparent. The arrow and an elided name are painted over it, and the result tells whether to
// draw the topic's rows.
bool topic_header(const Theme& theme, const std::string& name, bool force_open) {
    ImFont* font = family_font("proportional", 13.5f);
    if (font != nullptr) {
        ImGui::PushFont(font);
        // Scales the font to 13.5 whatever size it was loaded at: a font of 27 with a scale of 1
        // gets a window scale of 0.5.
        ImGui::SetWindowFontScale(13.5f / (font->FontSize * font->Scale));
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0, 0, 0, 0));  // drawn below, recorded with it
    ImGui::PushStyleColor(ImGuiCol_Header, toolkit_vec4(Rgba{0, 0, 0, 0}));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, toolkit_vec4(theme.hover));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, toolkit_vec4(theme.hover));
    // Opens the topic but never closes it; without the force the toolkit keeps the state the user
    // left.
    if (force_open) ImGui::SetNextItemOpen(true);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool open = ImGui::CollapsingHeader(fmt::format("{}##topic", name).c_str());
    ImGui::PopStyleColor(4);
    const ImVec2 end = ImGui::GetItemRectMax();
    // Must be worked out before the font is popped, because GetFontSize follows the current font
    // and window scale.
    const float indent =
        ImGui::GetStyle().FramePadding.x + ImGui::GetFontSize() + ImGui::GetStyle().ItemInnerSpacing.x;
    if (font != nullptr) {
        // The scale belongs to the window and outlives the font, so rows drawn later would be
        // resized if it were left.
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
    }
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float height = end.y - at.y;
    const float x = at.x + indent;
    // The arrow is the toolkit's, in the text colour that was cleared above.
    const ImVec2 arrow{at.x + ImGui::GetStyle().FramePadding.x, at.y + (height - 13.5f) / 2};
    ImGui::RenderArrow(list, {arrow.x, arrow.y + 1}, toolkit_u32(theme.text_muted),
                       open ? ImGuiDir_Down : ImGuiDir_Right, 0.8f);
    // The name is centred in the header's height and cut 4 short of its right edge.
    draw_text(list, x, at.y + (height - 13.5f) / 2 - 1,
              elided_text(name, "proportional", 13.5f, end.x - x - 4), "proportional", 13.5f,
              theme.text_muted);
    return open;
}

// Shown while the search is blank: an overview row, then each topic with its capabilities when
// open. A click is held in pending and queued once after the loops.
void topic_tree(App& app, const Theme& theme) {
    // Taking the request clears it, so a topic is forced open and scrolled to on one frame only
    // and can be closed afterwards.
    const auto reveal = std::exchange(app.reveal, std::nullopt);
    std::optional<std::pair<std::string, std::string>> open_cap;
    // The capability on the current page, as model and key, so that its row can be marked. A page
    // without a model row counts as belonging to the default model_id.
    if (const CapabilityPage* page = capability_page(app))
        open_cap = std::pair{
            std::string(page->model_row != nullptr ? std::string_view(page->model_row->id) : model_id),
            page->key};
    const IndexModel* model = catalogue_entry(model_id);
    if (model == nullptr) return;
    std::optional<Action> pending;
    std::size_t total = 0;
    for (const IndexTopic& topic : model->topics) total += topic.caps.size();
    const WidgetResponse overview =
        nav_row(theme, fmt::format("Overview · {} capabilities", total), false, true);
    record_nav_row(app.regions, current_clip(), "overview", fmt::format("Overview · {} capabilities", total),
                   std::string(model_id), 2, 0, overview.rect);
    if (overview.clicked) pending = act::Open{std::string(model_id), std::nullopt};
    for (const IndexTopic& topic : model->topics) {
        // Only a topic of this model that holds the requested key is forced open.
        const bool revealed =
            reveal && reveal->first == model->id &&
            std::ranges::any_of(topic.caps, [&](const CatalogueCap& c) { return c.key == reveal->second; });
        const bool open = topic_header(theme, topic.name, revealed);
        // A topic records 1 or 0 for open or closed; the overview and the capabilities pass 2,
        // since they do neither.
        record_nav_row(app.regions, current_clip(), "topic", topic.name, std::nullopt, open ? 1 : 0, 0,
                       last_item_rect());
        if (!open) continue;
        for (const CatalogueCap& cap : topic.caps) {
            const bool selected = open_cap && open_cap->first == model->id && open_cap->second == cap.key;
            const WidgetResponse row = nav_row(theme, cap.name, selected, false);
            record_nav_row(app.regions, current_clip(), "capability", cap.name,
                           fmt::format("{}/{}", model->id, cap.key), 2, selected ? 1 : 0, row.rect);
            // Brings the row to the middle of the list. It happens only if the requested page is
            // also the open one, since selected is tested too.
            if (selected && reveal) ImGui::SetScrollHereY(0.5f);
            if (row.clicked) pending = act::Open{model->id, cap.key};
        }
    }
    if (pending) app.actions.push_back(std::move(*pending));
}

}  // namespace

// Stores the row's full rectangle even when part of it is hidden; the clip decides only the
// visible flag, which any overlap of some width and height sets to 1.
void record_nav_row(ScreenRegions& regions, const Box& clip, std::string_view kind, std::string_view label,
                    std::optional<std::string> target, std::uint8_t open, std::uint8_t selected,
                    const DrawnRect& rect) {
    NavRow row;
    row.label = std::string(label);
    row.target = std::move(target);
    row.kind = std::string(kind);
    row.rect = rect;
    row.selected = selected;
    row.open = open;
    const DrawnRect seen = clipped(rect, clip);
    row.visible = seen.width > 0 && seen.height > 0 ? 1 : 0;
    regions.navigation_rows.push_back(std::move(row));
}

// The field comes first so that the search uses this frame's text. The selection is then reset or
// moved, and Enter is handled last, so it chooses from the new results.
void draw_navigation_panel(App& app, const Theme& theme, const Box& area) {
    ImGui::SetCursorScreenPos({area.left, area.top});
    const FieldKeys keys = search_field(app, theme, area.width());
    // New text means new results, so the selection returns to the first one.
    if (keys.changed) app.search_selection = 0;
    const auto results = search_capabilities(app.searching, shown_search_results);
    // Adding 1 to the selection avoids subtracting from an unsigned size: with no results 0 + 1 <
    // 0 is false, while size() - 1 would wrap to a huge number.
    if (keys.down && app.search_selection + 1 < results.size()) ++app.search_selection;
    if (keys.up && app.search_selection > 0) --app.search_selection;
    if (keys.escape) app.actions.push_back(act::Search{""});
    // The selection counts from 0 and Choose from 1. The bound matters because an empty result
    // list still has a selection of 0.
    if (keys.entered && app.search_selection < results.size())
        app.actions.push_back(act::Choose{app.search_selection + 1});
    ImGui::Dummy({1, 8});
    const float list_top = ImGui::GetCursorScreenPos().y;
    // Keeps the list at least 1 high when the search field has used up the area.
    const Box list{area.left, list_top, area.right, std::max(area.bottom, list_top + 1)};
    // Whole rows at the list's edges: a row scrolled half out of sight reads as cut text.
    scroll_area(
        app, "##navigation_list", "navigation", list,
        [&] {
            // The rows end 4 points short of the scroll bar's side.
            ImGuiWindow* window = ImGui::GetCurrentWindow();
            // Both edges are moved because the toolkit's widgets read one or the other.
            window->ContentRegionRect.Max.x -= 4;
            window->WorkRect.Max.x -= 4;
            // A search of nothing but blanks shows the tree, not the message that nothing matches.
            if (!trimmed_text(app.searching).empty())
                results_list(app, theme, results, keys.down || keys.up);
            else
                topic_tree(app, theme);
        },
        Edges::WholeLines);
}

}  // namespace torven
