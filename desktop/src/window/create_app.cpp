// The creator runs on the GUI thread once the renderer is up and the fonts are
// installed: an explicit theme wins over the toolkit's style; a script or a
// screenshot run becomes the App's automation, whose end sets the exit status.
#include "window/create_app.hpp"

#include <fmt/format.h>
#include <filesystem>
#include <memory>
#include <optional>

#include "action/action_args.hpp"
#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "automation/automation_run.hpp"
#include "automation/script_reader.hpp"
#include "data/model_id.hpp"
#include "log/log.hpp"
#include "narrate/narration_settings.hpp"
#include "platform/crash_test.hpp"
#include "platform/data_folder.hpp"
#include "platform/environment.hpp"
#include "platform/line_reader.hpp"
#include "platform/threads.hpp"
#include "program/exit_status.hpp"
#include "program/identity.hpp"
#include "tn/panic.hpp"
#include "ui/app_frame.hpp"
#include "ui/theme.hpp"
#include "workers/workers.hpp"

namespace torven {

namespace {

// A script's theme is read in any case; "toggle" turns the toolkit's own style over.
bool theme_is_dark(const std::optional<std::string>& theme) {
    if (!theme) return toolkit_style_is_dark();
    const auto choice = parse_theme_word(*theme);
    if (!choice) return toolkit_style_is_dark();
    switch (*choice) {
        case ThemeChoice::Dark: return true;
        case ThemeChoice::Light: return false;
        case ThemeChoice::Toggle: break;
    }
    return trim_white(*theme).empty() ? toolkit_style_is_dark() : !toolkit_style_is_dark();
}

// The two values exercise the two kinds of crash report; the comparison is exact.
void run_crash_test() {
    const auto test = env_value("TORVEN_CRASH_TEST");
    if (test == "panic") throw tn::Panic("crash test (TORVEN_CRASH_TEST=panic)");
    if (test == "native") raise_access_violation();
}

// "model" or "model/capability"; another model than this one is ignored.
void apply_open(App& app, const std::string& open) {
    const auto slash = open.find('/');
    const std::string model = open.substr(0, slash);
    if (model != model_id) return;
    const std::string key = slash == std::string::npos ? std::string() : open.substr(slash + 1);
    if (key.empty()) {
        app.page = ModelPage{model};
        app.reveal = std::pair{model, std::string()};
        return;
    }
    open_capability(app, model, key, true);
}

void keep_frame_record(Automation& run) {
    if (auto record = env_value("TORVEN_FRAME_RECORD"); record && !record->empty())
        run.frame_record = *record;
}

AutomationHandle screenshot_run(const std::string& file) {
    std::error_code ignored;
    auto run = script_run({ScriptStep{act::Screenshot{file, std::nullopt}, std::nullopt, true}},
                          std::filesystem::current_path(ignored));
    keep_frame_record(*run);
    return run;
}

// A script with a record setting is recorded whole: its start before the first
// step, its stop after the last, neither numbered, so that a lesson's failed
// step is reported by the number its file gives it.
AutomationHandle script_automation(const AutomationScript& script, const std::string& out) {
    std::deque<ScriptStep> steps(script.steps.begin(), script.steps.end());
    if (script.record) {
        steps.push_front(
            ScriptStep{act::RecordStart{script.record->file, script.record->fps}, std::nullopt, true, false});
        steps.push_back(ScriptStep{act::RecordStop{}, std::nullopt, true, false});
    }
    auto run = script_run(std::move(steps), out);
    if (script.record) {
        run->fps = script.record->fps;
        run->hold = script.record->hold;
        run->pointer = script.record->pointer;
        run->frames = script.record->frames;
    }
    keep_frame_record(*run);
    return run;
}

// Standard input's lines come through a channel from a thread of their own, which
// is always joined before the program can exit: the leak check's stop-the-world at
// exit can fault on a thread that is on its way out. It is joined where the run
// takes its end of input, or when the run is gone, after its wait for input is
// stopped (a parent may keep the input open after "quit").
class ControlInput {
  public:
    ControlInput(ChannelSender<ControlLine> sender, const Repaint& wake) {
        auto stop = ReadStop::make();
        const int stop_fd = stop ? stop->wait_fd() : -1;
        if (stop) stop_.emplace(std::move(*stop));
        auto started = start_joinable_thread("control-input", default_stack_bytes, [sender, wake, stop_fd] {
            stdin_reader(0, stop_fd, sender, wake);
        });
        if (started) {
            thread_ = *started;
        } else {
            append_log(fmt::format("standard input cannot be read: {}", started.error()));
            (void)sender.send(std::nullopt);
        }
    }
    ControlInput(const ControlInput&) = delete;
    ControlInput& operator=(const ControlInput&) = delete;
    ~ControlInput() {
        if (stop_) stop_->stop();
        join();
    }

