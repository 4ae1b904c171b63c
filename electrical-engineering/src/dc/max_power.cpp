// Maximum power transfer from a source given by its Thevenin pair: the load
// equal to Rth, the power it draws, and the fixed efficiency of one half.
#include "dc/dc_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/math.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

constexpr double matched_efficiency = 0.5;

ValueResult max_power_transfer_body(RuntimeValue vth, RuntimeValue rth) {
    TN_TRY(require_positive(named_dict({{"Rth", rth}})));
    TN_TRY(auto square, tn::value_mul(vth, vth));
    TN_TRY(auto four_rth, tn::value_mul(RuntimeValue::integer(4), rth));
    TN_TRY(auto pmax, tn::value_truediv(square, four_rth));
    return named_dict(
        {{"RL", rth}, {"Pmax", std::move(pmax)}, {"efficiency", RuntimeValue::floating(matched_efficiency)}});
}

namespace {

bool is_finite(const RuntimeValue& v) {
    auto finite = tn::math_call("isfinite", v);
    return finite && tn::value_truthy(*finite);
}

// The power a load RL receives from the source, Vth**2 RL / (Rth + RL)**2.
// Where Vth**2 RL passes the double range, or the square of the loop does
// (** raises Overflow), although the power does not, it is taken as
// (Vth / (Rth + RL))**2 RL, the current first, so that the check does not
// fail a right answer.
ValueResult load_power(const RuntimeValue& vth, const RuntimeValue& rth, const RuntimeValue& rl) {
    const RuntimeValue two = RuntimeValue::integer(2);
    TN_TRY(auto vth_squared, tn::value_pow(vth, two));
    TN_TRY(auto numerator, tn::value_mul(vth_squared, rl));
    TN_TRY(auto loop, tn::value_add(rth, rl));
    if (is_finite(numerator)) {
        auto loop_squared = tn::value_pow(loop, two);
        if (loop_squared) return tn::value_truediv(numerator, *loop_squared);
        if (loop_squared.error().kind != tn::ErrorKind::Overflow) return tn::unexpected(loop_squared.error());
    }
    TN_TRY(auto current, tn::value_truediv(vth, loop));
    TN_TRY(auto current_squared, tn::value_pow(current, two));
    return tn::value_mul(current_squared, rl);
}

}  // namespace

ValueResult max_power_transfer_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto rl, dict_item(outputs, "RL"));
    TN_TRY(auto pmax, dict_item(outputs, "Pmax"));
    TN_TRY(auto efficiency, dict_item(outputs, "efficiency"));
    TN_TRY(auto vth, dict_item(inputs, "Vth"));
    TN_TRY(auto rth, dict_item(inputs, "Rth"));
    TN_TRY(auto load_term, rel_diff(rl, rth));
    TN_TRY(auto power, load_power(vth, rth, rl));
    TN_TRY(auto power_term, rel_diff(pmax, power));
    TN_TRY(auto terms, tn::value_add(load_term, power_term));
    TN_TRY(auto efficiency_error, tn::value_sub(efficiency, RuntimeValue::floating(matched_efficiency)));
    TN_TRY(auto efficiency_term, tn::builtin_abs(efficiency_error));
    return tn::value_add(terms, efficiency_term);
}

}  // namespace ee
