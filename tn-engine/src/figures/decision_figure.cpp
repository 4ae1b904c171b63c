// The decision map: a square grid of 5 to 11 cells a side, as the budget
// affords, one re-solve per cell; a fifth category gives the map up.
#include "figures/decision_figure.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "figures/solve_budget.hpp"
#include "figures/sweep_inputs.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace tn {

namespace {

constexpr std::uint64_t most_cells = 121;
constexpr std::uint64_t fewest_side = 5;
constexpr std::size_t fewest_categorised = 8;
constexpr std::size_t title_category_length = 50;

// Side of the square grid the budget affords: 0 when it is 4 or less.
std::size_t grid_side(std::uint64_t remaining) {
    const auto share = static_cast<std::uint64_t>(0.6 * static_cast<double>(remaining));
    const std::uint64_t cells = std::max(share, std::min<std::uint64_t>(remaining, 25));
    const std::uint64_t side = whole_sqrt(std::min(cells, most_cells));
    return side < fewest_side ? 0 : static_cast<std::size_t>(side);
}

std::vector<double> grid_samples(const SweepInput& input, std::size_t side) {
    const std::vector<double> samples = sweep_samples(input, side - 1);
    return thin_samples(samples, side);
}

}  // namespace

std::uint64_t whole_sqrt(std::uint64_t n) {
    std::uint64_t s = 0;
    while ((s + 1) * (s + 1) <= n) ++s;
    return s;
}

std::vector<double> thin_samples(std::span<const double> values, std::size_t k) {
    const std::size_t n = values.size();
    if (n <= k || k < 2) return {values.begin(), values.end()};
    std::vector<double> kept;
    kept.reserve(k);
    for (std::size_t i = 0; i < k; ++i) kept.push_back(values[i * (n - 1) / (k - 1)]);
    return kept;
}

std::optional<std::string> output_category(std::span<const OutputRecord> outputs, std::string_view symbol) {
    for (const OutputRecord& r : outputs)
        if (r.symbol == symbol) return value_short_text(r.value);
    return std::nullopt;
}

std::optional<FigureBody> draw_decision_figure(SolveBudget& budget, const FigurePlan& plan,
                                               const SweepInput& x, const SweepInput& y) {
    if (!x.watched_output) return std::nullopt;
    const std::string& category_output = *x.watched_output;
    const std::size_t side = grid_side(remaining_solves(budget));
    if (side == 0) return std::nullopt;
    const std::vector<double> xs = grid_samples(x, side);
    const std::vector<double> ys = grid_samples(y, side);

    // The inputs of each column, made once for every row of the grid.
    std::vector<std::vector<NamedInput>> columns;
    columns.reserve(xs.size());
    for (const double xi : xs) columns.push_back(knob_input_changes(plan.inputs, x, xi));
    std::vector<GridCell> cells;
    std::vector<std::string> labels;
    for (std::size_t j = 0; j < ys.size(); ++j) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            std::optional<Answer> answer = resolve_at(budget, knob_input_changes(columns[i], y, ys[j]));
            if (!answer) continue;
            std::optional<std::string> category = output_category(
                output_readings(*budget.model, budget.key, std::move(*answer)), category_output);
            if (!category) continue;
            if (std::ranges::find(labels, *category) == labels.end()) {
                if (labels.size() == most_shaded_categories) return std::nullopt;
                labels.push_back(*category);
            }
            cells.push_back({i, j, std::move(*category)});
        }
    }
    if (labels.size() < 2 || cells.size() < fewest_categorised) return std::nullopt;

    const std::string output_name = capitalize_first(output_label(plan.outputs, category_output));
    const std::string x_label = sweep_input_label(x);
    const std::string y_label = sweep_input_label(y);
    std::string body = draw_cell_grid(xs, ys, cells, labels, x.value, y.value, sweep_axis_title(x),
                                      sweep_axis_title(y), plan.phrase);
    std::string title =
        ellipsize(output_name, title_category_length) + " over " + x_label + " and " + y_label;
    std::string caption =
        output_name + " for " + std::to_string(cells.size()) + " " + std::to_string(xs.size()) + " x " +
        std::to_string(ys.size()) + " combinations of " + x_label + " and " + y_label +
        " around your inputs (the other inputs as entered); the ring marks your inputs, which "
        "give " +
        output_category(plan.outputs, category_output).value_or("") + ". Blank cells admit no answer.";
    return FigureBody{std::move(title), std::move(body), std::move(caption)};
}

}  // namespace tn
