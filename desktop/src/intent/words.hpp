// The word operations every clause reader shares: phrases in a token list,
// plain numbers, the typed text, stems for loose matching (trimmed, lower-cased,
// one plural "s" off, six characters), stop words and the walks of the
// dispatcher's readers. None of them keeps state or fails.
#pragma once
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "intent/tokens.hpp"

namespace torven {

// Letters and digits: ASCII, and Unicode alphabetic or numeric characters from U+00AA up.
bool is_word_char(char32_t c);
// An ASCII letter, or an alphabetic character from U+00AA up.
bool holds_letter(std::string_view text);
bool holds_word_char(std::string_view text);
using WordList = std::span<const std::string_view>;
bool is_one_of(std::string_view word, WordList words);
bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words);
bool any_token_is(TokenSpan tokens, WordList words);
bool any_token_is(TokenSpan tokens, std::initializer_list<std::string_view> words);
// The lower forms joined with single spaces.
std::string lower_text(TokenSpan tokens);

// The first index at which the phrase's words (split at single spaces) are the tokens' lower forms.
std::optional<std::size_t> find_phrase(TokenSpan tokens, std::string_view phrase);
bool begins_with_phrase(TokenSpan tokens, std::string_view phrase);
// The word count of the longest phrase that begins the tokens; 0 when none does.
std::size_t longest_opener(TokenSpan tokens, std::initializer_list<std::string_view> phrases);
// One optional sign, then a decimal float that begins with a digit or "." and does not end in ".".
bool is_number_text(std::string_view text);
// The typed forms joined with single spaces.
std::string join_words(TokenSpan tokens);

// Loose matching: "Resistors," gives "resist"; may be empty.
std::string word_stem(std::string_view word);
// The stems of the text's runs of letters and digits, in order.
std::vector<std::string> word_stems(std::string_view text);
// The lower forms that hold a letter or digit and are none of the 37 stop words.
std::vector<std::string> without_stop_words(TokenSpan tokens);
bool is_stop_word(std::string_view word);
// The stems of each word's pieces between hyphens, empty ones dropped.
std::vector<std::string> hyphen_stem_step(const std::vector<std::string>& words);
// The key stems of a token list: hyphen_stem_step of its content words.
std::vector<std::string> key_stems(TokenSpan tokens);
// True when every stem of `wanted` is among `have` (repeats need no second copy).
bool contains_every(const std::vector<std::string>& have, const std::vector<std::string>& wanted);

// The tokens that are none of the 20 filler words of a value question.
Tokens skip_question_fillers(TokenSpan tokens);
// The tokens whose lower form is none of the texts.
Tokens unlisted_word_step(TokenSpan tokens, std::initializer_list<std::string_view> texts);

}  // namespace torven
