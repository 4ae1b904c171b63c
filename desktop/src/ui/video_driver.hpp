// The display that the window goes to: which of SDL's video drivers to try
// first, and what the user is told when none of them can show a window. Plain
// text rules on the environment's values; the GUI platform hands them to SDL.
#pragma once
#include <optional>
#include <string>

namespace torven {

// The variables that name a display; an empty value counts as not set.
struct DisplayVariables {
    std::optional<std::string> display;          // DISPLAY, an X server
    std::optional<std::string> wayland_display;  // WAYLAND_DISPLAY, a compositor
    std::optional<std::string> video_driver;     // SDL_VIDEODRIVER, the user's own choice
};
DisplayVariables display_variables();

// "x11", then "wayland" only when a compositor is named too, for a user with an X
// display who chose no driver; none leaves SDL's own order.
std::optional<std::string> video_driver_order(const DisplayVariables& variables);
// "there is no display to show the window on (...); use --headless to run without
// one", saying which display could not be opened, or that none is named.
std::string no_display_message(const DisplayVariables& variables);

}  // namespace torven
