// The record every solve ends in. The JSON writer (engine entry) reads the
// fields in declaration order; `rows` is for the question reader and the figure
// planner and is never written. Public because the subject's figures read the
// answer they draw.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tn/json_value.hpp"

namespace tn {

// Outcome codes, written to JSON unchanged.
namespace outcome {
inline constexpr std::string_view solved = "SOLVED";
inline constexpr std::string_view invalid_input = "INVALID_INPUT";
inline constexpr std::string_view needs_input = "NEEDS_INPUT";
inline constexpr std::string_view out_of_scope = "OUT_OF_SCOPE";
inline constexpr std::string_view internal_error = "INTERNAL_ERROR";
inline constexpr std::string_view unrecognized_format = "UNRECOGNIZED_FORMAT";
inline constexpr std::string_view ambiguous = "AMBIGUOUS";
}  // namespace outcome

// A numeric input in the SI unit of its kind.
struct SiValue {
    std::string symbol;
    double value = 0.0;
};

// One output as shown: the JSON value of the run and the SI unit of its kind
// (empty for plain numbers, texts and undeclared outputs).
struct AnswerValue {
    std::string symbol;
    JsonValue value = JsonValue::null();
    std::string unit{};
};

// One input with its unit and SI value (NaN and `text` set for non-numbers).
struct QuantityRow {
    std::string symbol;
    std::string unit{};
    double value = 0.0;
    std::string text{};
};

struct Answer {
    std::string outcome{};
    std::string message{};  // empty for "SOLVED"
    std::optional<double> value{};
    std::optional<std::string> unit{};
    std::optional<std::string> solved_for{};
    std::vector<SiValue> si{};
    std::vector<AnswerValue> values{};
    std::optional<std::string> target{};
    std::string phrase{};
    std::vector<std::string> assumptions{};
    std::string name{};
    std::string equation{};
    std::vector<QuantityRow> rows{};  // never written to JSON
};

}  // namespace tn
