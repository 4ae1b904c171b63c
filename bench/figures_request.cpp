// The figures entry after a solve on the same thread, as the compute worker calls
// it, beside the solve itself: the planner's re-solves are bounded by its budget
// (at most 400 solves and 250 ms), so the ratio to one solve is what to watch.
// "clock": false takes the wall clock out, so the figures do not depend on the
// machine's speed; a slow capability then costs its full solve budget.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "ee/subject.hpp"
#include "tn/engine.hpp"

namespace {

constexpr std::string_view requests[] = {
    R"({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1000 ohm","R2":"2000 ohm"},"clock":false})",
    R"({"key":"series_rlc_impedance","inputs":{"R":"100 ohm","L":"0.05 H","C":"1e-05 F","f":"1000 Hz"},"clock":false})",
    R"({"key":"wheatstone_bridge","inputs":{"Vs":"10 V","R1":"100 ohm","R2":"200 ohm","R3":"150 ohm","R4":"250 ohm"},"clock":false})",
    R"({"key":"truth_table_sop","inputs":{"expression":"A·B + A·B' + A'·B"},"clock":false})",
    R"({"key":"phasor_sum","inputs":{"amplitudes":"3, 4","phases_deg":"0, 90"},"clock":false})",
};
constexpr const char* names[] = {"voltage_divider", "series_rlc_impedance", "wheatstone_bridge",
                                 "truth_table_sop", "phasor_sum"};

void solve_only(benchmark::State& state) {
    const tn::SubjectModel& model = ee::subject_model();
    const std::string_view request = requests[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, request));
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(solve_only)->DenseRange(0, std::size(requests) - 1)->Unit(benchmark::kMicrosecond);

void solve_then_figures(benchmark::State& state) {
    const tn::SubjectModel& model = ee::subject_model();
    const std::string_view request = requests[state.range(0)];
    std::size_t bytes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tn::solve_json(model, request));
        const std::string figures = tn::figures_for_request(model, request);
        bytes = figures.size();
        benchmark::DoNotOptimize(figures);
    }
    state.SetLabel(std::string(names[state.range(0)]) + ", " + std::to_string(bytes) + " bytes of figures");
}
BENCHMARK(solve_then_figures)->DenseRange(0, std::size(requests) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
