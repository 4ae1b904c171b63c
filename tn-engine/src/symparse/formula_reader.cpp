// The reading steps in order: length gate, notation rewrites, tokens, parse,
// size, evaluation, undefined test. The rewrites use the runtime's own regular
// expressions, so \b, \d and \s mean what they mean in Python.
#include "symparse/formula_reader.hpp"
#include "tn/ascii_text.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "py/unicode_props.hpp"
#include "pymath/number_readers.hpp"
#include "pyre/re_api.hpp"
#include "symparse/formula_eval.hpp"
#include "symparse/formula_node.hpp"
#include "symparse/formula_token.hpp"
#include "tn/format.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

using Read = Result<SymExpr, std::string>;

// The refusals, worded once.
constexpr std::string_view missing_or_too_long = "the expression is missing or too long";
constexpr std::string_view too_complex = "the expression is too complex";
constexpr std::string_view nested_too_deeply = "the expression is nested too deeply";
constexpr std::string_view undefined = "the expression is undefined";
Unexpected<std::string> refuse(std::string_view message) {
    return tn::unexpected(std::string(message));
}
// Callers pass the text as received, not as rewritten, so the message quotes what was typed.
Unexpected<std::string> unreadable(std::string_view received) {
    return tn::unexpected("cannot read the expression " + str_repr(received));
}

struct CharRewrite {
    std::string_view from;
    std::string_view to;
};
// Applied in order, each over the whole text. No replacement contains a character that a later
// entry looks for, so no entry rewrites another's output.
constexpr std::array<CharRewrite, 8> char_rewrites = {{
    {"^", "**"},
    {"\u2212", "-"},
    {"\u00b7", "*"},
    {"\u00d7", "*"},
    {"\u03c0", "pi"},
    {"\u00b2", "**2"},
    {"\u00b3", "**3"},
    {"\u03b8", "theta"},
}};

// Resumes after the matched text, so a replacement is not scanned again. from must not be empty:
// find would return start each time and the loop would not move on.
void replace_every(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    if (start == 0) return;
    out.append(text, start);
    text = std::move(out);
}

void rewrite_characters(std::string& text) {
    for (const CharRewrite& r : char_rewrites) replace_every(text, r.from, r.to);
    // All bracket shapes become parentheses, so "[x+1]" is a plain group and "x[1]" turns into
    // "x(1)", which split_words makes "x*(1)".
    std::ranges::replace(text, '{', '(');
    std::ranges::replace(text, '[', '(');
    std::ranges::replace(text, '}', ')');
    std::ranges::replace(text, ']', ')');
}

// Group 1 is the function name, group 2 the digits of the power, and the match ends on the opening
// parenthesis; rewrite_function_powers depends on all three. The names go in unescaped, so a name
// holding a regex metacharacter would change the pattern.
std::string function_power_pattern() {
    std::string names;
    for (const FormulaFunction& f : formula_functions) {
        if (!names.empty()) names += '|';
        names += f.name;
    }
    return "\\b(" + names + ")\\s*\\*\\*\\s*(\\d+)\\s*\\(";
}

// Nothing means that compiling or matching failed; both callers treat that like no match and leave
// the text as it is.
std::optional<CaptureList> find_all(std::string_view pattern, std::string_view text) {
    auto compiled = re_compile(pattern, 0);
    if (!compiled) return std::nullopt;
    auto found = re_find_captures(*compiled, text);
    if (!found) return std::nullopt;
    return std::move(*found);
}

