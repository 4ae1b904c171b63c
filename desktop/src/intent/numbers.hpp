// Numbers as people type them: digits ("4.7", "1e3", "+5") or words ("one
// hundred twenty", "a thousand", "one point five", "half an amp"), each with
// the unit that follows it; the text a computed number is written back as; and
// the test that tells a question for the engine from a command for the window.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "intent/tokens.hpp"

namespace torven {

struct NumberReading {
    std::string text;  // as it goes into an action: the typed digits, or format_number of words
    std::optional<std::string> unit;
    double value = 0;
    std::size_t words_used = 0;  // the unit's words included
};

// "zero" to "nineteen" and the tens to "ninety", lower case only.
std::optional<double> number_word_value(std::string_view word);
bool is_article(std::string_view word);
// The number that begins exactly at `start`, or none.
std::optional<NumberReading> read_number(TokenSpan tokens, std::size_t start);
// True when a number begins at the token after `at`.
bool quantity_follows(TokenSpan tokens, std::size_t at);
// Six significant digits in fixed notation from 1e-4 to 1e9, else "1.5e-5"; "0" for zero and non-finite.
std::string format_number(double x);
// A clause that reads as a question for the engine rather than a command for the window.
bool looks_like_question(TokenSpan tokens);
// The quantities with a unit other than "%" that the sentence states, each counted where it starts.
std::size_t count_quantities(TokenSpan tokens);

}  // namespace torven
