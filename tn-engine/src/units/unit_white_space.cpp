// Unicode White_Space for the unit reader, with ASCII answered without ICU.
#include "units/unit_white_space.hpp"

#include <cstddef>

#include "py/unicode_props.hpp"

namespace tn {

bool unit_is_white_space(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return uni_is_white_space(c);
}

namespace {

bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Byte offset where the last code point starts, or npos when the tail is not
// one whole code point (a stray byte is never white space).
std::size_t last_char_start(std::string_view s) {
    std::size_t start = s.size() - 1;
    for (int back = 0; back < 3 && start > 0 && is_continuation(static_cast<unsigned char>(s[start])); ++back)
        --start;
    return start;
}

}  // namespace

std::string_view unit_trim_white_space(std::string_view s) {
    while (!s.empty()) {
        std::size_t pos = 0;
        if (!unit_is_white_space(utf8_next(s, pos))) break;
        s.remove_prefix(pos);
    }
    while (!s.empty()) {
        const std::size_t start = last_char_start(s);
        std::size_t pos = start;
        if (!unit_is_white_space(utf8_next(s, pos)) || pos != s.size()) break;
        s.remove_suffix(s.size() - start);
    }
    return s;
}

}  // namespace tn
