// The display the window goes to: the drivers SDL is told to try, and what the
// user reads when none of them shows a window.
#include <gtest/gtest.h>

#include "ui/video_driver.hpp"

namespace {

using torven::DisplayVariables;

TEST(VideoDriver, AnXDisplayIsTriedFirstUnlessTheUserChoseADriver) {
    struct Case {
        std::string name;
        // Filled by position: the X display, the Wayland display, then the driver the user chose.
        // Reordering the members of DisplayVariables would silently change what each row below
        // means.
        DisplayVariables variables;
        // No value means that no order is imposed, which differs from an empty string.
        std::optional<std::string> order;
    };
    // With ":0" and "wayland-0" the order is "x11,wayland", so the compositor stays as the
    // fallback; a driver in the third place gives no order even though ":0" is set.
    const Case cases[] = {
        {"no display named", {}, std::nullopt},
        {"X alone", {":0", std::nullopt, std::nullopt}, "x11"},
        {"X and a compositor", {":0", "wayland-0", std::nullopt}, "x11,wayland"},
        {"a compositor alone keeps SDL's order", {std::nullopt, "wayland-0", std::nullopt}, std::nullopt},
        {"the user's driver wins", {":0", std::nullopt, "wayland"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(torven::video_driver_order(c.variables), c.order);
    }
}

TEST(VideoDriver, TheMessageSaysWhichDisplayCouldNotBeOpened) {
    struct Case {
        DisplayVariables variables;
        // Only the part that varies; the comparison below adds the fixed opening and the
        // --headless advice.
        std::string reason;
    };
    // In the last row the byte FF, which UTF-8 never contains, becomes EF BF BD, the encoding of
    // U+FFFD.
    const Case cases[] = {
        {{}, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {{":77", std::nullopt, std::nullopt}, "the display named by DISPLAY=\":77\" could not be opened"},
        {{std::nullopt, "wayland-9", std::nullopt},
         "the display named by WAYLAND_DISPLAY=\"wayland-9\" could not be opened"},
        {{":77", "wayland-9", std::nullopt},
         "neither the display named by DISPLAY=\":77\" nor the display named by "
         "WAYLAND_DISPLAY=\"wayland-9\" "
         "could be opened"},
        {{":7\xff", std::nullopt, std::nullopt},
         "the display named by DISPLAY=\":7\xEF\xBF\xBD\" could not be opened"},  // bad bytes replaced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(torven::no_display_message(c.variables), "there is no display to show the window on (" +
                                                               c.reason +
                                                               "); use --headless to run without one");
    }
}

}  // namespace
