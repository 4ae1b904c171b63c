// The tokeniser works on code points: identifiers may hold any letter, and
// every other character beyond ASCII is refused rather than misread.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "py/unicode_props.hpp"
#include "symparse/formula_token.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

constexpr std::array<std::u32string_view, 5> three_char_ops = {U"**=", U"//=", U">>=", U"<<=", U"..."};
// An operator the parser has no rule for, such as "+=" or "->", is still one token here and is
// refused there.
constexpr std::array<std::u32string_view, 19> two_char_ops = {U"**", U"//", U"<<", U">>", U"<=", U">=", U"==",
                                                              U"!=", U"->", U":=", U"+=", U"-=", U"*=", U"/=",
                                                              U"%=", U"&=", U"|=", U"^=", U"@="};
// "!" is not listed, so it is read only as part of "!=", and "5!" does not tokenise.
constexpr std::u32string_view one_char_ops = U"+-*/%@&|^~<>()[]{},:.;=";
constexpr std::u32string_view string_prefix_letters = U"rRbBuUfF";

bool is_ascii_alnum(char32_t c) {
    return ascii_is_digit(c) || ascii_is_letter(c);
}
bool is_quote(char32_t c) {
    return c == '\'' || c == '"';
}

std::string to_utf8(std::u32string_view cs) {
    std::string out;
    out.reserve(cs.size());
    for (const char32_t c : cs) utf8_append(out, c);
    return out;
}

// Makes one forward pass. run looks at the character at i_ and hands over to a reader, which moves
// i_ past what it took and appends one token. A reader that returns false ends the run, so it need
// not restore anything. One object reads one text, because finish moves the tokens out.
class Tokenizer {
  public:
    explicit Tokenizer(std::u32string_view text) : s_(text) {}

