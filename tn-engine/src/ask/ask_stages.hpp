// The two ways the ask entry ends with a reading: from the documented forms
// that a question matched, or by choosing among the question reader's
// readings. Each gives the whole ask result.
#pragma once
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ask/ask_result.hpp"
#include "ask/candidate_reading.hpp"
#include "search/capability_scoring.hpp"
#include "search/documented_question.hpp"

namespace tn {

struct ReadingIndex;

struct FormMatch {
    const DocumentedQuestion* form = nullptr;
    std::vector<NamedInput> inputs{};
};

inline constexpr std::size_t documented_matches_max = 17;

// Position by position the same names and the same JSON values.
bool same_named_inputs(const std::vector<NamedInput>& a, const std::vector<NamedInput>& b);
AskResult documented_form_answer(const SubjectModel& model, const ReadingIndex& index,
                                 const std::vector<FormMatch>& matches, std::span<const QuestionToken> slice,
                                 const std::vector<QuestionToken>& tokens);

// readings: in reading order; scored: never empty.
AskResult choose_answer(const SubjectModel& model, const ReadingIndex& index,
                        const std::vector<CandidateReading>& readings, const std::vector<ScoredEntry>& scored,
                        const std::vector<std::string>& notes);

}  // namespace tn
