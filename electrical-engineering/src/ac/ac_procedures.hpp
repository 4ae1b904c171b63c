// The bodies and checks of the AC circuit capabilities. A body takes its
// inputs as formulas in the table's order and gives the dict of its outputs or
// a RuntimeError (Value: a refusal for the user); a check gives the residual
// of the outputs against the inputs.
#pragma once
#include "support/capability_row.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// RLC impedance at a frequency
tn::ValueResult series_rlc_impedance_body(V r, V l, V c, V f);
tn::ValueResult parallel_rlc_impedance_body(V r, V l, V c, V f);
// The model term of series circuits is taken against max(XL, XC) when the answer's |Z| is 0 (R = 0 at
// resonance), where the relative error has no scale of its own.
tn::ValueResult series_rlc_impedance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult parallel_rlc_impedance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult rlc_impedance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs,
                                    bool series_circuit);

// Phasor conversions, angles in degrees
tn::ValueResult polar_to_rectangular_body(V magnitude, V angle_deg);
tn::ValueResult rectangular_to_polar_body(V real, V imag);
tn::ValueResult polar_to_rectangular_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult rectangular_to_polar_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Complex power of rms phasors; nature "lagging", "leading" or "unity"
tn::ValueResult complex_power_body(V v, V v_phase, V i, V i_phase);
tn::ValueResult complex_power_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Energy stored in an inductor
tn::ValueResult inductor_energy_body(V l, V i);
tn::ValueResult inductor_energy_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Ideal transformer with a resistive load
tn::ValueResult transformer_body(V np, V ns, V vp, V rl);
tn::ValueResult transformer_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// RLC resonance; series is a Bool, True for the series circuit
tn::ValueResult rlc_resonance_body(V r, V l, V c, bool series);
tn::ValueResult series_rlc_resonance_body(V r, V l, V c);
tn::ValueResult parallel_rlc_resonance_body(V r, V l, V c);
tn::ValueResult series_rlc_resonance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult parallel_rlc_resonance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Balanced three-phase load; connection "wye" or "delta"
tn::ValueResult three_phase_load_body(V vl, V r, V x, V connection);
tn::ValueResult three_phase_load_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Phasor sum of sinusoids of one frequency; two lists of equal length
tn::ValueResult phasor_sum_body(V amplitudes, V phases_deg);
tn::ValueResult phasor_sum_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Power-factor correction capacitor for a lagging load
tn::ValueResult power_factor_correction_body(V p, V v, V f, V pf_initial, V pf_target);
tn::ValueResult power_factor_correction_check(const tn::RuntimeValue& inputs,
                                              const tn::RuntimeValue& outputs);

// First-order RC filter; filter "lowpass" or "highpass"
tn::ValueResult rc_filter_body(V r, V c, V f, V filter);
tn::ValueResult rc_filter_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// RMS of a periodic waveform; shape "sine", "square", "triangle" or "sawtooth"
tn::ValueResult rms_waveform_body(V shape, V amplitude, V offset);
tn::ValueResult rms_waveform_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
