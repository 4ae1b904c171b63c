// Values a question writes inline in a form of their own, placed before single numbers are:
// a netlist after "circuit:" or in quotes, the nodes of "between nodes 2 and 0", a resistor
// network "11 + (20 || 30)", Boolean expressions, digits in a base ("0xFF", "1100"), a complex
// number "3 + j4" or "6 + 8j", a phasor "20∠45°". Each input says in the pack how it is written;
// a form that is not found leaves the input to the later stages.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/question_phrases.hpp"
#include "ask/value_placer.hpp"
#include "pack/pack.hpp"
#include "pymath/degree_parts.hpp"
#include "search/number_scanners.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

struct Span {
    std::size_t first = 0;
    std::size_t last = 0;  // one past the end
};

bool is_word(const QuestionToken& t, std::string_view lower) {
    return t.kind == TokenKind::Word && t.lower == lower;
}

// The tokens as typed: a blank wherever one stood before a token, and a value the tokenizer
// rewrote ("1k" read as 1 kohm) in the characters typed, so that a refusal quotes the user.
std::string span_text(const std::vector<QuestionToken>& tokens, Span span) {
    std::string out;
    for (std::size_t i = span.first; i < span.last; ++i) {
        if (tokens[i].implied) continue;
        if (i != span.first && tokens[i].space_before) out += ' ';
        out += tokens[i].typed.empty() ? tokens[i].text : tokens[i].typed;
    }
    return out;
}

bool span_free(const PlacerState& s, Span span) {
    for (std::size_t i = span.first; i < span.last; ++i)
        if (s.used_tokens[i]) return false;
    return span.last > span.first;
}

void use(PlacerState& s, Span span) {
    for (std::size_t i = span.first; i < span.last; ++i) s.used_tokens[i] = true;
}

void place_text(PlacerState& s, const InputSpec& input, std::string text) {
    s.placed_values.insert_or_assign(input.symbol, InputValue::text(std::move(text)));
}

std::vector<const InputSpec*> open_written(const PlacerState& s, std::string_view form) {
    std::vector<const InputSpec*> inputs;
    for (const InputSpec& input : s.procedure.inputs)
        if (input.written_as == form && !s.placed_values.contains(input.symbol)) inputs.push_back(&input);
    return inputs;
}

// The one open input written as `form` takes the text of the span that `find` gives, if any.
template <typename Find>
std::optional<Span> place_found_text(PlacerState& s, std::string_view form, Find find) {
    const std::vector<const InputSpec*> inputs = open_written(s, form);
    if (inputs.size() != 1) return std::nullopt;
    const std::optional<Span> span = find(s);
    if (!span || !span_free(s, *span)) return std::nullopt;
    place_text(s, *inputs.front(), span_text(s.tokens, *span));
    use(s, *span);
    for (std::size_t i = span->first; i < span->last; ++i)
        if (s.tokens[i].kind == TokenKind::Word) s.written_words.insert(s.tokens[i].lower);
    return span;
}

// Netlists --------------------------------------------------------------------

// "R1", "V2", "Iload": a netlist element's name, followed by its first node.
bool starts_element(const std::vector<QuestionToken>& tokens, std::size_t p) {
    if (p + 1 >= tokens.size() || tokens[p].kind != TokenKind::Word) return false;
    const std::string& name = tokens[p].lower;
    const char c = name.front();
    // "R1", "Vs", "Rload": an element's name is short or numbered; "the node voltages of V1 1 0 10; ..."
    // says "voltages" of no element.
    constexpr std::size_t unnumbered_name_max = 5;
    if (name.size() > unnumbered_name_max && std::ranges::none_of(name, ascii_is_digit)) return false;
    return (c == 'r' || c == 'v' || c == 'i') && tokens[p + 1].kind != TokenKind::Symbol;
}

// A netlist line: an element's name, two nodes and a value ("R1 1 2 1k", "V1 in 0 12").
bool starts_element_line(const std::vector<QuestionToken>& tokens, std::size_t p) {
    if (!starts_element(tokens, p) || p + 3 >= tokens.size()) return false;
    const auto is_node = [](const QuestionToken& t) {
        return t.kind == TokenKind::Number || (t.kind == TokenKind::Word && t.text.size() <= 3);
    };
    return is_node(tokens[p + 1]) && is_node(tokens[p + 2]) && tokens[p + 3].kind == TokenKind::Number;
}

// A sentence's full stop or question mark after the last line belongs to the sentence.
Span without_sentence_end(const std::vector<QuestionToken>& tokens, Span span) {
    while (span.last > span.first &&
           (is_symbol(tokens[span.last - 1], ".") || is_symbol(tokens[span.last - 1], "?")))
        --span.last;
    return span;
}

// "V1 1 0 10; R1 1 2 4; R2 2 0 6 between nodes 2 and 0": words after the last line's value, its unit
// and the tokens typed against it ("1k"), say something of their own, as written before the netlist.
Span without_words_after(const std::vector<QuestionToken>& tokens, Span span) {
    std::size_t line = span.first;
    for (std::size_t p = span.first; p < span.last; ++p)
        if (is_symbol(tokens[p], ";") && p + 1 < span.last && starts_element_line(tokens, p + 1))
            line = p + 1;
    if (!starts_element_line(tokens, line)) return span;
    std::size_t end = line + 4;
    if (const std::optional<UnitReading> unit = read_unit_tokens(tokens, line + 3)) end += unit->token_count;
    while (end < span.last && !tokens[end].space_before && tokens[end].kind != TokenKind::Symbol) ++end;
    // "...; R3 3 0 1000. Find the node voltages", "...; R2 2 0 1000, what are ...": a sentence that goes on
    // after a full stop or a comma is no line of the netlist.
    std::size_t next = end;
    if (next < span.last && (is_symbol(tokens[next], ".") || is_symbol(tokens[next], ",")) &&
        next + 1 < span.last && !starts_element_line(tokens, next + 1))
        ++next;
    if (next < span.last && tokens[next].kind == TokenKind::Word && tokens[next].space_before)
        span.last = end;
    return span;
}

