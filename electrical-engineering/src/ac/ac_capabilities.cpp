// The AC circuit capabilities, one row each: key, inputs in the pack's order, body and check.
#include "ac/ac_capabilities.hpp"

#include "ac/ac_procedures.hpp"

namespace ee {

namespace {

// Each row ties a capability's key to the body that computes its answer and the check that
// measures the answer's residual. The input names do double duty: their order follows the body's
// parameters, and checks such as complex_power_check look inputs up by these spellings
// ("V_phase"), so a renamed or reordered input must be changed in both places. Only rms_waveform
// sets the two trailing fields; the other rows keep their defaults.
constexpr CapabilityRow rows[] = {
    {"series_rlc_impedance", {"R", "L", "C", "f"}, series_rlc_impedance_body, series_rlc_impedance_check},
    {"parallel_rlc_impedance",
     {"R", "L", "C", "f"},
     parallel_rlc_impedance_body,
     parallel_rlc_impedance_check},
    {"polar_to_rectangular",
     {"magnitude", "angle_deg"},
     polar_to_rectangular_body,
     polar_to_rectangular_check},
    {"rectangular_to_polar", {"real", "imag"}, rectangular_to_polar_body, rectangular_to_polar_check},
    {"complex_power", {"V", "V_phase", "I", "I_phase"}, complex_power_body, complex_power_check},
    {"inductor_energy", {"L", "I"}, inductor_energy_body, inductor_energy_check},
    {"transformer", {"Np", "Ns", "Vp", "RL"}, transformer_body, transformer_check},
    {"series_rlc_resonance", {"R", "L", "C"}, series_rlc_resonance_body, series_rlc_resonance_check},
    {"parallel_rlc_resonance", {"R", "L", "C"}, parallel_rlc_resonance_body, parallel_rlc_resonance_check},
    {"three_phase_load", {"VL", "R", "X", "connection"}, three_phase_load_body, three_phase_load_check},
    {"phasor_sum", {"amplitudes", "phases_deg"}, phasor_sum_body, phasor_sum_check},
    {"power_factor_correction",
     {"P", "V", "f", "pf_initial", "pf_target"},
     power_factor_correction_body,
     power_factor_correction_check},
    {"rc_filter", {"R", "C", "f", "filter"}, rc_filter_body, rc_filter_check},
    {"rms_waveform",
     {"shape", "amplitude", "offset"},
     rms_waveform_body,
     rms_waveform_check,
     InputForm::Values,
     LastDefault::FloatZero},
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole program, and
// the rows, being constexpr, are ready even during static initialization.
std::span<const CapabilityRow> ac_capabilities() {
    // The span takes its length from the array's type, so a new row needs no count updated here.
    return rows;
}

}  // namespace ee
