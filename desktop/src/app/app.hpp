// The window's whole state, owned by the GUI thread: the page on screen, the
// generations that tell current worker results from stale ones, the queue of
// actions that the frame performs at its end, and what the frame drew. Workers
// never touch it; they send a WorkerMessage and ask for a repaint.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "action/action.hpp"
#include "bridge/capability_search.hpp"
#include "bridge/compute.hpp"
#include "bridge/question_reading.hpp"
#include "bridge/worker_message.hpp"
#include "draw/drawing_record.hpp"
#include "program/renderer.hpp"

namespace torven {

struct CapData;
struct ModelRow;
struct Automation;

using Instant = std::chrono::steady_clock::time_point;
// The automation's own record, which the App only holds; its maker gives the deleter.
using AutomationHandle = std::unique_ptr<Automation, void (*)(Automation*)>;

// A texture of the renderer; freed when the last holder lets it go.
struct Texture {
    void* id = nullptr;  // the toolkit's texture id
    std::uint32_t width = 0, height = 0;
};
using TextureHandle = std::shared_ptr<const Texture>;

// What the App asks of the toolkit that runs it: repaints, the clipboard, the
// theme and the clock. The window and the tests each give their own.
struct ToolkitLink {
    std::function<void()> repaint;
    std::function<void(std::chrono::milliseconds)> repaint_after;
    std::function<void(std::string_view)> copy_text;
    std::function<void(bool dark)> apply_theme;
    std::function<Instant()> now = [] { return std::chrono::steady_clock::now(); };
    // The window's inner size, in points; the window system may refuse it.
    std::function<void(float width, float height)> set_window_size;
    // Caret blink and other timed effects off, so that pictures do not depend on timing.
    std::function<void()> disable_animations;
    // Runs a job on the GUI thread once the window's first frame is drawn, so that it does not
    // delay that frame; at once when the frame is drawn already or there is no window.
    std::function<void(std::function<void()>)> after_first_frame;
};

struct TextureSlot {
    TextureHandle texture;
    std::uint32_t drawn_width = 0;  // pixels
    bool drawn_dark = false;
    std::uint32_t asked_width = 0;
    std::optional<bool> in_flight;  // the theme of the job in flight; none when idle
    // A job for the drawn width and theme came back, with or without pixels: one try is enough.
    bool tried = false;
    // The picture in the other theme at the drawn width, kept when the theme changed,
    // so that switching back shows it at once instead of drawing it again.
    TextureHandle other_theme;
};

struct ShownFigure {
    TextureSlot slots[2];  // the figures card's, the enlarged view's
    std::string slug, title, caption, svg;
    float width = 520, height = 340;  // display size in points
};

// The answer part of a ComputeResult: every field but the request text.
using Answer = ComputeResult;

struct CapabilityPage {
    std::string key;
    std::string name;                  // the page's title: the index's name, else the key with blanks for "_"
    std::string topic;                 // the name of the capability's topic in the catalogue
    CapabilityRecord record;           // its inputs as edited, its solve-for target, is_formula
    std::vector<ShownFigure> figures;  // the figures of the last result
    // The compute generation of the answer that `figures` came with: raster jobs and
    // picture identities carry it, so a redraw of an older list never lands in this one.
    std::uint64_t figures_generation = 0;
    std::optional<Answer> answer;  // the last result shown; none before the first
    // The output that the question read into this page asked for: its row leads the answer card.
    std::optional<std::string> asked_output;
    std::optional<std::string> scroll_to_input;  // taken by the inputs card in the next frame
    std::optional<std::string> marked_input;     // the input that automation named last
    const ModelRow* model_row = nullptr;         // gives the model id
    const CapData* cap_data = nullptr;           // purpose, equation and conditions from the index
    std::size_t current_figure = 0;              // the figure the figures card shows
    bool computing = false;                      // a compute for this page is running
    bool inputs_changed = false;                 // the inputs no longer hold the worked example
    std::uint8_t narrow_tab = 0;                 // 0 inputs, 1 figures, 2 explanation
    std::uint8_t wide_tab = 0;                   // 0 figures, 1 explanation
};

struct HomePage {};
struct ModelPage {
    std::string model_id;
};
using Page = std::variant<HomePage, ModelPage, CapabilityPage>;

struct UnreadQuestion {
    std::string message;
    std::vector<SearchItem> closest;  // at most 6
};

struct ScrollRequest {
    std::string area;
    std::int32_t how = 0;  // 0 by the amount, 1 to the top, else to the bottom
    float amount = 0;
};

struct NavRow {
    std::string label;
    std::optional<std::string> target;
    std::string kind;  // "overview", "topic" or "capability"
    DrawnRect rect;
    std::uint8_t selected = 0, visible = 0, open = 2;
};

// Where a control stands in the keyboard's Tab order: the reading cards first,
// then the page's controls in the order the page is read, whatever order they
// are drawn in. Controls of one kind keep their drawing order.
enum class TabOrder : std::uint8_t { Reading, Find, Input, Compute, Reset, Copy, PageTab, FigureTab, Figure };

// A control that Tab and Shift+Tab reach.
struct TabStop {
    std::uint32_t id = 0;    // the toolkit's identity of the item
    void* window = nullptr;  // the toolkit's window that holds it
    std::string name;        // its region's name, as the automation knows it
    TabOrder order = TabOrder::Reading;
    bool text_field = false;  // reached, it takes the typing
    DrawnRect rect;           // brought into view when reached
};

struct ScreenRegions {
    std::vector<NavRow> navigation_rows;
    std::vector<TabStop> tab_stops;
    std::unordered_map<std::string, float> scroll_offsets;
    std::string_view layout;  // "narrow", "wide", "wide, figures and explanation as tabs"; empty at first
    std::map<std::string, DrawnRect> regions;
    bool figures_as_tabs = false;
};
ScreenRegions new_screen_regions();

enum class NavigationOverride : std::uint8_t { Hidden, Shown, Automatic };
// The navigation panel is shown from this window width on, unless overridden.
inline constexpr float navigation_from_width = 900;
inline bool navigation_visible(NavigationOverride state, float screen_width) {
    return state == NavigationOverride::Shown ||
           (state == NavigationOverride::Automatic && screen_width >= navigation_from_width);
}

// The text cursor's blink: which field it is in, since when it blinks, and the
// phase the toolkit was last given.
struct CaretBlink {
    std::uint32_t field = 0;  // the toolkit's id of the active text field; 0 for none
    Instant since{};
    float given = 0;
};

struct App {
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    std::string title;  // the program's title, which the window shows
    Page page;          // what the central panel shows
    // One-shot: the navigation tree opens and shows this (model id, key) row, the
    // model's own row for an empty key, in the next frame that draws it.
    std::optional<std::pair<std::string, std::string>> reveal;
    // The (model id, key) the user chose among the readings of the question.
    std::optional<std::pair<std::string, std::string>> chosen;
    std::string ask_text;                       // the ask box's contents
    std::vector<std::string> history;           // questions submitted, oldest first
    std::optional<std::size_t> history_cursor;  // the entry shown while browsing with the arrows
    std::string asked_question;                 // the question whose reading is shown
    std::optional<QuestionRead> reading;        // the last question that a capability read
    std::optional<UnreadQuestion> unread;       // the last question that nothing read
    // The first required input left empty after a chosen reading, or the reading's first need.
    std::optional<std::string> missing_input;
    // The last question submitted and the last compute started: a worker's result
    // of another number is dropped when it arrives.
    std::uint64_t ask_generation = 0;
    std::uint64_t compute_generation = 0;
    bool asking = false;                 // a question is being read
    std::optional<Instant> compute_due;  // the last edit that awaits its delayed compute
    // The last frame ended with work in flight: a frame that takes in new figures
    // starts their rasters only as it draws them, so the next one is not settled yet.
    bool busy_after_frame = false;
    CaretBlink caret;
    std::optional<std::size_t> enlarged;           // the figure in the enlarged view
    std::optional<std::uint64_t> pending_enlarge;  // --enlarge: a figure index
    bool about_open = false;
    // Automatic shows the navigation panel when the window is at least 900 points wide.
    NavigationOverride navigation = NavigationOverride::Automatic;
    bool ask_focused = false;               // the ask field held the keyboard as the last frame ended
    bool typing = false;                    // some text field held the keyboard as the last frame ended
    bool search_focused = false;            // the same for the search field
    std::string ask_shown;                  // the ask text as the field last left it
    float navigation_width = 280;           // points, as the user dragged it
    std::optional<float> navigation_slide;  // 0 hidden to 1 shown; none before the first frame
    float ask_height = 96;                  // the ask panel's height in the last frame
    std::string searching;                  // the search box's contents
    std::size_t search_selection = 0;       // the highlighted row of the search results
    bool focus_search = false;              // the search box takes the keyboard in this frame
    bool focus_ask = true;                  // the same for the ask box; false while automation drives
    bool dark = true;
    Renderer renderer = Renderer::OpenGl;  // the renderer that runs the window
    bool automated = false;                // a script or the control mode drives the window
    bool animations = true;  // off while automation drives, for pictures that do not depend on timing
    // The screen as the last frame laid it out: points, and pixels per point.
    float screen_width = 1280, screen_height = 800, pixels_per_point = 1;
    AutomationHandle automation{nullptr, nullptr};      // present for a script or the control mode
    std::optional<ScrollRequest> scroll_request;        // a pending scroll of a named area
    std::vector<Action> actions;                        // gestures of this frame, performed at its end
    ScreenRegions regions = new_screen_regions();       // what this frame draws
    ScreenRegions last_regions = new_screen_regions();  // what the previous frame drew
    WorkerSender worker_tx;                             // cloned into every worker
    WorkerReceiver worker_rx;                           // drained at the start of every frame
    ToolkitLink toolkit;
    // Every text the frame drew; the window's tests and the automation read it.
    DrawingRecord drawn;

  private:
    explicit App(std::pair<WorkerSender, WorkerReceiver> channel);
};

// The open capability page, or none.
CapabilityPage* capability_page(App& app);
const CapabilityPage* capability_page(const App& app);

}  // namespace torven
