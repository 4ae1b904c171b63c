// Worker results are checked against the generation of what they were made
// for before anything else, so a late result of an older compute or figure
// list never reaches the page on screen.
#include "ui/frame_update.hpp"

#include <fmt/format.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "automation/perform_action.hpp"
#include "automation/state_report.hpp"
#include "log/log.hpp"
#include "ui/caret_blink.hpp"
#include "ui/figure_texture.hpp"
#include "ui/page_helpers.hpp"
#include "ui/page_panels.hpp"
#include "ui/text_record.hpp"
#include "ui/toolkit_colour.hpp"

namespace torven {

namespace {

using std::chrono::milliseconds;

constexpr float top_bar_height = 52;
// The least and greatest width the navigation can be dragged to, in points.
constexpr float navigation_least = 230, navigation_most = 440;
constexpr float slide_seconds = 0.2f;
constexpr ImGuiWindowFlags panel_flags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse |
    ImGuiWindowFlags_NoFocusOnAppearing;
constexpr ImGuiWindowFlags card_flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;

// A texture that cannot be made is logged and comes back as none, so the caller goes on without a
// picture instead of failing the whole result.
std::optional<TextureHandle> texture_or_log(const std::string& name, const FigureRaster& raster) {
    auto texture = load_figure_texture(name, raster);
    if (texture) return *texture;
    append_log(texture.error());
    return std::nullopt;
}

ShownFigure shown_figure(FigureImage image, std::uint64_t generation, std::size_t index, bool dark) {
    ShownFigure figure;
    if (image.raster) {
        // The first picture goes into slot 0, and the generation and index in the name keep it
        // apart from other figures' textures, as in "fig-7-0-first".
        if (auto texture = texture_or_log(fmt::format("fig-{}-{}-first", generation, index), *image.raster)) {
            figure.slots[0].texture = *texture;
            figure.slots[0].drawn_width = image.raster->width;
            figure.slots[0].drawn_dark = dark;
        }
        // The size is taken from the raster even when its texture failed, and is at least 1 point
        // each way, so a shown raster never has a zero side.
        figure.width = std::max(image.raster->size[0], 1.0f);
        figure.height = std::max(image.raster->size[1], 1.0f);
    }
    figure.slug = std::move(image.slug);
    figure.title = std::move(image.title);
    figure.caption = std::move(image.caption);
    figure.svg = std::move(image.svg);
    return figure;
}

void take_computed(App& app, Computed message) {
    CapabilityPage* page = capability_page(app);
    // A result that a newer compute has overtaken is dropped before `computing` is cleared, so the
    // page still counts as computing until the newer one arrives.
    if (page == nullptr || message.generation != app.compute_generation) return;
    page->computing = false;
    page->answer = std::move(message.result);
    lead_with_asked_output(page->answer->rows, page->asked_output);
    std::vector<ShownFigure> figures;
    for (std::size_t i = 0; i < message.images.size(); ++i)
        figures.push_back(shown_figure(std::move(message.images[i]), message.generation, i, message.dark));
    page->figures = std::move(figures);
    page->figures_generation = message.generation;
    // The new list may be shorter than the old one. With figure 3 selected and two figures
    // arriving, the selection falls back to 0.
    if (page->current_figure >= page->figures.size()) page->current_figure = 0;
    // The pending request is taken out whether or not its index fits, so one that the new list
    // cannot satisfy is not left to open a figure of some later result.
    if (const auto pending = std::exchange(app.pending_enlarge, std::nullopt);
        pending && *pending < page->figures.size())
        app.enlarged = static_cast<std::size_t>(*pending);
}

void take_redrawn(App& app, Redrawn message) {
    CapabilityPage* page = capability_page(app);
    // Only for the figure list it was drawn for: a redraw of an older list would
    // put the old inputs' picture into the new figure.
    if (page == nullptr || message.generation != page->figures_generation ||
        message.index >= page->figures.size() || message.slot > 1)
        return;
    TextureSlot& slot = page->figures[message.index].slots[message.slot];
    // The slot is freed and marked as tried even when the redraw brought no raster.
    slot.in_flight.reset();
    slot.tried = true;
    std::optional<TextureHandle> drawn;
    if (message.raster)
        drawn = texture_or_log(fmt::format("fig-{}-{}-{}", message.generation, message.index,
                                           message.slot == 0 ? "false" : "true"),
                               *message.raster);
    // The picture it replaces is kept when only the theme changed; a failed redraw keeps the old one shown.
    const bool theme_only = message.dark != slot.drawn_dark && message.width == slot.drawn_width;
    // The old texture is moved aside before the new one overwrites it. A slot drawn light at width
    // 800 that gets a dark picture of width 800 keeps the light one in other_theme; a dark picture
    // of width 1000 leaves other_theme empty.
    slot.other_theme = drawn && theme_only ? std::move(slot.texture) : TextureHandle();
    if (drawn) slot.texture = std::move(*drawn);
    slot.drawn_width = message.width;
    slot.drawn_dark = message.dark;
}

void take_read(App& app, Read message) {
    // An answer to an earlier question is dropped while `asking` stays set for the newer one.
    if (message.generation != app.ask_generation) return;
    app.asking = false;
    app.asked_question = std::move(message.question);
    if (auto* read = std::get_if<QuestionRead>(&message.reading)) {
        app.unread.reset();
        app.reading = std::move(*read);
        // Copied out first: choose_reading is handed the whole app and could replace the reading
        // this item belongs to.
        const SearchItem capability = app.reading->capability;
        choose_reading(app, capability.model_id, capability.key);
        return;
    }
    auto& not_read = std::get<QuestionNotRead>(message.reading);
    // Only one of `reading` and `unread` is set after an answer: each branch resets the other's
    // before it opens a capability.
    app.reading.reset();
    app.unread = UnreadQuestion{std::move(not_read.message), std::move(not_read.closest)};
    if (!app.unread->closest.empty()) {
        const SearchItem first = app.unread->closest.front();
        open_capability(app, first.model_id, first.key, true);
    }
}

// Takes every waiting message before the frame is drawn, in the order received. The last branch
// assumes a Read, so a new kind of message needs a branch of its own or std::get throws.
void drain_workers(App& app) {
    while (auto message = app.worker_rx.try_receive()) {
        if (auto* computed = std::get_if<Computed>(&*message))
            take_computed(app, std::move(*computed));
        else if (auto* redrawn = std::get_if<Redrawn>(&*message))
            take_redrawn(app, std::move(*redrawn));
        else
            take_read(app, std::get<Read>(std::move(*message)));
    }
}

// A text field is active, or the keyboard's navigation cursor is on a widget (the previous frame's).
bool widget_has_keyboard_focus() {
    // NavId alone is not enough: the toolkit keeps it after a mouse click too, with the highlight
    // off. Without that test a plain Enter would stop computing once something had been clicked.
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    return ImGui::GetIO().WantTextInput || (g.NavId != 0 && !g.NavDisableHighlight && g.NavWindow != nullptr);
}

// compute_due holds the moment the wait began, not the moment it ends. With a delay of 300 ms and
// 120 ms passed, a repaint is asked for in 180 ms, because without input no other frame might come
// to start the compute.
void delayed_compute(App& app) {
    if (!app.compute_due) return;
    const auto passed = std::chrono::duration_cast<milliseconds>(app.toolkit.now() - *app.compute_due);
    if (passed >= milliseconds(compute_delay_ms)) {
        start_compute(app);
        return;
    }
    if (app.toolkit.repaint_after) app.toolkit.repaint_after(milliseconds(compute_delay_ms) - passed);
}

bool is_wide(const App& app, float width) {
    return navigation_visible(app.navigation, width);
}

// Pushes one colour and three style variables, which end_panel_style pops by count. A push added
// here needs its pop there, and whatever a caller pushes in between has to be popped before
// end_panel_style.
void panel_style(Rgba fill, float border) {
    ImGui::PushStyleColor(ImGuiCol_WindowBg, toolkit_vec4(fill));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, border);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
}

void end_panel_style() {
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
}

void top_panel(App& app, const Theme& theme, bool wide, const Box& screen) {
    const Box bar{screen.left, screen.top, screen.right, screen.top + top_bar_height};
    ImGui::SetNextWindowPos({bar.left, bar.top});
    ImGui::SetNextWindowSize({bar.width(), bar.height()});
    panel_style(theme.faint, 1);
    ImGui::PushStyleColor(ImGuiCol_Border, toolkit_vec4(theme.border));
    if (ImGui::Begin("##top_bar", nullptr, panel_flags)) draw_top_bar(app, theme, wide, screen);
    // The toolkit wants End after every Begin, also when Begin returned false, so it stands
    // outside the condition.
    ImGui::End();
    ImGui::PopStyleColor();
    end_panel_style();
    record_region_within(app.regions, "top_bar", drawn_rect(bar), screen);
}

// The panel's width in this frame: the dragged width, or less while it slides in or out.
float navigation_panel(App& app, const Theme& theme, bool wide, const Box& screen) {
    // The slide runs from 0 (hidden) to 1 (fully out). The first frame and automated runs jump
    // straight to the target, which gives automation the same layout at once.
    const float target = wide ? 1.0f : 0.0f;
    if (!app.navigation_slide || app.automated) app.navigation_slide = target;
    float& slide = *app.navigation_slide;
    if (slide != target) {
        // The step follows the time since the last frame: 0.016 s over 0.2 s moves the slide by
        // 0.08, so a full slide takes 13 such frames. The min and max below stop it exactly on the
        // target, which ends the repaints.
        const float step = ImGui::GetIO().DeltaTime / slide_seconds;
        slide = target > slide ? std::min(slide + step, target) : std::max(slide - step, target);
        if (app.toolkit.repaint) app.toolkit.repaint();
    }
    // Fully hidden, the panel makes no window and records no region, and the content gets the
    // whole width.
    if (slide <= 0) return 0;
    app.navigation_width = std::clamp(app.navigation_width, navigation_least, navigation_most);
    const float width = app.navigation_width * slide;
    const Box panel{screen.left, screen.top + top_bar_height, screen.left + width, screen.bottom};
    ImGui::SetNextWindowPos({panel.left, panel.top});
    ImGui::SetNextWindowSize({std::max(panel.width(), 1.0f), std::max(panel.height(), 1.0f)});
    panel_style(theme.faint, 0);
    if (ImGui::Begin("##navigation", nullptr, panel_flags)) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        list->AddLine({panel.right - 0.5f, panel.top}, {panel.right - 0.5f, panel.bottom},
                      toolkit_u32(theme.border), 1);
        // The contents wait until the panel is fully out, so they are never laid out in a narrower
        // width. Until then only the background and the edge line show.
        if (slide >= 1) {
            const Box inner{panel.left + 12, panel.top + 14, panel.right - 10, panel.bottom - 10};
            draw_navigation_panel(app, theme, inner);
            // The edge is dragged to resize, unless automation drives the window.
            if (!app.automated) {
                // The grip starts 4 points inside the edge. It comes after the contents, at a
                // place set by hand, so it does not shift their layout.
                ImGui::SetCursorScreenPos({panel.right - 4, panel.top});
                ImGui::InvisibleButton("##navigation_edge", {6, std::max(panel.height(), 1.0f)});
                if (ImGui::IsItemHovered() || ImGui::IsItemActive())
                    ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
                // The button stays active while the mouse button is held, so the drag goes on when
                // the pointer leaves the grip. The width of this frame is already fixed, and the
                // new one shows from the next.
                if (ImGui::IsItemActive())
                    app.navigation_width = std::clamp(ImGui::GetIO().MousePos.x - screen.left,
                                                      navigation_least, navigation_most);
            }
        }
    }
    ImGui::End();
    end_panel_style();
    record_region_within(app.regions, "navigation", drawn_rect(panel), screen);
    return width;
}

