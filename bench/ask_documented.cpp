// Asking every documented question of the built-in pack, with the reworded
// questions of its checks, after a warm-up that builds the reading index: the
// median and the slowest question, in microseconds. A person expects an answer
// within a screen frame, so the slowest one matters.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ask_timing.hpp"
#include "ee/subject.hpp"
#include "pack/pack.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace tn {
namespace {

constexpr int rounds = 5;

std::vector<std::string> documented_questions(const Pack& pack) {
    std::vector<std::string> questions;
    const auto add = [&](const JsonValue& v) {
        if (const JsonValue* q = v.find("q"); q != nullptr && q->is_string())
            questions.push_back(q->as_string());
    };
    for (const JsonValue& form : pack.forms) {
        add(form);
        if (const JsonValue* checks = form.find("checks"); checks != nullptr && checks->is_array())
            for (const JsonValue& check : checks->items()) add(check);
    }
    return questions;
}

void ask_every_documented_question(benchmark::State& state) {
    const SubjectModel& model = ee::subject_model();
    bench::time_questions(state, model, documented_questions(*model.pack), rounds);
}
BENCHMARK(ask_every_documented_question)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tn
