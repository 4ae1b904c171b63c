// The real App with its workers and fonts in a toolkit session of its own,
// frames run with synthetic input and a clock the test drives, and textures
// counted by a stand-in renderer.
#pragma once
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "automation/automation_run.hpp"
#include "ui/figure_texture.hpp"
#include "ui/frame_update.hpp"
#include "ui/theme.hpp"
#include "ui/toolkit_session.hpp"
#include "workers/workers.hpp"

namespace torven_test {

// Hands out ids and remembers nothing else: enough for frames without a renderer.
class CountingTextures final : public torven::TextureMaker {
  public:
    void* create_texture(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t) override {
        return reinterpret_cast<void*>(++next_);
    }
    void free_texture(void*) override { ++freed; }
    std::size_t freed = 0;

  private:
    std::uintptr_t next_ = 0x1000;
};

class FrameHarness {
  public:
    explicit FrameHarness(float width = 1280, float height = 800, float pixels_per_point = 1)
        : session(width, height, pixels_per_point) {
        torven::set_texture_maker(&textures);
        app = std::make_unique<torven::App>();
        app->dark = false;
        torven::apply_theme(false);
        app->toolkit.now = [this] { return now; };
        app->toolkit.repaint = [] {};
        // As the window does: the earliest of a frame's requests wins.
        app->toolkit.repaint_after = [this](std::chrono::milliseconds delay) {
            last_delay = last_delay ? std::min(*last_delay, delay) : delay;
        };
        app->toolkit.copy_text = [this](std::string_view text) { clipboard = std::string(text); };
        app->toolkit.apply_theme = [](bool dark) { torven::apply_theme(dark); };
    }
    ~FrameHarness() {
        app.reset();
        // A worker still inside the engine would meet the process's exit.
        (void)torven::wait_for_workers(std::chrono::seconds(60));
        torven::set_texture_maker(nullptr);
    }
    FrameHarness(const FrameHarness&) = delete;
    FrameHarness& operator=(const FrameHarness&) = delete;

    const torven::DrawingRecord& frame(const torven::FrameKeys& keys = {}, torven::FrameInput input = {}) {
        last_delay.reset();
        return session.run_bare_frame([&] { torven::update_frame(*app, keys); }, input);
    }
    // Frames until the workers have answered and nothing waits, at most for a while of real time.
    bool settle(std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            frame();
            if (!torven::app_is_busy(*app)) {
                frame();
                if (!torven::app_is_busy(*app)) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void advance(std::chrono::milliseconds by) { now += by; }
    // A click at a region's centre of the last frame: the press, then the release.
    void click(const std::string& region) {
        const auto& r = app->regions.regions.at(region);
        const float x = r.x + r.width / 2, y = r.y + r.height / 2;
        frame({}, {x, y, false});
        frame({}, {x, y, true});
        frame({}, {x, y, false});
    }
    bool has_text(std::string_view text) const {
        for (const auto& t : app->drawn.texts)
            if (t.text == text) return true;
        return false;
    }
    const torven::DrawnText* text(std::string_view text) const {
        for (const auto& t : app->drawn.texts)
            if (t.text == text) return &t;
        return nullptr;
    }

    torven::ToolkitSession session;
    CountingTextures textures;
    std::unique_ptr<torven::App> app;
    torven::Instant now = torven::Instant{} + std::chrono::hours(1);
    std::optional<std::chrono::milliseconds> last_delay;  // the earliest repaint the last frame asked for
    std::string clipboard;
};

}  // namespace torven_test
