// Text steps that the digital-logic readers share: user text as code points,
// Python's white space (str.strip and the \s of a pattern), and the way back to
// UTF-8 for messages. Bad UTF-8 bytes read as U+FFFD, so any byte string reads.
#pragma once
#include <string>
#include <string_view>

namespace ee {

std::u32string logic_code_points(std::string_view utf8);
std::string logic_utf8(std::u32string_view text);

bool logic_is_space(char32_t c);                            // str.isspace of one character
std::u32string_view logic_strip(std::u32string_view text);  // str.strip() with no argument
std::string logic_strip_utf8(std::string_view utf8);

}  // namespace ee