    void join() {
        if (thread_) join_thread(*thread_);
        thread_.reset();
    }

  private:
    std::optional<ReadStop> stop_;
    std::optional<ThreadHandle> thread_;
};

AutomationHandle control_automation(const std::string& out, const Repaint& wake) {
    auto [sender, receiver] = make_channel<ControlLine>();
    auto lines = std::make_shared<ChannelReceiver<ControlLine>>(std::move(receiver));
    auto input = std::make_shared<ControlInput>(std::move(sender), wake);
    auto run = control_run(ControlChannel{[lines, input] {
                               auto line = lines->try_receive();
                               if (line && !*line) input->join();
                               return line;
                           }},
                           out);
    keep_frame_record(*run);
    return run;
}

// Without a script's settings: the program and voice from the environment, the
// clips kept in the data folder.
NarrationSettings window_narration() {
    auto read = read_narration(nullptr, {});
    NarrationSettings settings = read ? std::move(*read) : NarrationSettings{};
    if (!settings.cache) settings.cache = std::filesystem::path(app_data_dir()) / "tts-cache";
    return settings;
}

}  // namespace

std::unique_ptr<App> create_app(const LaunchOptions& options, Renderer renderer, ToolkitLink toolkit) {
    const bool dark = theme_is_dark(options.theme);
    apply_theme(dark);
    append_log(fmt::format("window open (renderer {})", renderer_name(renderer)));
    run_crash_test();

    auto app = std::make_unique<App>();
    app->title = app_title();
    app->dark = dark;
    app->renderer = renderer;
    app->toolkit = std::move(toolkit);
    app->pending_enlarge = options.enlarge;
    if (options.control) {
        const Repaint wake = app->toolkit.repaint ? app->toolkit.repaint : Repaint([] {});
        app->automation = control_automation(options.out, wake);
    } else if (options.script)
        app->automation = script_automation(*options.script, options.out);
    else if (options.screenshot)
        app->automation = screenshot_run(*options.screenshot);
    if (app->automation) {
        app->automation->narration = options.narration ? *options.narration : window_narration();
        // A window closed before a script ends reports failure; the control mode ends with 0.
        if (!options.control) exit_status.store(1);
        app->automated = true;
        disable_animations(*app);
    }
    app->focus_ask = !app->automated;
    // Without warm-up the first question only takes longer. A window a person looks at starts it
    // after the first frame, whose page faults and allocations it would otherwise contend with;
    // an automated run at once, since a short one could otherwise end while it still runs, and
    // the leak check's stop at exit can fault on a thread that is on its way out.
    const auto start_warm_up = [] { start_worker(warm_up, [] {}); };
    if (app->toolkit.after_first_frame && !app->automated)
        app->toolkit.after_first_frame(start_warm_up);
    else
        start_warm_up();
    if (options.open) apply_open(*app, *options.open);
    // After the opening: the question's reading then opens the capability it reads.
    if (options.ask) {
        app->ask_text = *options.ask;
        submit_question(*app);
    }
    return app;
}

}  // namespace torven
