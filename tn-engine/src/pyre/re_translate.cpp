// The translation reads the pattern byte by byte: every character it treats
// specially is ASCII, and the bytes of any other code point, escaped or not,
// are copied unchanged, which is the same as copying the code point.
#include "pyre/re_translate.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "py/unicode_props.hpp"
#include "tn/ascii_text.hpp"
#include "tn/format.hpp"

namespace tn {
namespace {

constexpr std::string_view end_of_text_or_final_newline = "(?:\\z|(?=\\n\\z))";
// The letters that python3 matches to each other under IGNORECASE and the engine keeps apart.
constexpr std::string_view case_equivalents[] = {"Ii\u0130\u0131", "\u0390\u1fd3", "\u03b0\u1fe3",
                                                 "\ufb05\ufb06"};

// The kind of case_equivalents that holds c, if any.
std::optional<std::string_view> case_kind(char32_t c) {
    for (std::string_view kind : case_equivalents)
        for (std::size_t at = 0; at < kind.size();)
            if (utf8_next(kind, at) == c) return kind;
    return std::nullopt;
}

// Before \B, which in python3 does not match in an empty text.
constexpr std::string_view not_an_empty_text = "(?!\\A\\z)";

// Python's \s: the characters of str.isspace. The engine's omits U+001C to U+001F and adds U+180E.
constexpr std::string_view python_space_chars =
    "\\t-\\r\\x1c-\\x20\\x85\\xa0\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}";
// The rest of the code points: \S inside a class.
constexpr std::string_view python_non_space_chars =
    "\\x{0}-\\x{8}\\x{e}-\\x{1b}\\x{21}-\\x{84}\\x{86}-\\x{9f}\\x{a1}-\\x{167f}\\x{1681}-\\x{1fff}\\x{200b}-\\x{2027}"
    "\\x{202a}-\\x{202e}\\x{2030}-\\x{205e}\\x{2060}-\\x{2fff}\\x{3001}-\\x{10ffff}";

bool is_digit_run(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!ascii_is_digit(c)) return false;
    return true;
}

// The four forms of a counted repetition: m, "m,", "m,n" and ",n".
bool is_repetition(std::string_view content) {
    const std::size_t comma = content.find(',');
    if (comma == std::string_view::npos) return is_digit_run(content);
    const std::string_view m = content.substr(0, comma);
    const std::string_view n = content.substr(comma + 1);
    if (m.empty()) return is_digit_run(n);
    return is_digit_run(m) && (n.empty() || is_digit_run(n));
}

bool pattern_hex_digit(char c) {
    return ascii_is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool pattern_octal_digit(char c) {
    return c >= '0' && c <= '7';
}

// A group name as Python takes one: a letter or "_", then letters, digits and "_"; any non-ASCII
// character is let through (Python asks for an identifier, which the engine checks further).
bool pattern_group_name_valid(std::string_view name) {
    if (name.empty() || ascii_is_digit(name.front())) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return ascii_is_letter(c) || ascii_is_digit(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
    });
}

// The least and most characters a piece of pattern matches, as python3 counts them for a
// look-behind; nothing where the count is not read here (a group the engine reads), so that the
// engine decides.
struct PatternWidth {
    std::size_t low = 0;
    std::size_t high = 0;  // SIZE_MAX for no bound
};
constexpr std::size_t pattern_width_unbounded = static_cast<std::size_t>(-1);

// What a width needs of the pattern around it: where each capturing group starts and which
// number each name has, for a reference to match as many characters as its group.
struct PatternGroups {
    const std::vector<std::size_t>& starts;  // byte offset of the "(" of group number - 1
    const std::vector<std::pair<std::string_view, std::size_t>>& names;
    bool verbose;  // spaces and "#" comments between items are skipped
};

// Past the spaces and comments of a verbose pattern at at.
void pattern_skip_verbose_space(std::string_view in, std::size_t& at, const PatternGroups& groups) {
    while (groups.verbose && at < in.size()) {
        if (in[at] == '#')
            at = std::min(in.find('\n', at), in.size() - 1) + 1;
        else if (std::string_view(" \t\n\r\v\f").find(in[at]) != std::string_view::npos)
            ++at;
        else
            return;
    }
}

std::size_t pattern_width_times(std::size_t w, std::size_t n) {
    if (w == 0 || n == 0) return 0;
    if (w == pattern_width_unbounded || n == pattern_width_unbounded || w > pattern_width_unbounded / n)
        return pattern_width_unbounded;
    return w * n;
}

std::size_t pattern_width_plus(std::size_t a, std::size_t b) {
    return (a == pattern_width_unbounded || b == pattern_width_unbounded || a + b < a)
               ? pattern_width_unbounded
               : a + b;
}

// The width of in from at to the ")" that closes the enclosing group (or the end); at is left
// after that piece.
// several tells whether there was more than one alternative.
std::optional<PatternWidth> pattern_alternatives_width(std::string_view in, std::size_t& at,
                                                       const PatternGroups& groups, bool* several = nullptr);

std::optional<PatternWidth> pattern_item_width(std::string_view in, std::size_t& at,
                                               const PatternGroups& groups);

std::optional<PatternWidth> pattern_group_width(std::string_view in, std::size_t group,
                                                const PatternGroups& groups) {
    if (group == 0 || group > groups.starts.size()) return std::nullopt;
    std::size_t at = groups.starts[group - 1];
    return pattern_item_width(in, at, groups);
}

std::optional<PatternWidth> pattern_item_width(std::string_view in, std::size_t& at,
                                               const PatternGroups& groups) {
    const char c = in[at];
    if (c == '\\') {
        if (at + 1 >= in.size()) return std::nullopt;
        const char next = in[at + 1];
        if (next >= '1' && next <= '9') {
            // One or two digits name a group (three octal digits, a character).
            std::size_t end = at + 2;
            if (end < in.size() && ascii_is_digit(in[end])) {
                ++end;
                if (pattern_octal_digit(next) && pattern_octal_digit(in[end - 1]) && end < in.size() &&
                    pattern_octal_digit(in[end])) {
                    at = end + 1;
                    return PatternWidth{1, 1};
                }
            }
            std::size_t group = 0;
            std::from_chars(in.data() + at + 1, in.data() + end, group);
            at = end;
            return pattern_group_width(in, group, groups);
        }
        at += 2;
        if (std::string_view("AbBZ").find(next) != std::string_view::npos) return PatternWidth{0, 0};
        // The rest of a \x, \u, \U or \N escape, or of an octal one, is one character too.
        if (next == 'N' && at < in.size() && in[at] == '{')
            at = std::min(in.find('}', at), in.size() - 1) + 1;
        const std::size_t digits = next == 'x' ? 2 : next == 'u' ? 4 : next == 'U' ? 8 : next == '0' ? 2 : 0;
        for (std::size_t n = 0; n < digits && at < in.size(); ++n, ++at)
            if (next == '0' ? !pattern_octal_digit(in[at]) : !pattern_hex_digit(in[at])) break;
        while (at < in.size() && (static_cast<unsigned char>(in[at]) & 0xC0) == 0x80) ++at;
        return PatternWidth{1, 1};
    }
    if (c == '[') {
        std::size_t k = at + 1;
        if (k < in.size() && in[k] == '^') ++k;
        if (k < in.size() && in[k] == ']') ++k;
        while (k < in.size() && in[k] != ']') k += in[k] == '\\' ? 2 : 1;
        if (k >= in.size()) return std::nullopt;
        at = k + 1;
        return PatternWidth{1, 1};
    }
    if (c == '(') {
        if (at + 1 < in.size() && in[at + 1] == '?') {
            const std::size_t k = at + 2;
            if (k >= in.size()) return std::nullopt;
            const char kind = in[k];
            std::size_t body = 0;
            bool verbose = groups.verbose;
            bool zero = false;
            if (kind == ':' || kind == '>') {
                body = k + 1;
            } else if (kind == '=' || kind == '!') {
                body = k + 1;
                zero = true;
            } else if (kind == '<' && k + 1 < in.size() && (in[k + 1] == '=' || in[k + 1] == '!')) {
                body = k + 2;
                zero = true;
            } else if (kind == 'P' && k + 1 < in.size() && in[k + 1] == '<') {
                body = in.find('>', k);
                if (body == std::string_view::npos) return std::nullopt;
                ++body;
            } else if (kind == 'P' && k + 1 < in.size() && in[k + 1] == '=') {
                const std::size_t close = in.find(')', k);
                if (close == std::string_view::npos) return std::nullopt;
                const std::string_view name = in.substr(k + 2, close - k - 2);
                at = close + 1;
                for (const auto& [known, number] : groups.names)
                    if (known == name) return pattern_group_width(in, number, groups);
                return std::nullopt;
            } else if (kind == '(') {
                // A condition: as wide as either branch, or as none where the second is missing.
                std::size_t inner = in.find(')', k);
                if (inner == std::string_view::npos) return std::nullopt;
                ++inner;
                bool several = false;
                const auto width = pattern_alternatives_width(in, inner, groups, &several);
                if (!width || inner >= in.size()) return std::nullopt;
                at = inner + 1;
                return several ? *width : PatternWidth{0, width->high};
            } else if (kind == '#') {
                const std::size_t close = in.find(')', k);
                if (close == std::string_view::npos) return std::nullopt;
                at = close + 1;
                return PatternWidth{0, 0};
            } else {
                std::size_t end = k;
                while (end < in.size() &&
                       std::string_view("aiLmsux-").find(in[end]) != std::string_view::npos)
                    ++end;
                if (end == k || end >= in.size()) return std::nullopt;
                if (in[end] == ')') {
                    at = end + 1;
                    return PatternWidth{0, 0};
                }
                if (in[end] != ':') return std::nullopt;
                body = end + 1;
                // The group's own VERBOSE setting.
                const std::string_view letters = in.substr(k, end - k);
                const std::size_t minus = std::min(letters.find('-'), letters.size());
                if (letters.substr(0, minus).find('x') != std::string_view::npos) verbose = true;
                if (letters.substr(minus).find('x') != std::string_view::npos) verbose = false;
            }
            std::size_t inner = body;
            const auto width =
                pattern_alternatives_width(in, inner, PatternGroups{groups.starts, groups.names, verbose});
            if (!width || inner >= in.size()) return std::nullopt;
            at = inner + 1;
            return zero ? PatternWidth{0, 0} : *width;
        }
        std::size_t inner = at + 1;
        const auto width = pattern_alternatives_width(in, inner, groups);
        if (!width || inner >= in.size()) return std::nullopt;
        at = inner + 1;
        return width;
    }
    ++at;
    while (at < in.size() && (static_cast<unsigned char>(in[at]) & 0xC0) == 0x80) ++at;
    if (c == '^' || c == '$') return PatternWidth{0, 0};
    return PatternWidth{1, 1};
}

// A repetition after an item, if any: its least and most counts.
std::optional<PatternWidth> pattern_repetition(std::string_view in, std::size_t& at) {
    if (at >= in.size()) return std::nullopt;
    PatternWidth counts;
    if (in[at] == '*') {
        counts = {0, pattern_width_unbounded};
        ++at;
    } else if (in[at] == '+') {
        counts = {1, pattern_width_unbounded};
        ++at;
    } else if (in[at] == '?') {
        counts = {0, 1};
        ++at;
    } else if (in[at] == '{') {
        const std::size_t close = in.find('}', at);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view content = in.substr(at + 1, close - at - 1);
        if (!is_repetition(content)) return std::nullopt;
        const std::size_t comma = content.find(',');
        const auto number = [](std::string_view digits, std::size_t otherwise) {
            std::size_t n = 0;
            if (digits.empty()) return otherwise;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            return error == std::errc() ? n : pattern_width_unbounded;
        };
        if (comma == std::string_view::npos) {
            counts.low = counts.high = number(content, 0);
        } else {
            counts.low = number(content.substr(0, comma), 0);
            counts.high = number(content.substr(comma + 1), pattern_width_unbounded);
        }
        at = close + 1;
    } else {
        return std::nullopt;
    }
    if (at < in.size() && (in[at] == '?' || in[at] == '+')) ++at;
    return counts;
}

std::optional<PatternWidth> pattern_alternatives_width(std::string_view in, std::size_t& at,
                                                       const PatternGroups& groups, bool* several) {
    std::optional<PatternWidth> all;
    PatternWidth branch;
    while (true) {
        pattern_skip_verbose_space(in, at, groups);
        if (at >= in.size() || in[at] == ')' || in[at] == '|') {
            all =
                all ? PatternWidth{std::min(all->low, branch.low), std::max(all->high, branch.high)} : branch;
            if (at >= in.size() || in[at] == ')') return all;
            if (several) *several = true;
            ++at;
            branch = {};
            continue;
        }
        auto item = pattern_item_width(in, at, groups);
        if (!item) return std::nullopt;
        pattern_skip_verbose_space(in, at, groups);
        if (const auto counts = pattern_repetition(in, at))
            item = PatternWidth{pattern_width_times(item->low, counts->low),
                                pattern_width_times(item->high, counts->high)};
        branch = {pattern_width_plus(branch.low, item->low), pattern_width_plus(branch.high, item->high)};
    }
}

// What Python reads of a group before its content, from the "(" on.
enum class PatternGroupHeadKind : std::uint8_t {
    Capture,        // "(" or "(?P<name>"
    Plain,          // "(?:", a look-around, "(?>" or "(?flags:"
    Condition,      // "(?(group)"
    Flags,          // "(?flags)", which closes itself
    Comment,        // "(?#...)", to its first ")" that no backslash escapes
    NameReference,  // "(?P=name)"
    Unterminated,   // a comment without its ")"
    Unread,         // anything else, left to the engine's reading
};

struct PatternGroupHead {
    PatternGroupHeadKind kind;
    std::size_t length = 1;
    std::string_view name;  // of a Capture or NameReference, a condition's group, a flag group's letters
};

// One item of a class as Python reads it: its token (one character, or a backslash and one), the
// character it stands for (none for \d, \s, \w and their complements) and the byte after it.
struct PatternClassItem {
    std::size_t token_end;  // byte offsets
    std::optional<char32_t> character;
    std::size_t end;
};

// Nothing for an item that some other check refuses (an unknown or incomplete escape).
std::optional<PatternClassItem> read_class_item(std::string_view in, std::size_t at) {
    std::size_t pos = at;
    if (in[at] != '\\') {
        const char32_t c = utf8_next(in, pos);
        return PatternClassItem{pos, c, pos};
    }
    if (at + 1 >= in.size()) return std::nullopt;
    pos = at + 1;
    const char32_t c = utf8_next(in, pos);
    const std::size_t token_end = pos;
    const auto hex = [&](std::size_t digits) -> std::optional<PatternClassItem> {
        std::uint32_t value = 0;
        const char* first = in.data() + token_end;
        if (token_end + digits > in.size()) return std::nullopt;
        const auto [last, error] = std::from_chars(first, first + digits, value, 16);
        if (error != std::errc() || last != first + digits || value > 0x10FFFF) return std::nullopt;
        return PatternClassItem{token_end, value, token_end + digits};
    };
    switch (c) {
        case 'x': return hex(2);
        case 'u': return hex(4);
        case 'U': return hex(8);
        case 'N': {
            const std::size_t close = in.find('}', token_end);
            if (token_end >= in.size() || in[token_end] != '{' || close == std::string_view::npos)
                return std::nullopt;
            const auto named = uni_char_from_name(in.substr(token_end + 1, close - token_end - 1));
            if (!named) return std::nullopt;
            return PatternClassItem{token_end, *named, close + 1};
        }
        case 'd':
        case 'D':
        case 's':
        case 'S':
        case 'w':
        case 'W': return PatternClassItem{token_end, std::nullopt, token_end};
        case 'a': return PatternClassItem{token_end, 7, token_end};
        case 'b': return PatternClassItem{token_end, 8, token_end};
        case 'f': return PatternClassItem{token_end, 12, token_end};
        case 'n': return PatternClassItem{token_end, 10, token_end};
        case 'r': return PatternClassItem{token_end, 13, token_end};
        case 't': return PatternClassItem{token_end, 9, token_end};
        case 'v': return PatternClassItem{token_end, 11, token_end};
        default: break;
    }
    if (c >= '0' && c <= '7') {
        std::size_t end = token_end;
        char32_t value = c - '0';
        while (end < in.size() && end < token_end + 2 && in[end] >= '0' && in[end] <= '7')
            value = value * 8 + static_cast<char32_t>(in[end++] - '0');
        if (value > 0377) return std::nullopt;
        return PatternClassItem{token_end, value, end};
    }
    if (c < 0x80 && (ascii_is_letter(c) || ascii_is_digit(c))) return std::nullopt;
    return PatternClassItem{token_end, c, token_end};
}

class Translator {
  public:
    Translator(std::string_view pattern, bool multiline, bool verbose, bool ignorecase)
        : in_(pattern), multiline_(multiline) {
        ignorecase_ = ignorecase;
        verbose_ = verbose;
        out_.reserve(pattern.size() + 16);
    }

