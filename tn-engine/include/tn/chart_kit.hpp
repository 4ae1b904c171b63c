// The chart kit: line, bar and bit charts, heat maps, cell grids, plane vectors,
// complex planes, stacked panels and short labels. Every routine builds the SVG
// text of a figure body for the 520-wide document (plot area x 96 to 504, y 44 to
// 278) and never fails; the caller wraps the body with svg_document. The frame,
// the axes and the text helpers come from the figure kit (tn/figure_kit.hpp).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tn/answer.hpp"
#include "tn/figure_kit.hpp"

namespace tn {

// Records
using ChartPoint = std::pair<double, double>;   // (x, y), or (re, im) in the complex plane
using MarkedPoint = std::optional<ChartPoint>;  // the user's own point on a chart

struct LineSeries {
    std::string name;
    std::vector<std::optional<ChartPoint>> points;  // an absent point breaks the line
    bool reference = false;                         // a guide line: drawn last, thin and dashed
};

// Plain pairs that may hold NaN or infinities; draw_series_chart breaks the line there.
struct XYSeries {
    std::string name;
    std::vector<ChartPoint> points;
    bool reference = false;  // as LineSeries::reference
};

// Which named region a sampled x falls in; no label: no region.
struct RegionSample {
    double x = 0.0;
    std::optional<std::string> label;
};

struct LegendEntry {
    std::string name;
    std::string css_class;  // the swatch's class, tnp-b to tnp-b4
};

struct BarSeries {
    std::string name;
    std::vector<std::optional<double>> values;  // one per category; absent or missing: no bar
};

struct BitRow {
    std::string label;
    std::string bits;  // one cell per character; "1" in the main colour
};

struct GridCell {
    std::size_t column = 0;  // into the x samples
    std::size_t row = 0;     // into the y samples
    std::string label;
};

struct PlaneVector {
    std::string label;  // unescaped
    double x = 0.0;
    double y = 0.0;
    bool bold = false;  // part of the answer (coloured); clear for the user's own (grey)
};

struct ChartMark {
    std::string label;
    double re = 0.0;
    double im = 0.0;
};

// A body with the document height it needs.
struct ChartBody {
    std::string svg;
    double height = 340.0;
};

// Line charts
std::string draw_line_chart(const std::vector<LineSeries>& series, const std::vector<RegionSample>& regions,
                            double x_min, double x_max, std::string_view x_title, std::string_view y_title,
                            const MarkedPoint& marker, std::string_view marker_label, std::string_view title,
                            bool dots, bool log_x_allowed, bool linear_y);
// The d attribute of one series' path; empty when no point can be plotted.
std::string line_path_data(const std::vector<std::optional<ChartPoint>>& points, const ChartAxis& x_axis,
                           const ChartAxis& y_axis);
// Appends the top-right legend: at most four named entries, the last four.
void draw_chart_legend(std::string& body, const std::vector<LegendEntry>& entries);
// The empty text when no x is finite.
std::string draw_series_chart(const std::vector<XYSeries>& series, std::string_view x_title,
                              std::string_view y_title, std::string_view title, const MarkedPoint& marker,
                              std::string_view marker_label, bool log_x_allowed, bool linear_y);
// n >= 2 values from a to b; geometric only when asked and both ends are positive.
std::vector<double> sample_values(double a, double b, std::size_t n, bool geometric);

// Bar charts; the empty text when there is no category or no present value.
std::string draw_bar_chart(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                           const std::vector<std::size_t>& highlighted, std::string_view x_title,
                           std::string_view y_title, std::string_view title);
std::string draw_simple_bar_chart(const std::vector<std::string>& categories,
                                  const std::vector<double>& values,
                                  const std::vector<std::size_t>& highlighted, std::string_view x_title,
                                  std::string_view y_title, std::string_view title);
// One series, the entered choice (when given) highlighted.
std::string draw_choice_bars(const std::vector<std::string>& categories, const BarSeries& series,
                             std::optional<std::size_t> highlighted, std::string_view x_title,
                             std::string_view y_title, std::string_view title);
// Rows of bit cells with a title line and optional column headers; height at least 110.
ChartBody draw_titled_bar_chart(const std::vector<BitRow>& rows,
                                const std::vector<std::string>& column_headers, std::string_view title);

// Heat maps. draw_heat_map needs at least one row; draw_matrix_heat_map gives the
// empty text without one and leaves non-finite entries empty.
std::string draw_heat_map(const std::vector<std::vector<double>>& matrix,
                          const std::vector<std::string>& row_labels,
                          const std::vector<std::string>& column_labels, std::string_view title);
std::string draw_matrix_heat_map(const std::vector<std::vector<double>>& matrix,
                                 const std::vector<std::string>& row_labels,
                                 const std::vector<std::string>& column_labels, std::string_view title);
// Keeps the end: ".." and the last n - 2 characters; n >= 2.
std::string ellipsize_front(std::string_view text, std::size_t n);

// Cell grids: samples ascending and non-empty; every cell's indices in range.
std::string draw_cell_grid(const std::vector<double>& x_samples, const std::vector<double>& y_samples,
                           const std::vector<GridCell>& cells, const std::vector<std::string>& labels,
                           double marker_x, double marker_y, std::string_view x_title,
                           std::string_view y_title, std::string_view title);

// Plane vectors on equal scales, each an arrow from the origin; the axis
// titles name what the two coordinates are ("Real part", "I1 (A)").
std::string draw_plane_vectors(const std::vector<PlaneVector>& vectors, std::string_view title,
                               std::string_view x_title, std::string_view y_title);
// The x and y axes of an equal-scale plot of all the values (NaN ignored).
std::pair<ChartAxis, ChartAxis> fit_equal_scale(const std::vector<double>& xs, const std::vector<double>& ys);

// The complex plane, real part across
std::string draw_roots_plane(const std::vector<XYSeries>& paths, const std::vector<ChartMark>& marks,
                             bool unit_circle, std::string_view title);
// At most 2000 traced dots and 6 marks are drawn.
std::string draw_complex_plane(const std::vector<ChartPoint>& traced, const std::vector<ChartMark>& marks,
                               std::string_view title);
std::string format_complex(double re, double im);  // "1 - 2i", or the real part alone
// The output "poles" as (re, im) points; none unless every entry reads.
std::optional<std::vector<ChartPoint>> output_poles(const std::vector<AnswerValue>& values);

// Panels and short labels
// Two 340-high bodies one above the other, their clip ids kept apart; height 680.
ChartBody stack_two_panels(std::string_view top, std::string_view bottom);
std::string quantity_label(std::string_view name, double value, std::string_view unit);  // "R = 4.7 kΩ"
// "z" for a whole output, "z[1]" for its entry 0.
std::string selector_label(std::string_view symbol, std::optional<std::size_t> entry);

}  // namespace tn
