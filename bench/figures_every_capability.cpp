// Every capability's figures beside its solve, at the worked example of the
// model index, as the compute worker asks for them: the solve, then the figures
// entry on the same thread. The counters give each part's CPU time and the
// figures' time over the solve's. "clock": false takes the planner's wall-clock
// budget out, so that what is drawn does not depend on the machine's load.
// The netlist rows grow a ladder from 3 to 30 nodes.
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>
#include <string_view>

#include "ee/subject.hpp"
#include "example_request.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace {

double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The index's example, by default with the wall clock out of the budget.
std::string example_request(std::string_view key, std::string_view extra = ",\"clock\":false") {
    static const tn::JsonValue index = *tn::json_read(ee::model_index_text());
    return tn::test::example_request(key, *index.find("caps")->find(key)->find("example"), extra);
}

void solve_and_figures(benchmark::State& state, const std::string& request) {
    const tn::SubjectModel& model = ee::subject_model();
    double solve_us = 0.0;
    double figures_us = 0.0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const double start = thread_cpu_us();
        benchmark::DoNotOptimize(tn::solve_json(model, request));
        const double solved = thread_cpu_us();
        const std::string figures = tn::figures_for_request(model, request);
        figures_us += thread_cpu_us() - solved;
        solve_us += solved - start;
        bytes = figures.size();
        benchmark::DoNotOptimize(figures);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["solve_us"] = solve_us / n;
    state.counters["figures_us"] = figures_us / n;
    state.counters["ratio"] = solve_us > 0.0 ? figures_us / solve_us : 0.0;
    state.counters["bytes"] = static_cast<double>(bytes);
}

void every_capability(benchmark::State& state) {
    const tn::Procedure& procedure = ee::subject_model().pack->procedures.at(state.range(0));
    state.SetLabel(procedure.key);
    solve_and_figures(state, example_request(procedure.key));
}
BENCHMARK(every_capability)->DenseRange(0, 63)->Unit(benchmark::kMicrosecond);

// With the wall clock, as the window asks: the planner then reads the clock
// between its solves, which on some machines is a system call each time.
void clocked_capability(benchmark::State& state) {
    const tn::Procedure& procedure = ee::subject_model().pack->procedures.at(state.range(0));
    state.SetLabel(procedure.key + " (clock)");
    solve_and_figures(state, example_request(procedure.key, ""));
}
BENCHMARK(clocked_capability)->Arg(0)->Arg(31)->Unit(benchmark::kMicrosecond);

// "V1 1 0 10; R1 1 2 1000; R2 2 0 2000; ..." with this many nodes besides ground.
void ladder_figures(benchmark::State& state) {
    std::string netlist = "V1 1 0 10";
    for (int k = 1; k < state.range(0); ++k)
        netlist += "; R" + std::to_string(2 * k - 1) + " " + std::to_string(k) + " " + std::to_string(k + 1) +
                   " 1000; R" + std::to_string(2 * k) + " " + std::to_string(k + 1) + " 0 2000";
    solve_and_figures(
        state, R"({"key":"dc_node_voltages","inputs":{"netlist":")" + netlist + R"("},"clock":false})");
}
BENCHMARK(ladder_figures)->Arg(3)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace
