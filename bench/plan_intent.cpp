// Typed sentences read into plans on the GUI thread, inside a frame: each
// sentence of a table against the divider's state report (figures fresh); a
// figure clause on stale figures beside its peer, the divider's compute and
// figures entry, which is the one refresh it makes; and sentences at the
// 4000-character bound, at half of it and at a quarter, to show how cost grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "automation/state_report.hpp"
#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "intent/plan_intent.hpp"
#include "tn/engine.hpp"
#include "ui/frame_update.hpp"
#include "ui/toolkit_session.hpp"
#include "window_bench.hpp"
#include "workers/workers.hpp"

namespace {

using namespace torven;

double fastest(const std::vector<double>& times) {
    return *std::ranges::min_element(times);
}

// The divider's page settled, as the real window reports it.
const tn::JsonValue& divider_report() {
    static const tn::JsonValue report = [] {
        ToolkitSession session(1320, 860);
        bench::NumberedTextures textures;
        set_texture_maker(&textures);
        tn::JsonValue out = tn::JsonValue::null();
        {
            App app;
            bench::prepare_quiet_app(app);
            open_capability(app, model_id, "voltage_divider", true);
            (void)bench::settle(app, [&] { session.run_bare_frame([&] { update_frame(app, {}); }); });
            out = state_report(app);
        }
        set_texture_maker(nullptr);
        (void)wait_for_workers(std::chrono::seconds(60));
        return out;
    }();
    return report;
}

constexpr std::string_view sentences[] = {
    "open the voltage divider and set R1 to 120 ohm",
    "help",
    "what version is this",
    "switch to dark mode",
    "search for divider and choose 2",
    "what is the current through a 10 ohm resistor at 5 V?",
    "double R1",
    "take a screenshot of the figures",
    "what is the output voltage",
    "set R9 to 5",
    "increase Vin by 10%",
    "change the top resistor to one hundred twenty ohms",
    "enlarge figure 2",
    "wait 2 minutes",
    "scroll to the top of the answer",
    "could you please reset to the worked example for me",
    "delete the answer",
};

void plan_a_sentence(benchmark::State& state) {
    const tn::JsonValue& report = divider_report();
    const std::string_view sentence = sentences[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(sentence));
    for (auto _ : state) {
        auto plan = plan_intent(sentence, report);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(plan_a_sentence)
    ->DenseRange(0, std::size(sentences) - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

// The clause sets R1, so the figures are stale and the figure clause recomputes them once.
void figure_clause_on_stale_figures(benchmark::State& state) {
    const tn::JsonValue& report = divider_report();
    for (auto _ : state) {
        auto plan = plan_intent("set R1 to 500 and enlarge figure 2", report);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(figure_clause_on_stale_figures)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

// The peer: the divider computed at R1 = 500 ohm and its figures drawn as SVG, nothing else.
void divider_compute_and_figures(benchmark::State& state) {
    const ModelRow& row = model_rows()[0];
    for (auto _ : state) {
        std::optional<CapabilityRecord> record = load_capability("voltage_divider");
        for (InputField& f : record->inputs)
            if (f.symbol == "R1") f.value = "500";
        const ComputeResult result = compute_capability(row, *record);
        std::string figures = tn::figures_for_request(row.accessor(), result.request_text);
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(divider_compute_and_figures)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

// Number words at every position: each reading runs to the end, the reader's worst case.
std::string number_words(std::size_t characters) {
    std::string text = "set R1 to";
    while (text.size() + 4 <= characters) text += " one";
    return text;
}

// Clauses that every reader is offered in turn.
std::string many_clauses(std::size_t characters) {
    std::string text = "double R1";
    while (text.size() + 14 <= characters) text += " and double R1";
    return text;
}

void long_number_words(benchmark::State& state) {
    const std::string sentence = number_words(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto plan = plan_intent(sentence, divider_report());
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(long_number_words)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

void long_many_clauses(benchmark::State& state) {
    const std::string sentence = many_clauses(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto plan = plan_intent(sentence, divider_report());
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(long_many_clauses)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

}  // namespace
