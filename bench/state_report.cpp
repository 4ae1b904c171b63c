// The state report on the divider's page with the search "voltage divider"
// listed, as it is built for every control reply and before every typed
// command: building it, and writing it as JSON text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "automation/state_report.hpp"
#include "data/model_id.hpp"
#include "tn/json_text.hpp"
#include "ui/figure_texture.hpp"
#include "ui/frame_update.hpp"
#include "ui/theme.hpp"
#include "ui/toolkit_session.hpp"
#include "window_bench.hpp"
#include "workers/workers.hpp"

namespace {

using namespace torven;

using torven::bench::NumberedTextures;

// The divider's page settled, its figures drawn and the search listed.
template <class Measure>
void on_the_divider_page(benchmark::State& state, Measure&& measure) {
    ToolkitSession session(1320, 860);
    NumberedTextures textures;
    set_texture_maker(&textures);
    {
        App app;
        app.dark = false;
        apply_theme(false);
        app.toolkit.repaint = [] {};
        app.toolkit.repaint_after = [](std::chrono::milliseconds) {};
        open_capability(app, model_id, "voltage_divider", true);
        app.searching = "voltage divider";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int quiet = 0; quiet < 3 && std::chrono::steady_clock::now() < deadline;) {
            session.run_bare_frame([&] { update_frame(app, {}); });
            quiet = window_is_idle(app) ? quiet + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        measure(state, app);
    }
    set_texture_maker(nullptr);
    (void)wait_for_workers(std::chrono::seconds(60));
}

void state_report_of_the_divider_page(benchmark::State& state) {
    on_the_divider_page(state, [](benchmark::State& s, const App& app) {
        for (auto _ : s) {
            auto report = state_report(app);
            benchmark::DoNotOptimize(report);
        }
    });
}
BENCHMARK(state_report_of_the_divider_page)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void state_report_as_json_text(benchmark::State& state) {
    on_the_divider_page(state, [](benchmark::State& s, const App& app) {
        const auto report = state_report(app);
        for (auto _ : s) {
            std::string text = tn::json_compact(report);
            benchmark::DoNotOptimize(text);
        }
    });
}
BENCHMARK(state_report_as_json_text)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
