// One compute request per AC capability through the engine's JSON entry, as
// the desktop makes it: each capability's structured worked example.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "ee/subject.hpp"
#include "tn/engine.hpp"

namespace {

// Times the engine's JSON solve call on a fixed table of requests, one benchmark run per row. The
// registration hands out row indexes as the benchmark argument, and the function uses that index
// to pick the row, label the run and solve its request in the timed loop. Both views point at
// string literals, so a row owns no memory and stays valid for the whole program.
struct WorkedRequest {
    std::string_view name;
    std::string_view request;
};

// The count is written out by hand: a row beyond 14 does not compile, while a removed row leaves
// an entry with empty views that is still run.
constexpr std::array<WorkedRequest, 14> worked_requests{{
    {"series_rlc_impedance",
     R"({"key":"series_rlc_impedance","inputs":{"R":"100 ohm","L":"0.05 H","C":"1e-05 F","f":"1000 Hz"},"target":null})"},
    {"parallel_rlc_impedance",
     R"({"key":"parallel_rlc_impedance","inputs":{"R":"1000 ohm","L":"0.01 H","C":"1e-06 F","f":"1000 Hz"},"target":null})"},
    {"transformer",
     R"({"key":"transformer","inputs":{"Np":"500","Ns":"50","Vp":"230 V","RL":"10 ohm"},"target":null})"},
    {"series_rlc_resonance",
     R"({"key":"series_rlc_resonance","inputs":{"R":"10 ohm","L":"0.01 H","C":"1e-06 F"},"target":null})"},
    {"parallel_rlc_resonance",
     R"({"key":"parallel_rlc_resonance","inputs":{"R":"10 ohm","L":"0.01 H","C":"1e-06 F"},"target":null})"},
    {"three_phase_load",
     R"({"key":"three_phase_load","inputs":{"VL":"400 V","R":"8 ohm","X":"6 ohm","connection":"wye"},"target":null})"},
    {"inductor_energy", R"({"key":"inductor_energy","inputs":{"L":"0.05 H","I":"2 A"},"target":null})"},
    {"polar_to_rectangular",
     R"({"key":"polar_to_rectangular","inputs":{"magnitude":"10","angle_deg":"30"},"target":null})"},
    {"rectangular_to_polar",
     R"({"key":"rectangular_to_polar","inputs":{"real":"3","imag":"4"},"target":null})"},
    {"phasor_sum",
     R"({"key":"phasor_sum","inputs":{"amplitudes":"10, 5","phases_deg":"30, -45"},"target":null})"},
    {"complex_power",
     R"({"key":"complex_power","inputs":{"V":"230 V","V_phase":"0","I":"10 A","I_phase":"-30"},"target":null})"},
    {"power_factor_correction",
     R"({"key":"power_factor_correction","inputs":{"P":"10 kW","V":"230 V","f":"50 Hz","pf_initial":"0.7","pf_target":"0.95"},"target":null})"},
    {"rc_filter",
     R"({"key":"rc_filter","inputs":{"R":"1 kohm","C":"100 nF","f":"2 kHz","filter":"lowpass"},"target":null})"},
    {"rms_waveform",
     R"({"key":"rms_waveform","inputs":{"shape":"sine","amplitude":"10 V","offset":"0 V"},"target":null})"},
}};

void solve_ac_worked_example(benchmark::State& state) {
    // Fetched ahead of the loop, so what the call costs stays out of the measured time.
    const auto& model = ee::subject_model();
    const WorkedRequest& worked = worked_requests[static_cast<std::size_t>(state.range(0))];
    // The benchmark's own name carries just the row index, so the label is what tells the reader
    // which capability was timed.
    state.SetLabel(std::string(worked.name));
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, worked.request));
}
// Both ends of DenseRange are included, hence the minus one: 14 rows give the arguments 0 to 13.
BENCHMARK(solve_ac_worked_example)->DenseRange(0, worked_requests.size() - 1);

}  // namespace
