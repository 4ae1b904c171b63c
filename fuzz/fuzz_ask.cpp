// Any bytes as a question, with the electrical-engineering model, as the
// desktop's ask box sends them: the answer must be a JSON object that opens
// with one of the two member orders of an ask result, carries a known outcome,
// is never INTERNAL_ERROR for a question whose numbers are all finite, and, for
// one question in every determinism_sample (chosen by a hash of its bytes, so
// that a rerun checks the same ones), reads the same when asked twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "tn/engine.hpp"
#include "tn/name_hash.hpp"
#include "tn/subject_model.hpp"
#include "written_numbers.hpp"

namespace {

// Asking twice halves the rate of the whole target; a sample keeps the check.
constexpr std::uint64_t determinism_sample = 16;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool is_outcome(const tn::JsonValue* v) {
    constexpr std::string_view outcomes[] = {"SOLVED",        "INVALID_INPUT", "NEEDS_INPUT",
                                             "OUT_OF_SCOPE",  "AMBIGUOUS",     "UNRECOGNIZED_FORMAT",
                                             "INTERNAL_ERROR"};
    if (v == nullptr || !v->is_string()) return false;
    for (std::string_view o : outcomes)
        if (v->as_string() == o) return true;
    return false;
}

bool in_determinism_sample(std::string_view question) {
    return tn::name_hash(question) % determinism_sample == 0;
}

}  // namespace

// Every question allocates thousands of times, and ASan records a stack for
// each and fills and quarantines it: most of a run's cost. ASAN_OPTIONS still
// overrides these; rerun a finding with malloc_context_size=30 for the stacks.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=0:max_malloc_fill_size=0:quarantine_size_mb=16";
}

// Every question runs through ten thousand edges, and libFuzzer's entropic
// schedule weighs each of them on every run, at a cost near the question's
// own; the target runs alone on its corpus, so reloading the folder finds
// nothing new. libFuzzer reads its flags after this, so a flag given on the
// command line still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char entropic_off[] = "-entropic=0";
    static char reload_off[] = "-reload=0";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    const auto given = [](std::string_view flag) {
        return std::any_of(args.begin(), args.end(),
                           [&](const char* arg) { return std::string_view(arg).starts_with(flag); });
    };
    if (!given("-entropic=")) args.push_back(entropic_off);
    if (!given("-reload=")) args.push_back(reload_off);
    *argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tn::SubjectModel& model = ee::subject_model();
    const std::string_view question(reinterpret_cast<const char*>(data), size);
    const std::string out = tn::ask_json(model, question);
    if (in_determinism_sample(question)) check(out == tn::ask_json(model, question));
    const auto doc = tn::json_read(out);
    check(doc.has_value() && doc->is_object() && !doc->members().empty());
    const std::string& first = doc->members()[0].key;
    check(first == "outcome" || first == "capability");
    const tn::JsonValue* outcome = doc->find("outcome");
    check(is_outcome(outcome));
    check(outcome->as_string() != "INTERNAL_ERROR" || !fuzz::request_numbers_finite(question));
    check(doc->find("message") != nullptr && doc->find("message")->is_string());
    return 0;
}
