// Two scanners that recognise Boolean texts without evaluating them: an expression
// of a few variables, and a values text such as "A=1, B=0". Both give none at the
// first character they do not expect; the caller then treats the text as ordinary.
#include <algorithm>
#include <array>

#include "figures/figure_texts.hpp"
#include "py/unicode_props.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

// The length limit counts bytes, so an operator such as U+2227 uses three of the 400.
constexpr std::size_t max_boolean_text_bytes = 400;
constexpr std::size_t max_boolean_variables = 6;

bool is_word_char(char c) {
    return ascii_is_letter(c) || ascii_is_digit(c) || c == '_';
}
// The white space of values texts: ASCII only, and no vertical tab.
bool is_ascii_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Operators are recognised one character at a time, so "&&" simply counts as two operator
// characters.
bool is_operator_char(char32_t c) {
    constexpr std::array<char32_t, 13> operators = {U'!',      U'&',      U'^',      U'|',      U'~',
                                                    U'\u00AC', U'\u2192', U'\u2194', U'\u21D2', U'\u21D4',
                                                    U'\u2227', U'\u2228', U'\u2295'};
    return std::find(operators.begin(), operators.end(), c) != operators.end();
}

// The word must already be in lower case; the caller lowers it, so "AND" and "and" are both
// operators.
bool is_operator_word(std::string_view lower) {
    constexpr std::array<std::string_view, 9> words = {"or",  "and",  "not",  "xor",    "iff",
                                                       "nor", "nand", "xnor", "implies"};
    return std::find(words.begin(), words.end(), lower) != words.end();
}

}  // namespace

// Collects the variables of a Boolean text with their byte ranges. Only the kinds of token are
// checked, not their order or the balance of parentheses, so a result does not mean that the
// expression parses. For "A and not B" the uses are A at 0 to 1 and B at 10 to 11, the end being
// exclusive.
std::optional<ExpressionVariables> expression_variables(std::string_view text) {
    if (text.size() > max_boolean_text_bytes) return std::nullopt;
    ExpressionVariables found;
    bool has_operator = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char byte = text[pos];
        // Words are read whole before anything else, so digits inside a name such as "A1" never
        // reach the test for constants. Names consist of ASCII letters, digits and underscores.
        if (ascii_is_letter(byte) || byte == '_') {
            while (pos < text.size() && is_word_char(text[pos])) ++pos;
            const std::string_view word = text.substr(start, pos - start);
            const std::string lower = ascii_lower(word);
            if (is_operator_word(lower))
                has_operator = true;
            else if (lower != "true" && lower != "false")
                found.uses.push_back({start, pos, std::string(word)});
            continue;
        }
        if (byte == '0' || byte == '1') {
            ++pos;
            // "10", "1a" and "0.5" are numbers or words, not constants.
            if (pos < text.size() &&
                (text[pos] == '.' || ascii_is_letter(text[pos]) || ascii_is_digit(text[pos])))
                return std::nullopt;
            continue;
        }
        if (byte == '-' || byte == '=') {
            // Accepts "->" and "=>". A lone "=" or "-" refuses the text, so "A=1" is not taken for
            // an expression. The length test must come before the read of the next byte.
            if (pos + 1 >= text.size() || text[pos + 1] != '>') return std::nullopt;
            pos += 2;
            has_operator = true;
            continue;
        }
        if (byte == '<') {
            // substr clips at the end of the text, so a trailing "<" gives a shorter piece that
            // matches neither arrow and is refused without reading past the end.
            const std::string_view rest = text.substr(pos, 3);
            if (rest != "<->" && rest != "<=>") return std::nullopt;
            pos += 3;
            has_operator = true;
            continue;
        }
        // The remaining operators may take several bytes, so a whole code point is decoded and pos
        // moves past it. Digits 2 to 9 also end up here and are refused, being no operator.
        const char32_t c = utf8_next(text, pos);
        if (c == U'(' || c == U')' || uni_is_white_space(c)) continue;
        if (!is_operator_char(c)) return std::nullopt;
        has_operator = true;
    }
    for (const VariableUse& use : found.uses) found.names.push_back(use.name);
    // unique removes only neighbouring duplicates, so the names must be sorted first. Uses stay in
    // text order. Case counts: "a" and "A" are two variables.
    std::sort(found.names.begin(), found.names.end());
    found.names.erase(std::unique(found.names.begin(), found.names.end()), found.names.end());
    // Without an operator a single ordinary word would pass as an expression. The limit of 6
    // applies to distinct names, so one variable may be used many times.
    if (!has_operator || found.names.empty() || found.names.size() > max_boolean_variables)
        return std::nullopt;
    return found;
}

// Reads name, ":" or "=", and value, repeated to the end of the text. One entry that does not fit
// refuses the whole text, so a caller never gets a partial list.
std::optional<std::vector<ValueAssignment>> parse_assignments(std::string_view text) {
    if (text.empty() || text.size() > max_boolean_text_bytes) return std::nullopt;
    std::vector<ValueAssignment> entries;
    std::size_t pos = 0;
    const auto skip_blanks = [&] {
        while (pos < text.size() && is_ascii_blank(text[pos])) ++pos;
    };
    while (true) {
        // Separators may be any mix of blanks, commas and semicolons, so "A=1 B=0" and "A=1,,
        // B=0;" both pass.
        while (pos < text.size() && (is_ascii_blank(text[pos]) || text[pos] == ',' || text[pos] == ';'))
            ++pos;
        // The end of the text is accepted only here, between entries. A text made of separators
        // alone has no entry and is refused.
        if (pos == text.size()) {
            if (entries.empty()) return std::nullopt;
            return entries;
        }
        if (!ascii_is_letter(text[pos]) && text[pos] != '_') return std::nullopt;
        const std::size_t name_start = pos;
        while (pos < text.size() && is_word_char(text[pos])) ++pos;
        const std::string_view name = text.substr(name_start, pos - name_start);
        skip_blanks();
        if (pos == text.size() || (text[pos] != ':' && text[pos] != '=')) return std::nullopt;
        ++pos;
        skip_blanks();
        const std::size_t value_start = pos;
        while (pos < text.size() && (ascii_is_letter(text[pos]) || ascii_is_digit(text[pos]))) ++pos;
        if (pos == value_start) return std::nullopt;
        // The whole run of letters and digits is taken as the value before it is compared, so "10"
        // and "1B" are refused instead of being read as "1". Case does not matter.
        const std::string value = ascii_lower(text.substr(value_start, pos - value_start));
        if (value != "true" && value != "false" && value != "t" && value != "f" && value != "1" &&
            value != "0")
            return std::nullopt;
        const bool repeated = std::any_of(entries.begin(), entries.end(),
                                          [&](const ValueAssignment& e) { return e.name == name; });
        // A second value for the same name would be ambiguous, and a seventh name exceeds the
        // limit; both refuse the text.
        if (repeated || entries.size() >= max_boolean_variables) return std::nullopt;
        // Stores where the value stands, not what it is: "A=1, B=0" gives 2 to 3 for A and 7 to 8
        // for B, as byte offsets with an exclusive end.
        entries.push_back({std::string(name), value_start, pos});
    }
}

}  // namespace tn
