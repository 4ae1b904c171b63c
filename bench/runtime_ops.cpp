// Nanoseconds per runtime operation; bench/runtime_ops_python.sh times the same work in CPython.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "py/boxes.hpp"
#include "py/builtins.hpp"
#include "py/operators.hpp"
#include "py/value_text.hpp"
#include "pyfmt/format.hpp"
#include "pyfrac/bigint.hpp"
#include "pyre/re_api.hpp"

namespace tn {
namespace {

// The operands are built before the loop, so only the addition is timed; 123456 + 654321 = 777777
// stays well within 64 bits, unlike the overflowing case below.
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
    // INT64_MAX + 1 does not fit in 64 bits, so every iteration has to take the overflow path.
    const RuntimeValue a = RuntimeValue::integer(INT64_MAX), b = RuntimeValue::integer(1);
    for (auto _ : state) benchmark::DoNotOptimize(value_add(a, b));
}
BENCHMARK(int_add_overflowing_into_bigint);

// A number of about `digits` decimal digits, with no special structure.
RuntimeValue digits_number(std::int64_t digits, std::int64_t seed) {
    // 0.845098 is log10(7), the decimal digits each factor of 7 adds: 1000 digits give 1000 /
    // 0.845098, cut to the exponent 1183, and 7**1183 has 1000 digits.
    BigInt n = int_pow(BigInt(7), static_cast<std::uint64_t>(static_cast<double>(digits) / 0.845098));
    return make_int(bigint_add(n, BigInt(seed)));
}

void bigint_multiply(benchmark::State& state) {
    // Seeds 1 and 3 keep the two factors unequal, so the product cannot be taken as a square.
    const RuntimeValue a = digits_number(state.range(0), 1), b = digits_number(state.range(0), 3);
    for (auto _ : state) benchmark::DoNotOptimize(value_mul(a, b));
}
// The digits grow x100 between the two sizes, so schoolbook multiplication would grow about
// x10000; a smaller ratio shows a faster method.
BENCHMARK(bigint_multiply)->Arg(1000)->Arg(100000);

void fraction_add(benchmark::State& state) {
    // 1/3 + 1/7 = 10/21: the denominators share no factor, and the sum is already in lowest terms.
    const RuntimeValue a = make_fraction(rational_new(1, 3)), b = make_fraction(rational_new(1, 7));
    for (auto _ : state) benchmark::DoNotOptimize(value_add(a, b));
}
BENCHMARK(fraction_add);

void float_repr_of_tenth_sum(benchmark::State& state) {
    // In doubles this sum is 0.30000000000000004, which needs 17 significant digits to read back
    // exactly.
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
        // The copy dies at the end of each pass, so releasing it is timed along with making it.
        RuntimeValue copy = clone_value(list);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(clone_of_list);

void format_6g(benchmark::State& state) {
    const RuntimeValue x = RuntimeValue::floating(1234.56789);
    for (auto _ : state) benchmark::DoNotOptimize(format_value(x, ".6g"));
}
BENCHMARK(format_6g);

// Floats spread over many magnitudes, as procedures produce them; fixed seed.
RuntimeValue random_floats(std::size_t n) {
    // The generator is local and seeded afresh on each call, so the sorting and summing benchmarks
    // get the same 10000 values.
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::vector<double> xs(n);
    // Magnitudes run from 1e-12 to just under 1e13, and the low bit of a further draw picks the
    // sign: 2.5 with exponent -3 and an even draw gives -0.0025.
    for (double& x : xs) x = mantissa(rng) * std::pow(10.0, exponent(rng)) * (rng() % 2 ? 1 : -1);
    return make_float_list(xs);
}

void repr_of_list_of_1000_floats(benchmark::State& state) {
    const RuntimeValue list = random_floats(1000);
    for (auto _ : state) benchmark::DoNotOptimize(value_repr(list));
}
BENCHMARK(repr_of_list_of_1000_floats);

void pattern_search_10kb(benchmark::State& state) {
    std::string text;
    while (text.size() < 10000) text += "R1 = 4.7 kohm, C2 = 100 nF; the output is taken across R2. ";
    // The repeated text holds no capital V, so the only match lies after its 10030 bytes and the
    // search must pass them all; the group then captures 3.3.
    text += "Vout = 3.3 V";
    const RuntimeValue subject = make_str(text);
    const RuntimeValue pattern = *re_compile(R"(Vout\s*=\s*([0-9.]+)\s*V)", 0);
    const RuntimeValue args[] = {subject};
    for (auto _ : state) benchmark::DoNotOptimize(re_call(pattern, "search", args));
}
BENCHMARK(pattern_search_10kb);

void sorted_10000_floats(benchmark::State& state) {
    const RuntimeValue list = random_floats(10000);
    for (auto _ : state) benchmark::DoNotOptimize(builtin_sorted(list));
}
BENCHMARK(sorted_10000_floats);

void fsum_10000_floats(benchmark::State& state) {
    // Mixed signs and widely spread magnitudes make plain addition lose low digits, which is the
    // work fsum exists to do.
    const RuntimeValue list = random_floats(10000);
    for (auto _ : state) benchmark::DoNotOptimize(math_fsum(list));
}
BENCHMARK(fsum_10000_floats);

}  // namespace
}  // namespace tn
