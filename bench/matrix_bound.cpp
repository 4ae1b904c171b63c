// A 72 MB matrix request, typed as text and sent as a JSON list, many rows or
// one long row, through the engine's JSON entry: refused at the matrix bound.
// Besides the time, the counter peak_growth_MB is how far the process's peak
// resident size rose past what holding the request itself had already taken.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "ee/subject.hpp"
#include "tn/engine.hpp"

namespace {

constexpr std::size_t request_bytes = 72'000'000;

double peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Rows of `columns` entries (one row, when it is past what fits) until the
// request is 72 MB, as text or as lists.
std::string matrix_request(std::size_t columns, bool as_text) {
    const std::string head =
        R"({"key":"mesh_currents","inputs":{"A":)" + std::string(as_text ? "\"[[" : "[[");
    const std::string tail = std::string(as_text ? "]]\"" : "]]") + R"(,"b":"1 2"},"target":null})";
    std::string request;
    request.reserve(request_bytes + 64);  // no doubling to inflate the peak
    request += head;
    request += "1.5";
    for (std::size_t k = 1; request.size() + 8 + tail.size() <= request_bytes; ++k)
        request += k % columns == 0 ? "], [1.5" : ", 1.5";
    request += tail;
    return request;
}

void refuse(benchmark::State& state, bool as_text) {
    const auto& model = ee::subject_model();
    const std::string request = matrix_request(static_cast<std::size_t>(state.range(0)), as_text);
    const double before = peak_resident_mb();
    if (tn::solve_json(model, request).rfind(R"({"outcome":"INVALID_INPUT")", 0) != 0)
        state.SkipWithError("not refused");
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, request));
    state.counters["request_MB"] = static_cast<double>(request.size()) / 1e6;
    state.counters["peak_growth_MB"] = peak_resident_mb() - before;
}

void matrix_text_refused(benchmark::State& state) {
    refuse(state, true);
}
BENCHMARK(matrix_text_refused)->Arg(1000)->Arg(24'000'000)->Unit(benchmark::kMillisecond);

void matrix_list_refused(benchmark::State& state) {
    refuse(state, false);
}
BENCHMARK(matrix_list_refused)->Arg(1000)->Arg(24'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
