// Points of the complex plane, real part across, on equal scales: the roots
// traced as an input varies, and the closed-loop poles of a root locus.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "figkit/chart_scale.hpp"
#include "figkit/label_place.hpp"
#include "py/unicode_props.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"
#include "tn/text_measure.hpp"

namespace tn {
namespace {

// Turns complex numbers into SVG figure bodies and reads such numbers out of JSON answers. Both
// drawings begin with one shared step that fits the axes, draws the frame and opens a clipped
// group; each then adds its own curves or dots, closes that group itself, and only afterwards
// places the marks, so marks and labels are not cut at the plot edge. What was drawn is also
// recorded as obstacles, in pixels, and handed to the label placement. The pole reader and the
// number formatter at the end work without any of that state.
constexpr std::size_t max_traced_dots = 2000;
// Limits the marks drawn, not the marks fitted: those past the sixth still widen the axes, because
// the fit receives the whole list.
constexpr std::size_t max_locus_marks = 6;

// The body holds an open clip group, so whoever receives this must append the closing tag before
// adding anything that may reach past the plot area.
struct PlaneStart {
    ChartAxis x_axis;
    ChartAxis y_axis;
    std::string body;
};

// Fits every point and mark and the origin on equal scales, draws the frame and
// opens the clip group.
PlaneStart start_plane(const std::vector<ChartPoint>& points, const std::vector<ChartMark>& marks,
                       bool unit_circle, std::string_view title) {
    std::vector<double> re;
    std::vector<double> im;
    for (const ChartPoint& p : points) {
        re.push_back(p.first);
        im.push_back(p.second);
    }
    for (const ChartMark& m : marks) {
        re.push_back(m.re);
        im.push_back(m.im);
    }
    // The origin is part of the fit because both drawings take its pixel position, for the unit
    // circle's centre or for the dashed axes. It also means the fit gets at least one value when
    // there are no points and no marks.
    re.push_back(0.0);
    im.push_back(0.0);
    // Both extremes go into both directions, so the whole circle counts in the fit even when the
    // roots lie close together.
    if (unit_circle) {
        re.insert(re.end(), {-1.0, 1.0});
        im.insert(im.end(), {-1.0, 1.0});
    }
    auto [x_axis, y_axis] = fit_equal_scale(re, im);
    std::string body;
    draw_chart_frame(body, x_axis, y_axis, "Real part", "Imaginary part", title);
    body += chart::plot_clip_group;
    return PlaneStart{x_axis, y_axis, std::move(body)};
}

// A plain number is a point on the real axis; an object needs finite numbers under both "re" and
// "im". Anything else gives nullopt, which makes output_poles give up the whole list.
std::optional<ChartPoint> complex_point(const JsonValue& value) {
    if (value.is_number()) {
        const auto x = json_finite_number(&value);
        if (!x) return std::nullopt;
        return ChartPoint{*x, 0.0};
    }
    if (!value.is_object()) return std::nullopt;
    const auto re = json_finite_number(value.find("re"));
    const auto im = json_finite_number(value.find("im"));
    if (!re || !im) return std::nullopt;
    return ChartPoint{*re, *im};
}

// The marks first, then each label at the first place clear of the lines, the
// marks and the labels placed before it.
template <class LabelOf>
void draw_placed_marks(std::string& body, const std::vector<ChartMark>& marks, std::size_t count,
                       const ChartAxis& x_axis, const ChartAxis& y_axis, chart::Obstacles taken,
                       LabelOf label_of) {
    // The same class is written on the text element below, so the measured width and the drawn
    // text belong to one style; change both together.
    const TextStyle style = text_style_of_class("tnp-mt");
    std::vector<ChartPoint> at;
    for (std::size_t k = 0; k < count; ++k) {
        const double px = axis_pixel(x_axis, marks[k].re);
        const double py = axis_pixel(y_axis, marks[k].im);
        at.emplace_back(px, py);
        body += fmt::format(R"(<circle class="tnp-m" cx="{}" cy="{}" r="6"/>)", svg_f1(px), svg_f1(py));
        // The box reaches 7 from the centre, one more than the radius of 6, which covers the
        // outline and leaves a small gap.
        taken.boxes.push_back({px - 7.0, py - 7.0, px + 7.0, py + 7.0});
    }
    // A second pass is needed so that the first label already avoids every drawn mark, including
    // later ones. It also puts the texts after the circles, hence on top of them.
    for (std::size_t k = 0; k < count; ++k) {
        const std::string label = fit_text(label_of(marks[k]), style, 404.0);
        const chart::PlacedLabel place =
            chart::place_point_label(at[k].first, at[k].second, text_width(label, style), style.size, taken);
        body += fmt::format(R"(<text class="tnp-mt" x="{}" y="{}" text-anchor="{}">{}</text>)",
                            svg_f1(place.x), svg_f1(place.y), place.anchor, svg_escape(label));
        // Each placed label becomes an obstacle for the next, so the order of the marks decides
        // who gets the nearer place. The caller's obstacles stay unchanged, as this is a by-value
        // copy.
        taken.boxes.push_back(place.box);
    }
}

}  // namespace

std::string draw_roots_plane(const std::vector<XYSeries>& paths, const std::vector<ChartMark>& marks,
                             bool unit_circle, std::string_view title) {
    std::vector<ChartPoint> all_points;
    for (const XYSeries& path : paths)
        all_points.insert(all_points.end(), path.points.begin(), path.points.end());
    auto [x_axis, y_axis, body] = start_plane(all_points, marks, unit_circle, title);
    // The circle's radius is the pixel distance from 0 to 1 along the real axis; it fits the
    // imaginary direction too only because the scales are equal. The circle is not recorded as an
    // obstacle, so labels may cross it.
    const double ox = axis_pixel(x_axis, 0.0);
    const double oy = axis_pixel(y_axis, 0.0);
    if (unit_circle)
        body += fmt::format(R"(<circle class="tnp-c4" stroke-dasharray="5 4" cx="{}" cy="{}" r="{}"/>)",
                            svg_f1(ox), svg_f1(oy), svg_f1(std::fabs(axis_pixel(x_axis, 1.0) - ox)));
    chart::Obstacles taken;
    // The plot area of 96 to 504 by 44 to 278, drawn in by 2 on each side.
    taken.inside = {98.0, 46.0, 502.0, 276.0};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::vector<std::optional<ChartPoint>> points(paths[i].points.begin(), paths[i].points.end());
        const std::string d = line_path_data(points, x_axis, y_axis);
        if (!d.empty())
            body += fmt::format(R"(<path class="{}" d="{}"/>)", chart::indexed_class("tnp-c", i), d);
        // Segments are read back from the path text, so labels avoid the line as drawn. An empty
        // text adds none.
        chart::add_path_segments(d, taken.segments);
    }
    body += "</g>";
    draw_placed_marks(body, marks, marks.size(), x_axis, y_axis, std::move(taken), [](const ChartMark& m) {
        return fmt::format("{} = {}", m.label, format_complex(m.re, m.im));
    });
    return body;
}

