// The bodies and finishes of the digital-logic capabilities. A body consumes
// its input values in the dispatch order and gives the dict of its outputs or
// a RuntimeError (Value: a refusal for the user); a finish is finish_procedure
// with the capability's own check, which takes (inputs dict, outputs dict).
#pragma once
#include "tn/runtime_value.hpp"
#include "tn/subject_model.hpp"

namespace ee {

// Boolean algebra
tn::ValueResult boolean_evaluate_body(tn::RuntimeValue expression, tn::RuntimeValue values);
tn::ValueResult boolean_evaluate_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult boolean_equivalence_body(tn::RuntimeValue expression1, tn::RuntimeValue expression2);
tn::ValueResult boolean_equivalence_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Minimisation
tn::ValueResult minterms_to_sop_body(tn::RuntimeValue minterms, tn::RuntimeValue variables,
                                     tn::RuntimeValue dont_cares);  // None when absent
tn::ValueResult minterms_to_sop_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult truth_table_sop_body(tn::RuntimeValue expression);
tn::ValueResult truth_table_sop_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Data conversion and number systems
tn::ValueResult adc_conversion_body(tn::RuntimeValue vin, tn::RuntimeValue vref, tn::RuntimeValue bits);
tn::ValueResult adc_conversion_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult base_conversion_body(tn::RuntimeValue value, tn::RuntimeValue base);
tn::ValueResult base_conversion_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult gray_code_body(tn::RuntimeValue value, tn::RuntimeValue direction);
tn::ValueResult gray_code_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult twos_complement_encode_body(tn::RuntimeValue value, tn::RuntimeValue bits);
tn::ValueResult twos_complement_encode_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult twos_complement_decode_body(tn::RuntimeValue pattern);
tn::ValueResult twos_complement_decode_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
