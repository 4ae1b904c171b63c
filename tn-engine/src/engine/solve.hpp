// The engine's one entry for computing a capability: every input read and
// checked, the procedure run (natively or by the pack's formulas), and the
// outcome decided. Every failure is an outcome of the Answer; nothing throws.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/answer.hpp"
#include "engine/request.hpp"
#include "tn/subject_model.hpp"

namespace tn {

// How much of a solved procedure's answer to build: all of it, or only the
// outcome, values and SI inputs that a figure's re-solve reads. Either way the
// procedure runs with its self-check, and every refusal is the same.
enum class AnswerDetail : std::uint8_t { Full, Outputs };

// Procedures first, then relations; an unknown key is INVALID_INPUT. The target
// is read only by the relation route.
void solve(Answer& answer, const SubjectModel& model, std::string_view key,
           std::span<const NamedInput> inputs, const std::optional<std::string>& target,
           AnswerDetail detail = AnswerDetail::Full);
void solve_procedure(Answer& answer, const SubjectModel& model, std::string_view key,
                     std::span<const NamedInput> inputs, AnswerDetail detail = AnswerDetail::Full);

}  // namespace tn
