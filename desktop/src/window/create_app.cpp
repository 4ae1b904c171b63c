// The creator runs on the GUI thread once the renderer is up: an explicit theme
// wins over the toolkit's style, and --open can open a model but not yet a
// capability.
#include "window/create_app.hpp"

#include <fmt/format.h>

#include "app/app.hpp"
#include "data/model_id.hpp"
#include "log/log.hpp"
#include "platform/crash_test.hpp"
#include "platform/environment.hpp"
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
    if (slash == std::string::npos || slash + 1 == open.size()) {
        app.page = PageKind::Model;
        app.page_model = model;
    }
    // A capability opens once the capability pages exist; until then the page stays Home.
}

}  // namespace

std::unique_ptr<App> create_app(const LaunchOptions& options, Renderer renderer) {
    if (options.scale) set_toolkit_scale(*options.scale);
    const bool dark = theme_is_dark(options.theme);
    apply_theme(dark);
    append_log(fmt::format("window open (renderer {})", renderer_name(renderer)));
    run_crash_test();

    auto app = std::make_unique<App>();
    app->title = app_title();
    app->dark = dark;
    app->renderer = renderer;
    app->pending_enlarge = options.enlarge;
    // Without warm-up the first question only takes longer.
    start_worker(warm_up, [] {});
    if (options.open) apply_open(*app, *options.open);
    if (options.ask) app->ask_text = *options.ask;
    return app;
}

}  // namespace torven
