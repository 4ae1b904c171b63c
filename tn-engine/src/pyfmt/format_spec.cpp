// The format-spec reader and the padding that every number's text goes through.
#include <cstddef>
#include <cstdint>

#include "py/unicode_props.hpp"
#include "pyfmt/format.hpp"
#include "pyfmt/format_append.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

// Reads a format spec from left to right into a FormatSpec, and pads finished number texts by it.
// The readers share one cursor, pos, and move it past what they accept, so an absent part leaves
// the cursor in place for the next reader. parse_format_spec and format_width_too_big both begin
// with read_flags, which lets the latter read a rejected spec again and tell an oversized width
// from other errors. Width is measured in code points, not bytes.
bool is_align(char32_t c) {
    return c == '<' || c == '>' || c == '=' || c == '^';
}

// ASCII needs no decoding, and format specs are nearly always ASCII.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
    // Where char is signed, a byte from 0x80 up would be negative without this cast and pass the
    // ASCII test.
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        ++pos;
        return byte;
    }
    return utf8_next(text, pos);
}

// The second code point is tested first, so an alignment character can itself be the fill: '<>5'
// fills with '<' and aligns right, while '<5' only aligns left. Without a match pos stays put, and
// the first character is read again as a sign, flag or digit.
void read_fill_and_align(std::string_view text, std::size_t& pos, FormatSpec& spec) {
    if (text.empty()) return;
    std::size_t after_first = 0;
    const char32_t first = next_code_point(text, after_first);
    if (after_first < text.size()) {
        std::size_t after_second = after_first;
        const char32_t second = next_code_point(text, after_second);
        if (is_align(second)) {
            spec.fill = first;
            spec.align = static_cast<char>(second);
            pos = after_second;
            return;
        }
    }
    if (is_align(first)) {
        spec.align = static_cast<char>(first);
        pos = after_first;
    }
}

bool take_char(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// The digit run at pos; nullopt when it exceeds limit (a run that overflows 64 bits always does).
std::optional<std::uint64_t> read_number(std::string_view text, std::size_t& pos, std::uint64_t limit) {
    // An empty run gives 0 without moving pos, so a missing width reads as 0; a caller that needs
    // at least one digit must compare pos.
    std::uint64_t n = 0;
    for (; pos < text.size() && ascii_is_digit(text[pos]); ++pos) {
        const auto digit = static_cast<std::uint64_t>(text[pos] - '0');
        if (__builtin_mul_overflow(n, 10, &n) || __builtin_add_overflow(n, digit, &n) || n > limit)
            return std::nullopt;
    }
    return n;
}

std::size_t utf8_size(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so a two-byte letter counts
// once.
std::size_t code_point_count(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void append_fill(std::string& out, char32_t fill, std::size_t count) {
    if (fill < 0x80) {
        out.append(count, static_cast<char>(fill));
        return;
    }
    std::string encoded;
    utf8_append(encoded, fill);
    out.reserve(out.size() + count * encoded.size());
    for (std::size_t i = 0; i < count; ++i) out += encoded;
}

// Everything before the width: fill and alignment, sign, 'z', '#' and '0'.
void read_flags(std::string_view text, std::size_t& pos, FormatSpec& spec) {
    read_fill_and_align(text, pos, spec);
    // The fill has been read by now: in '+<5' the '+' is the fill, in '<+5' it is the sign.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-' || text[pos] == ' '))
        spec.sign = text[pos++];
    take_char(text, pos, 'z');  // negative-zero coercion is not applied
    spec.alternate = take_char(text, pos, '#');
    // Takes a single '0'; the digits after it form the width, so '05' is the flag and width 5.
    spec.zero = take_char(text, pos, '0');
}

}  // namespace

bool format_width_too_big(std::string_view text) {
    FormatSpec spec;
    std::size_t pos = 0;
    read_flags(text, pos, spec);
    return !read_number(text, pos, format_width_max);
}

std::optional<FormatSpec> parse_format_spec(std::string_view text) {
    FormatSpec spec;
    std::size_t pos = 0;
    read_flags(text, pos, spec);
    const std::optional<std::uint64_t> width = read_number(text, pos, format_width_max);
    if (!width) return std::nullopt;
    spec.width = static_cast<std::uint32_t>(*width);
    if (pos < text.size() && (text[pos] == ',' || text[pos] == '_')) spec.grouping = text[pos++];
    if (take_char(text, pos, '.')) {
        const std::size_t digits_at = pos;
        // With this limit only a 64-bit overflow fails, so a huge precision still parses and is
        // left for the formatter to judge.
        spec.precision = read_number(text, pos, UINT64_MAX);
        // An unmoved pos means that no digit followed the point, as in '.f'.
        if (!spec.precision || pos == digits_at) return std::nullopt;
    }
    if (pos < text.size()) {
        // Any single code point is accepted as the type; whether it means something is decided by
        // the formatter, and a second one rejects the spec.
        spec.type = next_code_point(text, pos);
        if (pos < text.size()) return std::nullopt;
    }
    // With no alignment given, '0' puts zeros between sign and digits: -42 under '05' becomes
    // '-0042'.
    if (spec.zero && spec.align == 0) {
        spec.fill = U'0';
        spec.align = '=';
    }
    return spec;
}

void append_padded(std::string& out, const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                   std::string_view digits, char default_align) {
    // Code points matter here because the digits of a 'c' format can be one multi-byte character.
    const std::size_t n = (sign.empty() ? 0 : 1) + code_point_count(prefix) + code_point_count(digits);
    // The width is a minimum, so longer text is never cut; leaving here also keeps the unsigned
    // subtraction below from wrapping.
    if (spec.width <= n) {
        out.append(sign).append(prefix).append(digits);
        return;
    }
    const std::size_t pad = spec.width - n;
    out.reserve(out.size() + sign.size() + prefix.size() + digits.size() + pad * utf8_size(spec.fill));
    switch (spec.align != 0 ? spec.align : default_align) {
        case '<':
            out.append(sign).append(prefix).append(digits);
            append_fill(out, spec.fill, pad);
            return;
        // The fill goes behind sign and prefix: 255 under '#06x' gives '0x00ff'.
        case '=':
            out.append(sign).append(prefix);
            append_fill(out, spec.fill, pad);
            out.append(digits);
            return;
        case '^':
            // An odd remainder goes to the right: a pad of 3 puts one fill before the text and two
            // after it.
            append_fill(out, spec.fill, pad / 2);
            out.append(sign).append(prefix).append(digits);
            append_fill(out, spec.fill, pad - pad / 2);
            return;
        default:
            append_fill(out, spec.fill, pad);
            out.append(sign).append(prefix).append(digits);
            return;
    }
}

std::string pad_number(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                       std::string_view digits, char default_align) {
    std::string out;
    append_padded(out, spec, sign, prefix, digits, default_align);
    return out;
}

}  // namespace tn
