// A question's words in the forms that the value placer compares with a
// procedure's texts. They depend on the question alone, so they are worked out
// once per question and shared by its readings against every procedure.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ask/question_phrases.hpp"
#include "search/number_scanners.hpp"
#include "search/question_tokens.hpp"
#include "search/reading_index.hpp"

namespace tn {

struct QuestionWords {
    std::vector<std::string> said{};        // token_words of every token
    std::vector<std::string> normalised{};  // the normal form of each said word
    WordSet normalised_set{};
    WordSet unhyphened{};  // the words written without "-", normalised
    WordSet hyphened{};    // the words written with "-", in lower case as written
    QuestionRequest request{};
    NounPhrase asked_phrase{};             // the phrase the asked words open; empty without them
    bool complement_is_condition = false;  // the asked phrase goes on with "for"
    std::vector<bool> unit_tokens{};       // the tokens of a unit written after a number
    // read_unit_tokens after each Number token that has a unit, by position: few numbers of a long
    // question have one, so they are not kept per token.
    std::vector<std::pair<std::size_t, UnitReading>> units{};
    // Per token, for the Word tokens: whether it is written as a symbol ("VCC", "R1"), the normal form
    // of its lower case, and the normal forms of its pieces between hyphens, without apostrophes, stop
    // words or single characters.
    std::vector<bool> symbol_tokens{};
    std::vector<std::string> normal_forms{};
    std::vector<std::vector<std::string>> pieces{};
    std::vector<std::vector<std::string>> context_words{};  // context_words_of each Word token
};

QuestionWords question_words_of(const std::vector<QuestionToken>& tokens);

}  // namespace tn
