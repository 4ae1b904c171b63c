// The window under Xvfb, started here: it opens with the renderer asked for,
// draws, and closes normally when the window system asks it to.
#include <gtest/gtest.h>

#include "child_process.hpp"
#include "x_server.hpp"

namespace {

using namespace torven_test;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

struct WindowCase {
    std::string renderer;
    EnvChanges extra;
};

void open_and_close(const WindowCase& c) {
    XServer& server = XServer::shared();
    if (!fs::exists(xvfb_program))
        GTEST_SKIP() << "Xvfb is not installed here (Debian's xvfb package), so no window can open";
    ASSERT_TRUE(server.is_running()) << "Xvfb is installed but did not start a display";
    const fs::path folder = fresh_folder("window");
    EnvChanges env = {{"LOCALAPPDATA", folder.string()}, {"APPDATA", std::nullopt},
                      {"DISPLAY", server.display()},     {"WAYLAND_DISPLAY", std::nullopt},
                      {"SDL_VIDEODRIVER", "x11"},        {"TORVEN_CRASH_TEST", std::nullopt}};
    env.insert(c.extra.begin(), c.extra.end());
    const fs::path log = folder / "TORVEN" / "torven.log";
    {
        Child torven(torven_program(), {"--renderer", c.renderer, "--size", "800x600"}, env, folder);
        ASSERT_TRUE(torven.started());
        ASSERT_TRUE(wait_for_text(log, "window open (renderer " + c.renderer + ")", start_limit))
            << read_text(log) << torven.kill_for_its_errors();
        torven.signal(SIGTERM);  // SDL turns it into the window's close
        const auto done = torven.wait(start_limit);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->status, 0) << done->err;
        EXPECT_EQ(done->err.find("XDG_RUNTIME_DIR"), std::string::npos)
            << "Wayland was probed: " << done->err;
    }
    const auto messages = log_messages(log);
    ASSERT_EQ(messages.size(), 3u) << read_text(log);
    EXPECT_EQ(messages[1], "window open (renderer " + c.renderer + ")");
    EXPECT_EQ(messages[2], "closed normally (renderer " + c.renderer + ")");
    fs::remove_all(folder);
}

TEST(Window, OpensAndClosesWithOpenGl) {
    open_and_close({"opengl", {}});
}

// With no driver chosen, DISPLAY alone decides: X11 opens the window, and the
// Wayland library, which would complain of the missing runtime folder, stays unasked.
TEST(Window, OpensOnTheXDisplayWhenNoDriverIsChosen) {
    open_and_close({"opengl", {{"SDL_VIDEODRIVER", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}}});
}

TEST(Window, OpensAndClosesWithOpenGlEs) {
    open_and_close({"gl", {}});
}

TEST(Window, OpensAndClosesWithVulkan) {
    if (!fs::exists(lavapipe_driver))
        GTEST_SKIP() << "Mesa's software Vulkan driver is not installed (Debian's mesa-vulkan-drivers)";
    open_and_close({"vulkan", {{"VK_ICD_FILENAMES", lavapipe_driver.string()}}});
}

}  // namespace