// Enter and the arrows of the ask box, taken before the field sees them.
void ask_keys(App& app, const FrameKeys& keys, bool& submit) {
    if (keys.ask_enter) submit = true;
    // In a text of several lines Up does not walk the history, which leaves the key to the field's
    // own caret.
    const bool one_line = app.ask_text.find('\n') == std::string::npos;
    // Up starts only from an empty box, so a half-typed question is not overwritten. With three
    // questions kept, Up shows 2, then 1, then 0 and stays there; Down then shows 1 and 2, and
    // once more empties the box and ends the walk.
    if (keys.up && one_line && !app.history.empty() && (app.ask_text.empty() || app.history_cursor)) {
        const std::size_t cursor = app.history_cursor
                                       ? (*app.history_cursor > 0 ? *app.history_cursor - 1 : 0)
                                       : app.history.size() - 1;
        app.history_cursor = cursor;
        app.ask_text = app.history[cursor];
    }
    if (keys.down && app.history_cursor) {
        const std::size_t next = *app.history_cursor + 1;
        if (next < app.history.size()) {
            app.history_cursor = next;
            app.ask_text = app.history[next];
        } else {
            app.history_cursor.reset();
            app.ask_text.clear();
        }
    }
}

// The ask panel along the bottom, right of the navigation; its top.
float ask_panel(App& app, const Theme& theme, bool focused, bool& submit, const Box& screen, float left) {
    // The height is the one measured in the previous frame, since the panel hangs from the
    // window's bottom and its top must be known before its contents are laid out.
    const float height = std::max(app.ask_height, 20.0f);
    const Box panel{left, screen.bottom - height, screen.right, screen.bottom};
    ImGui::SetNextWindowPos({panel.left, panel.top});
    ImGui::SetNextWindowSize({std::max(panel.width(), 1.0f), height});
    panel_style(theme.panel, 0);
    AskRegions regions;
    if (ImGui::Begin("##ask_panel", nullptr, panel_flags)) {
        const Box inner{panel.left + 18, panel.top + 8, panel.right - 18, panel.bottom - 10};
        const bool short_window = screen.height() < 800;
        show_ask_box(inner, focused, theme, short_window, example_question(app), app, regions, submit);
        // The toolkit's cursor now stands below the last thing drawn, which gives the height the
        // contents need. A difference of up to half a point is ignored, so that rounding cannot
        // ask for repaints without end.
        const float wanted = std::max(ImGui::GetCursorScreenPos().y - panel.top + 10, 20.0f);
        if (std::abs(wanted - app.ask_height) > 0.5f) {
            app.ask_height = wanted;
            if (app.toolkit.repaint) app.toolkit.repaint();
        }
    }
    ImGui::End();
    end_panel_style();
    for (const auto& [name, rect] : regions) record_region_within(app.regions, name, rect, screen);
    return panel.top;
}