// After a colon the netlist runs to the end; in quotes, to the closing quote. Without either,
// lines joined by ";" that run to the end are a netlist ("of the circuit V1 1 0 12; R1 1 2 4").
std::optional<Span> netlist_span(const std::vector<QuestionToken>& tokens) {
    for (std::size_t p = 0; p + 1 < tokens.size(); ++p) {
        if (is_symbol(tokens[p], ":") && starts_element(tokens, p + 1))
            return without_sentence_end(tokens, without_words_after(tokens, Span{p + 1, tokens.size()}));
        if (!is_symbol(tokens[p], "\"") || !starts_element(tokens, p + 1)) continue;
        for (std::size_t q = p + 2; q < tokens.size(); ++q)
            if (is_symbol(tokens[q], "\"")) return Span{p + 1, q};
    }
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        if (!starts_element_line(tokens, p)) continue;
        const auto separator = std::find_if(tokens.begin() + static_cast<std::ptrdiff_t>(p), tokens.end(),
                                            [](const QuestionToken& t) { return is_symbol(t, ";"); });
        if (separator == tokens.end()) return std::nullopt;
        const auto next = static_cast<std::size_t>(separator - tokens.begin()) + 1;
        if (next < tokens.size() && starts_element_line(tokens, next))
            return without_sentence_end(tokens, without_words_after(tokens, Span{p, tokens.size()}));
        return std::nullopt;
    }
    return std::nullopt;
}

void place_netlists(PlacerState& s) {
    place_found_text(s, "netlist", [](const PlacerState& p) { return netlist_span(p.tokens); });
}

// Nodes -----------------------------------------------------------------------

bool is_node_word(const QuestionToken& t) {
    return is_word(t, "node") || is_word(t, "nodes") || is_word(t, "terminal") || is_word(t, "terminals");
}

// A node's name: a whole number or a short name ("a", "out").
bool is_node_name(const QuestionToken& t) {
    if (t.kind == TokenKind::Number) return std::ranges::all_of(t.text, ascii_is_digit);
    return t.kind == TokenKind::Word && t.text.size() <= 3 && t.lower != "and" && t.lower != "to";
}

// "nodes 2 and 0", "node a to node b", "terminals a-b": the two names' positions.
std::optional<std::pair<std::size_t, std::size_t>> node_pair(const std::vector<QuestionToken>& tokens) {
    for (std::size_t p = 0; p + 3 < tokens.size(); ++p) {
        if (!is_node_word(tokens[p]) || !is_node_name(tokens[p + 1])) continue;
        std::size_t q = p + 2;
        if (!is_word(tokens[q], "and") && !is_word(tokens[q], "to") && !is_symbol(tokens[q], "-")) continue;
        ++q;
        if (q < tokens.size() && is_node_word(tokens[q])) ++q;
        if (q < tokens.size() && is_node_name(tokens[q])) return std::pair{p + 1, q};
    }
    return std::nullopt;
}

void place_nodes(PlacerState& s) {
    const std::vector<const InputSpec*> inputs = open_written(s, "node");
    if (inputs.size() != 2) return;
    const auto pair = node_pair(s.tokens);
    if (!pair || s.used_tokens[pair->first] || s.used_tokens[pair->second]) return;
    place_text(s, *inputs[0], s.tokens[pair->first].text);
    place_text(s, *inputs[1], s.tokens[pair->second].text);
    s.used_tokens[pair->first] = s.used_tokens[pair->second] = true;
}

// Resistor networks --------------------------------------------------------------

bool is_network_token(const QuestionToken& t) {
    return t.kind == TokenKind::Number || is_symbol(t, "+") || is_symbol(t, "|") || is_symbol(t, "(") ||
           is_symbol(t, ")");
}

// The longest run of numbers, "+", "||" and brackets that joins at least two numbers.
std::optional<Span> network_span(const std::vector<QuestionToken>& tokens) {
    std::optional<Span> best;
    for (std::size_t p = 0; p < tokens.size();) {
        if (!is_network_token(tokens[p])) {
            ++p;
            continue;
        }
        Span span{p, p};
        std::size_t numbers = 0;
        bool joined = false;
        while (span.last < tokens.size() && is_network_token(tokens[span.last])) {
            numbers += tokens[span.last].kind == TokenKind::Number ? 1 : 0;
            joined = joined || is_symbol(tokens[span.last], "+") || is_symbol(tokens[span.last], "|");
            ++span.last;
        }
        if (numbers >= 2 && joined && (!best || span.last - span.first > best->last - best->first))
            best = span;
        p = span.last;
    }
    return best;
}

void place_networks(PlacerState& s) {
    const std::optional<Span> span =
        place_found_text(s, "network", [](const PlacerState& p) { return network_span(p.tokens); });
    if (!span) return;
    // The network's unit after it is part of it: "11 + (20 || 30) ohm".
    if (span->last < s.tokens.size() && s.tokens[span->last].kind == TokenKind::Word &&
        s.tokens[span->last].lower.starts_with("ohm"))
        s.used_tokens[span->last] = true;
}

// Boolean expressions --------------------------------------------------------------

constexpr std::string_view operator_words[] = {"AND", "OR", "NOT", "XOR", "NAND", "NOR", "XNOR"};

bool is_operator_word(const QuestionToken& t) {
    return t.kind == TokenKind::Word && is_one_of(operator_words, t.text);
}

// "A", "B'", "A'B": capital letters, each maybe complemented; "AND" is an operator.
bool is_variable_word(const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.text.empty() || t.text.front() == '\'' || is_operator_word(t))
        return false;
    return std::ranges::all_of(t.text, [](char c) { return (c >= 'A' && c <= 'Z') || c == '\''; });
}

bool is_operator_symbol(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && t.text.size() == 1 &&
           std::string_view("+*'^~!|&").find(t.text.front()) != std::string_view::npos;
}

bool is_expression_token(const QuestionToken& t) {
    return is_variable_word(t) || is_operator_word(t) || is_operator_symbol(t) || is_symbol(t, "(") ||
           is_symbol(t, ")") || (t.kind == TokenKind::Number && (t.text == "0" || t.text == "1"));
}

// Runs of expression tokens that hold a variable and an operator; with `lone`, a variable alone too
// ("equivalent to A?"), unless a word follows it ("A balanced load": an article).
std::vector<Span> expression_spans(const std::vector<QuestionToken>& tokens, bool lone) {
    std::vector<Span> spans;
    for (std::size_t p = 0; p < tokens.size();) {
        if (!is_expression_token(tokens[p])) {
            ++p;
            continue;
        }
        Span span{p, p};
        bool variable = false;
        bool operation = false;
        while (span.last < tokens.size() && is_expression_token(tokens[span.last])) {
            const QuestionToken& t = tokens[span.last];
            variable = variable || is_variable_word(t);
            operation = operation || is_operator_word(t) || is_operator_symbol(t) ||
                        t.text.find('\'') != std::string::npos || (is_variable_word(t) && t.text.size() > 1);
            ++span.last;
        }
        // "A·(A + B) and A equivalent": a letter after "and" that ends an expression is the second
        // expression, not an article.
        const bool joined =
            !spans.empty() && spans.back().last + 1 == span.first && is_word(tokens[p - 1], "and");
        const bool article =
            !joined && span.last < tokens.size() && tokens[span.last].kind == TokenKind::Word;
        if (variable && (operation || (lone && !article))) spans.push_back(span);
        p = span.last;
    }
    return spans;
}

