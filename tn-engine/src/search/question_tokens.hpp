// The one token list of question text that every reader of words works on:
// words, numbers, number lists and single symbols, after typographic
// characters are brought to ASCII. Reading meaning into the tokens is left to
// the word forms, the scanners and the question reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tn {

// The numeric codes are compared by the readers: keep them.
enum class TokenKind : std::uint8_t { Word = 0, Number = 1, List = 2, Symbol = 3 };

struct QuestionToken {
    std::string text{};   // as normalised; a parenthesised list is rebuilt as "(1, 2, 3)"
    std::string lower{};  // full lower case; a parenthesised list keeps its text
    TokenKind kind = TokenKind::Symbol;
    double number = 0.0;  // a Number's value; quiet NaN for the other kinds
    bool space_before = false;
    // Where the tokenizer rewrote what was typed ("4k7" as 4.7 and kohm, "1,000" as 1000): the
    // characters typed, on the token that holds them, and `implied` on a token typed as no text.
    std::string typed{};
    bool implied = false;
};

// Whether t is the symbol `text` ("(", "=", ...).
inline bool is_symbol(const QuestionToken& t, std::string_view text) {
    return t.kind == TokenKind::Symbol && t.text == text;
}

inline constexpr std::size_t question_chars_max = 2000;  // characters read; the rest is ignored
inline constexpr std::size_t question_tokens_max = 400;  // scanning stops at this many tokens

// Any text, valid UTF-8 or not (bad bytes read as U+FFFD); never fails.
std::vector<QuestionToken> tokenize_question(std::string_view text);
// Gives the tokens' storage back for the thread's next tokenize_question, once they are read.
void recycle_tokens(std::vector<QuestionToken>&& tokens);

// "twelve", "twenty-four", "hundred": a word of a whole number, in lower case.
bool is_number_word(std::string_view lower);

// A decimal number as the tokens and scanners write it: optional sign, digits
// with an optional point on either side, optional exponent. None otherwise.
bool is_decimal_number_text(std::string_view text);
double decimal_number_value(std::string_view text);  // text must pass is_decimal_number_text

}  // namespace tn
