// Maximum power transfer from a source given by its Thevenin pair: the load
// equal to Rth, the power it draws, and the fixed efficiency of one half.
#include <cmath>

#include "dc/dc_procedures.hpp"
#include "dc/rounded_once.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

constexpr double matched_efficiency = 0.5;

namespace {

// Vth**2 / (4 Rth). Where the square leaves the normal doubles (Vth = 1e155 V passes 1.8e308 although the
// power at Rth = 1e10 ohm is 2.5e299 W, and 1e-300 V squares to 0 although across 1e-300 ohm it gives
// 2.5e-301 W), the voltage is divided by Rth before the second factor. Only a voltage of 0 squares to 0.
// Where 4 Rth alone passes the largest double (Rth = 1.7e308 ohm), the square is divided by Rth first.
ValueResult matched_power(const V& vth, const V& rth) {
    TN_TRY(auto square, vth* vth);
    TN_TRY(const double size, tn::value_to_f64(square));
    TN_TRY(const double voltage, tn::value_to_f64(*vth));
    if (voltage == 0.0 || std::isnormal(size)) {
        TN_TRY(auto four_rth, 4 * rth);
        TN_TRY(const double divisor, tn::value_to_f64(four_rth));
        if (std::isfinite(divisor)) return V(square) / four_rth;
        return V(square) / rth / 4;
    }
    return vth / rth * vth / 4;
}

}  // namespace

ValueResult max_power_transfer_body(V vth, V rth) {
    TN_TRY(require_positive(named_dict({{"Rth", rth}})));
    TN_TRY(auto pmax, matched_power(vth, rth));
    // Vth^2 / (4 Rth) as one quotient in doubled precision, rounded once.
    const double voltage = number_or_nan(vth), resistance = number_or_nan(rth);
    const Wide square = two_product(voltage, voltage);
    const Wide wide = wide_div(square, 4 * resistance);
    if (keeps_wide_digits(square.hi) && keeps_wide_digits(wide.hi) && (wide.hi != 0.0 || voltage == 0.0) &&
        std::isfinite(4 * resistance))
        pmax = RuntimeValue::floating(rounded_once(wide, [&] {
            const V exact_voltage = exact_fraction_of(voltage);
            return exact_voltage * exact_voltage / (4 * exact_fraction_of(resistance));
        }));
    return named_dict({{"RL", rth}, {"Pmax", pmax}, {"efficiency", matched_efficiency}});
}

namespace {

// The power a load RL receives from the source, Vth**2 RL / (Rth + RL)**2, as the current times the
// source voltage times the load's share of it: no factor leaves the range where the power does not (the
// squares passed it at Rth = 1e160 and fell below the normal doubles at Rth = 1e-160). Where the loop's
// resistance passes the largest double though each part does not (1.7e308 ohm each), its half is taken.
ValueResult load_power(const V& vth, const V& rth, const V& rl) {
    TN_TRY(auto loop, rth + rl);
    TN_TRY(const double size, tn::value_to_f64(loop));
    if (std::isfinite(size)) return vth / loop * vth * (rl / loop);
    const V half = 0.5 * rth + 0.5 * rl;
    return vth / half * vth * (rl / half) / 4;
}

}  // namespace

ValueResult max_power_transfer_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(const V rl, dict_item(outputs, "RL"));
    TN_TRY(const V pmax, dict_item(outputs, "Pmax"));
    TN_TRY(const V efficiency, dict_item(outputs, "efficiency"));
    TN_TRY(const V vth, dict_item(inputs, "Vth"));
    TN_TRY(const V rth, dict_item(inputs, "Rth"));
    TN_TRY(auto received, load_power(vth, rth, rl));
    return rel_diff(rl, rth) + rel_diff(pmax, received) + tn::abs(efficiency - matched_efficiency);
}

}  // namespace ee
