// Whether every number a request writes is finite, decided from its text as
// sent: an INTERNAL_ERROR for such a request is a defect, while one that writes
// 1e999, inf or nan may meet a reader that takes it as it stands. The test
// errs towards "not finite": any reading that one of the engine's readers
// could make of the text (commas and underscores dropped inside a number, a
// number read on where the one before stopped, JSON escapes decoded) counts.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "pymath/number_readers.hpp"

namespace fuzz {

inline bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

inline bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A word that float() or from_chars reads as infinity or NaN begins with one
// of these; a longer word ("Infinity", "nan(1)", a node named "NaN2") counts
// too, since some reader may cut it short.
inline bool is_non_finite_word(std::string_view word) {
    if (word.size() < 3) return false;
    const std::string head{ascii_lower(word[0]), ascii_lower(word[1]), ascii_lower(word[2])};
    return head == "inf" || head == "nan";
}

// Every number read from the start of text and again wherever the previous
// one stopped ("1.2.3e999" is 1.2 and then 3e999 to a reader that goes on):
// none is past the range.
inline bool digit_runs_finite(std::string_view text) {
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); at != end;) {
        if (!is_ascii_digit(*at)) {
            ++at;
            continue;
        }
        double x = 0.0;
        const auto [stop, ec] = std::from_chars(at, end, x, std::chars_format::general);
        if (ec == std::errc::result_out_of_range) {
            // Out of range either way; float()'s reading tells past the largest from below the smallest.
            const auto read = tn::parse_float_text(std::string_view(at, static_cast<std::size_t>(stop - at)));
            if (!read || std::isinf(*read)) return false;
        }
        at = stop;
    }
    return true;
}

inline bool is_number_run_char(char c) {
    return is_ascii_digit(c) || c == '.' || c == '_' || c == ',';
}

// One run of digits, points, commas and underscores with its exponents: read
// with the commas and underscores dropped (as coerce and float() do), and
// piece by piece between the commas (as a list is read).
inline bool number_run_finite(std::string_view run) {
    std::string joined;
    for (const char c : run)
        if (c != '_' && c != ',') joined += c;
    if (!digit_runs_finite(joined)) return false;
    std::string piece;
    for (const char c : run) {
        if (c == ',') {
            if (!digit_runs_finite(piece)) return false;
            piece.clear();
        } else if (c != '_') {
            piece += c;
        }
    }
    return digit_runs_finite(piece);
}

// The end of the number run that starts at `at`: an exponent marker belongs
// to it when a digit follows, after an optional sign.
inline std::size_t number_run_end(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const char c = text[at];
        if (is_number_run_char(c)) {
            ++at;
        } else if ((c == 'e' || c == 'E') && at + 1 < text.size() &&
                   (is_ascii_digit(text[at + 1]) || ((text[at + 1] == '+' || text[at + 1] == '-') &&
                                                     at + 2 < text.size() && is_ascii_digit(text[at + 2])))) {
            at += is_ascii_digit(text[at + 1]) ? 1 : 2;
        } else {
            break;
        }
    }
    return at;
}

inline bool text_numbers_finite(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (is_ascii_letter(text[at])) {
            std::size_t end = at;
            while (end < text.size() && is_ascii_letter(text[end])) ++end;
            if (is_non_finite_word(text.substr(at, end - at))) return false;
            at = end;
        } else if (is_number_run_char(text[at])) {
            const std::size_t end = number_run_end(text, at);
            if (!number_run_finite(text.substr(at, end - at))) return false;
            // A letter right after the run starts a word of its own ("5inf").
            at = end;
        } else {
            ++at;
        }
    }
    return true;
}

inline int hex_value(char c) {
    if (is_ascii_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text with JSON's escapes decoded; a code point past ASCII becomes a
// byte that is neither digit nor letter, which is all the scan needs.
inline std::string json_unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\' || at + 1 == text.size()) {
            out += text[at];
            continue;
        }
        const char e = text[++at];
        switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                int code = 0;
                std::size_t k = 0;
                for (; k < 4 && at + 1 + k < text.size() && hex_value(text[at + 1 + k]) >= 0; ++k)
                    code = code * 16 + hex_value(text[at + 1 + k]);
                if (k < 4) {
                    out += "\\u";
                    break;
                }
                out += code < 0x80 ? static_cast<char>(code) : '\x01';
                at += 4;
                break;
            }
            default: out += e; break;
        }
    }
    return out;
}

// The request as sent, and as each level of JSON escapes decodes it (a text
// input may itself be JSON, as a matrix's is).
inline bool request_numbers_finite(std::string_view request) {
    std::string text(request);
    for (int level = 0; level < 4; ++level) {
        if (!text_numbers_finite(text)) return false;
        std::string decoded = json_unescaped(text);
        if (decoded == text) break;
        text = std::move(decoded);
    }
    return true;
}

}  // namespace fuzz
