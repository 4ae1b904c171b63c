// Every wait is a state tested once a frame; nothing here blocks the frame.
// Each step is answered by exactly one JSON line, and a script's run ends with
// the done line, the exit status and the window's close. A step begins only in
// the frame after the one that answered the step before it.
#include <fmt/format.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "action/action_args.hpp"
#include "app/app.hpp"
#include "automation/automation_run.hpp"
#include "automation/frame_record.hpp"
#include "automation/page_regions.hpp"
#include "program/exit_status.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using namespace std::chrono_literals;

constexpr auto settle_time = 120ms;
constexpr std::uint32_t settle_frames = 5;
constexpr auto idle_timeout = 120s;
constexpr auto picture_timeout = 20s;
constexpr auto size_timeout = 10s;
constexpr std::uint32_t size_frames = 600;
constexpr auto control_poll = 50ms;

constexpr std::string_view video_only_note = "not recording: this shows only in a video";
constexpr std::string_view size_note = "the window could not take that size here (the screen may be smaller)";

std::mutex& sink_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::function<void(std::string_view)>& reply_sink() {
    static auto* sink = new std::function<void(std::string_view)>;
    return *sink;
}

// Write and flush failures are dropped: a closed standard output never stops a run.
void write_line(const tn::JsonValue& line) {
    const std::string text = tn::json_compact(line) + "\n";
    std::lock_guard hold(sink_lock());
    if (reply_sink()) {
        reply_sink()(text);
        return;
    }
    (void)std::fwrite(text.data(), 1, text.size(), stdout);
    (void)std::fflush(stdout);
}

tn::JsonValue count(std::uint64_t n) {
    return tn::JsonValue::number(static_cast<std::int64_t>(n));
}

// A whole measure written as a JSON float: 1600 as 1600.0.
tn::JsonValue whole_float(double x) {
    const double rounded = std::round(x);
    const auto text = tn::json_double_text(rounded);
    return text ? tn::JsonValue::number_text(*text) : tn::JsonValue::null();
}

tn::JsonValue note_reply(std::string_view note) {
    return tn::JsonValue::object({{"note", tn::JsonValue::string(std::string(note))}});
}

void finish_step_after_idle(Automation& run, bool wait, tn::JsonValue value, float hold, Instant now) {
    if (run.recorder) {
        run.state = AwaitIdle{TakePicture{HoldFrames{std::move(value), nullptr, hold}}, now, now, 0, true};
        return;
    }
    run.state = AwaitIdle{ReportResult{std::move(value)}, now, now, 0, wait};
}

void enter_await_idle(Automation& run, AfterIdle then, Instant now) {
    run.state = AwaitIdle{std::move(then), now, now, 0, true};
}

bool is_png_name(const std::filesystem::path& path) {
    return ascii_lower(path.extension().string()) == ".png";
}

