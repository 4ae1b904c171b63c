// The bodies and checks of the operational-amplifier, diode and transistor
// capabilities. A body takes its inputs as formulas in the table's order and
// gives the dict of its outputs or a RuntimeError (Value: a refusal for the
// user); a check gives the residual of the outputs against the inputs.
#pragma once
#include "support/capability_row.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// Ideal single-op-amp stages: gain -Rf/Rin, and 1 + Rf/Rg
tn::ValueResult inverting_amplifier_body(V rin, V rf, V vin);
tn::ValueResult inverting_amplifier_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult noninverting_amplifier_body(V rg, V rf, V vin);
tn::ValueResult noninverting_amplifier_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Four-resistor difference amplifier by superposition with v+ = v-
tn::ValueResult difference_amplifier_body(V v1, V v2, V r1, V r2, V r3, V r4);
tn::ValueResult difference_amplifier_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Inverting integrator with a constant input: Vout = V0 - Vin t / (R C)
tn::ValueResult opamp_integrator_body(V r, V c, V vin, V t, V v0);
tn::ValueResult opamp_integrator_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Inverting summing amplifier over lists of input voltages and resistors
tn::ValueResult summing_amplifier_body(V voltages, V resistors, V rf);
tn::ValueResult summing_amplifier_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Shockley diode in series with a resistor: Vs = I R + n VT ln(1 + I/Is)
tn::ValueResult diode_circuit_body(V vs, V r, V is, V n, V vt);
tn::ValueResult diode_circuit_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Zener shunt regulator in breakdown
tn::ValueResult zener_regulator_body(V vin, V r, V vz, V rl);
tn::ValueResult zener_regulator_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// n-channel MOSFET in saturation by the square law
tn::ValueResult mosfet_saturation_body(V kn, V wl, V vgs, V vth, V vds);
tn::ValueResult mosfet_saturation_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// NPN transistor with voltage-divider bias, base current included
tn::ValueResult bjt_divider_bias_body(V vcc, V r1, V r2, V rc, V re, V beta, V vbe);
tn::ValueResult bjt_divider_bias_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
