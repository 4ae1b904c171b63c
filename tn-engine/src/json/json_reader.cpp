// One pass over the text, recursing once per open array or object; the
// nesting limit bounds the recursion.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "json/json.hpp"
#include "tn/ascii_text.hpp"

namespace tn {

namespace {

// Turns a JSON text into a tree of values, or into the first fault met, with no recovery and no
// partial result. A single cursor moves forward over the bytes: each reading method starts on the
// first byte of its construct and, on success, leaves the cursor just past the last one. The value
// reader picks a method by the first byte, and arrays and objects call it again for their contents
// with the depth they were given. A fault passes up unchanged through every level as a byte
// offset, and the entry point at the end turns it into a line and column.
constexpr std::size_t max_depth = 128;

// The reader's descriptions, written once: tests and users see them as they stand.
constexpr std::string_view eof_value = "EOF while parsing a value";
constexpr std::string_view eof_list = "EOF while parsing a list";
constexpr std::string_view eof_object = "EOF while parsing an object";
constexpr std::string_view eof_string = "EOF while parsing a string";
constexpr std::string_view expected_value = "expected value";
constexpr std::string_view expected_colon = "expected `:`";
constexpr std::string_view expected_list_next = "expected `,` or `]`";
constexpr std::string_view expected_object_next = "expected `,` or `}`";
constexpr std::string_view expected_ident = "expected ident";
constexpr std::string_view key_not_string = "key must be a string";
constexpr std::string_view trailing_comma = "trailing comma";
constexpr std::string_view trailing_characters = "trailing characters";
constexpr std::string_view invalid_escape = "invalid escape";
constexpr std::string_view invalid_number = "invalid number";
constexpr std::string_view invalid_code_point = "invalid unicode code point";
constexpr std::string_view lone_leading_surrogate = "lone leading surrogate in hex escape";
constexpr std::string_view control_in_string =
    "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view recursion_limit = "recursion limit exceeded";

// U+FFFD in UTF-8, three bytes, so a repaired string can be longer than its source bytes.
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// A fault names the byte offset at which it was detected; the offset becomes
// a line and column only when the read fails.
struct Fault {
    // A view, not a copy: the descriptions passed here are the constants above, which outlive
    // every fault.
    std::string_view description;
    std::size_t offset = 0;
};

// Returning the error wrapper alone lets one helper serve methods whose results hold a value, a
// string, a number or nothing.
Unexpected<Fault> fault(std::string_view description, std::size_t offset) {
    return Unexpected<Fault>(Fault{description, offset});
}

// The four blanks JSON allows between tokens. Others, such as a form feed or a no-break space, are
// not skipped and fault as unexpected bytes.
bool is_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Accepts both letter cases; -1 marks a byte that is no hex digit, so callers must test the sign
// before using the result.
int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_high_surrogate(std::uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(std::uint32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Takes the shortest form for the code point, for example U+20AC gives E2 82 AC. Surrogates and
// values past U+10FFFF are not checked here; read_unicode_escape rules them out before calling.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The sequence starting at a byte >= 0x80: its length when well-formed, else
// the length of its maximal invalid subpart (Unicode's well-formed byte table,
// so overlong forms, surrogates and code points past U+10FFFF are invalid).
struct Utf8Step {
    std::size_t length;
    bool is_valid;
};

// Needs pos inside the text. On failure the length covers only the bytes that could still begin a
// good sequence: for E2 82 followed by a quote it is 2, so the quote is left to close the string.
Utf8Step utf8_step(std::string_view text, std::size_t pos) {
    const auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte_at(pos);
    std::size_t tail = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        tail = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        tail = 2;
        // After E0 a second byte below A0 would spell a code point under U+0800, which has a
        // shorter form.
        if (lead == 0xE0) low = 0xA0;
        // After ED a second byte above 9F would spell a surrogate. ED A0 80 therefore fails at
        // once with length 1, and the two bytes left over fail one by one: three replacements in
        // all.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        tail = 3;
        // The same two limits for four bytes: F0 below 90 would be overlong, and F4 above 8F would
        // pass U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // A stray continuation byte (80 to BF), or C0, C1 and F5 to FF, which begin no well-formed
        // sequence.
        return {1, false};
    }
    for (std::size_t i = 1; i <= tail; ++i) {
        if (pos + i >= text.size()) return {i, false};
        const unsigned char b = byte_at(pos + i);
        if (b < low || b > high) return {i, false};
        // Only the second byte has a narrowed range; later ones take the full 80 to BF.
        low = 0x80;
        high = 0xBF;
    }
    return {tail + 1, true};
}

// Serves one read: the cursor starts at zero and is never reset, and after a fault its position
// has no further use.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Blanks may follow the value but nothing else may: "1 2" faults at offset 2.
    Result<JsonValue, Fault> read_document() {
        Result<JsonValue, Fault> value = read_value(0);
        if (!value) return value;
        skip_whitespace();
        if (!at_end()) return fault(trailing_characters, pos_);
        return value;
    }

  private:
    bool at_end() const { return pos_ >= text_.size(); }
    // Does no bounds check, so at_end must be ruled out first.
    char peek() const { return text_[pos_]; }
    void skip_whitespace() {
        while (!at_end() && is_whitespace(peek())) ++pos_;
    }

    // depth: how many arrays and objects are open around this value.
    Result<JsonValue, Fault> read_value(std::size_t depth) {
        // Skipping here covers the blanks before a top-level value, after a colon and after a
        // comma, so callers need not do it for correctness.
        skip_whitespace();
        if (at_end()) return fault(eof_value, pos_);
        switch (peek()) {
            case '[':
                // Tested before the bracket is consumed, so the fault points at it: 128 open
                // brackets pass, and the 129th is refused.
                if (depth == max_depth) return fault(recursion_limit, pos_);
                return read_array(depth + 1);
            case '{':
                if (depth == max_depth) return fault(recursion_limit, pos_);
                return read_object(depth + 1);
            case '"': {
                Result<std::string, Fault> text = read_string();
                if (!text) return Unexpected<Fault>(text.error());
                return JsonValue::string(std::move(*text));
            }
            case 't': return read_literal("true", JsonValue::boolean(true));
            case 'f': return read_literal("false", JsonValue::boolean(false));
            case 'n': return read_literal("null", JsonValue::null());
            default:
                if (peek() == '-' || ascii_is_digit(peek())) return read_number();
                return fault(expected_value, pos_);
        }
    }

    // Stops at the first byte that differs: "trux" faults at offset 3, and "tru" faults at its end
    // with the same description, not an EOF one. What follows the word is left to the caller, so
    // "truex" fails as trailing characters.
    Result<JsonValue, Fault> read_literal(std::string_view word, JsonValue value) {
        for (char c : word) {
            if (at_end() || peek() != c) return fault(expected_ident, pos_);
            ++pos_;
        }
        return value;
    }

    // A number has begun once a minus or a digit is seen, so any later
    // departure from the grammar is an invalid number at the offending byte.
    Result<JsonValue, Fault> read_number() {
        // Kept so that the whole spelling, sign included, can be cut out at the end. Nothing is
        // converted here, so "1e999" cannot overflow in the reader.
        const std::size_t start = pos_;
        if (peek() == '-') ++pos_;
        if (at_end() || !ascii_is_digit(peek())) return fault(invalid_number, pos_);
        if (peek() == '0') {
            ++pos_;
            // A leading zero must stand alone: "01" faults at offset 1, while "0", "0.5" and "0e1"
            // go on.
            if (!at_end() && ascii_is_digit(peek())) return fault(invalid_number, pos_);
        } else {
            skip_digits();
        }
        if (!at_end() && peek() == '.') {
            ++pos_;
            if (at_end() || !ascii_is_digit(peek())) return fault(invalid_number, pos_);
            skip_digits();
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            ++pos_;
            if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
            if (at_end() || !ascii_is_digit(peek())) return fault(invalid_number, pos_);
            skip_digits();
        }
        return JsonValue::number_text(std::string(text_.substr(start, pos_ - start)));
    }

    void skip_digits() {
        while (!at_end() && ascii_is_digit(peek())) ++pos_;
    }

    // The depth passed in already counts this array, so the items get it unchanged.
    Result<JsonValue, Fault> read_array(std::size_t depth) {
        ++pos_;  // the '['
        skip_whitespace();
        if (at_end()) return fault(eof_list, pos_);
        // An empty array is settled before the loop, because inside it a closing bracket is looked
        // for only after an item.
        if (peek() == ']') {
            ++pos_;
            return JsonValue::array({});
        }
        std::vector<JsonValue> items;
        while (true) {
            Result<JsonValue, Fault> item = read_value(depth);
            if (!item) return item;
            items.push_back(std::move(*item));
            skip_whitespace();
            if (at_end()) return fault(eof_list, pos_);
            if (peek() == ']') {
                ++pos_;
                return JsonValue::array(std::move(items));
            }
            if (peek() != ',') return fault(expected_list_next, pos_);
            ++pos_;
            skip_whitespace();
            // Checked here to name the comma as the fault; otherwise read_value would report a
            // missing value. A text ending after the comma does fall through, so "[1," gives the
            // EOF text for a value, not for a list.
            if (!at_end() && peek() == ']') return fault(trailing_comma, pos_);
        }
    }

    Result<JsonValue, Fault> read_object(std::size_t depth) {
        ++pos_;  // the '{'
        skip_whitespace();
        if (at_end()) return fault(eof_object, pos_);
        if (peek() == '}') {
            ++pos_;
            return JsonValue::object({});
        }
        std::vector<JsonMember> members;
        while (true) {
            // Peeking is allowed without a check because both ways to the top of the loop, the
            // first entry and the step after a comma, have ruled out the end of the text.
            if (peek() != '"') return fault(key_not_string, pos_);
            Result<std::string, Fault> key = read_string();
            if (!key) return Unexpected<Fault>(key.error());
            skip_whitespace();
            if (at_end()) return fault(eof_object, pos_);
            if (peek() != ':') return fault(expected_colon, pos_);
            ++pos_;
            Result<JsonValue, Fault> value = read_value(depth);
            if (!value) return value;
            // Members go in by source order and keys are not compared, so a repeated key is passed
            // on each time it occurs.
            members.push_back(JsonMember{std::move(*key), std::move(*value)});
            skip_whitespace();
            if (at_end()) return fault(eof_object, pos_);
            if (peek() == '}') {
                ++pos_;
                return JsonValue::object(std::move(members));
            }
            if (peek() != ',') return fault(expected_object_next, pos_);
            ++pos_;
            skip_whitespace();
            if (at_end()) return fault(eof_object, pos_);
            if (peek() == '}') return fault(trailing_comma, pos_);
        }
    }

    // Plain stretches are copied whole; escapes and invalid UTF-8 end a stretch.
    Result<std::string, Fault> read_string() {
        ++pos_;  // the opening quote
        std::string out;
        // Start of the bytes scanned but not yet copied. Whatever ends a stretch must copy it and
        // move this on, or bytes would be lost or doubled.
        std::size_t stretch = pos_;
        while (true) {
            pos_ = json_plain_prefix(text_, pos_, true);
            if (at_end()) return fault(eof_string, pos_);
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                out.append(text_.substr(stretch, pos_ - stretch));
                ++pos_;
                return out;
            }
            // A raw control byte, such as a newline inside the quotes, is refused; it has to be
            // written as an escape.
            if (c < 0x20) return fault(control_in_string, pos_);
            if (c == '\\') {
                out.append(text_.substr(stretch, pos_ - stretch));
                Result<void, Fault> escape = read_escape(out);
                if (!escape) return Unexpected<Fault>(escape.error());
                stretch = pos_;
            } else if (c < 0x80) {
                ++pos_;
            } else {
                const Utf8Step step = utf8_step(text_, pos_);
                // A valid sequence stays part of the stretch and is copied with it later. For the
                // bytes 61 FF 62, "a" is copied, U+FFFD is added and a new stretch starts at "b".
                if (!step.is_valid) {
                    out.append(text_.substr(stretch, pos_ - stretch));
                    out.append(replacement_character);
                    stretch = pos_ + step.length;
                }
                pos_ += step.length;
            }
        }
    }

