// The builders the pipeline makes its Answer (tn/answer.hpp) with.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tn/answer.hpp"
#include "tn/input_value.hpp"
#include "tn/json_value.hpp"
#include "tn/subject_model.hpp"  // OutputEntry

namespace tn {

struct Pack;
struct Procedure;
struct QuantityKind;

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
// The same without what only a reader of the answer needs (its phrase, name,
// equation, assumptions and input rows): what a figure's re-solve reads.
Answer solved_outputs(const Procedure& procedure, std::vector<AnswerValue> values, double residual,
                      std::vector<SiValue> si, const Pack& pack);
std::vector<AnswerValue> answer_values_from_outputs(std::vector<OutputEntry> outputs,
                                                    const Procedure& procedure, const Pack& pack);
Answer clone_answer(const Answer& answer);  // deep, field by field

// input_repr (the text of an input value inside messages) is coerce/coerce.hpp's.

}  // namespace tn
