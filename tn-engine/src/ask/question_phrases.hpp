// Where a question's request sits and which words name what it asks: the
// fixed word classes, the noun-phrase reader and the asked output of a
// procedure. Pure functions of their arguments; finding nothing gives an
// empty list or none, never an error.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/question_tokens.hpp"
#include "search/word_forms.hpp"

namespace tn {

struct Procedure;
struct ReadingIndex;
struct InputSpec;
struct QuestionWords;

struct NounPhrase {
    std::vector<std::string> head{};        // at most 8 words, lower case without apostrophes
    std::vector<std::string> complement{};  // at most 6 words after "of", "in", "for", ...
};

inline constexpr std::size_t phrase_head_max = 8;
inline constexpr std::size_t phrase_complement_max = 6;

// Word classes
bool is_question_word(std::string_view lower);
bool is_generic_noun(
    std::string_view word);  // compared as given: "series" normalises to "sery", no generic noun

// Readers
// (position of the last question word or 0, first sentence mark after it or the token count)
std::pair<std::size_t, std::size_t> request_span(const std::vector<QuestionToken>& tokens);
NounPhrase read_noun_phrase(const std::vector<QuestionToken>& tokens, std::size_t start, std::size_t end);
std::vector<std::string> asked_words(const std::vector<QuestionToken>& tokens);

// Capabilities
const Procedure* find_procedure(const std::vector<Procedure>& procedures, std::string_view key);
// The normalised head words of an output's meaning; none when the procedure has no such output.
std::optional<std::vector<std::string>> output_head_words(const Procedure& procedure,
                                                          std::string_view symbol);
// Keys filed under the inputs' required signature, then under their full signature, each once.
std::vector<std::string> same_signature_capabilities(const ReadingIndex& index,
                                                     const std::vector<InputSpec>& inputs);
// The output symbol that the question's wording asks for, or none.
std::optional<std::string> infer_target(const std::vector<QuestionToken>& tokens, const Procedure& procedure);
// The same with the question's words already worked out.
std::optional<std::string> infer_target(const std::vector<QuestionToken>& tokens, const QuestionWords& words,
                                        const Procedure& procedure);

}  // namespace tn
