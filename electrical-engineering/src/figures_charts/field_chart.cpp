// The field chart: one output shaded over a 13 x 11 grid of two inputs around
// the values given, one re-solve per cell. The axis units and the output's
// meaning come from the capability's declarations.
#include <charconv>
#include <cmath>

#include "figures_charts/chart_figures.hpp"
#include "support/label_texts.hpp"
#include "tn/figure_kit.hpp"

namespace ee {

namespace {

// Intervals, not cells: 12 and 10 of them make 13 columns and 11 rows, so at most 143 re-solves.
// Both are even, which puts the centre of each span on a grid value.
constexpr int x_intervals = 12;
constexpr int y_intervals = 10;

// A unit of "1" marks a pure number; it becomes an empty text, for which axis_title leaves out the
// brackets.
std::string input_unit_text(const tn::FigureContext& context, std::string_view symbol) {
    std::string unit = tn::input_unit(context, symbol);
    return unit == "1" ? std::string() : unit;
}

std::string axis_title(std::string_view name, std::string_view unit) {
    if (unit.empty()) return std::string(name);
    return std::string(name) + " (" + (unit == "ohm" ? std::string("Ω") : std::string(unit)) + ")";
}

struct Span {
    double lo = 0.0;
    double hi = 0.0;
    bool log = false;
};

// Turns the declared kind of range into limits around the value given, w. Later steps need lo
// below hi, and both above zero when log is set.
Span span_of(const FieldRange& range, double w, const tn::FigureContext& context) {
    switch (range.kind) {
        case FieldRange::Kind::Proportional:
            // Zero has no proportional surroundings, since half and one and a half times it are
            // both zero, so a fixed span is used. The min and max on the next line keep the order
            // for negative values: -4 gives -6 to -2.
            if (w == 0.0) return {-1, 1, false};
            return {std::min(0.5 * w, 1.5 * w), std::max(0.5 * w, 1.5 * w), false};
        case FieldRange::Kind::Decade:
            // One decade to each side on a logarithmic scale: 100 gives 10 to 1000.
            if (w > 0.0) return {w / 10, 10 * w, true};
            return {-1, 1, false};
        case FieldRange::Kind::PlusMinus: return {w - range.half_width, w + range.half_width, false};
        case FieldRange::Kind::HalfOfInput: {
            const auto other = tn::lookup_number(context.answer.si, range.other);
            // Half the size of the other input, but at least 1: 10 gives w ± 5, while 0.5 or an
            // absent input gives w ± 1.
            const double h = other ? std::max(std::fabs(*other) / 2, 1.0) : 1.0;
            return {w - h, w + h, false};
        }
    }
    // Reached only for a kind outside the enumeration. The span has no width, and settled_axis
    // widens it.
    return {w, w, false};
}

std::vector<double> grid_values(const Span& span, int intervals) {
    std::vector<double> values;
    const bool log = span.log && span.lo > 0 && span.hi > 0;
    for (int i = 0; i <= intervals; ++i) {
        // Equal ratios: from 10 to 1000 in 12 intervals, i = 6 gives 10 · 100^0.5 = 100. The cast
        // matters, as i / intervals in integers would be 0 for all but the last value.
        if (log)
            values.push_back(i == 0 ? span.lo : span.lo * std::pow(span.hi / span.lo, double(i) / intervals));
        else
            values.push_back(i == intervals ? span.lo + (span.hi - span.lo)
                                            : span.lo + (span.hi - span.lo) * i / intervals);
    }
    return values;
}

// Makes limits that an axis can be scaled by, as equal ones would lead to a division by zero. Two
// limits of 5 become 4.5 and 5.5, and two of 0 become -1 and 1. On a logarithmic axis the lower
// limit is also brought above zero.
tn::ChartAxis settled_axis(double lo, double hi, double pixel_from, double pixel_to, bool log) {
    if (log) {
        if (!(lo > 0)) lo = hi / 10;
        if (!(hi > lo)) hi = 10 * lo;
    } else if (!(lo < hi) || !std::isfinite(hi - lo)) {
        const double d = lo == 0 ? 1.0 : 0.1 * std::fabs(lo);
        lo -= d;
        hi += d;
    }
    return tn::ChartAxis{lo, hi, pixel_from, pixel_to, log};
}

// The edges of cell i: midpoints with its neighbours, the grid's ends outside.
std::pair<double, double> cell_edges(const std::vector<double>& g, std::size_t i, bool log) {
    // The geometric mean is the point halfway on a logarithmic axis, so a cell's edge falls midway
    // between the centres there too. On the linear grid 5, 6, 7 cell 1 covers 5.5 to 6.5, and cell
    // 0 only 5 to 5.5, half the width.
    const auto mid = [log](double a, double b) { return log ? std::sqrt(a * b) : (a + b) / 2; };
    const double lower = i == 0 ? g.front() : mid(g[i - 1], g[i]);
    const double upper = i + 1 == g.size() ? g.back() : mid(g[i], g[i + 1]);
    return {lower, upper};
}

// " J" after the output's value, as the other figures of the answer write it; nothing
// for a pure number.
std::string output_unit_suffix(const tn::Answer& answer, std::string_view output) {
    for (const tn::AnswerValue& v : answer.values)
        if (v.symbol == output && !v.unit.empty() && v.unit != "1")
            return " " + std::string(tn::unit_display_text(v.unit));
    return {};
}

// std::to_chars ignores the locale, so the SVG attribute gets a decimal point everywhere. The
// buffer is meant for short numbers such as the opacities, which run from 0.08 to 0.90.
std::string fixed2(double x) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2);
    return std::string(buffer, written.ptr);
}

}  // namespace

