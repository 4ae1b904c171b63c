// The automation record that the App holds while a script drives the window:
// where its steps come from, the state of the step under way, the recording
// settings, and the driver that takes one state a frame. Every wait is a state
// tested again in the next frame; nothing here blocks a frame.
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
#include "action/action_object.hpp"
#include "app/app.hpp"
#include "automation/perform_action.hpp"
#include "automation/state_report.hpp"
#include "figures/figure_raster.hpp"
#include "narrate/narration_settings.hpp"
#include "record/recorder.hpp"
#include "tn/json_value.hpp"
#include "workers/workers.hpp"

namespace torven {

struct DriverBox;

struct SaveScreenshot {
    std::filesystem::path path;
    std::optional<std::string> region;
};
struct BeginRecording {
    std::filesystem::path path;
    std::uint32_t fps = 30;
    float hold = 1.2f;
    bool pointer = true, frames = false;
};
struct HoldFrames {
    tn::JsonValue value = tn::JsonValue::null();
    std::shared_ptr<const DriverBox> next;  // the state to go on with, or none: report the value
    float hold = 0;
};
using PicturePurpose = std::variant<SaveScreenshot, BeginRecording, HoldFrames>;

struct ReportResult {
    StepResult result;
};
struct TakePicture {
    PicturePurpose purpose;
};
struct ReportState {
    std::optional<std::filesystem::path> file;
};
struct RunPlan {
    std::string sentence;
    bool run = true;
};
using AfterIdle = std::variant<ReportResult, TakePicture, ReportState, RunPlan>;

struct DriverIdle {};
struct AwaitIdle {
    AfterIdle then;
    Instant last_busy, since;
    std::uint32_t frames = 0;
    bool strict = true;
};
struct Sleep {
    AfterIdle then;
    Instant until;
};
struct AwaitSize {
    Instant started;
    float width = 0, height = 0;  // points
    std::uint32_t frames = 0;
    float hold = 0;
};
struct AwaitPicture {
    PicturePurpose purpose;
    Instant asked_at;
    bool requested = false;
};
struct Typing {
    std::deque<std::string> prefixes;
    ScriptStep step;
    float delay = 0;
    bool ask = false;
};
struct DriverDone {};
using DriverState = std::variant<DriverIdle, AwaitIdle, Sleep, AwaitSize, AwaitPicture, Typing, DriverDone>;

struct DriverBox {
    DriverState state;
};

// A script's remaining steps.
struct ScriptQueue {
    std::deque<ScriptStep> steps;
};
// One message of the control mode's reader: a line, or none for the end of its
// input, which comes only after every line sent before it.
using ControlInput = ControlLine;
// The lines of standard input, as the control mode's reader hands them over.
struct ControlChannel {
    std::function<std::optional<ControlInput>()> try_receive;  // none: nothing has come yet
};
using StepSource = std::variant<ScriptQueue, ControlChannel>;

// What the window gives the driver each frame: the picture it was asked for, if it came.
struct WindowPicture {
    FigureRaster image;  // whole window, rows top to bottom, RGBA
    float pixels_per_point = 1;
};

struct Automation {
    std::optional<Recorder> recorder;
    std::deque<ScriptStep> pending;  // steps taken before the source's: a plan's, a step put back
    std::string step_text;
    std::filesystem::path out_dir;           // where relative file names go
    NarrationSettings narration;             // the run's, copied into each recording
    bool silent_narration_reported = false;  // the once-per-run line on standard error
    StepSource source = ScriptQueue{};
    std::optional<std::string> revealed_step;
    DriverState state = DriverIdle{};
    std::uint64_t step_count = 0;  // the script's own steps started so far
    bool step_counted = true;      // the current step has a number: its reply carries "step"
    std::uint32_t fps = 30;
    float hold = 1.2f;
    bool pointer = true;
    bool frames = false;
    bool failed = false;
    bool script_run = true;
    bool awaiting_line = false;  // this frame found no line of the control mode waiting

    // The window's side of the run.
    bool picture_wanted = false;                        // the window should read its pixels after this frame
    bool close_window = false;                          // the run is over: the window closes
    std::optional<std::filesystem::path> frame_record;  // TORVEN_FRAME_RECORD
};

// A run of a script's steps, written to standard output as it goes.
AutomationHandle script_run(std::deque<ScriptStep> steps, std::filesystem::path out_dir);
// A run of the lines that come through the channel, each answered with the state report.
AutomationHandle control_run(ControlChannel channel, std::filesystem::path out_dir);

// The driver's work for this frame; the picture is the one asked for in an earlier frame.
void automation_frame(Automation& run, App& app, const std::optional<WindowPicture>& picture);

// The reply line of the current step; a failed step of a script ends the run.
void write_step_reply(Automation& run, App& app, const StepResult& result);
// The closing lines, the exit status of a script, and the window's close.
void finish_automation(Automation& run);

// Recording helpers of the driver: words of a caption read at 2.6 a second, at
// least 2.5 s; the prefixes a text is typed in, at most 14 of them.
float caption_seconds(std::string_view text);
std::deque<std::string> typing_prefixes(std::string_view text);
tn::Result<void, std::string> hold_milliseconds(Recorder& recorder, std::uint64_t milliseconds);

// The narration step: speaks the text (when a command is set), places it on the
// recording and replies {"seconds", "spoken", and "note" when nothing was spoken}.
tn::Result<tn::JsonValue, std::string> speak_to_wav(Automation& run, std::string_view text,
                                                    const std::optional<std::string>& caption, bool wait);

// The idle test of the driver's waits, which is the state report's.
inline bool app_is_busy(const App& app) {
    return !window_is_idle(app);
}

// An absolute name as it is, any other inside the folder; the parent folders are made.
std::filesystem::path output_path(const std::filesystem::path& out_dir, const std::string& file);
tn::Result<FigureRaster, std::string> picture_to_rgba(const WindowPicture& picture);
tn::JsonValue file_reply(const std::filesystem::path& path);
std::string write_error_message(const std::filesystem::path& path, std::string_view error);

// Where a reply line goes; standard output unless a test takes the lines.
void set_reply_sink(std::function<void(std::string_view line)> sink);

}  // namespace torven
