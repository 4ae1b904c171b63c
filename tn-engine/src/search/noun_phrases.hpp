// The noun phrases of question and pack texts and the word classes they use: the head
// words of a phrase and its complement after "of", "in" or "for", and the specific terms
// of a name. Pure functions of their text; finding nothing gives an empty list.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/question_tokens.hpp"

namespace tn {

struct NounPhrase {
    std::vector<std::string> head{};        // at most 8 words, lower case without apostrophes
    std::vector<std::string> complement{};  // at most 6 words after "of", "in", "for", ...
};

inline constexpr std::size_t phrase_head_max = 8;
inline constexpr std::size_t phrase_complement_max = 6;

struct NounTerm {
    std::string term{};
    std::optional<std::string> whole{};  // the hyphenated word it was cut from
};

// Word classes
bool is_generic_noun(
    std::string_view word);  // compared as given: "series" normalises to "sery", no generic noun
bool is_specific_word(std::string_view word);  // 3 characters or more, no stop word or generic noun

// Readers
NounPhrase read_noun_phrase(const std::vector<QuestionToken>& tokens, std::size_t start, std::size_t end);
std::vector<std::string> hyphen_parts(std::string_view word);  // normalised, empty pieces kept
std::vector<NounTerm> noun_terms(std::string_view text);
// By term, then a term cut from no word before one cut from a hyphenated word, then by that word.
bool noun_term_less(const NounTerm& a, const NounTerm& b);

}  // namespace tn
