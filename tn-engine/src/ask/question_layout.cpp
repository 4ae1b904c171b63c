#include "ask/question_layout.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "ask/sheet_layout.hpp"
#include "pack/pack.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

bool names_pack_symbol(const Pack& pack, std::string_view lower) {
    const auto same = [&](const std::string& symbol) {
        return symbol.size() == lower.size() && ascii_lower(symbol) == lower;
    };
    return std::ranges::any_of(pack.procedures, [&](const Procedure& p) {
        return std::ranges::any_of(p.inputs, [&](const InputSpec& in) { return same(in.symbol); }) ||
               std::ranges::any_of(p.outputs, [&](const OutputSpec& out) { return same(out.symbol); });
    });
}

// A letter or two, then "_" and a subscript of at most four letters and digits: "R_1", "V_CC", "R_Th".
// Longer words joined by underscores are names ("node_a", "gain_margin") and keep them.
bool is_subscripted_symbol(std::string_view text) {
    const std::size_t bar = text.find('_');
    if (bar == std::string_view::npos || bar == 0 || bar > 2 || text.size() - bar - 1 > 4 ||
        text.size() == bar + 1)
        return false;
    const auto is_letter = [](char c) { return ascii_is_letter(static_cast<unsigned char>(c)); };
    const auto is_inner = [&](char c) {
        return is_letter(c) || ascii_is_digit(static_cast<unsigned char>(c));
    };
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bar), is_letter) &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(bar) + 1, text.end(), is_inner);
}

void join_subscripts(std::vector<QuestionToken>& tokens, const Pack& pack) {
    for (QuestionToken& t : tokens) {
        if (t.kind != TokenKind::Word || !is_subscripted_symbol(t.text) || names_pack_symbol(pack, t.lower))
            continue;
        std::string joined = t.text;
        std::erase(joined, '_');
        // "L_T" or "R_eq" joined would be a symbol of no capability, where written apart it says nothing.
        if (!names_pack_symbol(pack, ascii_lower(joined))) continue;
        t.typed = std::move(t.text);
        t.lower = ascii_lower(joined);
        t.text = std::move(joined);
    }
}

constexpr std::string_view colon_verbs[] = {"find",    "determine", "calculate",
                                            "compute", "obtain",    "evaluate"};

bool opens_sentence(const std::vector<QuestionToken>& tokens, std::size_t p) {
    if (p == 0) return true;
    const QuestionToken& before = tokens[p - 1];
    return before.kind == TokenKind::Symbol &&
           (before.text == "." || before.text == ";" || before.text == "?");
}

void drop_colons_after_verbs(std::vector<QuestionToken>& tokens) {
    for (std::size_t p = 0; p + 2 < tokens.size(); ++p) {
        const QuestionToken& verb = tokens[p];
        if (verb.kind != TokenKind::Word || !opens_sentence(tokens, p) ||
            std::ranges::find(colon_verbs, verb.lower) == std::end(colon_verbs))
            continue;
        if (tokens[p + 1].kind != TokenKind::Symbol || tokens[p + 1].text != ":") continue;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(p) + 1);
    }
}

// "R equal to 5 ohms", "L equals 2 mH", "C is equal to 5 nF": a symbol said equal to a number is that
// symbol's value, as "R = 5 ohms" writes it.
void read_equal_to(std::vector<QuestionToken>& tokens, const Pack& pack) {
    constexpr std::size_t symbol_chars_max = 4;
    for (std::size_t p = 1; p + 1 < tokens.size(); ++p) {
        const std::size_t words = tokens[p].lower == "equals" ? 1 : tokens[p].lower == "equal" ? 2 : 0;
        if (words == 0 || (words == 2 && tokens[p + 1].lower != "to") || p + words >= tokens.size() ||
            tokens[p + words].kind != TokenKind::Number)
            continue;
        std::size_t symbol = p - 1;
        if (tokens[symbol].lower == "is" && symbol > 0) --symbol;
        const QuestionToken& named = tokens[symbol];
        if (named.kind != TokenKind::Word || named.text.size() > symbol_chars_max ||
            !names_pack_symbol(pack, named.lower))
            continue;
        QuestionToken& equals = tokens[symbol + 1];
        equals.typed = equals.text;
        equals.text = "=";
        equals.lower = "=";
        equals.kind = TokenKind::Symbol;
        const auto from = tokens.begin() + static_cast<std::ptrdiff_t>(symbol) + 2;
        tokens.erase(from, tokens.begin() + static_cast<std::ptrdiff_t>(p + words));
        p = symbol + 1;
    }
}

bool is_variables_word(const QuestionToken& t) {
    return t.kind == TokenKind::Word && !t.text.empty() && t.text.front() != '\'' &&
           std::ranges::all_of(t.text, [](char c) { return (c >= 'A' && c <= 'Z') || c == '\''; });
}

bool is_boolean_operator_sign(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.text == "+" || t.text == "*" || t.text == "^" || t.text == "'");
}

