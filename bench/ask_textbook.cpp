// Asking the questions of the textbook table (tests/support), worded as textbooks word them,
// after a warm-up that builds the reading index: the median and the slowest question in
// microseconds, and how many come back solved by the capability they name with the values
// they must give. Then one question at lengths from 160 to 1,700 characters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "ask_timing.hpp"
#include "ee/subject.hpp"
#include "json/json.hpp"
#include "textbook_questions.hpp"
#include "tn/engine.hpp"

namespace tn {
namespace {

constexpr int rounds = 5;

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
    std::vector<std::string> questions;
    for (const textbook::TextbookQuestion& q : textbook::textbook_questions) {
        right += solved_right(q, ask_json(model, q.question)) ? 1 : 0;
        questions.emplace_back(q.question);
    }
    bench::time_questions(state, model, questions, rounds);
    state.counters["solved_right"] = static_cast<double>(right);
}

// A question of about `chars` characters: the setting described at length before what is asked,
// as a worksheet does. The reader's work grows with the words it reads.
std::string question_of_length(std::size_t chars) {
    constexpr std::string_view ask =
        "Find the output voltage of the voltage divider with Vin = 12 V, R1 = 1 kohm and R2 = 2 kohm.";
    constexpr std::string_view setting[] = {
        "In the laboratory a student builds a small circuit on a breadboard. ",
        "The supply is a bench unit that holds its output steady. ",
        "Both resistors are carbon film parts with a tolerance of five percent. ",
        "The output is measured with a meter whose input draws almost no current. ",
        "The wires are short and their resistance can be neglected here. ",
    };
    std::string text;
    for (std::size_t i = 0; text.size() + ask.size() < chars; ++i) text += setting[i % std::size(setting)];
    return text + std::string(ask);
}

void ask_question_of_length(benchmark::State& state) {
    const SubjectModel& model = ee::subject_model();
    const std::string question = question_of_length(static_cast<std::size_t>(state.range(0)));
    benchmark::DoNotOptimize(ask_json(model, question));
    if (RUNNING_ON_VALGRIND)
        bench::collect_questions(state, model, {question});
    else
        for (auto _ : state) benchmark::DoNotOptimize(ask_json(model, question));
    state.counters["chars"] = static_cast<double>(question.size());
}
BENCHMARK(ask_question_of_length)->Arg(160)->Arg(400)->Arg(800)->Arg(1700)->Unit(benchmark::kMicrosecond);
BENCHMARK(ask_every_textbook_question)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tn
