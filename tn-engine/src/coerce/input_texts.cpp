// The texts of request values that coercion messages quote.
#include <fmt/format.h>

#include "coerce/coerce.hpp"
#include "py/value_text.hpp"
#include "tn/json_value.hpp"
#include "tn/panic.hpp"

namespace tn {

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

std::string input_repr(const InputValue& value) {
    if (value.kind() == InputValue::Kind::Text) return str_repr(value.as_text());
    return input_plain_text(value);
}

std::string input_list_text(std::span<const InputValue> items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) out += ", ";
        out += input_repr(items[i]);
    }
    out += ']';
    return out;
}

std::string not_a_number_message(std::string_view name, const InputValue& value) {
    return fmt::format("{}: {} is not a number", name, input_repr(value));
}

}  // namespace tn
