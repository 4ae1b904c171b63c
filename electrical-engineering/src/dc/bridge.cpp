// The unloaded Wheatstone bridge: the difference of two divider outputs across
// one supply, whether the arms balance, and the R4 that would balance them.
// Only the resistances are checked; a supply of any sign passes.
#include "dc/dc_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

// Products within this fraction of R1 R4 count as equal: the bridge is balanced.
constexpr double balance_tolerance = 1e-12;

namespace {

// vs * (r2 / (r1 + r2) - r4 / (r3 + r4)), in this order, shared by body and check
V bridge_output(const V& vs, const V& r1, const V& r2, const V& r3, const V& r4) {
    return vs * (r2 / (r1 + r2) - r4 / (r3 + r4));
}

// abs(R1 R4 - R2 R3) <= 1e-12 R1 R4, the tolerance relative to R1 R4 alone
V is_balanced(const V& r1, const V& r2, const V& r3, const V& r4) {
    return tn::abs(r1 * r4 - r2 * r3) <= balance_tolerance * r1 * r4;
}

}  // namespace

ValueResult wheatstone_bridge_body(V vs, V r1, V r2, V r3, V r4) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}, {"R3", r3}, {"R4", r4}})));
    return named_dict({{"Vout", bridge_output(vs, r1, r2, r3, r4)},
                       {"balanced", is_balanced(r1, r2, r3, r4)},
                       {"R4_balance", r2 * r3 / r1}});
}

// Vout recomputed against the supply, R4_balance by the balance condition R4 R1 = R2 R3, and
// "balanced" against the tolerance test on the inputs.
ValueResult wheatstone_bridge_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(const V vout, dict_item(outputs, "Vout"));
    TN_TRY(const V r4_balance, dict_item(outputs, "R4_balance"));
    TN_TRY(const V balanced, dict_item(outputs, "balanced"));
    TN_TRY(const V vs, dict_item(inputs, "Vs"));
    TN_TRY(const V r1, dict_item(inputs, "R1"));
    TN_TRY(const V r2, dict_item(inputs, "R2"));
    TN_TRY(const V r3, dict_item(inputs, "R3"));
    TN_TRY(const V r4, dict_item(inputs, "R4"));
    TN_TRY(const V expected_balance, is_balanced(r1, r2, r3, r4));
    const double balance_term = tn::value_eq(*balanced, *expected_balance) ? 0.0 : 1.0;
    return relative_to(vout - bridge_output(vs, r1, r2, r3, r4), vs) + rel_diff(r4_balance * r1, r2 * r3) +
           balance_term;
}

}  // namespace ee
