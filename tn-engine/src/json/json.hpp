// The one JSON reader and writer of the program (RFC 8259). The reader's error
// texts reach the user as they stand, and the writer's number rule is what
// answers print, so both are promised behaviour. The tree is in json_value.hpp.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace tn {

// Reading
struct JsonError {
    std::string description;
    std::size_t line = 0;      // 1-based
    std::size_t column = 0;    // 1-based, in bytes
    std::string text() const;  // "{description} at line {line} column {column}"
    bool operator==(const JsonError&) const = default;
};
// Nesting deeper than 128 arrays and objects is refused; invalid UTF-8 inside
// strings becomes U+FFFD, one per maximal invalid subpart.
Result<JsonValue, JsonError> json_read(std::string_view text);
// The text after a UTF-8 byte-order mark, which editors write at the start of
// a file: the request entries skip it before reading, json_read does not.
std::string_view json_without_byte_order_mark(std::string_view text);

// Writing
std::string json_write(const JsonValue& value);                    // compact: no spaces, no newlines
void json_append(std::string& out, const JsonValue& value);        // json_write's text, appended to out
std::string json_write_pretty(const JsonValue& value);             // 2-space indent, no final newline
void json_append_string(std::string& out, std::string_view text);  // quoted and escaped
// The answer-number rule: shortest round-trip digits, fixed notation for
// exponents -5..15 ("8.0", "0.00001"), else "1e+16", "1.5e-7". nullopt for
// NaN and infinities, which callers write as null.
std::optional<std::string> json_number_from_double(double x);
// The same text appended to out, without a string of its own; false, with
// nothing appended, for NaN and infinities.
bool json_append_number(std::string& out, double x);
// Objects and arrays written as they are produced, with the same texts: json_stream.hpp.

// Where the run of bytes from `from` that a string holds as they stand ends:
// the first quote, backslash or control byte (or, with stop_at_non_ascii, a
// byte of 0x80 or more), else text.size(). Eight bytes at a time.
std::size_t json_plain_prefix(std::string_view text, std::size_t from, bool stop_at_non_ascii);

}  // namespace tn
