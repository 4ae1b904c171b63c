// The texts of request values that coercion messages quote.
#include <fmt/format.h>

#include "coerce/coerce.hpp"
#include "py/unicode_props.hpp"
#include "py/value_text.hpp"
#include "tn/json_value.hpp"
#include "tn/panic.hpp"

namespace tn {

// Counted in code points, so a cut never splits a character; the texts come
// from the JSON reader, which has already replaced bad bytes.
std::string input_excerpt(std::string_view text) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < quoted_input_limit; ++n) {
        if (pos >= text.size()) return std::string(text);
        utf8_next(text, pos);
    }
    if (pos >= text.size()) return std::string(text);
    std::string out(text.substr(0, pos));
    out += quote_ellipsis;
    return out;
}

std::string input_excerpt_repr(std::string_view text) {
    // The ellipsis goes inside the quotes: the repr is of what is shown.
    return str_repr(input_excerpt(text));
}

std::string input_plain_text(const InputValue& value) {
    switch (value.kind()) {
        case InputValue::Kind::Text: return value.as_text();
        case InputValue::Kind::Integer: return i64_to_decimal(value.as_integer());
        case InputValue::Kind::Float: return float_repr(value.as_float());
        case InputValue::Kind::Null: return "None";
        case InputValue::Kind::Bool: return value.as_bool() ? "True" : "False";
        case InputValue::Kind::List:
        case InputValue::Kind::Object: return input_value_repr(value.as_json());
    }
    throw Panic("input_plain_text: invalid InputValue kind");
}

std::string input_message_text(const InputValue& value) {
    return input_excerpt(input_plain_text(value));
}

std::string input_repr(const InputValue& value) {
    if (value.kind() == InputValue::Kind::Text) return input_excerpt_repr(value.as_text());
    return input_message_text(value);
}

std::string input_list_text(std::span<const InputValue> items) {
    std::string out = "[";
    std::size_t code_points = 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Past the limit the rest would be cut anyway: a long list stops here.
        if (code_points > quoted_input_limit) return input_excerpt(out);
        if (i != 0) out += ", ";
        const std::string item = input_repr(items[i]);
        out += item;
        code_points += (i != 0 ? 2 : 0) + utf8_length(item);
    }
    out += ']';
    return input_excerpt(out);
}

std::string not_a_number_message(std::string_view name, const InputValue& value) {
    return fmt::format("{}: {} is not a number", name, input_repr(value));
}

}  // namespace tn
