// The tree's construction and accessors, and the number lexeme rules: an
// out-of-range number reads as an infinity or a zero, told apart by the power
// of its leading digit.
#include "tn/json_value.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "json/json.hpp"
#include "tn/ascii_text.hpp"
#include "tn/decimal_text.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

const char* kind_name(JsonKind kind) {
    switch (kind) {
        case JsonKind::Null: return "null";
        case JsonKind::Bool: return "bool";
        case JsonKind::Number: return "number";
        case JsonKind::String: return "string";
        case JsonKind::Array: return "array";
        case JsonKind::Object: return "object";
    }
    throw Panic("JsonValue: invalid JsonKind");  // only a corrupted tag gets here
}

}  // namespace

// Construction

JsonValue::JsonValue(JsonKind kind) : kind_(kind) {}

JsonValue JsonValue::null() {
    return JsonValue(JsonKind::Null);
}

JsonValue JsonValue::boolean(bool b) {
    JsonValue v(JsonKind::Bool);
    v.data_ = b;
    return v;
}

JsonValue JsonValue::number_text(std::string text) {
    // The text is stored exactly as spelled, so "1.50" stays "1.50" and "1e400" is accepted
    // although no double holds it. Checking here lets json_number_to_double read a node's text
    // without expecting a failure.
    if (!json_is_number_text(text)) throw Panic("JsonValue::number_text: not a JSON number: " + text);
    JsonValue v(JsonKind::Number);
    v.data_ = std::move(text);
    return v;
}

JsonValue JsonValue::number(std::int64_t n) {
    // The longest int64 text, "-9223372036854775808", has 20 characters, so to_chars cannot run
    // out of room and its error code is not tested.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    JsonValue v(JsonKind::Number);
    v.data_ = std::string(buf, res.ptr);
    return v;
}

// JSON has no lexeme for NaN or an infinity, so json_number_from_double returns nothing for them
// and the node becomes null instead of a number.
JsonValue JsonValue::number_or_null(double x) {
    std::optional<std::string> text = json_number_from_double(x);
    if (!text) return null();
    JsonValue v(JsonKind::Number);
    v.data_ = std::move(*text);
    return v;
}

JsonValue JsonValue::string(std::string text) {
    // Strings and numbers both keep a std::string in data_, so only kind_ tells them apart.
    JsonValue v(JsonKind::String);
    v.data_ = std::move(text);
    return v;
}

JsonValue JsonValue::array(std::vector<JsonValue> items) {
    JsonValue v(JsonKind::Array);
    v.data_ = std::move(items);
    return v;
}

JsonValue JsonValue::object(std::vector<JsonMember> members) {
    // Members keep the order given, and repeated keys are stored as they come.
    JsonValue v(JsonKind::Object);
    v.data_ = std::move(members);
    return v;
}

// Contents

void JsonValue::require(JsonKind kind, const char* entry) const {
    // Accessors call this before std::get, which alone would let a number's text be read as a
    // string, since both use the same alternative. The message names the entry and both kinds, as
    // in "JsonValue::items: value is null, not array".
    if (kind_ != kind)
        throw Panic(std::string("JsonValue::") + entry + ": value is " + kind_name(kind_) + ", not " +
                    kind_name(kind));
}

bool JsonValue::as_bool() const {
    require(JsonKind::Bool, "as_bool");
    return std::get<bool>(data_);
}

const std::string& JsonValue::number_text() const {
    require(JsonKind::Number, "number_text");
    return std::get<std::string>(data_);
}

const std::string& JsonValue::as_string() const {
    require(JsonKind::String, "as_string");
    return std::get<std::string>(data_);
}

const std::vector<JsonValue>& JsonValue::items() const {
    require(JsonKind::Array, "items");
    return std::get<std::vector<JsonValue>>(data_);
}

const std::vector<JsonMember>& JsonValue::members() const {
    require(JsonKind::Object, "members");
    return std::get<std::vector<JsonMember>>(data_);
}

// A linear scan, so the first of several equal keys wins. The pointer refers into the member
// vector, and a later append_member may invalidate it.
const JsonValue* JsonValue::find(std::string_view key) const {
    require(JsonKind::Object, "find");
    for (const JsonMember& m : std::get<std::vector<JsonMember>>(data_))
        if (m.key == key) return &m.value;
    return nullptr;
}

