// A symbol decides at once, and then every other content word must belong to
// that input ("R1 voltage" names nothing when R1 is a resistance); a meaning
// that fits several inputs is refused rather than guessed, unless exactly one
// of them is worded just so.
#include "intent/named_input.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "intent/units.hpp"
#include "intent/words.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// Links the words of a clause to the page's inputs and shown values, and builds the texts and set
// actions that follow from them. find_named_input looks for a symbol first and turns to by_meaning
// only when no word is a symbol; both compare stems, so word forms need not agree exactly. For a
// setting clause without an input name, set_choice_by_word asks choice_from_words about each
// choice input and acts only on a single fit. The input and value pointers handed out point into
// the caller's vectors and hold only while those stay unchanged.
bool names_by_symbol(const PageInput& input, const Token& word) {
    if (input.symbol.empty()) return false;
    if (tn::utf8_length(input.symbol) > 1) return tn::uni_lower(input.symbol) == word.lower;
    return word.typed == input.symbol;
}

// The words "input" and "value" are allowed beside any symbol. With no stems at all the test
// holds, so a symbol alone is enough.
bool belongs_to(const PageInput& input, const std::vector<std::string>& stems) {
    const std::string symbol = word_stem(input.symbol);
    const std::vector<std::string> meaning = word_stems(input.meaning);
    return std::ranges::all_of(stems, [&](const std::string& stem) {
        return stem == symbol || stem == "input" || stem == "value" ||
               std::ranges::find(meaning, stem) != meaning.end();
    });
}

