// The tokenizer: typographic characters become ASCII first, and a sign belongs
// to a number only at the start or after a blank, an opening bracket or a
// separator, so "a-1" stays three tokens.
#include "search/question_tokens.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "py/unicode_props.hpp"
#include "pymath/number_readers.hpp"
#include "tn/ascii_text.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

constexpr double quiet_nan = std::numeric_limits<double>::quiet_NaN();

// Letters for words: ASCII, or Unicode alphabetic from U+00AA on (so "ª" and "º" count).
bool is_word_letter(char32_t c) {
    return ascii_is_letter(c) || (c >= 0xAA && uni_is_alphabetic(c));
}
bool is_word_start(char32_t c) {
    return c == '_' || is_word_letter(c);
}
bool is_word_inner(char32_t c) {
    return is_word_start(c) || ascii_is_digit(c) || (c >= 0xAA && uni_is_numeric(c));
}
// Any alphabetic character ends an exponent's digits: "1e3x" is 1 and the word "e3x".
bool is_any_letter(char32_t c) {
    return ascii_is_letter(c) || uni_is_alphabetic(c);
}

// "Thévenin", "Schrödinger": a Latin letter with an accent is read as its plain letter, as the pack
// writes its names. Zero for any other character.
char32_t plain_latin_letter(char32_t c) {
    // From U+00C0: one letter for each character of the Latin-1 letters, '-' where it is no accented
    // letter (the signs × and ÷, and Æ Ð Þ ß æ ð þ, which have no one plain letter).
    static constexpr char plain[] = "AAAAAA-CEEEEIIII-NOOOOO-OUUUUY--aaaaaa-ceeeeiiii-nooooo-ouuuuy-y";
    static_assert(sizeof plain == 0x100 - 0xC0 + 1);
    if (c < 0xC0 || c > 0xFF || plain[c - 0xC0] == '-') return 0;
    return static_cast<char32_t>(plain[c - 0xC0]);
}

// Typographic characters become their ASCII forms; "≤" and "≥" become two characters.
void append_normalised(std::u32string& out, char32_t c) {
    if (const char32_t letter = plain_latin_letter(c); letter != 0) {
        out.push_back(letter);
        return;
    }
    switch (c) {
        case 0x2212:
        case 0x2013:
        case 0x2014: out.push_back('-'); return;
        case 0x2018:
        case 0x2019: out.push_back('\''); return;
        case 0x201C:
        case 0x201D: out.push_back('"'); return;
        case 0x2264: out.append(U"<="); return;
        case 0x2265: out.append(U">="); return;
        case 0x22C5:
        case 0x00B7:
        case 0x00D7: out.push_back('*'); return;
        case 0x00A0: out.push_back(' '); return;
        default: out.push_back(c); return;
    }
}

std::u32string normalised_characters(std::string_view text) {
    std::u32string out;
    out.reserve(std::min(text.size(), question_chars_max) + 8);
    std::size_t pos = 0;
    for (std::size_t n = 0; n < question_chars_max && pos < text.size(); ++n) {
        // ASCII stays as it is.
        if (const auto b = static_cast<unsigned char>(text[pos]); b < 0x80) {
            out.push_back(b);
            ++pos;
            continue;
        }
        append_normalised(out, utf8_next(text, pos));
    }
    return out;
}

std::string encode(std::u32string_view chars) {
    if (std::ranges::all_of(chars, [](char32_t c) { return c < 0x80; })) {
        std::string out(chars.size(), '\0');
        for (std::size_t i = 0; i < chars.size(); ++i) out[i] = static_cast<char>(chars[i]);
        return out;
    }
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) utf8_append(out, c);
    return out;
}

// The white space of uni_is_white_space, with ASCII told without a call.
bool is_blank(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return uni_is_white_space(c);
}

std::u32string_view trim(std::u32string_view s) {
    while (!s.empty() && uni_is_white_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && uni_is_white_space(s.back())) s.remove_suffix(1);
    return s;
}

// The storage of a question's tokens once read (recycle_tokens), kept for the next question on the
// thread: a list of tokens is large, and the heap is slow to give and take back large blocks.
thread_local std::vector<QuestionToken> spare_tokens;

class Scanner {
  public:
    explicit Scanner(std::u32string chars) : s_(std::move(chars)) {}

