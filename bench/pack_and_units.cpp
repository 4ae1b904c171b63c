// The model pack's load from the embedded document, and the unit reader on typical unit texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ee/subject.hpp"
#include "pack/pack.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

void pack_load(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(pack_from_text(ee::model_pack_text()));
}
BENCHMARK(pack_load)->Unit(benchmark::kMicrosecond);

// The unit texts that inputs and the pack's kinds use, repeated to 1,000.
std::vector<std::string> typical_units() {
    const char* samples[] = {"V",    "kohm",  "mA",  "uF",  "nF",  "mH",       "Hz",
                             "kHz",  "rad/s", "W",   "mV",  "ohm", "Mohm",     "s",
                             "ms",   "us",    "A/V", "V/V", "m^2", "kg*m/s^2", "J/(mol*K)",
                             "degC", "S",     "F/m", "Wb",  "T",   "V*s",      "A^2*s^4/(kg*m^2)",
                             "1/s",  "pF",    "GHz", "kV"};
    std::vector<std::string> out;
    while (out.size() < 1000)
        for (const char* s : samples)
            if (out.size() < 1000) out.emplace_back(s);
    return out;
}

void unit_parse_1000(benchmark::State& state) {
    const std::vector<std::string> texts = typical_units();
    for (auto _ : state)
        for (const std::string& t : texts) benchmark::DoNotOptimize(parse_unit(t));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(unit_parse_1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tn
