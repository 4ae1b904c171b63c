// The self-test's workers over every capability of the model (compute, figures,
// pixels) on 1, 2, 4 and 8 threads, and without the figures, and its two checks on the calling thread:
// the example questions and the formulas. The whole run from process start to
// exit is bench/selftest.sh's.
#include <benchmark/benchmark.h>

#include "data/model_index.hpp"
#include "platform/memory_reuse.hpp"
#include "selftest/selftest.hpp"

namespace {

using namespace torven;

const SelftestSources& sources() {
    // As the program's run does before its workers start.
    static const bool reusing = (keep_large_blocks_for_reuse(), true);
    (void)reusing;
    static const SelftestSources shared = program_selftest_sources();
    return shared;
}

SelftestSettings quiet() {
    SelftestSettings settings;
    settings.write_out = [](std::string_view) {};
    settings.write_err = [](std::string_view) {};
    return settings;
}

void selftest_workers(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    const SelftestSettings settings = quiet();
    // The model, its tables and each thread's first canvas are built once, outside the timing.
    (void)check_all_models(sources(), settings, threads);
    std::size_t figures = 0;
    for (auto _ : state) {
        const std::vector<ModelCheck> models = check_all_models(sources(), settings, threads);
        figures = models.empty() ? 0 : models[0].figures;
        if (models.empty() || models[0].solved != models[0].capabilities)
            state.SkipWithError("not all solved");
    }
    state.counters["figures"] = static_cast<double>(figures);
}
BENCHMARK(selftest_workers)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

// The same without the figures, to tell the engine's share from the drawing's.
void selftest_workers_without_figures(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    const SelftestSettings settings = quiet();
    SelftestSources without = sources();
    without.draw_figures = [](const ModelRow&, std::string_view) { return std::vector<FigureImage>{}; };
    (void)check_all_models(without, settings, threads);
    for (auto _ : state) benchmark::DoNotOptimize(check_all_models(without, settings, threads));
}
BENCHMARK(selftest_workers_without_figures)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void selftest_questions(benchmark::State& state) {
    const ModelIndex& index = load_model_index(0);
    for (auto _ : state) benchmark::DoNotOptimize(check_example_questions(sources(), model_rows()[0], index));
}
BENCHMARK(selftest_questions)->Unit(benchmark::kMillisecond);

void selftest_formulas(benchmark::State& state) {
    const ModelIndex& index = load_model_index(0);
    for (auto _ : state) benchmark::DoNotOptimize(check_formulas(model_rows()[0].id, index));
}
BENCHMARK(selftest_formulas)->Unit(benchmark::kMillisecond);

}  // namespace