// sin**2(x) becomes (sin(x))**2: the power moves past the argument.
void rewrite_function_powers(std::string& text) {
    static const std::string pattern = function_power_pattern();
    // Each pass rewrites the first match and then searches again, since the spans no longer fit
    // the changed text. A power beyond the limit stays where it was typed.
    for (unsigned rewrite = 0; rewrite < formula_function_power_rewrites; ++rewrite) {
        const auto found = find_all(pattern, text);
        if (!found || found->empty()) return;
        const std::span<const ByteSpan> match = (*found)[0];
        // For "sin**2(x)+1" the match ends at 7, so open is 6 and the scan finds close at 8. The
        // pieces are then "(", "sin", "(x)", ")**", "2" and "+1". Nested parentheses raise depth,
        // so only the argument's own ")" stops the scan.
        const std::size_t open = match[0].end - 1;
        std::size_t close = open;
        for (int depth = 0; close < text.size(); ++close) {
            if (text[close] == '(') ++depth;
            if (text[close] == ')' && --depth == 0) break;
        }
        if (close == text.size()) return;
        std::string out = text.substr(0, match[0].start);
        out += '(';
        out.append(text, match[1].start, match[1].end - match[1].start);
        out.append(text, open, close + 1 - open);
        out += ")**";
        out.append(text, match[2].start, match[2].end - match[2].start);
        out.append(text, close + 1);
        text = std::move(out);
    }
}

bool is_variable_letter(char c) {
    return c == 'x' || c == 'y' || c == 'z' || c == 't' || c == 'e';
}

// xy becomes x*y and x(y) becomes x*(y); function names and other words stay.
void split_words(std::string& text) {
    const auto found = find_all("[A-Za-z_]+", text);
    if (!found || found->empty()) return;
    std::string out;
    std::size_t copied = 0;
    for (std::size_t m = 0; m < found->size(); ++m) {
        const ByteSpan word_span = (*found)[m][0];
        out.append(text, copied, word_span.start - copied);
        copied = word_span.end;
        const std::string_view word =
            std::string_view(text).substr(word_span.start, word_span.end - word_span.start);
        const bool before_paren = word_span.end < text.size() && text[word_span.end] == '(';
        const bool is_function =
            std::ranges::find(formula_functions, word, &FormulaFunction::name) != formula_functions.end();
        if (is_function) {
            out += word;
        } else if (word == "pi" || (word.size() == 1 && is_variable_letter(word[0]))) {
            out += word;
            if (before_paren) out += '*';
        } else if (std::ranges::all_of(word, is_variable_letter)) {
            // For "xy(" the loop writes "x*y", and the line after it adds the "*" before the
            // parenthesis. A word with any other letter in it, such as "theta", is left whole.
            for (std::size_t i = 0; i < word.size(); ++i) {
                if (i > 0) out += '*';
                out += word[i];
            }
            if (before_paren) out += '*';
        } else {
            out += word;
        }
    }
    out.append(text, copied);
    text = std::move(out);
}

// The gap of an implicit product is white space within one line: a line break
// ends the formula, so "x + 1", a line break and "y" must not become x + 1*y.
void insert_implicit_products(std::string& text) {
    // The lookahead keeps exponents whole: "2e5" and "2e-3" stay numbers, while "2e" becomes
    // "2*e".
    text = regex_replace_all(text, "(\\d)[^\\S\\n\\r]*(?![eE][-+]?\\d)([A-Za-z(])", "\\1*\\2");
    text = regex_replace_all(text, "\\)[^\\S\\n\\r]*([A-Za-z0-9(])", ")*\\1");
}

