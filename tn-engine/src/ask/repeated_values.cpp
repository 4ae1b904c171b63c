// One value written for several components: "a delta of three 30 Ω resistors", "three resistors
// of 30 Ω each", "input resistors of 10 kΩ each" beside the inputs 1 V and 2 V. The value goes on
// as many inputs as the count says, or into a list as long as the list it goes with.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/value_placer.hpp"
#include "ask/word_scores.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "search/number_scanners.hpp"
#include "search/word_forms.hpp"

namespace tn {

std::optional<std::size_t> count_word(std::string_view lower) {
    static constexpr std::string_view words[] = {"two", "three", "four", "five", "six"};
    for (std::size_t i = 0; i < std::size(words); ++i)
        if (lower == words[i]) return i + 2;
    return std::nullopt;
}

namespace {

constexpr std::size_t count_words_back = 4;
constexpr std::string_view plural_components[] = {"resistors", "capacitors", "inductors"};
// "All four arms of a Wheatstone bridge are 1 kΩ": the "all" opens the phrase the value completes.
constexpr std::size_t all_words_back = 8;

bool ends_scan(const QuestionToken& t) {
    return t.kind == TokenKind::Number || t.kind == TokenKind::List ||
           (t.kind == TokenKind::Symbol && std::string_view(".?!;,").find(t.text) != std::string_view::npos);
}

// The place of the first of the few words before the value that the test takes, with only words
// between.
template <typename Takes>
std::optional<std::size_t> word_before(const PlacerState& s, std::size_t p, Takes takes,
                                       std::size_t most_words = count_words_back) {
    std::size_t words = 0;
    for (std::size_t i = p; i-- > 0 && words < most_words;) {
        if (ends_scan(s.tokens[i])) return std::nullopt;
        if (s.tokens[i].kind != TokenKind::Word) continue;
        ++words;
        if (takes(s.tokens[i].lower)) return i;
    }
    return std::nullopt;
}

// The count said just before the value or among the few words before it: "three 30 Ω", "three
// resistors of 30 Ω each".
std::optional<std::size_t> stated_count(const PlacerState& s, std::size_t p) {
    const std::optional<std::size_t> at =
        word_before(s, p, [](const std::string& w) { return count_word(w).has_value(); });
    return at ? count_word(s.tokens[*at].lower) : std::nullopt;
}

// "all resistors equal to 10 kΩ", "all four resistors of 10 kΩ": the place of the "all".
std::optional<std::size_t> all_said_before(const PlacerState& s, std::size_t p) {
    return word_before(
        s, p, [](const std::string& w) { return w == "all"; }, all_words_back);
}

const Dimension* kind_dimension(const PlacerState& s, const InputSpec& input) {
    return input_texts(s, input).dimension();
}

// Every open number input of the value's dimension, when there are exactly `count` of them.
std::vector<const InputSpec*> open_inputs_of(const PlacerState& s, const Dimension& dimension) {
    std::vector<const InputSpec*> inputs;
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.type != InputType::Number || s.placed_values.contains(input.symbol)) continue;
        if (const Dimension* d = kind_dimension(s, input); d != nullptr && *d == dimension)
            inputs.push_back(&input);
    }
    return inputs;
}

// Any other stated value of the dimension would be a rival for the same inputs.
bool has_rival(const PlacerState& s, std::size_t p, const Dimension& dimension) {
    for (std::size_t i : s.words.number_places) {
        if (i == p || s.used_tokens[i]) continue;
        if (i > 0 && s.tokens[i - 1].text == "^") continue;
        const UnitReading* u = unit_of_number(s, i);
        if (u && u->unit.dimension == dimension) return true;
    }
    return false;
}

// The length of the list placed already that this one goes with ("one per input").
std::optional<std::size_t> placed_list_length(const PlacerState& s) {
    std::optional<std::size_t> length;
    for (const auto& [symbol, value] : s.placed_values) {
        if (value.kind() != InputValue::Kind::List) continue;
        const std::size_t n = value.as_json().items().size();
        if (length && *length != n) return std::nullopt;
        length = n;
    }
    return length;
}

// The one list input left open, where the capability has one list input alone.
const InputSpec* only_open_list(const PlacerState& s) {
    const InputSpec* found = nullptr;
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.type != InputType::Vector) continue;
        if (found != nullptr || s.placed_values.contains(input.symbol)) return nullptr;
        found = &input;
    }
    return found;
}

void flag_value(PlacerState& s, std::size_t p, std::size_t unit_tokens) {
    for (std::size_t i = p; i <= p + unit_tokens && i < s.used_tokens.size(); ++i) s.used_tokens[i] = true;
}

// "input resistors of 10 kΩ each": the open list input whose words the value's own describe takes the
// value `length` times.
void place_in_described_list(PlacerState& s, std::size_t p, const UnitReading& u, std::size_t length) {
    const std::vector<ContextWord> context =
        value_context_words(s.tokens, s.words.context_words, p, u.token_count);
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.type != InputType::Vector || s.placed_values.contains(input.symbol)) continue;
        if (context_score(context, input_texts(s, input).kind_words, s.index.word_weights) <= 0.0f) continue;
        std::vector<JsonValue> items(
            length, JsonValue::number_or_null(unit_convert(s.tokens[p].number, u.unit, Unit{})));
        s.placed_values.insert_or_assign(input.symbol, InputValue::list(JsonValue::array(std::move(items))));
        flag_value(s, p, u.token_count);
        return;
    }
}

}  // namespace

