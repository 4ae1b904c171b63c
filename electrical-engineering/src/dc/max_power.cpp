// Maximum power transfer from a source given by its Thevenin pair: the load
// equal to Rth, the power it draws, and the fixed efficiency of one half.
#include "dc/dc_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/math.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

constexpr double matched_efficiency = 0.5;

ValueResult max_power_transfer_body(V vth, V rth) {
    TN_TRY(require_positive(named_dict({{"Rth", rth}})));
    return named_dict({{"RL", rth}, {"Pmax", vth * vth / (4 * rth)}, {"efficiency", matched_efficiency}});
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
ValueResult load_power(const V& vth, const V& rth, const V& rl) {
    TN_TRY(const V numerator, tn::pow(vth, 2) * rl);
    TN_TRY(const V loop, rth + rl);
    if (is_finite(*numerator)) {
        const V loop_squared = tn::pow(loop, 2);
        if (loop_squared.has_value() || loop_squared.error().kind != tn::ErrorKind::Overflow)
            return numerator / loop_squared;
    }
    return tn::pow(vth / loop, 2) * rl;
}

}  // namespace

ValueResult max_power_transfer_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(const V rl, dict_item(outputs, "RL"));
    TN_TRY(const V pmax, dict_item(outputs, "Pmax"));
    TN_TRY(const V efficiency, dict_item(outputs, "efficiency"));
    TN_TRY(const V vth, dict_item(inputs, "Vth"));
    TN_TRY(const V rth, dict_item(inputs, "Rth"));
    return rel_diff(rl, rth) + rel_diff(pmax, load_power(vth, rth, rl)) +
           tn::abs(efficiency - matched_efficiency);
}

}  // namespace ee