// Beside the file, then renamed over it: a write that fails half-way leaves the old file whole.
tn::Result<void, std::string> write_in_place(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path beside = path;
    beside += ".part";
    std::FILE* file = std::fopen(beside.c_str(), "wb");
    if (file == nullptr) return tn::unexpected(std::generic_category().message(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int error = errno;
    if (std::fclose(file) != 0 || !written) {
        std::error_code ignored;
        std::filesystem::remove(beside, ignored);
        return tn::unexpected(written ? std::string("the file could not be written")
                                      : std::generic_category().message(error));
    }
    std::error_code renamed;
    std::filesystem::rename(beside, path, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(beside, ignored);
        return tn::unexpected(renamed.message());
    }
    return {};
}

FigureRaster cut(const FigureRaster& image, const PixelRect& r) {
    const std::uint32_t x = std::min(r.x, image.width), y = std::min(r.y, image.height);
    const std::uint32_t w = std::min(r.width, image.width - x), h = std::min(r.height, image.height - y);
    FigureRaster out;
    out.width = w;
    out.height = h;
    out.pixels.resize(std::size_t{w} * h * 4);
    for (std::uint32_t row = 0; row < h; ++row) {
        const auto from =
            image.pixels.begin() + static_cast<std::ptrdiff_t>((std::size_t{y + row} * image.width + x) * 4);
        std::copy(from, from + static_cast<std::ptrdiff_t>(std::size_t{w} * 4),
                  out.pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t{row} * w * 4));
    }
    return out;
}

void save_screenshot(Automation& run, App& app, const SaveScreenshot& purpose, const WindowPicture& picture) {
    auto image = picture_to_rgba(picture);
    if (!image) return write_step_reply(run, app, tn::unexpected(image.error()));
    if (purpose.region) {
        auto rect = region_rect(*purpose.region, app, picture.pixels_per_point, image->width, image->height);
        if (!rect) return write_step_reply(run, app, tn::unexpected(rect.error()));
        *image = cut(*image, *rect);
    }
    const std::string shown = purpose.path.string();
    const auto failed = [&](std::string_view why) {
        write_step_reply(run, app, tn::unexpected(fmt::format("could not save {}: {}", shown, why)));
    };
    if (!is_png_name(purpose.path)) return failed("pictures are written as .png files");
    const auto png = encode_png_fast(*image);
    if (!png) return failed("the picture could not be encoded");
    if (auto written = write_in_place(purpose.path, *png); !written) return failed(written.error());
    if (run.frame_record) {
        auto record = write_frame_record(*run.frame_record, app, picture.pixels_per_point);
        if (!record) return write_step_reply(run, app, tn::unexpected(record.error()));
    }
    write_step_reply(run, app,
                     tn::JsonValue::object(
                         {{"file", tn::JsonValue::string(shown)},
                          {"width", count(image->width)},
                          {"height", count(image->height)},
                          {"renderer", tn::JsonValue::string(std::string(renderer_name(app.renderer)))}}));
}

void begin_recording(Automation& run, App& app, const BeginRecording& purpose, const WindowPicture& picture) {
    auto image = picture_to_rgba(picture);
    if (!image) return write_step_reply(run, app, tn::unexpected(image.error()));
    auto recorder = start_recording(
        {purpose.path, app.dark, purpose.fps, purpose.hold, purpose.pointer, purpose.frames}, *image);
    if (!recorder) return write_step_reply(run, app, tn::unexpected(recorder.error()));
    run.recorder = std::move(*recorder);
    write_step_reply(run, app,
                     tn::JsonValue::object({{"recording", tn::JsonValue::string(purpose.path.string())},
                                            {"width", count(run.recorder->width)},
                                            {"height", count(run.recorder->height)},
                                            {"fps", count(run.recorder->fps)}}));
}

void hold_frames(Automation& run, App& app, const HoldFrames& purpose) {
    if (run.recorder) run.recorder->dark = app.dark;
    if (purpose.next) {
        run.state = purpose.next->state;
        return;
    }
    write_step_reply(run, app, purpose.value);
}

void use_picture(Automation& run, App& app, const PicturePurpose& purpose, const WindowPicture& picture) {
    if (const auto* save = std::get_if<SaveScreenshot>(&purpose))
        return save_screenshot(run, app, *save, picture);
    if (const auto* begin = std::get_if<BeginRecording>(&purpose))
        return begin_recording(run, app, *begin, picture);
    hold_frames(run, app, std::get<HoldFrames>(purpose));
}

std::optional<ScriptStep> next_step(Automation& run) {
    if (!run.pending.empty()) {
        ScriptStep step = std::move(run.pending.front());
        run.pending.pop_front();
        return step;
    }
    if (auto* queue = std::get_if<ScriptQueue>(&run.source)) {
        if (queue->steps.empty()) return std::nullopt;
        ScriptStep step = std::move(queue->steps.front());
        queue->steps.pop_front();
        return step;
    }
    return std::nullopt;
}

// The actions the driver carries out itself, in the order of the step table.
bool driver_step(Automation& run, App& app, const ScriptStep& step, float hold, Instant now) {
    const Action& action = step.action;
    if (const auto* resize = std::get_if<act::Resize>(&action)) {
        (void)perform_action(app, action);
        run.state = AwaitSize{now, resize->width, resize->height, 0, hold};
    } else if (const auto* wait = std::get_if<act::Wait>(&action)) {
        run.state =
            Sleep{ReportResult{tn::JsonValue::null()}, now + std::chrono::milliseconds(wait->milliseconds)};
    } else if (std::holds_alternative<act::WaitIdle>(action)) {
        enter_await_idle(run, ReportResult{tn::JsonValue::null()}, now);
    } else if (const auto* shot = std::get_if<act::Screenshot>(&action)) {
        enter_await_idle(run, TakePicture{SaveScreenshot{output_path(run.out_dir, shot->file), shot->region}},
                         now);
    } else if (std::holds_alternative<act::State>(action)) {
        write_step_reply(
            run, app,
            tn::unexpected(std::string("the state report comes with a later part of this program")));
    } else if (std::holds_alternative<act::Quit>(action)) {
        write_step_reply(run, app, tn::JsonValue::null());
        if (!std::holds_alternative<DriverDone>(run.state)) finish_automation(run);
    } else if (std::holds_alternative<act::Intent>(action)) {
        write_step_reply(
            run, app, tn::unexpected(std::string("typed commands come with a later part of this program")));
    } else if (const auto* start = std::get_if<act::RecordStart>(&action)) {
        if (run.recorder) {
            write_step_reply(
                run, app, tn::unexpected(std::string("a recording is running already (record stop first)")));
        } else {
            if (start->fps) run.fps = *start->fps;
            enter_await_idle(run,
                             TakePicture{BeginRecording{output_path(run.out_dir, start->file), run.fps,
                                                        run.hold, run.pointer, run.frames}},
                             now);
        }
    } else if (std::holds_alternative<act::RecordStop>(action)) {
        if (!run.recorder) {
            write_step_reply(run, app, tn::unexpected(std::string("nothing is being recorded")));
        } else {
            Recorder recorder = std::move(*run.recorder);
            run.recorder.reset();
            auto report = finish_recording(std::move(recorder));
            if (!report) return write_step_reply(run, app, tn::unexpected(report.error())), true;
            write_step_reply(run, app, tn::JsonValue::object({{"recording", std::move(*report)}}));
        }
    } else if (std::holds_alternative<act::Caption>(action) || std::holds_alternative<act::Title>(action) ||
               std::holds_alternative<act::Narrate>(action) || std::holds_alternative<act::Chapter>(action) ||
               std::holds_alternative<act::Zoom>(action) || std::holds_alternative<act::Highlight>(action)) {
        // The recorder's overlays: without a recording they have nothing to show on.
        write_step_reply(run, app, note_reply(video_only_note));
    } else {
        return false;
    }
    return true;
}

void take_step(Automation& run, App& app, Instant now) {
    auto step = next_step(run);
    if (!step) {
        if (std::holds_alternative<ScriptQueue>(run.source)) finish_automation(run);
        return;
    }
    ++run.step_count;
    run.step_text = action_text(step->action);
    const float hold = step->hold.value_or(run.hold);
    if (driver_step(run, app, *step, hold, now)) return;
    StepResult result = perform_action(app, step->action);
    if (!result) return write_step_reply(run, app, result);
    finish_step_after_idle(run, step->wait, std::move(*result), hold, now);
}

void go_on_after_idle(Automation& run, App& app, AfterIdle then, bool timed_out, Instant now) {
    if (auto* report = std::get_if<ReportResult>(&then)) {
        if (timed_out)
            return write_step_reply(
                run, app, tn::unexpected(std::string("the window did not become idle within 120 s")));
        return write_step_reply(run, app, report->result);
    }
    if (auto* picture = std::get_if<TakePicture>(&then)) {
        run.state = AwaitPicture{std::move(picture->purpose), now, false};
        return;
    }
    if (std::holds_alternative<ReportState>(then))
        return write_step_reply(
            run, app,
            tn::unexpected(std::string("the state report comes with a later part of this program")));
    write_step_reply(run, app,
                     tn::unexpected(std::string("typed commands come with a later part of this program")));
}

void await_idle(Automation& run, App& app, AwaitIdle wait, Instant now) {
    ++wait.frames;
    const bool busy = app_is_busy(app) || run.busy_after_frame;
    if (busy) wait.last_busy = now;
    const bool settled =
        !wait.strict || (!busy && wait.frames > settle_frames && now - wait.last_busy >= settle_time);
    if (settled) return go_on_after_idle(run, app, std::move(wait.then), false, now);
    if (now - wait.since > idle_timeout) return go_on_after_idle(run, app, std::move(wait.then), true, now);
    run.state = std::move(wait);
}

void sleep(Automation& run, App& app, Sleep wait, Instant now) {
    if (now >= wait.until) {
        run.state = AwaitIdle{std::move(wait.then), now, now, 0, false};
        return;
    }
    if (app.toolkit.repaint_after)
        app.toolkit.repaint_after(std::chrono::ceil<std::chrono::milliseconds>(wait.until - now));
    run.state = std::move(wait);
}

void await_size(Automation& run, App& app, AwaitSize wait, Instant now) {
    const float width = app.screen_width, height = app.screen_height;
    const bool matched = std::abs(width - wait.width) < 1.0f && std::abs(height - wait.height) < 1.0f;
    if (wait.frames > size_frames || matched || now - wait.started > size_timeout) {
        auto value = tn::JsonValue::object({{"width", whole_float(width)}, {"height", whole_float(height)}});
        if (!matched) value.append_member("note", tn::JsonValue::string(std::string(size_note)));
        finish_step_after_idle(run, true, std::move(value), wait.hold, now);
        return;
    }
    ++wait.frames;
    run.state = std::move(wait);
}

void await_picture(Automation& run, App& app, AwaitPicture wait, const std::optional<WindowPicture>& picture,
                   Instant now) {
    if (!wait.requested) {
        run.picture_wanted = true;
        wait.requested = true;
        run.state = std::move(wait);
        return;
    }
    if (!picture) {
        if (now - wait.asked_at > picture_timeout)
            return write_step_reply(
                run, app, tn::unexpected(std::string("the renderer gave no picture of the window")));
        run.picture_wanted = true;
        run.state = std::move(wait);
        return;
    }
    use_picture(run, app, wait.purpose, *picture);
}

void ask_for_next_frame(const Automation& run, App& app) {
    if (std::holds_alternative<DriverDone>(run.state)) return;
    if (std::holds_alternative<DriverIdle>(run.state) && !run.script_run) {
        if (app.toolkit.repaint_after) app.toolkit.repaint_after(control_poll);
        return;
    }
    if (app.toolkit.repaint) app.toolkit.repaint();
}

}  // namespace