void central_panel(App& app, const Theme& theme, const Box& screen) {
    // `screen` is here the part right of the navigation and above the ask panel. Only the top
    // bar's height is still to be taken off.
    const Box panel{screen.left, screen.top + top_bar_height, screen.right, screen.bottom};
    ImGui::SetNextWindowPos({panel.left, panel.top});
    ImGui::SetNextWindowSize({panel.width(), panel.height()});
    panel_style(theme.panel, 0);
    if (ImGui::Begin("##content", nullptr, panel_flags)) {
        const Box inner{panel.left + 18, panel.top + 16, panel.right - 18, panel.bottom - 6};
        ImGui::SetCursorScreenPos({inner.left, inner.top});
        // A group keeps every line of the content at the inner left edge.
        ImGui::BeginGroup();
        show_central_content(app, theme, inner);
        ImGui::EndGroup();
    }
    ImGui::End();
    end_panel_style();
    record_region_within(app.regions, "content", drawn_rect(panel), screen);
}

// A floating window: the cover of translucent black and a card in the middle. A
// click that no widget of the card takes closes it; true when that happened.
template <class Draw>
bool floating_window(const char* id, const Theme& theme, float radius, float margin, std::uint8_t cover_alpha,
                     const Box& screen, ScreenRegions& regions, const char* region, Draw&& draw) {
    // Written into the style instead of pushed: the toolkit paints the cover when it finishes the
    // frame, long after a pushed colour would have been popped.
    ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = {0, 0, 0, static_cast<float>(cover_alpha) / 255.0f};
    // Opened only when it is not open yet, because a second OpenPopup on an open one may start it
    // afresh. The popup appears in the same frame.
    if (!ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    // The pivot of one half puts the card's middle, not its corner, at the middle of the screen,
    // whatever size the card takes from its contents.
    ImGui::SetNextWindowPos({(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2},
                            ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::PushStyleColor(ImGuiCol_PopupBg, toolkit_vec4(theme.surface));
    ImGui::PushStyleColor(ImGuiCol_Border, toolkit_vec4(theme.border));
    ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, radius);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {margin, margin});
    ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 1);
    bool clicked_outside = false;
    // Unlike End, EndPopup may be called only when the popup began, so it stands inside the
    // condition. The pops below match the pushes in either case.
    if (ImGui::BeginPopupModal(id, nullptr, card_flags)) {
        draw();
        const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        record_region_within(regions, region, {pos.x, pos.y, size.x, size.y}, screen);
        // On the cover or on the card's background alike: a click that no widget takes.
        clicked_outside = ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsAnyItemHovered() &&
                          !ImGui::IsAnyItemActive();
        ImGui::EndPopup();
    }
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    return clicked_outside;
}

