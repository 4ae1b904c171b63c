// Every wait is a state tested once a frame; nothing here blocks the frame.
// Each step is answered by exactly one JSON line, and a script's run ends with
// the done line, the exit status and the window's close.
#include <fmt/format.h>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "app/app.hpp"
#include "automation/automation_run.hpp"
#include "automation/frame_record.hpp"
#include "program/exit_status.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using namespace std::chrono_literals;

constexpr auto settle_time = 120ms;
constexpr std::uint32_t settle_frames = 5;
constexpr auto idle_timeout = 120s;
constexpr auto picture_timeout = 20s;

std::mutex& sink_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::function<void(std::string_view)>& reply_sink() {
    static auto* sink = new std::function<void(std::string_view)>;
    return *sink;
}

void write_line(const tn::JsonValue& line) {
    const std::string text = tn::json_compact(line) + "\n";
    std::lock_guard hold(sink_lock());
    if (reply_sink()) {
        reply_sink()(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void finish_automation(AutomationRun& run) {
    write_line(
        tn::JsonValue::object({{"done", tn::JsonValue::boolean(true)},
                               {"step", tn::JsonValue::number(static_cast<std::int64_t>(run.step_count))},
                               {"ok", tn::JsonValue::boolean(!run.failed)}}));
    exit_status.store(run.failed ? 1 : 0);
    run.state = DriverDone{};
    run.close_window = true;
}

void write_step_reply(AutomationRun& run, const StepResult& result) {
    auto line =
        tn::JsonValue::object({{"step", tn::JsonValue::number(static_cast<std::int64_t>(run.step_count))},
                               {"action", tn::JsonValue::string(run.step_text)}});
    if (!result) {
        line.append_member("ok", tn::JsonValue::boolean(false));
        line.append_member("error", tn::JsonValue::string(result.error()));
        run.failed = true;
    } else {
        line.append_member("ok", tn::JsonValue::boolean(true));
        if (result->is_object())
            for (const tn::JsonMember& member : result->members())
                line.append_member(member.key, member.value);
    }
    write_line(line);
    if (run.failed) {
        finish_automation(run);
        return;
    }
    run.state = DriverIdle{};
}

std::filesystem::path output_path(const std::filesystem::path& out_dir, const std::string& file) {
    std::filesystem::path path = file;
    if (!path.is_absolute()) path = out_dir / path;
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    return path;
}

void take_step(AutomationRun& run, App& app, Instant now) {
    if (run.steps.empty()) {
        finish_automation(run);
        return;
    }
    const Action action = std::move(run.steps.front());
    run.steps.pop_front();
    ++run.step_count;
    run.step_text = action_text(action);
    if (const auto* shot = std::get_if<act::Screenshot>(&action)) {
        run.state =
            AwaitIdle{SaveScreenshot{output_path(run.out_dir, shot->file), shot->region}, now, now, 0, true};
        return;
    }
    StepResult result = perform_action(app, action);
    if (!result) {
        write_step_reply(run, result);
        return;
    }
    run.state = AwaitIdle{std::move(result), now, now, 0, true};
}

void save_screenshot(AutomationRun& run, App& app, const SaveScreenshot& purpose,
                     const WindowPicture& picture) {
    const FigureRaster& image = picture.image;
    if (image.pixels.size() < std::size_t{image.width} * image.height * 4) {
        write_step_reply(run, tn::unexpected(std::string("the picture has no pixels")));
        return;
    }
    if (purpose.region) {
        write_step_reply(
            run,
            tn::unexpected(std::string("a screenshot of one region is not available in this build yet")));
        return;
    }
    const auto png = encode_png(image);
    const auto failed = [&](std::string_view why) {
        write_step_reply(run,
                         tn::unexpected(fmt::format("could not save {}: {}", purpose.path.string(), why)));
    };
    if (purpose.path.extension() != ".png") return failed("only PNG files can be written");
    if (!png) return failed("the picture could not be encoded");
    std::FILE* file = std::fopen(purpose.path.c_str(), "wb");
    if (file == nullptr) return failed(std::generic_category().message(errno));
    const bool written = std::fwrite(png->data(), 1, png->size(), file) == png->size();
    if (std::fclose(file) != 0 || !written) return failed("the file could not be written");
    if (run.frame_record) {
        auto record = write_frame_record(*run.frame_record, app, picture.pixels_per_point);
        if (!record) {
            write_step_reply(run, tn::unexpected(record.error()));
            return;
        }
    }
    write_step_reply(run,
                     tn::JsonValue::object(
                         {{"file", tn::JsonValue::string(purpose.path.string())},
                          {"width", tn::JsonValue::number(image.width)},
                          {"height", tn::JsonValue::number(image.height)},
                          {"renderer", tn::JsonValue::string(std::string(renderer_name(app.renderer)))}}));
}

void await_idle(AutomationRun& run, App& app, AwaitIdle wait, Instant now) {
    ++wait.frames;
    const bool busy = app_is_busy(app);
    if (busy) wait.last_busy = now;
    const bool settled =
        !wait.strict || (!busy && wait.frames > settle_frames && now - wait.last_busy >= settle_time);
    const bool timed_out = now - wait.since > idle_timeout;
    if (!settled && !timed_out) {
        run.state = std::move(wait);
        return;
    }
    if (auto* result = std::get_if<StepResult>(&wait.then)) {
        if (!settled) {
            write_step_reply(run, tn::unexpected(std::string("the window did not become idle within 120 s")));
            return;
        }
        write_step_reply(run, *result);
        return;
    }
    run.state = AwaitPicture{std::get<SaveScreenshot>(std::move(wait.then)), now, false};
}

void await_picture(AutomationRun& run, App& app, AwaitPicture wait,
                   const std::optional<WindowPicture>& picture, Instant now) {
    if (!wait.requested) {
        run.picture_wanted = true;
        wait.requested = true;
        run.state = std::move(wait);
        return;
    }
    if (!picture) {
        if (now - wait.asked_at > picture_timeout) {
            write_step_reply(run, tn::unexpected(std::string("the renderer gave no picture of the window")));
            return;
        }
        run.picture_wanted = true;
        run.state = std::move(wait);
        return;
    }
    save_screenshot(run, app, wait.purpose, *picture);
}

}  // namespace

AutomationHandle script_run(std::deque<Action> steps, std::filesystem::path out_dir) {
    AutomationHandle run(new AutomationRun, [](AutomationRun* r) { delete r; });
    run->steps = std::move(steps);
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

void automation_frame(AutomationRun& run, App& app, const std::optional<WindowPicture>& picture) {
    const Instant now = app.toolkit.now();
    run.picture_wanted = false;
    DriverState state = std::exchange(run.state, DriverIdle{});
    if (std::holds_alternative<DriverIdle>(state)) {
        take_step(run, app, now);
    } else if (auto* wait = std::get_if<AwaitIdle>(&state)) {
        await_idle(run, app, std::move(*wait), now);
    } else if (auto* asked = std::get_if<AwaitPicture>(&state)) {
        await_picture(run, app, std::move(*asked), picture, now);
    } else {
        run.state = DriverDone{};
    }
    if (!std::holds_alternative<DriverDone>(run.state) && app.toolkit.repaint) app.toolkit.repaint();
}

void set_reply_sink(std::function<void(std::string_view line)> sink) {
    std::lock_guard hold(sink_lock());
    reply_sink() = std::move(sink);
}

}  // namespace torven
