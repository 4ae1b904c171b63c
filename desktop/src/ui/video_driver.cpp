// An X display is tried before Wayland, and Wayland only when a compositor is
// named, so that a display that does not open ends in a clear message rather
// than in drivers that draw nowhere.
#include "ui/video_driver.hpp"

#include <fmt/format.h>

#include "platform/arguments.hpp"
#include "platform/environment.hpp"

namespace torven {

namespace {

std::optional<std::string> named(const char* variable) {
    auto value = env_value(variable);
    if (value && value->empty()) return std::nullopt;
    return value;
}

// The value as the user wrote it, its bad bytes replaced, in double quotes.
std::string display_named(std::string_view variable, const std::string& value) {
    return fmt::format("the display named by {}=\"{}\"", variable, valid_utf8(value));
}

std::string what_was_tried(const DisplayVariables& variables) {
    const auto& x11 = variables.display;
    const auto& wayland = variables.wayland_display;
    if (x11 && wayland)
        return fmt::format("neither {} nor {} could be opened", display_named("DISPLAY", *x11),
                           display_named("WAYLAND_DISPLAY", *wayland));
    if (x11) return display_named("DISPLAY", *x11) + " could not be opened";
    if (wayland) return display_named("WAYLAND_DISPLAY", *wayland) + " could not be opened";
    return "DISPLAY and WAYLAND_DISPLAY are not set";
}

}  // namespace

DisplayVariables display_variables() {
    return {named("DISPLAY"), named("WAYLAND_DISPLAY"), named("SDL_VIDEODRIVER")};
}

std::optional<std::string> video_driver_order(const DisplayVariables& variables) {
    // Left to itself, SDL goes on from an X display that does not open to Wayland, whose
    // library prints why it found no compositor, and on to drivers that draw nowhere.
    if (variables.video_driver || !variables.display) return std::nullopt;
    return variables.wayland_display ? "x11,wayland" : "x11";
}

std::string no_display_message(const DisplayVariables& variables) {
    return fmt::format("there is no display to show the window on ({}); use --headless to run without one",
                       what_was_tried(variables));
}

}  // namespace torven
