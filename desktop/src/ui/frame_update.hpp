// The App's frame: the workers' messages taken in, the automation's turn, the
// keys the page consumes, the panels and the two floating windows, and at the
// end the queued actions performed. Also the filter that keeps the user's raw
// input away while automation drives the window.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "automation/automation_run.hpp"

namespace torven {

struct App;

// The keys the frame consumes, taken out of the event stream by the platform
// before the toolkit sees them (plain Enter is seen by both).
struct FrameKeys {
    bool ctrl_enter = false, enter = false, right = false, left = false, escape = false;
    bool ctrl_k = false, ctrl_l = false;
    // While the ask field has the keyboard: plain Enter and the arrows, which it never sees.
    bool ask_enter = false, up = false, down = false;
    // Tab and Shift+Tab while no text field has the keyboard: they step through the tab stops.
    bool tab = false, back_tab = false;
};
// Which keys the platform takes, decided on the state the previous frame left.
struct KeyUse {
    bool ctrl_enter = false, arrows = false, escape = false, ask = false, tab = false;
};
KeyUse consumed_keys(const App& app);
// The name of the tab stop the keyboard is on after the last frame; empty for none.
std::string focused_control(const App& app);

void update_frame(App& app, const FrameKeys& keys,
                  const std::optional<WindowPicture>& picture = std::nullopt);

// The kinds of raw events the window collects before a frame.
enum class RawEventKind { Key, Text, Pointer, Button, Wheel, FileDrop, Window, Quit, Repaint, Screenshot };
struct RawEvent {
    RawEventKind kind;
    std::size_t source = 0;  // the platform's own index of the event
};
struct RawInput {
    std::vector<RawEvent> events;
    bool pointer_gone = false;     // the pointer left the window
    bool clear_modifiers = false;  // no modifier key is held
};
// While automation drives, only the window system's own events and screenshots pass.
void filter_raw_input(const App& app, RawInput& input);

}  // namespace torven
