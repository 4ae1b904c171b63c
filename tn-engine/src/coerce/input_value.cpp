// InputValue's kinds and its reading from request JSON: the one place where a
// JSON number becomes an Integer or a Float.
#include "tn/input_value.hpp"

#include <cmath>
#include <limits>

#include "tn/panic.hpp"

namespace tn {

// Tells an InputValue's kind from what it stores, and builds one from parsed JSON. The cases
// follow the order of data_'s alternatives, so both must change together; index 2 covers stored
// JSON, whose own kind field gives the answer.
InputValue::Kind InputValue::kind() const noexcept {
    switch (data_.index()) {
        case 0: return Kind::Null;
        case 1: return Kind::Bool;
        case 2: return std::get<Json>(data_).kind;
        case 3: return Kind::Text;
        case 4: return Kind::Integer;
        default: return Kind::Float;
    }
}

InputValue input_from_json(const JsonValue& v) {
    switch (v.kind()) {
        case JsonKind::Null: return InputValue::null();
        case JsonKind::Bool: return InputValue::boolean(v.as_bool());
        case JsonKind::Array: return InputValue::list(v);
        case JsonKind::Object: return InputValue::object(v);
        case JsonKind::String: return InputValue::text(v.as_string());
        case JsonKind::Number: {
            // Tried first because a double would round large integers.
            if (const auto n = json_number_to_i64(v.number_text())) return InputValue::integer(*n);
            const double x = json_number_to_double(v.number_text());
            // Infinity is folded into NaN, leaving one non-finite value for coerce_number to
            // refuse.
            return InputValue::floating(std::isfinite(x) ? x : std::numeric_limits<double>::quiet_NaN());
        }
    }
    throw Panic("input_from_json: invalid JsonKind");
}

}  // namespace tn
