// The window's frame update on the voltage divider's page at 1280 x 800, with
// its answer, figures, formula and conditions, in a toolkit session of the
// program's own without a renderer: the layout and drawing-list work of one
// frame, the renderer's share left out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "automation/automation_run.hpp"
#include "data/model_id.hpp"
#include "ui/figure_texture.hpp"
#include "ui/frame_update.hpp"
#include "ui/theme.hpp"
#include "ui/toolkit_session.hpp"
#include "workers/workers.hpp"

namespace {

class NumberedTextures final : public torven::TextureMaker {
  public:
    void* create_texture(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t) override {
        return reinterpret_cast<void*>(++next_);
    }
    void free_texture(void*) override {}

  private:
    std::uintptr_t next_ = 0x1000;
};

void update_frame_on_the_divider(benchmark::State& state) {
    torven::ToolkitSession session(1280, 800);
    NumberedTextures textures;
    torven::set_texture_maker(&textures);
    {
        torven::App app;
        app.dark = false;
        torven::apply_theme(false);
        app.toolkit.repaint = [] {};
        app.toolkit.repaint_after = [](std::chrono::milliseconds) {};
        torven::open_capability(app, torven::model_id, "voltage_divider", true);
        const auto frame = [&] { session.run_bare_frame([&] { torven::update_frame(app, {}); }); };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (torven::app_is_busy(app) && std::chrono::steady_clock::now() < deadline) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (torven::app_is_busy(app)) state.SkipWithError("the divider's page did not settle");
        for (auto _ : state) frame();
    }
    (void)torven::wait_for_workers(std::chrono::seconds(10));
    torven::set_texture_maker(nullptr);
}
BENCHMARK(update_frame_on_the_divider)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
