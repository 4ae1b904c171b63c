// "Calculate the velocity error constant Kv for G(s) = ...": a result whose meaning lists one
// alternative for each choice of an input, in the choices' order ("position (Kp), velocity (Kv) or
// acceleration (Ka) error constant" beside the test input step, ramp or parabola), says the choice by
// the alternative the question names, by its word or its symbol.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/value_placer.hpp"
#include "pack/pack.hpp"
#include "search/word_forms.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

struct Alternative {
    std::string word{};    // its first word, in lower case
    std::string symbol{};  // the symbol in brackets after it, in lower case; empty without one
};

// "a (X), b (Y) or c (Z) rest": the alternatives split at ", " and " or ".
std::vector<Alternative> alternatives_of(std::string_view meaning) {
    std::vector<std::string_view> parts;
    while (!meaning.empty()) {
        const std::size_t comma = meaning.find(", ");
        const std::size_t or_word = meaning.find(" or ");
        const std::size_t cut = std::min(comma, or_word);
        parts.push_back(meaning.substr(0, cut));
        if (cut == std::string_view::npos) break;
        meaning.remove_prefix(cut + (cut == comma ? 2 : 4));
    }
    std::vector<Alternative> out;
    if (parts.size() < 2) return out;
    for (std::string_view part : parts) {
        Alternative a;
        a.word = ascii_lower(part.substr(0, part.find(' ')));
        if (const std::size_t open = part.find('('); open != std::string_view::npos)
            if (const std::size_t close = part.find(')', open); close != std::string_view::npos)
                a.symbol = ascii_lower(part.substr(open + 1, close - open - 1));
        out.push_back(std::move(a));
    }
    return out;
}

bool names_alternative(const PlacerState& s, const Alternative& a) {
    if (s.words.normalised_set.contains(a.word)) return true;
    if (a.symbol.empty()) return false;
    return std::ranges::any_of(s.tokens, [&](const QuestionToken& t) {
        if (t.kind != TokenKind::Word) return false;
        std::string plain;
        for (const char c : t.lower)
            if (c != '_') plain += c;
        return plain == a.symbol;
    });
}

}  // namespace

void place_choice_of_asked_alternative(PlacerState& s) {
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.type != InputType::Choice || s.placed_values.contains(input.symbol)) continue;
        for (const OutputSpec& output : s.procedure.outputs) {
            const std::vector<Alternative> alternatives = alternatives_of(output.meaning);
            if (alternatives.size() != input.choices.size()) continue;
            std::optional<std::size_t> named;
            for (std::size_t k = 0; k < alternatives.size(); ++k) {
                if (!names_alternative(s, alternatives[k])) continue;
                if (named) return;  // two of them named: nothing tells which
                named = k;
            }
            if (named) {
                s.placed_values.insert_or_assign(input.symbol, InputValue::text(input.choices[*named]));
                return;
            }
        }
    }
}

}  // namespace tn
