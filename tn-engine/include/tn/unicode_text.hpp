// Unicode text for the layers above the engine: the runtime's own UTF-8
// decoding, character properties and full case mapping (ICU behind them), so
// that every component counts characters and changes case the same way.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tn {

// Character properties (Unicode derived properties; ASCII included)
bool uni_is_alphabetic(char32_t c);  // Alphabetic
bool uni_is_upper(char32_t c);       // Uppercase

// Full default upper-case mapping of a UTF-8 text ("ß" gives "SS")
std::string uni_upper(std::string_view utf8);

// UTF-8. Invalid bytes decode as U+FFFD, one per byte, so lengths and offsets always agree.
std::u32string utf8_decode(std::string_view utf8);
std::string utf8_encode(std::u32string_view text);  // surrogates and values past U+10FFFF as U+FFFD
std::size_t utf8_length(std::string_view utf8);     // in code points
void utf8_append(std::string& out, char32_t c);
bool utf8_is_valid(std::string_view utf8);  // no byte would decode as U+FFFD

}  // namespace tn
