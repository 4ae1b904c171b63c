// What the window's benchmarks share: a texture maker that hands out numbers
// in place of textures, an App set up as a quiet light window, and frames
// drawn until the App has settled.
#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <thread>

#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "ui/figure_texture.hpp"
#include "ui/theme.hpp"

namespace torven::bench {

class NumberedTextures final : public TextureMaker {
  public:
    void* create_texture(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t) override {
        return reinterpret_cast<void*>(++next_);
    }
    void free_texture(void*) override {}

  private:
    std::uintptr_t next_ = 0x1000;
};

// The light theme, and repaint requests dropped: a benchmark draws its frames itself.
inline void prepare_quiet_app(App& app) {
    app.dark = false;
    apply_theme(false);
    app.toolkit.repaint = [] {};
    app.toolkit.repaint_after = [](std::chrono::milliseconds) {};
}

// Draws frames until the App is no longer busy; false when it still is after a minute.
template <class Frame>
bool settle(App& app, Frame&& frame) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        frame();
        if (!app_is_busy(app)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace torven::bench
