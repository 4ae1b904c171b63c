// Any bytes as a request text to the engine's JSON entry, with the
// electrical-engineering model, as a desktop calls it: the answer must be JSON
// that opens with one of the known outcome codes, is never INTERNAL_ERROR for
// a request whose numbers are all finite, and the same text asked again must
// give the same answer byte for byte. The first call follows the
// previous input's request and the second follows its own, so an answer that
// leans on the thread's last solved request shows up as a difference.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "tn/engine.hpp"
#include "written_numbers.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Written out here, as the desktop sees them, so that a renamed or new code
// in the engine fails this check until it is added.
bool starts_with_known_outcome(std::string_view answer) {
    constexpr std::string_view head = "{\"outcome\":\"";
    constexpr std::string_view codes[] = {"SOLVED",       "INVALID_INPUT",  "NEEDS_INPUT",
                                          "OUT_OF_SCOPE", "INTERNAL_ERROR", "UNRECOGNIZED_FORMAT",
                                          "AMBIGUOUS"};
    if (!answer.starts_with(head)) return false;
    answer.remove_prefix(head.size());
    for (const std::string_view code : codes)
        if (answer.starts_with(code) && answer.substr(code.size()).starts_with('"')) return true;
    return false;
}

// Every finite input gets its answer or a refusal that says what to change;
// only a number past the range may reach a reader that takes it as it stands.
bool is_defect(std::string_view answer) {
    return answer.starts_with("{\"outcome\":\"INTERNAL_ERROR\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string answer = tn::solve_json(ee::subject_model(), text);
    check(starts_with_known_outcome(answer));
    check(tn::json_read(answer).has_value());
    check(!is_defect(answer) || !fuzz::request_numbers_finite(text));
    const std::string again = tn::solve_json(ee::subject_model(), text);
    check(again == answer);
    return 0;
}