// "A'B" and "AB" are products of one-letter variables, as textbooks write them: "A'·B", "A·B".
// The tokens wrote every product sign as "*"; the expression keeps the dot of the notation.
// So are operands side by side: "(A + B)(A + C)", "A(B + C)".
std::string with_products(const std::vector<QuestionToken>& tokens, Span span) {
    std::string out;
    bool after_operand = false;
    for (std::size_t i = span.first; i < span.last; ++i) {
        const QuestionToken& t = tokens[i];
        const bool opens_operand = is_variable_word(t) || is_symbol(t, "(") || t.kind == TokenKind::Number;
        if (after_operand && opens_operand)
            out += "\u00b7";
        else if (i != span.first && t.space_before)
            out += ' ';
        after_operand =
            is_variable_word(t) || is_symbol(t, ")") || is_symbol(t, "'") || t.kind == TokenKind::Number;
        if (is_symbol(t, "*")) {
            out += "\u00b7";
            continue;
        }
        if (!is_variable_word(t)) {
            out += t.text;
            continue;
        }
        for (std::size_t k = 0; k < t.text.size(); ++k) {
            if (k != 0 && t.text[k] != '\'') out += "\u00b7";
            out += t.text[k];
        }
    }
    return out;
}

// "F", "Y", "F1", "F2": a capital letter, with at most two digits of an index.
bool names_function(const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.text.empty() || t.text.size() > 3 || t.text.front() < 'A' ||
        t.text.front() > 'Z')
        return false;
    return std::ranges::all_of(t.text.substr(1), [](char c) { return ascii_is_digit(c); });
}

void place_expressions(PlacerState& s) {
    const std::vector<const InputSpec*> inputs = open_written(s, "expression");
    if (inputs.empty()) return;
    // "the minimal SOP of F = ...": a word of capitals that the capabilities' words hold is their
    // abbreviation, no product of variables.
    const auto abbreviation = [&](const Span& span) {
        const QuestionToken& t = s.tokens[span.first];
        return span.last == span.first + 1 && t.text.size() > 1 && t.kind == TokenKind::Word &&
               s.index.word_weights.contains(normalise_word(t.lower));
    };
    std::vector<Span> spans = expression_spans(s.tokens, false);
    if (spans.size() > inputs.size()) std::erase_if(spans, abbreviation);
    if (spans.size() < inputs.size()) spans = expression_spans(s.tokens, true);
    // One expression for each input, or the reading is left to the user.
    if (spans.size() != inputs.size()) return;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (!span_free(s, spans[i])) return;
        place_text(s, *inputs[i], with_products(s.tokens, spans[i]));
    }
    for (const Span& span : spans) {
        use(s, span);
        // The expression's own words are given, never a result asked: "Simplify ... A'B + AB".
        for (std::size_t i = span.first; i < span.last; ++i)
            if (s.tokens[i].kind == TokenKind::Word) s.written_words.insert(s.tokens[i].lower);
        // "F = A'B + AB'", "Y = ...", "F1 = A + BC": the letter before "=", with an index or none, names
        // the function, no value of its own.
        if (span.first >= 2 && is_symbol(s.tokens[span.first - 1], "=") &&
            names_function(s.tokens[span.first - 2])) {
            use(s, Span{span.first - 2, span.first});
            s.written_words.insert(s.tokens[span.first - 2].lower);
            // "the truth table of the function F = ...": the noun before the letter names what is written.
            if (span.first >= 3 && s.tokens[span.first - 3].kind == TokenKind::Word)
                s.written_words.insert(s.tokens[span.first - 3].lower);
        }
    }
}

// "A=1, B=0, C=1": the values of an expression's variables, as one text.
std::optional<Span> variable_values_span(const std::vector<QuestionToken>& tokens) {
    const auto is_pair = [&](std::size_t p) {
        return p + 2 < tokens.size() && is_variable_word(tokens[p]) && tokens[p].text.size() == 1 &&
               is_symbol(tokens[p + 1], "=") && tokens[p + 2].kind == TokenKind::Number;
    };
    // "A = 1, B = 0", "A = 1 and B = 0", "A = 1, B = 0, and C = 1": the tokens between two pairs.
    const auto separator = [&](std::size_t p) -> std::size_t {
        std::size_t at = p;
        if (at < tokens.size() && is_symbol(tokens[at], ",")) ++at;
        if (at < tokens.size() && is_word(tokens[at], "and")) ++at;
        return at != p && is_pair(at) ? at - p : 0;
    };
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        if (!is_pair(p)) continue;
        Span span{p, p + 3};
        while (const std::size_t between = separator(span.last)) span.last += between + 3;
        return span;
    }
    return std::nullopt;
}

void place_variable_values(PlacerState& s) {
    const std::optional<Span> span = place_found_text(
        s, "variable values", [](const PlacerState& p) { return variable_values_span(p.tokens); });
    if (!span) return;
    // The pairs joined by "and" are listed as the ones joined by commas are.
    std::string pairs;
    for (std::size_t p = span->first; p + 2 < span->last; ++p) {
        if (!is_symbol(s.tokens[p + 1], "=") || s.tokens[p].kind != TokenKind::Word) continue;
        if (!pairs.empty()) pairs += ", ";
        pairs += span_text(s.tokens, Span{p, p + 3});
        p += 2;
    }
    if (std::ranges::any_of(s.tokens.begin() + static_cast<std::ptrdiff_t>(span->first),
                            s.tokens.begin() + static_cast<std::ptrdiff_t>(span->last),
                            [](const QuestionToken& t) { return is_word(t, "and"); }))
        place_text(s, *std::ranges::find(s.procedure.inputs, "variable values", &InputSpec::written_as),
                   pairs);
}

// Digits --------------------------------------------------------------------------

bool is_digits_word(const QuestionToken& t) {
    return t.kind == TokenKind::Word &&
           std::ranges::all_of(t.lower, [](char c) { return ascii_is_digit(c) || (c >= 'a' && c <= 'z'); });
}

bool is_bit_group(const QuestionToken& t, std::size_t longest) {
    return t.kind == TokenKind::Number && !t.text.empty() && t.text.size() <= longest &&
           std::ranges::all_of(t.text, [](char c) { return c == '0' || c == '1'; });
}

// "1010 1100": bits written in groups of four, as books print a byte, are one number. The first token
// past the groups that follow the one at p, each of four bits without a unit; p + 1 where none does.
std::size_t past_bit_groups(const PlacerState& s, std::size_t p) {
    const std::vector<QuestionToken>& tokens = s.tokens;
    std::size_t last = p + 1;
    if (!is_bit_group(tokens[p], 4)) return last;
    while (last < tokens.size() && tokens[last].space_before && is_bit_group(tokens[last], 4) &&
           tokens[last].text.size() == 4 && !s.used_tokens[last] && !unit_after(s, last))
        ++last;
    return last;
}