void place_repeated_values(PlacerState& s) {
    for (std::size_t p : s.words.number_places) {
        if (s.used_tokens[p]) continue;
        const UnitReading* u = unit_of_number(s, p);
        if (!u || u->unit.dimension == Dimension{} || u->unit.offset != 0.0) continue;
        const std::size_t after = p + 1 + u->token_count;
        // "of 10 kΩ each", "through 10 kΩ resistors each"
        const bool each = (after < s.tokens.size() && s.tokens[after].lower == "each") ||
                          (after + 1 < s.tokens.size() && s.tokens[after].kind == TokenKind::Word &&
                           s.tokens[after + 1].lower == "each");
        // "two resistors of 4 Ω and 12 Ω" counts the list; only "two 10 kΩ resistors" or "... each"
        // counts one value.
        // "five identical 2 mH inductors": a word that says the counted parts are alike may stand between.
        const auto alike = [](std::string_view w) {
            return w == "identical" || w == "equal" || w == "similar";
        };
        const bool right_before =
            (p > 0 && count_word(s.tokens[p - 1].lower).has_value()) ||
            (p > 1 && alike(s.tokens[p - 1].lower) && count_word(s.tokens[p - 2].lower));
        // "all resistors equal to 10 kΩ": every open input of the value's kind takes it, as many as
        // a count among the words says, where one is said.
        if (const std::optional<std::size_t> all = all_said_before(s, p);
            all && !each && !has_rival(s, p, u->unit.dimension)) {
            const std::vector<const InputSpec*> inputs = open_inputs_of(s, u->unit.dimension);
            const std::optional<std::size_t> count = stated_count(s, p);
            if (inputs.size() >= 2 && (!count || *count == inputs.size())) {
                const std::string text = s.tokens[p].text + " " + u->unit_text;
                for (const InputSpec* input : inputs)
                    s.placed_values.insert_or_assign(input->symbol, InputValue::text(text));
                for (std::size_t i = *all; i < p; ++i) s.used_tokens[i] = true;
                flag_value(s, p, u->token_count);
                continue;
            }
        }
        const std::optional<std::size_t> count = each || right_before ? stated_count(s, p) : std::nullopt;
        if (!each && !count) {
            // "inputs of 1 V, 2 V and 3 V, each through a 10 kΩ resistor": "each" before the value, one
            // for every entry of the list placed already; "applied through 10 kΩ resistors": so are
            // the components the value is written against, in the plural.
            const std::optional<std::size_t> length = placed_list_length(s);
            if (length && (word_before(s, p, [](const std::string& w) { return w == "each"; }) ||
                           (after < s.tokens.size() && is_one_of(plural_components, s.tokens[after].lower))))
                place_in_described_list(s, p, *u, *length);
            continue;
        }
        const std::string text = s.tokens[p].text + " " + u->unit_text;
        if (count && !has_rival(s, p, u->unit.dimension)) {
            const std::vector<const InputSpec*> inputs = open_inputs_of(s, u->unit.dimension);
            if (inputs.size() == *count) {
                for (const InputSpec* input : inputs)
                    s.placed_values.insert_or_assign(input->symbol, InputValue::text(text));
                flag_value(s, p, u->token_count);
                continue;
            }
        }
        // "three 30 Ω resistors in parallel": the one open list takes the value as many times.
        if (count && !has_rival(s, p, u->unit.dimension))
            if (const InputSpec* list = only_open_list(s))
                if (std::optional<JsonValue> items = repeated_list_value(s, p, *count)) {
                    s.placed_values.insert_or_assign(list->symbol, InputValue::list(std::move(*items)));
                    flag_value(s, p, u->token_count);
                    continue;
                }
        if (!each) {
            // A value that stands for several components is no single input's.
            flag_value(s, p, u->token_count);
            ++s.reading.unplaced;
            continue;
        }
        const std::optional<std::size_t> length = count ? count : placed_list_length(s);
        // "30 Ω in each branch", "1 kΩ in each arm": with no count and no list, "each" is every one
        // of the inputs of its kind.
        if (!length && !has_rival(s, p, u->unit.dimension))
            if (const std::vector<const InputSpec*> inputs = open_inputs_of(s, u->unit.dimension);
                inputs.size() >= 2) {
                for (const InputSpec* input : inputs)
                    s.placed_values.insert_or_assign(input->symbol, InputValue::text(text));
                flag_value(s, p, u->token_count);
                continue;
            }
        if (!length) continue;
        place_in_described_list(s, p, *u, *length);
        if (count && !s.used_tokens[p]) {
            flag_value(s, p, u->token_count);
            ++s.reading.unplaced;
        }
    }
}

}  // namespace tn
