// The timing that the question benchmarks share: every question is asked once to warm up, then
// `rounds` times; each question's time is the least of its rounds, in CPU time of the calling
// thread, so that a busy machine's preemptions do not count as the reader's own time. The
// counters give the median and the slowest question in microseconds, CPU and wall clock.
// Under callgrind (bench/ask_instructions.sh) the rounds give way to one collected ask per
// question after the warm-up, each dumped on its own when TN_ASK_DUMP_EACH is set, so that
// every question's instructions can be read from its dump.
#pragma once
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace tn::bench {

inline double thread_cpu_us() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// One collected ask per question, with the collection off elsewhere (--collect-atstart=no).
inline void collect_questions(benchmark::State& state, const SubjectModel& model,
                              const std::vector<std::string>& questions) {
    const bool dump_each = std::getenv("TN_ASK_DUMP_EACH") != nullptr;
    for (auto _ : state)
        for (const std::string& q : questions) {
            CALLGRIND_TOGGLE_COLLECT;
            benchmark::DoNotOptimize(ask_json(model, q));
            CALLGRIND_TOGGLE_COLLECT;
            if (dump_each) CALLGRIND_DUMP_STATS;
        }
}

inline void time_questions(benchmark::State& state, const SubjectModel& model,
                           const std::vector<std::string>& questions, int rounds) {
    for (const std::string& q : questions) benchmark::DoNotOptimize(ask_json(model, q));
    if (RUNNING_ON_VALGRIND) {
        collect_questions(state, model, questions);
        return;
    }
    std::vector<double> cpu_us(questions.size(), 1e300);
    std::vector<double> wall_us(questions.size(), 1e300);
    for (auto _ : state)
        for (int round = 0; round < rounds; ++round)
            for (std::size_t i = 0; i < questions.size(); ++i) {
                const auto wall_start = std::chrono::steady_clock::now();
                const double cpu_start = thread_cpu_us();
                benchmark::DoNotOptimize(ask_json(model, questions[i]));
                cpu_us[i] = std::min(cpu_us[i], thread_cpu_us() - cpu_start);
                const auto wall_end = std::chrono::steady_clock::now();
                wall_us[i] = std::min(
                    wall_us[i], std::chrono::duration<double, std::micro>(wall_end - wall_start).count());
            }
    if (questions.empty()) return;
    std::ranges::sort(cpu_us);
    std::ranges::sort(wall_us);
    state.counters["questions"] = static_cast<double>(questions.size());
    state.counters["median_us"] = wall_us[wall_us.size() / 2];
    state.counters["slowest_us"] = wall_us.back();
    state.counters["cpu_median_us"] = cpu_us[cpu_us.size() / 2];
    state.counters["cpu_slowest_us"] = cpu_us.back();
}

}  // namespace tn::bench
