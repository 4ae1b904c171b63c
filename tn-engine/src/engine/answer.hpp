// The record every solve ends in, and the builders the pipeline makes it with.
// The JSON writer (engine entry) reads the fields in declaration order; `rows`
// is for the question reader and the figure planner and is never written.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "coerce/input_value.hpp"
#include "tn/json_value.hpp"
#include "tn/subject_model.hpp"  // OutputEntry

namespace tn {

struct Pack;
struct Procedure;
struct QuantityKind;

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

// Fixed messages
inline constexpr std::string_view internal_error_message =
    "Internal error: this is a defect in the engine, not a property of your question. "
    "Please report it with the question.";
inline constexpr std::string_view failed_check_message =
    "I computed a value but it did not pass the checks, so I am not showing it.";

// Builders
Answer answer_with_outcome(std::string_view outcome, std::string message);
// "INVALID_INPUT" with "{name}: {text}.": a refusal, a failed condition, a fraction where a whole number
// belongs.
Answer invalid_input_answer(const Procedure& procedure, const std::vector<SiValue>& si,
                            std::string_view text);
Answer unreadable_quantity_answer(const InputValue& value, const QuantityKind& kind, std::string_view symbol);
// "{symbol} is a {kind}: its unit must be like {unit}, not '{unit_text}'."
Answer wrong_unit_answer(std::string_view symbol, const QuantityKind& kind, std::string_view unit_text);
// A kind's name as a sentence writes it: "electric_charge" is "electric charge".
std::string spaced_kind_name(std::string_view name);
Answer internal_error_answer();
// The final answer of a run: "SOLVED" when the residual is at most 1e-9, else
// "INTERNAL_ERROR" without any value (NaN fails too).
Answer solved_answer(const Procedure& procedure, std::vector<AnswerValue> values, double residual,
                     std::vector<SiValue> si, const std::vector<std::string>& numeric_names,
                     const std::unordered_map<std::string, double>& si_values,
                     const std::unordered_map<std::string, std::string>& texts, const Pack& pack);
std::vector<AnswerValue> answer_values_from_outputs(std::vector<OutputEntry> outputs,
                                                    const Procedure& procedure, const Pack& pack);
Answer clone_answer(const Answer& answer);  // deep, field by field

// input_repr (the text of an input value inside messages) is coerce/coerce.hpp's.

}  // namespace tn