    std::vector<QuestionToken> run() {
        out_ = std::exchange(spare_tokens, {});
        out_.clear();
        out_.reserve(std::min(s_.size() / 3 + 4, question_tokens_max));
        while (out_.size() < question_tokens_max) {
            while (k_ < s_.size() && is_blank(s_[k_])) ++k_;
            if (k_ >= s_.size()) break;
            space_before_ = k_ == 0 || is_blank(s_[k_ - 1]);
            scan_one();
        }
        // A resistor code's number and unit come as two tokens, the second past the limit.
        if (out_.size() > question_tokens_max) out_.resize(question_tokens_max);
        return std::move(out_);
    }

  private:
    char32_t at(std::size_t i) const { return i < s_.size() ? s_[i] : U'\0'; }

    // "2's complement", "1's complement": the complements named by a digit are the words "two's" and
    // "one's", not a number and a letter.
    bool try_digit_complement() {
        const char32_t digit = s_[k_];
        if ((digit != '1' && digit != '2') || (k_ > 0 && is_word_inner(s_[k_ - 1]))) return false;
        if (at(k_ + 1) != '\'' && at(k_ + 1) != U'\u2019') return false;
        if ((at(k_ + 2) != 's' && at(k_ + 2) != 'S') || is_word_inner(at(k_ + 3))) return false;
        std::size_t next = k_ + 3;
        while (next < s_.size() && (s_[next] == ' ' || s_[next] == '-')) ++next;
        static constexpr std::u32string_view complement = U"complement";
        for (std::size_t i = 0; i < complement.size(); ++i)
            if ((at(next + i) | 0x20) != complement[i]) return false;
        emit(encode(std::u32string_view(&s_[k_], 3)), TokenKind::Word, quiet_nan, k_ + 3);
        out_.back().lower = digit == '2' ? "two's" : "one's";
        return true;
    }

    void scan_one() {
        const char32_t c = s_[k_];
        if (c == '(' && try_parenthesised_list()) return;
        if (c == '[' && try_bracketed_list()) return;
        if (try_digit_complement()) return;
        if (starts_number()) return scan_number();
        if (is_word_start(c)) return scan_word();
        emit(encode(std::u32string_view(&s_[k_], 1)), TokenKind::Symbol, quiet_nan, k_ + 1);
    }

    void emit(std::string text, TokenKind kind, double number, std::size_t next, bool keep_lower = false) {
        QuestionToken& t = out_.emplace_back();
        t.text = std::move(text);
        if (keep_lower) {
            t.lower = t.text;
        } else if (ascii_only(t.text)) {  // most tokens: lowered here, byte by byte
            t.lower.resize(t.text.size());
            for (std::size_t i = 0; i < t.text.size(); ++i) t.lower[i] = ascii_lower(t.text[i]);
        } else {
            t.lower = uni_lower(t.text);
        }
        t.kind = kind;
        t.number = number;
        t.space_before = space_before_;
        k_ = next;
    }

