// The planner's re-solves under its budget: a count of solves, a work allowance
// measured against the first solve, and 250 ms of wall clock; and the input
// lists those re-solves are made with.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/solve.hpp"
#include "figures/figure_plan.hpp"
#include "figures/solve_budget.hpp"
#include "figures/sweep_inputs.hpp"
#include "tn/format.hpp"
#include "tn/work_slots.hpp"

namespace tn {

namespace {

// Besides being the saturation limit, this value marks a clock reading as invalid in clock_read_at
// and stands for no time limit in time_room.
constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t clock_limit_us = 250'000;
// A very cheap first solve would leave an allowance too small for slightly dearer ones, so a cost
// of 100 is booked as 2000.
constexpr std::uint64_t least_first_cost = 2000;

// Unsigned arithmetic wraps silently, which could turn a huge allowance into a tiny one or an
// overspent budget into a huge one. These three helpers stop at the ends of the range instead.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > u64_max - b ? u64_max : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > u64_max / a) return u64_max;
    return a * b;
}

std::uint64_t saturating_sub(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : 0;
}

// A double to u64: negatives and NaN give 0, values past the range the largest.
std::uint64_t u64_from_double(double x) {
    // Written as a negation so that NaN fails it too. The limits are tested before the cast
    // because converting a double outside the target range is undefined.
    if (!(x > 0.0)) return 0;
    if (x >= 18446744073709551616.0) return u64_max;
    return static_cast<std::uint64_t>(x);
}

// Half away from zero, then saturated to i64; NaN gives 0.
std::int64_t rounded_i64(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    // The largest i64 has no exact double, so the upper test uses 2 to the 63rd with >=. The
    // lowest i64 is exact and may pass, hence the strict comparison below.
    if (r >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (r < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

// The clock, read again only once a few solves have started since the last
// reading: where it cannot be read in user space, a reading is a system call
// that costs as much as a small re-solve, and the planner asks before every
// solve and between them. A reading is then at most that many solves old.
constexpr std::uint64_t solves_per_clock_reading = 4;

SolveClock::time_point budget_clock(const SolveBudget& budget) {
    const std::uint64_t at = budget.clock_read_at;
    // A reading taken before the first solve is replaced straight after it, because time_room sets
    // no limit at a count of 0. From then on a reading at solve 1 lasts until solve 5.
    const bool stale = at == u64_max || (at == 0 && budget.solves > 0) ||
                       budget.solves >= saturating_add(at, solves_per_clock_reading);
    if (stale) {
        budget.clock_reading = SolveClock::now();
        budget.clock_read_at = budget.solves;
    }
    return budget.clock_reading;
}

// Without a clock the test ends at once, and no time is read.
bool clock_ran_out(const SolveBudget& budget) {
    return budget.clock && budget_elapsed_us(budget, budget_clock(budget)) >= clock_limit_us;
}

// The solves the time left affords at `solves` solves in `elapsed_us`; none at all
// once the 250 ms are spent, and no limit before the first solve.
std::uint64_t time_room(std::uint64_t elapsed_us, std::uint64_t solves) {
    // Checked before the count, so spent time stops even the first solve. At 100000 us and 20
    // solves each took 5000 us, and the 150000 us left afford 30 more. The minimum of 1 us
    // prevents a division by zero.
    if (elapsed_us >= clock_limit_us) return 0;
    if (solves == 0) return u64_max;
    const std::uint64_t per_solve = std::max<std::uint64_t>(elapsed_us / solves, 1);
    return (clock_limit_us - elapsed_us) / per_solve;
}

// Gives 0 until the first solve has set a cost, so callers must test first_cost before relying on
// it.
std::uint64_t work_room(const SolveBudget& budget) {
    return saturating_sub(work_allowance(budget), budget.work_used);
}

// Rewrites the whole list with one entry replaced; an entry index past the end leaves the list as
// it was. In a matrix a semicolon starts each new row, so with a width of 2 it comes before the
// third value. The width is raised to at least 1 because it is used as a divisor.
std::string list_text(const SweepInput& input, double x) {
    std::vector<double> values = input.list_values;
    if (input.entry_index < values.size()) values[input.entry_index] = x;
    std::string text;
    if (input.is_matrix) {
        const std::size_t width = std::max<std::size_t>(input.row_width, 1);
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) text += i % width == 0 ? "; " : " ";
            text += float_repr(values[i]);
        }
        return text;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += float_repr(values[i]);
    }
    return text;
}

// The template comes first, since such an input is text even when its knob is a whole number.
// Everything between prefix_end and suffix_start is replaced: x^3+1 with the bounds 2 and 3
// becomes x^5+1 for x = 5. Both bounds are cut to the length because substr throws when its start
// is past the end.
std::string knob_text(const SweepInput& input, double x) {
    if (input.text_template) {
        const std::string& t = *input.text_template;
        const std::size_t head = std::min(input.prefix_end, t.size());
        const std::size_t tail = std::min(input.suffix_start, t.size());
        return t.substr(0, head) + i64_to_decimal(rounded_i64(x)) + t.substr(tail);
    }
    if (input.is_element) return list_text(input, x);
    if (input.is_integer) return i64_to_decimal(rounded_i64(x));
    std::string text = float_repr(x);
    if (!input.unit.empty()) text += " " + input.unit;
    return text;
}

}  // namespace

// Keeps only a pointer to the model, which must outlive the budget. A time that is not finite and
// positive is dropped, as work_allowance divides by it. The solve count defaults to 400 with a
// clock and 120 without, and is held between 1 and 400.
SolveBudget make_solve_budget(const SubjectModel& model, std::string_view key,
                              std::optional<std::string> target, std::optional<std::uint64_t> budget,
                              std::optional<double> ms, bool clock) {
    SolveBudget b;
    if (ms && std::isfinite(*ms) && *ms > 0.0) b.ms = ms;
    b.start = SolveClock::now();
    b.model = &model;
    b.key = std::string(key);
    b.target = std::move(target);
    b.max_solves = std::clamp<std::uint64_t>(budget.value_or(clock ? 400 : 120), 1, 400);
    b.clock = clock;
    return b;
}

// With a given ms the allowance is 450 / ms first solves, at most 400: 3 ms gives 150 of them.
// Otherwise it is one and a half times the full count at first cost, so 2000 units and 120 solves
// give 360000.
std::uint64_t work_allowance(const SolveBudget& budget) {
    if (!budget.first_cost) return 0;
    const std::uint64_t first = *budget.first_cost;
    if (budget.ms) return u64_from_double(static_cast<double>(first) * std::min(450.0 / *budget.ms, 400.0));
    return saturating_mul(saturating_mul(first, budget.max_solves), 3) / 2;
}

// When a time is given and the first solve was costly, the count is raised to its maximum and the
// work allowance becomes the tighter limit.
std::uint64_t solve_count_limit(const SolveBudget& budget) {
    if (budget.ms && budget.first_cost && *budget.first_cost >= 20000) return 400;
    return budget.max_solves;
}

std::uint64_t budget_elapsed_us(const SolveBudget& budget, SolveClock::time_point now) {
    const auto elapsed = now - budget.start;
    // A negative span cast to unsigned would look like an enormous elapsed time and end the
    // budget.
    if (elapsed.count() < 0) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

bool budget_admits(const SolveBudget& budget) {
    if (budget.solves >= solve_count_limit(budget)) return false;
    // Before the first solve the allowance is still 0, so this test has to wait for a known cost
    // or nothing would ever run.
    if (budget.first_cost && work_allowance(budget) <= budget.work_used) return false;
    return !clock_ran_out(budget);
}

// An empty result can mean that the budget refused, that the work cap was hit or that the inputs
// did not solve; hit_work_cap singles out the second. A refusal by the budget is not counted as a
// solve.
std::optional<Answer> resolve_at(SolveBudget& budget, std::span<const NamedInput> inputs) {
    budget.hit_work_cap = false;
    if (!budget_admits(budget) || budget.model == nullptr) return std::nullopt;
    ++budget.solves;
    WorkSlots& slots = work_slots();
    const std::uint64_t c0 = slots.counter;
    Answer answer;
    if (budget.first_cost) {
        const std::uint64_t allowance = work_allowance(budget);
        const std::uint64_t first = *budget.first_cost;
        // One solve may take an eighth of the allowance, or one and a half first costs if that is
        // more, but never more than is left. With an allowance of 360000 and a first cost of 2000
        // the cap is 45000, so one slow point cannot use up the whole sweep.
        std::uint64_t cap =
            std::min(std::max(allowance / 8, saturating_add(first, first / 2)), work_room(budget));
        if (cap == 0) cap = 1;
        // The limit is compared with a running counter, so the cap is added to the counter's value
        // at the start.
        slots.limit = saturating_add(c0, cap);
        slots.exceeded = false;
        solve(answer, *budget.model, budget.key, inputs, budget.target, AnswerDetail::Outputs);
        // Lifted at once, or work done after this solve would still be measured against the old
        // cap. The exceeded flag is read before it is cleared for the next user.
        slots.limit = work_unlimited;
        budget.hit_work_cap = slots.exceeded;
        slots.exceeded = false;
        const std::uint64_t spent = saturating_sub(slots.counter, c0);
        budget.work_used = saturating_add(budget.work_used, spent);
        budget.capped_work = saturating_add(budget.capped_work, spent);
        ++budget.capped_solves;
        // Leaves only after the work has been booked, so a solve that was cut off is still paid
        // for; its partial answer is discarded.
        if (budget.hit_work_cap) return std::nullopt;
    } else {
        solve(answer, *budget.model, budget.key, inputs, budget.target, AnswerDetail::Outputs);
        const std::uint64_t spent = saturating_sub(slots.counter, c0);
        // The first solve runs without a cap and sets the measure for all later ones, even if its
        // answer turns out unsolved. It is kept out of capped_work, so the later average reflects
        // re-solves alone.
        budget.first_cost = std::max(spent, least_first_cost);
        budget.work_used = *budget.first_cost;
    }
    if (answer.outcome != outcome::solved) return std::nullopt;
    return answer;
}

void restart_budget_clock(SolveBudget& budget) {
    budget.start = SolveClock::now();
    // Forces a new reading, as the stored one predates the new start. Solve counts and work
    // already spent are kept.
    budget.clock_read_at = u64_max;
}

namespace {

std::uint64_t solves_left_by_count_and_work(const SolveBudget& budget) {
    std::uint64_t left = saturating_sub(solve_count_limit(budget), budget.solves);
    // Divides the work left by the average cost of the capped solves, or by the first cost until
    // there is one: 90000 units at 3000 each leave 30, unless the count allows fewer.
    if (budget.first_cost) {
        std::uint64_t average = *budget.first_cost;
        if (budget.capped_solves > 0)
            average = std::max<std::uint64_t>(budget.capped_work / budget.capped_solves, 1);
        left = std::min(left, work_room(budget) / std::max<std::uint64_t>(average, 1));
    }
    return left;
}

}  // namespace

// The time per solve is taken at the reading's own solve count, and the solves
// started since the reading are spent from what it affords.
std::uint64_t remaining_solves(const SolveBudget& budget) {
    const std::uint64_t left = solves_left_by_count_and_work(budget);
    if (!budget.clock) return left;
    const SolveClock::time_point now = budget_clock(budget);
    const std::uint64_t room = time_room(budget_elapsed_us(budget, now), budget.clock_read_at);
    // If the reading at solve 20 affords 30 and 22 have started by now, 28 remain.
    return std::min(left, saturating_sub(room, saturating_sub(budget.solves, budget.clock_read_at)));
}

// Uses the caller's time with the current solve count, so it neither consults nor refreshes the
// stored reading.
std::uint64_t remaining_solves_at(const SolveBudget& budget, SolveClock::time_point now) {
    const std::uint64_t left = solves_left_by_count_and_work(budget);
    if (!budget.clock) return left;
    return std::min(left, time_room(budget_elapsed_us(budget, now), budget.solves));
}

std::vector<NamedInput> knob_input_changes(std::span<const NamedInput> inputs, const SweepInput& input,
                                           double x) {
    return replace_input_text(inputs, input.input_name, knob_text(input, x));
}

// Works on a copy, so the caller's inputs stay as entered. Every entry with that name is replaced,
// and an unknown name returns the list unchanged.
std::vector<NamedInput> replace_input_text(std::span<const NamedInput> inputs, std::string_view name,
                                           std::string_view text) {
    std::vector<NamedInput> out(inputs.begin(), inputs.end());
    for (NamedInput& entry : out)
        if (entry.name == name) entry.value = InputValue::text(std::string(text));
    return out;
}

// Rejects a number that is really a node's name: the value 3 in a number or vector input is no
// quantity to sweep if a node is called 3. Matching is on decimal text, so only whole values can
// match. An input without a descriptor is kept.
bool keep_sweep_input(std::span<const std::string> node_names, std::span<const InputDescriptor> descriptors,
                      const SweepInput& input) {
    const double v = input.value;
    const bool whole = std::isfinite(v) && v == std::trunc(v);
    bool names_node = false;
    if (whole) {
        const std::string text = i64_to_decimal(rounded_i64(v));
        names_node = std::find(node_names.begin(), node_names.end(), text) != node_names.end();
    }
    const auto d = std::find_if(descriptors.begin(), descriptors.end(),
                                [&](const InputDescriptor& x) { return x.symbol == input.input_name; });
    if (d == descriptors.end()) return true;
    return !(names_node && (d->type == "number" || d->type == "vector"));
}

}  // namespace tn
