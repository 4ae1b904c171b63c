/*
 * Turns phrases that rule something out into zero values for a procedure's inputs. The placing
 * pass walks the question's words, takes the short run ruled out at each, looks for its first word
 * in the meanings of the number inputs, and writes the zeros into the placer state's placed
 * values. A value placed there earlier wins over the ruling out.
 */
#include "ask/ruled_out_inputs.hpp"

#include <algorithm>
#include <string_view>

#include "ask/question_phrases.hpp"
#include "ask/value_placer.hpp"
#include "pack/pack.hpp"
#include "search/word_forms.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

// The kinds whose zero is "none of it"; a resistance, inductance, capacitance, frequency or time has
// no such zero ("no load" leaves a load resistance open).
bool zero_is_none(std::string_view kind) {
    return kind == "torque" || kind == "current" || kind == "power" || kind == "voltage" || kind == "number";
}

// Compares whole words, not substrings; normal must already have been through normalise_word, as
// each word of the meaning is here.
bool meaning_names(const InputSpec& input, std::string_view normal) {
    std::size_t start = 0;
    const std::string_view meaning = input.meaning;
    while (start < meaning.size()) {
        std::size_t end = meaning.find_first_of(" ,()", start);
        if (end == std::string_view::npos) end = meaning.size();
        // Adjacent separators, as in ", ", give an empty piece, which is skipped.
        if (end > start && normalise_word(ascii_lower(meaning.substr(start, end - start))) == normal)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::span<const std::string> ruled_out_words(const std::vector<std::string>& words, std::size_t i) {
    constexpr std::size_t ruled_out_max = 3;
    // "Neglect losses", "ignoring friction": what is neglected is ruled out as "no" rules it out.
    constexpr std::string_view ruling_out[] = {"no", "neglect", "neglecting", "ignore", "ignoring"};
    if (!is_one_of(ruling_out, words[i])) return {};
    // The end test comes first, since it guards the read of the next word.
    if (i + 1 == words.size() || words[i + 1].ends_with("ing")) return {};
    std::size_t end = i + 1;
    while (end < words.size() && end <= i + ruled_out_max && !is_stop_word(words[end])) ++end;
    // At most three words, viewed in place: the span is valid only while words is unchanged.
    return std::span(words).subspan(i + 1, end - i - 1);
}

std::vector<const InputSpec*> zeroed_inputs(const Procedure& procedure,
                                            std::span<const std::string> ruled_out) {
    std::vector<const InputSpec*> inputs;
    if (ruled_out.empty()) return inputs;
    // Only the first word counts: "no load torque" is looked up as "load", and each input whose
    // meaning has that word is taken.
    const std::string normal = normalise_word(ruled_out.front());
    for (const InputSpec& input : procedure.inputs)
        if (input.type == InputType::Number && zero_is_none(input.kind) && meaning_names(input, normal))
            inputs.push_back(&input);
    return inputs;
}

void place_ruled_out_inputs(PlacerState& s) {
    const std::vector<std::string>& said = s.words.said;
    static const std::string load = "load";
    for (std::size_t i = 0; i < said.size(); ++i) {
        // "runs unloaded" as "with no load"
        const std::span<const std::string> ruled_out =
            said[i] == "unloaded" ? std::span(&load, 1) : ruled_out_words(said, i);
        for (const InputSpec* input : zeroed_inputs(s.procedure, ruled_out)) {
            if (s.placed_values.contains(input->symbol)) continue;
            // A kind the pack does not list has no unit to write, so its zero is a bare "0".
            const auto kind = s.pack.kinds.find(input->kind);
            s.placed_values.insert_or_assign(
                input->symbol, InputValue::text(kind == s.pack.kinds.end() ? "0" : "0 " + kind->second.unit));
        }
    }
}

}  // namespace tn
