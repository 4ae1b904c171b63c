// The subject's run entry: finds a capability in the families' joined tables
// by its key, reads its inputs in the declared order, runs its body and
// finishes with its check. What the procedures compute is theirs; this file
// only fixes how they are called.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "support/capability_row.hpp"
#include "tn/subject_model.hpp"

namespace ee {

// An unknown key, a missing required input or a defect: NotHandled.
tn::RunResult run_capability(std::string_view key, const tn::InputMap& inputs);
const tn::TypedInput* lookup_input(const tn::InputMap& inputs, std::string_view symbol);  // null when absent

// The joined table, read by the checks against the pack
std::span<const CapabilityRow> dispatch_rows();                                  // in key order
std::span<const std::string_view> dispatch_input_symbols(std::string_view key);  // empty for an unknown key
// What a row's body receives: the inputs in order with an absent last one defaulted, or one dict of
// those present; none for an unknown key or a missing required input.
std::optional<std::vector<tn::RuntimeValue>> dispatch_input_values(std::string_view key,
                                                                   const tn::InputMap& inputs);
std::optional<std::vector<tn::RuntimeValue>> row_input_values(const CapabilityRow& row,
                                                              const tn::InputMap& inputs);
std::size_t body_arity(const CapabilityRow& row);  // the parameters of the row's body

}  // namespace ee
