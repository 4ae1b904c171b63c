// Each renderer gets a whole run of the window; the first that runs it to its
// close ends the start, and every failure is logged with its reason.
#include "window/start_window.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/app.hpp"
#include "log/log.hpp"
#include "platform/arguments.hpp"
#include "platform/environment.hpp"
#include "program/identity.hpp"
#include "ui/gui_platform.hpp"
#include "window/create_app.hpp"

namespace torven {

namespace {

constexpr int default_width = 1320, default_height = 860;
constexpr int min_width = 640, min_height = 480;
// No display is larger; the conversion to whole points stays defined.
constexpr float max_side = 16384;

// Joins the names in trial order with a comma and a space between them; an empty list gives empty
// text.
std::string names_of(const std::vector<Renderer>& renderers) {
    std::string text;
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        if (i > 0) text += ", ";
        text += renderer_name(renderers[i]);
    }
    return text;
}

WindowSettings window_settings(const LaunchOptions& options) {
    WindowSettings settings;
    settings.title = app_title();
    settings.app_id = app_id();
    std::tie(settings.width, settings.height) = window_inner_size(options.size);
    settings.headless = options.headless;
    // An absent, zero, negative or NaN scale leaves the default of WindowSettings in place, since
    // NaN compares false with 0.
    if (options.scale && *options.scale > 0) settings.pixels_per_point = *options.scale;
    return settings;
}

}  // namespace

std::optional<Renderer> preferred_renderer(const std::optional<std::string>& option,
                                           const std::optional<std::string>& environment) {
    if (option) return renderer_from_name(*option);
    // Text that is not UTF-8 is no renderer's name.
    if (environment && valid_utf8(*environment) == *environment) return renderer_from_name(*environment);
    return std::nullopt;
}

std::pair<int, int> window_inner_size(const std::optional<std::pair<float, float>>& size) {
    const auto usable = [](float side) { return std::isfinite(side) && side > 0; };
    // One unusable side discards both: 800 by NaN gives 1320 x 860, not 800 x 860. Testing here
    // also keeps NaN away from the conversion to int below.
    if (!size || !usable(size->first) || !usable(size->second)) return {default_width, default_height};
    const auto side = [](float points, int least) {
        // The upper limit applies before the cast, which drops the fraction, and the lower one
        // after it: 20000 x 300.5 becomes 16384 x 480.
        return std::max(least, static_cast<int>(std::min(points, max_side)));
    };
    return {side(size->first, min_width), side(size->second, min_height)};
}

tn::Result<void, std::string> start_window(const LaunchOptions& options) {
    const auto preferred = preferred_renderer(options.renderer, env_value("TORVEN_RENDERER"));
    const RendererOrder order = renderer_order(preferred, read_renderer_memory());
    // The order already holds what was read from the memory, so clearing it does not change the
    // list tried below.
    if (order.clears_memory) write_renderer_memory({});
    append_log(
        fmt::format("start {} {}; renderers to try: {}", app_title(), version, names_of(order.renderers)));
    const WindowSettings settings = window_settings(options);
    // Returned as it stands only when the order is empty; otherwise each failure replaces it.
    std::string last_error = "no renderer could start";
    for (Renderer renderer : order.renderers) {
        set_current_renderer(renderer);
        // The creator captures options and the loop's renderer by reference, so it must not be
        // called after this pass of the loop.
        auto ran = run_gui(settings, renderer, [&](ToolkitLink toolkit) {
            return create_app(options, renderer, std::move(toolkit));
        });
        // Returning here keeps a closed window from being opened again with the next renderer.
        if (ran) {
            append_log(fmt::format("closed normally (renderer {})", renderer_name(renderer)));
            return {};
        }
        append_log(fmt::format("renderer {} did not start: {}", renderer_name(renderer), ran.error()));
        // The caller gets just the last reason; earlier ones remain in the log.
        last_error = ran.error();
    }
    return tn::unexpected(last_error);
}

}  // namespace torven
