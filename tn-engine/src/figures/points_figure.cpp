// Points before vectors: a matrix input of 3 to 400 two-column rows gives the
// point figure; otherwise two or more plane vectors, one of them an answer,
// give the vector figure.
#include "figures/points_figure.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "figures/figure_plan.hpp"
#include "figures/matrix_figure.hpp"
#include "figures/structure_inputs.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"

namespace tn {
namespace {

// Draws two-column data as a scatter of points with optional squares, stars and a dashed line, or
// draws plane vectors from the origin. draw_points_figure reads the inputs once into
// EnteredInputs, and what was found there picks the branch. The points branch collects its labels,
// squares and stars first, because the axes have to be fitted to all of them before a pixel
// position can be worked out. The vectors branch adds the answers to the entered vectors, then
// narrows the list to one unit and to nonzero entries.
constexpr std::size_t least_points = 3;
constexpr std::size_t most_points = 400;
constexpr std::size_t most_input_squares = 20;
// Applies to matrix inputs only; answer matrices are already held to 40 rows by json_matrix.
constexpr std::size_t most_drawn_squares = 40;
constexpr std::size_t most_legend_labels = 4;
constexpr std::size_t most_vectors = 5;

struct PointSet {
    std::string name;
    std::vector<ChartPoint> points;
};

struct EnteredInputs {
    std::vector<PlaneVector> vectors;
    std::optional<PointSet> points;
    bool has_edges = false;
};

// Reads two entries from every row without checking, so callers test has_two_columns first. That
// test looks at the front row alone and depends on all rows having one length.
std::vector<ChartPoint> pairs_of(const std::vector<std::vector<double>>& rows) {
    std::vector<ChartPoint> out;
    for (const auto& row : rows) out.emplace_back(row[0], row[1]);
    return out;
}

bool has_two_columns(const std::vector<std::vector<double>>& rows) {
    return !rows.empty() && rows.front().size() == 2;
}

EnteredInputs read_entered(const FigurePlan& plan) {
    EnteredInputs entered;
    for (const NamedInput& input : plan.inputs) {
        const InputDescriptor* descriptor = find_descriptor(plan, input.name);
        if (descriptor == nullptr) continue;
        // Set from the declared type before the value is coerced, so even an edge list that cannot
        // be read rules out this figure.
        if (descriptor->type == "edges") entered.has_edges = true;
        auto typed = coerce_declared(*descriptor, input.value);
        if (!typed) continue;
        if (auto* vector = std::get_if<std::vector<double>>(&*typed);
            vector != nullptr && vector->size() == 2)
            entered.vectors.push_back({input.name, (*vector)[0], (*vector)[1], false});
        // The first matrix that fits is kept and later ones do not replace it. They can still
        // appear as squares if they are short enough.
        if (auto* matrix = std::get_if<TypedMatrix>(&*typed);
            matrix != nullptr && !entered.points && has_two_columns(*matrix) &&
            matrix->size() >= least_points && matrix->size() <= most_points)
            entered.points = PointSet{input.name, pairs_of(*matrix)};
    }
    return entered;
}

// The source is the symbol or input name shown in caption and legend; labels holds one text for
// each point, in row order.
struct PointLabels {
    std::string source;
    std::vector<std::string> labels;
};

// Looks for one label per point, in the answers first and then in the vector inputs, and takes the
// first list of exactly n items. For five points, an answer such as [0, 1, 0, 2, 1] colours them
// in three groups.
std::optional<PointLabels> point_labels(const FigurePlan& plan, std::size_t n) {
    for (const OutputRecord& output : plan.outputs) {
        if (!output.value.is_array() || output.value.items().size() != n) continue;
        const auto& items = output.value.items();
        if (!std::all_of(items.begin(), items.end(),
                         [](const JsonValue& v) { return v.is_number() || v.is_string(); }))
            continue;
        PointLabels labels{output.symbol, {}};
        for (const JsonValue& item : items)
            labels.labels.push_back(item.is_string()
                                        ? item.as_string()
                                        : figure_number_text(json_finite_number(item).value_or(0.0), 4));
        return labels;
    }
    for (const NamedInput& input : plan.inputs) {
        const InputDescriptor* descriptor = find_descriptor(plan, input.name);
        if (descriptor == nullptr) continue;
        auto typed = coerce_declared(*descriptor, input.value);
        auto* vector = typed ? std::get_if<std::vector<double>>(&*typed) : nullptr;
        if (vector == nullptr || vector->size() != n) continue;
        PointLabels labels{input.name, {}};
        for (double v : *vector) labels.labels.push_back(figure_number_text(v, 4));
        return labels;
    }
    return std::nullopt;
}

// Collects further two-column tables to show over the points, answers before inputs. The input
// that supplied the points is skipped by name, or its rows would be drawn twice.
std::vector<PointSet> square_sets(const FigurePlan& plan, const std::string& points_name) {
    std::vector<PointSet> sets;
    for (const OutputRecord& output : plan.outputs)
        if (auto rows = json_matrix(output.value); rows && has_two_columns(*rows))
            sets.push_back({output.symbol, pairs_of(*rows)});
    for (const NamedInput& input : plan.inputs) {
        const InputDescriptor* descriptor = find_descriptor(plan, input.name);
        if (descriptor == nullptr || input.name == points_name) continue;
        auto typed = coerce_declared(*descriptor, input.value);
        auto* matrix = typed ? std::get_if<TypedMatrix>(&*typed) : nullptr;
        if (matrix != nullptr && has_two_columns(*matrix) && matrix->size() <= most_input_squares)
            sets.push_back({input.name, pairs_of(*matrix)});
    }
    return sets;
}

struct SeparatingLine {
    double w1;
    double w2;
    double b;
};

// Needs an entered two-entry vector named exactly w and an input named b that reads as a number;
// if either is absent, no line is drawn.
std::optional<SeparatingLine> separating_line(const FigurePlan& plan,
                                              const std::vector<PlaneVector>& vectors) {
    auto w =
        std::find_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.label == "w"; });
    if (w == vectors.end()) return std::nullopt;
    auto b = std::find_if(plan.inputs.begin(), plan.inputs.end(),
                          [](const NamedInput& i) { return i.name == "b"; });
    if (b == plan.inputs.end()) return std::nullopt;
    auto text = input_value_text(b->value);
    auto number = text ? number_with_unit(*text) : std::nullopt;
    if (!number) return std::nullopt;
    return SeparatingLine{w->x, w->y, number->number};
}

