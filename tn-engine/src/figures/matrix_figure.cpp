// Matrix outputs as heat maps; an output named for edges is an edge list, left
// to the graph figure.
#include "figures/matrix_figure.hpp"

#include <fmt/format.h>

#include "figures/answer_bars.hpp"
#include "figures/figure_plan.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace tn {
namespace {

// Finds the first output that reads as a rectangular table of numbers and draws it as a heat map
// with title and caption. json_matrix does the checking and draw_matrix_figure relies on its
// result having at least one row and one column. The points figure uses the same reader for answer
// tables.
constexpr std::size_t most_matrix_rows = 40;
constexpr std::size_t most_matrix_columns = 40;

// Labels count from 1, so three rows read 1, 2, 3.
std::vector<std::string> index_texts(std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= n; ++i) out.push_back(std::to_string(i));
    return out;
}

}  // namespace

std::optional<std::vector<std::vector<double>>> json_matrix(const JsonValue& value) {
    if (!value.is_array() || value.items().empty() || value.items().size() > most_matrix_rows)
        return std::nullopt;
    std::vector<std::vector<double>> rows;
    for (const JsonValue& item : value.items()) {
        if (!item.is_array()) return std::nullopt;
        auto row = json_numbers(item.items());
        if (!row || row->empty() || row->size() > most_matrix_columns) return std::nullopt;
        // Each row is held to the length of the first, so [[1, 2], [3]] is refused and callers may
        // take the column count from the front row.
        if (!rows.empty() && row->size() != rows.front().size()) return std::nullopt;
        rows.push_back(std::move(*row));
    }
    return rows;
}

std::optional<FigureBody> draw_matrix_figure(const FigurePlan& plan) {
    for (const OutputRecord& output : plan.outputs) {
        if (str_contains(output.symbol, "edge")) continue;
        auto cells = json_matrix(output.value);
        // A single cell such as [[5]] is passed over and the search goes on; [[5, 6]] is enough
        // and is titled 1 x 2.
        if (!cells || cells->size() * cells->front().size() <= 1) continue;
        const std::size_t rows = cells->size();
        const std::size_t columns = cells->front().size();
        const std::string& label = output.meaning.empty() ? output.symbol : output.meaning;
        FigureBody figure;
        figure.body = draw_heat_map(*cells, index_texts(rows), index_texts(columns), plan.phrase);
        figure.title = fmt::format("{} ({} x {})", computed_heading(ellipsize(label, 60)), rows, columns);
        figure.caption =
            fmt::format("Each cell is one entry of {} for your inputs (row by row; shade by size and sign).",
                        output.symbol);
        return figure;
    }
    return std::nullopt;
}

}  // namespace tn
