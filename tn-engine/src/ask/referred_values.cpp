// A value stated again in the request names the component that the asked result belongs to:
// "A 10 kΩ and a 4.7 kΩ resistor ... Find the voltage across the 4.7 kΩ resistor." The asked
// result's meaning names the input it is across or through ("output voltage across R2",
// "current through R1"), so the value named is that input's, and the repeat is no second value.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ask/question_phrases.hpp"
#include "ask/value_placer.hpp"
#include "ask/word_scores.hpp"
#include "pack/pack.hpp"
#include "py/unicode_props.hpp"
#include "search/number_scanners.hpp"

namespace tn {
namespace {

struct UnitValue {
    std::size_t position = 0;
    const UnitReading* unit = nullptr;
    double si = 0.0;
};

std::optional<UnitValue> unit_value(const PlacerState& s, std::size_t p) {
    if (s.tokens[p].kind != TokenKind::Number || s.used_tokens[p]) return std::nullopt;
    if (p > 0 && s.tokens[p - 1].text == "^") return std::nullopt;
    const UnitReading* u = unit_of_number(s, p);
    if (u == nullptr || u->unit.dimension == Dimension{}) return std::nullopt;
    const double si = unit_convert(s.tokens[p].number, u->unit, Unit{});
    return UnitValue{p, u, si};
}

bool same_value(const UnitValue& a, const UnitValue& b) {
    return a.unit->unit.dimension == b.unit->unit.dimension &&
           std::fabs(a.si - b.si) <= 1e-12 * std::max(std::fabs(a.si), std::fabs(b.si));
}

// The open input of the value's dimension that the output's meaning names by its symbol.
const InputSpec* named_input(const PlacerState& s, const OutputSpec& output, const UnitValue& v) {
    const InputSpec* found = nullptr;
    for (const std::string& word : output_texts(s, output).meaning_phrase_words)
        for (const InputSpec& input : s.procedure.inputs) {
            if (input_texts(s, input).symbol_lower != word || s.placed_values.contains(input.symbol))
                continue;
            const std::optional<Dimension>& kind = input_texts(s, input).kind_dimension;
            if (!kind || *kind != v.unit->unit.dimension) continue;
            if (found != nullptr && found != &input) return nullptr;
            found = &input;
        }
    return found;
}

}  // namespace

void place_referred_values(PlacerState& s) {
    const std::size_t request = s.words.request.first;
    const std::size_t end = s.words.request.end;
    if (request == 0 || s.procedure.outputs.empty()) return;
    std::optional<UnitValue> repeat;
    for (std::size_t p = request; p < end && p < s.tokens.size(); ++p) {
        std::optional<UnitValue> v = unit_value(s, p);
        if (!v) continue;
        // One value named in the request, and only one stated before it that it repeats.
        if (repeat) return;
        repeat = std::move(v);
    }
    // Most requests name no value: the values stated before are read only for one that does.
    if (!repeat) return;
    std::optional<UnitValue> earlier;
    for (std::size_t p = 0; p < request && !earlier; ++p)
        if (std::optional<UnitValue> v = unit_value(s, p); v && same_value(*v, *repeat))
            earlier = std::move(v);
    if (!earlier) return;
    const std::optional<std::string> target = infer_target(s.words.request, s.procedure, s.texts);
    const OutputSpec* output = nullptr;
    const InputSpec* input = nullptr;
    for (const OutputSpec& o : s.procedure.outputs) {
        if (target && o.symbol != *target) continue;
        if ((input = named_input(s, o, *repeat)) != nullptr) {
            output = &o;
            break;
        }
    }
    if (output == nullptr) return;
    s.placed_values.insert_or_assign(
        input->symbol, InputValue::text(s.tokens[earlier->position].text + " " + earlier->unit->unit_text));
    for (std::size_t i = 0; i <= earlier->unit->token_count; ++i) s.used_tokens[earlier->position + i] = true;
    for (std::size_t i = 0; i <= repeat->unit->token_count; ++i) s.used_tokens[repeat->position + i] = true;
    s.referred_target = output->symbol;
}

}  // namespace tn