// Escape, while no other interaction of the toolkit uses the key.
bool escape_closes(const FrameKeys& keys) {
    return keys.escape && !ImGui::IsAnyItemActive();
}

void enlarged_window(App& app, const Theme& theme, const FrameKeys& keys, const Box& screen) {
    const CapabilityPage* page = capability_page(app);
    if (!app.enlarged) return;
    // A new result can have fewer figures than the one on show, so the index is checked again in
    // each frame before the figure is drawn.
    if (page == nullptr || *app.enlarged >= page->figures.size()) {
        app.enlarged.reset();
        return;
    }
    std::optional<Action> chosen;
    const bool clicked =
        floating_window("##enlarged", theme, 20, 16, app.dark ? 190 : 120, screen, app.regions, "enlarged",
                        [&] { chosen = draw_enlarged_figure(app, theme, screen); });
    // The arrow keys take precedence over what the card's widgets chose, and Left wins when both
    // come in one frame. Closing comes last and only when nothing else was chosen, so one frame
    // queues at most one action.
    if (keys.right) chosen = act::NextFigure{};
    if (keys.left) chosen = act::PreviousFigure{};
    if (!chosen && (clicked || escape_closes(keys))) chosen = act::Close{};
    if (chosen) app.actions.push_back(std::move(*chosen));
}