// A whole number, with the letters typed against it: "1100", "0xFF", "1A", "0b101".
std::optional<Span> digits_span(const PlacerState& s) {
    const std::vector<QuestionToken>& tokens = s.tokens;
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        const QuestionToken& t = tokens[p];
        if (s.used_tokens[p] || t.kind != TokenKind::Number || !std::ranges::all_of(t.text, ascii_is_digit))
            continue;
        Span span{p, p + 1};
        if (span.last < tokens.size() && !tokens[span.last].space_before && is_digits_word(tokens[span.last]))
            ++span.last;
        // A number with a unit is a quantity, not digits: "8 bits", "5 V"; "8-bit" describes a word.
        if (span.last == p + 1 && unit_after(s, p)) continue;
        if (span.last + 1 < tokens.size() && is_symbol(tokens[span.last], "-") &&
            !tokens[span.last].space_before && tokens[span.last + 1].kind == TokenKind::Word)
            continue;
        if (span.last == p + 1) span.last = past_bit_groups(s, p);
        return span;
    }
    // "the hexadecimal number FF", "hex ABC", "the hex number A5": digits that open with a letter, where
    // the base named before them says they are digits.
    for (std::size_t p = 1; p < tokens.size(); ++p) {
        const QuestionToken& t = tokens[p];
        if (s.used_tokens[p] || t.kind != TokenKind::Word ||
            !std::ranges::all_of(t.lower, [](char c) { return (c >= 'a' && c <= 'f') || ascii_is_digit(c); }))
            continue;
        std::size_t q = p;
        if (is_word(tokens[q - 1], "number") || is_word(tokens[q - 1], "numeral")) --q;
        if (q > 0 && (is_word(tokens[q - 1], "hex") || is_word(tokens[q - 1], "hexadecimal")) &&
            !(q > 1 && (is_word(tokens[q - 2], "to") || is_word(tokens[q - 2], "into"))))
            return Span{p, p + 1};
    }
    return std::nullopt;
}

// "101101 base 2", "1011 in base 2", "from base 2 to base 10": a base written as a number beside the
// digits, where it starts at p; the first token past it, else p.
// "(357)8", "(1011)2": the place of the base written after the bracketed digits [first, end), as a
// subscript; end where none is.
std::size_t subscript_base(const std::vector<QuestionToken>& tokens, std::size_t first, std::size_t end) {
    if (first == 0 || !is_symbol(tokens[first - 1], "(") || end + 1 >= tokens.size() ||
        !is_symbol(tokens[end], ")") || tokens[end + 1].kind != TokenKind::Number ||
        tokens[end + 1].space_before)
        return end;
    const std::string& base = tokens[end + 1].text;
    return base == "2" || base == "8" || base == "10" || base == "16" ? end + 1 : end;
}

std::size_t past_numbered_base(const std::vector<QuestionToken>& tokens, std::size_t p) {
    const std::size_t at = p < tokens.size() && (is_word(tokens[p], "in") || is_word(tokens[p], "from") ||
                                                 is_word(tokens[p], "to") || is_word(tokens[p], "into"))
                               ? p + 1
                               : p;
    if (at + 1 < tokens.size() && is_word(tokens[at], "base") && tokens[at + 1].kind == TokenKind::Number)
        return at + 2;
    return p;
}

// "the Gray code for decimal 7": of an input that takes bits alone, a whole number said to be decimal
// is given by its binary digits, "111".
void decimal_as_bits(PlacerState& s, Span span) {
    constexpr std::size_t decimal_digits_max = 9;
    const auto input = std::ranges::find(s.procedure.inputs, "digits", &InputSpec::written_as);
    if (input == s.procedure.inputs.end() || !input->meaning.starts_with("the bits") ||
        span.last != span.first + 1)
        return;
    const std::string& digits = s.tokens[span.first].text;
    if (digits.empty() || digits.size() > decimal_digits_max || !std::ranges::all_of(digits, ascii_is_digit))
        return;
    std::size_t before = span.first;
    if (before > 0 && (is_word(s.tokens[before - 1], "number") || is_word(s.tokens[before - 1], "numeral")))
        --before;
    const bool decimal = (before > 0 && is_word(s.tokens[before - 1], "decimal")) ||
                         (span.last + 1 < s.tokens.size() && is_word(s.tokens[span.last], "in") &&
                          is_word(s.tokens[span.last + 1], "decimal"));
    if (!decimal) return;
    unsigned long value = std::stoul(digits);
    std::string bits;
    do {
        bits.insert(bits.begin(), static_cast<char>('0' + (value & 1U)));
        value >>= 1U;
    } while (value != 0);
    place_text(s, *input, std::move(bits));
}

void place_digits(PlacerState& s) {
    const std::optional<Span> span = place_found_text(s, "digits", digits_span);
    if (!span) return;
    decimal_as_bits(s, *span);
    // Groups of bits are one binary number, written without the blanks between them.
    if (span->last - span->first > 1 && s.tokens[span->first + 1].kind == TokenKind::Number) {
        std::string bits;
        for (std::size_t i = span->first; i < span->last; ++i) bits += s.tokens[i].text;
        place_text(s, *std::ranges::find(s.procedure.inputs, "digits", &InputSpec::written_as),
                   std::move(bits));
        const std::vector<const InputSpec*> bases = open_written(s, "base");
        if (bases.size() == 1 &&
            std::ranges::find(bases.front()->choices, "2") != bases.front()->choices.end())
            place_text(s, *bases.front(), "2");
    }
    // The bases written as numbers are the base input's and the result's (place_implied_base reads
    // the first), no values of their own.
    if (const std::size_t base = subscript_base(s.tokens, span->first, span->last); base != span->last)
        use(s, Span{base, base + 1});
    std::size_t at = span->last;
    for (std::size_t past = past_numbered_base(s.tokens, at); past != at;
         past = past_numbered_base(s.tokens, at)) {
        use(s, Span{at, past});
        at = past;
    }
}

// Complex numbers -------------------------------------------------------------------

struct ComplexNumber {
    double first = 0.0;
    double second = 0.0;
    Span span{};
};

bool is_j(const QuestionToken& t) {
    return is_word(t, "j") || is_word(t, "i");
}

// "j4", "j2": the imaginary unit written before its digits.
std::optional<double> j_number(const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.lower.size() < 2 || t.lower.front() != 'j') return std::nullopt;
    const std::string_view digits = std::string_view(t.lower).substr(1);
    if (!std::ranges::all_of(digits, ascii_is_digit)) return std::nullopt;
    return decimal_number_value(digits);
}

