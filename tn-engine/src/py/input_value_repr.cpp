// The Python-style text of a request value, for the messages of input handling.
#include <cmath>

#include "py/value_text.hpp"
#include "tn/json_value.hpp"

namespace tn {

namespace {
// Text that does not convert to a 64-bit integer goes through a double, so a larger integer is
// shown with only a double's precision.
std::string number_repr(const std::string& text) {
    if (const auto n = json_number_to_i64(text)) return i64_to_decimal(*n);
    const double x = json_number_to_double(text);
    return std::isinf(x) ? "nan" : float_repr(x);
}
}  // namespace

// Arrays and objects recurse into their children, so [1, null, [true]] gives [1, None, [True]].
std::string input_value_repr(const JsonValue& v) {
    switch (v.kind()) {
        case JsonKind::Null: return "None";
        case JsonKind::Bool: return v.as_bool() ? "True" : "False";
        case JsonKind::Number: return number_repr(v.number_text());
        case JsonKind::String: return str_repr(v.as_string());
        case JsonKind::Array: {
            std::string out = "[";
            for (std::size_t i = 0; i < v.items().size(); ++i) {
                // The separator goes before every element but the first, so an empty array gives
                // [].
                if (i) out += ", ";
                out += input_value_repr(v.items()[i]);
            }
            out += "]";
            return out;
        }
        case JsonKind::Object: {
            std::string out = "{";
            for (std::size_t i = 0; i < v.members().size(); ++i) {
                if (i) out += ", ";
                // Members keep their stored order, and a key is quoted by the same str_repr as a
                // string value.
                out += str_repr(v.members()[i].key);
                out += ": ";
                out += input_value_repr(v.members()[i].value);
            }
            out += "}";
            return out;
        }
    }
    // Every case above returns, so only a kind outside the listed ones gets here.
    throw Panic("input_value_repr: invalid JsonKind");
}

}  // namespace tn
