// Asking every documented question of the built-in pack, with the reworded
// questions of its checks, once each after a warm-up that builds the reading
// index: the median and the slowest question, in microseconds. A person
// expects an answer within a screen frame, so the slowest one matters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ee/subject.hpp"
#include "pack/pack.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace tn {
namespace {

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
    const std::vector<std::string> questions = documented_questions(*model.pack);
    for (const std::string& q : questions) benchmark::DoNotOptimize(ask_json(model, q));
    std::vector<double> times_us;
    for (auto _ : state) {
        times_us.clear();
        for (const std::string& q : questions) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(ask_json(model, q));
            const auto end = std::chrono::steady_clock::now();
            times_us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::ranges::sort(times_us);
    if (times_us.empty()) return;
    state.counters["questions"] = static_cast<double>(times_us.size());
    state.counters["median_us"] = times_us[times_us.size() / 2];
    state.counters["slowest_us"] = times_us.back();
}
BENCHMARK(ask_every_documented_question)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tn
