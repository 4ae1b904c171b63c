// A value said to be an rms one, given to an input that is a peak.
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "ask/value_placer.hpp"
#include "pack/procedure.hpp"

namespace tn {

// "a 230 V rms sine wave", "A sine wave has an rms value of 10 V.": an rms value is no peak, and an input
// meant as the peak does not take it as one; the reading says so rather than answer for a peak of 230 V.
// Any value of the question said so is doubted: the numbers placed by their words are not marked used.
void check_rms_for_peak(PlacerState& s) {
    // Most questions say no "rms": their readings are not looked through.
    if (!s.words.said_set.contains("rms")) return;
    const auto peak = std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& input) {
        return input.meaning.find("peak") != std::string::npos &&
               std::ranges::find(s.reading.inputs, input.symbol, &NamedInput::name) != s.reading.inputs.end();
    });
    if (peak == s.procedure.inputs.end()) return;
    const std::vector<QuestionToken>& tokens = s.tokens;
    const auto is_rms = [&](std::size_t k) {
        return tokens[k].kind == TokenKind::Word && tokens[k].lower == "rms";
    };
    for (std::size_t p : s.words.number_places) {
        const UnitReading* unit = unit_of_number(s, p);
        const std::size_t after = p + 1 + (unit != nullptr ? unit->token_count : 0);
        // "230 V rms": the word may be read as a piece of the unit too.
        bool rms = false;
        for (std::size_t k = p + 1; k <= after && k < tokens.size() && !rms; ++k) rms = is_rms(k);
        // "an rms value of 10 V", outside the request, which may ask for the rms value of a peak given.
        const bool requested = p >= s.words.request.first && p < s.words.request.end;
        for (std::size_t k = p; !rms && !requested && k > 0 && k + 4 > p; --k) {
            if (tokens[k - 1].kind == TokenKind::Number) break;
            rms = is_rms(k - 1);
        }
        if (!rms) continue;
        add_doubt(
            s, fmt::format("{} is said to be an rms value, and {} is a peak", tokens[p].text, peak->symbol));
        return;
    }
}

}  // namespace tn
