// A result that names a capability becomes a reading with its values for the
// editor; any other, an unreadable one included, offers the closest
// capabilities, at most six.
#include "bridge/question_reading.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "data/model_id.hpp"
#include "ee/subject.hpp"
#include "tn/ascii_text.hpp"
#include "tn/engine.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using tn::JsonValue;

// A capability ranked below this many places gets the score 0 in read_score.
constexpr std::size_t score_ranking_limit = 20;
// Caps the alternatives of a reading, the closest list and the fallback search alike.
constexpr std::size_t offered_limit = 6;

std::string engine_ask(std::string_view question) {
    return tn::ask_json(ee::subject_model(), question);
}

// Null stands both for a missing key and for a value that is not an object, so callers can pass
// any element of the reader's JSON without checking its type first.
const JsonValue* member(const JsonValue& object, std::string_view key) {
    return object.is_object() ? object.find(key) : nullptr;
}

const JsonValue* array_member(const JsonValue& object, std::string_view key) {
    const JsonValue* m = member(object, key);
    return m != nullptr && m->is_array() ? m : nullptr;
}

// The ranking's score of the capability read: the score shown beside it.
float read_score(std::string_view text, const std::string& key, Ranking ranking) {
    // The ranking is run again on the same text, and the first element with this key decides. An
    // unreadable ranking, a key not in it or a score that is not a finite number all give 0.
    const auto doc = tn::json_parse(ranking(text, score_ranking_limit));
    if (!doc || !doc->is_array()) return 0.0F;
    for (const JsonValue& element : doc->items()) {
        const JsonValue* k = member(element, "key");
        if (k == nullptr || !k->is_string() || k->as_string() != key) continue;
        const JsonValue* score = member(element, "score");
        if (score == nullptr || !score->is_number()) return 0.0F;
        const double x = tn::json_number_to_double(score->number_text());
        return std::isfinite(x) ? static_cast<float>(x) : 0.0F;
    }
    return 0.0F;
}

// The reader's alternatives that name a capability, in its order.
std::vector<SearchItem> offered_items(const JsonValue& result) {
    std::vector<SearchItem> items;
    const JsonValue* alternatives = array_member(result, "alternatives");
    if (alternatives == nullptr) return items;
    for (const JsonValue& element : alternatives->items()) {
        const JsonValue* key = member(element, "capability");
        // Alternatives that name no capability are dropped, so the list can be shorter than the
        // reader's, or empty.
        if (key == nullptr || !key->is_string()) continue;
        items.push_back(
            make_search_item(model_id, key->as_string(), tn::json_string_member(element, "name"), "", 0.0F));
    }
    return items;
}

// Compares identity only. Full equality would miss repeats, since the capability read carries a
// ranking score while the offered items have 0.
bool same_capability(const SearchItem& a, const SearchItem& b) {
    return a.model_id == b.model_id && a.key == b.key;
}

// Whether the question asks for a result at all: a question mark or a word that asks. The reader
// names an output even for a bare list of values (by the words it shares with one: "divider" with
// "current through the divider"), which must not move the card's rows.
bool asks_for_a_result(std::string_view text) {
    // A question mark anywhere is enough, as in "I = ?".
    if (text.find('?') != std::string_view::npos) return true;
    static constexpr std::string_view asking[] = {
        "what",     "which", "find",  "calculate", "compute", "determine", "obtain", "evaluate",
        "estimate", "how",   "solve", "work out",  "give",    "express",   "convert"};
    const std::string lower = tn::ascii_lower(text);
    // Digits count as part of a word too. The text is already in lower case, so capitals need no
    // test.
    const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    for (std::string_view word : asking)
        for (auto at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
            // The word must stand alone: "find" does not match in "finding". After a miss the
            // search goes on one character later, so in "show how" the hit inside "show" is
            // rejected and the second "how" counts.
            const std::size_t end = at + word.size();
            if ((at == 0 || !is_letter(lower[at - 1])) && (end == lower.size() || !is_letter(lower[end])))
                return true;
        }
    return false;
}

