// The engine's JSON entry: request text in, answer text out, with the solved
// answer kept in the thread's LastSolved slot.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/answer.hpp"
#include "engine/answer_json.hpp"
#include "engine/last_solved.hpp"
#include "engine/request.hpp"
#include "engine/request_cut.hpp"
#include "engine/solve.hpp"
#include "json/json.hpp"
#include "json/json_stream.hpp"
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

std::string unrecognized_format_json(const JsonError& error) {
    std::string out;
    JsonStream json(out);
    json.begin_object();
    json.key("outcome").string(outcome::unrecognized_format);
    json.key("message").string("not a JSON request: " + error.text());
    json.end_object();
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
    const std::string_view unmarked = json_without_byte_order_mark(request_text);
    const std::optional<std::string> cut =
        model.pack ? request_cut_at_matrix_bound(*model.pack, unmarked) : std::nullopt;
    Result<JsonValue, JsonError> doc = json_read(cut ? std::string_view(*cut) : unmarked);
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
