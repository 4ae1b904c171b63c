// A toolkit context of the program's own, without a window: the embedded fonts
// installed, frames run with input and a clock that the caller drives. The
// tests and the self-test lay out and draw through it; a frame's picture comes
// from ui/frame_picture.hpp.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "draw/drawing_record.hpp"

struct ImGuiContext;
struct ImDrawData;

namespace torven {

// The keys a frame's input can hold down.
enum class SessionKey { Tab, Up, Down, Enter, Escape, Space };

struct FrameInput {
    float mouse_x = -1, mouse_y = -1;  // points; negative: no pointer over the window
    bool mouse_down = false;
    float seconds = 1.0f / 60;     // since the previous frame
    std::vector<SessionKey> keys;  // held down in this frame
    std::string typed;             // characters typed in this frame
    bool shift = false, ctrl = false;
};

class ToolkitSession {
  public:
    // width and height in points; the session's context becomes the current one.
    ToolkitSession(float width, float height, float pixels_per_point = 1.0f);
    ~ToolkitSession();
    ToolkitSession(const ToolkitSession&) = delete;
    ToolkitSession& operator=(const ToolkitSession&) = delete;

    // One frame: the draw callback runs inside one window that fills the display, between
    // the toolkit's frame start and end. The frame's drawing record is returned; the draw
    // data stays for a picture.
    const DrawingRecord& run_frame(const std::function<void()>& draw, const FrameInput& input = {});
    // The same with no window around the callback, which opens its own as the App's frame does.
    const DrawingRecord& run_bare_frame(const std::function<void()>& draw, const FrameInput& input = {});
    // The mouse cursor that the last frame asked for is the pointing hand.
    bool shows_hand_cursor() const { return hand_cursor_; }
    const DrawingRecord& last_record() const { return record_; }
    ImGuiContext* context() const { return context_; }
    float width() const { return width_; }
    float height() const { return height_; }
    float pixels_per_point() const { return pixels_per_point_; }
    // The last frame's vertices in the style's separator colour, x and y in points.
    std::vector<std::pair<float, float>> separator_points() const;
    // Whether a drop-down, menu or floating window of the toolkit is open after the last frame.
    bool has_open_popup() const;
    // What the last frame gave the renderer to draw.
    ImDrawData* draw_data() const;

  private:
    const DrawingRecord& frame(const std::function<void()>& draw, const FrameInput& input, bool in_window);
    void open_window(const std::function<void()>& draw);
    ImGuiContext* context_ = nullptr;
    float width_, height_, pixels_per_point_;
    DrawingRecord record_;
    bool hand_cursor_ = false;
};

}  // namespace torven