QuestionRead read_form(std::string_view text, const JsonValue& result, Ranking ranking) {
    QuestionRead read;
    // The caller has checked that "capability" is there and is a string; without that this would
    // dereference null. The reference points into result, which must outlive its use.
    const std::string& key = result.find("capability")->as_string();
    read.capability = make_search_item(model_id, key, tn::json_string_member(result, "name"), "",
                                       read_score(text, key, ranking));

    const JsonValue* request = member(result, "request");
    const JsonValue* inputs = request != nullptr ? member(*request, "inputs") : nullptr;
    // The inputs of the request are preferred; the result's own are used when the request is
    // missing or has no object there.
    if (inputs == nullptr || !inputs->is_object()) inputs = member(result, "inputs");
    if (inputs != nullptr && inputs->is_object()) {
        for (const tn::JsonMember& m : inputs->members()) {
            auto [value, unit] = json_display_text(m.value);
            read.inputs.push_back({m.key, std::move(value), std::move(unit)});
        }
    }
    // Two targets are kept apart: the request's goes to target as it is, the result's becomes
    // asked_output only if the wording asks for something. A bare list of values thus leaves
    // asked_output empty.
    const JsonValue* target = request != nullptr ? member(*request, "target") : nullptr;
    if (target != nullptr && target->is_string()) read.target = target->as_string();
    if (const JsonValue* asked = member(result, "target");
        asked != nullptr && asked->is_string() && asks_for_a_result(text))
        read.asked_output = asked->as_string();

    for (SearchItem& item : offered_items(result)) {
        // Counts the items kept, so the capability itself and repeats, skipped below, use up none
        // of the six places.
        if (read.alternatives.size() == offered_limit) break;
        if (same_capability(item, read.capability)) continue;
        const bool repeated = std::ranges::any_of(
            read.alternatives, [&](const SearchItem& kept) { return same_capability(kept, item); });
        if (!repeated) read.alternatives.push_back(std::move(item));
    }

    read.outcome = tn::json_string_member(result, "outcome");
    read.message = tn::json_string_member(result, "message");
    if (const JsonValue* needs = array_member(result, "needs")) {
        for (const JsonValue& need : needs->items())
            if (need.is_string()) read.needs.push_back(need.as_string());
    }
    const JsonValue* answer = member(result, "answer");
    // An answer can be present without being solved. Then has_answer is true but answer_text stays
    // empty, so the two must not be taken for the same test.
    read.has_answer = answer != nullptr && !answer->is_null();
    if (read.has_answer && read.outcome == "SOLVED") read.answer_text = tn::json_compact(*answer);
    return read;
}

// The reader's own alternatives come first, and the search by text runs only when there are none.
QuestionNotRead not_read_form(std::string_view text, const JsonValue& result, Ranking ranking) {
    QuestionNotRead not_read;
    not_read.closest = offered_items(result);
    // The reader's message is kept for an ambiguous question only; every other outcome, and an
    // ambiguous one with an empty message, gets the general text below.
    if (tn::json_string_member(result, "outcome") == "AMBIGUOUS")
        not_read.message = tn::json_string_member(result, "message");
    if (not_read.closest.empty())
        not_read.closest = search_capabilities_ranked_by(text, offered_limit, ranking);
    // The reader's list has no limit of its own, so it is cut here; the earliest ones stay.
    if (not_read.closest.size() > offered_limit) not_read.closest.resize(offered_limit);
    if (not_read.message.empty()) not_read.message = unread_question_message;
    return not_read;
}

}  // namespace

QuestionReading read_question(std::string_view text) {
    return read_question_with(text, engine_ask, engine_ranking);
}

QuestionReading read_question_with(std::string_view text, AskEntry ask, Ranking ranking) {
    const std::string_view trimmed = trim_white_space(text);
    // Blank text returns before the reader or the ranking is called.
    if (trimmed.empty()) return QuestionNotRead{std::string(empty_question_message), {}};
    // A result that does not read as JSON is handled as one that names nothing.
    const JsonValue result = tn::json_parse(ask(trimmed)).value_or(JsonValue::object({}));
    // A result that is valid JSON but not an object also gives null here and takes the second
    // form.
    const JsonValue* capability = member(result, "capability");
    if (capability != nullptr && capability->is_string()) return read_form(trimmed, result, ranking);
    return not_read_form(trimmed, result, ranking);
}

}  // namespace torven
