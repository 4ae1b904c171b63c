// Text steps that the digital-logic readers share: Python's white space
// (str.strip and the \s of a pattern) and the names of variables. User text
// becomes code points through tn::utf8_decode, where a bad byte reads as U+FFFD,
// so any byte string reads, and goes back to UTF-8 through tn::utf8_encode.
#pragma once
#include <string>
#include <string_view>

namespace ee {

bool logic_is_space(char32_t c);                            // str.isspace of one character
bool logic_is_name_start(char32_t c);                       // an ASCII letter or "_"
bool logic_is_name_char(char32_t c);                        // the same or an ASCII digit
std::u32string_view logic_strip(std::u32string_view text);  // str.strip() with no argument
std::string logic_strip_utf8(std::string_view utf8);

}  // namespace ee