    bool try_parenthesised_list() {
        std::size_t close = k_ + 1;
        while (close < s_.size() && s_[close] != '(' && s_[close] != ')') ++close;
        if (close >= s_.size() || s_[close] == '(') return false;
        std::vector<std::u32string_view> segments;
        const std::u32string_view inner(s_.data() + k_ + 1, close - k_ - 1);
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = inner.find(U',', start);
            segments.push_back(trim(inner.substr(start, comma == inner.npos ? inner.npos : comma - start)));
            if (comma == inner.npos) break;
            start = comma + 1;
        }
        if (segments.size() < 2) return false;
        std::string text = "(";
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const std::string segment = encode(segments[i]);
            if (!is_decimal_number_text(segment)) return false;
            if (i > 0) text += ", ";
            text += segment;
        }
        text += ")";
        emit(std::move(text), TokenKind::List, quiet_nan, close + 1, true);
        return true;
    }

    bool try_bracketed_list() {
        std::size_t depth = 0;
        for (std::size_t i = k_; i < s_.size(); ++i) {
            if (s_[i] == '[') ++depth;
            if (s_[i] == ']' && --depth == 0) {
                emit(encode(std::u32string_view(s_.data() + k_, i - k_ + 1)), TokenKind::List, quiet_nan,
                     i + 1);
                return true;
            }
        }
        return false;
    }

    bool sign_belongs_to_number() const {
        const bool digit_follows =
            ascii_is_digit(at(k_ + 1)) || (at(k_ + 1) == '.' && ascii_is_digit(at(k_ + 2)));
        if (!digit_follows) return false;
        if (k_ == 0) return true;
        const char32_t before = s_[k_ - 1];
        return is_blank(before) ||
               std::u32string_view(U"([{,=:;<>").find(before) != std::u32string_view::npos;
    }

    bool starts_number() const {
        const char32_t c = s_[k_];
        if (ascii_is_digit(c)) return true;
        if (c == '.') return ascii_is_digit(at(k_ + 1));
        return (c == '+' || c == '-') && sign_belongs_to_number();
    }

    void scan_number() {
        std::size_t e = k_;
        if (s_[e] == '+' || s_[e] == '-') ++e;
        const std::size_t lead = e;
        while (ascii_is_digit(at(e))) ++e;
        const std::size_t groups_end = thousands_end(lead, e);
        const bool grouped = groups_end != e;
        e = groups_end;
        if (at(e) == '.' && ascii_is_digit(at(e + 1))) {
            ++e;
            while (ascii_is_digit(at(e))) ++e;
        }
        if (at(e) == 'e' || at(e) == 'E') {
            std::size_t x = e + 1;
            if (at(x) == '+' || at(x) == '-') ++x;
            if (ascii_is_digit(at(x))) {
                while (ascii_is_digit(at(x))) ++x;
                if (!(x < s_.size() && is_any_letter(s_[x]))) e = x;
            }
        }
        if (!grouped && scan_resistor_code(e)) return;
        std::string typed = encode(std::u32string_view(s_.data() + k_, e - k_));
        std::string text = typed;
        std::erase(text, ',');
        const double value = decimal_number_value(text);
        emit(std::move(text), TokenKind::Number, value, e);
        if (grouped) out_.back().typed = std::move(typed);
    }

    // "1,000 ohm", "2,200,000": a comma before each group of three digits marks thousands. The lead
    // is one to three digits and no lone 0 ("0,5" is a decimal comma, which is not read), and no
    // blank stands in the number, so "1, 2, 3" and "100, 200" stay lists; "1,000,5" is neither.
    // The end of the groups, or `end` when the digits from `lead` are no such number.
    std::size_t thousands_end(std::size_t lead, std::size_t end) const {
        const std::size_t digits = end - lead;
        if (digits == 0 || digits > 3 || (s_[lead] == '0')) return end;
        std::size_t e = end;
        while (at(e) == ',' && ascii_is_digit(at(e + 1)) && ascii_is_digit(at(e + 2)) &&
               ascii_is_digit(at(e + 3)) && !ascii_is_digit(at(e + 4)))
            e += 4;
        if (at(e) == ',' && ascii_is_digit(at(e + 1))) return end;
        return e;
    }

    // "4k7", "10k", "0R5": a resistance written as on a schematic becomes its number and unit,
    // unless a unit follows ("4k7 V" is no resistance). e is the end of the number's digits.
    bool scan_resistor_code(std::size_t e) {
        if (!ascii_is_digit(s_[k_])) return false;
        std::size_t end = e + 1;
        while (ascii_is_digit(at(end))) ++end;
        // "10k." ends a sentence; "4k7.5" is no code.
        if (e >= s_.size() || is_word_inner(at(end)) || at(end) == '-' ||
            (at(end) == '.' && ascii_is_digit(at(end + 1))))
            return false;
        const auto code = read_resistor_code(encode(std::u32string_view(s_.data() + k_, end - k_)));
        if (!code) return false;
        std::size_t next = end;
        while (next < s_.size() && is_blank(s_[next])) ++next;
        std::size_t word_end = next;
        while (word_end < s_.size() && is_word_inner(s_[word_end])) ++word_end;
        if (word_end > next && parse_unit(encode(std::u32string_view(s_.data() + next, word_end - next))))
            return false;
        const double value = decimal_number_value(code->number);
        std::string typed = encode(std::u32string_view(s_.data() + k_, end - k_));
        emit(code->number, TokenKind::Number, value, end);
        out_.back().typed = std::move(typed);
        space_before_ = false;
        emit(std::string(code->unit), TokenKind::Word, quiet_nan, end);
        out_.back().implied = true;
        return true;
    }

    void scan_word() {
        std::size_t e = k_ + 1;
        while (e < s_.size()) {
            const char32_t c = s_[e];
            if (is_word_inner(c)) {
                ++e;
            } else if ((c == '-' || c == '\'') && e + 1 < s_.size() && is_word_letter(s_[e + 1])) {
                e += 2;
            } else {
                break;
            }
        }
        emit(encode(std::u32string_view(s_.data() + k_, e - k_)), TokenKind::Word, quiet_nan, e);
    }

    std::u32string s_;
    std::size_t k_ = 0;
    bool space_before_ = false;
    std::vector<QuestionToken> out_{};
};

