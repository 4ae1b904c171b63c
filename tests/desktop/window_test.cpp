// The window under Xvfb, started here: it opens with the renderer asked for,
// draws, and closes normally when the window system asks it to; and what the
// screen shows of its first frame is the same whichever renderer drew it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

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

// A window of its own data folder on the test's display, with the case's variables.
EnvChanges window_env(const WindowCase& c, const fs::path& folder) {
    EnvChanges env = {{"LOCALAPPDATA", folder.string()},
                      {"APPDATA", std::nullopt},
                      {"DISPLAY", XServer::shared().display()},
                      {"WAYLAND_DISPLAY", std::nullopt},
                      {"SDL_VIDEODRIVER", "x11"},
                      {"TORVEN_CRASH_TEST", std::nullopt}};
    env.insert(c.extra.begin(), c.extra.end());
    return env;
}

void open_and_close(const WindowCase& c) {
    XServer& server = XServer::shared();
    if (!fs::exists(xvfb_program))
        GTEST_SKIP() << "Xvfb is not installed here (Debian's xvfb package), so no window can open";
    ASSERT_TRUE(server.is_running()) << "Xvfb is installed but did not start a display";
    const fs::path folder = fresh_folder("window");
    const EnvChanges env = window_env(c, folder);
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

// The screen that the server keeps in its file (XWD: a header of big-endian words, a colour map of
// 12-byte entries, then rows of 32-bit pixels, blue first), as rows of R G B.
struct ScreenPicture {
    std::size_t width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(std::size_t x, std::size_t y) const { return &rgb[(y * width + x) * 3]; }
};

std::optional<ScreenPicture> read_screen(const fs::path& file) {
    const std::string bytes = read_text(file);
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return std::size_t{value};
    };
    if (bytes.size() < 100 || word(44) != 32) return std::nullopt;  // 32 bits a pixel
    ScreenPicture picture;
    picture.width = word(16);
    picture.height = word(20);
    const std::size_t row_bytes = word(48), first = word(0) + word(76) * 12;
    if (bytes.size() < first + row_bytes * picture.height || row_bytes < picture.width * 4)
        return std::nullopt;
    picture.rgb.resize(picture.width * picture.height * 3);
    for (std::size_t y = 0; y < picture.height; ++y)
        for (std::size_t x = 0; x < picture.width; ++x)
            for (std::size_t k = 0; k < 3; ++k)
                picture.rgb[(y * picture.width + x) * 3 + k] =
                    static_cast<std::uint8_t>(bytes[first + y * row_bytes + x * 4 + 2 - k]);
    return picture;
}

// Pixels of the window's area (centred on the screen, as the program places it) that differ
// between two pictures by more than 8 levels in a channel, and how many were compared. The
// pointer, which the server draws into the screen at its centre, is left out.
std::pair<std::size_t, std::size_t> window_difference(const ScreenPicture& a, const ScreenPicture& b,
                                                      std::size_t width, std::size_t height) {
    const std::size_t x0 = (a.width - width) / 2, y0 = (a.height - height) / 2;
    constexpr std::size_t pointer_reach = 40;
    std::size_t differing = 0, compared = 0;
    for (std::size_t y = y0; y < y0 + height; ++y)
        for (std::size_t x = x0; x < x0 + width; ++x) {
            if (x + pointer_reach > a.width / 2 && x < a.width / 2 + pointer_reach &&
                y + pointer_reach > a.height / 2 && y < a.height / 2 + pointer_reach)
                continue;
            int most = 0;
            for (std::size_t k = 0; k < 3; ++k)
                most = std::max(most, std::abs(int{a.at(x, y)[k]} - int{b.at(x, y)[k]}));
            if (most > 8) ++differing;
            ++compared;
        }
    return {differing, compared};
}

// The screen with the window that the renderer opened, once its first frame has been there for
// half a second; none when no frame came.
std::optional<ScreenPicture> first_frame_on_screen(const WindowCase& c, const ScreenPicture& blank,
                                                   std::string& why) {
    XServer& server = XServer::shared();
    const fs::path folder = fresh_folder("screen");
    const EnvChanges env = window_env(c, folder);
    const fs::path log = folder / "TORVEN" / "torven.log";
    std::optional<ScreenPicture> shown;
    {
        Child torven(torven_program(), {"--renderer", c.renderer, "--size", "800x600"}, env, folder);
        if (!torven.started() ||
            !wait_for_text(log, "window open (renderer " + c.renderer + ")", start_limit)) {
            why = read_text(log) + torven.kill_for_its_errors();
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + start_limit;
        while (std::chrono::steady_clock::now() < deadline) {
            auto now = read_screen(server.screen_file());
            if (now && window_difference(*now, blank, 800, 600).first > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        shown = read_screen(server.screen_file());
        torven.signal(SIGTERM);
        const auto done = torven.wait(start_limit);
        if (!done || done->status != 0) why = "the window did not close normally";
    }
    fs::remove_all(folder);
    return shown;
}

// What a person sees of the first frame: the renderers' pictures agree to within the rounding of
// their rasterisers (no more than 1 % of the window's pixels differ by more than 8 levels), each
// differs from the bare screen, and the window is gone again after each.
TEST(Window, EveryRendererShowsTheSameFirstFrameOnTheScreen) {
    if (skip_without_x()) GTEST_SKIP() << "no X server (Debian's xvfb) for the window";
    std::vector<WindowCase> cases = {{"opengl", {}}, {"gl", {}}};
    if (fs::exists(lavapipe_driver))
        cases.push_back({"vulkan", {{"VK_ICD_FILENAMES", lavapipe_driver.string()}}});
    // The server writes its screen file a moment after it opens its socket.
    std::optional<ScreenPicture> blank;
    const auto deadline = std::chrono::steady_clock::now() + start_limit;
    while (!(blank = read_screen(XServer::shared().screen_file())) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(blank) << "the server keeps no screen file at " << XServer::shared().screen_file();
    std::optional<ScreenPicture> reference;
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.renderer);
        std::string why;
        const auto shown = first_frame_on_screen(c, *blank, why);
        ASSERT_TRUE(shown) << why;
        EXPECT_TRUE(why.empty()) << why;
        const auto [from_blank, compared] = window_difference(*shown, *blank, 800, 600);
        EXPECT_GT(from_blank, compared / 2) << "the window's frame is not on the screen";
        if (!reference) {
            reference = shown;
            continue;
        }
        const auto [differing, counted] = window_difference(*shown, *reference, 800, 600);
        ASSERT_GT(counted, 0u);
        EXPECT_LE(static_cast<double>(differing) / static_cast<double>(counted), 0.01)
            << differing << " of " << counted << " pixels differ from the opengl renderer's";
    }
    // Each window closed with its process: the screen is bare again, once the server has repainted it.
    std::size_t left = 0;
    for (int look = 0; look < 100; ++look) {
        const auto after = read_screen(XServer::shared().screen_file());
        ASSERT_TRUE(after);
        left = window_difference(*after, *blank, 800, 600).first;
        if (left == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(left, 0u);
}

}  // namespace