// The classes repeat after four, so a fifth label looks like the first. The legend is limited to
// four labels, which keeps its entries distinct.
const char* point_class(std::size_t k) {
    constexpr const char* classes[4] = {"tnp-d", "tnp-d2", "tnp-d3", "tnp-d4"};
    return classes[k % 4];
}

// Solves w1 x + w2 y + b = 0 for y at both ends of the x axis. With w = (1, 2), b = -4 and x from
// 0 to 10, the ends are (0, 2) and (10, -3).
std::string line_element(const SeparatingLine& line, const ChartAxis& x_axis, const ChartAxis& y_axis) {
    ChartPoint a;
    ChartPoint b;
    if (std::fabs(line.w2) > 1e-300) {
        a = {x_axis.min, -(line.w1 * x_axis.min + line.b) / line.w2};
        b = {x_axis.max, -(line.w1 * x_axis.max + line.b) / line.w2};
    } else if (std::fabs(line.w1) > 1e-300) {
        // With w2 practically zero the line is vertical and y cannot be solved for, so x is fixed
        // instead: w = (2, 0) and b = -6 give x = 3 over the full height. If both weights vanish
        // there is no line and the text stays empty.
        a = {-line.b / line.w1, y_axis.min};
        b = {-line.b / line.w1, y_axis.max};
    } else {
        return {};
    }
    return fmt::format(R"(<line class="tnp-c4" stroke-dasharray="6 4" x1="{}" y1="{}" x2="{}" y2="{}"/>)",
                       svg_f1(axis_pixel(x_axis, a.first)), svg_f1(axis_pixel(y_axis, a.second)),
                       svg_f1(axis_pixel(x_axis, b.first)), svg_f1(axis_pixel(y_axis, b.second)));
}

