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

#include "ask/word_scores.hpp"
#include "search/noun_phrases.hpp"
#include "search/question_tokens.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"

namespace tn {

struct Procedure;
struct ReadingIndex;
struct InputSpec;
struct ProcedureTexts;

// Word classes
bool is_question_word(std::string_view lower);
// "flows", "lie", "provides": a verb of what the asked thing does, which ends the asked words.
bool is_phrase_ending_verb(std::string_view lower);
// "needed", "delivered", "drawn": a participle of what is done to the asked thing, which ends it too.
bool is_phrase_ending_participle(std::string_view lower);
// "simplify", "minimise", "minimize": to minimise is to ask for a minimal form.
bool is_minimising_verb(std::string_view lower);

// Readers
// "Check the controllability of ...": a verb of checking before "the" asks for what is checked, as a
// question word does; the place its asked words open at, 0 where the question opens otherwise.
std::size_t checked_phrase_start(const std::vector<QuestionToken>& tokens);
// "Reduce the network ... to a single equivalent resistance": the place of what the network is reduced
// to, which is asked; 0 where the question opens otherwise.
std::size_t reduced_phrase_start(const std::vector<QuestionToken>& tokens);
// (position of the last question word or 0, first sentence mark after it or the token count)
std::pair<std::size_t, std::size_t> request_span(const std::vector<QuestionToken>& tokens);
std::vector<std::string> asked_words(const std::vector<QuestionToken>& tokens);
// Both of these at once, for the readers that need no more of the question.
struct QuestionRequest {
    std::size_t first = 0;  // request_span
    std::size_t end = 0;
    std::vector<std::string> asked{};  // asked_words
    // The components the request names after "through", "across", "in" before any value: "r2" of
    // "the current through R2".
    std::vector<std::string> components{};
    // What the asked output is told by, the same for every procedure: the asked words' kept terms,
    // the one of them that names the quantity, and the request's kept words.
    std::vector<std::string> terms{};
    std::optional<std::string> head_word{};
    QuestionWordSet request_words{};
};
// normal_forms: normalise_word of each token's lower case, where the caller has them.
QuestionRequest question_request(const std::vector<QuestionToken>& tokens,
                                 const std::vector<std::string>* normal_forms = nullptr);
// "What capacitance corrects the power factor": a word in -s before "the", "a" or "an" is the
// verb that ends the asked phrase begun at first, as a participle ("needed", "seen", "delivered")
// ends "the capacitance needed to ...". The end of the phrase: that word, else end.
std::size_t asked_phrase_end(const std::vector<QuestionToken>& tokens, std::size_t first, std::size_t end);
// Where the asked words open after the request's verb at q: right after it, or after the last comma of
// the span [q, end) where a comma follows the verb ("Calculate, for a circuit with ..., the resonant
// frequency").
std::size_t asked_phrase_start(const std::vector<QuestionToken>& tokens, std::size_t q, std::size_t end);
// The noun phrase a question asks for, read from start to end: a "phase shift" is the phase itself,
// as the capabilities' texts name it.
NounPhrase read_asked_phrase(const std::vector<QuestionToken>& tokens, std::size_t start, std::size_t end);
// "How long does it take ...", "When does it reach 9 V?": the question at q asks for a time, whatever
// its words name.
bool asks_how_long(const std::vector<QuestionToken>& tokens, std::size_t q);
// Fills the request's terms, head word and request words from its span and asked words.
void read_request_terms(const std::vector<QuestionToken>& tokens, QuestionRequest& request,
                        const std::vector<std::string>* normal_forms = nullptr);

// Capabilities
const Procedure* find_procedure(const std::vector<Procedure>& procedures, std::string_view key);
// The normalised head words of an output's meaning; none when the procedure has no such output.
std::optional<std::vector<std::string>> output_head_words(const Procedure& procedure,
                                                          std::string_view symbol);
// The output symbol that the question's wording asks for, or none.
std::optional<std::string> infer_target(const std::vector<QuestionToken>& tokens, const Procedure& procedure);
// The same with the request (question_request of the tokens) and the procedure's texts already
// worked out.
std::optional<std::string> infer_target(const QuestionRequest& request, const Procedure& procedure,
                                        const ProcedureTexts& texts);
// Where infer_target finds none, a reading may still tell the output: among outputs the asked
// words fit alike, the one named by its symbol or the primary; with none that the asked word
// names, the one output of the asked quantity.
std::optional<std::string> infer_target_further(const QuestionRequest& request, const Procedure& procedure,
                                                const ProcedureTexts& texts);
// infer_target, else infer_target_further, with the outputs rated once for both.
std::optional<std::string> infer_target_or_further(const QuestionRequest& request, const Procedure& procedure,
                                                   const ProcedureTexts& texts);

}  // namespace tn
