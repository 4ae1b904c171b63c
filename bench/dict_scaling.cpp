// Growth of dict and set work with the number of keys: each figure at n and 10n
// should be about ten times apart. bench/dict_scaling_python.sh times CPython on the same work.
#include <benchmark/benchmark.h>

#include <vector>

#include "py/builtins.hpp"
#include "py/containers.hpp"
#include "py/operators.hpp"

namespace tn {
namespace {

// d = {}; for i in range(n): d[i] = i
void dict_fill_int_keys(benchmark::State& state) {
    const auto n = state.range(0);
    for (auto _ : state) {
        const RuntimeValue d = make_dict({});
        for (std::int64_t i = 0; i < n; ++i)
            dict_set_item(d, RuntimeValue::integer(i), RuntimeValue::integer(i));
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(dict_fill_int_keys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// s = set(range(n)); for i in range(n): i in s
void set_membership(benchmark::State& state) {
    const auto n = state.range(0);
    std::vector<RuntimeValue> items;
    for (std::int64_t i = 0; i < n; ++i) items.push_back(RuntimeValue::integer(i));
    const RuntimeValue s = builtin_set(std::move(items));
    for (auto _ : state)
        for (std::int64_t i = 0; i < n; ++i)
            benchmark::DoNotOptimize(value_contains(s, RuntimeValue::integer(i)));
}
BENCHMARK(set_membership)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// set(l) for a list of n ints with each value twice
void set_from_list_with_duplicates(benchmark::State& state) {
    const auto n = state.range(0);
    std::vector<RuntimeValue> items;
    for (std::int64_t i = 0; i < n; ++i) items.push_back(RuntimeValue::integer(i / 2));
    const RuntimeValue l = make_list(items);
    for (auto _ : state) benchmark::DoNotOptimize(builtin_set(l));
}
BENCHMARK(set_from_list_with_duplicates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// a == b for two dicts of n int keys inserted in opposite orders
void dict_equality(benchmark::State& state) {
    const auto n = state.range(0);
    const RuntimeValue a = make_dict({});
    const RuntimeValue b = make_dict({});
    for (std::int64_t i = 0; i < n; ++i) {
        dict_set_item(a, RuntimeValue::integer(i), RuntimeValue::integer(i));
        dict_set_item(b, RuntimeValue::integer(n - 1 - i), RuntimeValue::integer(n - 1 - i));
    }
    for (auto _ : state) benchmark::DoNotOptimize(value_eq(a, b));
}
BENCHMARK(dict_equality)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tn
