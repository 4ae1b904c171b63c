// The netlist capabilities through the engine's JSON entry, as the desktop
// calls them, on a resistor ladder as long as the 2000-character netlist
// bound allows (1,988 characters), and on ones a quarter and a tenth as long
// (471 and 196) to show how the time grows. bench/netlist_ngspice.sh times
// ngspice on the same ladders beside them.
#include <benchmark/benchmark.h>

#include <string>

#include "ee/subject.hpp"
#include "tn/engine.hpp"

namespace {

// "V1 1 0 10; R1 1 2 1000; R2 2 0 2000; ..." with as many stages as fit in max_chars.
std::string ladder(std::size_t max_chars, int& last_node, char volts = '9') {
    std::string netlist = std::string("V1 1 0 1") + volts;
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

std::string node_voltages_request(std::size_t max_chars, char volts) {
    int last = 0;
    return R"({"key":"dc_node_voltages","inputs":{"netlist":")" + ladder(max_chars, last, volts) +
           R"("},"target":null})";
}

std::string thevenin_request(std::size_t max_chars, char volts) {
    int last = 0;
    const std::string netlist = ladder(max_chars, last, volts);
    return R"({"key":"thevenin_equivalent","inputs":{"netlist":")" + netlist + R"(","node_a":")" +
           std::to_string(last) + R"(","node_b":"0"},"target":null})";
}

// Two requests in turn, their sources 10 V and 12 V, so that each solve reads
// its netlist afresh, as a new question does, rather than one already read.
void solve(benchmark::State& state, std::string (*request)(std::size_t, char)) {
    const auto& model = ee::subject_model();
    const auto max_chars = static_cast<std::size_t>(state.range(0));
    const std::string requests[2] = {request(max_chars, '0'), request(max_chars, '2')};
    for (const std::string& r : requests)
        if (tn::solve_json(model, r).rfind(R"({"outcome":"SOLVED")", 0) != 0)
            state.SkipWithError("not solved");
    std::size_t turn = 0;
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, requests[turn++ & 1]));
}

void dc_node_voltages_ladder(benchmark::State& state) {
    solve(state, node_voltages_request);
}
BENCHMARK(dc_node_voltages_ladder)->Arg(200)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void thevenin_equivalent_ladder(benchmark::State& state) {
    solve(state, thevenin_request);
}
BENCHMARK(thevenin_equivalent_ladder)->Arg(200)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
