// One compute request through the engine's JSON entry, as the desktop makes it:
// the worked examples of the two dividers.
#include <benchmark/benchmark.h>

#include "ee/subject.hpp"
#include "tn/engine.hpp"

namespace {

void solve_voltage_divider(benchmark::State& state) {
    const auto& model = ee::subject_model();
    const char* request =
        R"({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"2 kohm"},"target":null})";
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, request));
}
BENCHMARK(solve_voltage_divider);

void solve_current_divider(benchmark::State& state) {
    const auto& model = ee::subject_model();
    const char* request =
        R"({"key":"current_divider","inputs":{"I":"10 mA","R1":"1 kohm","R2":"4 kohm"},"target":null})";
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, request));
}
BENCHMARK(solve_current_divider);

}  // namespace
