// The ask result's members and messages, written here once.
#include "ask/ask_result.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "ask/needless_inputs.hpp"
#include "engine/answer.hpp"
#include "engine/answer_json.hpp"
#include "engine/solve.hpp"
#include "json/json.hpp"
#include "json/json_stream.hpp"
#include "pack/pack.hpp"
#include "search/number_scanners.hpp"

namespace tn {
namespace {

// A later value of the same input replaces the earlier one where the earlier one stood.
JsonValue placed_values(const std::vector<NamedInput>& inputs) {
    std::vector<JsonMember> members;
    for (const NamedInput& input : inputs) {
        JsonValue value = input_value_to_json(input.value);
        // Keys stay unique and keep the order in which they were first given: R=5, V=10, R=7 gives
        // R=7, then V=10.
        const auto same = std::ranges::find(members, input.name, &JsonMember::key);
        if (same != members.end()) {
            same->value = std::move(value);
        } else {
            members.push_back(JsonMember{input.name, std::move(value)});
        }
    }
    return JsonValue::object(std::move(members));
}

std::string json_string_or_null(const std::optional<std::string>& text) {
    std::string out;
    JsonStream(out).string_or_null(text);
    return out;
}

// The reading as a solve request, the record's "request" member.
std::string request_record(std::string_view key, std::string_view inputs_json,
                           const std::optional<std::string>& target) {
    std::string out;
    JsonStream json(out);
    json.begin_object();
    json.key("key").string(key);
    // The inputs are spliced in as they stand, so they must already be valid JSON text; a plain
    // string here would break the whole record.
    json.key("inputs").raw(inputs_json);
    json.key("target").string_or_null(target);
    json.end_object();
    return out;
}

std::string incomplete_clauses(const CandidateReading& reading) {
    std::vector<std::string> clauses;
    // The clauses go from needs to unplaced values to doubts. Needs R and V with one unplaced
    // value and no doubt give "it needs: R, V; 1 stated value(s) could not be placed".
    if (!reading.needs.empty())
        clauses.push_back(fmt::format("it needs: {}", text_join(reading.needs, ", ")));
    if (reading.unplaced > 0)
        clauses.push_back(fmt::format("{} stated value(s) could not be placed", reading.unplaced));
    for (const std::string& doubt : reading.doubts) clauses.push_back(doubt);
    return text_join(clauses, "; ");
}

// An answer's members: capability, name, kind, inputs, target, request, reading, alternatives,
// outcome, needs or answer, message.
constexpr std::size_t members_usual = 12;

}  // namespace

// The text must already be JSON, since text() writes it out raw; plain words go through
// json_string first. Setting a name again replaces its value in place, so members are written in
// the order in which they were first set.
void AskResult::set(std::string_view name, std::string json_text) {
    const auto found = std::ranges::find(members_, name, &std::pair<std::string, std::string>::first);
    if (found != members_.end()) {
        found->second = std::move(json_text);
    } else {
        if (members_.empty()) members_.reserve(members_usual);
        members_.emplace_back(std::string(name), std::move(json_text));
    }
}

// An absent name is left without effect. A removed member that is set again goes to the end, not
// back to its old place.
void AskResult::remove(std::string_view name) {
    std::erase_if(members_, [&](const auto& m) { return m.first == name; });
}

// The pointer leads into the member list, so a later set or remove can leave it dangling or change
// what it points to; null means there is no such member.
const std::string* AskResult::find(std::string_view name) const {
    const auto found = std::ranges::find(members_, name, &std::pair<std::string, std::string>::first);
    return found == members_.end() ? nullptr : &found->second;
}

std::string AskResult::text() const {
    std::string out;
    // The members' texts with their quoted names, a colon and a comma each, and the braces.
    std::size_t size = 2;
    // The four are two quotes, the colon and a comma. One member a with value 1 reserves 2 + 1 + 1
    // + 4 = 8 characters for the 7 of {"a":1}, as the last member has no comma.
    for (const auto& [name, json_text] : members_) size += name.size() + json_text.size() + 4;
    out.reserve(size);
    JsonStream json(out);
    json.begin_object();
    for (const auto& [name, json_text] : members_) json.key(name).raw(json_text);
    json.end_object();
    return out;
}

std::string json_string(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);  // the quotes; an escape grows it further
    JsonStream(out).string(text);
    return out;
}

std::string json_string_array(const std::vector<std::string>& texts) {
    std::string out;
    JsonStream json(out);
    json.begin_array();
    for (const std::string& text : texts) json.string(text);
    json.end_array();
    return out;
}

