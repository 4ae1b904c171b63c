// Choosing one answer among the question reader's readings: the best
// complete reading is solved unless a close rival, or a better-ranked
// incomplete reading that is clearly ahead or asks for the same quantity,
// leaves the user to choose.
#include <algorithm>

#include <fmt/format.h>

#include "ask/ask_stages.hpp"
#include "ask/question_phrases.hpp"
#include "ask/word_scores.hpp"
#include "engine/answer.hpp"
#include "pack/pack.hpp"
#include "search/reading_index.hpp"

namespace tn {
namespace {

constexpr float close_factor = 1.2f;
constexpr float incomplete_lead_factor = 1.5f;
// A close rival is one of the same quantity: procedure_readings leaves out what cannot be either.
static_assert(close_factor <= same_quantity_factor);
constexpr std::size_t out_of_scope_alternatives = 4;
constexpr std::size_t needs_input_alternatives = 4;

std::optional<std::vector<std::string>> reading_target_words(const Pack& pack,
                                                             const CandidateReading& reading) {
    const Procedure* procedure = find_procedure(pack.procedures, reading.key);
    if (procedure == nullptr || !reading.target) return std::nullopt;
    return output_head_words(*procedure, *reading.target);
}

bool same_target_words(const Pack& pack, const CandidateReading& a, const CandidateReading& b) {
    const auto wa = reading_target_words(pack, a);
    if (!wa) return false;
    const auto wb = reading_target_words(pack, b);
    return wb && *wa == *wb;
}

bool same_quantity(const Pack& pack, const CandidateReading& c, const CandidateReading& best) {
    if (c.target && best.target && *c.target == *best.target) return true;
    return same_target_words(pack, c, best);
}

// The index entry of a reading's capability, or none.
std::optional<std::size_t> entry_of_reading(const ReadingIndex& index, const CandidateReading& c) {
    const auto place = index.procedure_places.find(c.key);
    if (place == index.procedure_places.end() || place->second >= index.procedure_texts.size())
        return std::nullopt;
    const std::size_t entry = index.procedure_texts[place->second].entry;
    if (entry >= index.entries.size()) return std::nullopt;
    return entry;
}

// "Two 10 kΩ resistors form a voltage divider ...": a reading whose capability the question names
// has no rival in one that names none and whose words do not hold that name. A name word that the
// named capability holds as well names neither ("the output voltage" of an inverting amplifier says
// the "voltage" of "Voltage divider").
bool names_it_alone(const ReadingIndex& index, const CandidateReading& c, const CandidateReading& best) {
    if (best.said_name.empty()) return false;
    const std::optional<std::size_t> entry = entry_of_reading(index, c);
    if (!entry) return false;
    if (!c.said_name.empty()) {
        const std::optional<std::size_t> best_entry = entry_of_reading(index, best);
        if (!best_entry || !entry_has_word(index.entries, *best_entry, c.said_name)) return false;
    }
    return !entry_has_word(index.entries, *entry, best.said_name);
}

bool is_rival(const Pack& pack, const ReadingIndex& index, const CandidateReading& c,
              const CandidateReading& best) {
    if (names_it_alone(index, c, best)) return false;
    if (c.score * close_factor >= best.score) return true;
    return c.score * same_quantity_factor >= best.score && same_quantity(pack, c, best);
}

// A close relative takes the same inputs and asks for the same quantity.
bool related_readings(const Pack& pack, const ReadingIndex& index, const CandidateReading& best,
                      const CandidateReading& top) {
    const Procedure* procedure = find_procedure(pack.procedures, best.key);
    if (procedure == nullptr) return false;
    const std::vector<std::string> keys = same_signature_capabilities(index, procedure->inputs);
    if (std::ranges::find(keys, top.key) == keys.end()) return false;
    return same_target_words(pack, top, best);
}

AskResult out_of_scope(const SubjectModel& model, const ReadingIndex& index,
                       const std::vector<ScoredEntry>& scored, const std::vector<std::string>& notes) {
    const std::string suffix = notes.empty() ? "" : " (" + text_join(notes, "; ") + ")";
    AskResult r = outcome_record(
        outcome::out_of_scope,
        fmt::format("No capability of this model reads this question{}. Search the capabilities, or use a "
                    "documented example.",
                    suffix));
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < scored.size() && i < out_of_scope_alternatives; ++i)
        keys.push_back(index.entries[scored[i].entry].key);
    r.set("alternatives", alternative_records(*model.pack, keys));
    return r;
}

AskResult make_ambiguous(AskResult r, std::string message) {
    r.set("outcome", json_string(outcome::ambiguous));
    r.remove("answer");
    r.set("message", json_string(message));
    return r;
}

AskResult choose_complete(const SubjectModel& model, const ReadingIndex& index,
                          const std::vector<CandidateReading>& readings, const CandidateReading& best) {
    const Pack& pack = *model.pack;
    std::vector<std::string> rivals;
    for (const CandidateReading* c = &best + 1; c != readings.data() + readings.size(); ++c)
        if (is_complete(*c) && is_rival(pack, index, *c, best)) rivals.push_back(c->key);
    if (!rivals.empty()) {
        std::vector<std::string> named{best.key};
        named.insert(named.end(), rivals.begin(), rivals.end());
        return make_ambiguous(
            answer_record(model, best, "reader", rivals),
            fmt::format("This question can be read by several capabilities ({}): choose one.",
                        text_join(named, ", ")));
    }
    const CandidateReading& top = readings.front();
    if (top.key == best.key) return answer_record(model, best, "reader", {});
    if (best.score * incomplete_lead_factor > top.score && !related_readings(pack, index, best, top))
        return answer_record(model, best, "reader", {});
    // "Find the minterms of F = A + B'C": a reading that still needs, as an input, the very result the
    // complete one gives for the question is no reading of what is asked.
    if (best.target && std::ranges::find(top.needs, *best.target) != top.needs.end())
        return answer_record(model, best, "reader", {});
    // A reading that places every stated value is not set aside for one that leaves some of them
    // over: those values say the question is not about the other capability.
    if (best.unplaced == 0 && top.unplaced > 0 && !related_readings(pack, index, best, top))
        return answer_record(model, best, "reader", {});
    // "For the unity feedback system with G(s) = 4/(s(s+2)), find the percent overshoot": a reading
    // that finds no result of its own asked is not set above a complete one whose result is asked.
    if (best.target && !top.target && best.unplaced <= top.unplaced &&
        !related_readings(pack, index, best, top))
        return answer_record(model, best, "reader", {});
    return make_ambiguous(
        answer_record(model, top, "reader", {best.key}),
        fmt::format("This could be {} or {}: choose one.", capability_name_kind(pack, top.key).name,
                    capability_name_kind(pack, best.key).name));
}

}  // namespace

AskResult choose_answer(const SubjectModel& model, const ReadingIndex& index,
                        const std::vector<CandidateReading>& readings, const std::vector<ScoredEntry>& scored,
                        const std::vector<std::string>& notes) {
    if (readings.empty()) return out_of_scope(model, index, scored, notes);
    const auto best = std::ranges::find_if(readings, is_complete);
    if (best != readings.end()) return choose_complete(model, index, readings, *best);
    const CandidateReading& top = readings.front();
    std::vector<std::string> others;
    for (const CandidateReading& r : readings) {
        if (others.size() == needs_input_alternatives) break;
        if (r.key != top.key) others.push_back(r.key);
    }
    if (std::optional<AskResult> solved = answer_record_without_needs(model, top)) return std::move(*solved);
    return answer_record(model, top, "reader", others);
}

}  // namespace tn
