// One input of a request as the solve receives it, made from the request's
// JSON: a number whose text reads as a 64-bit integer stays an Integer, any
// other number is a Float (NaN when its text is not a finite double).
#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "tn/json_value.hpp"

namespace tn {

class InputValue {
  public:
    enum class Kind : std::uint8_t { Null, Bool, List, Object, Text, Integer, Float };

    static InputValue null() { return InputValue(std::monostate()); }
    static InputValue boolean(bool b) { return InputValue(b); }
    static InputValue list(JsonValue array) { return InputValue(Json{Kind::List, std::move(array)}); }
    static InputValue object(JsonValue object) { return InputValue(Json{Kind::Object, std::move(object)}); }
    static InputValue text(std::string t) { return InputValue(std::move(t)); }
    static InputValue integer(std::int64_t n) { return InputValue(n); }
    static InputValue floating(double x) { return InputValue(x); }

    Kind kind() const noexcept;
    bool as_bool() const { return std::get<bool>(data_); }
    const std::string& as_text() const { return std::get<std::string>(data_); }
    std::int64_t as_integer() const { return std::get<std::int64_t>(data_); }
    double as_float() const { return std::get<double>(data_); }
    const JsonValue& as_json() const {
        return std::get<Json>(data_).value;
    }  // List or Object: copied unchanged

  private:
    struct Json {
        Kind kind;
        JsonValue value;
    };
    using Data = std::variant<std::monostate, bool, Json, std::string, std::int64_t, double>;
    explicit InputValue(Data d) : data_(std::move(d)) {}
    Data data_;
};

InputValue input_from_json(const JsonValue& v);

// One input of a solve request: the symbol as the request gave it and its value.
struct NamedInput {
    std::string name;
    InputValue value;
};

}  // namespace tn
