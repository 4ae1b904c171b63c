// The control capabilities: one compute request per worked example through the
// engine's JSON entry, the root finder on polynomials with spread real roots,
// random coefficients and degree 24, and both margins at the size bounds of
// 12 numerator and 13 denominator coefficients. The root finder reports its
// sweeps as a counter.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "control/coefficient_roots.hpp"
#include "ee/subject.hpp"
#include "tn/engine.hpp"
#include "tn/runtime_value.hpp"

namespace {

// Measures the control work at two levels: whole JSON requests through the engine, and the root
// finder called directly on coefficient lists. The table rows are picked by the benchmark
// argument, while the polynomials are generated by small helpers that feed both the root
// benchmarks and the large margin requests. Inputs are prepared before each timed loop, and the
// generators are deterministic, so repeated runs work on the same numbers.
struct WorkedRequest {
    std::string_view name;
    std::string_view request;
};

constexpr std::array<WorkedRequest, 11> worked_requests{{
    {"bode_point", R"({"key":"bode_point","inputs":{"num":"10","den":"1, 1","w":"1 rad/s"},"target":null})"},
    {"lead_compensator",
     R"({"key":"lead_compensator","inputs":{"z":"1 rad/s","p":"10 rad/s"},"target":null})"},
    {"closed_loop_poles",
     R"({"key":"closed_loop_poles","inputs":{"num":"1","den":"1, 3, 0"},"target":null})"},
    {"routh_hurwitz", R"({"key":"routh_hurwitz","inputs":{"coefficients":"1, 2, 3, 4, 5"},"target":null})"},
    {"phase_margin", R"({"key":"phase_margin","inputs":{"num":"4","den":"1, 2, 0"},"target":null})"},
    {"gain_margin", R"({"key":"gain_margin","inputs":{"num":"10","den":"1, 6, 5, 0"},"target":null})"},
    {"steady_state_error",
     R"({"key":"steady_state_error","inputs":{"num":"10","den":"1, 3, 2","input":"step"},"target":null})"},
    {"state_space_to_tf",
     R"({"key":"state_space_to_tf","inputs":{"A":"[[0, 1], [-2, -3]]","B":"[0, 1]","C":"[1, 0]","D":"0"},"target":null})"},
    {"controllability_observability",
     R"({"key":"controllability_observability","inputs":{"A":"[[0, 1], [-2, -3]]","B":"[0, 1]","C":"[1, 0]"},"target":null})"},
    {"second_order_step",
     R"({"key":"second_order_step","inputs":{"zeta":"0.5","wn":"4 rad/s"},"target":null})"},
    {"dc_motor",
     R"({"key":"dc_motor","inputs":{"V":"12 V","R":"1 ohm","Kt":"0.05","Ke":"0.05","T":"0.02 N*m","b":"0.0001"},"target":null})"},
}};

void solve_control_worked_example(benchmark::State& state) {
    const auto& model = ee::subject_model();
    const WorkedRequest& worked = worked_requests[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(worked.name));
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, worked.request));
}
// The range includes its last value, so the 11 rows are reached as 0 to 10.
BENCHMARK(solve_control_worked_example)
    ->DenseRange(0, worked_requests.size() - 1)
    ->Unit(benchmark::kMicrosecond);

// (s+1+shift)(s+2+shift)...(s+n+shift), highest power first.
std::vector<double> spread_real_roots(int n, double shift = 0.0) {
    // Starts from the constant polynomial 1 and multiplies in one factor per turn, so the result
    // has n + 1 coefficients and a leading 1; n = 0 gives just {1}.
    std::vector<double> c{1.0};
    for (int r = 1; r <= n; ++r) {
        c.push_back(0.0);
        // Multiplies by (s + r + shift) in place. Going from the end down keeps c[k - 1] at its
        // old value when it is needed. With shift 0, {1, 1} becomes {1, 1, 0}, then 0 + 2 * 1 = 2
        // and 1 + 2 * 1 = 3, giving {1, 3, 2}.
        for (std::size_t k = c.size() - 1; k > 0; --k) c[k] += (r + shift) * c[k - 1];
    }
    return c;
}

std::string list_text(const std::vector<double>& xs) {
    std::string text;
    // std::to_string writes six decimals, so 0.5 becomes "0.500000" and anything much below a
    // millionth would turn into zero. The coefficients passed here are all 1 or more.
    for (std::size_t k = 0; k < xs.size(); ++k) text += (k ? ", " : "") + std::to_string(xs[k]);
    return text;
}

std::vector<double> random_coefficients(std::size_t count) {
    // The fixed seed gives the same coefficients on each run, which keeps timings and sweep counts
    // comparable.
    std::mt19937 random(13);
    std::uniform_real_distribution<double> coefficient(-1.0, 1.0);
    std::vector<double> c(count);
    for (double& x : c) x = coefficient(random);
    return c;
}

void roots_of(benchmark::State& state, const std::vector<double>& coefficients) {
    const tn::RuntimeValue list = tn::make_float_list(coefficients);
    for (auto _ : state) benchmark::DoNotOptimize(ee::coefficient_roots(list));
    // Read after the loop, so it tells of the last call; the input is the same throughout.
    state.counters["sweeps"] = ee::last_root_sweeps();
}

// Twelve factors give 13 coefficients, the same size as the random list below, so the two differ
// in the kind of roots and not in degree.
void coefficient_roots_spread_12(benchmark::State& state) {
    roots_of(state, spread_real_roots(12));
}
void coefficient_roots_random_13(benchmark::State& state) {
    roots_of(state, random_coefficients(13));
}
void coefficient_roots_degree_24(benchmark::State& state) {
    // A polynomial of degree 24 has 25 coefficients.
    roots_of(state, random_coefficients(25));
}
BENCHMARK(coefficient_roots_spread_12)->Unit(benchmark::kMicrosecond);
BENCHMARK(coefficient_roots_random_13)->Unit(benchmark::kMicrosecond);
BENCHMARK(coefficient_roots_degree_24)->Unit(benchmark::kMicrosecond);

// A loop at the bounds: 12 numerator and 13 denominator coefficients with one crossover of each kind.
std::string margin_request(std::string_view key) {
    // The half shift puts the zeros at -1.5 to -11.5, between the poles at -1 to -12, so no zero
    // cancels a pole. Eleven factors give the 12 coefficients of the bound.
    std::vector<double> num = spread_real_roots(11, 0.5);
    // Scaling all coefficients alike raises the loop's gain and leaves its zeros where they are.
    for (double& x : num) x *= 1000.0;
    return std::string(R"({"key":")") + std::string(key) + R"(","inputs":{"num":")" + list_text(num) +
           R"(","den":")" + list_text(spread_real_roots(12)) + R"("},"target":null})";
}

void margin_at_bounds(benchmark::State& state, std::string_view key) {
    const auto& model = ee::subject_model();
    // Built once ahead of the loop, so generating the polynomials and their text is not timed.
    const std::string request = margin_request(key);
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, request));
}
// The registration takes a function of the state alone, so this wrapper supplies the key.
void phase_margin_at_bounds(benchmark::State& state) {
    margin_at_bounds(state, "phase_margin");
}
void gain_margin_at_bounds(benchmark::State& state) {
    margin_at_bounds(state, "gain_margin");
}
BENCHMARK(phase_margin_at_bounds)->Unit(benchmark::kMicrosecond);
BENCHMARK(gain_margin_at_bounds)->Unit(benchmark::kMicrosecond);

}  // namespace
