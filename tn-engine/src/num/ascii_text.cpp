// The out-of-line ASCII helpers: the ASCII test, eight bytes at a time, the
// case changes of whole texts and the join.
#include "tn/ascii_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tn {

bool ascii_only(std::string_view text) {
    std::size_t k = 0;
    for (; k + 8 <= text.size(); k += 8) {  // eight bytes at a time: no byte may have its top bit
        std::uint64_t word;
        std::memcpy(&word, text.data() + k, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(k), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool ascii_equal_folded(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::string text_join(std::span<const std::string> parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace tn
