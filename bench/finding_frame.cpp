// The frames of finding a capability at 1280 x 800 in a toolkit session of the
// program's own, without a renderer: the navigation tree with every topic
// open, a list of 60 search results, a frame whose search text changed (the
// ranking runs in it), and a worked question from Enter in the ask box to the
// frame that shows its reading card, over every worked question of the model.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "automation/automation_run.hpp"
#include "bridge/capability_search.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "ui/figure_texture.hpp"
#include "ui/frame_update.hpp"
#include "ui/theme.hpp"
#include "ui/toolkit_session.hpp"
#include "window_bench.hpp"
#include "workers/workers.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The median of the per-frame times, beside the mean the library reports.
double median_of(std::vector<double> times) {
    if (times.empty()) return 0;
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

template <class Frame>
void timed_frames(benchmark::State& state, Frame&& frame) {
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    state.counters["median_us"] = median_of(times);
}

struct Window {
    torven::ToolkitSession session{1280, 800};
    torven::bench::NumberedTextures textures;
    std::unique_ptr<torven::App> app;
    Window() {
        torven::set_texture_maker(&textures);
        app = std::make_unique<torven::App>();
        torven::bench::prepare_quiet_app(*app);
        torven::warm_up();
    }
    ~Window() {
        app.reset();
        (void)torven::wait_for_workers(std::chrono::seconds(30));
        torven::set_texture_maker(nullptr);
    }
    void frame(const torven::FrameKeys& keys = {}) {
        session.run_bare_frame([&] { torven::update_frame(*app, keys); });
    }
    bool settle() {
        return torven::bench::settle(*app, [&] { frame(); });
    }
};

void update_frame_with_the_whole_tree_open(benchmark::State& state) {
    Window w;
    const torven::IndexModel* model = torven::catalogue_entry(torven::model_id);
    // A reveal opens its topic; one per topic leaves all seven open.
    for (const torven::IndexTopic& topic : model->topics) {
        w.app->reveal = std::pair{std::string(torven::model_id), topic.caps.front().key};
        w.frame();
    }
    w.frame();
    std::size_t rows = w.app->regions.navigation_rows.size();
    timed_frames(state, [&] { w.frame(); });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(update_frame_with_the_whole_tree_open)->Iterations(300)->Unit(benchmark::kMicrosecond);

void update_frame_with_60_search_results(benchmark::State& state) {
    Window w;
    // The text of these that gives the longest list; the ranking stops at 60.
    std::size_t best = 0;
    for (const char* text :
         {"the", "of", "a", "voltage current power", "resistor capacitor inductor voltage current",
          "voltage current resistance power capacitance inductance frequency gain phase circuit"}) {
        const auto n = torven::search_capabilities(text, 60).size();
        if (n > best) best = n, w.app->searching = text;
    }
    w.frame();
    const auto results = torven::search_capabilities(w.app->searching, 60).size();
    timed_frames(state, [&] { w.frame(); });
    state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(update_frame_with_60_search_results)->Iterations(300)->Unit(benchmark::kMicrosecond);

void frame_in_which_the_search_text_changed(benchmark::State& state) {
    Window w;
    // Two texts in turn: the search's one-entry cache misses on every frame.
    const char* texts[] = {"voltage across resistor", "voltage across resistors"};
    std::size_t i = 0;
    timed_frames(state, [&] {
        w.app->searching = texts[i++ % 2];
        w.app->search_selection = 0;
        w.frame();
    });
}
BENCHMARK(frame_in_which_the_search_text_changed)->Iterations(300)->Unit(benchmark::kMicrosecond);

void enter_to_the_reading_card(benchmark::State& state) {
    Window w;
    std::vector<std::string> questions;
    const auto position = torven::model_row_position(torven::model_id);
    for (const auto& [key, cap] : torven::load_model_index(*position).caps)
        if (!cap.question.empty()) questions.push_back(cap.question);
    std::size_t i = 0, shown = 0;
    std::vector<double> times;
    for (auto _ : state) {
        w.app->focus_ask = true;
        while (!w.app->ask_focused) w.frame();
        w.app->ask_text = questions[i++ % questions.size()];
        w.frame();
        const auto start = Clock::now();
        w.frame({.ask_enter = true});
        const auto deadline = start + std::chrono::seconds(30);
        while (Clock::now() < deadline && w.app->asking) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            w.frame();
        }
        w.frame();  // the frame that draws what the reading opened
        const auto took = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(took);
        times.push_back(took * 1000);
        if (w.app->regions.regions.contains("reading") || w.app->regions.regions.contains("not_read"))
            ++shown;
        state.PauseTiming();
        (void)w.settle();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = median_of(times);
    state.counters["questions"] = static_cast<double>(questions.size());
    state.counters["cards"] = static_cast<double>(shown);
}
BENCHMARK(enter_to_the_reading_card)->Iterations(64)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
