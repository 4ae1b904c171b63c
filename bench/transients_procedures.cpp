// The transient capabilities: one compute request per worked example through
// the engine's JSON entry, with the cases whose checks take another route (the
// one-sided quotients at the step, the slow mode's step of a strongly
// overdamped circuit and the power series near the step).
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "ee/subject.hpp"
#include "tn/engine.hpp"

namespace {

struct WorkedRequest {
    std::string_view name;
    std::string_view request;
};

constexpr std::array<WorkedRequest, 7> worked_requests{{
    {"first_order_transient",
     R"({"key":"first_order_transient","inputs":{"V0":"0 V","Vf":"10 V","tau":"0.001 s","t":"0.002 s"},"target":null})"},
    {"first_order_time_to_value",
     R"({"key":"first_order_time_to_value","inputs":{"V0":"0 V","Vf":"10 V","tau":"0.002 s","v":"5 V"},"target":null})"},
    {"series_rlc_step",
     R"({"key":"series_rlc_step","inputs":{"R":"10 ohm","L":"0.1 H","C":"0.0001 F","V":"12 V","t":"0.005 s"},"target":null})"},
    {"series_rlc_step at the step",
     R"({"key":"series_rlc_step","inputs":{"R":"10 ohm","L":"0.1 H","C":"0.0001 F","V":"12 V","t":"0 s"},"target":null})"},
    {"series_rlc_step near the step",
     R"({"key":"series_rlc_step","inputs":{"R":"10 ohm","L":"0.1 H","C":"0.0001 F","V":"12 V","t":"1 ms"},"target":null})"},
    {"series_rlc_step critically damped",
     R"({"key":"series_rlc_step","inputs":{"R":"63.24555320336759 ohm","L":"0.1 H","C":"0.0001 F","V":"12 V","t":"0.005 s"},"target":null})"},
    {"series_rlc_step strongly overdamped",
     R"({"key":"series_rlc_step","inputs":{"R":"47 kohm","L":"3.3 uH","C":"2.2 uF","V":"12 V","t":"0.1 s"},"target":null})"},
}};

void solve_transients_worked_example(benchmark::State& state) {
    const auto& model = ee::subject_model();
    const WorkedRequest& worked = worked_requests[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(worked.name));
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, worked.request));
}
BENCHMARK(solve_transients_worked_example)
    ->DenseRange(0, worked_requests.size() - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
