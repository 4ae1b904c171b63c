// Arbitrary texts as the inputs of the op-amp, diode and transistor
// capabilities, through solve_json, as capability_requests.hpp runs them; the
// summing amplifier's voltages and resistors are read as lists.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "capability_requests.hpp"

namespace {

// Turns each fuzz input into one request for a device capability and has the shared driver solve
// and judge it. Two tables set this target apart: one gives each capability's name, title and
// inputs, the other the refusals it may answer with. Input names stand in the order their texts
// arrive, so the lines after the first byte of a zener_regulator input become Vin, R, Vz and RL.
// Both tables are built before the first run and only read afterwards.
const std::vector<fuzz::Capability> capabilities = {
    {"inverting_amplifier", "Inverting amplifier gain and output", {"Rin", "Rf", "Vin"}},
    {"noninverting_amplifier", "Non-inverting amplifier gain and output", {"Rg", "Rf", "Vin"}},
    {"difference_amplifier",
     "Difference amplifier output (four-resistor op-amp circuit)",
     {"V1", "V2", "R1", "R2", "R3", "R4"}},
    {"opamp_integrator", "Op-amp integrator output for a constant input", {"R", "C", "Vin", "t", "V0"}},
    {"summing_amplifier", "Inverting summing amplifier output", {"V", "R", "Rf"}},
    {"diode_circuit",
     "Operating point of a diode in series with a resistor (Shockley equation)",
     {"Vs", "R", "Is", "n", "VT"}},
    {"zener_regulator", "Zener diode shunt regulator", {"Vin", "R", "Vz", "RL"}},
    {"mosfet_saturation",
     "MOSFET drain current in saturation (square law)",
     {"kn", "WL", "VGS", "VTH", "VDS"}},
    {"bjt_divider_bias",
     "DC operating point of a voltage-divider biased BJT",
     {"VCC", "R1", "R2", "RC", "RE", "beta", "VBE"}},
};

// The capabilities' refusals, and the range sentences of the procedures' frame.
constexpr std::string_view sentences[] = {
    "the time must be zero or positive",
    "give one input resistor for every input voltage",
    "resistances must be positive",
    "without the Zener the load voltage would not reach Vz: the diode is not in breakdown (no regulation)",
    "VGS does not exceed the threshold voltage: the transistor is off",
    "VDS < VGS - VTH: the transistor is in the triode region, not saturation",
    "the base-emitter junction is not forward biased: the transistor is cut off",
    "VCE would be below 0.2 V: the transistor is saturated and the active-region model does not apply",
    "with these inputs, ",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A refusal that matches no entry of sentences fails the run, so rewording one in a capability
    // means rewording it there too.
    fuzz::solve_and_check(data, size, capabilities, sentences);
    return 0;
}
