// The exact minimal sum of products: the hardest functions of four variables
// (those with the most prime implicants, found once at start), every one of
// the 65,536 in turn, and functions of five variables, the size bound, with and
// without don't-cares; the hardest of those is the slowest of the symmetric
// functions and of a fixed random draw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "logic/sop_minimiser.hpp"

namespace {

struct Function {
    int n = 0;
    std::vector<std::uint32_t> ones;
    std::vector<std::uint32_t> free_rows;
};

std::vector<std::string> letters(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.emplace_back(1, static_cast<char>('A' + i));
    return names;
}

double seconds_to_minimise(const Function& f) {
    const std::vector<std::string> names = letters(f.n);
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < 3; ++k) benchmark::DoNotOptimize(ee::minimal_sop(f.n, names, f.ones, f.free_rows));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Function four_variable_function(std::uint32_t table) {
    Function f{4, {}, {}};
    for (std::uint32_t row = 0; row < 16; ++row)
        if ((table >> row) & 1U) f.ones.push_back(row);
    return f;
}

// Each row a minterm, a don't-care or 0, the don't-cares with the given share.
std::vector<Function> random_functions(int n, double free_share, int count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<Function> out;
    for (int k = 0; k < count; ++k) {
        Function f{n, {}, {}};
        for (std::uint32_t row = 0; row < (1U << n); ++row) {
            const double x = u(rng);
            if (x < free_share)
                f.free_rows.push_back(row);
            else if (x < free_share + (1.0 - free_share) / 2)
                f.ones.push_back(row);
        }
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<Function> slowest(std::vector<Function> candidates, std::size_t keep) {
    std::vector<std::pair<double, std::size_t>> times;
    for (std::size_t k = 0; k < candidates.size(); ++k)
        times.emplace_back(seconds_to_minimise(candidates[k]), k);
    std::ranges::sort(times, std::greater<>());
    std::vector<Function> out;
    for (std::size_t k = 0; k < keep && k < times.size(); ++k) out.push_back(candidates[times[k].second]);
    return out;
}

// The hardest for the minimiser: the most prime implicants, then the most terms in the cover.
const std::vector<Function>& hardest_four_variable_functions() {
    static const std::vector<Function> hardest = [] {
        std::vector<std::tuple<std::size_t, int, std::uint32_t>> ranked;
        const std::vector<std::string> names = letters(4);
        for (std::uint32_t table = 0; table < 65536; ++table) {
            const Function f = four_variable_function(table);
            const auto sop = ee::minimal_sop(4, names, f.ones, {});
            ranked.emplace_back(ee::prime_implicants(f.ones).size(), sop ? sop->terms : 0, table);
        }
        std::ranges::sort(ranked, std::greater<>());
        std::vector<Function> out;
        for (std::size_t k = 0; k < 8; ++k) out.push_back(four_variable_function(std::get<2>(ranked[k])));
        return out;
    }();
    return hardest;
}

void minimise_each(benchmark::State& state, const std::vector<Function>& functions) {
    const std::vector<std::string> names = letters(functions.front().n);
    for (auto _ : state)
        for (const Function& f : functions)
            benchmark::DoNotOptimize(ee::minimal_sop(f.n, names, f.ones, f.free_rows));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(functions.size()));
}

void hardest_of_four_variables(benchmark::State& state) {
    minimise_each(state, hardest_four_variable_functions());
}
BENCHMARK(hardest_of_four_variables);

void every_function_of_four_variables(benchmark::State& state) {
    std::vector<Function> all;
    for (std::uint32_t table = 0; table < 65536; ++table) all.push_back(four_variable_function(table));
    minimise_each(state, all);
}
BENCHMARK(every_function_of_four_variables)->Unit(benchmark::kMillisecond);

void random_of_five_variables(benchmark::State& state) {
    minimise_each(state, random_functions(5, static_cast<double>(state.range(0)) / 100.0, 200, 5));
}
BENCHMARK(random_of_five_variables)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

// 1 where the number of ones is in the set of weights: the covers of equal size are many.
std::vector<Function> symmetric_functions(int n) {
    std::vector<Function> out;
    for (std::uint32_t weights = 1; weights < (1U << (n + 1)); ++weights) {
        Function f{n, {}, {}};
        for (std::uint32_t row = 0; row < (1U << n); ++row)
            if ((weights >> std::popcount(row)) & 1U) f.ones.push_back(row);
        out.push_back(std::move(f));
    }
    return out;
}

void hardest_of_five_variables(benchmark::State& state) {
    static const std::vector<Function> hardest = [] {
        std::vector<Function> candidates = symmetric_functions(5);
        for (Function& f : random_functions(5, 0.15, 2000, 3)) candidates.push_back(std::move(f));
        return slowest(std::move(candidates), 1);
    }();
    minimise_each(state, hardest);
}
BENCHMARK(hardest_of_five_variables)->Unit(benchmark::kMillisecond);

// All 16 odd rows of five variables: no two merge, every one is essential.
void parity_of_five_variables(benchmark::State& state) {
    Function parity{5, {}, {}};
    for (std::uint32_t row = 0; row < 32; ++row)
        if (std::popcount(row) % 2 == 1) parity.ones.push_back(row);
    minimise_each(state, {parity});
}
BENCHMARK(parity_of_five_variables);

}  // namespace
