// Words of a text split at Unicode white space, lengths in scalar values: what
// the cards, captions and subtitles count. Invalid UTF-8 bytes count one each.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torven {

bool is_white_space(char32_t c);
std::size_t scalar_count(std::string_view text);
std::string trim_unicode_space(std::string_view text);
std::vector<std::string> split_unicode_space(std::string_view text);  // no empty words

// One scalar value at a time: the value and its byte length (1 for an invalid byte).
struct Scalar {
    char32_t value;
    std::size_t bytes;
};
Scalar scalar_at(std::string_view text, std::size_t at);

}  // namespace torven