// "3 + j4", "3 + j 4", "6 + 8j", "-2 - j2": the real and imaginary parts.
std::optional<ComplexNumber> rectangular_at(const std::vector<QuestionToken>& tokens, std::size_t p) {
    if (p + 2 >= tokens.size() || tokens[p].kind != TokenKind::Number) return std::nullopt;
    const QuestionToken& sign = tokens[p + 1];
    if (!is_symbol(sign, "+") && !is_symbol(sign, "-")) return std::nullopt;
    const double factor = sign.text == "-" ? -1.0 : 1.0;
    const QuestionToken& next = tokens[p + 2];
    if (const std::optional<double> imag = j_number(next))
        return ComplexNumber{tokens[p].number, factor * *imag, Span{p, p + 3}};
    if (is_j(next) && p + 3 < tokens.size() && tokens[p + 3].kind == TokenKind::Number)
        return ComplexNumber{tokens[p].number, factor * tokens[p + 3].number, Span{p, p + 4}};
    if (next.kind == TokenKind::Number && p + 3 < tokens.size() && is_j(tokens[p + 3]) &&
        !tokens[p + 3].space_before)
        return ComplexNumber{tokens[p].number, factor * next.number, Span{p, p + 4}};
    return std::nullopt;
}

bool is_degree(const QuestionToken& t) {
    return is_symbol(t, "°") || is_word(t, "deg") || is_word(t, "degrees");
}

// The phasor of the magnitude at p and the angle at q, in degrees. "5∠-45°": after the angle sign a
// minus is the angle's own; with degrees_required, the angle must be marked as degrees.
std::optional<ComplexNumber> polar_angle_at(const std::vector<QuestionToken>& tokens, std::size_t p,
                                            std::size_t q, bool degrees_required) {
    double sign = 1.0;
    if (q + 1 < tokens.size() && is_symbol(tokens[q], "-") && !tokens[q + 1].space_before) {
        sign = -1.0;
        ++q;
    }
    if (q >= tokens.size() || tokens[q].kind != TokenKind::Number) return std::nullopt;
    Span span{p, q + 1};
    if (span.last < tokens.size() && is_degree(tokens[span.last])) {
        ++span.last;
    } else if (degrees_required) {
        return std::nullopt;
    }
    return ComplexNumber{tokens[p].number, sign * tokens[q].number, span};
}

// "20∠45°", "5 /_ -36.87°", "120∠0° V", "10 at 53.13°": the magnitude and the angle in
// degrees. Said with "at", the angle must be marked as degrees: "10 at 50 Hz" is no phasor.
std::optional<ComplexNumber> polar_at(const std::vector<QuestionToken>& tokens, std::size_t p) {
    if (p + 2 >= tokens.size() || tokens[p].kind != TokenKind::Number) return std::nullopt;
    std::size_t q = p + 1;
    // "120 V at an angle of 120 degrees": the magnitude's unit before the "at".
    if (tokens[q].kind == TokenKind::Word && !is_word(tokens[q], "at"))
        if (const std::optional<UnitReading> unit = read_unit_tokens(tokens, p);
            unit && q + unit->token_count < tokens.size() && is_word(tokens[q + unit->token_count], "at"))
            q += unit->token_count;
    const bool worded = is_word(tokens[q], "at");
    if (is_symbol(tokens[q], "∠") || worded) {
        ++q;
        // "10 at an angle of 53.13 degrees"
        if (worded && q + 2 < tokens.size() && is_word(tokens[q], "an") && is_word(tokens[q + 1], "angle") &&
            is_word(tokens[q + 2], "of"))
            q += 3;
    } else if (is_symbol(tokens[q], "/") && q + 1 < tokens.size() && is_word(tokens[q + 1], "_")) {
        q += 2;
    } else {
        return std::nullopt;
    }
    return polar_angle_at(tokens, p, q, worded);
}

// "230 V ∠0°": the magnitude at p, its unit ending at q, the angle after the sign at q + 1.
std::optional<ComplexNumber> polar_after_unit(const std::vector<QuestionToken>& tokens, std::size_t p,
                                              std::size_t q) {
    return polar_angle_at(tokens, p, q + 2, false);
}

template <typename Reader>
void place_pair(PlacerState& s, std::string_view first_form, std::string_view second_form, Reader read) {
    const std::vector<const InputSpec*> first = open_written(s, first_form);
    const std::vector<const InputSpec*> second = open_written(s, second_form);
    if (first.size() != 1 || second.size() != 1) return;
    for (std::size_t p = 0; p < s.tokens.size(); ++p) {
        const std::optional<ComplexNumber> z = read(s.tokens, p);
        if (!z || !span_free(s, z->span)) continue;
        s.placed_values.insert_or_assign(first.front()->symbol, InputValue::floating(z->first));
        s.placed_values.insert_or_assign(second.front()->symbol, InputValue::floating(z->second));
        use(s, z->span);
        return;
    }
}

// "10∠30° and 5∠-45°": the magnitudes and the angles of several phasors, as two lists.
// "20 sin(ωt + 30°)", "15 cos(ωt - 45°)", "10 sin ωt": a sinusoid's amplitude and its phase in degrees,
// with the function's name; the phase must be marked as degrees.
struct Sinusoid {
    ComplexNumber phasor{};
    std::string function{};
    double rate = 0.0;  // the angular frequency written as a number ("314t"), 0 where it is a symbol
};

std::optional<Sinusoid> written_sinusoid_at(const std::vector<QuestionToken>& tokens, std::size_t p) {
    constexpr std::size_t argument_words_max = 2;
    if (p + 2 >= tokens.size() || tokens[p].kind != TokenKind::Number ||
        (!is_word(tokens[p + 1], "sin") && !is_word(tokens[p + 1], "cos")))
        return std::nullopt;
    const bool bracketed = is_symbol(tokens[p + 2], "(");
    std::size_t q = bracketed ? p + 3 : p + 2;
    // "5 sin(314t + 20°)": the angular frequency in rad/s written before the t.
    double rate = 0.0;
    if (q + 1 < tokens.size() && tokens[q].kind == TokenKind::Number && tokens[q].number > 0.0 &&
        is_word(tokens[q + 1], "t") && !tokens[q + 1].space_before) {
        rate = tokens[q].number;
        ++q;
    }
    const std::size_t words = q;
    while (q < tokens.size() && q < words + argument_words_max && tokens[q].kind == TokenKind::Word) ++q;
    if (q == words) return std::nullopt;
    double phase = 0.0;
    if (q + 1 < tokens.size() && (is_symbol(tokens[q], "+") || is_symbol(tokens[q], "-"))) {
        if (tokens[q + 1].kind != TokenKind::Number || q + 2 >= tokens.size() || !is_degree(tokens[q + 2]))
            return std::nullopt;
        phase = is_symbol(tokens[q], "-") ? -tokens[q + 1].number : tokens[q + 1].number;
        q += 3;
    }
    if (bracketed) {
        if (q >= tokens.size() || !is_symbol(tokens[q], ")")) return std::nullopt;
        ++q;
    }
    return Sinusoid{ComplexNumber{tokens[p].number, phase, Span{p, q}}, tokens[p + 1].lower, rate};
}

