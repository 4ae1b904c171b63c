// The reading index built from the built-in pack without the cache (what the
// first search of a process pays), and the capability search on 50 texts a
// user types, from a word being typed to a whole question.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "ee/subject.hpp"
#include "search/reading_index.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace tn {
namespace {

void reading_index_build_cold(benchmark::State& state) {
    const Pack& pack = *ee::subject_model().pack;
    for (auto _ : state) benchmark::DoNotOptimize(build_reading_index(pack));
}
BENCHMARK(reading_index_build_cold)->Unit(benchmark::kMillisecond);

constexpr std::array<std::string_view, 50> typical_texts = {
    "voltage divider",
    "volt",
    "thevenin",
    "thevenn",
    "norton equivalent",
    "the",
    "current divider",
    "series resistance",
    "parallel resistors",
    "wheatstone bridge",
    "delta to wye",
    "wye delta conversion",
    "maximum power transfer",
    "nodal analysis",
    "mesh analysis",
    "superposition",
    "ohm's law",
    "power dissipated in a resistor",
    "kirchhoff",
    "source transformation",
    "rc filter cutoff",
    "impedance of a capacitor",
    "resonance frequency",
    "power factor correction",
    "three-phase load",
    "transformer turns ratio",
    "rms value of a sine wave",
    "phasor",
    "complex power",
    "bode plot",
    "gain margin",
    "phase margin",
    "routh hurwitz",
    "steady-state error",
    "lead compensator",
    "step response",
    "state space",
    "dc motor",
    "gray code",
    "two's complement",
    "truth table",
    "karnaugh",
    "minterms to sum of products",
    "adc conversion",
    "inverting amplifier",
    "half-wave rectifier",
    "zener regulator",
    "bjt bias",
    "Find the output of a voltage divider with Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm.",
    "A voltage divider has Vin = 5 V, R1 = 10 kohm and R2 = 10 kohm. What is the output voltage?",
};

void rank_capabilities_50_texts(benchmark::State& state) {
    const SubjectModel& model = ee::subject_model();
    benchmark::DoNotOptimize(rank_capabilities(model, "energy", 1));  // the warm-up search builds the index
    for (auto _ : state)
        for (std::string_view text : typical_texts)
            benchmark::DoNotOptimize(rank_capabilities(model, text, 20));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typical_texts.size()));
}
BENCHMARK(rank_capabilities_50_texts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tn
