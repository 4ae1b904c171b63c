// The writer: strings are copied in plain stretches found eight bytes at a
// time, and numbers are laid out in a stack buffer, since answers write
// hundreds of them.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "json/json.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

constexpr std::size_t pretty_indent = 2;

// Every byte that needs no escape is copied in one stretch, UTF-8 and 0x7F included.
std::string_view escape_for(unsigned char c) {
    switch (c) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '\b': return "\\b";
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\f': return "\\f";
        case '\r': return "\\r";
        default: return {};
    }
}

// indent < 0 writes compactly; otherwise it is the nesting level of value.
void write_value(std::string& out, const JsonValue& value, int indent);

void append_newline(std::string& out, int indent) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * pretty_indent, ' ');
}

void write_array(std::string& out, const JsonValue& value, int indent) {
    const auto& items = value.items();
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        if (indent >= 0) append_newline(out, indent + 1);
        write_value(out, items[i], indent < 0 ? indent : indent + 1);
    }
    if (indent >= 0 && !items.empty()) append_newline(out, indent);
    out += ']';
}

void write_object(std::string& out, const JsonValue& value, int indent) {
    const auto& members = value.members();
    out += '{';
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        if (indent >= 0) append_newline(out, indent + 1);
        json_append_string(out, members[i].key);
        out += indent >= 0 ? ": " : ":";
        write_value(out, members[i].value, indent < 0 ? indent : indent + 1);
    }
    if (indent >= 0 && !members.empty()) append_newline(out, indent);
    out += '}';
}

void write_value(std::string& out, const JsonValue& value, int indent) {
    switch (value.kind()) {
        case JsonKind::Null: out += "null"; return;
        case JsonKind::Bool: out += value.as_bool() ? "true" : "false"; return;
        case JsonKind::Number: out += value.number_text(); return;
        case JsonKind::String: json_append_string(out, value.as_string()); return;
        case JsonKind::Array: write_array(out, value, indent); return;
        case JsonKind::Object: write_object(out, value, indent); return;
    }
    throw Panic("json_write: invalid JsonKind");  // only a corrupted tag gets here
}

}  // namespace

std::string json_write(const JsonValue& value) {
    std::string out;
    write_value(out, value, -1);
    return out;
}

void json_append(std::string& out, const JsonValue& value) {
    write_value(out, value, -1);
}

std::string json_write_pretty(const JsonValue& value) {
    std::string out;
    write_value(out, value, 0);
    return out;
}

std::size_t json_plain_prefix(std::string_view text, std::size_t from, bool stop_at_non_ascii) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    // Flags at least the first byte below n (n <= 0x80) in a word, and may flag others after it.
    const auto has_less = [](std::uint64_t w, std::uint64_t n) { return (w - n * ones) & ~w & highs; };
    const std::uint64_t non_ascii = stop_at_non_ascii ? highs : 0;
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        if (has_less(w, 0x20) | has_less(w ^ ('"' * ones), 1) | has_less(w ^ ('\\' * ones), 1) |
            (w & non_ascii))
            break;
    }
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == '"' || c == '\\' || (stop_at_non_ascii && c >= 0x80)) return i;
    }
    return i;
}

namespace {

constexpr std::uint64_t word_ones = 0x0101010101010101ull;
constexpr std::uint64_t word_highs = 0x8080808080808080ull;
constexpr std::uint64_t word_low7 = 0x7F7F7F7F7F7F7F7Full;

// The high bit of every zero byte of x, and of no other byte.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
    return ~(((x & word_low7) + word_low7) | x) & word_highs;
}

// The high bit of every byte below 0x20, and of no other byte: no byte's sum carries into the next.
constexpr std::uint64_t control_bytes(std::uint64_t w) {
    return ~(((w & word_low7) + 0x60 * word_ones) | w) & word_highs;
}

// The high bit of every byte of the word that needs an escape, of no other byte.
constexpr std::uint64_t escaped_bytes(std::uint64_t w) {
    return zero_bytes(w ^ ('"' * word_ones)) | zero_bytes(w ^ ('\\' * word_ones)) | control_bytes(w);
}

std::uint64_t word_at(std::string_view text, std::size_t i) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    return w;
}

// The byte of the word that the lowest flag marks: the words are read little-endian.
static_assert(std::endian::native == std::endian::little);
std::size_t first_flagged(std::uint64_t flags) {
    return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
}

// How many bytes the flags mark: each flag moved to its byte's lowest bit, and
// the bytes summed into the top one by the multiplication (at most eight, no carry).
std::size_t flagged_count(std::uint64_t flags) {
    return static_cast<std::size_t>(((flags >> 7) * word_ones) >> 56);
}

std::size_t escaped_size(unsigned char c) {
    if (c >= 0x20 && c != '"' && c != '\\') return 1;
    return escape_for(c).empty() ? 6 : 2;
}