// The phasors written at p, as a magnitude and an angle or as a sinusoid; the function's name is
// empty for a phasor.
std::optional<Sinusoid> phasor_or_sinusoid_at(const std::vector<QuestionToken>& tokens, std::size_t p) {
    if (const std::optional<ComplexNumber> z = polar_at(tokens, p)) return Sinusoid{*z, {}};
    return written_sinusoid_at(tokens, p);
}

void place_phasor_lists(PlacerState& s) {
    const std::vector<const InputSpec*> magnitudes = open_written(s, "magnitudes");
    const std::vector<const InputSpec*> angles = open_written(s, "angles");
    if (magnitudes.size() != 1 || angles.size() != 1) return;
    std::vector<ComplexNumber> phasors;
    std::optional<std::string> function;
    double rate = 0.0;
    for (std::size_t p = 0; p < s.tokens.size(); ++p) {
        const std::optional<Sinusoid> z = phasor_or_sinusoid_at(s.tokens, p);
        if (!z || !span_free(s, z->phasor.span)) continue;
        // A sine and a cosine have phases from different references: they are not added as written.
        if (function && *function != z->function) return;
        // Nor are sinusoids of different frequencies: their sum is no sinusoid.
        if (function && rate != z->rate) return;
        function = z->function;
        rate = z->rate;
        phasors.push_back(z->phasor);
        p = z->phasor.span.last - 1;
    }
    if (phasors.size() < 2) return;
    std::vector<JsonValue> first;
    std::vector<JsonValue> second;
    for (const ComplexNumber& z : phasors) {
        first.push_back(JsonValue::number_or_null(z.first));
        second.push_back(JsonValue::number_or_null(z.second));
        use(s, z.span);
    }
    s.placed_values.insert_or_assign(magnitudes.front()->symbol,
                                     InputValue::list(JsonValue::array(std::move(first))));
    s.placed_values.insert_or_assign(angles.front()->symbol,
                                     InputValue::list(JsonValue::array(std::move(second))));
}

// "V = 230∠0° V and I = 10∠-30° A": each phasor on the input its symbol names, its angle on the
// input written as that input's angle, its unit kept with the magnitude.
void place_named_phasors(PlacerState& s) {
    // Most capabilities take no phasor: the question's values need not be read as phasors for them.
    if (std::ranges::find(s.procedure.inputs, "phasor", &InputSpec::written_as) == s.procedure.inputs.end())
        return;
    for (std::size_t p = 2; p < s.tokens.size(); ++p) {
        if (!is_symbol(s.tokens[p - 1], "=") || s.tokens[p - 2].kind != TokenKind::Word) continue;
        const std::optional<ComplexNumber> z = polar_at(s.tokens, p);
        if (!z || !span_free(s, z->span)) continue;
        const std::string& name = s.tokens[p - 2].text;
        const auto magnitude = std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& input) {
            return input.written_as == "phasor" && input.symbol == name;
        });
        const auto angle = std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& input) {
            return input.written_as == "angle of " + name;
        });
        if (magnitude == s.procedure.inputs.end() || angle == s.procedure.inputs.end() ||
            s.placed_values.contains(magnitude->symbol) || s.placed_values.contains(angle->symbol))
            continue;
        Span span = z->span;
        const std::optional<UnitReading> unit =
            span.last < s.tokens.size() ? unit_after(s, span.last - 1) : std::nullopt;
        std::string text = s.tokens[p].text;
        // The unit after the angle is the magnitude's: "120∠0° V".
        if (unit) {
            text += ' ' + unit->unit_text;
            span.last += unit->token_count;
        }
        place_text(s, *magnitude, text);
        s.placed_values.insert_or_assign(angle->symbol, InputValue::floating(z->second));
        use(s, span);
        use(s, Span{p - 2, p});
    }
}

// "V = 230 V at 0 degrees", "120 V at 0° and the current is 5 A at -36.87°": a phasor in words, its
// magnitude with its unit and its angle after "at", on the phasor input its symbol names or, unnamed,
// on the one open phasor input of the magnitude's kind.
void place_worded_phasors(PlacerState& s) {
    if (std::ranges::find(s.procedure.inputs, "phasor", &InputSpec::written_as) == s.procedure.inputs.end())
        return;
    const std::vector<QuestionToken>& tokens = s.tokens;
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number) continue;
        const std::optional<UnitReading> unit = unit_after(s, p);
        if (!unit) continue;
        std::size_t q = p + 1 + unit->token_count;
        if (q + 2 >= tokens.size() || !is_word(tokens[q], "at")) continue;
        ++q;
        double sign = 1.0;
        if (is_symbol(tokens[q], "-") && !tokens[q + 1].space_before) {
            sign = -1.0;
            ++q;
        }
        if (q + 1 >= tokens.size() || tokens[q].kind != TokenKind::Number || !is_degree(tokens[q + 1]))
            continue;
        Span span{p, q + 2};
        if (!span_free(s, span)) continue;
        const bool named = p >= 2 && is_symbol(tokens[p - 1], "=") && tokens[p - 2].kind == TokenKind::Word;
        const InputSpec* magnitude = nullptr;
        for (const InputSpec& input : s.procedure.inputs) {
            if (input.written_as != "phasor" || s.placed_values.contains(input.symbol)) continue;
            const Dimension* kind = input_texts(s, input).dimension();
            const bool fits =
                named ? input.symbol == tokens[p - 2].text : kind != nullptr && *kind == unit->unit.dimension;
            if (!fits) continue;
            if (magnitude != nullptr) {  // two inputs of the kind: the words must say which
                magnitude = nullptr;
                break;
            }
            magnitude = &input;
        }
        if (magnitude == nullptr) continue;
        const auto angle = std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& input) {
            return input.written_as == "angle of " + magnitude->symbol;
        });
        if (angle == s.procedure.inputs.end() || s.placed_values.contains(angle->symbol)) continue;
        place_text(s, *magnitude, tokens[p].text + ' ' + unit->unit_text);
        s.placed_values.insert_or_assign(angle->symbol, InputValue::floating(sign * tokens[q].number));
        if (named) span.first = p - 2;
        use(s, span);
    }
}

