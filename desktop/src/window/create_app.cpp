// The creator runs on the GUI thread once the renderer is up and the fonts are
// installed: an explicit theme wins over the toolkit's style; a screenshot run
// is a script of one step, whose run sets the exit status when it ends.
#include "window/create_app.hpp"

#include <fmt/format.h>
#include <filesystem>

#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "automation/automation_run.hpp"
#include "data/model_id.hpp"
#include "log/log.hpp"
#include "platform/crash_test.hpp"
#include "platform/environment.hpp"
#include "program/exit_status.hpp"
#include "program/identity.hpp"
#include "tn/panic.hpp"
#include "ui/app_frame.hpp"
#include "ui/theme.hpp"
#include "workers/workers.hpp"

namespace torven {

namespace {

bool theme_is_dark(const std::optional<std::string>& theme) {
    if (theme == "dark") return true;
    if (theme == "light") return false;
    return toolkit_style_is_dark();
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

AutomationHandle screenshot_run(const std::string& file) {
    // A run that never finishes reports failure.
    exit_status.store(1);
    std::error_code ignored;
    auto run = script_run({act::Screenshot{file, std::nullopt}}, std::filesystem::current_path(ignored));
    if (auto record = env_value("TORVEN_FRAME_RECORD"); record && !record->empty())
        run->frame_record = *record;
    return run;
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
    if (options.screenshot) {
        app->automation = screenshot_run(*options.screenshot);
        app->automated = true;
    }
    app->focus_ask = !app->automated;
    // Without warm-up the first question only takes longer.
    start_worker(warm_up, [] {});
    if (options.open) apply_open(*app, *options.open);
    // After the opening: the question's reading then opens the capability it reads.
    if (options.ask) {
        app->ask_text = *options.ask;
        submit_question(*app);
    }
    return app;
}

}  // namespace torven
