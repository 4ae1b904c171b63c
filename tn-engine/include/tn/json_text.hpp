// JSON text for the layers above the engine: the one reader and writer of the
// program, reached without its inner header. Objects keep their key order and
// numbers their lexemes (json_value.hpp).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace tn {

// None when the text is not one JSON document.
std::optional<JsonValue> json_parse(std::string_view text);
// The same, or the reader's description of the fault ("... at line 3 column 7").
Result<JsonValue, std::string> json_parse_described(std::string_view text);
// Compact: no spaces, no newlines.
std::string json_compact(const JsonValue& value);
// Two spaces a level, no final line feed.
std::string json_pretty(const JsonValue& value);
// The text of a string member; empty when the value is not an object or the
// member is missing or not a string.
std::string json_string_member(const JsonValue& object, std::string_view key);
// The shortest text that reads back to x ("1000.0", "0.5", "1e+16"); none for NaN and infinities.
std::optional<std::string> json_double_text(double x);

}  // namespace tn
