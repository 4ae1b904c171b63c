// The byte-level text tests, trims and the join that readers and messages
// across the program share. ASCII only: a byte at or above 0x80 is never a
// digit, letter or space and is never trimmed. Unicode's white space, letters
// and case are the runtime's (uni_is_white_space, the str methods), not these.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace tn {

// Character tests; a char converts, so a UTF-8 text's bytes can be tested one by one
constexpr bool ascii_is_digit(char32_t c);   // 0 to 9
constexpr bool ascii_is_letter(char32_t c);  // A to Z, a to z
constexpr bool ascii_is_space(char32_t c);   // space, \t \n \v \f \r: C's isspace, Python's ASCII white space

// Case changes of A to Z and a to z alone; every other character stays as it is
constexpr char ascii_upper(char c);
constexpr char ascii_lower(char c);
constexpr char32_t ascii_upper(char32_t c);
constexpr char32_t ascii_lower(char32_t c);

// Texts
bool ascii_only(std::string_view text);  // no byte at or above 0x80; true for ""
std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);
bool ascii_equal_folded(std::string_view a, std::string_view b);  // equal but for ASCII case

// Trims, each taking its own bytes off both ends
constexpr std::string_view ascii_trim(std::string_view text);             // the bytes of ascii_is_space
constexpr std::string_view ascii_trim_json_space(std::string_view text);  // space, \t \n \r (no \v, \f)
constexpr std::string_view ascii_trim_spaces(std::string_view text);      // the space alone

// Joining
std::string text_join(std::span<const std::string> parts, std::string_view separator);

// ---- Definitions of the constexpr entries ----

constexpr bool ascii_is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
constexpr bool ascii_is_letter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}
constexpr bool ascii_is_space(char32_t c) {
    return c == U' ' || (c >= U'\t' && c <= U'\r');
}

constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char32_t ascii_upper(char32_t c) {
    return c >= U'a' && c <= U'z' ? static_cast<char32_t>(c - U'a' + U'A') : c;
}
constexpr char32_t ascii_lower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? static_cast<char32_t>(c - U'A' + U'a') : c;
}

namespace ascii_text_detail {
template <class IsTrimmed>
constexpr std::string_view trim_by(std::string_view text, IsTrimmed is_trimmed) {
    while (!text.empty() && is_trimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_trimmed(text.back())) text.remove_suffix(1);
    return text;
}
}  // namespace ascii_text_detail

constexpr std::string_view ascii_trim(std::string_view text) {
    return ascii_text_detail::trim_by(text, [](char c) { return ascii_is_space(c); });
}
constexpr std::string_view ascii_trim_json_space(std::string_view text) {
    return ascii_text_detail::trim_by(text,
                                      [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}
constexpr std::string_view ascii_trim_spaces(std::string_view text) {
    return ascii_text_detail::trim_by(text, [](char c) { return c == ' '; });
}

}  // namespace tn
