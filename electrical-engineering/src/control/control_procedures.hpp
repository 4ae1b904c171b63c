// The bodies and checks of the control capabilities. A body takes its inputs
// as formulas in the table's order and gives the dict of its outputs or a
// RuntimeError (Value: a refusal for the user); a check gives the residual of
// the outputs against the inputs.
#pragma once
#include "support/capability_row.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// G(jw) at one angular frequency: magnitude, decibels, phase in (-180, 180], parts
tn::ValueResult bode_point_body(V num, V den, V w);
tn::ValueResult bode_point_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Largest phase lead of (s + z)/(s + p), p > z > 0
tn::ValueResult lead_compensator_body(V z, V p);
tn::ValueResult lead_compensator_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Roots of den + K num, presented as tidy_poles leaves them
tn::ValueResult closed_loop_poles_body(V num, V den, V k);
tn::ValueResult closed_loop_poles_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Sign changes down the Routh array's first column
tn::ValueResult routh_hurwitz_body(V coefficients);
tn::ValueResult routh_hurwitz_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Margins at the one gain or phase crossover
tn::ValueResult phase_margin_body(V num, V den);
tn::ValueResult phase_margin_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult gain_margin_body(V num, V den);
tn::ValueResult gain_margin_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Steady-state error for "step", "ramp" or "parabola"; the power k of s of each input kind, built once
// per thread: {"step": 0, "ramp": 1, "parabola": 2}
const tn::RuntimeValue& input_kind_powers();
tn::ValueResult steady_state_error_body(V num, V den, V input);
tn::ValueResult steady_state_error_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// G(s) = C (sI - A)^-1 B + D of a single-input single-output model
tn::ValueResult state_space_to_tf_body(V a, V b, V c, V d);
tn::ValueResult state_space_to_tf_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Kalman rank tests of [B AB ... A^(n-1)B] and [C; CA; ...; CA^(n-1)]
tn::ValueResult controllability_observability_body(V a, V b, V c);
tn::ValueResult controllability_observability_check(const tn::RuntimeValue& inputs,
                                                    const tn::RuntimeValue& outputs);

// Unit-step specifications of wn^2 / (s^2 + 2 zeta wn s + wn^2), 0 < zeta < 1
tn::ValueResult second_order_step_body(V zeta, V wn);
tn::ValueResult second_order_step_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Steady operating point of a permanent-magnet DC motor
tn::ValueResult dc_motor_body(V v, V r, V kt, V ke, V t, V b);
tn::ValueResult dc_motor_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
