// Nanoseconds per runtime operation; bench/runtime_ops_python.sh times the same work in CPython.
#include <benchmark/benchmark.h>

#include "py/boxes.hpp"
#include "py/operators.hpp"
#include "py/value_text.hpp"
#include "pyfrac/bigint.hpp"

namespace tn {
namespace {

void int_add(benchmark::State& state) {
    const RuntimeValue a = RuntimeValue::integer(123456), b = RuntimeValue::integer(654321);
    for (auto _ : state) benchmark::DoNotOptimize(value_add(a, b));
}
BENCHMARK(int_add);

void float_multiply(benchmark::State& state) {
    const RuntimeValue a = RuntimeValue::floating(1.5), b = RuntimeValue::floating(2.25);
    for (auto _ : state) benchmark::DoNotOptimize(value_mul(a, b));
}
BENCHMARK(float_multiply);

void int_add_overflowing_into_bigint(benchmark::State& state) {
    const RuntimeValue a = RuntimeValue::integer(INT64_MAX), b = RuntimeValue::integer(1);
    for (auto _ : state) benchmark::DoNotOptimize(value_add(a, b));
}
BENCHMARK(int_add_overflowing_into_bigint);

// A number of about `digits` decimal digits, with no special structure.
RuntimeValue digits_number(std::int64_t digits, std::int64_t seed) {
    BigInt n = int_pow(BigInt(7), static_cast<std::uint64_t>(static_cast<double>(digits) / 0.845098));
    return make_int(bigint_add(n, BigInt(seed)));
}

void bigint_multiply(benchmark::State& state) {
    const RuntimeValue a = digits_number(state.range(0), 1), b = digits_number(state.range(0), 3);
    for (auto _ : state) benchmark::DoNotOptimize(value_mul(a, b));
}
BENCHMARK(bigint_multiply)->Arg(1000)->Arg(100000);

void fraction_add(benchmark::State& state) {
    const RuntimeValue a = make_fraction(rational_new(1, 3)), b = make_fraction(rational_new(1, 7));
    for (auto _ : state) benchmark::DoNotOptimize(value_add(a, b));
}
BENCHMARK(fraction_add);

void float_repr_of_tenth_sum(benchmark::State& state) {
    const RuntimeValue x = RuntimeValue::floating(0.1 + 0.2);
    for (auto _ : state) benchmark::DoNotOptimize(value_repr(x));
}
BENCHMARK(float_repr_of_tenth_sum);

void repr_of_4000_digit_int(benchmark::State& state) {
    const RuntimeValue n = digits_number(4000, 11);
    for (auto _ : state) benchmark::DoNotOptimize(value_repr(n));
}
BENCHMARK(repr_of_4000_digit_int);

void clone_of_list(benchmark::State& state) {
    std::vector<RuntimeValue> items;
    for (int i = 0; i < 1000; ++i) items.push_back(RuntimeValue::integer(i));
    const RuntimeValue list = make_list(std::move(items));
    for (auto _ : state) {
        RuntimeValue copy = clone_value(list);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(clone_of_list);

}  // namespace
}  // namespace tn
