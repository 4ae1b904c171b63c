// An ideal transformer with a resistive load: the secondary voltage and
// current, the primary current and the load seen from the primary. Turn counts
// are any positive numbers; the primary voltage may have any sign.
#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

ValueResult transformer_body(RuntimeValue np, RuntimeValue ns, RuntimeValue vp, RuntimeValue rl) {
    TN_TRY(require_positive(named_dict({{"Np", np}, {"Ns", ns}, {"RL", rl}})));
    TN_TRY(auto vp_ns, tn::value_mul(vp, ns));
    TN_TRY(auto vs, tn::value_truediv(vp_ns, np));
    TN_TRY(auto is, tn::value_truediv(vs, rl));
    TN_TRY(auto is_ns, tn::value_mul(is, ns));
    TN_TRY(auto ip, tn::value_truediv(is_ns, np));
    TN_TRY(auto ratio, tn::value_truediv(np, ns));
    TN_TRY(auto ratio_squared, tn::value_pow(ratio, int_of(2)));
    TN_TRY(auto rin, tn::value_mul(rl, ratio_squared));
    TN_TRY(auto turns_ratio, tn::value_truediv(np, ns));
    return named_dict({{"Vs", std::move(vs)},
                       {"Is", std::move(is)},
                       {"Ip", std::move(ip)},
                       {"Rin", std::move(rin)},
                       {"turns_ratio", std::move(turns_ratio)}});
}

namespace {

// abs(a - b) / max(abs(b), 1e-300): the floor keeps a zero primary voltage from dividing by zero.
ValueResult deviation_from(const RuntimeValue& a, const RuntimeValue& b) {
    TN_TRY(auto distance, abs_diff(a, b));
    TN_TRY(auto size, tn::builtin_abs(b));
    TN_TRY(auto scale, larger_of(size, float_of(1e-300)));
    return tn::value_truediv(distance, scale);
}

}  // namespace

// The voltage ratio, Ohm's law on the load, the power balance and the reflected resistance.
ValueResult transformer_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto vs, dict_item(outputs, "Vs"));
    TN_TRY(auto is, dict_item(outputs, "Is"));
    TN_TRY(auto ip, dict_item(outputs, "Ip"));
    TN_TRY(auto rin, dict_item(outputs, "Rin"));
    TN_TRY(auto np, dict_item(inputs, "Np"));
    TN_TRY(auto ns, dict_item(inputs, "Ns"));
    TN_TRY(auto vp, dict_item(inputs, "Vp"));
    TN_TRY(auto rl, dict_item(inputs, "RL"));
    TN_TRY(auto vs_np, tn::value_mul(vs, np));
    TN_TRY(auto vp_ns, tn::value_mul(vp, ns));
    TN_TRY(auto voltage_term, deviation_from(vs_np, vp_ns));
    TN_TRY(auto is_rl, tn::value_mul(is, rl));
    TN_TRY(auto current_term, deviation_from(is_rl, vs));
    TN_TRY(auto primary_power, tn::value_mul(vp, ip));
    TN_TRY(auto secondary_power, tn::value_mul(vs, is));
    TN_TRY(auto power_term, deviation_from(primary_power, secondary_power));
    TN_TRY(auto rin_ip, tn::value_mul(rin, ip));
    TN_TRY(auto reflected_term, rel_diff(rin_ip, vp));
    TN_TRY(auto residual, tn::value_add(voltage_term, current_term));
    TN_TRY(residual, tn::value_add(residual, power_term));
    return tn::value_add(residual, reflected_term);
}

}  // namespace ee
