// The planner's last stage, declared with the sweep stages: text inputs cut to
// prefixes and re-solved as a curve or a grid, then value bars while the figure
// list is still short.
#include <cmath>
#include <limits>
#include <optional>

#include "figures/answer_bars.hpp"
#include "figures/curve_figure.hpp"
#include "figures/decision_figure.hpp"
#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "figures/solve_budget.hpp"
#include "figures/stage_context.hpp"
#include "figures/stage_sweeps.hpp"
#include "figures/sweep_inputs.hpp"
#include "figures/word_prefixes.hpp"
#include "py/unicode_props.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace tn {

namespace {

// Ceilings that hold however large the budget is: a curve asks for up to 40 prefix lengths, and a
// grid for up to 10 on each side.
constexpr std::uint64_t most_prefixes = 40;
constexpr std::uint64_t most_grid_side = 10;
constexpr std::size_t prefix_title_length = 50;

// Lengths here count characters while substr counts bytes, so the byte offset is looked up first;
// cutting at the raw count could split a multi-byte UTF-8 character.
std::string prefix_of(std::string_view text, std::size_t length) {
    return std::string(text.substr(0, utf8_offset_of_char(text, length)));
}

// Re-solves the request for each shorter prefix and plots the target's number against the prefix
// length. The full text costs no solve, because its value y0 was already read from the plan's
// outputs.
std::optional<FigureBody> prefix_curve(SolveBudget& budget, const FigurePlan& plan, const TextInput& text,
                                       const PlotTarget& target, std::optional<double> y0) {
    const std::size_t full = utf8_length(text.text);
    // The budget is read once, before the loop. If it runs out sooner, on the clock for instance,
    // resolve_target_number gives nothing for the lengths still to come and they are skipped.
    const std::uint64_t n = std::min(remaining_solves(budget), most_prefixes);
    LineSeries series{"", {}};
    std::vector<double> values;
    for (const std::size_t length : prefix_lengths(full, static_cast<std::size_t>(n))) {
        const std::optional<double> y =
            length == full
                ? y0
                : resolve_target_number(
                      budget, replace_input_text(plan.inputs, text.name, prefix_of(text.text, length)),
                      target);
        if (!y) continue;
        series.points.emplace_back(ChartPoint{static_cast<double>(length), *y});
        values.push_back(*y);
    }
    // A curve needs three or more numbers that are not all alike, and y0 for the marked point and
    // the caption. The test also guards the dereferences below: a point is stored exactly when a
    // value is, so front and back exist.
    if (values.size() <= 2 || !values_differ(values) || !y0) return std::nullopt;
    const std::string label = target_label(plan.outputs, target);
    const std::string plotted = before_parenthesis(label);
    // The axis spans only the lengths that gave a number, and takes them to be in ascending order.
    const double x_lo = series.points.front()->first;
    const double x_hi = series.points.back()->first;
    std::string body = draw_line_chart({series}, {}, x_lo, x_hi, "Length of the prefix of " + text.name,
                                       label, ChartPoint{static_cast<double>(full), *y0}, "your full input",
                                       plan.phrase, true, false, false);
    std::string title = ellipsize(plotted, prefix_title_length) + " for growing prefixes of " + text.name;
    std::string caption = capitalize_first(plotted) + " for the first 1, 2, ... letters of " + text.name +
                          "; the last point is your full input (" + target_display_name(target) + " = " +
                          figure_number_text(*y0, 4) + ").";
    return FigureBody{std::move(title), std::move(body), std::move(caption)};
}

// Crosses the prefixes of two texts, one re-solve per cell except the cell where both are
// complete, which takes y0.
std::optional<FigureBody> prefix_grid(SolveBudget& budget, const FigurePlan& plan, const TextInput& rows_text,
                                      const TextInput& columns_text, const PlotTarget& target,
                                      std::optional<double> y0) {
    // The cell count is the square of the side, so the side is the whole root of the solves left:
    // 30 left give 5 by 5, while 8 left give 2 and no grid. From 100 upwards the side stays at 10.
    const std::uint64_t side = whole_sqrt(remaining_solves(budget));
    if (side <= 2) return std::nullopt;
    const auto n = static_cast<std::size_t>(std::min(side, most_grid_side));
    const std::size_t full_rows = utf8_length(rows_text.text);
    const std::size_t full_columns = utf8_length(columns_text.text);
    const std::vector<std::size_t> rows = prefix_lengths(full_rows, n);
    const std::vector<std::size_t> columns = prefix_lengths(full_columns, n);
    // NaN stands for a cell whose solve was refused or failed, which keeps every row as long as
    // the column list.
    constexpr double missing = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::vector<double>> cells;
    std::size_t finite = 0;
    for (const std::size_t r : rows) {
        std::vector<double>& row = cells.emplace_back();
        for (const std::size_t c : columns) {
            std::optional<double> y;
            if (r == full_rows && c == full_columns) {
                y = y0;
            } else {
                // The second replacement works on the result of the first, so both cuts reach the
                // same solve.
                const std::vector<NamedInput> cut =
                    replace_input_text(plan.inputs, rows_text.name, prefix_of(rows_text.text, r));
                y = resolve_target_number(
                    budget, replace_input_text(cut, columns_text.name, prefix_of(columns_text.text, c)),
                    target);
            }
            row.push_back(y.value_or(missing));
            if (y) ++finite;
        }
    }
    // At least four cells must hold a number; the full-input cell counts as one when y0 exists.
    if (finite <= 3) return std::nullopt;
    const std::string plotted = before_parenthesis(target_label(plan.outputs, target));
    std::string body = draw_heat_map(cells, prefix_labels(rows, rows_text.text),
                                     prefix_labels(columns, columns_text.text), plan.phrase);
    std::string title = ellipsize(plotted, prefix_title_length) + " for the prefixes of " + rows_text.name +
                        " and " + columns_text.name;
    std::string caption = "Each cell: " + decapitalize_first(plotted) + " for the first letters of " +
                          rows_text.name + " (row, its last letters shown) and of " + columns_text.name +
                          " (column); the bottom-right cell is your full input.";
    return FigureBody{std::move(title), std::move(body), std::move(caption)};
}

// Only the plan's first target is considered, and it must be a scalar. Two text inputs give the
// grid, one gives the curve, and any other number gives no figure and spends no solve.
std::optional<FigureBody> prefix_figure(SolveBudget& budget, const FigurePlan& plan) {
    if (plan.targets.empty() || plan.targets.front().kind != PlotTarget::Kind::Scalar) return std::nullopt;
    const PlotTarget& target = plan.targets.front();
    const std::optional<double> y0 = output_number_of(plan.outputs, target);
    const std::vector<TextInput> texts = text_inputs(plan, 2);
    if (texts.size() == 2) return prefix_grid(budget, plan, texts[0], texts[1], target, y0);
    if (texts.size() == 1) return prefix_curve(budget, plan, texts[0], target, y0);
    return std::nullopt;
}

}  // namespace

// engine_list is a reference to the context's list, so each size test below sees what the previous
// add did. A list that starts with one figure and gains a prefix figure holds two, so the value
// bars are skipped.
void prefix_and_fallback_stage(StageContext& stage) {
    const std::vector<Figure>& engine_list = stage.engine_list;
    if (engine_list.size() >= 2) return;
    add_stage_figure(stage, "series", prefix_figure(stage.budget, stage.plan));
    if (engine_list.size() < 2) add_stage_figure(stage, "bars", draw_value_bars(stage.plan, 2));
    // The last resorts are for a page that would otherwise have no figure at all, from the engine
    // or the subject.
    if (!engine_list.empty() || stage.probes.subject_figures > 0) return;
    add_stage_figure(stage, "bars", draw_bars_figure(stage.plan, 1));
    if (engine_list.empty()) add_stage_figure(stage, "bars", draw_value_bars(stage.plan, 1));
}

}  // namespace tn
