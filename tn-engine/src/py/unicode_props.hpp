// Unicode character properties, full case mappings and UTF-8 helpers for the
// runtime's str kind. Strings are UTF-8 and indexed by code point; this is the
// only module that talks to ICU (included only by unicode_props.cpp).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tn/unicode_text.hpp"

namespace tn {
// Character properties (Unicode derived properties; ASCII included)
bool uni_is_lower(char32_t c);          // Lowercase
bool uni_is_cased(char32_t c);          // Uppercase, Lowercase or Titlecase letter
bool uni_is_decimal_digit(char32_t c);  // general category Nd
int uni_digit_value(char32_t c);        // 0-9 for Nd, -1 otherwise

// Full case folding of a UTF-8 text
std::string uni_casefold(std::string_view utf8);

// The code point of a character name or name alias, in any letter case ("latin small letter a", "LINE FEED")
std::optional<char32_t> uni_char_from_name(std::string_view name);

// UTF-8. Invalid bytes decode as U+FFFD, one per byte, so lengths and offsets always agree.
inline void utf8_encode(char32_t c, std::string& out) {
    utf8_append(out, c);
}
// Byte offset of code point char_index; the text's size for an index at or past the end.
std::size_t utf8_offset_of_char(std::string_view utf8, std::size_t char_index);
// Decodes the code point at byte offset pos and advances pos past it (pos < size).
char32_t utf8_next(std::string_view utf8, std::size_t& pos);
}  // namespace tn