// The size of a text with its escapes: a named escape adds one byte, \u00XX five.
std::size_t escaped_length(std::string_view text) {
    std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t w = word_at(text, i);
        n += flagged_count(escaped_bytes(w));
        for (std::uint64_t controls = control_bytes(w); controls != 0; controls &= controls - 1)
            if (escape_for(static_cast<unsigned char>(text[i + first_flagged(controls)])).empty()) n += 4;
    }
    for (; i < text.size(); ++i) n += escaped_size(static_cast<unsigned char>(text[i])) - 1;
    return n;
}

char* put_escape(char* p, unsigned char c) {
    const std::string_view escape = escape_for(c);
    if (!escape.empty()) return std::copy(escape.begin(), escape.end(), p);
    constexpr char hex[] = "0123456789abcdef";
    const char control[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
    return std::copy(std::begin(control), std::end(control), p);
}

// A text from its first byte that needs an escape, written into room made for
// all of it at once, eight bytes at a time between escapes: a figure's SVG has
// a quote every few bytes, and one append per plain stretch cost more than the
// bytes themselves. A word is stored whole, and the bytes past an escape are
// written over by what follows; the bytes still to come from a word's place
// on are at least eight, so no store passes the end.
void append_escaped_rest(std::string& out, std::string_view rest) {
    const std::size_t at = out.size();
    out.resize(at + escaped_length(rest));
    char* p = out.data() + at;
    std::size_t i = 0;
    while (i + 8 <= rest.size()) {
        const std::uint64_t w = word_at(rest, i);
        const std::uint64_t flags = escaped_bytes(w);
        std::memcpy(p, &w, 8);
        if (flags == 0) {
            p += 8;
            i += 8;
            continue;
        }
        const std::size_t j = first_flagged(flags);
        p = put_escape(p + j, static_cast<unsigned char>(rest[i + j]));
        i += j + 1;
    }
    for (; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        if (escaped_size(c) == 1)
            *p++ = rest[i];
        else
            p = put_escape(p, c);
    }
}

}  // namespace

void json_append_string(std::string& out, std::string_view text) {
    out += '"';
    const std::size_t plain = json_plain_prefix(text, 0, false);
    out.append(text.substr(0, plain));
    if (plain < text.size()) append_escaped_rest(out, text.substr(plain));
    out += '"';
}

namespace {

// Room for a sign, 17 digits, a point and up to 15 padding zeros, or an exponent.
constexpr std::size_t number_chars_max = 48;

// Laid out in a buffer from to_chars' scientific shortest form, "d.ddde±xx",
// so that a number costs no allocation of its own: answers write hundreds of
// them. x must be finite; returns the length written.
std::size_t lay_out_number(double x, char (&out)[number_chars_max]) {
    if (x == 0.0) {
        const std::string_view zero = std::signbit(x) ? "-0.0" : "0.0";
        std::memcpy(out, zero.data(), zero.size());
        return zero.size();
    }
    char sci[40];
    const auto res = std::to_chars(sci, sci + sizeof sci, std::fabs(x), std::chars_format::scientific);
    if (res.ec != std::errc()) throw Panic("json_number_from_double: to_chars failed");
    char digits[24];
    std::size_t count = 0;
    const char* p = sci;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    while (count > 1 && digits[count - 1] == '0') --count;
    ++p;  // the 'e'
    const bool negative_exponent = *p == '-';
    int exponent = 0;
    for (++p; p != res.ptr; ++p) exponent = exponent * 10 + (*p - '0');
    if (negative_exponent) exponent = -exponent;

    std::size_t len = 0;
    const auto put = [&](char c) { out[len++] = c; };
    const auto put_digits = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) put(digits[k]);
    };
    if (x < 0) put('-');
    if (exponent >= -5 && exponent <= 15) {
        const auto n = static_cast<int>(count);
        if (exponent < 0) {
            put('0');
            put('.');
            for (int k = 0; k < -exponent - 1; ++k) put('0');
            put_digits(0, count);
        } else if (exponent + 1 < n) {
            put_digits(0, static_cast<std::size_t>(exponent + 1));
            put('.');
            put_digits(static_cast<std::size_t>(exponent + 1), count);
        } else {
            put_digits(0, count);
            for (int k = 0; k < exponent + 1 - n; ++k) put('0');
            put('.');
            put('0');
        }
        return len;
    }
    put(digits[0]);
    if (count > 1) {
        put('.');
        put_digits(1, count);
    }
    put('e');
    put(exponent < 0 ? '-' : '+');
    const auto end = std::to_chars(out + len, out + sizeof out, std::abs(exponent));
    return static_cast<std::size_t>(end.ptr - out);
}

}  // namespace

std::optional<std::string> json_number_from_double(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    char out[number_chars_max];
    return std::string(out, lay_out_number(x, out));
}

bool json_append_number(std::string& out, double x) {
    if (!std::isfinite(x)) return false;
    char text[number_chars_max];
    out.append(text, lay_out_number(x, text));
    return true;
}

}  // namespace tn
