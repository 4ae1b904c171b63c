// The window under Xvfb, started here: it opens with the renderer asked for,
// draws, and closes normally when the window system asks it to.
#include <gtest/gtest.h>

#include "child_process.hpp"

namespace {

using namespace torven_test;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds start_timeout{20000};
const fs::path xvfb_program = "/usr/bin/Xvfb";
const fs::path lavapipe_driver = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";

// One X server for the suite, on the first free display from a number of this process's own.
class XServer {
  public:
    static XServer& shared() {
        static XServer server;
        return server;
    }
    bool is_running() const { return child_ != nullptr; }
    std::string display() const { return ":" + std::to_string(number_); }

  private:
    XServer() {
        if (!fs::exists(xvfb_program)) return;
        for (int attempt = 0; attempt < 20 && !child_; ++attempt) {
            number_ = 200 + static_cast<int>((getpid() + attempt * 37) % 700);
            const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number_);
            if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(number_) + "-lock")) continue;
            auto server = std::make_unique<Child>(
                xvfb_program.string(),
                std::vector<std::string>{display(), "-nolisten", "tcp", "-screen", "0", "1400x1000x24"},
                EnvChanges{}, folder_);
            if (wait_for_socket(socket)) child_ = std::move(server);
        }
    }
    static bool wait_for_socket(const fs::path& socket) {
        const auto deadline = std::chrono::steady_clock::now() + start_timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (fs::exists(socket)) return true;
            std::this_thread::sleep_for(milliseconds(10));
        }
        return false;
    }
    fs::path folder_ = fresh_folder("xvfb");
    std::unique_ptr<Child> child_;
    int number_ = 0;
};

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
        Child torven(TORVEN_PROGRAM, {"--renderer", c.renderer, "--size", "800x600"}, env, folder);
        ASSERT_TRUE(torven.started());
        ASSERT_TRUE(wait_for_text(log, "window open (renderer " + c.renderer + ")", start_timeout))
            << read_text(log) << torven.kill_for_its_errors();
        torven.signal(SIGTERM);  // SDL turns it into the window's close
        const auto done = torven.wait(start_timeout);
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
