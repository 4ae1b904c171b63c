// The digital logic capabilities, one row each: key, inputs in the pack's order, body and check.
#include "logic/logic_capabilities.hpp"

#include "logic/logic_procedures.hpp"

namespace ee {

namespace {

// Gathers the digital-logic capabilities into one constant table, which logic_capabilities hands
// out whole. The input names stand in the order of the body's parameters, so swapping "value" and
// "base" in a row would hand base_conversion_body its arguments crossed. Only minterms_to_sop
// spells out the last two fields, because its last input, dont_cares, may be absent.
constexpr CapabilityRow rows[] = {
    {"boolean_evaluate", {"expression", "values"}, boolean_evaluate_body, boolean_evaluate_check},
    {"boolean_equivalence",
     {"expression1", "expression2"},
     boolean_equivalence_body,
     boolean_equivalence_check},
    {"minterms_to_sop",
     {"minterms", "variables", "dont_cares"},
     minterms_to_sop_body,
     minterms_to_sop_check,
     InputForm::Values,
     LastDefault::None},
    {"truth_table_sop", {"expression"}, truth_table_sop_body, truth_table_sop_check},
    {"adc_conversion", {"Vin", "Vref", "bits"}, adc_conversion_body, adc_conversion_check},
    {"base_conversion", {"value", "base"}, base_conversion_body, base_conversion_check},
    {"gray_code", {"value", "direction"}, gray_code_body, gray_code_check},
    {"twos_complement_encode", {"value", "bits"}, twos_complement_encode_body, twos_complement_encode_check},
    {"twos_complement_decode", {"pattern"}, twos_complement_decode_body, twos_complement_decode_check},
};

}  // namespace

std::span<const CapabilityRow> logic_capabilities() {
    // The span points into the table and copies nothing; the table has static storage, so the view
    // stays valid after the return.
    return rows;
}

}  // namespace ee
