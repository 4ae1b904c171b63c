// The explanation templates' filling, for callers outside the engine that hold
// a template text and the quantities of one answer.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "tn/json_value.hpp"

namespace tn {

// args: {"inputs": {symbol: {"value", "unit"}}, "outputs": {symbol: {"value", "unit"}}}.
// None when a placeholder names a quantity that args lacks.
std::optional<std::string> fill_template(std::string_view template_text, const JsonValue& args);
// A value's display text, or none when it has none.
std::optional<std::string> display_value(const JsonValue& value);

}  // namespace tn
