// Unicode White_Space as the unit reader trims and skips it; shared by the
// tokenizer and the ratio reader so that both agree on what a space is.
#pragma once
#include <string_view>

namespace tn {
bool unit_is_white_space(char32_t c);
std::string_view unit_trim_white_space(std::string_view utf8);  // both ends
}  // namespace tn
