#include "ask/question_layout.hpp"

#include <algorithm>
#include <string>
#include <string_view>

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

}  // namespace

void read_question_layout(std::vector<QuestionToken>& tokens, const Pack& pack) {
    join_subscripts(tokens, pack);
    read_equal_to(tokens, pack);
    read_sheet_layout(tokens, pack);
    drop_colons_after_verbs(tokens);
}

}  // namespace tn