FigureBody points_figure(const FigurePlan& plan, const EnteredInputs& entered) {
    const PointSet& points = *entered.points;
    const std::size_t n = points.points.size();
    const auto labels = point_labels(plan, n);
    const std::vector<PointSet> squares = square_sets(plan, points.name);
    const auto line = separating_line(plan, entered.vectors);
    std::vector<PlaneVector> stars;
    // The vector w is kept for the line and never becomes a star, so it does not stretch the axes
    // either.
    for (const PlaneVector& v : entered.vectors)
        if (v.label != "w") stars.push_back(v);

    std::vector<double> xs;
    std::vector<double> ys;
    auto take = [&](double x, double y) {
        xs.push_back(x);
        ys.push_back(y);
    };
    for (const auto& [x, y] : points.points) take(x, y);
    for (const PointSet& set : squares)
        for (const auto& [x, y] : set.points) take(x, y);
    for (const PlaneVector& star : stars) take(star.x, star.y);
    const auto [x_axis, y_axis] = fit_equal_scale(xs, ys);

    std::string body;
    draw_chart_frame(body, x_axis, y_axis, "First column", "Second column", plan.phrase);
    // The line's ends may lie outside the y range, so the marks go into a group clipped to a fixed
    // rectangle. The second literal needs its own delimiter because its text contains a bracket
    // followed by a quote, which would end a plain raw string.
    body += R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
            R"svg(<g clip-path="url(#CLIPID)">)svg";
    if (line) body += line_element(*line, x_axis, y_axis);
    std::vector<std::string> distinct;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t k = 0;
        if (labels) {
            const std::string& label = labels->labels[i];
            auto found = std::find(distinct.begin(), distinct.end(), label);
            // For a new label the search ends at the end of the list, so k is already the index
            // that the label is about to get. It has to be computed before push_back, which can
            // invalidate the iterator. Labels a, b, a, c give 0, 1, 0, 2; without labels every
            // point keeps class 0.
            k = static_cast<std::size_t>(found - distinct.begin());
            if (found == distinct.end()) distinct.push_back(label);
        }
        body += fmt::format(R"(<circle class="{}" cx="{}" cy="{}" r="5"/>)", point_class(k),
                            svg_f1(axis_pixel(x_axis, points.points[i].first)),
                            svg_f1(axis_pixel(y_axis, points.points[i].second)));
    }
    // Taking 6 off each coordinate centres the 12-wide square on its point.
    for (const PointSet& set : squares)
        for (std::size_t i = 0; i < std::min(set.points.size(), most_drawn_squares); ++i)
            body += fmt::format(R"(<rect class="tnp-k" x="{}" y="{}" width="12" height="12"/>)",
                                svg_f1(axis_pixel(x_axis, set.points[i].first) - 6.0),
                                svg_f1(axis_pixel(y_axis, set.points[i].second) - 6.0));
    for (const PlaneVector& star : stars) {
        const double px = axis_pixel(x_axis, star.x);
        const double py = axis_pixel(y_axis, star.y);
        // Joins every second tip of a five-pointed star, so the order of the corners makes the
        // shape. Centred on (100, 100) it runs (100, 91), (108, 106), (92, 97), (108, 97), (92,
        // 106) and back.
        body += fmt::format(R"(<path class="tnp-m" d="M{},{} L{},{} L{},{} L{},{} L{},{} Z"/>)", svg_f1(px),
                            svg_f1(py - 9.0), svg_f1(px + 8.0), svg_f1(py + 6.0), svg_f1(px - 8.0),
                            svg_f1(py - 3.0), svg_f1(px + 8.0), svg_f1(py - 3.0), svg_f1(px - 8.0),
                            svg_f1(py + 6.0));
    }
    // Closes the clipped group before the legend is added, so the legend is not cut off by it.
    body += "</g>";
    if (labels && distinct.size() <= most_legend_labels) {
        std::vector<LegendEntry> legend;
        for (std::size_t k = 0; k < distinct.size(); ++k) {
            legend.push_back({fmt::format("{} {}", labels->source, distinct[k]), point_class(k)});
        }
        draw_chart_legend(body, legend);
    }

    FigureBody figure;
    figure.body = std::move(body);
    figure.title = fmt::format("The points of {} in the plane", points.name);
    figure.caption =
        fmt::format("The {} rows of {} as points (first column across, second up)", n, points.name);
    if (labels) figure.caption += fmt::format(", coloured by {}", labels->source);
    figure.caption += ".";
    for (const PointSet& set : squares)
        figure.caption += fmt::format(" Squares: {} ({} points).", set.name, set.points.size());
    for (const PlaneVector& star : stars)
        figure.caption += fmt::format(" Star: {} = ({}, {}).", star.label, figure_number_text(star.x, 4),
                                      figure_number_text(star.y, 4));
    if (line) figure.caption += " Line: where w.x + b = 0.";
    return figure;
}

