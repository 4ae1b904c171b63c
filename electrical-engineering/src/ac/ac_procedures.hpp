// The bodies and finishes of the AC circuit capabilities. A body consumes its
// input values in the dispatch order and gives the dict of its outputs or a
// RuntimeError (Value: a refusal for the user); a finish is finish_procedure
// with the capability's own check.
#pragma once
#include "tn/runtime_value.hpp"
#include "tn/subject_model.hpp"

namespace ee {

// RLC impedance at a frequency
tn::ValueResult series_rlc_impedance_body(tn::RuntimeValue r, tn::RuntimeValue l, tn::RuntimeValue c,
                                          tn::RuntimeValue f);
tn::ValueResult parallel_rlc_impedance_body(tn::RuntimeValue r, tn::RuntimeValue l, tn::RuntimeValue c,
                                            tn::RuntimeValue f);
// The model term of series circuits is taken against max(XL, XC) when the answer's |Z| is 0 (R = 0 at
// resonance), where the relative error has no scale of its own.
tn::ValueResult series_rlc_impedance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult parallel_rlc_impedance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult rlc_impedance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs,
                                    bool series_circuit);

// Phasor conversions, angles in degrees
tn::ValueResult polar_to_rectangular_body(tn::RuntimeValue magnitude, tn::RuntimeValue angle_deg);
tn::ValueResult rectangular_to_polar_body(tn::RuntimeValue real, tn::RuntimeValue imag);
tn::ValueResult polar_to_rectangular_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult rectangular_to_polar_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Complex power of rms phasors; nature "lagging", "leading" or "unity"
tn::ValueResult complex_power_body(tn::RuntimeValue v, tn::RuntimeValue v_phase, tn::RuntimeValue i,
                                   tn::RuntimeValue i_phase);
tn::ValueResult complex_power_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Energy stored in an inductor
tn::ValueResult inductor_energy_body(tn::RuntimeValue l, tn::RuntimeValue i);
tn::ValueResult inductor_energy_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Ideal transformer with a resistive load
tn::ValueResult transformer_body(tn::RuntimeValue np, tn::RuntimeValue ns, tn::RuntimeValue vp,
                                 tn::RuntimeValue rl);
tn::ValueResult transformer_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// RLC resonance; series is a Bool, True for the series circuit
tn::ValueResult rlc_resonance_body(tn::RuntimeValue r, tn::RuntimeValue l, tn::RuntimeValue c,
                                   tn::RuntimeValue series);
tn::ValueResult series_rlc_resonance_body(tn::RuntimeValue r, tn::RuntimeValue l, tn::RuntimeValue c);
tn::ValueResult parallel_rlc_resonance_body(tn::RuntimeValue r, tn::RuntimeValue l, tn::RuntimeValue c);
tn::ValueResult series_rlc_resonance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult parallel_rlc_resonance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Balanced three-phase load; connection "wye" or "delta"
tn::ValueResult three_phase_load_body(tn::RuntimeValue vl, tn::RuntimeValue r, tn::RuntimeValue x,
                                      tn::RuntimeValue connection);
tn::ValueResult three_phase_load_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Phasor sum of sinusoids of one frequency; two lists of equal length
tn::ValueResult phasor_sum_body(tn::RuntimeValue amplitudes, tn::RuntimeValue phases_deg);
tn::ValueResult phasor_sum_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Power-factor correction capacitor for a lagging load
tn::ValueResult power_factor_correction_body(tn::RuntimeValue p, tn::RuntimeValue v, tn::RuntimeValue f,
                                             tn::RuntimeValue pf_initial, tn::RuntimeValue pf_target);
tn::ValueResult power_factor_correction_check(const tn::RuntimeValue& inputs,
                                              const tn::RuntimeValue& outputs);

// First-order RC filter; filter "lowpass" or "highpass"
tn::ValueResult rc_filter_body(tn::RuntimeValue r, tn::RuntimeValue c, tn::RuntimeValue f,
                               tn::RuntimeValue filter);
tn::ValueResult rc_filter_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// RMS of a periodic waveform; shape "sine", "square", "triangle" or "sawtooth"
tn::ValueResult rms_waveform_body(tn::RuntimeValue shape, tn::RuntimeValue amplitude,
                                  tn::RuntimeValue offset);
tn::ValueResult rms_waveform_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
