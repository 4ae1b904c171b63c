// The translation reads the pattern byte by byte: every character it treats
// specially is ASCII, and the bytes of any other code point, escaped or not,
// are copied unchanged, which is the same as copying the code point.
#include "pyre/re_translate.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "py/unicode_props.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

constexpr std::string_view end_of_text_or_final_newline = "(?:\\z|(?=\\n\\z))";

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

class Translator {
  public:
    Translator(std::string_view pattern, bool multiline) : in_(pattern), multiline_(multiline) {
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
            } else {
                outside_char(c);
            }
        }
        if (error_) return tn::unexpected(RuntimeError::other(std::move(*error_)));
        return std::move(out_);
    }

  private:
    void escape() {
        const char next = in_[i_ + 1];
        if ((next == 'u' && code_point_escape(4)) || (next == 'U' && code_point_escape(8)) ||
            (next == 'N' && named_escape()))
            return;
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
    // braces is left as written: in a verbose pattern's comment Python skips it.
    bool named_escape() {
        const std::size_t open = i_ + 2;
        if (open >= in_.size() || in_[open] != '{') return false;
        const std::size_t close = in_.find('}', open + 1);
        if (close == std::string_view::npos) return false;
        const std::string_view name = in_.substr(open + 1, close - open - 1);
        const auto c = uni_char_from_name(name);
        if (name.empty() || !c) {
            fail("re.error: undefined character name '" + std::string(name) + "'");
            return true;
        }
        append_code_point(*c);
        i_ = close + 1;
        return true;
    }

    void append_code_point(std::uint32_t c) { out_ += fmt::format("\\x{{{:x}}}", c); }

    void fail(std::string message) {
        error_ = std::move(message);
        i_ = in_.size();
    }

    void class_char(char c) {
        if (c == '[') {
            out_ += "\\[";
        } else {
            out_ += c;
            if (c == ']') in_class_ = false;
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
                return;
            case '[': open_class(); return;
            case '{': open_brace(); return;
            case '}':
                out_ += "\\}";
                ++i_;
                return;
            case '(':
                if (auto unknown = unknown_extension()) return fail(std::move(*unknown));
                open_group();
                out_ += c;
                ++i_;
                return;
            case ')':
                close_group();
                out_ += c;
                ++i_;
                return;
            default:
                out_ += c;
                ++i_;
                return;
        }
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
        // The extension's characters are whole code points, as Python names them.
        std::size_t end = i_ + 2;
        for (std::size_t n = 0; n < length && end < in_.size(); ++n) {
            ++end;
            while (end < in_.size() && (static_cast<unsigned char>(in_[end]) & 0xC0) == 0x80) ++end;
        }
        std::size_t position = 0;
        for (std::size_t k = 0; k <= i_; ++k)
            if ((static_cast<unsigned char>(in_[k]) & 0xC0) != 0x80) ++position;
        return "re.error: unknown extension " + std::string(in_.substr(i_ + 1, end - i_ - 1)) +
               " at position " + std::to_string(position);
    }

    // MULTILINE can also be set inside the pattern, as Python's "(?m)" for the
    // whole pattern or "(?m:...)" for one group ("(?-m:...)" clears it), so
    // "$" follows the setting of the group it stands in.
    void open_group() {
        enclosing_multiline_.push_back(multiline_);
        if (i_ + 1 >= in_.size() || in_[i_ + 1] != '?') return;
        std::size_t end = i_ + 2;
        bool turns_off = false, sets = false, clears = false;
        for (; end < in_.size(); ++end) {
            const char f = in_[end];
            if (f == '-') {
                turns_off = true;
            } else if (std::string_view("aiLmsux").find(f) != std::string_view::npos) {
                if (f == 'm') (turns_off ? clears : sets) = true;
            } else {
                break;
            }
        }
        if (end == i_ + 2 || end == in_.size() || (in_[end] != ':' && in_[end] != ')')) return;
        if (sets) multiline_ = true;
        if (clears) multiline_ = false;
        // "(?m)" applies to the rest of the enclosing group: its own closing
        // parenthesis, which comes next, must keep the new setting.
        if (in_[end] == ')') enclosing_multiline_.back() = multiline_;
    }

    void close_group() {
        if (enclosing_multiline_.empty()) return;
        multiline_ = enclosing_multiline_.back();
        enclosing_multiline_.pop_back();
    }

    // A "]" right after "[" or "[^" belongs to the class.
    void open_class() {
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
    std::vector<bool> enclosing_multiline_;  // the setting outside each open group
    std::string out_;
    std::size_t i_ = 0;
    bool in_class_ = false;
    std::size_t close_ = std::string_view::npos;
    bool close_known_ = false;
    std::optional<std::string> error_;
};

}  // namespace

Result<std::string, RuntimeError> re_translate(std::string_view pattern, bool multiline) {
    return Translator(pattern, multiline).run();
}

}  // namespace tn
