// White space and scalar values decoded by hand: a caption or a subtitle counts
// what a reader sees, and a bad byte counts one rather than ending the text.
#include "cards/unicode_words.hpp"

namespace torven {

// Decodes UTF-8 one scalar value at a time and builds counting, splitting and trimming on that.
// Each loop advances by the byte length scalar_at returns, which is at least 1, so it ends on
// malformed text too.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The caller keeps at below text.size(); the lead byte is read unchecked.
Scalar scalar_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead < 0x80         ? 1
                         : (lead >> 5) == 6  ? 2
                         : (lead >> 4) == 14 ? 3
                         : (lead >> 3) == 30 ? 4
                                             : 0;
    if (length == 0 || at + length > text.size()) return {lead, 1};
    // The mask keeps the lead byte's payload bits. For E2 82 AC the length is 3 and the mask 0x0F,
    // so the value goes 0x2, 0x82, 0x20AC.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        // Only the lead byte is consumed here, so the next call starts at the byte after it and a
        // valid character there is still found.
        if ((byte(at + i) & 0xC0) != 0x80) return {lead, 1};
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    return {value, length};
}

std::size_t scalar_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += scalar_at(text, at).bytes) ++count;
    return count;
}

std::vector<std::string> split_unicode_space(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t at = 0; at < text.size();) {
        const Scalar s = scalar_at(text, at);
        if (is_white_space(s.value)) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is cleared before reuse.
            word.clear();
        } else {
            word.append(text.substr(at, s.bytes));
        }
        at += s.bytes;
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string trim_unicode_space(std::string_view text) {
    // text.size() in first means that no visible character has been found yet.
    std::size_t first = text.size(), last = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Scalar s = scalar_at(text, at);
        if (!is_white_space(s.value)) {
            if (first == text.size()) first = at;
            last = at + s.bytes;
        }
        at += s.bytes;
    }
    if (first == text.size()) return {};
    return std::string(text.substr(first, last - first));
}

}  // namespace torven
