// The words of a typed sentence: the sentence trimmed, its punctuation spaced
// out, and its pieces cut into tokens, a dimension such as 800x600 into three
// and a number glued to its unit (120ohm, 4.7kΩ) into two. Every reader
// compares the lower form and quotes the typed one.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torven {

struct Token {
    std::string lower;  // full Unicode lower case: "kΩ" is "kω"
    std::string typed;
    bool operator==(const Token&) const = default;
};
using Tokens = std::vector<Token>;
using TokenSpan = std::span<const Token>;

// What the dispatcher understands, in one sentence of 604 bytes.
extern const std::string_view help_text;

// Unicode White_Space trimmed at both ends; invalid UTF-8 bytes become U+FFFD.
std::string trim_sentence(std::string_view sentence);
// Punctuation spaced out, thousands separators dropped, dashes and curly quotes made plain.
std::string normalise_sentence(std::string_view trimmed);
// The normalised text cut at white space into tokens.
Tokens sentence_tokens(std::string_view normalised);
Token make_token(std::string typed);

}  // namespace torven
