// The window's frame on the voltage divider's page at 1280 x 800, with its
// answer, figures, formula and conditions: update_frame alone in a toolkit
// session without a renderer; the whole frame drawn by the program's OpenGL
// renderer on SDL's offscreen driver (Mesa's software OpenGL here), waited for
// until the renderer has finished, as it comes (the renderer repaints only what
// changed, which for this still page is nothing) and repainted whole (a texture
// made and freed before each frame, which the renderer cannot see past); the
// time from the last keystroke of an edit
// to the frame that shows the new answer; and from a theme switch to the frame
// in which every shown figure has its raster in the new theme. Medians and the
// 99th percentile are counters, since one frame is what a user waits for. Beside
// a rendered frame's wall time, the processor time it took in all of the
// process's threads, the software rasteriser's included: on a shared machine the
// wall time follows the other work on it, the processor time much less.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "action/action.hpp"
#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "automation/automation_run.hpp"
#include "data/model_id.hpp"
#include "ui/capability_panels.hpp"
#include "ui/figure_texture.hpp"
#include "ui/frame_picture.hpp"
#include "ui/frame_update.hpp"
#include "ui/theme.hpp"
#include "ui/toolkit_session.hpp"
#include "window_bench.hpp"
#include "workers/workers.hpp"

namespace {

using namespace torven;
using bench::NumberedTextures;
using bench::settle;
using Clock = std::chrono::steady_clock;

constexpr int frames_measured = 300;

double milliseconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The processor time of the whole process so far, in milliseconds.
double process_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The least, the median, the 99th percentile and the most of the samples, in the counters' names.
void report(benchmark::State& state, std::vector<double> samples, const char* unit) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples[std::min(samples.size() - 1,
                                static_cast<std::size_t>(q * static_cast<double>(samples.size())))];
    };
    state.counters[std::string("min_") + unit] = samples.front();
    state.counters[std::string("median_") + unit] = at(0.5);
    state.counters[std::string("p99_") + unit] = at(0.99);
    state.counters[std::string("max_") + unit] = samples.back();
}

// The App on the divider's page.
void prepare(App& app) {
    bench::prepare_quiet_app(app);
    app.toolkit.apply_theme = [](bool dark) { apply_theme(dark); };
    open_capability(app, model_id, "voltage_divider", true);
}

void update_frame_alone(benchmark::State& state) {
    ToolkitSession session(1280, 800);
    NumberedTextures textures;
    set_texture_maker(&textures);
    {
        App app;
        prepare(app);
        const auto frame = [&] { session.run_bare_frame([&] { update_frame(app, {}); }); };
        if (!settle(app, frame)) state.SkipWithError("the divider's page did not settle");
        std::vector<double> times;
        for (auto _ : state) {
            times.clear();
            for (int i = 0; i < frames_measured; ++i) {
                const auto start = Clock::now();
                frame();
                times.push_back(milliseconds_between(start, Clock::now()) * 1000);
            }
        }
        report(state, times, "us");
    }
    (void)wait_for_workers(std::chrono::seconds(10));
    set_texture_maker(nullptr);
}
BENCHMARK(update_frame_alone)->Iterations(1)->Unit(benchmark::kMillisecond);

// The App with a rendered window: each frame is drawn and waited for.
struct RenderedApp {
    ToolkitSession session{1280, 800};
    std::unique_ptr<OffscreenWindow> window;
    std::unique_ptr<App> app;

    bool open(benchmark::State& state) {
        auto opened = OffscreenWindow::open(session);
        if (!opened) {
            state.SkipWithError(opened.error().c_str());
            return false;
        }
        window = std::move(*opened);
        set_texture_maker(&window->textures());
        app = std::make_unique<App>();
        prepare(*app);
        if (!settle(*app, [&] { frame(); })) {
            state.SkipWithError("the divider's page did not settle");
            return false;
        }
        return true;
    }
    void frame() {
        window->begin_frame();
        session.run_bare_frame([&] { update_frame(*app, {}); });
        (void)window->draw();
    }
    ~RenderedApp() {
        app.reset();  // its textures go while the renderer can free them
        (void)wait_for_workers(std::chrono::seconds(10));
        set_texture_maker(nullptr);
        window.reset();
    }
};

void whole_frame_rendered(benchmark::State& state) {
    RenderedApp rendered;
    if (!rendered.open(state)) return;
    std::vector<double> times, cpu;
    for (auto _ : state) {
        times.clear();
        cpu.clear();
        for (int i = 0; i < frames_measured; ++i) {
            const auto start = Clock::now();
            const double cpu_start = process_cpu_ms();
            rendered.frame();
            times.push_back(milliseconds_between(start, Clock::now()));
            cpu.push_back(process_cpu_ms() - cpu_start);
        }
    }
    report(state, times, "ms");
    report(state, cpu, "cpu_ms");
}
BENCHMARK(whole_frame_rendered)->Iterations(1)->Unit(benchmark::kMillisecond);

