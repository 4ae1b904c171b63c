// Resistor networks written as one line, "10 + (20 || 30)": numbers are ohms,
// "+" joins in series, "||" in parallel and binds tighter, parentheses group.
// The reader turns the text into a tree; the walks count and reduce it.
// A leaf is a Float resistance; a group is the tuple ("s" or "p", [two or more
// trees]), never of one member. The capability and its check live in dc/.
#pragma once
#include <vector>

#include "tn/runtime_value.hpp"

namespace ee {

// Deeper nesting is refused rather than followed, so that no text can exhaust the stack.
inline constexpr int network_nesting_limit = 100;

// Reading: every refusal is a Value error whose message is the user's sentence.
tn::ValueResult parse_network_expression(const tn::RuntimeValue& text);

// Walks over a tree that the reader made
tn::ValueResult network_resistor_count(const tn::RuntimeValue& tree);  // an Int, the number of leaves
tn::ValueResult network_equivalent(const tn::RuntimeValue& tree);      // a Float, in ohms

// The steps of a walk, for walks of their own such as a check's
bool network_is_series(const tn::RuntimeValue& group);
tn::Result<std::vector<tn::RuntimeValue>, tn::RuntimeError> network_members(const tn::RuntimeValue& group);
// walk(member) for each member of a group, in order; the first error stops it.
template <class Walk>
tn::Result<std::vector<tn::RuntimeValue>, tn::RuntimeError> network_walk_members(
    const tn::RuntimeValue& group, Walk&& walk) {
    TN_TRY(auto members, network_members(group));
    std::vector<tn::RuntimeValue> results;
    results.reserve(members.size());
    for (const tn::RuntimeValue& member : members) {
        TN_TRY(auto result, walk(member));
        results.push_back(std::move(result));
    }
    return results;
}
// 1 / fsum(1 / v for each v): the equivalent of resistances in parallel
tn::ValueResult network_parallel_reduce(const std::vector<tn::RuntimeValue>& values);

}  // namespace ee
