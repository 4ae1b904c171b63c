// The engine's JSON entries: what a desktop calls with a subject model (from
// the subject library's subject_model()) and one request text. Every problem
// is an outcome inside the answer text; the entries never fail.
#pragma once
#include <string>
#include <string_view>

namespace tn {

struct SubjectModel;

// {"key": ..., "inputs": ..., "target": ...} -> the answer JSON, compact, or
// {"outcome":"UNRECOGNIZED_FORMAT",...} for a text that is not JSON. A solved
// answer stays in this thread's memory for the figures entry of the same request.
std::string solve_json(const SubjectModel& model, std::string_view request_text);

}  // namespace tn
