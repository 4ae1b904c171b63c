// Asking the questions of the textbook table (tests/support), worded as textbooks word them,
// once each after a warm-up that builds the reading index: the median and the slowest
// question in microseconds, and how many come back solved by the capability they name with
// the values they must give.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "textbook_questions.hpp"
#include "tn/engine.hpp"

namespace tn {
namespace {

bool value_agrees(const JsonValue& given, std::string_view expected) {
    if (given.is_number()) {
        double x = 0.0;
        std::from_chars(expected.data(), expected.data() + expected.size(), x);
        const double y = json_number_to_double(given.number_text());
        return std::fabs(y - x) <= 1e-9 * std::max(std::fabs(x), 1e-12);
    }
    if (given.is_bool()) return (given.as_bool() ? "true" : "false") == expected;
    return given.is_string() && given.as_string() == expected;
}

bool solved_right(const textbook::TextbookQuestion& q, const std::string& answer) {
    const auto doc = json_read(answer);
    if (!doc || q.key == nullptr) return false;
    const JsonValue* outcome = doc->find("outcome");
    const JsonValue* key = doc->find("capability");
    const JsonValue* result = doc->find("answer");
    if (outcome == nullptr || !outcome->is_string() || outcome->as_string() != "SOLVED") return false;
    if (key == nullptr || !key->is_string() || key->as_string() != q.key || result == nullptr) return false;
    const JsonValue* values = result->find("values");
    if (values == nullptr || !values->is_array()) return false;
    for (const auto& [symbol, expected] : q.values) {
        const auto found = std::ranges::find_if(
            values->items(), [&](const JsonValue& entry) { return entry.items()[0].as_string() == symbol; });
        if (found == values->items().end() || !value_agrees(found->items()[1], expected)) return false;
    }
    return true;
}

void ask_every_textbook_question(benchmark::State& state) {
    const SubjectModel& model = ee::subject_model();
    std::size_t right = 0;
    for (const textbook::TextbookQuestion& q : textbook::textbook_questions)
        right += solved_right(q, ask_json(model, q.question)) ? 1 : 0;
    std::vector<double> times_us;
    for (auto _ : state) {
        times_us.clear();
        for (const textbook::TextbookQuestion& q : textbook::textbook_questions) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(ask_json(model, q.question));
            const auto end = std::chrono::steady_clock::now();
            times_us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::ranges::sort(times_us);
    if (times_us.empty()) return;
    state.counters["questions"] = static_cast<double>(times_us.size());
    state.counters["solved_right"] = static_cast<double>(right);
    state.counters["median_us"] = times_us[times_us.size() / 2];
    state.counters["slowest_us"] = times_us.back();
}
BENCHMARK(ask_every_textbook_question)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tn
