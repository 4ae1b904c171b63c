// Maximum power transfer from a source given by its Thevenin pair: the load
// equal to Rth, the power it draws, and the fixed efficiency of one half.
#include "dc/dc_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

constexpr double matched_efficiency = 0.5;

ValueResult max_power_transfer_body(V vth, V rth) {
    TN_TRY(require_positive(named_dict({{"Rth", rth}})));
    return named_dict({{"RL", rth}, {"Pmax", vth * vth / (4 * rth)}, {"efficiency", matched_efficiency}});
}

namespace {

// The power a load RL receives from the source, Vth**2 RL / (Rth + RL)**2, as the current times the
// source voltage times the load's share of it: no factor leaves the range where the power does not (the
// squares passed it at Rth = 1e160 and fell below the normal doubles at Rth = 1e-160).
V load_power(const V& vth, const V& rth, const V& rl) {
    const V loop = rth + rl;
    return vth / loop * vth * (rl / loop);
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
