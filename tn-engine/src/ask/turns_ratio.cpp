// A transformer's turns as textbooks give them, by their ratio: "a turns ratio of 20:1", "a 10:1
// step-down transformer". The ratio's two sides are the primary and the secondary turns, which is
// all the capability's results depend on.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "ask/value_placer.hpp"
#include "pack/pack.hpp"
#include "search/word_forms.hpp"

namespace tn {
namespace {

constexpr std::size_t ratio_words_back = 4;
constexpr std::string_view transformer_words[] = {"transformer", "step-down", "step-up"};

const InputSpec* open_turns(const PlacerState& s, std::string_view meaning) {
    const auto found = std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& input) {
        return input.type == InputType::Number && input.meaning == meaning;
    });
    return found == s.procedure.inputs.end() || s.placed_values.contains(found->symbol) ? nullptr : &*found;
}

bool is_turns_count(const PlacerState& s, std::size_t p) {
    const QuestionToken& t = s.tokens[p];
    return t.kind == TokenKind::Number && std::isfinite(t.number) && t.number > 0.0 && !s.used_tokens[p] &&
           unit_of_number(s, p) == nullptr;
}

// "ratio" among the few words before the ratio, or a word of the transformer right after it.
bool said_as_turns(const PlacerState& s, std::size_t first, std::size_t last) {
    std::size_t words = 0;
    for (std::size_t i = first; i-- > 0 && words < ratio_words_back;) {
        if (s.tokens[i].kind != TokenKind::Word) break;
        ++words;
        if (s.tokens[i].lower == "ratio") return true;
    }
    return last + 1 < s.tokens.size() && is_one_of(transformer_words, s.tokens[last + 1].lower);
}

}  // namespace

void place_turns_ratio(PlacerState& s) {
    const InputSpec* primary = open_turns(s, "primary turns");
    const InputSpec* secondary = open_turns(s, "secondary turns");
    if (primary == nullptr || secondary == nullptr) return;
    const std::vector<QuestionToken>& t = s.tokens;
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (!is_turns_count(s, i) || t[i + 1].text != ":" || !is_turns_count(s, i + 2) ||
            !said_as_turns(s, i, i + 2))
            continue;
        s.placed_values.insert_or_assign(primary->symbol, InputValue::floating(t[i].number));
        s.placed_values.insert_or_assign(secondary->symbol, InputValue::floating(t[i + 2].number));
        for (std::size_t k = i; k < i + 3; ++k) s.used_tokens[k] = true;
        return;
    }
}

}  // namespace tn
