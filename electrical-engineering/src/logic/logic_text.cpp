// Python's white space and the names of Boolean variables, for the digital-logic
// readers; their UTF-8 steps are the engine's (tn/unicode_text.hpp).
#include "logic/logic_text.hpp"

#include "tn/unicode_text.hpp"

namespace ee {

// Python's white space: the ASCII controls 9 to 13 and 28 to 31, the space,
// and the Unicode separators with the bidirectional white-space classes.
bool logic_is_space(char32_t c) {
    if (c == U' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F)) return true;
    if (c < 0x85) return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool logic_is_name_start(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_';
}
bool logic_is_name_char(char32_t c) {
    return logic_is_name_start(c) || (c >= U'0' && c <= U'9');
}

std::u32string_view logic_strip(std::u32string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && logic_is_space(text[begin])) ++begin;
    while (end > begin && logic_is_space(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string logic_strip_utf8(std::string_view utf8) {
    const std::u32string points = tn::utf8_decode(utf8);
    return tn::utf8_encode(logic_strip(points));
}

}  // namespace ee
