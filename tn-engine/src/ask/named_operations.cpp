// A question that names what a capability does ("in series", "equivalent to", "to polar form")
// is read by the capabilities that name it before the others, and never by a capability of
// another family that merely shares one of its words: "equivalent" is Boolean in "(A + B)'
// equivalent to A'·B'" and a circuit's in "the Norton equivalent".
#include <algorithm>

#include "ask/named_operations.hpp"
#include "ask/question_phrases.hpp"
#include "ask/question_words.hpp"
#include "ask/word_scores.hpp"
#include "pack/pack.hpp"
#include "search/reading_index.hpp"

namespace tn {
namespace {

// Said once, the operation counts as much as the best capability's own words.
constexpr float named_bonus_factor = 1.0f;
constexpr float inverse_score_factor = 0.5f;

// "DC circuits" of "DC circuits / dividers".
std::string_view family(std::string_view topic) {
    return topic.substr(0, topic.find(" / "));
}

// One procedure undoes the other: each one's required inputs are the other's results ("Ra", "Rb", "Rc"
// of a wye to delta and of a delta to wye).
bool takes_what_gives(const Procedure& a, const Procedure& b) {
    return std::ranges::all_of(a.inputs, [&](const InputSpec& input) {
        return !input.required ||
               std::ranges::find(b.outputs, input.symbol, &OutputSpec::symbol) != b.outputs.end();
    });
}

bool undoes(const Procedure& a, const Procedure& b) {
    return a.key != b.key && !a.inputs.empty() && !b.inputs.empty() && takes_what_gives(a, b) &&
           takes_what_gives(b, a);
}

}  // namespace

namespace {

// "Are A + B and B + A equivalent?": a relation "equivalent to" said of two things joined by "and",
// its word closing the question.
bool says_relation_of_pair(const QuestionWords& words, const std::vector<std::string>& operation) {
    const std::vector<std::string>& said = words.said;
    if (operation.size() != 2 || operation[1] != "to" || said.empty() || said.back() != operation[0])
        return false;
    return std::find(said.begin(), said.end() - 1, "and") != said.end() - 1;
}

// "Transform the delta ... into a wye", "the equivalent wye resistances": a conversion "to a wye" said
// in other words (says_converted_to), of which "in polar" at the end names no operation.
bool says_conversion(const QuestionWords& words, const std::vector<std::string>& operation) {
    return operation.size() >= 2 && (operation.front() == "to" || operation.front() == "into") &&
           says_converted_to(words, operation.back(), false);
}

}  // namespace

bool operation_named(const ProcedureTexts& texts, const QuestionWords& words) {
    return std::ranges::any_of(texts.operations, [&](const std::vector<std::string>& operation) {
        return says_run(words, operation) || says_relation_of_pair(words, operation) ||
               says_conversion(words, operation);
    });
}

namespace {

// "... into a star": the operation said converts to a form.
bool names_conversion(const ProcedureTexts& texts, const QuestionWords& words) {
    return std::ranges::any_of(texts.operations, [&](const std::vector<std::string>& operation) {
        return !operation.empty() && (operation.front() == "to" || operation.front() == "into") &&
               (says_run(words, operation) || says_conversion(words, operation));
    });
}

// The places of the procedures that may name an operation the question says, ascending: with the
// index of this pack, those with a phrase opening with a word said; else every one.
std::vector<std::size_t> operation_candidates(const ReadingIndex& index, const Pack& pack,
                                              const QuestionWords& words) {
    std::vector<std::size_t> places;
    if (index.procedure_keys.size() != pack.procedures.size()) {
        places.resize(pack.procedures.size());
        for (std::size_t place = 0; place < places.size(); ++place) places[place] = place;
        return places;
    }
    for (const std::string& w : words.said_set)
        if (const auto found = index.operation_openers.find(w); found != index.operation_openers.end())
            places.insert(places.end(), found->second.begin(), found->second.end());
    std::ranges::sort(places);
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

}  // namespace

NamedOperations named_operations(const ReadingIndex& index, const Pack& pack, const QuestionWords& words) {
    NamedOperations named;
    named.by_place.assign(pack.procedures.size(), false);
    for (const std::size_t place : operation_candidates(index, pack, words)) {
        const Procedure& procedure = pack.procedures[place];
        if (!operation_named(texts_of(index, pack, procedure), words)) continue;
        named.keys.push_back(procedure.key);
        named.by_place[place] = true;
        if (names_conversion(texts_of(index, pack, procedure), words))
            named.conversions.push_back(procedure.key);
        const std::string_view f = family(procedure.topic);
        if (std::ranges::find(named.families, f) == named.families.end()) named.families.emplace_back(f);
    }
    return named;
}

bool is_named(const NamedOperations& named, std::string_view key) {
    return std::ranges::find(named.keys, key) != named.keys.end();
}

bool of_named_family(const Pack& pack, const NamedOperations& named, std::string_view key) {
    const Procedure* procedure = find_procedure(pack.procedures, key);
    return procedure == nullptr ||
           std::ranges::find(named.families, family(procedure->topic)) != named.families.end();
}

namespace {

// A reading that places every stated value without a doubt.
bool places_all(const CandidateReading& r) {
    return r.unplaced == 0 && !r.inputs.empty() && r.doubts.empty();
}

}  // namespace

bool keeps_named_family(const Pack& pack, const NamedOperations& named, const CandidateReading& reading) {
    return is_complete(reading) && places_all(reading) && of_named_family(pack, named, reading.key);
}

void prefer_named_operations(const Pack& pack, const NamedOperations& named, float best_score,
                             std::vector<CandidateReading>& readings) {
    if (named.keys.empty()) return;
    const auto of_named_family = [&](const CandidateReading& r) {
        return tn::of_named_family(pack, named, r.key);
    };
    // "A diode ... in series with a 1 kohm resistor": where no capability of the named families can
    // take the question's values, a complete reading of another family stays.
    const bool family_complete = std::ranges::any_of(
        readings, [&](const CandidateReading& r) { return of_named_family(r) && is_complete(r); });
    // "A silicon diode in series with a 1 kohm resistor is connected to a 5 V supply": so does a
    // reading that places every stated value without a doubt, where each of the named families leaves
    // some over; what it lacks is asked of the user.
    const bool family_places_all = std::ranges::any_of(
        readings, [&](const CandidateReading& r) { return of_named_family(r) && places_all(r); });
    const auto stays = [&](const CandidateReading& r) {
        if (is_complete(r)) return !family_complete;
        return !family_places_all && places_all(r);
    };
    std::erase_if(readings, [&](const CandidateReading& r) { return !of_named_family(r) && !stays(r); });
    // "Convert a delta with Ra = 30 Ω, ... into a star": the inverse of the conversion to a form named
    // takes the symbols as well, and is not what is asked unless its own operation is said too.
    for (CandidateReading& r : readings) {
        if (is_named(named, r.key)) continue;
        const Procedure* procedure = find_procedure(pack.procedures, r.key);
        if (procedure == nullptr) continue;
        for (const std::string& key : named.conversions) {
            const Procedure* other = find_procedure(pack.procedures, key);
            if (other == nullptr || !undoes(*procedure, *other)) continue;
            r.doubts.push_back("the question asks for the other way, " + other->name);
            // The form offered is then the conversion asked for.
            r.score *= inverse_score_factor;
            break;
        }
    }
    // Only a complete reading rises: one that cannot take the question's values ("R1 = 10 ohm and
    // R2 = 20 ohm in series" is no list of resistances) leaves the others their order.
    for (CandidateReading& r : readings)
        if (is_named(named, r.key) && is_complete(r)) r.score += best_score * named_bonus_factor;
}

}  // namespace tn
