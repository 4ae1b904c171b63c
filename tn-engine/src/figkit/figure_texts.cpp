// The small text adjustments of titles, labels and captions. Lengths count
// Unicode scalar values, never bytes, so a cut never splits a character; case
// changes use the full Unicode mappings of the runtime's str kind.
#include <cstddef>
#include <string>
#include <string_view>

#include "py/unicode_props.hpp"
#include "tn/figure_kit.hpp"

namespace tn {

namespace {

std::string utf8_of(char32_t c) {
    std::string out;
    utf8_append(out, c);
    return out;
}

// A word of two or more characters written like "Output": upper case first,
// lower case after; acronyms, single letters and words with digits do not qualify.
bool starts_with_capitalized_word(std::string_view text) {
    std::size_t pos = 0;
    const char32_t first = utf8_next(text, pos);
    if (!uni_is_upper(first)) return false;
    std::size_t length = 1;
    while (pos < text.size()) {
        const char32_t c = utf8_next(text, pos);
        if (uni_is_white_space(c)) break;
        if (!uni_is_lower(c)) return false;
        ++length;
    }
    return length >= 2;
}

}  // namespace

std::string ellipsize(std::string_view text, std::size_t n) {
    if (utf8_length(text) <= n) return std::string(text);
    // Callers always allow room for the dots; a smaller bound still keeps the promise of n characters.
    if (n < 3) return std::string(text.substr(0, utf8_offset_of_char(text, n)));
    const std::string_view kept = text.substr(0, utf8_offset_of_char(text, n - 3));
    // Drop trailing white space so that the dots follow the last word directly.
    std::size_t kept_end = 0;
    for (std::size_t pos = 0; pos < kept.size();) {
        if (!uni_is_white_space(utf8_next(kept, pos))) kept_end = pos;
    }
    std::string out(kept.substr(0, kept_end));
    out += "...";
    return out;
}

std::string capitalize_first(std::string_view text) {
    if (text.empty()) return {};
    std::size_t pos = 0;
    const char32_t first = utf8_next(text, pos);
    std::string out = uni_upper(utf8_of(first));
    out.append(text.substr(pos));
    return out;
}

std::string lowercase_first(char32_t first, std::string_view rest) {
    std::string out = uni_lower(utf8_of(first));
    out.append(rest);
    return out;
}

std::string decapitalize_first(std::string_view text) {
    if (text.empty() || !starts_with_capitalized_word(text)) return std::string(text);
    std::size_t pos = 0;
    const char32_t first = utf8_next(text, pos);
    return lowercase_first(first, text.substr(pos));
}

std::string lowercase_first_word(std::string_view text) {
    return decapitalize_first(text);
}

std::string before_parenthesis(std::string_view text) {
    const std::size_t open = text.rfind(" (");
    if (open == std::string_view::npos || !text.ends_with(')')) return std::string(text);
    return std::string(text.substr(0, open));
}

bool str_contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace tn
