// The network capabilities of the DC topic. resistor_network reads its text
// with the series-parallel reader and publishes the equivalent and the count;
// its check reads the text again and tests, in every parallel group, that the
// members' shares of the current (R_eq / R_k) add up to one.
#include <vector>

#include "dc/network_procedures.hpp"
#include "network/resistor_network_expression.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

namespace {

ValueResult item(const RuntimeValue& dict, std::string_view key) {
    return tn::value_getitem(dict, tn::make_str(key));
}

// Reduces like network_equivalent and raises `worst` to the largest deviation
// of a parallel group's shares from one.
ValueResult reduce_checked(const RuntimeValue& node, RuntimeValue& worst) {
    if (node.is(tn::ValueKind::Float)) return node;
    TN_TRY(auto members, network_members(node));
    std::vector<RuntimeValue> values;
    values.reserve(members.size());
    for (const RuntimeValue& member : members) {
        TN_TRY(auto value, reduce_checked(member, worst));
        values.push_back(std::move(value));
    }
    if (network_is_series(node)) return tn::math_fsum(tn::make_list(std::move(values)));
    TN_TRY(auto equivalent, network_parallel_reduce(values));
    std::vector<RuntimeValue> shares;
    shares.reserve(values.size());
    for (const RuntimeValue& v : values) {
        TN_TRY(auto share, tn::value_truediv(equivalent, v));
        shares.push_back(std::move(share));
    }
    TN_TRY(auto share_sum, tn::math_fsum(tn::make_list(std::move(shares))));
    TN_TRY(auto off, tn::value_sub(share_sum, RuntimeValue::floating(1.0)));
    TN_TRY(auto deviation, tn::builtin_abs(off));
    TN_TRY(worst, max_keeping_nan(worst, deviation));
    return equivalent;
}

}  // namespace

ValueResult resistor_network_body(RuntimeValue network) {
    TN_TRY(auto tree, parse_network_expression(network));
    if (tree.is(tn::ValueKind::Float))
        return tn::unexpected(tn::RuntimeError::value(
            "the expression has a single resistor: combine at least two with + or ||"));
    TN_TRY(auto equivalent, network_equivalent(tree));
    TN_TRY(auto count, network_resistor_count(tree));
    TN_TRY(auto resistors, tn::builtin_float(count));
    std::vector<tn::DictItem> outputs;
    outputs.emplace_back(tn::make_str("equivalent"), std::move(equivalent));
    outputs.emplace_back(tn::make_str("resistors"), std::move(resistors));
    return tn::make_dict(std::move(outputs));
}

// The largest of three terms: the parallel shares, the equivalent against the
// re-reduction, and the published count against the leaves read again.
ValueResult resistor_network_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto text, item(inputs, "network"));
    TN_TRY(auto tree, parse_network_expression(text));
    RuntimeValue worst = RuntimeValue::floating(0.0);
    TN_TRY(auto check, reduce_checked(tree, worst));
    TN_TRY(auto equivalent, item(outputs, "equivalent"));
    TN_TRY(auto equivalent_term, rel_diff(equivalent, check));
    TN_TRY(auto count, network_resistor_count(tree));
    const RuntimeValue get_args[] = {tn::make_str("resistors"), count};
    TN_TRY(auto published, tn::call_method(outputs, "get", get_args));
    TN_TRY(auto count_off, tn::value_sub(published, count));
    TN_TRY(auto count_term, tn::builtin_abs(count_off));
    TN_TRY(auto larger, max_keeping_nan(worst, equivalent_term));
    return max_keeping_nan(larger, count_term);
}

tn::RunResult resistor_network_finish(ValueResult body_result, const tn::InputMap& inputs) {
    return finish_procedure(std::move(body_result), inputs, ValueCheck{resistor_network_check});
}

}  // namespace ee
