// ImGui 1.86 blinks its cursor on a fixed 1.2 s cycle (0.8 s on) counted by the
// field's own timer, which it advances by the frame's time just before it
// draws. The phase is ours, so each frame hands the timer a value that lands in
// the toolkit's "on" or "off" span after that advance. A timer found elsewhere
// than where it was left means that the toolkit reset it: the user typed or
// clicked, and the blink starts again with the cursor shown.
#include "ui/caret_blink.hpp"

#include <chrono>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/app.hpp"

namespace torven {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds half_period{500};
// Timer values inside the toolkit's shown span (0 to 0.8 s) and its hidden one (0.8 to 1.2 s).
constexpr float timer_shown = 0.4f, timer_hidden = 1.0f;
// Far below any two values the toolkit's reset can leave, far above rounding.
constexpr float timer_tolerance = 1e-3f;

}  // namespace

void blink_caret(App& app) {
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigInputTextCursorBlink = !app.automated;
    CaretBlink& caret = app.caret;
    const ImGuiID active = ImGui::GetActiveID();
    ImGuiInputTextState* state = active != 0 ? ImGui::GetInputTextState(active) : nullptr;
    if (state == nullptr || app.automated) {
        caret.field = 0;
        return;
    }
    const Instant now = app.toolkit.now();
    if (state->ID != caret.field || std::fabs(state->CursorAnim - caret.given) > timer_tolerance) {
        caret.field = state->ID;
        caret.since = now;
    }
    const auto passed = std::chrono::duration_cast<milliseconds>(now - caret.since);
    const milliseconds into_half = passed % half_period;
    const bool shown = (passed / half_period) % 2 == 0;
    caret.given = shown ? timer_shown : timer_hidden;
    state->CursorAnim = caret.given - io.DeltaTime;
    if (app.toolkit.repaint_after) app.toolkit.repaint_after(half_period - into_half);
}

std::optional<bool> caret_drawn() {
    const ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetActiveID());
    if (state == nullptr) return std::nullopt;
    // The toolkit's own test, on the timer as it left it.
    return !ImGui::GetIO().ConfigInputTextCursorBlink || state->CursorAnim <= 0.0f ||
           std::fmod(state->CursorAnim, 1.2f) <= 0.8f;
}

}  // namespace torven