void about_window(App& app, const Theme& theme, const FrameKeys& keys, const Box& screen) {
    if (!app.about_open) return;
    bool close = false;
    const bool clicked = floating_window("##about", theme, 16, 24, 100, screen, app.regions, "about",
                                         [&] { close = draw_about(theme, app.renderer, app.regions); });
    if (close || clicked || escape_closes(keys)) app.actions.push_back(act::Close{});
}

// A floating window that automation or a key closed leaves the toolkit's modal
// behind. Only the modals go: a drop-down open on the page stays open.
void close_stale_popups(const App& app) {
    // While either floating window is open the modal belongs to it and stays.
    if (app.enlarged.has_value() || app.about_open) return;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (int level = 0; level < g.OpenPopupStack.Size; ++level) {
        // The window is null for a popup that was opened but has not been drawn yet.
        const ImGuiWindow* window = g.OpenPopupStack[level].Window;
        if (window != nullptr && (window->Flags & ImGuiWindowFlags_Modal) != 0) {
            // Closing to this level removes the modal and everything opened above it, so the
            // search ends here; the stack has changed and the loop must not go on over it.
            ImGui::ClosePopupToLevel(level, false);
            return;
        }
    }
}

// The stop the keyboard's focus is on: the typing field's, else the navigation cursor's.
std::size_t focused_stop(const std::vector<TabStop>& stops) {
    // ActiveId is the widget in use, such as a field being typed in, and 0 when there is none. The
    // answer is stops.size() when the focus is on no stop, and callers have to check for that.
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    auto at = std::ranges::find(stops, g.ActiveId, &TabStop::id);
    if (g.ActiveId == 0 || at == stops.end()) at = std::ranges::find(stops, g.NavId, &TabStop::id);
    return static_cast<std::size_t>(at - stops.begin());
}