// The one open phasor input whose magnitude is of the unit's kind, or none where two are.
const InputSpec* sole_phasor_of_kind(const PlacerState& s, const UnitReading& unit) {
    const InputSpec* found = nullptr;
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.written_as != "phasor" || s.placed_values.contains(input.symbol)) continue;
        const Dimension* kind = input_texts(s, input).dimension();
        if (kind == nullptr || !(*kind == unit.unit.dimension)) continue;
        if (found != nullptr) return nullptr;
        found = &input;
    }
    return found;
}

// "The voltage is 230∠0° V and the current is 5∠-30° A", or "230 V ∠0°": an unnamed phasor in polar
// form with its unit, on the one open phasor input of the unit's kind.
void place_unnamed_phasors(PlacerState& s) {
    if (std::ranges::find(s.procedure.inputs, "phasor", &InputSpec::written_as) == s.procedure.inputs.end())
        return;
    const std::vector<QuestionToken>& tokens = s.tokens;
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number || (p >= 1 && is_symbol(tokens[p - 1], "="))) continue;
        std::optional<UnitReading> unit;
        std::optional<ComplexNumber> z = polar_at(tokens, p);
        Span span{p, p};
        if (z && !is_word(tokens[p + 1], "at")) {
            span = z->span;
            if (span.last < tokens.size()) unit = unit_after(s, span.last - 1);
            if (unit) span.last += unit->token_count;
        } else if ((unit = unit_after(s, p))) {
            // "230 V ∠0°": the angle after the magnitude's unit.
            const std::size_t q = p + unit->token_count;
            z = q + 1 < tokens.size() && is_symbol(tokens[q + 1], "∠") ? polar_after_unit(tokens, p, q)
                                                                       : std::nullopt;
            if (z) span = z->span;
        }
        if (!z || !unit || !span_free(s, span)) continue;
        const InputSpec* magnitude = sole_phasor_of_kind(s, *unit);
        if (magnitude == nullptr) continue;
        const auto angle = std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& input) {
            return input.written_as == "angle of " + magnitude->symbol;
        });
        if (angle == s.procedure.inputs.end() || s.placed_values.contains(angle->symbol)) continue;
        place_text(s, *magnitude, tokens[p].text + ' ' + unit->unit_text);
        s.placed_values.insert_or_assign(angle->symbol, InputValue::floating(z->second));
        use(s, span);
        p = span.last - 1;
    }
}

// "the 8-bit two's complement number 11111010": a width that the pattern itself has is said again,
// not a value of its own.
void use_pattern_width(PlacerState& s) {
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.written_as != "digits") continue;
        const auto placed = s.placed_values.find(input.symbol);
        if (placed == s.placed_values.end() || placed->second.kind() != InputValue::Kind::Text) continue;
        const std::size_t width = placed->second.as_text().size();
        for (std::size_t p = 0; p + 2 < s.tokens.size(); ++p) {
            const QuestionToken& n = s.tokens[p];
            if (s.used_tokens[p] || n.kind != TokenKind::Number || n.number != static_cast<double>(width) ||
                !is_symbol(s.tokens[p + 1], "-") || !is_word(s.tokens[p + 2], "bit"))
                continue;
            const bool has_width_input = std::ranges::any_of(s.procedure.inputs, [](const InputSpec& i) {
                return i.type == InputType::Integer && i.meaning.find("bits") != std::string::npos;
            });
            if (!has_width_input) use(s, Span{p, p + 3});
        }
    }
}

std::string base_of_word(std::string_view lower) {
    if (lower == "binary") return "2";
    if (lower == "octal") return "8";
    if (lower == "decimal") return "10";
    if (lower == "hex" || lower == "hexadecimal") return "16";
    return {};
}

// "777 octal", "binary 101101", "the hex number 3F", "101101 base 2": a base named beside the digits is
// the one they are written in, whatever base they are converted to. The digits may stand in several
// tokens written together ("3F" is a number and a word).
std::string base_beside_digits(PlacerState& s, std::string_view digits) {
    const std::vector<QuestionToken>& tokens = s.tokens;
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        std::string joined;
        std::size_t end = p;
        while (end < tokens.size() && (end == p || !tokens[end].space_before) &&
               joined.size() < digits.size())
            joined += ascii_lower(tokens[end++].text);
        if (joined != digits) continue;
        if (const std::size_t base = subscript_base(tokens, p, end); base != end) return tokens[base].text;
        if (end < tokens.size()) {
            if (std::string after = base_of_word(tokens[end].lower); !after.empty()) return after;
            // "to base 10" names the result's base, not the digits'.
            if (const std::size_t past = past_numbered_base(tokens, end);
                past != end && !is_word(tokens[end], "to") && !is_word(tokens[end], "into")) {
                use(s, Span{end, past});
                return tokens[past - 1].text;
            }
        }
        std::size_t q = p;
        if (q > 0 && (tokens[q - 1].lower == "number" || tokens[q - 1].lower == "numeral")) --q;
        if (q > 0) {
            // "convert to binary 1011" names the target, not the digits' base.
            const bool target = q > 1 && (tokens[q - 2].lower == "to" || tokens[q - 2].lower == "into");
            if (std::string before = base_of_word(tokens[q - 1].lower); !before.empty() && !target)
                return before;
        }
    }
    return {};
}

}  // namespace

void place_implied_base(PlacerState& s) {
    const auto digits = std::ranges::find(s.procedure.inputs, "digits", &InputSpec::written_as);
    if (digits == s.procedure.inputs.end()) return;
    const auto placed = s.placed_values.find(digits->symbol);
    if (placed == s.placed_values.end() || placed->second.kind() != InputValue::Kind::Text) return;
    const std::string text = ascii_lower(placed->second.as_text());
    std::string implied;
    if (text.starts_with("0x")) implied = "16";
    if (text.starts_with("0b")) implied = "2";
    if (text.starts_with("0o")) implied = "8";
    // A prefix says the base whatever the words say: "What is 0x3F in decimal?" converts into decimal.
    const auto base_input = std::ranges::find(s.procedure.inputs, "base", &InputSpec::written_as);
    if (!implied.empty() && base_input != s.procedure.inputs.end() &&
        std::ranges::find(base_input->choices, implied) != base_input->choices.end()) {
        s.placed_values.insert_or_assign(base_input->symbol, InputValue::text(implied));
        return;
    }
    const std::vector<const InputSpec*> bases = open_written(s, "base");
    if (bases.size() != 1) return;
    const InputSpec& base = *bases.front();
    if (implied.empty()) implied = base_beside_digits(s, text);
    // "Convert 254 to hexadecimal": digits in no named base are decimal, converted to another base.
    const auto converted_to = [&](std::string_view target) { return says_converted_to(s.words, target); };
    // "to base 16" as "to hexadecimal"; "to base 10" leaves the digits' own base unsaid.
    const auto converted_to_numbered_base = [&] {
        for (std::size_t i = 0; i + 2 < s.tokens.size(); ++i)
            if ((is_word(s.tokens[i], "to") || is_word(s.tokens[i], "into")) &&
                past_numbered_base(s.tokens, i) == i + 3 && s.tokens[i + 2].number != 10.0)
                return true;
        return false;
    };
    if (implied.empty() && std::ranges::all_of(text, ascii_is_digit) &&
        (converted_to("binary") || converted_to("octal") || converted_to("hexadecimal") ||
         converted_to("hex") || converted_to_numbered_base()))
        implied = "10";
    if (implied.empty() || std::ranges::find(base.choices, implied) == base.choices.end()) return;
    s.placed_values.insert_or_assign(base.symbol, InputValue::text(implied));
}

