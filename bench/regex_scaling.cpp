// findall over texts of 10 kB and 100 kB with a match every few characters, by
// the JIT and by the interpreter: the time should grow with the text, about x10;
// and a search from near the end of a long text, which should not grow at all.
// bench/regex_scaling_python.sh times the same work in CPython beside it.
#include <benchmark/benchmark.h>

#include <string>

#include "py/boxes.hpp"
#include "pyre/re_api.hpp"
#include "pyre/re_program.hpp"

namespace tn {
namespace {

// "R1 = 4.7 kohm, C2 = 100 nF; " repeated to bytes: a number every 7 bytes or so.
RuntimeValue circuit_text(std::int64_t bytes) {
    std::string text;
    while (text.size() < static_cast<std::size_t>(bytes)) text += "R1 = 4.7 kohm, C2 = 100 nF; ";
    text.resize(static_cast<std::size_t>(bytes));
    return make_str(text);
}

void findall_numbers(benchmark::State& state, bool jit) {
    re_set_jit_enabled(jit);
    const RuntimeValue args[] = {circuit_text(state.range(0))};
    const RuntimeValue pattern = *re_compile(R"(\d+)", 0);
    for (auto _ : state) benchmark::DoNotOptimize(re_call(pattern, "findall", args));
    re_set_jit_enabled(true);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void findall_numbers_jit(benchmark::State& state) {
    findall_numbers(state, true);
}
BENCHMARK(findall_numbers_jit)->Arg(10'000)->Arg(100'000);

void findall_numbers_interpreter(benchmark::State& state) {
    findall_numbers(state, false);
}
BENCHMARK(findall_numbers_interpreter)->Arg(10'000)->Arg(100'000);

// p.search(s, n - 10) for s = 'a' * (n - 1) + 'é', p = re.compile('é'): the start is found through
// the text's kept measure and the match's positions counted from there.
void search_near_end(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const RuntimeValue s = make_str(std::string(static_cast<std::size_t>(n - 1), 'a') + "é");
    const RuntimeValue p = *re_compile("é", 0);
    for (auto _ : state) benchmark::DoNotOptimize(pattern_match(p, "search", s, n - 10));
}
BENCHMARK(search_near_end)->Arg(100'000)->Arg(1'000'000);

}  // namespace
}  // namespace tn
