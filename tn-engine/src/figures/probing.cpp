// Which sweep inputs move the answer: a few re-solves at nearby values per
// input, in groups from gentle to wide, until one group visibly changes an
// output; the inputs that answered are ranked by how strongly.
#include <algorithm>
#include <cmath>
#include <utility>

#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "figures/solve_budget.hpp"
#include "figures/sweep_inputs.hpp"

namespace tn {

namespace {

// The kind decides which sweep flag an answering group leaves on its input (wide, logarithmic or
// stepped). Stepped also changes how the group is run: it stops at a number of solved points,
// while the others try their values to the end.
enum class GroupKind : std::uint8_t { Plain, Wide, Logarithmic, Stepped };

// The fine_step of the group that answers is copied into the input's step, so it is set only on
// groups whose values lie on a known grid.
struct ProbeGroup {
    std::vector<double> values;
    GroupKind kind = GroupKind::Plain;
    std::optional<double> fine_step{};
};

// A relative change at or below this counts as rounding noise, so the input is treated as not
// having moved the output.
constexpr double answered_above = 1e-9;
constexpr std::uint64_t least_probe_room = 3;
constexpr std::uint64_t most_low_budget_room = 9;
constexpr int most_plain_probes = 14;
constexpr int most_stepped_solves = 8;
constexpr int most_steps = 40;

double rounded_half_away(double x) {
    return std::round(x);
}

ProbeGroup pair_group(double a, double b) {
    return {{a, b}, GroupKind::Plain, std::nullopt};
}

// The order matters because probing stops at the first group that answers. For the integer 10 the
// first step is 4, giving 6 and 14, then 9 and 11, 8 and 12, and so on, with the long walk of
// single steps last. The step is at least 1, so small integers never get a pair equal to the start
// value.
std::vector<ProbeGroup> probe_groups(const SweepInput& s) {
    const double v = s.value;
    const bool in_text = s.text_template.has_value();
    std::vector<ProbeGroup> groups;
    if (s.is_integer) {
        const double step = std::max(1.0, rounded_half_away(0.4 * std::fabs(v)));
        for (double d : {step, 1.0, 2.0, 3.0, 4.0, 6.0}) groups.push_back(pair_group(v - d, v + d));
    } else if (v != 0.0) {
        // For v = 5 the pairs are 3 and 7, 4.5 and 5.5, then 4.95 and 5.05. A zero would make each
        // pair collapse onto itself, hence the fixed distances in the other branch.
        for (double f : {0.4, 0.1, 0.01}) groups.push_back(pair_group((1.0 - f) * v, (1.0 + f) * v));
    } else {
        groups.push_back(pair_group(-0.5, 0.5));
        groups.push_back(pair_group(-0.05, 0.05));
    }
    // Only small multiples of one half qualify: 2.5 doubles to 5 and passes, 2.3 doubles to 4.6
    // and does not. Zero passes too.
    if (!s.is_integer && !s.is_element && !in_text && std::fabs(v) <= 50.0 &&
        2.0 * v == std::trunc(2.0 * v)) {
        groups.push_back({{v - 0.5, v + 0.5}, GroupKind::Plain, 0.5});
        groups.push_back({{v - 1.0, v + 1.0}, GroupKind::Plain, 1.0});
    }
    if (!s.is_integer) {
        // Reaches across zero: v = 5 gives -5 and 15, v = -5 gives -15 and 5, and zero gives -3
        // and 3.
        const double a = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
        groups.push_back({{v - a, v + a}, GroupKind::Wide, std::nullopt});
    }
    // Scaling by factors keeps the sign, so this group needs a positive start: 6 is tried at 0.6,
    // 60, 2 and 18.
    if (!s.is_integer && v > 0.0 && !in_text && !s.is_matrix)
        groups.push_back({{v / 10.0, 10.0 * v, v / 3.0, 3.0 * v}, GroupKind::Logarithmic, std::nullopt});
    // For answers that change only at particular whole numbers. The values alternate outwards, 9,
    // 11, 8, 12 and so on from 10, so the nearest ones are tried before the budget runs short.
    if (s.is_integer && !s.is_element && !in_text && std::fabs(v) >= 10.0) {
        ProbeGroup stepped{{}, GroupKind::Stepped, std::nullopt};
        for (int k = 1; k <= most_steps; ++k) {
            stepped.values.push_back(v - k);
            stepped.values.push_back(v + k);
        }
        groups.push_back(std::move(stepped));
    }
    return groups;
}

// What one re-solve showed: the tracked numbers and the watched short texts.
struct ProbePoint {
    std::vector<std::optional<double>> numbers;
    std::vector<std::optional<std::string>> texts;
};

// Both lists keep one slot per tracked or watched output, empty when the output is missing,
// because score_group matches them to the baselines by index alone.
ProbePoint probe_point(const SolveBudget& budget, const ProbeResults& results, Answer&& answer) {
    const std::vector<OutputRecord> records = output_readings(*budget.model, budget.key, std::move(answer));
    ProbePoint point;
    for (const PlotTarget& t : results.tracked) point.numbers.push_back(output_number_of(records, t));
    for (const std::string& symbol : results.text_outputs) {
        const auto it = std::find_if(records.begin(), records.end(),
                                     [&](const OutputRecord& r) { return r.symbol == symbol; });
        point.texts.push_back(it == records.end() ? std::nullopt : value_short_text(it->value));
    }
    return point;
}

struct GroupScore {
    double score = 0.0;
    std::vector<double> changes;      // per tracked output
    std::vector<bool> texts_changed;  // per text output
};

// A change is the distance over the sum of the magnitudes, which keeps it between 0 and 1: from 10
// to 14 it is 4 / 24, about 0.17. The tiny addend prevents 0 / 0 when both values are zero. No
// points give a score of 0, so a group whose solves all failed counts as silent.
GroupScore score_group(const ProbeResults& results, std::span<const ProbePoint> points) {
    GroupScore g;
    g.changes.assign(results.tracked.size(), 0.0);
    g.texts_changed.assign(results.text_outputs.size(), false);
    for (const ProbePoint& p : points) {
        for (std::size_t i = 0; i < g.changes.size(); ++i) {
            const auto& y0 = results.tracked_baselines[i];
            const auto& y = p.numbers[i];
            // A number missing on either side is no evidence of change, whereas a text that
            // appears or disappears does count below.
            if (!y0 || !y) continue;
            g.changes[i] =
                std::max(g.changes[i], std::fabs(*y - *y0) / (std::fabs(*y0) + std::fabs(*y) + 1e-300));
        }
        for (std::size_t i = 0; i < g.texts_changed.size(); ++i)
            if (p.texts[i] != results.text_baselines[i]) g.texts_changed[i] = true;
    }
    for (double c : g.changes) g.score = std::max(g.score, c);
    // Number changes reach at most 1, so adding 1 ranks an input that changes a text at or above
    // those that change numbers alone.
    if (std::find(g.texts_changed.begin(), g.texts_changed.end(), true) != g.texts_changed.end())
        g.score += 1.0;
    return g;
}

bool outside_limits(const SweepInput& s, double x) {
    return (s.min && x < *s.min) || (s.max && x > *s.max);
}

// The re-solves of one group; the probe count grows by every solve made.
std::vector<ProbePoint> run_group(SolveBudget& budget, const FigurePlan& plan, const ProbeResults& results,
                                  const SweepInput& s, const ProbeGroup& group,
                                  std::pair<double, double> range, int& probes) {
    const bool stepped = group.kind == GroupKind::Stepped;
    std::vector<ProbePoint> points;
    for (double x : group.values) {
        // Dropped before solving, so these values cost no budget. Real-valued probes are not
        // filtered here; one the solver refuses simply yields no point.
        if (s.is_integer && !stepped && (x < range.first || x == s.value || x > range.second)) continue;
        if (stepped) {
            // Counts solved points, so refused whole numbers do not use up the eight; the walk
            // passes over them until the values or the budget end.
            if (static_cast<int>(points.size()) >= most_stepped_solves) break;
            if (remaining_solves(budget) < least_probe_room) break;
            if (outside_limits(s, x)) continue;
        }
        auto answer = resolve_at(budget, knob_input_changes(plan.inputs, s, x));
        ++probes;
        if (answer) points.push_back(probe_point(budget, results, std::move(*answer)));
    }
    return points;
}

std::vector<PlotTarget> targets_for(const FigurePlan& plan, const ProbeResults& results,
                                    const GroupScore& g) {
    if (!plan.targets.empty()) {
        const PlotTarget& first = plan.targets.front();
        if (first.kind == PlotTarget::Kind::Element) return plan.targets;
        const std::string name = target_display_name(first);
        for (std::size_t i = 0; i < results.tracked.size(); ++i) {
            if (target_display_name(results.tracked[i]) != name) continue;
            if (g.changes[i] > answered_above) return plan.targets;
            break;
        }
    }
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < g.changes.size(); ++i)
        if (g.changes[i] > answered_above && (!best || g.changes[i] >= g.changes[*best])) best = i;
    if (!best) return {};
    return {results.tracked[*best]};
}

std::optional<std::string> watched_for(const FigurePlan& plan, const ProbeResults& results,
                                       const GroupScore& g) {
    for (std::size_t i = 0; i < g.texts_changed.size(); ++i)
        if (g.texts_changed[i]) return results.text_outputs[i];
    return plan.label_output;
}

// The finite test is needed because infinity equals its own truncation.
bool is_whole(double x) {
    return std::isfinite(x) && x == std::trunc(x);
}

// A list of whole numbers may be a list of indices (minterms, rows): when the
// capability refuses a half step, its entries are swept over whole numbers only.
void mark_whole_entries(SolveBudget& budget, const FigurePlan& plan, SweepInput& s) {
    if (!s.is_element || s.is_integer || !std::all_of(s.list_values.begin(), s.list_values.end(), is_whole))
        return;
    if (!resolve_at(budget, knob_input_changes(plan.inputs, s, s.value + 0.5))) s.is_integer = true;
}

// Probes one input; its score when some group answered.
std::optional<double> probe_input(SolveBudget& budget, const FigurePlan& plan, const ProbeResults& results,
                                  SweepInput& s) {
    // Must come before the groups are built, since it may set is_integer, which selects the values
    // to try. Its trial solve uses budget but is not counted in probes.
    mark_whole_entries(budget, plan, s);
    const auto range = sweep_range(s);
    int probes = 0;
    for (const ProbeGroup& group : probe_groups(s)) {
        const bool stepped = group.kind == GroupKind::Stepped;
        // Skips instead of stopping, because a stepped group further on is exempt from the probe
        // limit.
        if (remaining_solves(budget) < least_probe_room || (probes >= most_plain_probes && !stepped))
            continue;
        const std::vector<ProbePoint> points = run_group(budget, plan, results, s, group, range, probes);
        const GroupScore g = score_group(results, points);
        // The first group above the threshold settles everything: flags, step, targets and watched
        // output all describe that one group, and later groups are never solved. An input that no
        // group moves keeps its fields and is dropped by the caller.
        if (!(g.score > answered_above)) continue;
        s.wide = group.kind == GroupKind::Wide;
        s.logarithmic = group.kind == GroupKind::Logarithmic;
        s.stepped = stepped;
        s.step = group.fine_step;
        s.targets = targets_for(plan, results, g);
        s.watched_output = watched_for(plan, results, g);
        return g.score;
    }
    return std::nullopt;
}

// With too few solves to probe, only the first input is kept, with sample values
// of its own where the budget allows only a handful.
void keep_first_unprobed(const FigurePlan& plan, std::vector<SweepInput>& inputs, std::uint64_t room,
                         ProbeResults& results) {
    if (inputs.empty()) return;
    SweepInput s = std::move(inputs.front());
    const double v = s.value;
    // Halves, quarters and finer fractions replace a sweep. For v = 20 they round to 10, 5, 15, 3,
    // 8, 1 and 18; the last fraction gives 1 again and is dropped as a duplicate. Values below the
    // minimum, or below 0 without one, are left out.
    if (!s.is_element && s.is_integer && !s.text_template && v >= 16.0 && room <= 2) {
        std::vector<double> presets;
        const double least = s.min.value_or(0.0);
        for (double f : {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125}) {
            const double x = rounded_half_away(v * f);
            if (x >= least && x < v && std::find(presets.begin(), presets.end(), x) == presets.end())
                presets.push_back(x);
        }
        s.presets = std::move(presets);
        s.logarithmic = true;
    } else if (!s.is_integer && v != 0.0 && room <= 5) {
        // Two samples either side of the entered value: 10 gives 7 and 13.
        s.presets = std::vector<double>{0.7 * v, 1.3 * v};
    }
    // Unprobed, the input plots what the plan plots and watches its label output.
    s.targets = plan.targets;
    s.watched_output = plan.label_output;
    // The score is a filler; with a single entry there is nothing to rank it against.
    results.ranked.push_back({1.0, std::move(s)});
}

}  // namespace

void probe_and_rank(SolveBudget& budget, const FigurePlan& plan, std::vector<SweepInput> inputs,
                    ProbeResults& results) {
    results.ranked.clear();
    const std::uint64_t room = remaining_solves(budget);
    // Four pairs would already use eight solves, leaving next to nothing for drawing the sweep
    // itself.
    if (room <= most_low_budget_room) {
        keep_first_unprobed(plan, inputs, room, results);
        return;
    }
    for (SweepInput& s : inputs) {
        // Inputs not reached by now stay out of the ranking altogether.
        if (remaining_solves(budget) < least_probe_room) break;
        if (const auto score = probe_input(budget, plan, results, s))
            results.ranked.push_back({*score, std::move(s)});
    }
    // The sort is stable so that inputs with equal scores keep the order in which they were given.
    std::stable_sort(results.ranked.begin(), results.ranked.end(),
                     [](const RankedInput& a, const RankedInput& b) { return a.score > b.score; });
}

}  // namespace tn