// Relations are searched first, so a key found in both lists counts as a formula. The kind's exact
// text matters: reading_record and answer_record compare it with "formula" to decide whether a
// target is passed on. An unknown key gives a default-constructed result, not an error.
CapabilityNameKind capability_name_kind(const Pack& pack, std::string_view key) {
    const auto relation = std::ranges::find(pack.relations, key, &Relation::key);
    if (relation != pack.relations.end()) return {relation->name, "formula"};
    const auto procedure = std::ranges::find(pack.procedures, key, &Procedure::key);
    if (procedure != pack.procedures.end()) return {procedure->name, "procedure"};
    return {};
}

std::string alternative_records(const Pack& pack, const std::vector<std::string>& keys) {
    std::string out;
    JsonStream json(out);
    json.begin_array();
    for (const std::string& key : keys) {
        json.begin_object();
        json.key("capability").string(key);
        json.key("name").string(capability_name_kind(pack, key).name);
        json.end_object();
    }
    json.end_array();
    return out;
}

// A record for a question with no reading to show: capability, inputs and target are still
// present, as null or empty, but there is no name, kind or request.
AskResult outcome_record(std::string_view outcome, std::string_view message) {
    AskResult r;
    r.set("outcome", json_string(outcome));
    r.set("capability", "null");
    r.set("inputs", "{}");
    r.set("target", "null");
    r.set("message", json_string(message));
    return r;
}

namespace {

// The members every reading's record starts with; a formula's request names the target it solves for.
AskResult reading_record(const CapabilityNameKind& nk, const CandidateReading& reading,
                         std::string_view label) {
    // Serialised once and used twice, so the record's inputs and those inside its request are the
    // same text.
    const std::string inputs = json_write(placed_values(reading.inputs));
    // A procedure's request carries a null target, while the record's own "target" member still
    // shows the one that was read.
    const std::optional<std::string> request_target = nk.kind == "formula" ? reading.target : std::nullopt;
    AskResult r;
    r.set("capability", json_string(reading.key));
    r.set("name", json_string(nk.name));
    r.set("kind", json_string(nk.kind));
    r.set("inputs", inputs);
    r.set("target", json_string_or_null(reading.target));
    r.set("request", request_record(reading.key, inputs, request_target));
    r.set("reading", json_string(label));
    return r;
}

AskResult with_answer(AskResult r, const CapabilityNameKind& nk, const Answer& answer) {
    r.set("outcome", json_string(answer.outcome));
    // A solved answer's message is just the capability's name with a full stop; any other outcome
    // passes on the solver's message.
    r.set("message", json_string(answer.outcome == outcome::solved ? nk.name + "." : answer.message));
    r.set("answer", answer_json(answer));
    return r;
}

}  // namespace

// Needs a model with a pack, which is dereferenced unchecked. An incomplete reading ends with
// "needs" and is not solved; a complete one is solved and ends with "answer", so a record from
// here has one or the other.
AskResult answer_record(const SubjectModel& model, const CandidateReading& reading, std::string_view label,
                        const std::vector<std::string>& alternative_keys) {
    const CapabilityNameKind nk = capability_name_kind(*model.pack, reading.key);
    AskResult r = reading_record(nk, reading, label);
    // With no alternatives the member is left out altogether, not written as an empty array.
    if (!alternative_keys.empty()) r.set("alternatives", alternative_records(*model.pack, alternative_keys));
    if (!is_complete(reading)) {
        r.set("outcome", json_string(outcome::needs_input));
        r.set("needs", json_string_array(reading.needs));
        r.set("message",
              json_string(fmt::format("This looks like {}, but the question could not be read completely "
                                      "({}). Check the inputs and solve it from the form.",
                                      nk.name, incomplete_clauses(reading))));
        return r;
    }
    Answer answer;
    // The same rule as in reading_record, so the solve made here matches the request the record
    // shows; change both together.
    const std::optional<std::string> request_target = nk.kind == "formula" ? reading.target : std::nullopt;
    solve(answer, model, reading.key, reading.inputs, request_target);
    return with_answer(std::move(r), nk, answer);
}

std::optional<AskResult> answer_record_without_needs(const SubjectModel& model,
                                                     const CandidateReading& reading) {
    // Tried before any record is built: without an answer the caller gets nullopt and must produce
    // its own record. With one, the record has no "needs" member, even where the reading lists
    // needs.
    const std::optional<Answer> answer = answer_without_needs(model, reading);
    if (!answer) return std::nullopt;
    const CapabilityNameKind nk = capability_name_kind(*model.pack, reading.key);
    return with_answer(reading_record(nk, reading, "reader"), nk, *answer);
}

}  // namespace tn
