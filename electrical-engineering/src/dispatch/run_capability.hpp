// The subject's run entry: finds a capability by its key, reads its inputs in
// the declared order, runs its body and then its finish. What the procedures
// compute is theirs; this file only fixes how they are called.
#pragma once
#include <optional>
#include <string_view>

#include "tn/subject_model.hpp"

namespace ee {

// An unknown key, a missing required input or a defect: NotHandled.
tn::RunResult run_capability(std::string_view key, const tn::InputMap& inputs);
const tn::TypedInput* lookup_input(const tn::InputMap& inputs, std::string_view symbol);  // null when absent

}  // namespace ee