AutomationHandle script_run(std::deque<ScriptStep> steps, std::filesystem::path out_dir) {
    AutomationHandle run(new Automation, [](Automation* r) { delete r; });
    run->source = ScriptQueue{std::move(steps)};
    run->out_dir = std::move(out_dir);
    return run;
}

bool app_is_busy(const App& app) {
    if (app.asking || app.compute_due || !app.actions.empty() || app.scroll_request) return true;
    const CapabilityPage* page = capability_page(app);
    if (page == nullptr) return false;
    if (page->computing) return true;
    for (const ShownFigure& figure : page->figures)
        for (const TextureSlot& slot : figure.slots)
            if (slot.in_flight) return true;
    return false;
}

void write_step_reply(Automation& run, App&, const StepResult& result) {
    auto line = tn::JsonValue::object(
        {{"step", count(run.step_count)}, {"action", tn::JsonValue::string(run.step_text)}});
    if (!result) {
        line.append_member("ok", tn::JsonValue::boolean(false));
        line.append_member("error", tn::JsonValue::string(result.error()));
        run.failed = true;
    } else {
        line.append_member("ok", tn::JsonValue::boolean(true));
        // The reply's own keys stay: a result's "ok" must not end a step that succeeded.
        if (result->is_object())
            for (const tn::JsonMember& member : result->members())
                if (member.key != "step" && member.key != "action" && member.key != "ok" &&
                    member.key != "error")
                    line.append_member(member.key, member.value);
    }
    if (run.recorder) {
        const double fps = run.recorder->fps == 0 ? 1.0 : run.recorder->fps;
        const double seconds =
            std::round(static_cast<double>(run.recorder->frames_written) / fps * 1000) / 1000;
        const auto text = tn::json_double_text(seconds);
        line.append_member("video_seconds", text ? tn::JsonValue::number_text(*text) : tn::JsonValue::null());
    }
    write_line(line);
    if (run.script_run && !result) {
        finish_automation(run);
        return;
    }
    run.state = DriverIdle{};
}

