// Voltage and current dividers: two resistors in series across a source, and
// in parallel fed by a current. Only the resistances are checked; a supply of
// any sign passes, and a non-finite one fails the check instead.
#include "dc/dc_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

namespace {

// x * scale / (r1 + r2), the sum computed here each time
ValueResult divided(const RuntimeValue& x, const RuntimeValue& scale, const RuntimeValue& r1,
                    const RuntimeValue& r2) {
    TN_TRY(auto product, tn::value_mul(x, scale));
    TN_TRY(auto sum, tn::value_add(r1, r2));
    return tn::value_truediv(product, sum);
}

}  // namespace

ValueResult voltage_divider_body(RuntimeValue vin, RuntimeValue r1, RuntimeValue r2) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}})));
    TN_TRY(auto vout, divided(vin, r2, r1, r2));
    TN_TRY(auto sum, tn::value_add(r1, r2));
    TN_TRY(auto current, tn::value_truediv(vin, sum));
    return named_dict({{"Vout", std::move(vout)}, {"I", std::move(current)}});
}

ValueResult current_divider_body(RuntimeValue i, RuntimeValue r1, RuntimeValue r2) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}})));
    TN_TRY(auto i1, divided(i, r2, r1, r2));
    TN_TRY(auto i2, divided(i, r1, r1, r2));
    return named_dict({{"I1", std::move(i1)}, {"I2", std::move(i2)}});
}

// Kirchhoff's voltage law around the divider, and Ohm's law on R2.
ValueResult voltage_divider_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto vout, dict_item(outputs, "Vout"));
    TN_TRY(auto current, dict_item(outputs, "I"));
    TN_TRY(auto vin, dict_item(inputs, "Vin"));
    TN_TRY(auto r1, dict_item(inputs, "R1"));
    TN_TRY(auto r2, dict_item(inputs, "R2"));
    TN_TRY(auto drop1, tn::value_mul(current, r1));
    TN_TRY(auto loop, tn::value_add(drop1, vout));
    TN_TRY(auto loop_error, tn::value_sub(loop, vin));
    TN_TRY(auto r1_term, relative_to(loop_error, vin));
    TN_TRY(auto drop2, tn::value_mul(current, r2));
    TN_TRY(auto ohm_error, tn::value_sub(vout, drop2));
    TN_TRY(auto r2_term, relative_to(ohm_error, vin));
    return tn::value_add(r1_term, r2_term);
}

// Kirchhoff's current law at the pair, and one voltage across both branches.
ValueResult current_divider_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto i1, dict_item(outputs, "I1"));
    TN_TRY(auto i2, dict_item(outputs, "I2"));
    TN_TRY(auto total, dict_item(inputs, "I"));
    TN_TRY(auto r1, dict_item(inputs, "R1"));
    TN_TRY(auto r2, dict_item(inputs, "R2"));
    TN_TRY(auto branch_sum, tn::value_add(i1, i2));
    TN_TRY(auto kcl_error, tn::value_sub(branch_sum, total));
    TN_TRY(auto kcl_term, relative_to(kcl_error, total));
    TN_TRY(auto v1, tn::value_mul(i1, r1));
    TN_TRY(auto v2, tn::value_mul(i2, r2));
    TN_TRY(auto voltage_error, tn::value_sub(v1, v2));
    TN_TRY(auto supply_voltage, tn::value_mul(total, r1));
    TN_TRY(auto voltage_term, relative_to(voltage_error, supply_voltage));
    return tn::value_add(kcl_term, voltage_term);
}

}  // namespace ee
