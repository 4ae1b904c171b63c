// The operational-amplifier, diode and transistor capabilities, one row each:
// key, inputs in the pack's order, body and check.
#include "devices/devices_capabilities.hpp"

#include "devices/devices_procedures.hpp"

namespace ee {

namespace {

// Ties each capability key to the functions that compute and verify it. Input names must follow
// the body's parameter order: "Rg", "Rf", "Vin" line up with rg, rf, vin, and since these all have
// type V, swapping two names would still compile but mix up the values.
constexpr CapabilityRow rows[] = {
    {"inverting_amplifier", {"Rin", "Rf", "Vin"}, inverting_amplifier_body, inverting_amplifier_check},
    {"noninverting_amplifier",
     {"Rg", "Rf", "Vin"},
     noninverting_amplifier_body,
     noninverting_amplifier_check},
    {"difference_amplifier",
     {"V1", "V2", "R1", "R2", "R3", "R4"},
     difference_amplifier_body,
     difference_amplifier_check},
    {"opamp_integrator", {"R", "C", "Vin", "t", "V0"}, opamp_integrator_body, opamp_integrator_check},
    {"summing_amplifier", {"V", "R", "Rf"}, summing_amplifier_body, summing_amplifier_check},
    {"diode_circuit", {"Vs", "R", "Is", "n", "VT"}, diode_circuit_body, diode_circuit_check},
    {"zener_regulator", {"Vin", "R", "Vz", "RL"}, zener_regulator_body, zener_regulator_check},
    {"mosfet_saturation", {"kn", "WL", "VGS", "VTH", "VDS"}, mosfet_saturation_body, mosfet_saturation_check},
    {"bjt_divider_bias",
     {"VCC", "R1", "R2", "RC", "RE", "beta", "VBE"},
     bjt_divider_bias_body,
     bjt_divider_bias_check},
};

}  // namespace

// The span owns nothing; it views an array with static storage, so callers may keep it.
std::span<const CapabilityRow> devices_capabilities() {
    // The span's length comes from the array type, so adding a row needs no count updated.
    return rows;
}

}  // namespace ee
