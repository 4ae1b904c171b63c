// The op-amp, diode and transistor capabilities: one compute request per
// worked example through the engine's JSON entry, and the diode at a
// saturation current of 1e-300 A, whose Newton steps go on past the 400
// halvings.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "ee/subject.hpp"
#include "tn/engine.hpp"

namespace {

// Times whole requests for the op-amp, diode and transistor capabilities through the engine's JSON
// entry. The benchmark argument is a row index: the function looks up the row, labels the run with
// its name and solves its request repeatedly. The name is used for the label alone, while the key
// inside the request decides what is solved, so one capability can appear in several rows under
// different names.
struct WorkedRequest {
    std::string_view name;
    std::string_view request;
};

// The two diode rows differ in Is alone, 1e-14 A against 1e-300 A, so comparing their times shows
// the cost of the extreme value.
constexpr std::array<WorkedRequest, 10> worked_requests{{
    {"inverting_amplifier",
     R"({"key":"inverting_amplifier","inputs":{"Rin":"10000 ohm","Rf":"47000 ohm","Vin":"0.5 V"},"target":null})"},
    {"noninverting_amplifier",
     R"({"key":"noninverting_amplifier","inputs":{"Rg":"10000 ohm","Rf":"90000 ohm","Vin":"0.2 V"},"target":null})"},
    {"difference_amplifier",
     R"({"key":"difference_amplifier","inputs":{"V1":"1 V","V2":"1.5 V","R1":"10000 ohm","R2":"100000 ohm","R3":"10000 ohm","R4":"100000 ohm"},"target":null})"},
    {"opamp_integrator",
     R"({"key":"opamp_integrator","inputs":{"R":"10000 ohm","C":"1e-06 F","Vin":"0.5 V","t":"0.005 s","V0":"0 V"},"target":null})"},
    {"summing_amplifier",
     R"({"key":"summing_amplifier","inputs":{"V":"1, 2, -0.5","R":"10000, 20000, 10000","Rf":"100000 ohm"},"target":null})"},
    {"diode_circuit",
     R"({"key":"diode_circuit","inputs":{"Vs":"5 V","R":"1000 ohm","Is":"1e-14 A","n":"1","VT":"0.02585 V"},"target":null})"},
    {"zener_regulator",
     R"({"key":"zener_regulator","inputs":{"Vin":"20 V","R":"1000 ohm","Vz":"12 V","RL":"2000 ohm"},"target":null})"},
    {"mosfet_saturation",
     R"({"key":"mosfet_saturation","inputs":{"kn":"0.0002","WL":"10","VGS":"2 V","VTH":"0.7 V","VDS":"5 V"},"target":null})"},
    {"bjt_divider_bias",
     R"({"key":"bjt_divider_bias","inputs":{"VCC":"12 V","R1":"10000 ohm","R2":"2200 ohm","RC":"3600 ohm","RE":"1000 ohm","beta":"100","VBE":"0.7 V"},"target":null})"},
    {"diode_circuit Is=1e-300 A",
     R"({"key":"diode_circuit","inputs":{"Vs":"5 V","R":"1000 ohm","Is":"1e-300 A","n":"1","VT":"0.02585 V"},"target":null})"},
}};

void solve_devices_worked_example(benchmark::State& state) {
    const auto& model = ee::subject_model();
    const WorkedRequest& worked = worked_requests[static_cast<std::size_t>(state.range(0))];
    // Needed to tell the rows apart in the report, where the benchmark name shows an index; the
    // label also separates the two diode rows.
    state.SetLabel(std::string(worked.name));
    for (auto _ : state) benchmark::DoNotOptimize(tn::solve_json(model, worked.request));
}
// Runs the arguments 0 to 9, both included; the bound follows the table's size.
BENCHMARK(solve_devices_worked_example)
    ->DenseRange(0, worked_requests.size() - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
