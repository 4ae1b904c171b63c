// Decision charts: a grid of cells over two swept inputs, one class per distinct
// label, the user's own point ringed, and a legend of the labels.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "figkit/chart_scale.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace tn {
namespace {

ChartAxis grid_axis(const std::vector<double>& samples, double pixel_from, double pixel_to) {
    double lo = samples.front();
    double hi = samples.back();
    chart::widen_degenerate_range(lo, hi);
    const double margin = 0.06 * (hi - lo);
    return ChartAxis{lo - margin, hi + margin, pixel_from, pixel_to, false};
}

// The cell of sample i reaches halfway to its neighbours, and as far beyond the
// first and last samples; a single sample has no width.
std::pair<double, double> cell_borders(const std::vector<double>& samples, std::size_t i) {
    const std::size_t n = samples.size();
    double low = samples[i];
    double high = samples[i];
    if (i > 0)
        low = (samples[i - 1] + samples[i]) / 2.0;
    else if (n > 1)
        low = samples[0] - (samples[1] - samples[0]) / 2.0;
    if (i + 1 < n)
        high = (samples[i] + samples[i + 1]) / 2.0;
    else if (n > 1)
        high = samples[i] + (samples[i] - samples[i - 1]) / 2.0;
    return {low, high};
}

std::string label_class(const std::vector<std::string>& labels, std::string_view label) {
    const auto found = std::find(labels.begin(), labels.end(), label);
    if (found == labels.end()) return "tnp-b";
    return chart::indexed_class("tnp-b", static_cast<std::size_t>(found - labels.begin()));
}

}  // namespace

std::string draw_cell_grid(const std::vector<double>& x_samples, const std::vector<double>& y_samples,
                           const std::vector<GridCell>& cells, const std::vector<std::string>& labels,
                           double marker_x, double marker_y, std::string_view x_title,
                           std::string_view y_title, std::string_view title) {
    if (x_samples.empty() || y_samples.empty()) return {};
    const ChartAxis x_axis = grid_axis(x_samples, 96.0, 504.0);
    const ChartAxis y_axis = grid_axis(y_samples, 278.0, 44.0);

    // A grid has a cell per re-solve, by the hundred: each is appended in place.
    std::string body;
    body.reserve(cells.size() * 72 + 4096);
    for (const GridCell& cell : cells) {
        if (cell.column >= x_samples.size() || cell.row >= y_samples.size()) continue;
        const auto [left, right] = cell_borders(x_samples, cell.column);
        const auto [lower, upper] = cell_borders(y_samples, cell.row);
        const double x1 = std::max(axis_pixel(x_axis, left), 96.0);
        const double x2 = std::min(axis_pixel(x_axis, right), 504.0);
        const double y1 = std::max(axis_pixel(y_axis, upper), 44.0);
        const double y2 = std::min(axis_pixel(y_axis, lower), 278.0);
        if (!(x2 - x1 > 0.0) || !(y2 - y1 > 0.0)) continue;
        body += R"(<rect class=")";
        body += label_class(labels, cell.label);
        body += R"(" x=")";
        svg_f1_append(body, x1);
        body += R"(" y=")";
        svg_f1_append(body, y1);
        body += R"(" width=")";
        svg_f1_append(body, x2 - x1);
        body += R"(" height=")";
        svg_f1_append(body, y2 - y1);
        body += R"("/>)";
    }
    // The grid lines lie over the shading.
    draw_chart_frame(body, x_axis, y_axis, x_title, y_title, title);

    const double px = axis_pixel(x_axis, marker_x);
    const double py = axis_pixel(y_axis, marker_y);
    if (std::isfinite(px) && std::isfinite(py)) {  // a NaN would void the whole figure
        const std::string mx = svg_f1(px);
        const std::string my = svg_f1(py);
        body += fmt::format(R"(<circle class="tnp-k" cx="{}" cy="{}" r="8"/>)", mx, my);
        body += fmt::format(R"(<circle class="tnp-m" cx="{}" cy="{}" r="4"/>)", mx, my);
    }

    std::vector<LegendEntry> entries;
    for (std::size_t i = 0; i < labels.size(); ++i)
        entries.push_back(LegendEntry{labels[i], chart::indexed_class("tnp-b", i)});
    draw_chart_legend(body, entries);
    return body;
}

}  // namespace tn
