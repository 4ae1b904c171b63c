// The bodies and checks of the digital-logic capabilities. A body takes its
// inputs as formulas in the table's order and gives the dict of its outputs or
// a RuntimeError (Value: a refusal for the user); a check takes (inputs dict,
// outputs dict).
#pragma once
#include "support/capability_row.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// Boolean algebra
tn::ValueResult boolean_evaluate_body(V expression, V values);
tn::ValueResult boolean_evaluate_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult boolean_equivalence_body(V expression1, V expression2);
tn::ValueResult boolean_equivalence_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Minimisation
tn::ValueResult minterms_to_sop_body(V minterms, V variables, V dont_cares);  // None when absent
tn::ValueResult minterms_to_sop_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult truth_table_sop_body(V expression);
tn::ValueResult truth_table_sop_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Data conversion and number systems
tn::ValueResult adc_conversion_body(V vin, V vref, V bits);
tn::ValueResult adc_conversion_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult base_conversion_body(V value, V base);
tn::ValueResult base_conversion_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult gray_code_body(V value, V direction);
tn::ValueResult gray_code_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult twos_complement_encode_body(V value, V bits);
tn::ValueResult twos_complement_encode_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
tn::ValueResult twos_complement_decode_body(V pattern);
tn::ValueResult twos_complement_decode_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
