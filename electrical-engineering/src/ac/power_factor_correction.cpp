// The shunt capacitor that raises a lagging load's power factor to a target.
// The check weighs the capacitor's reactive power against the load's and the
// target's.
#include <cmath>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "dc/scaled_products.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;

namespace {

constexpr double microfarads_per_farad = 1000000.0;

// 0 < pf <= 1, the upper comparison made only when the lower holds
tn::Result<bool, RuntimeError> is_power_factor(const V& pf) {
    TN_TRY(bool above_zero, tn::truth(0 < pf));
    if (!above_zero) return false;
    return tn::truth(pf <= 1);
}

// sqrt((1 - pf)(1 + pf)) / pf: tan(acos(pf)) without the arc, whose rounding at an ulp of pi/2 is,
// relative to its distance pf from pi/2, 1e-9 at pf = 1e-7.
V reactive_per_watt(const V& pf) {
    return tn::math("sqrt", (1 - pf) * (1 + pf)) / pf;
}

// P tan(acos(pf)): the reactive power of a lagging load. Below pf = 0.5 the arc loses more than an ulp
// of tan, and the identity takes over.
tn::ValueResult reactive_power(const V& p, const V& pf) {
    TN_TRY(bool arc_loses_digits, tn::truth(pf < 0.5));
    if (arc_loses_digits) return p * reactive_per_watt(pf);
    return p * tn::math("tan", tn::math("acos", pf));
}

// x y z w in the plain order where that is a normal double; on fractions and powers of two where a
// step leaves the range that the product does not (at f = 1e-300 Hz and V = 1e300 V, w C is 7e-597 on
// the way to wCV^2 = 6915 var).
V product_in_range(const V& x, const V& y, const V& z, const V& w) {
    const V plain = x * y * z * w;
    if (std::isnormal(double_of(plain))) return plain;
    return tn::RuntimeValue::floating(
        unscaled(scaled(double_of(x)) * scaled(double_of(y)) * scaled(double_of(z)) * scaled(double_of(w))));
}

// Qc / (((2 pi f) V) V): the reactive power of one farad across V, scaled where it leaves the normal
// doubles and C need not (at 1e300 V, C is about 1e-303 F), so that only C's own size is refused. A C
// past the largest double is left to the plain quotient, whose overflow is refused.
V capacitance(const V& qc, const V& omega, const V& v) {
    const V per_farad = omega * v * v;
    const V plain = qc / per_farad;
    if (std::isnormal(double_of(per_farad))) return plain;
    const double c = unscaled(scaled(double_of(qc)) /
                              (scaled(double_of(omega)) * scaled(double_of(v)) * scaled(double_of(v))));
    if (std::isinf(c)) return plain;
    return tn::RuntimeValue::floating(c);
}

}  // namespace

tn::ValueResult power_factor_correction_body(V p, V v, V f, V pf_initial, V pf_target) {
    TN_TRY(require_positive(named_dict({{"P", p}, {"V", v}, {"f", f}})));
    TN_TRY(bool in_range, is_power_factor(pf_initial));
    if (in_range) {
        TN_TRY(in_range, is_power_factor(pf_target));
    }
    if (!in_range) return tn::unexpected(RuntimeError::value("power factors must be between 0 and 1"));
    TN_TRY(bool not_higher, tn::truth(pf_target <= pf_initial));
    if (not_higher)
        return tn::unexpected(
            RuntimeError::value("the target power factor must be higher than the present one"));
    const V q_initial = reactive_power(p, pf_initial);
    const V q_final = reactive_power(p, pf_target);
    TN_TRY(const V qc, q_initial - q_final);
    const V omega = angular_frequency(f);
    const V c = capacitance(qc, omega, v);
    // V = 1e300 V leaves C at about 1e-599 F, below every double: refused, not shown as 0.
    TN_TRY(require_not_underflowed("C", c, {qc}, {omega, v, v}));
    return named_dict({{"C", c},
                       {"C_uF", c * microfarads_per_farad},
                       {"Qc", qc},
                       {"Q_initial", q_initial},
                       {"Q_final", q_final}});
}

// The capacitor's reactive power wCV^2 must take the load's reactive power to the target's. Both are
// P sqrt(1 - pf^2) / pf, formed here without the arc of the body. The balance is measured against the
// load's own reactive power: the power factor of the corrected current, from the two currents' sum,
// keeps only the digits they do not share (at pf 1e-7 they are 3e7 times the remainder). Each other
// output is confirmed by its own term.
tn::ValueResult power_factor_correction_check(const tn::RuntimeValue& inputs,
                                              const tn::RuntimeValue& outputs) {
    const V p = dict_item(inputs, "P");
    const V v = dict_item(inputs, "V");
    const V f = dict_item(inputs, "f");
    const V c = dict_item(outputs, "C");
    const V q_load = p * reactive_per_watt(dict_item(inputs, "pf_initial"));
    const V q_target = p * reactive_per_watt(dict_item(inputs, "pf_target"));
    const V q_capacitor = product_in_range(angular_frequency(f), c, v, v);
    return tn::abs(q_load - q_capacitor - q_target) / q_load +
           rel_diff(dict_item(outputs, "C_uF"), c * microfarads_per_farad) +
           rel_diff(dict_item(outputs, "Qc"), q_capacitor) +
           rel_diff(dict_item(outputs, "Q_initial"), q_load) +
           rel_diff(dict_item(outputs, "Q_final"), q_target);
}

}  // namespace ee