void finish_automation(Automation& run) {
    if (run.recorder) {
        Recorder recorder = std::move(*run.recorder);
        run.recorder.reset();
        auto report = finish_recording(std::move(recorder));
        auto line = tn::JsonValue::object({{"action", tn::JsonValue::string("record stop")}});
        if (report) {
            line.append_member("ok", tn::JsonValue::boolean(true));
            line.append_member("recording", std::move(*report));
        } else {
            run.failed = true;
            line.append_member("ok", tn::JsonValue::boolean(false));
            line.append_member("error", tn::JsonValue::string(report.error()));
        }
        write_line(line);
    }
    if (run.script_run) {
        write_line(tn::JsonValue::object({{"done", tn::JsonValue::boolean(true)},
                                          {"step", count(run.step_count)},
                                          {"ok", tn::JsonValue::boolean(!run.failed)}}));
        exit_status.store(run.failed ? 1 : 0);
    }
    run.state = DriverDone{};
    run.close_window = true;
}

std::filesystem::path output_path(const std::filesystem::path& out_dir, const std::string& file) {
    std::filesystem::path path = file;
    if (!path.is_absolute()) path = out_dir / path;
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    return path;
}

tn::Result<FigureRaster, std::string> picture_to_rgba(const WindowPicture& picture) {
    const FigureRaster& image = picture.image;
    if (image.pixels.size() / 4 / std::max<std::size_t>(image.width, 1) < image.height ||
        image.pixels.size() < std::size_t{image.width} * image.height * 4)
        return tn::unexpected(std::string("the picture has no pixels"));
    return image;
}

