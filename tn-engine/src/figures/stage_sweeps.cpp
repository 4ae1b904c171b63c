// The stages that re-solve along a number or a choice. Each sweep takes its
// share of the remaining budget (four tenths for the first, six for later
// ones), and never fewer than 9 points while 9 remain.
#include "figures/stage_sweeps.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "figures/curve_figure.hpp"
#include "figures/decision_figure.hpp"
#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "figures/solve_budget.hpp"
#include "figures/stage_context.hpp"
#include "figures/sweep_inputs.hpp"
#include "py/unicode_props.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"

namespace tn {

namespace {

// Upper limits on the points of one sweep, applied after its share of the budget is worked out.
// The first sweep reaches 41 once 103 solves remain (0.4 x 103 = 41.2), a later one 29 once 49
// remain (0.6 x 49 = 29.4).
constexpr std::uint64_t first_sweep_most = 41;
constexpr std::uint64_t later_sweep_most = 29;
constexpr std::uint64_t later_sweep_fewest = 5;
constexpr std::size_t fewest_choices = 2;
constexpr std::size_t most_choices = 12;
constexpr std::size_t choice_meaning_length = 50;
constexpr std::size_t choice_title_length = 60;

// The cast drops the fraction, so a share is rounded down.
std::uint64_t share_of(double fraction, std::uint64_t remaining) {
    return static_cast<std::uint64_t>(fraction * static_cast<double>(remaining));
}

// max(min(R, 9), floor(fraction R)): a low budget still gets a short curve.
std::uint64_t sweep_points(double fraction, std::uint64_t remaining) {
    // With 33 solves left and a fraction of 0.4 this gives 13; with 20 left the share is 8 and the
    // floor lifts it to 9; with 6 left it gives all 6. For fractions up to 1 the result stays
    // within what remains.
    return std::max(std::min<std::uint64_t>(remaining, 9), share_of(fraction, remaining));
}

std::string_view sweep_kind(const SweepInput& input) {
    return input.is_element ? "sensitivity" : "curve";
}

std::string trimmed_lower(std::string_view text) {
    return uni_lower(ascii_trim_json_space(text));
}

// Draws one bar per choice with the other inputs unchanged. The entered choice reuses the number
// in the plan's outputs, so n choices cost n - 1 solves, or n when no choice matches the entered
// text.
std::optional<FigureBody> choice_figure(SolveBudget& budget, const FigurePlan& plan, const NamedInput& input,
                                        const InputDescriptor& descriptor, const PlotTarget& target) {
    const std::string entered = trimmed_lower(input_value_text(input.value).value_or(""));
    std::optional<std::size_t> highlighted;
    BarSeries series{"", {}};
    std::vector<std::pair<std::string, std::optional<double>>> pairs;
    for (std::size_t i = 0; i < descriptor.choices.size(); ++i) {
        const std::string& choice = descriptor.choices[i];
        std::optional<double> value;
        // The comparison ignores case, and the entered text is also trimmed. If several choices
        // match, each takes the planned value but only the first is highlighted.
        if (uni_lower(choice) == entered) {
            value = output_number_of(plan.outputs, target);
            if (!highlighted) highlighted = i;
        } else {
            value =
                resolve_target_number(budget, replace_input_text(plan.inputs, input.name, choice), target);
        }
        // A missing value is stored too, so that bar i still belongs to choice i and the
        // highlighted index stays right.
        series.values.push_back(value);
        pairs.emplace_back(choice, value);
    }
    std::vector<double> present;
    for (const auto& v : series.values)
        if (v) present.push_back(*v);
    // Missing bars are left out of this count: at least two choices must have a number, and the
    // numbers must differ.
    if (present.size() < 2 || !values_differ(present)) return std::nullopt;

    const std::string label = target_label(plan.outputs, target);
    const std::string plotted = before_parenthesis(label);
    const std::string meaning = ellipsize(descriptor.label, choice_meaning_length);
    std::string body = draw_choice_bars(descriptor.choices, series, highlighted, capitalize_first(meaning),
                                        label, plan.phrase);
    std::string title =
        ellipsize(plotted, choice_title_length) + " for each choice of " + decapitalize_first(meaning);
    std::string caption = capitalize_first(plotted) + " for every choice of " + input.name +
                          ", every other input as you entered it (highlighted: your choice). " +
                          text_join(choice_value_texts(pairs), "; ") + ".";
    return FigureBody{std::move(title), std::move(body), std::move(caption)};
}

// Draws a later sweep of the input when the budget still affords 5 points.
bool later_sweep(StageContext& stage, const SweepInput& input) {
    // Below 9 remaining solves sweep_points returns the remainder itself, so the test that follows
    // refuses 4 and lets 5 through.
    const std::uint64_t points = sweep_points(0.6, remaining_solves(stage.budget));
    if (points < later_sweep_fewest) return false;
    std::optional<FigureBody> body = draw_sweep_figure(
        stage.budget, stage.plan, input, static_cast<std::size_t>(std::min(points, later_sweep_most)));
    // False means either too little budget or nothing drawn; the caller treats both alike and may
    // try the next input.
    const bool drawn = body.has_value();
    add_stage_figure(stage, sweep_kind(input), body);
    return drawn;
}

}  // namespace

// Solves through resolve_at, so the budget's count, work and clock limits apply, then reads the
// answer with the budget's own model and key. The model pointer must be set, since it is
// dereferenced after a successful solve.
std::optional<double> resolve_target_number(SolveBudget& budget, std::span<const NamedInput> inputs,
                                            const PlotTarget& target) {
    std::optional<Answer> answer = resolve_at(budget, inputs);
    if (!answer) return std::nullopt;
    return output_number_of(output_readings(*budget.model, budget.key, std::move(*answer)), target);
}

void first_sweep_stage(StageContext& stage) {
    ProbeResults& probes = stage.probes;
    // Reset before the early returns, because decision_and_later_sweeps_stage reads this flag to
    // choose where its sweeps start.
    probes.first_sweep_drawn = false;
    if (!budget_admits(stage.budget)) {
        // With the list empty, the later stage finds neither a pair for the decision map nor an
        // input to sweep, and the complex figure gets no ranked input.
        probes.ranked.clear();
        return;
    }
    if (probes.ranked.empty()) return;
    const SweepInput& input = probes.ranked.front().input;
    const std::uint64_t points =
        std::min(first_sweep_most, sweep_points(0.4, remaining_solves(stage.budget)));
    std::optional<FigureBody> body =
        draw_sweep_figure(stage.budget, stage.plan, input, static_cast<std::size_t>(points));
    probes.first_sweep_drawn = body.has_value();
    add_stage_figure(stage, sweep_kind(input), body);
}

// Plots the first target only. Inputs are taken in plan order and the remaining budget is asked
// again for each, so an earlier choice figure can leave too little for a later one.
void choice_stage(StageContext& stage) {
    const FigurePlan& plan = stage.plan;
    if (plan.targets.empty()) return;
    const PlotTarget& target = plan.targets.front();
    for (const NamedInput& input : plan.inputs) {
        const auto d = std::ranges::find(plan.descriptors, input.name, &InputDescriptor::symbol);
        if (d == plan.descriptors.end() || (d->type != "boolean" && d->type != "choice")) continue;
        const std::size_t n = d->choices.size();
        // The entered choice needs no solve, so 5 choices require 4 remaining. The lower bound
        // must be tested first: with no choices, n - 1 would wrap to a huge unsigned number.
        if (n < fewest_choices || n > most_choices || remaining_solves(stage.budget) < n - 1) continue;
        add_stage_figure(stage, "bars", choice_figure(stage.budget, plan, input, *d, target));
    }
}

bool decision_and_later_sweeps_stage(StageContext& stage) {
    const std::vector<RankedInput>& ranked = stage.probes.ranked;
    if (ranked.size() >= 2) {
        const SweepInput& x = ranked[0].input;
        const SweepInput& y = ranked[1].input;
        // The map varies both inputs as whole numbers of the request, so an element of a list or a
        // number inside a text template rules it out.
        const bool whole = !x.is_element && !y.is_element && !x.text_template && !y.text_template;
        if (x.watched_output && whole)
            add_stage_figure(stage, "decision", draw_decision_figure(stage.budget, stage.plan, x, y));
    }
    // Skips the top-ranked input if its sweep is already on the page. If that sweep drew nothing,
    // the same input is tried again with the later share.
    const std::size_t k = stage.probes.first_sweep_drawn ? 1 : 0;
    // This comes before the figure count, so a request with no input left to sweep returns true
    // even with three figures.
    if (ranked.size() <= k) return true;
    if (stage.engine_list.size() >= 3) return false;
    // The next ranked input is only a substitute: it is tried when the first attempt drew nothing.
    // With three ranked inputs and the first already drawn, ranked[1] is tried, then ranked[2].
    if (!later_sweep(stage, ranked[k].input) && k + 1 < ranked.size() && stage.engine_list.size() <= 2)
        later_sweep(stage, ranked[k + 1].input);
    return true;
}

}  // namespace tn
