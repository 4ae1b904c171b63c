// The public JSON entries, thin wrappers over the engine's one reader and
// writer.
#include "tn/json_text.hpp"

#include "json/json.hpp"

namespace tn {

// The reader's error text is dropped here; json_parse_described runs the same read and keeps it.
std::optional<JsonValue> json_parse(std::string_view text) {
    auto doc = json_read(text);
    if (!doc) return std::nullopt;
    return std::move(*doc);
}

Result<JsonValue, std::string> json_parse_described(std::string_view text) {
    auto doc = json_read(text);
    if (!doc) return unexpected(doc.error().text());
    return std::move(*doc);
}

std::string json_compact(const JsonValue& value) {
    return json_write(value);
}

std::string json_pretty(const JsonValue& value) {
    return json_write_pretty(value);
}

// A non-object, a missing key and a member that is not a string all give "", the same as a member
// holding "". The is_object test comes first because find panics on other kinds.
std::string json_string_member(const JsonValue& object, std::string_view key) {
    const JsonValue* m = object.is_object() ? object.find(key) : nullptr;
    return m != nullptr && m->is_string() ? m->as_string() : std::string();
}

std::optional<std::string> json_double_text(double x) {
    return json_number_from_double(x);
}

}  // namespace tn
