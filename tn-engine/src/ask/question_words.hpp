// A question's words in the forms that the value placer compares with a
// procedure's texts. They depend on the question alone, so they are worked out
// once per question and shared by its readings against every procedure.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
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
    WordSet unhyphened{};           // the words written without "-", normalised
    WordSet hyphened{};             // the words written with "-", in lower case as written
    std::size_t request_first = 0;  // request_span
    std::size_t request_end = 0;
    std::vector<std::string> asked{};                 // asked_words
    NounPhrase asked_phrase{};                        // the phrase the asked words open; empty without them
    bool complement_is_condition = false;             // the asked phrase goes on with "for"
    std::vector<bool> unit_tokens{};                  // the tokens of a unit written after a number
    std::vector<std::optional<UnitReading>> units{};  // read_unit_tokens after each Number token
};

QuestionWords question_words_of(const std::vector<QuestionToken>& tokens);

}  // namespace tn
