// How text operations grow with the text's length, each at n and 10n: a
// linear operation grows about x10, a constant one not at all.
// bench/text_scaling_python.sh times the same work in CPython.
#include <benchmark/benchmark.h>

#include <string>

#include "py/builtins.hpp"
#include "pyre/re_api.hpp"

namespace tn {
namespace {

RuntimeValue ascii_text(std::int64_t n) {
    return make_str(std::string(static_cast<std::size_t>(n), 'a'));
}

// n - 1 ASCII letters, then one 'é'.
RuntimeValue text_with_one_non_ascii(std::int64_t n) {
    return make_str(std::string(static_cast<std::size_t>(n - 1), 'a') + "é");
}

void index_every_char(benchmark::State& state, RuntimeValue (*make)(std::int64_t)) {
    const std::int64_t n = state.range(0);
    const RuntimeValue s = make(n);
    for (auto _ : state)
        for (std::int64_t i = 0; i < n; ++i)
            benchmark::DoNotOptimize(value_getitem(s, RuntimeValue::integer(i)));
}
void index_every_char_ascii(benchmark::State& state) {
    index_every_char(state, ascii_text);
}
void index_every_char_one_non_ascii(benchmark::State& state) {
    index_every_char(state, text_with_one_non_ascii);
}
BENCHMARK(index_every_char_ascii)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(index_every_char_one_non_ascii)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void len_of_text(benchmark::State& state) {
    const RuntimeValue s = text_with_one_non_ascii(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(builtin_len(s));
}
BENCHMARK(len_of_text)->Arg(100'000)->Arg(1'000'000);

// A text that is not yet measured, as a fresh result is: the first len walks it once.
void len_of_fresh_text(benchmark::State& state) {
    const RuntimeValue source = text_with_one_non_ascii(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const RuntimeValue s = make_str(str_view(source));
        state.ResumeTiming();
        benchmark::DoNotOptimize(builtin_len(s));
    }
}
BENCHMARK(len_of_fresh_text)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void append_char_repeatedly(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const RuntimeValue x = make_str("x");
    for (auto _ : state) {
        RuntimeValue s = make_str("");
        for (std::int64_t i = 0; i < n; ++i) benchmark::DoNotOptimize(value_add_assign(s, x));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(append_char_repeatedly)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// p.search(text, pos) ten code points before the end of a text with one non-ASCII character.
void pattern_search_near_end(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const RuntimeValue s = text_with_one_non_ascii(n);
    const RuntimeValue p = *re_compile("é", 0);
    for (auto _ : state) benchmark::DoNotOptimize(pattern_match(p, "search", s, n - 10));
}
BENCHMARK(pattern_search_near_end)->Arg(100'000)->Arg(1'000'000);

}  // namespace
}  // namespace tn
