// Voltage and current dividers: two resistors in series across a source, and
// in parallel fed by a current. Only the resistances are checked; a supply of
// any sign passes, and a non-finite one fails the check instead.
#include <cmath>
#include <limits>

#include "dc/dc_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

namespace {

// source * r / (r1 + r2), the product first. Where the product leaves the normal range although the
// share does not (every input at 1e-300 made it 0, at 1e300 infinite), source * (r / (r1 + r2)): the
// ratio lies in (0, 1), so the share keeps its digits.
ValueResult share_of(const V& source, const V& r, const V& r1, const V& r2) {
    TN_TRY(const V product, source* r);
    TN_TRY(const double size, tn::value_to_f64(*product));
    TN_TRY(const double factor, tn::value_to_f64(*source));
    const double magnitude = std::fabs(size);
    if ((std::isfinite(size) && magnitude >= std::numeric_limits<double>::min()) || factor == 0.0)
        return product / (r1 + r2);
    return source * (r / (r1 + r2));
}

}  // namespace

ValueResult voltage_divider_body(V vin, V r1, V r2) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}})));
    return named_dict({{"Vout", share_of(vin, r2, r1, r2)}, {"I", vin / (r1 + r2)}});
}

ValueResult current_divider_body(V i, V r1, V r2) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}})));
    return named_dict({{"I1", share_of(i, r2, r1, r2)}, {"I2", share_of(i, r1, r1, r2)}});
}

// Kirchhoff's voltage law around the divider, against the supply, and Ohm's law on R2, against the
// output's own size: against the supply it could not see a wrong output of a divider whose R2 is a
// small part of R1 + R2.
ValueResult voltage_divider_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(const V vout, dict_item(outputs, "Vout"));
    TN_TRY(const V current, dict_item(outputs, "I"));
    TN_TRY(const V vin, dict_item(inputs, "Vin"));
    TN_TRY(const V r1, dict_item(inputs, "R1"));
    TN_TRY(const V r2, dict_item(inputs, "R2"));
    return relative_to(current * r1 + vout - vin, vin) + rel_diff(vout, current * r2);
}

// Kirchhoff's current law at the pair, against the total, and one voltage across both branches,
// against its own size, which sees the smaller branch current as well. The voltage is taken in units of
// R1 + R2, whose products with currents underflow at 1e-300 A through 1e-300 ohm.
ValueResult current_divider_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(const V i1, dict_item(outputs, "I1"));
    TN_TRY(const V i2, dict_item(outputs, "I2"));
    TN_TRY(const V total, dict_item(inputs, "I"));
    TN_TRY(const V r1, dict_item(inputs, "R1"));
    TN_TRY(const V r2, dict_item(inputs, "R2"));
    const V loop = r1 + r2;
    return relative_to(i1 + i2 - total, total) + rel_diff(i1 * (r1 / loop), i2 * (r2 / loop));
}

}  // namespace ee
