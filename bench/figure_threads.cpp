// The first figure that each of N fresh threads draws, all started together,
// against the same figure drawn again on the same thread: what a self-test
// worker pays for its own font map before its first figures. The wall time is
// the whole round; the counters are each thread's processor time, averaged.
#include <benchmark/benchmark.h>

#include <time.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "figures/figure_raster.hpp"

namespace {

// A chart's texts in the figures' sizes and weights, as the engine writes them.
const std::string figure =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340"><style>.t{font-size:11px}.b{font-size:13px;font-weight:bold}.m{font-family:monospace;font-size:12px}</style>)"
    R"(<text class="t" x="10" y="20">Output voltage 8 V, 4 mA</text><text class="b" x="10" y="40">Vout = Vin R2 / (R1 + R2)</text>)"
    R"(<text class="m" x="10" y="60">A B | Y 0 1 1 0</text><text x="10" y="80" font-size="14">Ω µ ° ± √ ∠ ≈</text></svg>)";

// The calling thread's own processor time: on a loaded machine the wall time mostly waits.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double draw_cpu_ms() {
    const double start = thread_cpu_ms();
    benchmark::DoNotOptimize(torven::rasterise_figure(figure, false, 1.0f));
    return thread_cpu_ms() - start;
}

void first_figure_on_fresh_threads(benchmark::State& state) {
    const auto threads = static_cast<std::size_t>(state.range(0));
    (void)draw_cpu_ms();  // the shared font set, built once per process
    double first_cpu = 0, again_cpu = 0;
    for (auto _ : state) {
        std::vector<double> first(threads), second(threads);
        std::vector<std::thread> workers;
        for (std::size_t n = 0; n < threads; ++n)
            workers.emplace_back([&, n] {
                first[n] = draw_cpu_ms();
                second[n] = draw_cpu_ms();
            });
        for (std::thread& worker : workers) worker.join();
        for (std::size_t n = 0; n < threads; ++n) {
            first_cpu += first[n] / static_cast<double>(threads);
            again_cpu += second[n] / static_cast<double>(threads);
        }
    }
    state.counters["first_cpu_ms"] = benchmark::Counter(first_cpu, benchmark::Counter::kAvgIterations);
    state.counters["again_cpu_ms"] = benchmark::Counter(again_cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(first_figure_on_fresh_threads)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
