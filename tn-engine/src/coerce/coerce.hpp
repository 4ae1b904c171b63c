// Input coercion: one request input read against the type its procedure
// declares ("text", "choice", "boolean", "integer", "vector", "matrix",
// "edges"), giving the TypedInput that the procedure receives. Inputs of type
// "number" are read with their unit by the solve pipeline, not here.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tn/input_value.hpp"
#include "tn/result.hpp"
#include "tn/typed_input.hpp"

namespace tn {

struct InputSpec;

// A failure with a message (one line, no final period) or, without one, a type
// mismatch whose message the caller writes.
struct CoerceFailure {
    std::optional<std::string> message;
    static CoerceFailure mismatch() { return {}; }
    static CoerceFailure with(std::string m) { return {std::move(m)}; }
    bool operator==(const CoerceFailure&) const = default;
};
using CoerceResult = Result<TypedInput, CoerceFailure>;
inline CoerceResult coerce_fail(std::string message) {
    return tn::unexpected(CoerceFailure::with(std::move(message)));
}

// Coercion
// Reads symbol, type, choices, min, max, min_length and max_length of the InputSpec.
CoerceResult coerce_input(const InputSpec& spec, const InputValue& value);
// A finite double, or the message "{symbol}: ..." of why not.
Result<double, std::string> coerce_number(const InputValue& value, std::string_view symbol);
bool looks_like_integer(std::string_view text);

// The list types (called by coerce_input)
CoerceResult coerce_vector(const InputSpec& spec, const InputValue& value);
CoerceResult coerce_matrix(const InputSpec& spec, const InputValue& value);
CoerceResult coerce_edges(const InputSpec& spec, const InputValue& value);
// A vector typed with units or joined by "and" ("100 ohm, 2.5 kohm and 4 kohm"), each value in the
// input's list_unit; none when the value is no such list, so that the plain reading's refusal stands.
std::optional<Result<std::vector<double>, std::string>> vector_with_units(const InputSpec& spec,
                                                                          const InputValue& value);
// The unit written after the last value of such a list that has one ("uF" of "3, 6 uF").
std::optional<std::string> list_unit_written(const InputValue& value);
// A List's elements as request values, an Object's keys as Text; none for scalars.
std::optional<std::vector<InputValue>> input_as_list(const InputValue& value);
// Text pieces, and row texts, the first max_pieces or max_rows of them
std::vector<InputValue> split_vector_text(std::string_view text, std::size_t max_pieces = SIZE_MAX);
std::vector<std::string> split_matrix_rows(std::string_view text, std::size_t max_rows = SIZE_MAX);
// A matrix input's max_length bounds its rows and its columns alike: a
// matrix is refused as soon as its row or column past the bound is met,
// before any of its numbers is read.
// min_length and max_length applied to a count: the count, or the message
// that names what was counted. A list's entries keep their one wording ("at
// least 1 entries"); a text counts characters.
struct CountedAs {
    std::string_view one, many;
};
inline constexpr CountedAs counted_entries{"entries", "entries"};
inline constexpr CountedAs counted_characters{"character", "characters"};
Result<std::uint64_t, std::string> coerce_check_length(const InputSpec& spec, std::uint64_t count,
                                                       const CountedAs& counted = counted_entries);

// Texts that messages quote: at most quoted_input_limit code points of an
// input, then the ellipsis, so that a 10 MB value does not make a 10 MB message.
inline constexpr std::size_t quoted_input_limit = 200;
inline constexpr std::string_view quote_ellipsis = "\u2026";
std::string input_excerpt(std::string_view text);       // the text itself when short enough
std::string input_excerpt_repr(std::string_view text);  // 'first 200…', the ellipsis inside the quotes
std::string input_plain_text(const InputValue& value);  // a Text unchanged, whole: for reading, not messages
std::string input_message_text(const InputValue& value);         // input_plain_text, cut
std::string input_repr(const InputValue& value);                 // a Text quoted as Python's repr, cut
std::string input_list_text(std::span<const InputValue> items);  // "[" input_repr, ... "]", cut
// "{name}: {input_repr} is not a number"
std::string not_a_number_message(std::string_view name, const InputValue& value);

}  // namespace tn
