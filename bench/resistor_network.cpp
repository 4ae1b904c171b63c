// resistor_network through the engine's JSON entry, as the desktop asks it, on
// networks of about 100 and 400 characters (the input's bound), to see how the
// reading, the reduction and the check's second reading grow with the text.
#include <benchmark/benchmark.h>

#include <string>

#include "ee/subject.hpp"
#include "tn/engine.hpp"

namespace {

// Parallel pairs in series, with a nested group every third term: "(12 || 47) + (3.3 || (1e3 + 68)) + ...".
std::string network_of_length(std::size_t length) {
    const char* terms[] = {"(12 || 47)", "(3.3 || (1e3 + 68))", "(220 || 4.7e2 || 1.5e3)"};
    std::string network = "10";
    for (std::size_t k = 0;; ++k) {
        const std::string next = std::string(" + ") + terms[k % 3];
        if (network.size() + next.size() > length) break;
        network += next;
    }
    return network;
}

void solve_resistor_network(benchmark::State& state) {
    const auto& model = ee::subject_model();
    const std::string network = network_of_length(static_cast<std::size_t>(state.range(0)));
    const std::string request =
        R"({"key":"resistor_network","inputs":{"network":")" + network + R"("},"target":null})";
    state.counters["characters"] = static_cast<double>(network.size());
    if (!tn::solve_json(model, request).starts_with(R"({"outcome":"SOLVED")"))
        state.SkipWithError("the network does not solve");
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, request));
}
BENCHMARK(solve_resistor_network)->Arg(100)->Arg(400);

}  // namespace
