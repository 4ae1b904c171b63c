// The typed-command layer's one entry: an English sentence read against the
// state report of the window into a plan of automation actions with an
// optional note, or into one message when it cannot or will not be done. It
// performs nothing; the automation driver carries the plan out.
#pragma once
#include <string>
#include <string_view>
#include <variant>

#include "intent/clause_result.hpp"
#include "tn/json_value.hpp"

namespace torven {

// The longest sentence read, in characters: the readers look at every position.
inline constexpr std::size_t longest_command = 4000;

// The same sentence against the same report always gives the same result.
std::variant<IntentPlan, std::string> plan_intent(std::string_view sentence, const tn::JsonValue& report);

}  // namespace torven
