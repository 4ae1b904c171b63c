// p.search(text, pos) with pos near the end of a text of n code points: the
// cost must not grow with pos. bench/search_position_scaling_python.sh times
// CPython on the same work.
#include <benchmark/benchmark.h>

#include <string>

#include "pyre/re_api.hpp"
#include "tn/runtime_value.hpp"

namespace tn {
namespace {

// n code points, one of them outside ASCII, so that positions cannot be byte offsets.
std::string text_of(std::int64_t n) {
    std::string text = "Ω";
    text.append(static_cast<std::size_t>(n - 1), 'x');
    return text;
}

void search_near_the_end(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const RuntimeValue text = make_str(text_of(n));
    const RuntimeValue pattern = *re_compile("x", 0);
    for (auto _ : state) benchmark::DoNotOptimize(pattern_match(pattern, "search", text, n - 10));
}
BENCHMARK(search_near_the_end)->Arg(100'000)->Arg(1'000'000);

}  // namespace
}  // namespace tn
