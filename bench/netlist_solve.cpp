// The netlist capabilities through the engine's JSON entry, as the desktop
// calls them, on a resistor ladder as long as the 2000-character netlist
// bound allows, and on one a quarter as long to show how the time grows.
#include <benchmark/benchmark.h>

#include <string>

#include "ee/subject.hpp"
#include "tn/engine.hpp"

namespace {

// "V1 1 0 10; R1 1 2 1000; R2 2 0 2000; ..." with as many stages as fit in max_chars.
std::string ladder(std::size_t max_chars, int& last_node) {
    std::string netlist = "V1 1 0 10";
    for (int k = 1;; ++k) {
        const std::string stage = "; R" + std::to_string(2 * k - 1) + " " + std::to_string(k) + " " +
                                  std::to_string(k + 1) + " 1000; R" + std::to_string(2 * k) + " " +
                                  std::to_string(k + 1) + " 0 2000";
        if (netlist.size() + stage.size() > max_chars) break;
        netlist += stage;
        last_node = k + 1;
    }
    return netlist;
}

std::string node_voltages_request(std::size_t max_chars) {
    int last = 0;
    return R"({"key":"dc_node_voltages","inputs":{"netlist":")" + ladder(max_chars, last) +
           R"("},"target":null})";
}

std::string thevenin_request(std::size_t max_chars) {
    int last = 0;
    const std::string netlist = ladder(max_chars, last);
    return R"({"key":"thevenin_equivalent","inputs":{"netlist":")" + netlist + R"(","node_a":")" +
           std::to_string(last) + R"(","node_b":"0"},"target":null})";
}

void solve(benchmark::State& state, const std::string& request) {
    const auto& model = ee::subject_model();
    if (tn::solve_json(model, request).rfind(R"({"outcome":"SOLVED")", 0) != 0)
        state.SkipWithError("not solved");
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, request));
}

void dc_node_voltages_ladder(benchmark::State& state) {
    solve(state, node_voltages_request(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(dc_node_voltages_ladder)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void thevenin_equivalent_ladder(benchmark::State& state) {
    solve(state, thevenin_request(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(thevenin_equivalent_ladder)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