    std::optional<std::vector<FormulaToken>> run() {
        // At most one token a code point and the End: the vector never grows and moves its strings.
        tokens_.reserve(s_.size() + 1);
        while (i_ < s_.size()) {
            const char32_t c = s_[i_];
            if (c == '\t' || c == '\f' || c == ' ') {
                ++i_;
            } else if (c == '\n' || c == '\r') {
                // Inside brackets a line break is only white space, so a formula may span several
                // lines there.
                if (depth_ > 0) {
                    ++i_;
                    continue;
                }
                // At depth 0 a line break ends the formula: only blank or comment lines may follow.
                if (!rest_is_blank()) return std::nullopt;
                return finish();
            } else if (c == '#') {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else if (c == '\\') {
                if (i_ + 1 >= s_.size() || (s_[i_ + 1] != '\n' && s_[i_ + 1] != '\r')) return std::nullopt;
                // A continued line may end in CR LF: both characters are its one line break.
                i_ += s_.substr(i_ + 1, 2) == U"\r\n" ? 3 : 2;
            } else if (ascii_is_digit(c) || (c == '.' && i_ + 1 < s_.size() && ascii_is_digit(s_[i_ + 1]))) {
                read_number();
            } else if (c == '_' || uni_is_alphabetic(c)) {
                if (!read_identifier()) return std::nullopt;
            } else if (is_quote(c)) {
                if (!read_string()) return std::nullopt;
            } else if (!read_operator()) {
                return std::nullopt;
            }
        }
        if (depth_ != 0) return std::nullopt;
        return finish();
    }

  private:
    std::vector<FormulaToken> finish() {
        tokens_.push_back({FormulaTokenKind::End, {}});
        return std::move(tokens_);
    }

    // Starts at the line break itself, so with a plain newline the first line checked is empty. A
    // following line "# note" passes, while a following "y" makes the whole text fail.
    bool rest_is_blank() const {
        std::u32string_view rest = s_.substr(i_);
        while (true) {
            const std::size_t end = rest.find(U'\n');
            std::u32string_view line = rest.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            while (!line.empty() && uni_is_white_space(line.front())) line.remove_prefix(1);
            while (!line.empty() && uni_is_white_space(line.back())) line.remove_suffix(1);
            if (!line.empty() && line.front() != '#') return false;
            if (end == std::u32string_view::npos) return true;
            rest.remove_prefix(end + 1);
        }
    }

    // Takes letters, digits, points and underscores without validating them: "1.2.3" is one token,
    // left for read_number_literal to judge. A sign is taken only straight after e or E, so "1e-5"
    // is one token and "1-5" is three.
    void read_number() {
        const std::size_t start = i_;
        while (i_ < s_.size()) {
            const char32_t c = s_[i_];
            if (is_ascii_alnum(c) || c == '.' || c == '_') {
                ++i_;
            } else if ((c == '+' || c == '-') && (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E') &&
                       !is_hex_start(start)) {
                ++i_;
            } else {
                break;
            }
        }
        tokens_.push_back({FormulaTokenKind::Number, to_utf8(s_.substr(start, i_ - start))});
    }

    // In a hexadecimal literal e is a digit, so "0x1e+2" has to split into 0x1e, + and 2. The
    // length test keeps start + 1 within what has been read.
    bool is_hex_start(std::size_t start) const {
        return i_ - start >= 2 && s_[start] == '0' && (s_[start + 1] == 'x' || s_[start + 1] == 'X');
    }

    bool read_identifier() {
        const std::size_t start = i_;
        while (i_ < s_.size() && (s_[i_] == '_' || uni_is_alphabetic(s_[i_]) || uni_is_number(s_[i_]))) ++i_;
        const std::u32string_view word = s_.substr(start, i_ - start);
        // One or two prefix letters directly before a quote belong to the string, so read_string
        // takes over and no Name is added. Anywhere else the same letters are an ordinary name, as
        // the f in "f(x)".
        const bool is_prefix = word.size() <= 2 && std::ranges::all_of(word, [](char32_t c) {
                                   return string_prefix_letters.find(c) != std::u32string_view::npos;
                               });
        if (is_prefix && i_ < s_.size() && is_quote(s_[i_])) return read_string();
        tokens_.push_back({FormulaTokenKind::Name, to_utf8(word)});
        return true;
    }

    bool read_string() {
        const char32_t q = s_[i_];
        const std::size_t n = s_.size();
        std::size_t j = i_ + 1;
        // Three quotes in a row open a string that may span lines. An empty string in single
        // quotes has no third quote, so it falls through and closes at once in the last loop.
        if (i_ + 2 < n && s_[i_ + 1] == q && s_[i_ + 2] == q) {
            j = i_ + 3;
            if (n - j < 3) return false;
            while (j < n) {
                if (s_[j] == '\\') {
                    // Skips the escaped character too, so an escaped quote does not close the
                    // string. j may land one past the end; the loop test then stops and the string
                    // counts as unclosed.
                    j += 2;
                } else if (s_[j] == q && j + 2 < n && s_[j + 1] == q && s_[j + 2] == q) {
                    return close_string(j + 3);
                } else {
                    ++j;
                }
            }
            return false;
        }
        while (j < n) {
            if (s_[j] == '\\') {
                j += 2;
            } else if (s_[j] == '\n') {
                return false;
            } else if (s_[j] == q) {
                return close_string(j + 1);
            } else {
                ++j;
            }
        }
        return false;
    }

    // i_ moves only now that the closing quote has been found; end is the position just after it.
    bool close_string(std::size_t end) {
        i_ = end;
        tokens_.push_back({FormulaTokenKind::String, {}});
        return true;
    }

    // Longer operators are tried first, since "**=" would otherwise be read as "**" and "=".
    bool read_operator() {
        const std::u32string_view rest = s_.substr(i_);
        std::size_t length = 0;
        if (std::ranges::any_of(three_char_ops, [&](std::u32string_view op) { return rest.starts_with(op); }))
            length = 3;
        else if (std::ranges::any_of(two_char_ops,
                                     [&](std::u32string_view op) { return rest.starts_with(op); }))
            length = 2;
        else if (one_char_ops.find(rest.front()) != std::u32string_view::npos)
            length = 1;
        else
            return false;
        if (length == 1) {
            const char32_t c = rest.front();
            if (c == '(' || c == '[' || c == '{') ++depth_;
            if (c == ')' || c == ']' || c == '}') {
                // depth_ counts all bracket shapes together, so a pair such as "(]" passes here
                // and is refused by the parser. A closer with nothing open fails at once, which
                // keeps depth_ from going negative.
                if (depth_ == 0) return false;
                --depth_;
            }
        }
        tokens_.push_back({FormulaTokenKind::Op, to_utf8(rest.substr(0, length))});
        i_ += length;
        return true;
    }

    std::u32string_view s_;
    std::size_t i_ = 0;
    std::int32_t depth_ = 0;
    std::vector<FormulaToken> tokens_;
};

}  // namespace

std::optional<std::vector<FormulaToken>> formula_tokenize(std::string_view utf8) {
    // The Tokenizer holds only a view of this string, so it has to be a local that outlives the
    // run.
    const std::u32string code_points = utf8_decode(utf8);
    return Tokenizer(code_points).run();
}

}  // namespace tn
