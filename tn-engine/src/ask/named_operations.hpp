// The operations a question names in the pack's own phrases, and how they order the readings.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ask/candidate_reading.hpp"
#include "search/question_tokens.hpp"

namespace tn {

struct Pack;
struct Procedure;
struct QuestionWords;
struct ProcedureTexts;
struct ReadingIndex;

struct NamedOperations {
    std::vector<std::string> keys{};         // the capabilities whose operation the question says
    std::vector<std::string> families{};     // their topics' first parts, each once
    std::vector<bool> by_place{};            // per procedure of the pack, by its place: whether it is one
    std::vector<std::string> conversions{};  // of the keys, those whose operation said converts "to" a form
};

NamedOperations named_operations(const ReadingIndex& index, const Pack& pack, const QuestionWords& words);
// The question says one of the procedure's operation phrases: "Convert 3 + j4 to polar form" asks for
// everything the conversion gives, and says which conversion it is.
bool operation_named(const ProcedureTexts& texts, const QuestionWords& words);
bool is_named(const NamedOperations& named, std::string_view key);
// Whether the capability of that key is of one of the named families, or none of the pack's procedures.
bool of_named_family(const Pack& pack, const NamedOperations& named, std::string_view key);
// A reading that prefer_named_operations keeps whatever else is read: one of a named family, complete,
// that places values; beside it every reading of another family goes.
bool keeps_named_family(const Pack& pack, const NamedOperations& named, const CandidateReading& reading);
// Readings of another family go; the named capabilities' complete readings rise by the best score.
void prefer_named_operations(const Pack& pack, const NamedOperations& named, float best_score,
                             std::vector<CandidateReading>& readings);

}  // namespace tn
