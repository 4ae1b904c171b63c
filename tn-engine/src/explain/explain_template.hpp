// Explanation templates: a model author's sentence with placeholders
// {in:name}, {out:name}, {val:name} and {unit:name}, filled from an argument
// object {"inputs": {...}, "outputs": {...}} whose members are quantity objects
// {"value": ..., "unit": ...}. Which template to show, and building the
// argument object from an answer, are the caller's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tn {

class JsonValue;

enum class PlaceholderKind : std::uint8_t { In, Out, Val, Unit };

struct Placeholder {
    PlaceholderKind kind;
    std::string_view name;  // inside the text given to parse_placeholder
    std::size_t length;     // bytes from the kind up to and including the closing brace
};

// text: what follows an opening brace. nullopt when it does not start a placeholder.
std::optional<Placeholder> parse_placeholder(std::string_view text);

// The filled text, or nullopt when any placeholder names a missing quantity,
// one without a displayable value, or (for {unit:}) one without a unit.
std::optional<std::string> fill_template(std::string_view template_text, const JsonValue& args);

// A value as an explanation shows it: yes/no, integers as written, other
// numbers with 6 significant digits, {re, im} as "a + bi", lists and objects
// element by element. nullopt for null and for containers holding one.
std::optional<std::string> display_value(const JsonValue& value);

}  // namespace tn