tn::JsonValue file_reply(const std::filesystem::path& path) {
    return tn::JsonValue::object({{"file", tn::JsonValue::string(path.string())}});
}

std::string write_error_message(const std::filesystem::path& path, std::string_view error) {
    return fmt::format("could not write {}: {}", path.string(), error);
}

void automation_frame(Automation& run, App& app, const std::optional<WindowPicture>& picture) {
    const Instant now = app.toolkit.now();
    run.picture_wanted = false;
    DriverState state = std::exchange(run.state, DriverIdle{});
    if (std::holds_alternative<DriverIdle>(state)) {
        take_step(run, app, now);
    } else if (auto* wait = std::get_if<AwaitIdle>(&state)) {
        await_idle(run, app, std::move(*wait), now);
    } else if (auto* sleeping = std::get_if<Sleep>(&state)) {
        sleep(run, app, std::move(*sleeping), now);
    } else if (auto* sizing = std::get_if<AwaitSize>(&state)) {
        await_size(run, app, std::move(*sizing), now);
    } else if (auto* asked = std::get_if<AwaitPicture>(&state)) {
        await_picture(run, app, std::move(*asked), picture, now);
    } else if (auto* typing = std::get_if<Typing>(&state)) {
        // Typing is a recording's; without a recorder the step is performed whole.
        StepResult result = perform_action(app, typing->step.action);
        if (!result) {
            write_step_reply(run, app, result);
        } else {
            finish_step_after_idle(run, typing->step.wait, std::move(*result),
                                   typing->step.hold.value_or(run.hold), now);
        }
    } else {
        run.state = DriverDone{};
    }
    ask_for_next_frame(run, app);
}

void set_reply_sink(std::function<void(std::string_view line)> sink) {
    std::lock_guard hold(sink_lock());
    reply_sink() = std::move(sink);
}

}  // namespace torven