void JsonValue::append_item(JsonValue item) {
    require(JsonKind::Array, "append_item");
    std::get<std::vector<JsonValue>>(data_).push_back(std::move(item));
}

// No search for an existing key is made: appending a key already present adds a second member, and
// find goes on returning the first.
void JsonValue::append_member(std::string key, JsonValue value) {
    require(JsonKind::Object, "append_member");
    std::get<std::vector<JsonMember>>(data_).push_back(JsonMember{std::move(key), std::move(value)});
}

// Number lexemes

namespace {

// Splits a lexeme known to be valid into its parts; the number is
// sign × int_digits.frac_digits × 10^exp_digits.
struct NumberParts {
    bool negative = false;
    std::string_view int_digits;
    std::string_view frac_digits;
    bool exp_negative = false;
    std::string_view exp_digits;
};

// Returns a length, not an end position; it is 0 when pos is at the end of the text or on a
// non-digit.
std::size_t digit_run(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && ascii_is_digit(text[end])) ++end;
    return end - pos;
}

// nullopt when text is not a number lexeme.
std::optional<NumberParts> number_parts(std::string_view text) {
    // The parts are views into text and live no longer than it does. "-12.50e+3" gives negative,
    // "12", "50" and "3", with exp_negative false.
    NumberParts parts;
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') {
        parts.negative = true;
        ++pos;
    }
    const std::size_t int_len = digit_run(text, pos);
    // A lone "0" has length 1 and passes, while "01" has length 2 and is refused; "-" and ".5"
    // fail with length 0.
    if (int_len == 0 || (int_len > 1 && text[pos] == '0')) return std::nullopt;
    parts.int_digits = text.substr(pos, int_len);
    pos += int_len;
    if (pos < text.size() && text[pos] == '.') {
        // The increment steps past the point before counting, so "1." counts no digits and is
        // refused. An empty frac_digits therefore means the text had no point.
        const std::size_t frac_len = digit_run(text, ++pos);
        if (frac_len == 0) return std::nullopt;
        parts.frac_digits = text.substr(pos, frac_len);
        pos += frac_len;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            parts.exp_negative = text[pos++] == '-';
        const std::size_t exp_len = digit_run(text, pos);
        if (exp_len == 0) return std::nullopt;
        parts.exp_digits = text.substr(pos, exp_len);
        pos += exp_len;
    }
    // Leftover text makes the whole lexeme invalid: "1.5x" stops at 3 of 4 characters.
    if (pos != text.size()) return std::nullopt;
    return parts;
}

}  // namespace

bool json_is_number_text(std::string_view text) {
    return number_parts(text).has_value();
}

std::optional<std::int64_t> json_number_to_i64(std::string_view text) {
    const std::optional<NumberParts> parts = number_parts(text);
    // The spelling decides, not the value: "1.0" and "1e3" are refused although both are whole
    // numbers.
    if (!parts || !parts->frac_digits.empty() || !parts->exp_digits.empty()) return std::nullopt;
    std::int64_t n = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), n);
    // A whole number outside int64, such as "9223372036854775808", is refused here rather than
    // clamped.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return n;
}

double json_number_to_double(std::string_view text) {
    const std::optional<NumberParts> parts = number_parts(text);
    // The grammar is checked first because from_chars also accepts "inf" and "nan", and stops
    // quietly after a valid prefix.
    if (!parts) throw Panic("json_number_to_double: not a JSON number: " + std::string(text));
    double x = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), x);
    if (res.ec == std::errc()) return x;
    if (res.ec != std::errc::result_out_of_range) throw Panic("json_number_to_double: from_chars failed");
    // from_chars leaves x unset out of range.
    return decimal_beyond_range(text);
}

// "1e400" reads as infinity and gives nullopt, whereas "1e-400" reads as zero and is returned as a
// finite number.
std::optional<double> json_finite_number(const JsonValue& value) {
    if (!value.is_number()) return std::nullopt;
    const double x = json_number_to_double(value.number_text());
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

// Null counts as "not a number", so the result of find can be passed straight in.
std::optional<double> json_finite_number(const JsonValue* value) {
    return value != nullptr ? json_finite_number(*value) : std::nullopt;
}

}  // namespace tn
