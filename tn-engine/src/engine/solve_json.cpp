// The engine's JSON entry: request text in, answer text out, with the solved
// answer kept in the thread's LastSolved slot.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/answer.hpp"
#include "engine/last_solved.hpp"
#include "engine/request.hpp"
#include "engine/solve.hpp"
#include "json/json.hpp"
#include "py/work_limit.hpp"
#include "symparse/formula_reader_install.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace tn {
namespace {

std::optional<LastSolved>& last_solved_slot() noexcept {
    thread_local std::optional<LastSolved> slot;
    return slot;
}

void append_number_or_null(std::string& out, double x) {
    const std::optional<std::string> text = json_number_from_double(x);
    out += text ? std::string_view(*text) : std::string_view("null");
}

void append_key(std::string& out, std::string_view key) {
    out += ',';
    json_append_string(out, key);
    out += ':';
}

void append_si(std::string& out, const std::vector<SiValue>& si) {
    append_key(out, "si");
    out += '[';
    for (std::size_t i = 0; i < si.size(); ++i) {
        if (i != 0) out += ',';
        out += '[';
        json_append_string(out, si[i].symbol);
        out += ',';
        append_number_or_null(out, si[i].value);
        out += ']';
    }
    out += ']';
}

void append_values(std::string& out, const std::vector<AnswerValue>& values) {
    append_key(out, "values");
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) out += ',';
        out += '[';
        json_append_string(out, values[i].symbol);
        out += ',';
        out += json_write(values[i].value);
        out += ',';
        json_append_string(out, values[i].unit);
        out += ']';
    }
    out += ']';
}

void append_texts(std::string& out, std::string_view key, const std::vector<std::string>& texts) {
    append_key(out, key);
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) out += ',';
        json_append_string(out, texts[i]);
    }
    out += ']';
}

void append_text_member(std::string& out, std::string_view key, std::string_view text) {
    append_key(out, key);
    json_append_string(out, text);
}

std::string unrecognized_format_json(const JsonError& error) {
    std::string out = "{\"outcome\":";
    json_append_string(out, outcome::unrecognized_format);
    append_text_member(out, "message", "not a JSON request: " + error.text());
    out += '}';
    return out;
}

// An empty identity is never stored, so that it can never match.
void remember(Answer&& answer, std::string&& request, std::uint64_t work) {
    std::optional<LastSolved>& slot = last_solved_slot();
    if (answer.outcome != outcome::solved || request.empty()) {
        slot.reset();
        return;
    }
    slot.emplace(LastSolved{std::move(answer), std::move(request), work});
}

}  // namespace

// Rows are left out: they serve the question reader and the figures, not the desktop.
std::string answer_json(const Answer& a) {
    std::string out;
    out.reserve(512);
    out += "{\"outcome\":";
    json_append_string(out, a.outcome);
    append_text_member(out, "message", a.message);
    append_key(out, "value");
    if (a.value) {
        append_number_or_null(out, *a.value);
    } else {
        out += "null";
    }
    append_key(out, "unit");
    if (a.unit) {
        json_append_string(out, *a.unit);
    } else {
        out += "null";
    }
    if (a.solved_for) append_text_member(out, "solved_for", *a.solved_for);
    if (!a.si.empty()) append_si(out, a.si);
    if (!a.values.empty()) append_values(out, a.values);
    if (a.target) append_text_member(out, "target", *a.target);
    if (!a.phrase.empty()) append_text_member(out, "phrase", a.phrase);
    if (!a.assumptions.empty()) append_texts(out, "assumptions", a.assumptions);
    if (!a.name.empty()) append_text_member(out, "name", a.name);
    if (!a.equation.empty()) append_text_member(out, "equation", a.equation);
    out += '}';
    return out;
}

const std::optional<LastSolved>& last_solved() noexcept {
    return last_solved_slot();
}

const LastSolved* last_solved_for(std::string_view request) noexcept {
    const std::optional<LastSolved>& slot = last_solved_slot();
    if (request.empty() || !slot || slot->request != request) return nullptr;
    return &*slot;
}

std::string solve_json(const SubjectModel& model, std::string_view request_text) {
    install_formula_reader();
    Result<JsonValue, JsonError> doc = json_read(request_text);
    if (!doc) return unrecognized_format_json(doc.error());
    EngineRequest request = request_from_json(*doc);
    const std::uint64_t work_before = work_slots().counter;
    Answer answer;
    solve(answer, model, request.key, request.inputs, request.target);
    const std::uint64_t work = work_slots().counter - work_before;
    // The text is written before the answer moves into the slot, which saves a
    // deep copy; the slot's content is the same either way.
    std::string text = answer_json(answer);
    remember(std::move(answer), canonical_request(*doc), work);
    return text;
}

}  // namespace tn
