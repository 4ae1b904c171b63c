// The bodies and checks of the DC circuit capabilities. A body takes its
// inputs in the table's order and gives the dict of its outputs or a
// RuntimeError (Value: a refusal for the user); a check gives the residual of
// the outputs against the inputs.
#pragma once
#include "support/capability_row.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// Dividers
tn::ValueResult voltage_divider_body(V vin, V r1, V r2);
tn::ValueResult current_divider_body(V i, V r1, V r2);

// Wheatstone bridge: left arm R1 over R2, right arm R3 over R4
tn::ValueResult wheatstone_bridge_body(V vs, V r1, V r2, V r3, V r4);

// Maximum power transfer from a Thevenin source
tn::ValueResult max_power_transfer_body(V vth, V rth);

// Component-value lists: None, or Value "give at least two {noun}" /
// "every {singular} must be a positive finite number" (noun "resistors", singular "resistor").
tn::Result<void, tn::RuntimeError> require_component_values(const tn::RuntimeValue& values,
                                                            const tn::RuntimeValue& noun);

// Series and parallel combinations: one dict of the inputs present, under "R", "L" or "C" and "unit"
tn::ValueResult series_resistance_body(V inputs);
tn::ValueResult parallel_resistance_body(V inputs);
tn::ValueResult series_inductance_body(V inputs);
tn::ValueResult parallel_inductance_body(V inputs);
tn::ValueResult series_capacitance_body(V inputs);
tn::ValueResult parallel_capacitance_body(V inputs);
tn::ValueResult series_resistance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult parallel_resistance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult series_inductance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult parallel_inductance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult series_capacitance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult parallel_capacitance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Delta-wye conversions, terminals a, b, c
tn::ValueResult wye_to_delta_body(V ra, V rb, V rc);
tn::ValueResult delta_to_wye_body(V rab, V rbc, V rca);

// The checks, by themselves: (inputs dict, outputs dict) to the residual
tn::ValueResult voltage_divider_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult current_divider_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult wheatstone_bridge_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult max_power_transfer_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
// The delta's and the wye's resistance between each pair of terminals, the worst relative disagreement
tn::ValueResult wye_to_delta_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult delta_to_wye_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult delta_wye_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs,
                                const tn::RuntimeValue& from_delta);

}  // namespace ee
