// The JSON document tree that every component reads and writes. Objects keep
// their members in written order, duplicates included (the layers above decide
// what a repeated key means), and numbers keep their decimal text, so 12 stays
// "12" and 1e999 stays readable. Reading and writing live in json/json.hpp.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tn {

enum class JsonKind : std::uint8_t { Null, Bool, Number, String, Array, Object };

struct JsonMember;

class JsonValue {
  public:
    // Construction
    static JsonValue null();
    static JsonValue boolean(bool b);
    static JsonValue number_text(std::string text);  // must be a JSON number lexeme (Panic otherwise)
    static JsonValue number(std::int64_t n);
    static JsonValue number_or_null(double x);  // the answer-number text; null for NaN and infinities
    static JsonValue string(std::string text);  // text must be valid UTF-8
    static JsonValue array(std::vector<JsonValue> items);
    static JsonValue object(std::vector<JsonMember> members);

    // Kind
    JsonKind kind() const { return kind_; }
    bool is_null() const { return kind_ == JsonKind::Null; }
    bool is_bool() const { return kind_ == JsonKind::Bool; }
    bool is_number() const { return kind_ == JsonKind::Number; }
    bool is_string() const { return kind_ == JsonKind::String; }
    bool is_array() const { return kind_ == JsonKind::Array; }
    bool is_object() const { return kind_ == JsonKind::Object; }

    // Contents: each accessor requires its kind (Panic otherwise)
    bool as_bool() const;
    const std::string& number_text() const;  // the lexeme exactly as written
    const std::string& as_string() const;
    const std::vector<JsonValue>& items() const;
    const std::vector<JsonMember>& members() const;
    const JsonValue* find(std::string_view key) const;  // first member with that key, or nullptr

    // Building up an array or an object (Panic on any other kind)
    void append_item(JsonValue item);
    void append_member(std::string key, JsonValue value);

  private:
    explicit JsonValue(JsonKind kind);  // out of line: data_ needs JsonMember complete
    void require(JsonKind kind, const char* entry) const;

    JsonKind kind_;
    // A number's lexeme and a string's UTF-8 share the std::string alternative.
    std::variant<std::monostate, bool, std::string, std::vector<JsonValue>, std::vector<JsonMember>> data_;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

// Number lexemes
bool json_is_number_text(std::string_view text);  // -?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?
// Only for an integer lexeme (no fraction, no exponent) inside the int64 range.
std::optional<std::int64_t> json_number_to_i64(std::string_view text);
// Nearest double, ties to even; past the range gives ±infinity, below it ±0.
// text must be a number lexeme.
double json_number_to_double(std::string_view text);
// The value of a JSON number that reads as a finite double; none for anything
// else (a text, null, 1e400, or no value at all).
std::optional<double> json_finite_number(const JsonValue& value);
std::optional<double> json_finite_number(const JsonValue* value);

}  // namespace tn
