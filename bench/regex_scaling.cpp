// findall over texts of 10 kB and 100 kB with a match every few characters, by
// the JIT and by the interpreter: the time should grow with the text, about x10.
// bench/regex_scaling_python.sh times the same work in CPython.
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

}  // namespace
}  // namespace tn
