// The unloaded Wheatstone bridge: the difference of two divider outputs across
// one supply, whether the arms balance, and the R4 that would balance them.
// Only the resistances are checked; a supply of any sign passes.
#include "dc/dc_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

// Products within this fraction of R1 R4 count as equal: the bridge is balanced.
constexpr double balance_tolerance = 1e-12;

namespace {

// vs * (r2 / (r1 + r2) - r4 / (r3 + r4)), in this order, shared by body and check
ValueResult bridge_output(const RuntimeValue& vs, const RuntimeValue& r1, const RuntimeValue& r2,
                          const RuntimeValue& r3, const RuntimeValue& r4) {
    TN_TRY(auto left_sum, tn::value_add(r1, r2));
    TN_TRY(auto left, tn::value_truediv(r2, left_sum));
    TN_TRY(auto right_sum, tn::value_add(r3, r4));
    TN_TRY(auto right, tn::value_truediv(r4, right_sum));
    TN_TRY(auto difference, tn::value_sub(left, right));
    return tn::value_mul(vs, difference);
}

// abs(R1 R4 - R2 R3) <= 1e-12 R1 R4, the tolerance relative to R1 R4 alone
ValueResult is_balanced(const RuntimeValue& r1, const RuntimeValue& r2, const RuntimeValue& r3,
                        const RuntimeValue& r4) {
    TN_TRY(auto p14, tn::value_mul(r1, r4));
    TN_TRY(auto p23, tn::value_mul(r2, r3));
    TN_TRY(auto difference, tn::value_sub(p14, p23));
    TN_TRY(auto mismatch, tn::builtin_abs(difference));
    TN_TRY(auto scaled, tn::value_mul(RuntimeValue::floating(balance_tolerance), r1));
    TN_TRY(auto tolerance, tn::value_mul(scaled, r4));
    return tn::value_le(mismatch, tolerance);
}

}  // namespace

ValueResult wheatstone_bridge_body(RuntimeValue vs, RuntimeValue r1, RuntimeValue r2, RuntimeValue r3,
                                   RuntimeValue r4) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}, {"R3", r3}, {"R4", r4}})));
    TN_TRY(auto vout, bridge_output(vs, r1, r2, r3, r4));
    TN_TRY(auto balanced, is_balanced(r1, r2, r3, r4));
    TN_TRY(auto p23, tn::value_mul(r2, r3));
    TN_TRY(auto r4_balance, tn::value_truediv(p23, r1));
    return named_dict(
        {{"Vout", std::move(vout)}, {"balanced", std::move(balanced)}, {"R4_balance", r4_balance}});
}

// Vout recomputed against the supply, and R4_balance by the balance condition
// R4 R1 = R2 R3; "balanced" follows from the same products and is not checked.
ValueResult wheatstone_bridge_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto vout, dict_item(outputs, "Vout"));
    TN_TRY(auto r4_balance, dict_item(outputs, "R4_balance"));
    TN_TRY(auto vs, dict_item(inputs, "Vs"));
    TN_TRY(auto r1, dict_item(inputs, "R1"));
    TN_TRY(auto r2, dict_item(inputs, "R2"));
    TN_TRY(auto r3, dict_item(inputs, "R3"));
    TN_TRY(auto r4, dict_item(inputs, "R4"));
    TN_TRY(auto expected, bridge_output(vs, r1, r2, r3, r4));
    TN_TRY(auto deviation, tn::value_sub(vout, expected));
    TN_TRY(auto output_term, relative_to(deviation, vs));
    TN_TRY(auto balance_product, tn::value_mul(r4_balance, r1));
    TN_TRY(auto p23, tn::value_mul(r2, r3));
    TN_TRY(auto balance_term, rel_diff(balance_product, p23));
    return tn::value_add(output_term, balance_term);
}

}  // namespace ee