// Moves the keyboard's focus to the next (or previous) tab stop of this frame.
// A text field takes the typing in the next frame; Space or Enter takes any
// other stop, as the toolkit does for a focused button.
void step_tab_stop(const std::vector<TabStop>& stops, bool back) {
    if (stops.empty()) return;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // A drop-down open on the stop being left closes, as a click elsewhere closes it, and hands
    // the focus back to the stop that opened it, which the walk then goes on from.
    if (g.OpenPopupStack.Size > 0) ImGui::ClosePopupsExceptModals();
    const std::size_t n = stops.size(), at = focused_stop(stops);
    // Without a focused stop, Tab goes to the first and Shift+Tab to the last. Among five stops,
    // going back from 0 gives (0 + 4) % 5 = 4, and going on from 4 gives 0. Adding n before
    // subtracting keeps the unsigned index from wrapping below zero.
    std::size_t next = back ? n - 1 : 0;
    if (at < n) next = back ? (at + n - 1) % n : (at + 1) % n;
    const TabStop& stop = stops[next];
    auto* window = static_cast<ImGuiWindow*>(stop.window);
    // A field still active would go on taking the keys, so it is let go before the focus moves.
    if (g.ActiveId != 0) ImGui::ClearActiveID();
    ImGui::FocusWindow(window);
    // Comes after FocusWindow, which puts the focus on an item of the window's own choosing.
    ImGui::SetFocusID(stop.id, window);
    // A stop scrolled out of its area comes into view; the focus keeps it from being clipped meanwhile.
    ImGui::ScrollToBringRectIntoView(window, ImRect(stop.rect.x, stop.rect.y, stop.rect.x + stop.rect.width,
                                                    stop.rect.y + stop.rect.height));
    if (stop.text_field) {
        // The toolkit acts on this request at the start of its next frame, and the flag asks for
        // the field to open for typing.
        g.NavNextActivateId = stop.id;
        g.NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
    }
    // The highlight must be on for widget_has_keyboard_focus and for the Enter handling in
    // update_frame, which both ignore a hidden cursor. Hovering is off until the mouse moves, so a
    // resting pointer does not compete with the focus.
    g.NavDisableHighlight = false;
    g.NavDisableMouseHover = true;
}

void perform_queue(App& app) {
    // The queue is emptied before the first action runs. An action that queues another does not
    // disturb this loop, and the new one waits for the next frame. A failed action is logged and
    // the rest still run.
    for (const Action& action : std::exchange(app.actions, {})) {
        const StepResult result = perform_action(app, action);
        if (!result) append_log(fmt::format("{}: {}", action_text(action), result.error()));
        if (app.toolkit.repaint) app.toolkit.repaint();
    }
}

}  // namespace

std::string focused_control(const App& app) {
    // Reads the stops that the last update_frame left sorted; the name is empty when the focus is
    // on none of them.
    const std::vector<TabStop>& stops = app.regions.tab_stops;
    const std::size_t at = focused_stop(stops);
    return at < stops.size() ? stops[at].name : std::string();
}

KeyUse consumed_keys(const App& app) {
    const bool on_page = capability_page(app) != nullptr;
    // The values are given by position, so their order has to follow KeyUse's fields. They repeat
    // conditions that update_frame and the floating windows test themselves: the first is the one
    // for computing with Enter. A change there needs the same change here.
    return {on_page && !app.enlarged, app.enlarged.has_value(), app.enlarged.has_value() || app.about_open,
            app.ask_focused && !app.enlarged && !app.about_open, !app.enlarged && !app.about_open};
}