    Result<std::string, RuntimeError> run() {
        while (i_ < in_.size()) {
            const char c = in_[i_];
            if (c == '\\') {
                if (i_ + 1 == in_.size())
                    return tn::unexpected(RuntimeError::other("re.error: bad escape (end of pattern)"));
                escape();
            } else if (in_class_) {
                class_char(c);
            } else if (!verbose_ || !verbose_space()) {
                outside_char(c);
            }
        }
        if (!error_) unterminated();
        if (!error_) refuses_ascii_and_unicode();
        if (!error_ && look_behind_varies_)
            error_ = RuntimeError::other("re.error: look-behind requires fixed-width pattern");
        if (error_) return tn::unexpected(std::move(*error_));
        return std::move(out_);
    }

  private:
    void escape() {
        const char next = in_[i_ + 1];
        // Python's anchors take no repetition.
        if (!in_class_) item_done(std::string_view("AbBZ").find(next) == std::string_view::npos);
        if (refuses_escape(next)) return;
        if (next >= '1' && next <= '9' && !in_class_) return group_reference();
        if ((next == 'u' && code_point_escape(4)) || (next == 'U' && code_point_escape(8)) ||
            (next == 'N' && named_escape()))
            return;
        if (ascii_ && ascii_escape(next)) return;
        // python3's \B does not match in an empty text; the engine's does.
        if (next == 'B' && !in_class_) {
            out_ += not_an_empty_text;
            out_ += "\\B";
            i_ += 2;
            return;
        }
        // A character by its code under IGNORECASE, where it may have to match more or less than
        // the engine's folding: \0 and up to two more octal digits, or \x and two hex digits.
        if (next == '0' && ignorecase_ && !in_class_) {
            std::size_t end = i_ + 2;
            while (end < in_.size() && end < i_ + 4 && pattern_octal_digit(in_[end])) ++end;
            append_code_point(octal_value(in_.substr(i_ + 1, end - i_ - 1)));
            i_ = end;
            return;
        }
        if (next == 'x' && ignorecase_ && !in_class_ && i_ + 3 < in_.size() &&
            pattern_hex_digit(in_[i_ + 2]) && pattern_hex_digit(in_[i_ + 3])) {
            unsigned c = 0;
            std::from_chars(in_.data() + i_ + 2, in_.data() + i_ + 4, c, 16);
            append_code_point(c);
            i_ += 4;
            return;
        }
        // Python's \s and \S, spelt out; inside a class \S as the ranges of the rest.
        if (next == 's' || next == 'S') {
            out_ += in_class_ ? "" : next == 's' ? "[" : "[^";
            out_ += in_class_ && next == 'S' ? python_non_space_chars : python_space_chars;
            if (!in_class_) out_ += ']';
            i_ += 2;
            return;
        }
        // Python's \v is the vertical tab alone; the engine's is every vertical space, newline included.
        if (next == 'v') {
            append_code_point(0x0B);
            i_ += 2;
            return;
        }
        out_ += '\\';
        out_ += (next == 'Z' && !in_class_) ? 'z' : next;
        i_ += 2;
    }