// Number words for whole numbers below a million and decimals ("twelve", "twenty-four", "two
// hundred and twenty", "four point seven"), read only before a unit so that "two resistors" and
// "three variables" stay words.
constexpr std::string_view ones_words[] = {"zero",    "one",     "two",       "three",    "four",
                                           "five",    "six",     "seven",     "eight",    "nine",
                                           "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                           "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::string_view tens_words[] = {"twenty", "thirty",  "forty",  "fifty",
                                           "sixty",  "seventy", "eighty", "ninety"};

std::optional<int> ones_value(std::string_view w) {
    for (std::size_t i = 0; i < std::size(ones_words); ++i)
        if (w == ones_words[i]) return static_cast<int>(i);
    return std::nullopt;
}

// The first three bytes of a word as one number.
std::uint32_t opening_of(std::string_view w) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(w[i]));
    };
    return byte(0) | byte(1) << 8 | byte(2) << 16;
}

// Every number word has three letters or more and opens as one of the words of the tables: most
// words are no number word at the first look, without a comparison with every word of the tables.
bool may_be_number_word(std::string_view w) {
    // The letters that open a number word, one bit each: most words open with another.
    static constexpr std::uint32_t first_letters = [] {
        std::uint32_t letters = 0;
        for (std::string_view n : ones_words) letters |= std::uint32_t{1} << (n[0] - 'a');
        for (std::string_view n : tens_words) letters |= std::uint32_t{1} << (n[0] - 'a');
        return letters;
    }();
    if (w.size() < 3 || w[0] < 'a' || w[0] > 'z' || (first_letters >> (w[0] - 'a') & 1) == 0) return false;
    static const std::vector<std::uint32_t> openings = [] {
        std::vector<std::uint32_t> all;
        for (std::string_view n : ones_words) all.push_back(opening_of(n));
        for (std::string_view n : tens_words) all.push_back(opening_of(n));
        std::ranges::sort(all);
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return w.size() >= 3 && std::ranges::binary_search(openings, opening_of(w));
}

std::optional<int> whole_value(std::string_view w) {
    if (!may_be_number_word(w)) return std::nullopt;
    if (const auto ones = ones_value(w)) return ones;
    for (std::size_t i = 0; i < std::size(tens_words); ++i) {
        if (!w.starts_with(tens_words[i])) continue;
        const std::string_view rest = w.substr(tens_words[i].size());
        const int tens = 20 + 10 * static_cast<int>(i);
        if (rest.empty()) return tens;
        const auto ones = rest.starts_with('-') ? ones_value(rest.substr(1)) : std::nullopt;
        if (ones && *ones >= 1 && *ones <= 9) return tens + *ones;
    }
    return std::nullopt;
}

bool is_word(const QuestionToken& t) {
    return t.kind == TokenKind::Word;
}

bool is_word_at(const std::vector<QuestionToken>& tokens, std::size_t i, std::string_view lower) {
    return i < tokens.size() && is_word(tokens[i]) && tokens[i].lower == lower;
}

// A number below a hundred written as one word at i, with the index after it.
std::optional<std::pair<int, std::size_t>> below_hundred(const std::vector<QuestionToken>& tokens,
                                                         std::size_t i) {
    if (i >= tokens.size() || !is_word(tokens[i])) return std::nullopt;
    const auto value = whole_value(tokens[i].lower);
    if (!value) return std::nullopt;
    return std::pair{*value, i + 1};
}

// "and" joins the rest of a number only when a number word follows it: in "two hundred and 220
// ohm" it joins two values of a list. The rest is found by `part` and is never zero.
template <class Part>
std::optional<std::pair<int, std::size_t>> number_rest(const std::vector<QuestionToken>& tokens,
                                                       std::size_t i, Part part) {
    const auto rest = part(tokens, is_word_at(tokens, i, "and") ? i + 1 : i);
    if (rest && rest->first >= 1) return rest;
    return std::nullopt;
}

// "seven", "two hundred", "three hundred and thirty": below a thousand.
std::optional<std::pair<int, std::size_t>> below_thousand(const std::vector<QuestionToken>& tokens,
                                                          std::size_t i) {
    auto first = below_hundred(tokens, i);
    if (!first || !is_word_at(tokens, first->second, "hundred")) return first;
    if (first->first < 1 || first->first > 9) return std::nullopt;
    int value = first->first * 100;
    std::size_t end = first->second + 1;
    if (const auto rest = number_rest(tokens, end, below_hundred)) {
        value += rest->first;
        end = rest->second;
    }
    return std::pair{value, end};
}

// A whole number below a million: "one thousand five hundred", "twelve thousand and six".
std::optional<std::pair<int, std::size_t>> whole_in_words(const std::vector<QuestionToken>& tokens,
                                                          std::size_t i) {
    auto first = below_thousand(tokens, i);
    if (!first || !is_word_at(tokens, first->second, "thousand")) return first;
    if (first->first < 1) return std::nullopt;
    int value = first->first * 1000;
    std::size_t end = first->second + 1;
    if (const auto rest = number_rest(tokens, end, below_thousand)) {
        value += rest->first;
        end = rest->second;
    }
    return std::pair{value, end};
}

// The number written in words from token i on: its decimal text and the tokens it spans.
std::optional<std::pair<std::string, std::size_t>> number_in_words(const std::vector<QuestionToken>& tokens,
                                                                   std::size_t i) {
    const auto whole = whole_in_words(tokens, i);
    if (!whole) return std::nullopt;
    std::string text = std::to_string(whole->first);
    std::size_t end = whole->second;
    if (end + 1 < tokens.size() && is_word_at(tokens, end, "point")) {
        std::string digits;
        std::size_t d = end + 1;
        for (; d < tokens.size() && is_word(tokens[d]); ++d) {
            const auto digit = ones_value(tokens[d].lower);
            if (!digit || *digit > 9) break;
            digits += static_cast<char>('0' + *digit);
        }
        if (!digits.empty()) {
            text += "." + digits;
            end = d;
        }
    }
    // "twelve volts"; "a function of three variables" counts the function's variables as a number.
    if (end >= tokens.size() || !is_word(tokens[end]) ||
        !(parse_unit(tokens[end].text) || tokens[end].lower == "variables"))
        return std::nullopt;
    return std::pair{std::move(text), end - i};
}

bool is_symbol_at(const std::vector<QuestionToken>& tokens, std::size_t i, std::string_view text) {
    return i < tokens.size() && tokens[i].kind == TokenKind::Symbol && tokens[i].text == text;
}

// The digits of an exponent written after "^" at i, or in superscripts ("10³", "10⁻³"): its
// decimal text and the tokens it spans; none when nothing there is an exponent.
std::optional<std::pair<std::string, std::size_t>> power_exponent(const std::vector<QuestionToken>& tokens,
                                                                  std::size_t i) {
    if (is_symbol_at(tokens, i, "^")) {
        std::size_t d = i + 1;
        std::string sign;
        if (is_symbol_at(tokens, d, "-") || is_symbol_at(tokens, d, "+")) sign = tokens[d++].text;
        if (d >= tokens.size() || tokens[d].kind != TokenKind::Number ||
            !std::ranges::all_of(tokens[d].text, [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::pair{sign + tokens[d].text, d + 1 - i};
    }
    static constexpr std::string_view superscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string digits;
    std::size_t d = i;
    if (is_symbol_at(tokens, d, "⁻") && !tokens[d].space_before) {
        digits = "-";
        ++d;
    }
    for (; d < tokens.size() && tokens[d].kind == TokenKind::Symbol && !tokens[d].space_before; ++d) {
        const auto digit = std::ranges::find(superscripts, tokens[d].text);
        if (digit == std::end(superscripts)) break;
        digits += static_cast<char>('0' + (digit - std::begin(superscripts)));
    }
    if (digits.empty() || digits == "-") return std::nullopt;
    return std::pair{std::move(digits), d - i};
}

// "10-6" in "4.7 x 10-6": an exponent typed against the ten with its sign and no "^", as sheets
// often print it.
std::optional<std::pair<std::string, std::size_t>> bare_exponent(const std::vector<QuestionToken>& tokens,
                                                                 std::size_t i) {
    if (!(is_symbol_at(tokens, i, "-") || is_symbol_at(tokens, i, "+")) || tokens[i].space_before ||
        i + 1 >= tokens.size() || tokens[i + 1].kind != TokenKind::Number || tokens[i + 1].space_before ||
        !std::ranges::all_of(tokens[i + 1].text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::pair{(tokens[i].text == "-" ? "-" : "") + tokens[i + 1].text, std::size_t{2}};
}

struct PowerOfTen {
    std::size_t count = 0;  // the tokens it spans
    std::string exponent{};
};

// "4.7 x 10^3", "2.2 × 10⁻⁶", "1.5*10^-3", "4.7x10-6": a number times a power of ten, read as the one
// number it writes ("4.7e3", the nearest double to the decimal, not 4.7 times 1000 rounded twice).
// None for any other text.
std::optional<PowerOfTen> times_power_of_ten(const std::vector<QuestionToken>& tokens, std::size_t i) {
    if (tokens[i].kind != TokenKind::Number || !tokens[i].typed.empty() || i + 2 >= tokens.size() ||
        (i > 0 && is_symbol_at(tokens, i - 1, "^")))
        return std::nullopt;
    const QuestionToken& times = tokens[i + 1];
    // "4.7x10-6": the sign and the ten typed as one word.
    std::size_t ten = i + 2;
    if (times.kind == TokenKind::Word && times.lower == "x10") {
        ten = i + 1;
    } else if (!is_symbol_at(tokens, i + 1, "*") && !(times.kind == TokenKind::Word && times.lower == "x")) {
        return std::nullopt;
    } else if (tokens[i + 2].kind != TokenKind::Number || tokens[i + 2].text != "10") {
        return std::nullopt;
    }
    auto exponent = power_exponent(tokens, ten + 1);
    if (!exponent) exponent = bare_exponent(tokens, ten + 1);
    if (!exponent) return std::nullopt;
    return PowerOfTen{ten + 1 - i + exponent->second, std::move(exponent->first)};
}

std::string typed_span(const std::vector<QuestionToken>& tokens, std::size_t first, std::size_t count) {
    std::string out;
    for (std::size_t i = first; i < first + count; ++i) {
        if (i != first && tokens[i].space_before) out += ' ';
        out += tokens[i].text;
    }
    return out;
}

void read_power_of_ten(std::vector<QuestionToken>& tokens, std::size_t i, const PowerOfTen& power) {
    QuestionToken& t = tokens[i];
    t.typed = typed_span(tokens, i, power.count);
    t.text = t.text + "e" + power.exponent;
    t.lower = t.text;
    t.number = decimal_number_value(t.text);
}

// "a 470n capacitor", "a 4n7 capacitor", "a 10u inductor": a value with its prefix letter typed
// against it, as a parts list writes it, takes its unit from the component it names. The number's
// text and the unit; none for any other text.
std::optional<std::pair<std::string, std::string>> component_code(const std::vector<QuestionToken>& tokens,
                                                                  std::size_t i) {
    if (tokens[i].kind != TokenKind::Number || !tokens[i].typed.empty() || i + 2 >= tokens.size() ||
        !std::ranges::all_of(tokens[i].text, [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return std::nullopt;
    const QuestionToken& code = tokens[i + 1];
    const QuestionToken& noun = tokens[i + 2];
    if (code.kind != TokenKind::Word || code.space_before || noun.kind != TokenKind::Word)
        return std::nullopt;
    const bool capacitor = noun.lower == "capacitor" || noun.lower == "capacitors";
    const bool inductor = noun.lower == "inductor" || noun.lower == "inductors";
    if (!capacitor && !inductor) return std::nullopt;
    const std::string_view letters = capacitor ? "pnu" : "um";
    std::string_view text = code.text;
    std::string prefix;
    if (text.starts_with("µ") || text.starts_with("μ")) {
        prefix = "u";
        text.remove_prefix(std::string_view("µ").size());
    } else if (!text.empty() && letters.find(text[0]) != std::string_view::npos) {
        prefix = std::string(1, text[0]);
        text.remove_prefix(1);
    } else {
        return std::nullopt;
    }
    if (!std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    // "4n7" is 4.7 nF: the digits after the letter are the decimals.
    if (!text.empty() && tokens[i].text.find('.') != std::string::npos) return std::nullopt;
    std::string number = tokens[i].text;
    if (!text.empty()) number += "." + std::string(text);
    return std::pair{std::move(number), prefix + (capacitor ? "F" : "H")};
}

// "R1 = 1 k", "2.2 M": a prefix letter on its own after a number is a resistance as schematics
// write it ("1 k" is 1 kohm). A letter that is assigned ("k = 2"), opens a unit ("k/V") or stands
// before a unit of its own ("10 k ohm", which is no unit written apart) is no such resistance.
std::optional<std::string_view> spaced_prefix(const std::vector<QuestionToken>& tokens, std::size_t i) {
    if (tokens[i].kind != TokenKind::Number || i + 1 >= tokens.size()) return std::nullopt;
    const QuestionToken& letter = tokens[i + 1];
    // "300 K" is a temperature: only a letter that is no unit of its own.
    if (letter.kind != TokenKind::Word || (letter.text != "k" && letter.text != "M") ||
        parse_unit(letter.text))
        return std::nullopt;
    if (i + 2 < tokens.size()) {
        const QuestionToken& next = tokens[i + 2];
        if (next.text == "=" || next.text == ":") return std::nullopt;
        if (!next.space_before && (next.text == "/" || next.text == "^" || next.text == "*"))
            return std::nullopt;
        if (next.kind == TokenKind::Word && parse_unit(next.text)) return std::nullopt;
    }
    return letter.text == "M" ? "Mohm" : "kohm";
}

// "2.2K resistors", "4.7K, 10K and 2.2K resistors": a capital K typed against a number is a kelvin
// ("300K") unless the values are of resistors, where schematics write kilohms so.
bool kilo_before_resistors(const std::vector<QuestionToken>& tokens, std::size_t i) {
    if (tokens[i].kind != TokenKind::Number || i + 2 >= tokens.size()) return false;
    const QuestionToken& letter = tokens[i + 1];
    if (letter.kind != TokenKind::Word || letter.space_before || letter.text != "K") return false;
    // Past the list's other values to the noun they are of.
    for (std::size_t j = i + 2; j < tokens.size() && j < i + 14; ++j) {
        const QuestionToken& t = tokens[j];
        if (t.kind == TokenKind::Word && (t.lower == "resistor" || t.lower == "resistors")) return true;
        const bool listing = t.kind == TokenKind::Number || t.text == "," || t.lower == "and" ||
                             t.lower == "or" || t.text == "K" || t.lower == "k" || t.lower == "kohm";
        if (!listing) return false;
    }
    return false;
}

// "68k ohms", "2.2k Ω": a prefix letter typed against the number, then a unit of resistance written
// apart, is that unit with the prefix.
std::optional<std::string_view> prefix_before_ohms(const std::vector<QuestionToken>& tokens, std::size_t i) {
    if (tokens[i].kind != TokenKind::Number || i + 2 >= tokens.size()) return std::nullopt;
    const QuestionToken& letter = tokens[i + 1];
    const QuestionToken& unit = tokens[i + 2];
    if (letter.kind != TokenKind::Word || letter.space_before || (letter.text != "k" && letter.text != "M") ||
        unit.kind != TokenKind::Word || !unit.space_before)
        return std::nullopt;
    const auto ohm = parse_unit("ohm");
    const auto written = parse_unit(unit.text);
    if (!ohm || !written || written->dimension != ohm->dimension || written->scale != 1.0)
        return std::nullopt;
    return letter.text == "M" ? "Mohm" : "kohm";
}

std::vector<QuestionToken> with_number_forms_read(std::vector<QuestionToken> tokens) {
    // Most questions hold none of the forms: they keep their tokens where they are.
    bool any = false;
    for (std::size_t i = 0; i < tokens.size() && !any; ++i)  // all open with a number
        any = tokens[i].kind == TokenKind::Number &&
              (times_power_of_ten(tokens, i) || spaced_prefix(tokens, i) || prefix_before_ohms(tokens, i) ||
               component_code(tokens, i) || kilo_before_resistors(tokens, i));
    if (!any) return tokens;
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size();) {
        if (const auto power = times_power_of_ten(tokens, i)) {
            read_power_of_ten(tokens, i, *power);
            out.push_back(std::move(tokens[i]));
            i += power->count;
            continue;
        }
        if (kilo_before_resistors(tokens, i)) {
            out.push_back(std::move(tokens[i]));
            QuestionToken letter = std::move(tokens[i + 1]);
            letter.typed = std::move(letter.text);
            letter.text = "kohm";
            letter.lower = "kohm";
            out.push_back(std::move(letter));
            i += 2;
            continue;
        }
        if (auto code = component_code(tokens, i)) {
            QuestionToken number = std::move(tokens[i]);
            QuestionToken unit = std::move(tokens[i + 1]);
            number.typed = number.text + unit.text;
            number.text = std::move(code->first);
            number.lower = number.text;
            number.number = decimal_number_value(number.text);
            unit.text = std::move(code->second);
            unit.lower = uni_lower(unit.text);
            unit.implied = true;
            out.push_back(std::move(number));
            out.push_back(std::move(unit));
            i += 2;
            continue;
        }
        if (const auto unit = prefix_before_ohms(tokens, i)) {
            out.push_back(std::move(tokens[i]));
            QuestionToken letter = std::move(tokens[i + 1]);
            letter.typed = letter.text + " " + tokens[i + 2].text;
            letter.text = std::string(*unit);
            letter.lower = uni_lower(letter.text);
            out.push_back(std::move(letter));
            i += 3;
            continue;
        }
        if (const auto unit = spaced_prefix(tokens, i)) {
            out.push_back(std::move(tokens[i]));
            QuestionToken letter = std::move(tokens[i + 1]);
            letter.typed = std::move(letter.text);
            letter.text = std::string(*unit);
            letter.lower = uni_lower(letter.text);
            out.push_back(std::move(letter));
            i += 2;
            continue;
        }
        out.push_back(std::move(tokens[i++]));
    }
    return out;
}

// "correct the power factor to unity": unity as the value a change goes to is 1; "unity gain" and
// "unity feedback" name a kind of amplifier or loop.
// before: the token before i, which may have been moved on already.
bool is_unity_value(const std::vector<QuestionToken>& tokens, std::size_t i, const QuestionToken* before) {
    if (tokens[i].lower.size() != 5 || !is_word_at(tokens, i, "unity") || before == nullptr ||
        !is_word(*before) || before->lower != "to")
        return false;
    return i + 1 == tokens.size() || tokens[i + 1].kind == TokenKind::Symbol ||
           is_word_at(tokens, i + 1, "power");
}

std::vector<QuestionToken> with_number_words_read(std::vector<QuestionToken> tokens) {
    // Most questions write their numbers in digits: they keep their tokens where they are.
    // A number in words opens with a word that may be one (may_be_number_word): the others are passed
    // at a look.
    bool any = false;
    for (std::size_t i = 0; i < tokens.size() && !any; ++i)
        any = (is_word(tokens[i]) && may_be_number_word(tokens[i].lower) &&
               number_in_words(tokens, i).has_value()) ||
              is_unity_value(tokens, i, i == 0 ? nullptr : &tokens[i - 1]);
    if (!any) return tokens;
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size();) {
        if (is_unity_value(tokens, i, out.empty() ? nullptr : &out.back())) {
            QuestionToken t = std::move(tokens[i++]);
            t.kind = TokenKind::Number;
            t.number = 1.0;
            t.typed = std::move(t.text);
            t.text = "1";
            t.lower = "1";
            out.push_back(std::move(t));
            continue;
        }
        if (auto number = number_in_words(tokens, i)) {
            QuestionToken t = std::move(tokens[i]);
            t.kind = TokenKind::Number;
            t.number = decimal_number_value(number->first);
            t.lower = number->first;
            t.text = std::move(number->first);
            out.push_back(std::move(t));
            i += number->second;
            continue;
        }
        out.push_back(std::move(tokens[i++]));
    }
    return out;
}

}  // namespace

bool is_number_word(std::string_view lower) {
    return whole_value(lower).has_value() || lower == "hundred" || lower == "thousand";
}

bool is_decimal_number_text(std::string_view t) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i - from;
    };
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == t.size();
}

double decimal_number_value(std::string_view text) {
    // Python's float() reading: the nearest double, infinity past the range.
    const std::optional<double> x = parse_float_text(text);
    return x ? *x : quiet_nan;
}

void recycle_tokens(std::vector<QuestionToken>&& tokens) {
    tokens.clear();
    if (tokens.capacity() > spare_tokens.capacity()) spare_tokens = std::move(tokens);
}

std::vector<QuestionToken> tokenize_question(std::string_view text) {
    return with_number_words_read(with_number_forms_read(Scanner(normalised_characters(text)).run()));
}

}  // namespace tn