void whole_frame_repainted(benchmark::State& state) {
    RenderedApp rendered;
    if (!rendered.open(state)) return;
    TextureMaker& textures = rendered.window->textures();
    const std::uint8_t pixel[4] = {0, 0, 0, 0};
    std::vector<double> times, cpu;
    for (auto _ : state) {
        times.clear();
        cpu.clear();
        for (int i = 0; i < frames_measured; ++i) {
            textures.free_texture(textures.create_texture(pixel, 1, 1));
            const auto start = Clock::now();
            const double cpu_start = process_cpu_ms();
            rendered.frame();
            times.push_back(milliseconds_between(start, Clock::now()));
            cpu.push_back(process_cpu_ms() - cpu_start);
        }
    }
    report(state, times, "ms");
    report(state, cpu, "cpu_ms");
}
BENCHMARK(whole_frame_repainted)->Iterations(1)->Unit(benchmark::kMillisecond);

// Edits that alternate Vin between two values. Beside the wait: the compute
// worker's own time (from the frame that starts it to the frame that shows its
// answer, figures drawn), the engine's solve alone, and the frame; the wait's
// bound is the compute delay + the worker's time + two frames.
void edit_to_new_answer(benchmark::State& state) {
    RenderedApp rendered;
    if (!rendered.open(state)) return;
    App& app = *rendered.app;
    std::vector<double> waits, workers, computes, frames;
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i, ++round) {
            CapabilityPage& page = *capability_page(app);
            for (InputField& input : page.record.inputs)
                if (input.symbol == "Vin") input.value = round % 2 == 0 ? "13" : "12";
            const std::uint64_t before = app.compute_generation;
            note_input_edit(app, page);
            const auto start = Clock::now();
            auto last = start;
            std::optional<Clock::time_point> started;  // the end of the frame that started the compute
            while (Clock::now() - start < std::chrono::seconds(30)) {
                const auto frame_start = Clock::now();
                rendered.frame();
                last = Clock::now();
                frames.push_back(milliseconds_between(frame_start, last));
                if (!started && app.compute_generation > before) started = last;
                const CapabilityPage* shown = capability_page(app);
                if (started && !shown->computing && shown->answer) break;
            }
            waits.push_back(milliseconds_between(start, last));
            // The worker's own time, its figures included, to within the frames around it.
            workers.push_back(started ? milliseconds_between(*started, last) : 0.0);
            computes.push_back(capability_page(app)->answer->elapsed_ms);
            (void)settle(app, [&] { rendered.frame(); });
        }
    }
    report(state, waits, "wait_ms");
    report(state, workers, "worker_ms");
    report(state, computes, "solve_ms");
    std::sort(frames.begin(), frames.end());
    state.counters["median_frame_ms"] = frames[frames.size() / 2];
    state.counters["delay_ms"] = compute_delay_ms;
}
BENCHMARK(edit_to_new_answer)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every shown figure has its card's raster in the App's theme, and nothing is in flight. Behind
// tabs only the current figure is shown; the others are redrawn when their tab is chosen.
bool figures_in_theme(const App& app) {
    const CapabilityPage* page = capability_page(app);
    if (page == nullptr || page->figures.empty()) return false;
    for (std::size_t i = 0; i < page->figures.size(); ++i) {
        const TextureSlot& slot = page->figures[i].slots[0];
        const bool shown =
            !app.regions.figures_as_tabs || i == std::min(page->current_figure, page->figures.size() - 1);
        if (slot.in_flight || (shown && (!slot.texture || slot.drawn_dark != app.dark))) return false;
    }
    return true;
}

void theme_switch_to_rasters(benchmark::State& state) {
    RenderedApp rendered;
    if (!rendered.open(state)) return;
    App& app = *rendered.app;
    std::vector<double> waits;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) {
            app.actions.push_back(act::Theme{ThemeChoice::Toggle});
            const auto start = Clock::now();
            auto last = start;
            // The switch is performed at the end of the first frame; the rasters follow.
            rendered.frame();
            while (Clock::now() - start < std::chrono::seconds(30)) {
                rendered.frame();
                last = Clock::now();
                if (figures_in_theme(app)) break;
            }
            waits.push_back(milliseconds_between(start, last));
        }
    }
    report(state, waits, "ms");
    state.counters["figures"] = static_cast<double>(capability_page(app)->figures.size());
    state.counters["as_tabs"] = app.regions.figures_as_tabs ? 1 : 0;
}
BENCHMARK(theme_switch_to_rasters)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
