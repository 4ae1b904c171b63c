// The question reader for formulas: the question's wording is read as a whole
// against the pack's reading vocabulary (its terms and labels), and each
// candidate formula is read for its asked symbol, stated and implied values,
// needs and doubts. Runs only for packs that carry formulas.
#pragma once
#include <string>
#include <vector>

#include "ask/candidate_reading.hpp"
#include "search/capability_scoring.hpp"
#include "search/question_tokens.hpp"

namespace tn {

struct Pack;
struct ReadingIndex;

struct WordingResult {
    std::vector<CandidateReading> readings{};  // one per formula that reads, in scored order
    std::vector<std::string> notes{};          // wording this reader does not read
};

inline constexpr std::size_t formula_candidates_max = 40;

WordingResult read_wording(const ReadingIndex& index, const Pack& pack,
                           const std::vector<QuestionToken>& tokens, const std::vector<ScoredEntry>& scored);

}  // namespace tn