// "the magnitude and phase of 8 - j6": a complex number written in its parts is in the rectangular
// form, which the capabilities that convert it name; "Add the voltages 50∠0° V and 50∠-120° V": two
// written in polar form are phasors.
void add_written_form_words(const std::vector<QuestionToken>& tokens, std::vector<WordGroup>& groups) {
    const auto add = [&](std::string_view word) {
        if (groups.size() >= word_group_max || std::ranges::any_of(groups, [&](const WordGroup& g) {
                return std::ranges::find(g, word, &WordAlternative::word) != g.end();
            }))
            return;
        groups.push_back(WordGroup{WordAlternative{std::string(word), 1.0f}});
    };
    std::size_t polar = 0;
    bool rectangular = false;
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        rectangular = rectangular || rectangular_at(tokens, p).has_value();
        if (p > 0 && is_symbol(tokens[p], "∠") && polar_at(tokens, p - 1)) ++polar;
    }
    if (rectangular) add("rectangular");
    if (polar >= 2) add("phasor");
}

void place_impedance_parts(PlacerState& s) {
    const auto open_part = [&](std::string_view part) -> const InputSpec* {
        const InputSpec* found = nullptr;
        for (const InputSpec& i : s.procedure.inputs) {
            if (i.kind != "resistance" || !i.meaning.starts_with(part) || s.placed_values.contains(i.symbol))
                continue;
            if (found != nullptr) return nullptr;
            found = &i;
        }
        return found;
    };
    const InputSpec* resistance = open_part("resistance");
    const InputSpec* reactance = open_part("reactance");
    if (resistance == nullptr || reactance == nullptr) return;
    const auto kind = s.pack.kinds.find(resistance->kind);
    if (kind == s.pack.kinds.end()) return;
    for (std::size_t p = 0; p < s.tokens.size(); ++p) {
        std::optional<ComplexNumber> z = rectangular_at(s.tokens, p);
        // "12∠30° Ω per phase": a polar impedance gives its parts as well.
        bool polar = false;
        if (!z) {
            z = polar_at(s.tokens, p);
            polar = z.has_value();
        }
        if (!z || !span_free(s, z->span)) continue;
        // "(12 + j9) Ω": in brackets, the unit after them.
        const bool bracketed = z->span.first > 0 && z->span.last + 1 < s.tokens.size() &&
                               is_symbol(s.tokens[z->span.first - 1], "(") &&
                               is_symbol(s.tokens[z->span.last], ")");
        if (bracketed) z->span = Span{z->span.first - 1, z->span.last + 1};
        // Only an impedance in ohms: "3 + j4" alone may be any complex number.
        const std::optional<UnitReading> unit =
            bracketed ? read_unit_tokens(s.tokens, z->span.last - 1) : unit_after(s, z->span.last - 1);
        if (!unit || unit->unit.dimension != kind->second.dimension || unit->unit.offset != 0.0) continue;
        double r = z->first * unit->unit.scale;
        double x = z->second * unit->unit.scale;
        if (polar) {
            const PolarParts parts = polar_parts(r, z->second);
            r = parts.real;
            x = parts.imag;
        }
        s.placed_values.insert_or_assign(resistance->symbol, InputValue::floating(r));
        s.placed_values.insert_or_assign(reactance->symbol, InputValue::floating(x));
        use(s, Span{z->span.first, z->span.last + unit->token_count});
        return;
    }
}

// "v(t) = 170 sin(377t) V": a waveform written as one sinusoid is a sine of that peak, with the unit
// after it.
void place_written_sinusoid(PlacerState& s) {
    const auto shape = std::ranges::find_if(s.procedure.inputs, [](const InputSpec& input) {
        return input.type == InputType::Choice &&
               std::ranges::find(input.choices, "sine") != input.choices.end();
    });
    const auto amplitude = std::ranges::find(s.procedure.inputs, "amplitude", &InputSpec::symbol);
    if (shape == s.procedure.inputs.end() || amplitude == s.procedure.inputs.end() ||
        s.placed_values.contains(amplitude->symbol))
        return;
    std::optional<Sinusoid> found;
    for (std::size_t p = 0; p < s.tokens.size(); ++p) {
        std::optional<Sinusoid> z = written_sinusoid_at(s.tokens, p);
        if (!z || !span_free(s, z->phasor.span)) continue;
        if (found) return;  // two sinusoids make no one waveform
        found = std::move(z);
        p = found->phasor.span.last - 1;
    }
    if (!found) return;
    Span span = found->phasor.span;
    std::string text = s.tokens[span.first].text;
    if (span.last < s.tokens.size())
        if (const std::optional<UnitReading> unit = unit_after(s, span.last - 1)) {
            // "10 sin(314t) A" is a current, which a waveform of voltages does not take.
            const Dimension* kind = input_texts(s, *amplitude).dimension();
            if (kind != nullptr && *kind != unit->unit.dimension) return;
            text += ' ' + unit->unit_text;
            span.last += unit->token_count;
        }
    place_text(s, *amplitude, std::move(text));
    if (!s.placed_values.contains(shape->symbol))
        s.placed_values.insert_or_assign(shape->symbol, InputValue::text("sine"));
    use(s, span);
}

void place_written_values(PlacerState& s) {
    // Every stage fills an input written in a form of its own: most capabilities have none.
    if (std::ranges::all_of(s.procedure.inputs, [](const InputSpec& i) { return i.written_as.empty(); }))
        return;
    place_netlists(s);
    place_nodes(s);
    place_networks(s);
    place_expressions(s);
    place_variable_values(s);
    place_digits(s);
    place_pair(s, "real part", "imaginary part", rectangular_at);
    place_pair(s, "magnitude", "angle", polar_at);
    place_phasor_lists(s);
    place_named_phasors(s);
    place_worded_phasors(s);
    place_unnamed_phasors(s);
    place_polynomials(s);
    use_pattern_width(s);
}

}  // namespace tn