    // Python's \uXXXX and \UXXXXXXXX, which the engine does not read, as the
    // engine's \x{...}. Anything else (too few digits, a surrogate, a number
    // past U+10FFFF) is left for the engine to refuse, as Python refuses it.
    bool code_point_escape(std::size_t digits) {
        if (i_ + 2 + digits > in_.size()) return false;
        const std::string_view hex = in_.substr(i_ + 2, digits);
        std::uint32_t c = 0;
        const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), c, 16);
        if (error != std::errc() || end != hex.data() + hex.size()) return false;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        append_code_point(c);
        i_ += 2 + digits;
        return true;
    }

    // Python's \N{name}: the engine reads \N as "not a newline", so the name
    // is looked up here and its character written as \x{...}. A \N without
    // braces, or without the closing one, is refused as python3 refuses it.
    bool named_escape() {
        const std::size_t open = i_ + 2;
        if (open >= in_.size() || in_[open] != '{') return fail_at(open, "missing {");
        // python3 reads the name by tokens: an escaped "}" does not end it.
        std::size_t close = open + 1;
        while (close < in_.size() && in_[close] != '}') close += in_[close] == '\\' ? 2 : 1;
        if (close >= in_.size()) close = std::string_view::npos;
        if (open + 1 == in_.size() || close == open + 1) return fail_at(open + 1, "missing character name");
        if (close == std::string_view::npos) return fail_at(open + 1, "missing }, unterminated name");
        const std::string_view name = in_.substr(open + 1, close - open - 1);
        const auto c = uni_char_from_name(name);
        if (!c) return fail_at(i_, "undefined character name " + str_repr(name));
        append_code_point(*c);
        i_ = close + 1;
        return true;
    }

    static std::uint32_t octal_value(std::string_view digits) {
        std::uint32_t c = 0;
        for (char d : digits) c = c * 8 + static_cast<std::uint32_t>(d - '0');
        return c;
    }

    void append_code_point(std::uint32_t c) {
        const std::string text = fmt::format("\\x{{{:x}}}", c);
        if (ascii_ && ignorecase_ && !in_class_ && ascii_case_sensitive(c)) return write_case_alone(c, text);
        if (const auto kind = case_kind(c); kind && ignorecase_ && !ascii_ && !in_class_)
            out_ += "[" + std::string(*kind) + "]";
        else
            out_ += text;
    }

    // Under Python's ASCII flag only ASCII letters match regardless of case: a character beyond
    // ASCII matches itself alone, and k and s do not match the Kelvin sign and the long s that
    // the engine folds them to. Outside a class such a character is written in a group without
    // IGNORECASE; in a class the engine's folding stays.
    static bool ascii_case_sensitive(std::uint32_t c) {
        return c >= 0x80 || c == 'k' || c == 'K' || c == 's' || c == 'S';
    }

    // c, written as text, or k or s with its other case.
    void write_case_alone(char32_t c, std::string_view text) {
        out_ += "(?-i:";
        if (c >= 0x80)
            out_ += text;
        else
            out_ += c == 'k' || c == 'K' ? "[kK]" : "[sS]";
        out_ += ')';
    }

    bool wrote_ascii_case() {
        if (!ascii_ || !ignorecase_) return false;
        std::size_t end = i_;
        const char32_t c = utf8_next(in_, end);
        if (!ascii_case_sensitive(c)) return false;
        write_case_alone(c, in_.substr(i_, end - i_));
        i_ = end;
        return true;
    }

    // Python's ASCII flag: \w, \d, \s and their opposites, \b and \B, of ASCII characters only.
    // The flag of a group holds inside it, as python3 documents it (its own matching of a group's
    // \W, \D and \S differs with the shape of the group, "(?a:\W)" against "(?a:\W+)").
    // Outside a class each is written as a class, or the boundary as look-arounds, without
    // IGNORECASE (under which the engine would fold k to the Kelvin sign); in a class as its
    // ranges, the opposites as the ranges of the rest of the code points.
    bool ascii_escape(char next) {
        static constexpr std::string_view word = "A-Za-z0-9_";
        std::string_view set, rest;
        switch (next) {
            case 'w':
            case 'W':
                set = word;
                rest = "\\x{0}-\\x{2f}\\x{3a}-\\x{40}\\x{5b}-\\x{5e}\\x{60}\\x{7b}-\\x{10ffff}";
                break;
            case 'd':
            case 'D':
                set = "0-9";
                rest = "\\x{0}-\\x{2f}\\x{3a}-\\x{10ffff}";
                break;
            case 's':
            case 'S':
                set = "\\x{9}-\\x{d} ";
                rest = "\\x{0}-\\x{8}\\x{e}-\\x{1f}\\x{21}-\\x{10ffff}";
                break;
            case 'b':
            case 'B':
                if (in_class_) return false;  // a backspace
                if (next == 'B') out_ += not_an_empty_text;
                out_ += ignorecase_ ? "(?-i:" : "(?:";
                out_ += next == 'b' ? "(?<=[A-Za-z0-9_])(?![A-Za-z0-9_])|(?<![A-Za-z0-9_])(?=[A-Za-z0-9_])"
                                    : "(?<=[A-Za-z0-9_])(?=[A-Za-z0-9_])|(?<![A-Za-z0-9_])(?![A-Za-z0-9_])";
                out_ += ')';
                i_ += 2;
                return true;
            default: return false;
        }
        const bool opposite = next == 'W' || next == 'D' || next == 'S';
        if (in_class_) {
            out_ += opposite ? rest : set;
        } else {
            if (ignorecase_) out_ += "(?-i:";
            out_ += opposite ? "[^" : "[";
            out_ += set;
            out_ += ']';
            if (ignorecase_) out_ += ')';
        }
        i_ += 2;
        return true;
    }

    // Python refuses an ASCII letter after "\" that it gives no meaning, where the engine would
    // read its own (\z, \h, \K, \Q, \p{...}, \g{...}, \k<...>, \o{...}, \x{...}),
    // and a \x, \u or \U without all its hex digits. In a class only the character escapes
    // and the classes \d \s \w and their complements are known, and \8 and \9 are no escapes.
    // The messages and positions are python3's.
    bool refuses_escape(char next) {
        const std::size_t digits = next == 'x' ? 2 : next == 'u' ? 4 : next == 'U' ? 8 : 0;
        if (digits != 0) {
            std::size_t n = 0;
            while (n < digits && i_ + 2 + n < in_.size() && pattern_hex_digit(in_[i_ + 2 + n])) ++n;
            const std::string_view escape = in_.substr(i_, 2 + n);
            if (n < digits) return fail_at(i_, "incomplete escape " + std::string(escape));
            if (next == 'U' && std::stoul(std::string(escape.substr(2)), nullptr, 16) > 0x10FFFF)
                return fail_at(i_, "bad escape " + std::string(escape));
            return false;
        }
        const std::string_view known = in_class_ ? "abfnrtvdDsSwWN" : "abfnrtvdDsSwWNABZ";
        const bool refused = ascii_is_letter(next) ? known.find(next) == std::string_view::npos
                                                   : in_class_ && (next == '8' || next == '9');
        if (!refused) return false;
        return fail_at(i_, "bad escape " + std::string(in_.substr(i_, 2)));
    }

    // Python's \1 to \99 outside a class: three octal digits are a character; otherwise one or
    // two digits name a group that must be opened before and closed already. The engine would
    // take a later group too, or read more digits, or an octal character where no group has
    // the number, so the reference is written as \g{n} when a digit follows it.
    void group_reference() {
        std::size_t end = i_ + 2;
        if (end < in_.size() && ascii_is_digit(in_[end])) {
            ++end;
            if (pattern_octal_digit(in_[i_ + 1]) && pattern_octal_digit(in_[i_ + 2]) && end < in_.size() &&
                pattern_octal_digit(in_[end])) {
                const std::string_view escape = in_.substr(i_, end + 1 - i_);
                if (in_[i_ + 1] > '3')
                    return (void)fail_at(
                        i_, "octal escape value " + std::string(escape) + " outside of range 0-0o377");
                if (ignorecase_)
                    append_code_point(octal_value(escape.substr(1)));
                else
                    out_ += escape;
                i_ = end + 1;
                return;
            }
        }
        const std::string_view number = in_.substr(i_ + 1, end - i_ - 1);
        std::size_t group = 0;
        std::from_chars(number.data(), number.data() + number.size(), group);
        if (group > groups_opened_) {
            fail_at(i_ + 1, "invalid group reference " + std::to_string(group));
            return;
        }
        if (!group_closed_[group - 1]) {
            fail_at(i_, "cannot refer to an open group");
            return;
        }
        if (refers_into_look_behind(group, end)) return;
        if (end < in_.size() && ascii_is_digit(in_[end]))
            out_ += "\\g{" + std::string(number) + "}";
        else
            out_ += in_.substr(i_, end - i_);
        i_ = end;
    }

    // An item that a repetition may follow, or one it may not (an anchor, the start of a group or
    // of an alternative); either ends the run of a repetition and its modifier.
    void item_done(bool repeatable) {
        repeatable_ = repeatable;
        repetition_ = RepetitionState::None;
        at_start_ = false;
    }

    // Python allows one "?" (lazy) or "+" (possessive) after a repetition and nothing more; a
    // repetition needs an item before it. The engine refuses these too, in its own words.
    bool refuses_repetition(char c) {
        if (repetition_ == RepetitionState::Just && (c == '?' || c == '+')) {
            repetition_ = RepetitionState::Modified;
            return false;
        }
        if (repetition_ != RepetitionState::None) return fail_at(i_, "multiple repeat");
        if (!repeatable_) return fail_at(i_, "nothing to repeat");
        repetition_ = RepetitionState::Just;
        return false;
    }

    // At the end: a class or a group still open, as Python names them. A group whose head the
    // engine reads is left to its message.
    void unterminated() {
        if (in_class_) {
            fail_at(class_start_, "unterminated character set");
        } else if (!open_groups_.empty() && open_groups_.back().head_read) {
            fail_at(open_groups_.back().start, "missing ), unterminated subpattern");
        } else {
            for (const auto& [group, at] : condition_references_)
                if (group > groups_opened_) {
                    fail_at(at, "invalid group reference " + std::to_string(group));
                    return;
                }
        }
    }

    // The position Python names: code points before the byte at `at`.
    std::size_t position_of(std::size_t at) const {
        std::size_t position = 0;
        for (std::size_t k = 0; k < at; ++k)
            if ((static_cast<unsigned char>(in_[k]) & 0xC0) != 0x80) ++position;
        return position;
    }

    // " at position N" of a message, in code points, and where the pattern has more than one line
    // its line and column too, as python3 gives them.
    std::string at_position(std::size_t position) const {
        std::string text = " at position " + std::to_string(position);
        if (in_.find('\n') == std::string_view::npos) return text;
        std::size_t line = 1, column = position + 1, code_points = 0;
        for (std::size_t k = 0; k < in_.size() && code_points < position; ++k) {
            if ((static_cast<unsigned char>(in_[k]) & 0xC0) == 0x80) continue;
            ++code_points;
            if (in_[k] == '\n') {
                ++line;
                column = position - code_points + 1;
            }
        }
        return text + fmt::format(" (line {}, column {})", line, column);
    }

    bool fail_at(std::size_t at, std::string_view what) {
        fail("re.error: " + std::string(what) + at_position(position_of(at)));
        return true;
    }

    void fail(std::string message) {
        error_ = RuntimeError::other(std::move(message));
        i_ = in_.size();
    }

    void class_char(char c) {
        if (c == '[') {
            out_ += "\\[";
        } else {
            if (c == ']' && class_partners_ && !class_partners_->empty()) {
                // A final "-" stays a hyphen before the ranges.
                std::size_t backslashes = 0;
                while (out_.size() >= backslashes + 2 && out_[out_.size() - 2 - backslashes] == '\\')
                    ++backslashes;
                if (out_.back() == '-' && backslashes % 2 == 0) out_.insert(out_.size() - 1, 1, '\\');
                out_ += *class_partners_;
            }
            out_ += c;
            if (c == ']') {
                if (class_case_alone_) out_ += ')';
                in_class_ = false;
                item_done(true);
            }
        }
        ++i_;
    }

    void outside_char(char c) {
        switch (c) {
            case '$':
                if (multiline_)
                    out_ += '$';
                else
                    out_ += end_of_text_or_final_newline;
                ++i_;
                item_done(false);
                return;
            case '[': open_class(); return;
            case '{': open_brace(); return;
            case '}':
                out_ += "\\}";
                ++i_;
                item_done(true);
                return;
            case '(':
                if (auto unknown = unknown_extension()) return fail(std::move(*unknown));
                return group_head();
            case ')':
                if (open_groups_.empty() && !refuses_ascii_and_unicode())
                    return (void)fail_at(i_, "unbalanced parenthesis");
                if (error_) return;
                note_look_behind_width();
                close_group();
                out_ += c;
                ++i_;
                item_done(true);
                return;
            case '*':
            case '+':
            case '?':
                if (refuses_repetition(c)) return;
                out_ += c;
                ++i_;
                return;
            case '|':
                // A condition takes two branches at most.
                if (!open_groups_.empty() && open_groups_.back().condition &&
                    std::exchange(open_groups_.back().branched, true))
                    return (void)fail_at(i_, "conditional backref with more than two branches");
                [[fallthrough]];
            case '^':
                out_ += c;
                ++i_;
                item_done(false);
                return;
            default:
                item_done(true);
                if (wrote_case_equivalents() || wrote_ascii_case()) return;
                out_ += c;
                ++i_;
                return;
        }
    }

    PatternGroupHead read_group_head() const {
        const std::size_t n = in_.size();
        if (i_ + 1 >= n || in_[i_ + 1] != '?') return {PatternGroupHeadKind::Capture};
        const std::size_t k = i_ + 2;
        if (k >= n) return {PatternGroupHeadKind::Unread};
        const auto up_to = [&](char close, std::size_t from, PatternGroupHeadKind kind) -> PatternGroupHead {
            const std::size_t end = in_.find(close, from);
            if (end == std::string_view::npos || end == from) return {PatternGroupHeadKind::Unread};
            return {kind, end + 1 - i_, in_.substr(from, end - from)};
        };
        switch (in_[k]) {
            case ':':
            case '=':
            case '!':
            case '>': return {PatternGroupHeadKind::Plain, 3};
            case '<':
                if (k + 1 < n && (in_[k + 1] == '=' || in_[k + 1] == '!'))
                    return {PatternGroupHeadKind::Plain, 4};
                return {PatternGroupHeadKind::Unread};
            case '#':
                for (std::size_t e = k + 1; e < n; e += in_[e] == '\\' ? 2 : 1)
                    if (in_[e] == ')') return {PatternGroupHeadKind::Comment, e + 1 - i_};
                return {PatternGroupHeadKind::Unterminated};
            case 'P':
                if (k + 1 < n && in_[k + 1] == '<') return up_to('>', k + 2, PatternGroupHeadKind::Capture);
                if (k + 1 < n && in_[k + 1] == '=')
                    return up_to(')', k + 2, PatternGroupHeadKind::NameReference);
                return {PatternGroupHeadKind::Unread};
            case '(': return up_to(')', k + 1, PatternGroupHeadKind::Condition);
            default: {
                std::size_t end = k;
                while (end < n && std::string_view("aiLmsux-").find(in_[end]) != std::string_view::npos)
                    ++end;
                if (end == k || end == n) return {PatternGroupHeadKind::Unread};
                const std::string_view letters = in_.substr(k, end - k);
                if (in_[end] == ')') return {PatternGroupHeadKind::Flags, end + 1 - i_, letters};
                if (in_[end] == ':') return {PatternGroupHeadKind::Plain, end + 1 - i_, letters};
                return {PatternGroupHeadKind::Unread};
            }
        }
    }

    // A group's head is read whole, so that its "?" is no repetition, its groups are counted and
    // named as Python counts them, a comment never reaches the engine (which would end it at an
    // escaped ")" and read a "$" inside), and a reference by name finds a closed group.
    void group_head() {
        if (i_ + 1 < in_.size() && in_[i_ + 1] == '?') {
            if (i_ + 2 >= in_.size()) return (void)fail_at(i_ + 2, "unexpected end of pattern");
            if (std::string_view("aiLmsux-").find(in_[i_ + 2]) != std::string_view::npos && refuses_flags())
                return;
            if (refuses_name_head()) return;
            if (in_[i_ + 2] == '<' && i_ + 3 >= in_.size())
                return (void)fail_at(i_ + 3, "unexpected end of pattern");
        }
        const PatternGroupHead head = read_group_head();
        const std::size_t start = i_;
        switch (head.kind) {
            case PatternGroupHeadKind::Comment: {
                // As written where the engine ends it where Python does; else nothing, or an empty
                // group where it stood between a group reference and a digit.
                const std::string_view comment = in_.substr(i_, head.length);
                i_ += head.length;
                if (comment.find('\\') == std::string_view::npos)
                    out_ += comment;
                else if (!out_.empty() && ascii_is_digit(out_.back()) && i_ < in_.size() &&
                         ascii_is_digit(in_[i_]))
                    out_ += "(?:)";
                // A repetition after it is one of its own, not a lazy or possessive one.
                if (repetition_ == RepetitionState::Just) repetition_ = RepetitionState::Modified;
                return;
            }
            case PatternGroupHeadKind::Unterminated:
                fail_at(start, "missing ), unterminated comment");
                return;
            case PatternGroupHeadKind::NameReference: {
                if (!pattern_group_name_valid(head.name))
                    return (void)fail_at(start + 4, "bad character in group name " + str_repr(head.name));
                const auto group = group_named(head.name);
                if (!group)
                    return (void)fail_at(start + 4, "unknown group name '" + std::string(head.name) + "'");
                if (!group_closed_[*group - 1])
                    return (void)fail_at(start + 4, "cannot refer to an open group");
                if (refers_into_look_behind(*group, i_ + head.length)) return;
                out_ += in_.substr(i_, head.length);
                i_ += head.length;
                item_done(true);
                return;
            }
            case PatternGroupHeadKind::Capture:
                if (!head.name.empty() && !pattern_group_name_valid(head.name))
                    return (void)fail_at(start + 4, "bad character in group name " + str_repr(head.name));
                if (!head.name.empty()) {
                    if (const auto earlier = group_named(head.name))
                        return (void)fail_at(
                            start + 4,
                            fmt::format("redefinition of group name '{}' as group {}; was group {}",
                                        head.name, groups_opened_ + 1, *earlier));
                    group_names_.emplace_back(head.name, groups_opened_ + 1);
                }
                break;
            case PatternGroupHeadKind::Flags:
                // Python takes flags for the whole pattern only before anything else in it.
                if (!at_start_)
                    return (void)fail_at(start, "global flags not at the start of the expression");
                global_ascii_ = global_ascii_ || head.name.find('a') != std::string_view::npos;
                global_unicode_ = global_unicode_ || head.name.find('u') != std::string_view::npos;
                break;
            case PatternGroupHeadKind::Plain: break;
            case PatternGroupHeadKind::Condition:
                if (refuses_condition(head)) return;
                break;
            case PatternGroupHeadKind::Unread: break;
        }
        const bool flags_at_start = head.kind == PatternGroupHeadKind::Flags;
        open_group();
        const bool captures = head.kind == PatternGroupHeadKind::Capture;
        if (captures) {
            group_closed_.push_back(false);
            group_starts_.push_back(start);
        }
        const std::size_t before = groups_opened_;
        open_groups_.push_back({captures ? ++groups_opened_ : 0, start,
                                head.kind != PatternGroupHeadKind::Unread, in_.substr(i_, 3) == "(?<", before,
                                head.kind == PatternGroupHeadKind::Condition});
        if (head.kind == PatternGroupHeadKind::Unread) {
            // The engine reads the rest of the head; its "?" is no repetition.
            out_ += in_.substr(i_, 2);
            i_ += std::min<std::size_t>(2, in_.size() - i_);
            item_done(false);
            return;
        }
        // Python's "u" (Unicode matching, a str pattern's own) and "a" (ASCII matching, written out
        // in the escapes it changes) are no flags of the engine's.
        const std::string_view written = in_.substr(i_, head.length);
        const bool flag_letters =
            head.kind == PatternGroupHeadKind::Flags || head.kind == PatternGroupHeadKind::Plain;
        for (std::size_t k = 0; k < written.size(); ++k)
            if (!flag_letters || (written[k] != 'u' && written[k] != 'a') || k < 2) out_ += written[k];
        i_ += head.length;
        item_done(false);
        at_start_ = flags_at_start;
        if (head.kind == PatternGroupHeadKind::Flags) close_group();
    }

    // The name of "(?P<name>", "(?P=name)" or "(?(name)" as python3 looks for it: some name, and
    // its end.
    bool refuses_name_head() {
        std::size_t name = 0;
        char close = ')';
        if (in_[i_ + 2] == 'P') {
            if (i_ + 3 >= in_.size()) return fail_at(i_ + 3, "unexpected end of pattern");
            if (in_[i_ + 3] != '<' && in_[i_ + 3] != '=') return false;
            if (in_[i_ + 3] == '<') close = '>';
            name = i_ + 4;
        } else if (in_[i_ + 2] == '(') {
            name = i_ + 3;
        } else {
            return false;
        }
        if (name >= in_.size() || in_[name] == close) return fail_at(name, "missing group name");
        if (in_.find(close, name) == std::string_view::npos)
            return fail_at(name, fmt::format("missing {}, unterminated name", close));
        return false;
    }

    // Set for the whole pattern, the two flags clash once python3 has read it to its end or to a
    // ")" too many.
    bool refuses_ascii_and_unicode() {
        if (!global_ascii_ || !global_unicode_) return false;
        error_ = RuntimeError::value("ASCII and UNICODE flags are incompatible");
        i_ = in_.size();
        return true;
    }

    // python3's reading of the letters of "(?flags)" and "(?flags-flags:", from the "(": an "L"
    // is refused in a str pattern, "a" and "u" do not go together and are not turned off, flags
    // turned off need a ":" and at least one letter after the "-", and no flag is both turned on
    // and off. The positions are where python3 stops reading.
    bool refuses_flags() {
        static constexpr std::string_view letters = "aiLmsux";
        const auto letter = [&](std::size_t at) {
            std::size_t end = at;
            return uni_is_alphabetic(utf8_next(in_, end));
        };
        std::size_t at = i_ + 2;
        char kind = 0;  // "a" or "u", of which one group takes one
        for (; at < in_.size() && letters.find(in_[at]) != std::string_view::npos; ++at) {
            if (in_[at] == 'L')
                return fail_at(at + 1, "bad inline flags: cannot use 'L' flag with a str pattern");
            if (in_[at] != 'a' && in_[at] != 'u') continue;
            if (kind != 0 && kind != in_[at])
                return fail_at(at + 1, "bad inline flags: flags 'a', 'u' and 'L' are incompatible");
            kind = in_[at];
        }
        const std::string_view on = in_.substr(i_ + 2, at - i_ - 2);
        if (at >= in_.size()) return fail_at(at, "missing -, : or )");
        if (in_[at] == ')' || in_[at] == ':') return false;
        if (in_[at] != '-') return fail_at(at, letter(at) ? "unknown flag" : "missing -, : or )");
        ++at;
        if (at >= in_.size() || letters.find(in_[at]) == std::string_view::npos)
            return fail_at(at, at < in_.size() && letter(at) ? "unknown flag" : "missing flag");
        const std::size_t off = at;
        for (; at < in_.size() && letters.find(in_[at]) != std::string_view::npos; ++at)
            if (std::string_view("auL").find(in_[at]) != std::string_view::npos)
                return fail_at(at + 1, "bad inline flags: cannot turn off flags 'a', 'u' and 'L'");
        if (at >= in_.size() || in_[at] != ':')
            return fail_at(at,
                           at < in_.size() && in_[at] != ')' && letter(at) ? "unknown flag" : "missing :");
        for (char c : in_.substr(off, at - off))
            if (on.find(c) != std::string_view::npos)
                return fail_at(at, "bad inline flags: flag turned on and off");
        return false;
    }

    // A condition names a group by number or by name: a name must be known already, a number
    // must belong to some group of the pattern, which python3 checks at the pattern's end.
    bool refuses_condition(const PatternGroupHead& head) {
        const std::size_t at = i_ + 3;
        const std::size_t after = at + head.name.size() + 1;
        if (std::all_of(head.name.begin(), head.name.end(), [](char c) { return ascii_is_digit(c); })) {
            std::size_t group = 0;
            const char* last = head.name.data() + head.name.size();
            const auto [end, error] = std::from_chars(head.name.data(), last, group);
            if (error == std::errc() && end == last && group == 0) return fail_at(at, "bad group number");
            if (error != std::errc() || end != last) return false;
            condition_references_.emplace_back(group, at);
            return refers_from_look_behind(group, after);
        }
        if (!pattern_group_name_valid(head.name))
            return fail_at(at, "bad character in group name " + str_repr(head.name));
        const auto group = group_named(head.name);
        if (!group) return fail_at(at, "unknown group name '" + std::string(head.name) + "'");
        return refers_from_look_behind(*group, after);
    }

    // Within a look-behind a condition needs a group closed already, and no group of that
    // look-behind; end is just after the ")" of the condition.
    bool refers_from_look_behind(std::size_t group, std::size_t end) {
        if (std::none_of(open_groups_.begin(), open_groups_.end(),
                         [](const OpenGroup& open) { return open.looks_behind; }))
            return false;
        if (group > groups_opened_ || !group_closed_[group - 1])
            return fail_at(end, "cannot refer to an open group");
        return refers_into_look_behind(group, end);
    }

    // A reference within a look-behind to a group opened in it, or in a look-behind around it,
    // which python3 refuses where the reference ends.
    bool refers_into_look_behind(std::size_t group, std::size_t end) {
        for (const OpenGroup& open : open_groups_)
            if (open.looks_behind)
                return group > open.groups_before &&
                       fail_at(end, "cannot refer to group defined in the same lookbehind subpattern");
        return false;
    }

    // python3 takes a look-behind only of one width; the engine also takes alternatives of
    // different fixed widths. python3 finds this once the whole pattern is read, after any other
    // refusal; its message names no position.
    void note_look_behind_width() {
        const OpenGroup& group = open_groups_.back();
        if (!group.looks_behind || look_behind_varies_) return;
        std::size_t at = group.start + 4;
        const auto width = pattern_alternatives_width(in_.substr(0, i_ + 1), at,
                                                      PatternGroups{group_starts_, group_names_, verbose_});
        look_behind_varies_ = width && at == i_ && width->low != width->high;
    }

    std::optional<std::size_t> group_named(std::string_view name) const {
        for (const auto& [known, number] : group_names_)
            if (known == name) return number;
        return std::nullopt;
    }

    // Python knows these groups after "(?"; the engine knows more, such as recursion ("(?0)", "(?R)",
    // "(?&name)"), callouts and branch resets, which Python refuses and which must not run here.
    std::optional<std::string> unknown_extension() const {
        if (i_ + 2 >= in_.size() || in_[i_ + 1] != '?') return std::nullopt;
        const char kind = in_[i_ + 2];
        if (std::string_view(":#=!(>aiLmsux-").find(kind) != std::string_view::npos) return std::nullopt;
        std::size_t length = 1;
        if (kind == '<' || kind == 'P') {
            if (i_ + 3 >= in_.size()) return std::nullopt;
            const char second = in_[i_ + 3];
            if (kind == '<' ? (second == '=' || second == '!') : (second == '<' || second == '='))
                return std::nullopt;
            length = 2;
        }
        if (kind == '\\') length = 2;  // an escape is read whole
        // The extension's characters are whole code points, as Python names them.
        std::size_t end = i_ + 2;
        for (std::size_t n = 0; n < length && end < in_.size(); ++n) {
            ++end;
            while (end < in_.size() && (static_cast<unsigned char>(in_[end]) & 0xC0) == 0x80) ++end;
        }
        return "re.error: unknown extension " + std::string(in_.substr(i_ + 1, end - i_ - 1)) +
               at_position(position_of(i_ + 1));
    }

    // MULTILINE can also be set inside the pattern, as Python's "(?m)" for the
    // whole pattern or "(?m:...)" for one group ("(?-m:...)" clears it), so
    // "$" follows the setting of the group it stands in.
    void open_group() {
        enclosing_.push_back({multiline_, ignorecase_, ascii_, verbose_});
        if (i_ + 1 >= in_.size() || in_[i_ + 1] != '?') return;
        std::size_t end = i_ + 2;
        bool turns_off = false, sets = false, clears = false, sets_i = false, clears_i = false;
        std::optional<bool> ascii, verbose;
        for (; end < in_.size(); ++end) {
            const char f = in_[end];
            if (f == '-') {
                turns_off = true;
            } else if (std::string_view("aiLmsux").find(f) != std::string_view::npos) {
                if (f == 'm') (turns_off ? clears : sets) = true;
                if (f == 'i') (turns_off ? clears_i : sets_i) = true;
                if ((f == 'a' || f == 'u') && !turns_off) ascii = f == 'a';
                if (f == 'x') verbose = !turns_off;
            } else {
                break;
            }
        }
        if (end == i_ + 2 || end == in_.size() || (in_[end] != ':' && in_[end] != ')')) return;
        if (sets) multiline_ = true;
        if (clears) multiline_ = false;
        if (sets_i) ignorecase_ = true;
        if (clears_i) ignorecase_ = false;
        if (ascii) ascii_ = *ascii;
        if (verbose) verbose_ = *verbose;
        // "(?m)" applies to the rest of the enclosing group: its own closing
        // parenthesis, which comes next, must keep the new setting.
        if (in_[end] == ')') {
            enclosing_.back() = {multiline_, ignorecase_, ascii_, verbose_};
        }
    }

    void close_group() {
        if (!open_groups_.empty()) {
            if (open_groups_.back().number != 0) group_closed_[open_groups_.back().number - 1] = true;
            open_groups_.pop_back();
        }
        if (enclosing_.empty()) return;
        const ScopeFlags outside = enclosing_.back();
        enclosing_.pop_back();
        multiline_ = outside.multiline;
        ignorecase_ = outside.ignorecase;
        ascii_ = outside.ascii;
        verbose_ = outside.verbose;
    }

    // Under VERBOSE python3 skips whitespace and "#" comments between the items outside a
    // class; the engine does too, so they are written as they stand, but a repetition after them
    // is a repetition of its own (not a lazy or possessive one). The engine would also skip the
    // Pattern_White_Space characters beyond ASCII, which python3 matches: they are written by
    // their code.
    bool verbose_space() {
        const char c = in_[i_];
        if (c == '#') {
            const std::size_t end = std::min(in_.find('\n', i_), in_.size() - 1) + 1;
            out_ += in_.substr(i_, end - i_);
            i_ = end;
        } else if (std::string_view(" \t\n\r\v\f").find(c) != std::string_view::npos) {
            out_ += c;
            ++i_;
        } else {
            std::size_t end = i_;
            const char32_t code = utf8_next(in_, end);
            if (code != 0x85 && code != 0x200E && code != 0x200F && code != 0x2028 && code != 0x2029)
                return false;
            item_done(true);
            out_ += fmt::format("\\x{{{:x}}}", static_cast<std::uint32_t>(code));
            i_ = end;
            return true;
        }
        if (repetition_ == RepetitionState::Just) repetition_ = RepetitionState::Modified;
        return true;
    }

    // Under IGNORECASE python3 also matches letters that the engine's case folding keeps apart:
    // I, i, U+0130 and U+0131, and three pairs of Greek and ligature forms. Such a letter outside
    // a class is written as a class of all of its kind (a class takes them from
    // class_case_partners).
    bool wrote_case_equivalents() {
        if (!ignorecase_ || ascii_ || in_class_ || static_cast<unsigned char>(in_[i_]) < 0x49) return false;
        std::size_t end = i_;
        const auto kind = case_kind(utf8_next(in_, end));
        if (!kind) return false;
        out_ += '[';
        out_ += *kind;
        out_ += ']';
        i_ = end;
        return true;
    }

    // Python's "bad character range": an end that is a class such as \d, or a range running
    // down. It names the two tokens and counts its position back from the range's end by
    // their lengths, as python3 does (so "[\x7a-a]" is "\x-a" at position 3).
    void check_class_ranges() {
        std::size_t at = i_ + 1;
        if (at < in_.size() && in_[at] == '^') ++at;
        for (bool first = true; at < in_.size() && (first || in_[at] != ']'); first = false) {
            const std::size_t low_start = at;
            const auto low = read_class_item(in_, low_start);
            if (!low) return;
            at = low->end;
            if (at + 1 >= in_.size() || in_[at] != '-' || in_[at + 1] == ']') continue;
            const std::size_t high_start = at + 1;
            const auto high = read_class_item(in_, high_start);
            if (!high) return;
            at = high->end;
            if (low->character && high->character && *low->character <= *high->character) continue;
            const std::string_view low_token = in_.substr(low_start, low->token_end - low_start);
            const std::string_view high_token = in_.substr(high_start, high->token_end - high_start);
            const std::size_t back = position_of(low->token_end) - position_of(low_start) + 1 +
                                     position_of(high->token_end) - position_of(high_start);
            fail(fmt::format("re.error: bad character range {}-{}{}", low_token, high_token,
                             at_position(position_of(high->end) - back)));
            return;
        }
    }

    // What a class under IGNORECASE must add to match as python3 does, written before its "]".
    // Under the ASCII flag a class matches its characters and the other case of its ASCII letters
    // only: it is written without IGNORECASE, the other cases added as ranges. Else a class with
    // any letter of a kind of case_equivalents, alone or in a range, takes the whole kind.
    // Nothing where an item is not read here (some other check refuses it).
    std::optional<std::string> class_case_partners() const {
        std::string partners;
        std::array<bool, std::size(case_equivalents)> taken{};
        const auto add = [&](char32_t low, char32_t high) {
            if (!ascii_) {
                for (std::size_t k = 0; k < std::size(case_equivalents); ++k) {
                    const std::string_view kind = case_equivalents[k];
                    for (std::size_t at = 0; at < kind.size() && !taken[k];) {
                        const char32_t c = utf8_next(kind, at);
                        taken[k] = c >= low && c <= high;
                    }
                    if (taken[k] && partners.find(kind) == std::string::npos) partners += kind;
                }
                return;
            }
            for (const auto& [from, to, shift] : {std::tuple{U'A', U'Z', 32}, std::tuple{U'a', U'z', -32}}) {
                const char32_t start = std::max(low, from), end = std::min(high, to);
                if (start <= end)
                    partners +=
                        fmt::format("\\x{{{:x}}}-\\x{{{:x}}}", static_cast<std::uint32_t>(start + shift),
                                    static_cast<std::uint32_t>(end + shift));
            }
        };
        std::size_t at = i_ + 1;
        if (at < in_.size() && in_[at] == '^') ++at;
        for (bool first = true; at < in_.size() && (first || in_[at] != ']'); first = false) {
            const auto low = read_class_item(in_, at);
            if (!low) return std::nullopt;
            at = low->end;
            if (at + 1 < in_.size() && in_[at] == '-' && in_[at + 1] != ']') {
                const auto high = read_class_item(in_, at + 1);
                if (!high) return std::nullopt;
                at = high->end;
                if (low->character && high->character) add(*low->character, *high->character);
            } else if (low->character) {
                add(*low->character, *low->character);
            }
        }
        if (at >= in_.size()) return std::nullopt;
        return partners;
    }

    // A "]" right after "[" or "[^" belongs to the class.
    void open_class() {
        check_class_ranges();
        if (error_) return;
        class_start_ = i_;
        class_partners_.reset();
        if (ignorecase_) class_partners_ = class_case_partners();
        class_case_alone_ = ascii_ && class_partners_;
        if (class_case_alone_) out_ += "(?-i:";
        out_ += '[';
        ++i_;
        in_class_ = true;
        if (i_ < in_.size() && in_[i_] == '^') {
            out_ += '^';
            ++i_;
        }
        if (i_ < in_.size() && in_[i_] == ']') {
            out_ += "\\]";
            ++i_;
        }
    }

    void open_brace() {
        const std::size_t close = next_close_brace();
        if (close != std::string_view::npos) {
            const std::string_view content = in_.substr(i_ + 1, close - i_ - 1);
            if (is_repetition(content)) {
                if (refuses_bounds(content) || refuses_repetition('{')) return;
                out_ += '{';
                if (content.front() == ',') out_ += '0';
                out_ += content;
                out_ += '}';
                i_ = close + 1;
                return;
            }
        }
        out_ += "\\{";
        ++i_;
        item_done(true);
    }

    // python3 reads the bounds before it looks for an item to repeat: a bound of 2**32 - 1 or
    // more overflows, a least count above the most is refused.
    bool refuses_bounds(std::string_view content) {
        const std::size_t comma = content.find(',');
        const std::string_view low = content.substr(0, comma);
        const std::string_view high = comma == std::string_view::npos ? "" : content.substr(comma + 1);
        // Compared as digit texts, which may be longer than any integer.
        const auto value_length = [](std::string_view digits) {
            return digits.size() - std::min(digits.find_first_not_of('0'), digits.size());
        };
        const std::string_view low_digits = low.substr(low.size() - value_length(low));
        const std::string_view high_digits = high.substr(high.size() - value_length(high));
        constexpr std::string_view too_large = "4294967295";
        for (std::string_view digits : {low_digits, high_digits})
            if (digits.size() > too_large.size() ||
                (digits.size() == too_large.size() && digits >= too_large)) {
                error_ = RuntimeError::overflow();
                i_ = in_.size();
                return true;
            }
        if (low.empty() || high.empty()) return false;
        if (low_digits.size() < high_digits.size() ||
            (low_digits.size() == high_digits.size() && low_digits <= high_digits))
            return false;
        return fail_at(i_ + 1, "min repeat greater than max repeat");
    }

    // The first "}" after the current "{"; remembered, so that a pattern of
    // many braces is still read in one pass.
    std::size_t next_close_brace() {
        if (close_known_ && (close_ == std::string_view::npos || close_ > i_)) return close_;
        close_ = in_.find('}', i_ + 1);
        close_known_ = true;
        return close_;
    }

    std::string_view in_;
    bool multiline_;
    // The settings outside each open group.
    struct ScopeFlags {
        bool multiline, ignorecase, ascii, verbose;
    };
    std::vector<ScopeFlags> enclosing_;
    bool ignorecase_ = false;
    bool ascii_ = false;                                  // Python's ASCII flag, set inside the pattern
    bool look_behind_varies_ = false;                     // some look-behind has more than one width
    bool global_ascii_ = false, global_unicode_ = false;  // "a" and "u" in flags for the whole pattern
    std::optional<std::string> class_partners_;           // of the open class, written before its "]"
    bool class_case_alone_ = false;                       // the open class is written without IGNORECASE
    bool verbose_ = false;
    struct OpenGroup {
        std::size_t number;  // 0 for a group that captures nothing
        std::size_t start;   // byte offset of its "("
        bool head_read;      // false where the engine reads the head
        bool looks_behind = false;
        std::size_t groups_before = 0;  // capturing groups opened before it
        bool condition = false;
        bool branched = false;  // a "|" read at its level
    };
    std::vector<OpenGroup> open_groups_;
    std::size_t groups_opened_ = 0;          // capturing groups so far
    std::vector<bool> group_closed_;         // by group number - 1
    std::vector<std::size_t> group_starts_;  // byte offset of the "(", by group number - 1
    std::vector<std::pair<std::string_view, std::size_t>> group_names_;
    std::vector<std::pair<std::size_t, std::size_t>> condition_references_;  // group number, byte offset
    enum class RepetitionState : std::uint8_t { None, Just, Modified };
    bool repeatable_ = false;  // the last item may take a repetition
    bool at_start_ = true;     // nothing but global flags and comments read yet
    RepetitionState repetition_ = RepetitionState::None;
    std::size_t class_start_ = 0;
    std::string out_;
    std::size_t i_ = 0;
    bool in_class_ = false;
    std::size_t close_ = std::string_view::npos;
    bool close_known_ = false;
    std::optional<RuntimeError> error_;
};

}  // namespace

Result<std::string, RuntimeError> re_translate(std::string_view pattern, bool multiline, bool verbose,
                                               bool ignorecase) {
    return Translator(pattern, multiline, verbose, ignorecase).run();
}

}  // namespace tn
