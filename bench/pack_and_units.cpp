// The model pack's load from the embedded document, the unit reader on typical unit texts, and
// typed numbers in units read into SI.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "ee/subject.hpp"
#include "pack/pack.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

// Both the load and the destruction of its result are timed, since the temporary dies at the end
// of each pass.
void pack_load(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(pack_from_text(ee::model_pack_text()));
}
BENCHMARK(pack_load)->Unit(benchmark::kMicrosecond);

// The unit texts that inputs and the pack's kinds use, repeated to 1,000.
std::vector<std::string> typical_units() {
    // There are 32 texts, so 1,000 takes 31 whole rounds (992) and then the first eight again, V
    // to kHz.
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

// The texts are built before the loop, so only parsing is timed; the item count makes the reported
// rate texts per second.
void unit_parse_1000(benchmark::State& state) {
    const std::vector<std::string> texts = typical_units();
    for (auto _ : state)
        for (const std::string& t : texts) benchmark::DoNotOptimize(parse_unit(t));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(unit_parse_1000)->Unit(benchmark::kMicrosecond);

// Typed numbers in units, read into SI: from the text, from a double, and the bare product that
// a power-of-ten scale no longer uses, as the floor.
struct TypedQuantities {
    // The three vectors run in step: index i is one quantity as typed, as a double, and its unit.
    std::vector<std::string> numbers;
    std::vector<double> values;
    std::vector<Unit> units;
};

TypedQuantities typical_quantities() {
    const char* numbers[] = {"2.2",  "4.7", "100", "0.1", "33",   "1.5",
                             "2.45", "10",  "3.3", "1e3", "0.47", "12"};
    const char* units[] = {"kohm", "uF", "nF", "pF", "mA", "GHz", "us", "kV", "mV", "uH", "ms", "V"};
    TypedQuantities out;
    for (std::size_t i = 0; out.numbers.size() < 1000; ++i) {
        out.numbers.emplace_back(numbers[i % std::size(numbers)]);
        // Read from the same text, so that the text and double benchmarks convert the same
        // quantities.
        out.values.push_back(std::stod(out.numbers.back()));
        // Both tables hold 12 entries, so the added i / 12 shifts the units by one each round;
        // without it 2.2 would only ever meet kohm. At i = 0 it gets kohm, at i = 12 index 13 % 12
        // = 1, uF, and all 144 pairs come up before one repeats. A unit added to the table must be
        // one that parse_unit accepts, as its result is dereferenced at once.
        out.units.push_back(*parse_unit(units[(i / std::size(numbers) + i) % std::size(units)]));
    }
    return out;
}

// Read is the lambda's own type, so the compiler can inline the call; otherwise call overhead
// could swamp the bare product.
template <typename Read>
void read_quantities_1000(benchmark::State& state, Read read) {
    const TypedQuantities q = typical_quantities();
    for (auto _ : state)
        for (std::size_t i = 0; i < q.values.size(); ++i) benchmark::DoNotOptimize(read(q, i));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(q.values.size()));
}

void quantity_text_to_si_1000(benchmark::State& state) {
    read_quantities_1000(state, [](const TypedQuantities& q, std::size_t i) {
        return unit_text_to_si(q.numbers[i], q.units[i], false);
    });
}
BENCHMARK(quantity_text_to_si_1000)->Unit(benchmark::kMicrosecond);

void quantity_double_to_si_1000(benchmark::State& state) {
    read_quantities_1000(state, [](const TypedQuantities& q, std::size_t i) {
        return unit_to_si(q.values[i], q.units[i], false);
    });
}
BENCHMARK(quantity_double_to_si_1000)->Unit(benchmark::kMicrosecond);

// The offset is added after scaling, so it counts in SI units, not in the typed unit.
void quantity_product_1000(benchmark::State& state) {
    read_quantities_1000(state, [](const TypedQuantities& q, std::size_t i) {
        return q.values[i] * q.units[i].scale + q.units[i].offset;
    });
}
BENCHMARK(quantity_product_1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tn
