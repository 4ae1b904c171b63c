// The budget of re-solves that every engine figure of one figures request
// spends: a count of solves, an allowance of runtime work measured against the
// first solve, and a wall clock of 250 ms. The planner starts it; the stages
// and renderers re-solve through it and ask what it still affords.
#pragma once
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tn/answer.hpp"
#include "tn/input_value.hpp"

namespace tn {

struct SubjectModel;

using SolveClock = std::chrono::steady_clock;

struct SolveBudget {
    std::optional<double> ms{};                 // one solve's milliseconds; only finite and > 0
    std::optional<std::uint64_t> first_cost{};  // work of one solve, >= 2000; present = calibrated
    SolveClock::time_point start{};
    const SubjectModel* model = nullptr;
    std::string key{};
    std::optional<std::string> target{};
    std::uint64_t solves = 0;        // started through resolve_at, the uncapped first included
    std::uint64_t max_solves = 400;  // 1 to 400
    std::uint64_t capped_work = 0;
    std::uint64_t capped_solves = 0;
    std::uint64_t work_used = 0;  // charged against the allowance
    bool hit_work_cap = false;    // the latest solve ran out of its cap
    bool clock = true;            // the 250 ms apply
    // The latest reading of the clock and the solve count it was taken at
    // (none yet while that count is the largest value); see budget_clock.
    mutable SolveClock::time_point clock_reading{};
    mutable std::uint64_t clock_read_at = std::numeric_limits<std::uint64_t>::max();
};

// Starting: `budget` absent gives 400 with the clock and 120 without, then
// clamped to 1..400; `ms` is kept only when finite and > 0.
SolveBudget make_solve_budget(const SubjectModel& model, std::string_view key,
                              std::optional<std::string> target, std::optional<std::uint64_t> budget,
                              std::optional<double> ms, bool clock);

// Limits
// The work a calibrated budget may spend in all (0 when uncalibrated).
std::uint64_t work_allowance(const SolveBudget& budget);
// The most solves the budget counts: 400 for a calibrated budget with `ms` and a
// first cost of at least 20000, else `max_solves`.
std::uint64_t solve_count_limit(const SolveBudget& budget);
// Starts the 250 ms afresh from now.
void restart_budget_clock(SolveBudget& budget);
// Whole microseconds from `start` to `now` (0 when `now` is earlier).
std::uint64_t budget_elapsed_us(const SolveBudget& budget, SolveClock::time_point now);
// The admission test of resolve_at (count, work and clock), changing nothing.
bool budget_admits(const SolveBudget& budget);
// How many more solves the budget affords now, by count, work and time.
std::uint64_t remaining_solves(const SolveBudget& budget);
std::uint64_t remaining_solves_at(const SolveBudget& budget, SolveClock::time_point now);

// Re-solving
// Solves the budget's capability with these inputs under its work cap; the
// answer only when SOLVED. Sets the thread's work limit around the solve and
// gives it back unlimited.
std::optional<Answer> resolve_at(SolveBudget& budget, std::span<const NamedInput> inputs);
// The request's inputs with one input replaced by a text; nothing is added
// when the name is absent.
std::vector<NamedInput> replace_input_text(std::span<const NamedInput> inputs, std::string_view name,
                                           std::string_view text);

}  // namespace tn