// Valid UTF-8, with each bad byte as U+FFFD, so that counting and quoting agree.
std::string checked_utf8(std::string_view text) {
    if (ascii_only(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : utf8_decode(text)) utf8_append(out, c);
    return out;
}

// The tokens as one tree: a top-level tuple is read and kept as an Opaque node.
Result<FormulaNodePtr, FormulaParseFailure> parse_formula(std::span<const FormulaToken> tokens) {
    FormulaCursor cursor{tokens};
    if (tokens.front().kind == FormulaTokenKind::End) return tn::unexpected(FormulaParseFailure::Unreadable);
    TN_TRY(auto tree, parse_named_expr(cursor));
    const auto at_comma = [&] {
        const FormulaToken& t = tokens[cursor.pos];
        return t.kind == FormulaTokenKind::Op && t.text == ",";
    };
    if (at_comma()) {
        // The same 2 extra as for a tuple in parentheses: "x, y" with elements of size 1 gives 2 +
        // 1 + 1 = 4, and "x," with its trailing comma gives 3.
        std::uint64_t size = 2 + tree_size(*tree);
        while (at_comma()) {
            ++cursor.pos;
            if (tokens[cursor.pos].kind == FormulaTokenKind::End) break;
            TN_TRY(auto element, parse_named_expr(cursor));
            size += tree_size(*element);
        }
        tree = formula_opaque(size);
    }
    // Tokens left over mean that the text holds more than one expression: "x y" gets no implicit
    // product and is refused here.
    if (tokens[cursor.pos].kind != FormulaTokenKind::End)
        return tn::unexpected(FormulaParseFailure::Unreadable);
    return tree;
}

}  // namespace

std::string regex_replace_all(std::string_view text, std::string_view pattern, std::string_view replacement) {
    auto compiled = re_compile(pattern, 0);
    if (!compiled) return std::string(text);
    const ValueResult replaced = re_sub(*compiled, make_str(replacement), make_str(text), 0);
    if (!replaced || !replaced->is(ValueKind::Str)) return std::string(text);
    return std::string(str_view(*replaced));
}

// The order matters. Characters go first because function_power_pattern looks for "**", not for
// "^" or a superscript. Function powers go before implicit products, which would otherwise turn
// "sin**2(x)" into "sin**2*(x)" and cut the function off from its argument.
std::string rewrite_typed_notation(std::string_view trimmed) {
    std::string text(trimmed);
    rewrite_characters(text);
    rewrite_function_powers(text);
    split_words(text);
    insert_implicit_products(text);
    return text;
}

// Searches the whole tree, so an undefined part inside a function's argument or an exponent counts
// as much as one at the top.
bool sym_is_undefined(const SymExpr& e) {
    switch (e.kind()) {
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return true;
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::Symbol: return false;
        case SymKind::Add:
        case SymKind::Mul:
            return std::ranges::any_of(e.operands(), [](const SymExpr& c) { return sym_is_undefined(c); });
        case SymKind::Pow: return sym_is_undefined(e.base()) || sym_is_undefined(e.exponent());
        case SymKind::Func: return sym_is_undefined(e.argument());
    }
    throw Panic("sym_is_undefined: invalid SymKind");  // only a corrupted tag gets here
}

Read parse_symbolic_input(std::string_view raw) {
    // trimmed is a view into this string and the messages quote it, so it has to live until the
    // return.
    const std::string received = checked_utf8(raw);
    const std::string_view trimmed = text_trim_white_space(received);
    // The length is counted with the surrounding white space and before the rewrites make the text
    // longer: 300 code points pass and 301 are refused.
    if (trimmed.empty() || utf8_length(received) > formula_length_max) return refuse(missing_or_too_long);
    const std::string rewritten = rewrite_typed_notation(trimmed);
    const auto tokens = formula_tokenize(rewritten);
    if (!tokens) return unreadable(received);
    auto tree = parse_formula(*tokens);
    if (!tree) {
        switch (tree.error()) {
            case FormulaParseFailure::Unreadable: return unreadable(received);
            case FormulaParseFailure::TooDeep: return refuse(nested_too_deeply);
        }
        throw Panic("parse_symbolic_input: invalid FormulaParseFailure");
    }
    // The limit itself is refused: 159 passes and 160 does not. Measuring comes before evaluation,
    // so a tree that is too large is not evaluated at all.
    if (tree_size(**tree) >= formula_size_limit) return refuse(too_complex);
    TN_TRY(auto expr, eval_symbolic_tree(**tree, received));
    if (sym_is_undefined(expr)) return refuse(undefined);
    return expr;
}

}  // namespace tn