// The bold flag tells answers from inputs and so decides where the label is looked up: output
// symbols for answers, declared inputs otherwise. An unknown name gives an empty unit.
std::string unit_of_vector(const FigurePlan& plan, const PlaneVector& vector) {
    if (vector.bold) {
        for (const OutputRecord& output : plan.outputs)
            if (output.symbol == vector.label) return output.unit;
        return {};
    }
    const InputDescriptor* descriptor = find_descriptor(plan, vector.label);
    return descriptor == nullptr ? std::string() : descriptor->si_unit;
}

std::optional<FigureBody> vectors_figure(const FigurePlan& plan, const EnteredInputs& entered) {
    std::vector<PlaneVector> vectors = entered.vectors;
    for (const OutputRecord& output : plan.outputs) {
        if (!output.value.is_array() || output.value.items().size() != 2) continue;
        if (auto xy = json_numbers(output.value.items()))
            vectors.push_back({output.symbol, (*xy)[0], (*xy)[1], true});
    }
    // The first answer sets the unit, and vectors in another unit are dropped, since one pair of
    // axes cannot show both. With an answer in N, an entered velocity in m/s goes.
    auto first_bold =
        std::find_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.bold; });
    if (first_bold != vectors.end()) {
        // A copy is needed, because erasing shifts the elements and invalidates first_bold.
        const std::string unit = unit_of_vector(plan, *first_bold);
        std::erase_if(vectors, [&](const PlaneVector& v) { return unit_of_vector(plan, v) != unit; });
    }
    std::vector<std::string> zeros;
    // Zero vectors have no direction to draw, so they are taken out here and only named in the
    // caption. This comes before the count: a nonzero input with a zero answer leaves no bold
    // vector and gives no figure.
    std::erase_if(vectors, [&](const PlaneVector& v) {
        if (v.x != 0.0 || v.y != 0.0) return false;
        zeros.push_back(v.label);
        return true;
    });
    if (vectors.size() < 2 ||
        std::none_of(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.bold; }))
        return std::nullopt;
    if (vectors.size() > most_vectors) vectors.resize(most_vectors);

    FigureBody figure;
    // After the filter all the vectors share one unit, so the first can speak for both axes. An
    // empty unit or "1" adds nothing to the axis names.
    const std::string unit = unit_of_vector(plan, vectors.front());
    const std::string in_unit = unit.empty() || unit == "1" ? std::string() : " (" + unit + ")";
    figure.body = draw_plane_vectors(vectors, plan.phrase, "x" + in_unit, "y" + in_unit);
    figure.title = "The vectors in the plane";
    std::vector<std::string> listed;
    for (const PlaneVector& v : vectors)
        listed.push_back(
            fmt::format("{} = ({}, {})", v.label, figure_number_text(v.x, 4), figure_number_text(v.y, 4)));
    figure.caption =
        fmt::format("Each vector drawn from the origin: {} (answers drawn bold).", text_join(listed, ", "));
    if (!zeros.empty()) figure.caption += fmt::format(" Zero (not drawn): {}.", text_join(zeros, ", "));
    return figure;
}

}  // namespace

std::optional<FigureBody> draw_points_figure(const FigurePlan& plan) {
    const EnteredInputs entered = read_entered(plan);
    // Edge lists belong to the graph figure, which draws their nodes.
    if (entered.has_edges) return std::nullopt;
    // points_figure dereferences entered.points without a test, so this check has to come first.
    // Plane vectors entered along with points are not lost: they become stars or the line.
    if (entered.points) return points_figure(plan, entered);
    return vectors_figure(plan, entered);
}

}  // namespace tn
