// Members of a course's JSON values, where any value may be of any type: a
// lookup in anything but an object finds nothing.
#pragma once
#include <string_view>

#include "tn/json_value.hpp"

namespace torven {

const tn::JsonValue* member_of(const tn::JsonValue& value, std::string_view key);
// /outer/inner, as a JSON pointer reads it.
const tn::JsonValue* member_at(const tn::JsonValue& value, std::string_view outer, std::string_view inner);

}  // namespace torven
