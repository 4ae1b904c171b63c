// An ideal transformer with a resistive load: the secondary voltage and
// current, the primary current and the load seen from the primary. Turn counts
// are any positive numbers; the primary voltage may have any sign.
#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

// The turns ratio carries voltage one way and current the other.
tn::ValueResult transformer_body(V np, V ns, V vp, V rl) {
    TN_TRY(require_positive(named_dict({{"Np", np}, {"Ns", ns}, {"RL", rl}})));
    const V vs = vp * ns / np;
    const V is = vs / rl;
    return named_dict({{"Vs", vs},
                       {"Is", is},
                       {"Ip", is * ns / np},
                       {"Rin", rl * tn::pow(np / ns, 2)},
                       {"turns_ratio", np / ns}});
}

namespace {

// abs(a - b) / max(abs(b), 1e-300): the floor keeps a zero primary voltage from dividing by zero.
V deviation_from(const V& a, const V& b) {
    return relative_to(a - b, b);
}

// |Vp Ip - Vs Is| / |Vs Is|, the voltages taken in units of the larger: at Vp = 1e300 V both powers
// pass the double range although every output is in it. No voltage at all balances trivially.
tn::ValueResult power_balance_error(const V& vp, const V& ip, const V& vs, const V& is) {
    TN_TRY(const V scale, larger_of(tn::abs(vp), tn::abs(vs)));
    TN_TRY(bool no_voltage, tn::truth(scale == 0));
    if (no_voltage) return tn::RuntimeValue::floating(0.0);
    return deviation_from(vp / scale * ip, vs / scale * is);
}

}  // namespace

// The voltage ratio, Ohm's law on the load, the power balance, the reflected resistance and the turns
// ratio, which turns Ns back into Np.
tn::ValueResult transformer_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V vs = dict_item(outputs, "Vs");
    const V is = dict_item(outputs, "Is");
    const V ip = dict_item(outputs, "Ip");
    const V rin = dict_item(outputs, "Rin");
    const V np = dict_item(inputs, "Np");
    const V ns = dict_item(inputs, "Ns");
    const V vp = dict_item(inputs, "Vp");
    const V rl = dict_item(inputs, "RL");
    return deviation_from(vs * np, vp * ns) + deviation_from(is * rl, vs) +
           power_balance_error(vp, ip, vs, is) + rel_diff(rin * ip, vp) +
           rel_diff(dict_item(outputs, "turns_ratio") * ns, np);
}

}  // namespace ee