void update_frame(App& app, const FrameKeys& keys, const std::optional<WindowPicture>& picture) {
    // Results are taken in first, so that this frame already draws them.
    drain_workers(app);
    // The regions of the frame before are kept, since whatever runs before the panels are drawn
    // can only look at those.
    app.last_regions = std::exchange(app.regions, new_screen_regions());
    const ImGuiIO& io = ImGui::GetIO();
    app.screen_width = io.DisplaySize.x;
    app.screen_height = io.DisplaySize.y;
    app.pixels_per_point = io.DisplayFramebufferScale.x > 0 ? io.DisplayFramebufferScale.x : 1;
    ImGui::GetIO().ConfigInputTextCursorBlink = app.animations;
    if (app.automation) {
        // Moved out for the call, so that automation_frame does not reach the same object both as
        // its own argument and through the app. Putting it back overwrites whatever the call left
        // in its place.
        auto run = std::move(app.automation);
        automation_frame(*run, app, picture);
        app.automation = std::move(run);
    }
    // Read after the automation step, which is handed the app and may switch the theme.
    const Theme theme = theme_for(app.dark);
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    // Enter takes a focused tab stop as Space does; the toolkit's Enter is for text fields.
    if (keys.enter && !app.typing) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        // This frame has recorded no stops yet, so the focused one is looked up among the last
        // frame's. The press is set before the widgets are drawn, because a button checks for it
        // while it is being drawn. A text field is left out, as it handles Enter itself.
        const auto& stops = app.last_regions.tab_stops;
        const auto stop = std::ranges::find(stops, g.NavId, &TabStop::id);
        if (g.NavId != 0 && !g.NavDisableHighlight && stop != stops.end() && !stop->text_field)
            g.NavActivateId = g.NavActivateDownId = g.NavActivatePressedId = g.NavId;
    }
    if (keys.ctrl_k) app.focus_search = true;
    if (keys.ctrl_l) app.focus_ask = true;
    if (capability_page(app) != nullptr && !app.enlarged) {
        // Ctrl+Enter computes wherever the focus is. Plain Enter does so only when no widget has
        // it, or one key press would both press a button and compute.
        if (keys.ctrl_enter || (keys.enter && !widget_has_keyboard_focus()))
            app.actions.push_back(act::Compute{});
    }
    delayed_compute(app);
    blink_caret(app);

    app.drawn = {};
    // Text is recorded into app.drawn from here until the call with nullptr below, so drawing
    // outside that stretch is not included.
    begin_text_record(&app.drawn);
    const Box screen{0, 0, size.x, size.y};
    // Has to come before the panels, since a modal left open would keep the page beneath it from
    // taking input in this frame.
    close_stale_popups(app);
    const bool wide = is_wide(app, size.x);
    top_panel(app, theme, wide, screen);
    const float navigation_right = screen.left + navigation_panel(app, theme, wide, screen);
    const bool ask_focused = app.ask_focused;
    bool submit = false;
    // The history keys change the text before the box is drawn, so the box shows the chosen
    // question in this same frame.
    if (ask_focused) ask_keys(app, keys, submit);
    // The order of the panels matters: the navigation's width sets the ask panel's left edge, and
    // both bound the content. With a navigation of 300 points, the ask panel and the content start
    // at 300.
    const float ask_top = ask_panel(app, theme, ask_focused, submit, screen, navigation_right);
    // The check for an empty question ignores surrounding blanks, but the text is passed on as it
    // was typed.
    if (submit && !trimmed_text(app.ask_text).empty()) app.actions.push_back(act::Ask{app.ask_text});
    central_panel(app, theme, {navigation_right, screen.top, screen.right, ask_top});
    enlarged_window(app, theme, keys, screen);
    about_window(app, theme, keys, screen);
    begin_text_record(nullptr);
    // Sorted before Tab moves the focus, so the walk follows the order numbers. The sort is
    // stable, so stops with equal numbers keep the order in which they were drawn.
    std::ranges::stable_sort(app.regions.tab_stops, {}, &TabStop::order);
    if (keys.tab || keys.back_tab) step_tab_stop(app.regions.tab_stops, keys.back_tab);
    // Kept for the next frame, whose Enter handling runs before any field has been drawn.
    app.typing = ImGui::GetIO().WantTextInput;
    // Queued actions run after the drawing, so none of them changes the page between two panels of
    // one frame. What they change shows in the next, which perform_queue asks for.
    perform_queue(app);
    app.busy_after_frame = window_has_work(app);
}

void filter_raw_input(const App& app, RawInput& input) {
    // While automation drives the window, a person's mouse and keys must not interfere. Only
    // screenshot, window, quit and repaint events stay in.
    if (!app.automated) return;
    std::erase_if(input.events, [](const RawEvent& e) {
        return e.kind != RawEventKind::Screenshot && e.kind != RawEventKind::Window &&
               e.kind != RawEventKind::Quit && e.kind != RawEventKind::Repaint;
    });
    // Dropping events is not enough: a pointer resting on the window or a modifier held down would
    // still count, so both are cleared as well.
    input.pointer_gone = true;
    input.clear_modifiers = true;
}

}  // namespace torven