// With inputs "resistance" and "load resistance", the word "resistance" fits both, but only the
// first is worded exactly so, and it wins. Exact means the same stems in the same order.
NamedInput by_meaning(const std::vector<PageInput>& inputs, TokenSpan tokens,
                      const std::vector<std::string>& stems) {
    std::vector<const PageInput*> candidates, exact;
    for (const PageInput& input : inputs) {
        const std::vector<std::string> meaning = word_stems(input.meaning);
        if (!contains_every(meaning, stems)) continue;
        candidates.push_back(&input);
        if (meaning == stems) exact.push_back(&input);
    }
    if (candidates.empty()) return {};
    if (candidates.size() == 1) return {candidates.front(), std::nullopt};
    if (exact.size() == 1) return {exact.front(), std::nullopt};
    std::string listed;
    for (const PageInput* input : candidates) {
        if (!listed.empty()) listed += ", ";
        listed += fmt::format("{} ({})", input->symbol, input->meaning);
    }
    return {nullptr, fmt::format("\"{}\" fits more than one input: {}; name it by its symbol",
                                 join_words(tokens), listed)};
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

NamedInput find_named_input(const std::vector<PageInput>& inputs, TokenSpan tokens) {
    if (inputs.empty() || tokens.empty()) return {};
    const std::vector<std::string> stems = key_stems(tokens);
    for (const Token& word : tokens) {
        for (const PageInput& input : inputs) {
            if (!names_by_symbol(input, word)) continue;
            if (belongs_to(input, stems)) return {&input, std::nullopt};
            // The first symbol found settles the matter: if the other words do not belong to it,
            // the meanings are not tried.
            return {};
        }
    }
    if (stems.empty()) return {};
    return by_meaning(inputs, tokens, stems);
}

std::vector<const PageValue*> values_with_all_stems(const std::vector<PageValue>& values,
                                                    const std::vector<std::string>& stems) {
    std::vector<const PageValue*> out;
    // No stems means nothing was asked for, so nothing is returned.
    if (stems.empty()) return out;
    for (const PageValue& value : values)
        if (contains_every(word_stems(value.meaning), stems)) out.push_back(&value);
    return out;
}

std::vector<const PageValue*> values_with_exact_stems(const std::vector<PageValue>& values,
                                                      const std::vector<std::string>& stems) {
    std::vector<const PageValue*> out;
    for (const PageValue& value : values)
        if (word_stems(value.meaning) == stems) out.push_back(&value);
    return out;
}

// Several fits are not reported here; the first in page order is taken. A caller that must notice
// ambiguity needs the list from values_with_all_stems.
const PageValue* find_value_by_all_stems(const std::vector<PageValue>& values,
                                         const std::vector<std::string>& stems) {
    const auto found = values_with_all_stems(values, stems);
    return found.empty() ? nullptr : found.front();
}

const PageValue* find_value_by_exact_stems(const std::vector<PageValue>& values,
                                           const std::vector<std::string>& stems) {
    const auto found = values_with_exact_stems(values, stems);
    return found.empty() ? nullptr : found.front();
}

std::string describe_answer_value(const PageValue& value) {
    std::string name = value.symbol;
    if (!value.meaning.empty()) {
        // Works on whole characters, not bytes, so that a first letter of several bytes is
        // capitalised intact and the rest keeps its case.
        const std::u32string chars = tn::utf8_decode(value.meaning);
        std::string first;
        tn::utf8_append(first, chars.front());
        std::string rest;
        for (std::size_t i = 1; i < chars.size(); ++i) tn::utf8_append(rest, chars[i]);
        name = tn::uni_upper(first) + rest + " " + value.symbol;
    }
    // The space belongs to the unit, so a value without one ends directly in the full stop.
    const std::string unit = value.unit.empty() ? std::string() : " " + value.unit;
    return fmt::format("{} is {}{}.", name, value.value, unit);
}

std::string join_input_symbols(const std::vector<PageInput>& inputs) {
    std::string out;
    for (const PageInput& input : inputs) {
        if (!out.empty()) out += ", ";
        out += input.symbol;
    }
    return out;
}

// Any digit is enough, so "R1" passes and so does "10"; without a digit, "VCC" passes but "R" and
// "Vcc" do not.
bool is_symbol_word(TokenSpan tokens) {
    if (tokens.size() != 1) return false;
    const std::string& typed = tokens.front().typed;
    if (typed.size() > 6) return false;
    if (std::ranges::any_of(typed, [](char c) { return c >= '0' && c <= '9'; })) return true;
    return typed.size() >= 2 && std::ranges::all_of(typed, [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool symbol_like_word(const Token& token) {
    const std::string& typed = token.typed;
    if (typed.empty() || typed.size() > 6 || !is_ascii_letter(typed.front())) return false;
    bool digit = false;
    int capitals = 0;
    for (const char c : typed) {
        if (!is_ascii_letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
        digit = digit || (c >= '0' && c <= '9');
        capitals += (c >= 'A' && c <= 'Z') ? 1 : 0;
    }
    if (!digit && !(typed.size() > 1 && capitals >= 2)) return false;
    // "MHz" has two capitals and gets this far; being readable as a unit is what rules it out.
    return !read_unit(TokenSpan(&token, 1), 0).has_value();
}

// Starts after the current clause and keeps repeated symbols.
std::vector<std::string> later_clause_symbols(const std::vector<Tokens>& clauses, std::size_t current) {
    std::vector<std::string> symbols;
    for (std::size_t k = current + 1; k < clauses.size(); ++k)
        for (const Token& token : clauses[k])
            if (symbol_like_word(token)) symbols.push_back(token.typed);
    return symbols;
}

// A switch is decided by single words, with the "true" words tested first. A choice is searched
// for in the words run together, so "common emitter" finds a choice written "common-emitter".
std::optional<std::string> choice_from_words(const PageInput& input, TokenSpan tokens) {
    if (input.type == "boolean") {
        if (any_token_is(tokens, {"on", "true", "yes"})) return std::string("true");
        if (any_token_is(tokens, {"false", "off", "no"})) return std::string("false");
        return std::nullopt;
    }
    if (input.choices.empty()) return std::nullopt;
    std::string joined;
    for (const Token& t : tokens) joined += t.lower;
    std::vector<const std::string*> ordered;
    for (const std::string& choice : input.choices) ordered.push_back(&choice);
    // Longer choices are tried first because a short one may be part of a long one: "non
    // inverting" also contains "inverting". Equal lengths keep the page's order.
    std::ranges::stable_sort(
        ordered, [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    for (const std::string* choice : ordered) {
        std::string key = tn::uni_lower(*choice);
        std::erase_if(key, [](char c) { return c == ' ' || c == '-' || c == '_'; });
        // A choice of blanks would be found in any words; it names nothing.
        if (!key.empty() && joined.find(key) != std::string::npos) return *choice;
    }
    return std::nullopt;
}

// A start past the last token gives an empty span, which fits no choice.
ClauseResult set_choice_by_word(bool verb_first, const std::vector<PageInput>& inputs, TokenSpan tokens,
                                std::size_t start) {
    if (!verb_first) return NotMine{};
    const TokenSpan words = start < tokens.size() ? tokens.subspan(start) : TokenSpan();
    const PageInput* found = nullptr;
    std::string choice;
    int count = 0;
    for (const PageInput& input : inputs) {
        // Switches are left out: a word like "on" would fit every one of them and could not tell
        // which is meant.
        if (input.type != "choice") continue;
        if (auto named = choice_from_words(input, words)) {
            found = &input;
            choice = std::move(*named);
            ++count;
        }
    }
    // If two inputs offer the same choice, the words do not say which to set. A count of one also
    // guarantees that found is not null.
    if (count != 1) return NotMine{};
    return plan_of(make_set_action(found->symbol, std::move(choice), std::nullopt));
}

act::Set make_set_action(std::string_view symbol, std::string value, std::optional<std::string> unit) {
    return act::Set{std::string(symbol), std::move(value), std::move(unit)};
}

std::string division_by_zero() {
    return "dividing by zero is not a value";
}

}  // namespace torven
