// The automation run that the App holds while a script drives the window: its
// queue of steps, the state of the step under way, and the driver that takes
// one state a frame. Only the screenshot script's steps are here: a strict
// wait for an idle window, the window's picture and its file.
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "action/action.hpp"
#include "app/app.hpp"
#include "automation/perform_action.hpp"
#include "figures/figure_raster.hpp"

namespace torven {

struct SaveScreenshot {
    std::filesystem::path path;
    std::optional<std::string> region;
};

struct DriverIdle {};
struct AwaitIdle {
    std::variant<StepResult, SaveScreenshot> then;
    Instant since, last_busy;
    std::uint32_t frames = 0;
    bool strict = true;
};
struct AwaitPicture {
    SaveScreenshot purpose;
    Instant asked_at;
    bool requested = false;
};
struct DriverDone {};
using DriverState = std::variant<DriverIdle, AwaitIdle, AwaitPicture, DriverDone>;

// What the window gives the driver each frame: the picture it was asked for, if it came.
struct WindowPicture {
    FigureRaster image;  // whole window, rows top to bottom, RGBA
    float pixels_per_point = 1;
};

struct AutomationRun {
    std::deque<Action> steps;
    std::filesystem::path out_dir;  // where relative file names go
    DriverState state = DriverIdle{};
    std::uint64_t step_count = 0;
    std::string step_text;
    bool failed = false;
    bool picture_wanted = false;                        // the window should read its pixels after this frame
    bool close_window = false;                          // the run is over: the window closes
    std::optional<std::filesystem::path> frame_record;  // TORVEN_FRAME_RECORD
};

// A run of a script's steps, written to standard output as it goes.
AutomationHandle script_run(std::deque<Action> steps, std::filesystem::path out_dir);

// The driver's work for this frame; the picture is the one asked for in an earlier frame.
void automation_frame(AutomationRun& run, App& app, const std::optional<WindowPicture>& picture);

// The idle test of the driver's waits.
bool app_is_busy(const App& app);

// Where a reply line goes; standard output unless a test takes the lines.
void set_reply_sink(std::function<void(std::string_view line)> sink);

}  // namespace torven
