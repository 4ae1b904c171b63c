// A Zener shunt regulator: R from the input feeds the output node, where an
// ideal Zener (constant Vz in breakdown) and the load RL sit in parallel. The
// body refuses a Zener that the divider R, RL would not drive into breakdown.
#include "dc/scaled_products.hpp"
#include "devices/devices_procedures.hpp"
#include "network/wide_numbers.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

tn::ValueResult zener_regulator_body(V vin, V r, V vz, V rl) {
    TN_TRY(require_positive(named_dict({{"Vin", vin}, {"R", r}, {"Vz", vz}, {"RL", rl}})));
    // Vin RL / (R + RL) in scaled form where Vin RL leaves the double range and the voltage need not
    // (1e300 V across 1e30 ohm).
    TN_TRY(const double vin_f, tn::value_to_f64(*vin));
    TN_TRY(const double r_f, tn::value_to_f64(*r));
    TN_TRY(const double rl_f, tn::value_to_f64(*rl));
    const V v_open = product_over(vin_f, rl_f, positive_sum({r_f, rl_f}));
    // Breakdown decided on the values as written, Vin RL <= Vz (R + RL) exactly, so that a load at the
    // edge of regulation is refused as it is in whole ohms: 24 V through 2.7 ohm into 2.7 ohm is 12 V, no
    // more than Vz = 12 V, where the doubles' 12.000000000000002 left a Zener current of rounding. The
    // doubles decide only where a value has no fraction.
    const V written_no_breakdown = written_fraction(vin) * written_fraction(rl) <=
                                   written_fraction(vz) * (written_fraction(r) + written_fraction(rl));
    TN_TRY(bool no_breakdown,
           tn::truth(written_no_breakdown.has_value() ? written_no_breakdown : v_open <= vz));
    if (no_breakdown)
        return tn::unexpected(RuntimeError::value(
            "without the Zener the load voltage would not reach Vz: the diode is not in breakdown (no "
            "regulation)"));
    V ir = (vin - vz) / r;
    const V il = vz / rl;
    V iz = ir - il;
    V iz_ma = iz * 1000.0;
    // A current or power below every double comes out as 0, which the check cannot tell from a wrong one.
    TN_TRY(require_not_underflowed("IL", il, {vz}, {rl}));
    V pz = vz * iz;
    TN_TRY(require_not_underflowed("PZ", pz, {vz, iz}));
    // IZ is what is left of IR less IL, near each other where the load takes most of the current: in
    // doubled precision, each of them and PZ rounded once.
    TN_TRY(const double vz_f, tn::value_to_f64(*vz));
    const Wide ir_wide = wide_div(two_sum(vin_f, -vz_f), r_f);
    const Wide iz_wide = wide_sub(ir_wide, wide_div(Wide{vz_f, 0.0}, rl_f));
    const double iz_f = iz_wide.hi, pz_f = wide_mul(iz_wide, vz_f).hi, iz_ma_f = wide_mul(iz_wide, 1000.0).hi;
    if (keeps_wide_digits(ir_wide.hi) && keeps_wide_digits(iz_f) && keeps_wide_digits(pz_f) &&
        keeps_wide_digits(iz_ma_f)) {
        ir = ir_wide.hi;
        iz = iz_f;
        iz_ma = iz_ma_f;
        pz = pz_f;
    }
    // Written values in breakdown by less than the doubles resolve (a 17-digit load a rounding past the
    // edge) leave no Zener current in doubles: no regulation that the answer could show.
    TN_TRY(bool no_current, tn::truth(iz <= 0));
    if (no_current)
        return tn::unexpected(RuntimeError::value(
            "without the Zener the load voltage would not reach Vz: the diode is not in breakdown (no "
            "regulation)"));
    return named_dict({{"VL", vz}, {"IR", ir}, {"IL", il}, {"IZ", iz}, {"IZ_mA", iz_ma}, {"PZ", pz}});
}

// The loop through R, the load voltage, the node's currents, Ohm's law at the load, the milliamperes and
// the Zener's power, each against its own scale; and 1 more when the Zener carries no current.
tn::ValueResult zener_regulator_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V vin = dict_item(inputs, "Vin");
    const V r = dict_item(inputs, "R");
    const V vz = dict_item(inputs, "Vz");
    const V rl = dict_item(inputs, "RL");
    const V ir = dict_item(outputs, "IR");
    const V il = dict_item(outputs, "IL");
    const V iz = dict_item(outputs, "IZ");
    const V vl = dict_item(outputs, "VL");
    const V e1 = tn::abs((vin - ir * r) - vl) / vin;
    const V e2 = tn::abs(vl - vz) / vz;
    const V e3 = tn::abs((ir - il) - iz) / ir;
    const V e4 = tn::abs(il * rl - vl) / vz;
    const V e5 = rel_diff(dict_item(outputs, "IZ_mA"), iz * 1000.0);
    const V e6 = tn::abs(dict_item(outputs, "PZ") - vz * iz) / (vz * ir);
    return e1 + e2 + e3 + e4 + e5 + e6 + (iz <= 0);
}

}  // namespace ee