// The tokens right before i end an expression of capital letters with an operator among them: back to
// the sentence's start or a word, an operator or a prime is met.
bool expression_ends_before(const std::vector<QuestionToken>& tokens, std::size_t i) {
    for (std::size_t k = i; k-- > 0;) {
        const QuestionToken& t = tokens[k];
        if (is_boolean_operator_sign(t) ||
            (t.kind == TokenKind::Word && t.text.find('\'') != std::string::npos))
            return is_variables_word(t) || t.kind == TokenKind::Symbol;
        if (!(is_variables_word(t) || t.text == "(" || t.text == ")")) return false;
    }
    return false;
}

// The "=" at i stands between two Boolean expressions, not after the name of one ("F = A'B + AB"): an
// expression of capital letters with an operator in it ends right before it, and one opens after it.
bool equates_expressions(const std::vector<QuestionToken>& tokens, std::size_t i) {
    if (i < 2 || i + 1 >= tokens.size()) return false;
    const QuestionToken& before = tokens[i - 1];
    const QuestionToken& after = tokens[i + 1];
    if (!(before.text == ")" || before.text == "'" || is_variables_word(before)) ||
        !(after.text == "(" || is_variables_word(after)))
        return false;
    return expression_ends_before(tokens, i);
}

// "Is (A + B)' equal to A' + B'?", "... and Y = (A ^ B)' are equal", "Are A + B and B + A equal?":
// Boolean expressions said to be equal are asked to be equivalent.
void read_equal_expressions(std::vector<QuestionToken>& tokens) {
    const auto ends_expression = [](const QuestionToken& t) {
        return t.text == ")" || t.text == "'" || is_variables_word(t);
    };
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word || tokens[i].lower != "equal") continue;
        const bool said_of_both = tokens[i - 1].lower == "are" && ends_expression(tokens[i - 2]) &&
                                  expression_ends_before(tokens, i - 1);
        const bool said_to = i + 2 < tokens.size() && tokens[i + 1].lower == "to" &&
                             (tokens[i + 2].text == "(" || is_variables_word(tokens[i + 2])) &&
                             ends_expression(tokens[i - 1]) && expression_ends_before(tokens, i);
        // "Are A + B and B + A equal?"
        const bool said_last =
            (i + 1 == tokens.size() || tokens[i + 1].text == "?" || tokens[i + 1].text == ".") &&
            ends_expression(tokens[i - 1]) && expression_ends_before(tokens, i);
        if (!said_of_both && !said_to && !said_last) continue;
        tokens[i].typed = tokens[i].text;
        tokens[i].text.assign("equivalent");
        tokens[i].lower.assign("equivalent");
    }
}

// "Show that A + A'B = A + B": an equals sign between two Boolean expressions says that they are
// equivalent, as the words "is equivalent to" would.
void read_equated_expressions(std::vector<QuestionToken>& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Symbol || tokens[i].text != "=" || !equates_expressions(tokens, i))
            continue;
        const bool space = tokens[i].space_before;
        std::vector<QuestionToken> words;
        for (const char* w : {"is", "equivalent", "to"}) {
            QuestionToken t;
            t.text.assign(w);
            t.lower.assign(w);
            t.kind = TokenKind::Word;
            t.number = std::numeric_limits<double>::quiet_NaN();
            t.space_before = true;
            t.implied = true;
            words.push_back(std::move(t));
        }
        words.front().space_before = space;
        words.front().implied = false;
        words.front().typed = "=";
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i), words.begin(), words.end());
        i += words.size() - 1;
    }
}

// "|G(jω)|": the bars around a transfer function at s = jω write its magnitude, read as the word.
void read_magnitude_bars(std::vector<QuestionToken>& tokens) {
    const auto is_bar = [](const QuestionToken& t) { return t.kind == TokenKind::Symbol && t.text == "|"; };
    for (std::size_t i = 0; i + 5 < tokens.size(); ++i) {
        if (!is_bar(tokens[i]) || !is_bar(tokens[i + 5])) continue;
        const QuestionToken& function = tokens[i + 1];
        const QuestionToken& argument = tokens[i + 3];
        if (function.kind != TokenKind::Word || function.text.size() != 1 ||
            !(function.text[0] >= 'A' && function.text[0] <= 'Z') || tokens[i + 2].text != "(" ||
            argument.kind != TokenKind::Word || !argument.lower.starts_with('j') || tokens[i + 4].text != ")")
            continue;
        QuestionToken magnitude;
        magnitude.text.assign("magnitude");
        magnitude.lower.assign("magnitude");
        magnitude.kind = TokenKind::Word;
        magnitude.number = std::numeric_limits<double>::quiet_NaN();
        magnitude.space_before = tokens[i].space_before;
        for (std::size_t k = i; k <= i + 5; ++k) magnitude.typed += tokens[k].text;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                     tokens.begin() + static_cast<std::ptrdiff_t>(i) + 6);
        tokens[i] = std::move(magnitude);
    }
}

}  // namespace

void read_question_layout(std::vector<QuestionToken>& tokens, const Pack& pack) {
    join_subscripts(tokens, pack);
    read_equal_to(tokens, pack);
    read_sheet_layout(tokens, pack);
    drop_colons_after_verbs(tokens);
    read_equated_expressions(tokens);
    read_equal_expressions(tokens);
    read_magnitude_bars(tokens);
}

}  // namespace tn
