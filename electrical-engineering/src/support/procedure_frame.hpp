// The finish that every capability shares: it turns a body's result into the
// run's RunResult and confirms the outputs with the capability's own check.
// Bodies and checks are each topic's; the dispatcher calls the finishes.
#pragma once
#include "tn/runtime_value.hpp"
#include "tn/subject_model.hpp"

namespace ee {

// Value form: the residual as a runtime value, or the check's error.
using ValueCheck = tn::ValueResult (*)(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
// Float form: the check converts and reports its own errors and gives the residual.
using FloatCheck = double (*)(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// An output that is not finite although every input is (an overflow) is
// refused before the check runs: "with these inputs, {symbol} is beyond ...";
// so is a body that raises ZeroDivision or Overflow on finite inputs, "with
// these inputs, a value in the calculation is beyond ...". Every other error
// of a body but a refusal (Value) is a defect.
tn::RunResult finish_procedure(tn::ValueResult body_result, const tn::InputMap& inputs, ValueCheck check);
tn::RunResult finish_procedure(tn::ValueResult body_result, const tn::InputMap& inputs, FloatCheck check);

// The check's inputs dict: every input of the map, by symbol, in the map's order.
tn::RuntimeValue check_inputs_dict(const tn::InputMap& inputs);
// The residual of a value-form check as a double; NaN, with the "check error" report, on failure.
double check_residual(tn::ValueResult check_result);

}  // namespace ee