std::optional<tn::Figure> field_chart(tn::FigureContext& context, std::string_view x_input,
                                      const FieldRange& x_range, std::string_view y_input,
                                      const FieldRange& y_range, std::string_view output,
                                      std::string_view title) {
    const auto wx = tn::lookup_number(context.answer.si, x_input);
    const auto wy = tn::lookup_number(context.answer.si, y_input);
    const auto vout = tn::output_number(context.answer, output);
    if (!wx || !wy || !vout) return std::nullopt;
    const Span xs = span_of(x_range, *wx, context);
    const Span ys = span_of(y_range, *wy, context);
    const std::vector<double> gx = grid_values(xs, x_intervals);
    const std::vector<double> gy = grid_values(ys, y_intervals);

    // Refused inputs leave holes in the list, so a cell carries its own grid indices rather than
    // relying on its position.
    struct Cell {
        std::size_t i;
        std::size_t j;
        double value;
    };
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < gx.size(); ++i)
        for (std::size_t j = 0; j < gy.size(); ++j) {
            const auto answer = tn::resolve_with_numbers(context, {{x_input, gx[i]}, {y_input, gy[j]}});
            if (!answer) continue;
            if (const auto v = tn::output_number(*answer, output)) cells.push_back({i, j, *v});
        }
    if (cells.size() < 4) return std::nullopt;

    const std::string output_label = tn::output_meaning(context, output).value_or(std::string(output));
    double vmin = cells.front().value;
    double vmax = vmin;
    for (const Cell& c : cells) {
        vmin = std::min(vmin, c.value);
        vmax = std::max(vmax, c.value);
    }
    // A minimum that is only rounding residue, such as 1e-17 beside a maximum of 3, is set to 0 so
    // that the legend reads "light 0".
    if (std::fabs(vmin) < 1e-12 * std::fabs(vmax)) vmin = 0;

    const tn::ChartAxis x_axis = settled_axis(gx.front(), gx.back(), 96, 504, xs.log);
    // The pixel range runs from 278 up to 44 because y grows downwards in SVG: low values belong
    // at the bottom.
    const tn::ChartAxis y_axis = settled_axis(gy.front(), gy.back(), 278, 44, ys.log);
    // The cells meet edge to edge, drawn without smoothing: translucent cells laid over
    // one another, or smoothed where they meet, showed a darker mesh at every seam.
    std::string body = "<g shape-rendering=\"crispEdges\">";
    const auto tenth = [](double v) { return std::round(v * 10.0) / 10.0; };
    for (const Cell& c : cells) {
        const auto [x_lo, x_hi] = cell_edges(gx, c.i, xs.log);
        const auto [y_lo, y_hi] = cell_edges(gy, c.j, ys.log);
        // The edges are rounded first and the sizes taken from the rounded edges. Neighbours thus
        // share the same edge to the tenth of a pixel, where rounding widths by themselves could
        // open gaps or overlaps.
        const double px_lo = tenth(tn::axis_pixel(x_axis, x_lo));
        const double px_hi = tenth(tn::axis_pixel(x_axis, x_hi));
        const double py_lo = tenth(tn::axis_pixel(y_axis, y_lo));
        const double py_hi = tenth(tn::axis_pixel(y_axis, y_hi));
        // The lowest value keeps an opacity of 0.08, to be told from a blank cell, and the highest
        // gets 0.90; halfway between them it is 0.49. If all values are equal, 0.5 avoids dividing
        // zero by zero.
        const double opacity = vmax > vmin ? 0.08 + 0.82 * (c.value - vmin) / (vmax - vmin) : 0.5;
        body += "<rect class=\"tnp-hp\" x=\"" + tn::svg_f1(px_lo) + "\" y=\"" + tn::svg_f1(py_hi) +
                "\" width=\"" + tn::svg_f1(std::fabs(px_hi - px_lo)) + "\" height=\"" +
                tn::svg_f1(std::fabs(py_lo - py_hi)) + "\" fill-opacity=\"" + fixed2(opacity) + "\"/>";
    }
    body += "</g>";
    const std::string unit = output_unit_suffix(context.answer, output);
    const std::string chart_title = std::string(output) + " = " + sig4(*vout) + unit;
    // SVG paints in document order, so the frame comes after the cells and the marker after the
    // frame; drawn earlier, they would be covered by the shading.
    tn::draw_chart_frame(body, x_axis, y_axis, axis_title(x_input, input_unit_text(context, x_input)),
                         axis_title(y_input, input_unit_text(context, y_input)), chart_title);
    const std::string mx = tn::svg_f1(tn::axis_pixel(x_axis, *wx));
    const std::string my = tn::svg_f1(tn::axis_pixel(y_axis, *wy));
    body += "<circle class=\"tnp-k\" cx=\"" + mx + "\" cy=\"" + my +
            "\" r=\"8\"/><circle class=\"tnp-m\" cx=\"" + mx + "\" cy=\"" + my + "\" r=\"4\"/>";
    body += "<text class=\"tnp-lt\" x=\"" + tn::svg_num(504) + "\" y=\"37\" text-anchor=\"end\">" +
            tn::svg_escape("light " + sig4(vmin) + " to dark " + sig4(vmax) + unit) + "</text>";
    // A sentence: its first word capitalised, as the pack's meanings are not.
    const std::string caption =
        tn::capitalize_first(output_label) + " (" + std::string(output) + ") over " + std::string(x_input) +
        " from " + sig4(xs.lo) + " to " + sig4(xs.hi) + " and " + std::string(y_input) + " from " +
        sig4(ys.lo) + " to " + sig4(ys.hi) + (xs.log || ys.log ? " (logarithmic axes)" : "") +
        ": each of the " + std::to_string(cells.size()) +
        " cells is one computation of the model, shaded by its value (darker is larger; a blank cell: inputs the model refuses). "
        "Marked: the inputs given, " +
        std::string(output) + " = " + sig4(*vout) + unit + ".";
    return tn::make_model_figure(context, "field", title, caption, body, 340);
}

}  // namespace ee