    // Appends the decoded character straight to out, so the caller must have copied the stretch
    // before the backslash first to keep the order.
    Result<void, Fault> read_escape(std::string& out) {
        ++pos_;  // the backslash
        if (at_end()) return fault(eof_string, pos_);
        const char c = peek();
        ++pos_;
        switch (c) {
            case '"': out += '"'; return {};
            case '\\': out += '\\'; return {};
            case '/': out += '/'; return {};
            case 'b': out += '\b'; return {};
            case 'f': out += '\f'; return {};
            case 'n': out += '\n'; return {};
            case 'r': out += '\r'; return {};
            case 't': out += '\t'; return {};
            case 'u': return read_unicode_escape(out);
            // The cursor is already past the letter, so one is taken off to point at it.
            default: return fault(invalid_escape, pos_ - 1);
        }
    }

    // After "\u". A surrogate is accepted only as the first half of a pair
    // written as two escapes, so every string read is valid UTF-8.
    Result<void, Fault> read_unicode_escape(std::string& out) {
        Result<std::uint32_t, Fault> unit = read_hex4();
        if (!unit) return Unexpected<Fault>(unit.error());
        std::uint32_t code_point = *unit;
        // A low half cannot come first. The fault names the last of the four hex digits, as the
        // cursor stands just past them.
        if (is_low_surrogate(code_point)) return fault(invalid_code_point, pos_ - 1);
        if (is_high_surrogate(code_point)) {
            // Demands the second escape directly after the first. A text that ends here is an
            // unfinished string, while any other byte means a lone surrogate.
            for (char expected : {'\\', 'u'}) {
                if (at_end()) return fault(eof_string, pos_);
                if (peek() != expected) return fault(lone_leading_surrogate, pos_);
                ++pos_;
            }
            Result<std::uint32_t, Fault> low = read_hex4();
            if (!low) return Unexpected<Fault>(low.error());
            if (!is_low_surrogate(*low)) return fault(invalid_code_point, pos_ - 1);
            // Each half carries ten bits: D83D and DE00 give 10000 + F400 + 200 = 1F600 in hex.
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
        }
        // The escape for code point zero appends a real zero byte, so the string's length must
        // come from its size, not from a terminator.
        append_utf8(out, code_point);
        return {};
    }

