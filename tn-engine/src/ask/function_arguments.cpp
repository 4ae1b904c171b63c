// A function written with its arguments, "F(A,B,C) = Σm(1,3,5,7)", says how many variables it
// has: the count goes on the integer input that counts variables.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/value_placer.hpp"
#include "pack/pack.hpp"
#include "py/unicode_props.hpp"
#include "search/word_forms.hpp"

namespace tn {
namespace {

bool is_letter(const QuestionToken& t) {
    return t.kind == TokenKind::Word && utf8_length(t.text) == 1;
}

// The number of one-letter arguments of "F(A,B,C)" starting at p, with the tokens it spans.
std::optional<std::pair<std::size_t, std::size_t>> argument_count(const std::vector<QuestionToken>& tokens,
                                                                  std::size_t p) {
    if (!is_letter(tokens[p]) || p + 3 >= tokens.size() || !is_symbol(tokens[p + 1], "("))
        return std::nullopt;
    std::size_t count = 0;
    for (std::size_t i = p + 2; i < tokens.size(); i += 2) {
        if (!is_letter(tokens[i])) return std::nullopt;
        ++count;
        if (i + 1 >= tokens.size()) return std::nullopt;
        if (is_symbol(tokens[i + 1], ")")) {
            // Only a function defined here counts: "F(A,B,C) = ...".
            if (i + 2 >= tokens.size() || !is_symbol(tokens[i + 2], "=")) return std::nullopt;
            return std::pair{count, i + 2 - p};
        }
        if (!is_symbol(tokens[i + 1], ",")) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

void place_function_arguments(PlacerState& s) {
    const InputSpec* counted = nullptr;
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.type != InputType::Integer || s.placed_values.contains(input.symbol)) continue;
        for (const std::string& w : pack_text_words(input.meaning))
            if (w == "variable") counted = &input;
    }
    if (counted == nullptr) return;
    for (std::size_t p = 0; p < s.tokens.size(); ++p) {
        if (s.used_tokens[p]) continue;
        const auto found = argument_count(s.tokens, p);
        if (!found) continue;
        s.placed_values.insert_or_assign(counted->symbol,
                                         InputValue::integer(static_cast<std::int64_t>(found->first)));
        for (std::size_t i = p; i < p + found->second; ++i) s.used_tokens[i] = true;
        // "the minimal sum of products for F(A,B,C) = ...": the letter names the function, no result.
        s.written_words.insert(s.tokens[p].lower);
        return;
    }
}

}  // namespace tn
