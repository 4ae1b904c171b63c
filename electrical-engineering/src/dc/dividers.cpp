// Voltage and current dividers: two resistors in series across a source, and
// in parallel fed by a current. Only the resistances are checked; a supply of
// any sign passes, and a non-finite one fails the check instead.
#include "dc/dc_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

ValueResult voltage_divider_body(V vin, V r1, V r2) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}})));
    return named_dict({{"Vout", vin * r2 / (r1 + r2)}, {"I", vin / (r1 + r2)}});
}

ValueResult current_divider_body(V i, V r1, V r2) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}})));
    return named_dict({{"I1", i * r2 / (r1 + r2)}, {"I2", i * r1 / (r1 + r2)}});
}

// Kirchhoff's voltage law around the divider, and Ohm's law on R2.
ValueResult voltage_divider_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(const V vout, dict_item(outputs, "Vout"));
    TN_TRY(const V current, dict_item(outputs, "I"));
    TN_TRY(const V vin, dict_item(inputs, "Vin"));
    TN_TRY(const V r1, dict_item(inputs, "R1"));
    TN_TRY(const V r2, dict_item(inputs, "R2"));
    return relative_to(current * r1 + vout - vin, vin) + relative_to(vout - current * r2, vin);
}

// Kirchhoff's current law at the pair, and one voltage across both branches.
ValueResult current_divider_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(const V i1, dict_item(outputs, "I1"));
    TN_TRY(const V i2, dict_item(outputs, "I2"));
    TN_TRY(const V total, dict_item(inputs, "I"));
    TN_TRY(const V r1, dict_item(inputs, "R1"));
    TN_TRY(const V r2, dict_item(inputs, "R2"));
    return relative_to(i1 + i2 - total, total) + relative_to(i1 * r1 - i2 * r2, total * r1);
}

}  // namespace ee
