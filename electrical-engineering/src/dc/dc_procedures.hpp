// The bodies and finishes of the DC circuit capabilities. A body consumes its
// input values in the dispatch order and gives the dict of its outputs or a
// RuntimeError (Value: a refusal for the user); a finish is finish_procedure
// with the capability's own check.
#pragma once
#include "tn/runtime_value.hpp"
#include "tn/subject_model.hpp"

namespace ee {

// Dividers
tn::ValueResult voltage_divider_body(tn::RuntimeValue vin, tn::RuntimeValue r1, tn::RuntimeValue r2);
tn::RunResult voltage_divider_finish(tn::ValueResult body_result, const tn::InputMap& inputs);
tn::ValueResult current_divider_body(tn::RuntimeValue i, tn::RuntimeValue r1, tn::RuntimeValue r2);
tn::RunResult current_divider_finish(tn::ValueResult body_result, const tn::InputMap& inputs);

// The checks, by themselves: (inputs dict, outputs dict) to the residual
tn::ValueResult voltage_divider_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult current_divider_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