    // Reads exactly four digits, so the result is at most FFFF; "00E9" gives 233. The cursor moves
    // only after a good digit, which leaves a fault on the bad one.
    Result<std::uint32_t, Fault> read_hex4() {
        std::uint32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end()) return fault(eof_string, pos_);
            const int digit = hex_digit_value(peek());
            if (digit < 0) return fault(invalid_escape, pos_);
            unit = unit * 16 + static_cast<std::uint32_t>(digit);
            ++pos_;
        }
        return unit;
    }

    // Borrowed: the text must stay alive while the reader runs.
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Positions count bytes. Only LF ends a line (so CRLF counts once). The column
// is the number of bytes of the fault's line before the fault, plus one; a
// fault at the end of the text sits just past its last byte, so the empty
// text reports line 1 column 1.
JsonError json_error_at(std::string_view text, const Fault& f) {
    const std::string_view before = text.substr(0, f.offset);
    std::size_t line = 1;
    for (char c : before)
        if (c == '\n') ++line;
    const std::size_t last_newline = before.rfind('\n');
    const std::size_t line_start = last_newline == std::string_view::npos ? 0 : last_newline + 1;
    return JsonError{std::string(f.description), line, f.offset - line_start + 1};
}

}  // namespace

std::string JsonError::text() const {
    return fmt::format("{} at line {} column {}", description, line, column);
}

// Lines are counted only on failure, so a good read pays nothing for them. The error holds its own
// copy of the description.
Result<JsonValue, JsonError> json_read(std::string_view text) {
    Result<JsonValue, Fault> value = Reader(text).read_document();
    if (!value) return Unexpected<JsonError>(json_error_at(text, value.error()));
    return std::move(*value);
}

std::string_view json_without_byte_order_mark(std::string_view text) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    return text;
}

}  // namespace tn
