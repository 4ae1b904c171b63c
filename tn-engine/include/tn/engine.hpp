// The engine's JSON entries: what a desktop calls with a subject model (from
// the subject library's subject_model()) and one request text. Every problem
// is an outcome inside the answer text; the entries never fail.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tn {

struct SubjectModel;

// {"key": ..., "inputs": ..., "target": ...} -> the answer JSON, compact, or
// {"outcome":"UNRECOGNIZED_FORMAT",...} for a text that is not JSON. A solved
// answer stays in this thread's memory for the figures entry of the same request.
std::string solve_json(const SubjectModel& model, std::string_view request_text);

// The figures of a solved request, as a compact JSON array of
// {"slug","kind","title","svg","caption"}; "[]" when there are none or the text is
// not a request. Called with the very text that solve_json just solved on this
// thread, it reuses that answer rather than solving again.
std::string figures_for_request(const SubjectModel& model, std::string_view request_text);

// The capabilities that best match any text (the last word may be incomplete), at most
// `limit` of them, as a compact JSON list of {"key","name","kind","topic","score","snippet"};
// "[]" when nothing matches. Safe from any thread: the model's reading index is shared.
std::string rank_capabilities(const SubjectModel& model, std::string_view text, std::size_t limit);

// A question in words -> the ask result, compact JSON: {"capability",...,"outcome","message",...}
// for a question that was read, {"outcome","capability":null,...} for one that was not. Any
// bytes are accepted; at most 2000 characters are read. Safe from any thread.
std::string ask_json(const SubjectModel& model, std::string_view question);

}  // namespace tn
