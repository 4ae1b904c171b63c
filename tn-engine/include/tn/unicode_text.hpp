// Unicode text for the layers above the engine: the runtime's own UTF-8
// decoding, character properties and full case mapping (ICU behind them), so
// that every component counts characters and changes case the same way.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tn {

// Character properties (Unicode derived properties; ASCII included)
bool uni_is_alphabetic(char32_t c);   // Alphabetic
bool uni_is_upper(char32_t c);        // Uppercase
bool uni_is_numeric(char32_t c);      // Numeric_Type other than None (digits, fractions, numerals)
bool uni_is_number(char32_t c);       // general categories Nd, Nl and No
bool uni_is_white_space(char32_t c);  // White_Space

// Full default case mappings of a UTF-8 text ("ß" upper is "SS"; lower applies Final_Sigma)
std::string uni_upper(std::string_view utf8);
std::string uni_lower(std::string_view utf8);

// UTF-8. Invalid bytes decode as U+FFFD, one per byte, so lengths and offsets always agree.
std::u32string utf8_decode(std::string_view utf8);
std::string utf8_encode(std::u32string_view text);  // surrogates and values past U+10FFFF as U+FFFD
std::size_t utf8_length(std::string_view utf8);     // in code points
void utf8_append(std::string& out, char32_t c);
std::string utf8_replace_invalid(std::string_view utf8);  // each invalid byte becomes U+FFFD
bool utf8_is_valid(std::string_view utf8);                // no byte would decode as U+FFFD

}  // namespace tn