std::string draw_complex_plane(const std::vector<ChartPoint>& traced, const std::vector<ChartMark>& marks,
                               std::string_view title) {
    auto [x_axis, y_axis, body] = start_plane(traced, marks, false, title);
    const double ox = axis_pixel(x_axis, 0.0);
    const double oy = axis_pixel(y_axis, 0.0);
    body += fmt::format(R"(<path class="tnp-c4" stroke-dasharray="5 4" d="M{},44 L{},278 M96,{} L504,{}"/>)",
                        svg_f1(ox), svg_f1(ox), svg_f1(oy), svg_f1(oy));
    // Only the first 2000 points become dots, though the axes were fitted to all of them.
    for (std::size_t i = 0; i < traced.size() && i < max_traced_dots; ++i) {
        const double px = axis_pixel(x_axis, traced[i].first);
        const double py = axis_pixel(y_axis, traced[i].second);
        if (!std::isfinite(px) || !std::isfinite(py)) continue;  // a NaN would void the whole figure
        body += fmt::format(R"(<circle class="tnp-d" cx="{}" cy="{}" r="2.2"/>)", svg_f1(px), svg_f1(py));
    }
    body += "</g>";
    chart::Obstacles taken;
    taken.inside = {98.0, 46.0, 502.0, 276.0};
    // The dashed axes count as obstacles over their full length, so pole labels keep off them as
    // well as off the dots.
    taken.segments.push_back({ox, 44.0, ox, 278.0});
    taken.segments.push_back({96.0, oy, 504.0, oy});
    // Uses the same cap and finite test as the drawing loop, so exactly the drawn dots block
    // labels; keep the two loops in step.
    for (std::size_t i = 0; i < traced.size() && i < max_traced_dots; ++i) {
        const double px = axis_pixel(x_axis, traced[i].first);
        const double py = axis_pixel(y_axis, traced[i].second);
        if (std::isfinite(px) && std::isfinite(py))
            taken.boxes.push_back({px - 2.2, py - 2.2, px + 2.2, py + 2.2});
    }
    draw_placed_marks(body, marks, std::min(marks.size(), max_locus_marks), x_axis, y_axis, std::move(taken),
                      [](const ChartMark& m) { return ellipsize(m.label, 30); });
    return body;
}

std::string format_complex(double re, double im) {
    // Negative zero compares equal to zero, so it too gives the real part alone. Otherwise the
    // sign is written apart and the magnitude formatted: for im = -2 the text gets "-" and then
    // the form of 2.
    if (im == 0.0) return figure_number_text(re, 4);
    return fmt::format("{} {} {}i", figure_number_text(re, 4), im < 0.0 ? "-" : "+",
                       figure_number_text(std::fabs(im), 4));
}

std::optional<std::vector<ChartPoint>> output_poles(const std::vector<AnswerValue>& values) {
    const auto found =
        std::find_if(values.begin(), values.end(), [](const AnswerValue& v) { return v.symbol == "poles"; });
    if (found == values.end() || !found->value.is_array() || found->value.items().empty())
        return std::nullopt;
    std::vector<ChartPoint> poles;
    for (const JsonValue& item : found->value.items()) {
        const auto point = complex_point(item);
        if (!point) return std::nullopt;  // a partly readable list is not drawn
        poles.push_back(*point);
    }
    return poles;
}

}  // namespace tn
