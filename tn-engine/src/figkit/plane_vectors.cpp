// Vectors in the plane, drawn from the origin on equal scales so that
// directions and lengths read true; the fit is shared with the points, graph
// and complex-plane drawings.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "figkit/chart_scale.hpp"
#include "figkit/label_place.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"
#include "tn/text_measure.hpp"

namespace tn {
namespace {

constexpr double plot_aspect = 408.0 / 234.0;
constexpr double arrowhead_length = 11.0;
constexpr double arrowhead_half_width = 5.0;

std::pair<double, double> extremes(const std::vector<double>& values) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const double v : values) {
        if (std::isnan(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

// Three colours cycle over the answer's vectors; grey is the user's own.
std::string_view vector_class_suffix(const PlaneVector& v, std::size_t i) {
    if (!v.bold) return "4";
    constexpr std::string_view suffixes[] = {"", "2", "3"};
    return suffixes[i % 3];
}

constexpr double label_font_px = 13.0;  // tnp-bt

struct VectorTip {
    double px, py;
    bool arrow;  // long enough for an arrowhead; else a dot marks the tip
};

// What the labels must keep off: every vector's shaft and head or dot. The
// labels placed so far join as they are placed.
chart::Obstacles vector_obstacles(const std::vector<VectorTip>& tips, double ox, double oy) {
    chart::Obstacles o;
    o.inside = {96.0, 44.0, 504.0, 278.0};
    for (const VectorTip& t : tips) {
        o.segments.push_back({ox, oy, t.px, t.py});
        if (!t.arrow) {
            o.boxes.push_back({t.px - 4.5, t.py - 4.5, t.px + 4.5, t.py + 4.5});
            continue;
        }
        // The head's bounding box: a label beside its flank reads as part of it.
        const double length = std::hypot(t.px - ox, t.py - oy);
        const double ux = (t.px - ox) / length, uy = (t.py - oy) / length;
        const double bx = t.px - arrowhead_length * ux, by = t.py - arrowhead_length * uy;
        const double xs[] = {t.px, bx - arrowhead_half_width * uy, bx + arrowhead_half_width * uy};
        const double ys[] = {t.py, by + arrowhead_half_width * ux, by - arrowhead_half_width * ux};
        o.boxes.push_back(
            {std::ranges::min(xs), std::ranges::min(ys), std::ranges::max(xs), std::ranges::max(ys)});
    }
    return o;
}

bool is_clear(const chart::Box& box, const chart::Obstacles& o) {
    return std::ranges::none_of(o.boxes, [&](const chart::Box& b) { return chart::boxes_meet(box, b); }) &&
           std::ranges::none_of(o.segments,
                                [&](const chart::Segment& s) { return chart::segment_meets_box(s, box); });
}

}  // namespace

std::pair<ChartAxis, ChartAxis> fit_equal_scale(const std::vector<double>& xs,
                                                const std::vector<double>& ys) {
    const auto [x_lo, x_hi] = extremes(xs);
    const auto [y_lo, y_hi] = extremes(ys);
    const double cx = (x_lo + x_hi) / 2.0;
    const double cy = (y_lo + y_hi) / 2.0;
    // fmax takes the other operand when one is NaN.
    const double span = std::fmax(x_hi - x_lo, y_hi - y_lo);
    const double half = 0.58 * std::fmax(span, 1e-300);
    double x_min = cx - half * plot_aspect;
    double x_max = cx + half * plot_aspect;
    double y_min = cy - half;
    double y_max = cy + half;
    chart::widen_degenerate_range(x_min, x_max);
    chart::widen_degenerate_range(y_min, y_max);
    return {ChartAxis{x_min, x_max, 96.0, 504.0, false}, ChartAxis{y_min, y_max, 278.0, 44.0, false}};
}

std::string draw_plane_vectors(const std::vector<PlaneVector>& vectors, std::string_view title,
                               std::string_view x_title, std::string_view y_title) {
    std::vector<double> xs;
    std::vector<double> ys;
    for (const PlaneVector& v : vectors) {
        xs.push_back(v.x);
        ys.push_back(v.y);
    }
    xs.push_back(0.0);  // the origin is always in view
    ys.push_back(0.0);
    const auto [x_axis, y_axis] = fit_equal_scale(xs, ys);

    std::string body;
    draw_chart_frame(body, x_axis, y_axis, x_title, y_title, title);
    const double ox = axis_pixel(x_axis, 0.0);
    const double oy = axis_pixel(y_axis, 0.0);
    std::vector<VectorTip> tips;
    for (const PlaneVector& v : vectors) {
        const double px = axis_pixel(x_axis, v.x);
        const double py = axis_pixel(y_axis, v.y);
        tips.push_back({px, py, std::hypot(px - ox, py - oy) >= 2 * arrowhead_length});
    }
    chart::Obstacles obstacles = vector_obstacles(tips, ox, oy);
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        const PlaneVector& v = vectors[i];
        const double px = tips[i].px;
        const double py = tips[i].py;
        const std::string_view suffix = vector_class_suffix(v, i);
        const std::string label =
            fmt::format("{} ({}, {})", v.label, figure_number_text(v.x, 4), figure_number_text(v.y, 4));
        const double w = text_width(label, text_style_of_class("tnp-bt"));
        // Up and to the right of the tip, or to its left near the right edge.
        const bool start = px + 7.0 + w <= 516.0;
        double lx = start ? px + 7.0 : std::max(px - 7.0, w + 4.0);
        // Below the frame's top edge (y 44) rather than across it.
        double ly = std::max(py - 7.0, 58.0);
        std::string_view anchor = start ? "start" : "end";
        chart::Box box = chart::text_box(lx, ly, w, label_font_px, anchor);
        // Vectors that share a direction or end near each other would put their
        // labels over one another or along a shaft: another place round the tip.
        if (!is_clear(box, obstacles)) {
            const chart::PlacedLabel placed = chart::place_point_label(px, py, w, label_font_px, obstacles);
            lx = placed.x;
            ly = placed.y;
            anchor = placed.anchor;
            box = placed.box;
        }
        obstacles.boxes.push_back(box);
        if (!tips[i].arrow) {
            // Too short for an arrow to show its direction: a dot at the tip.
            body += fmt::format(R"(<line class="tnp-c{}" x1="{}" y1="{}" x2="{}" y2="{}"/>)", suffix,
                                svg_f1(ox), svg_f1(oy), svg_f1(px), svg_f1(py));
            body += fmt::format(R"(<circle class="tnp-d{}" cx="{}" cy="{}" r="4.5"/>)", suffix, svg_f1(px),
                                svg_f1(py));
        } else {
            // The shaft stops inside the head so that its end does not show past the tip.
            const double length = std::hypot(px - ox, py - oy);
            const double ux = (px - ox) / length, uy = (py - oy) / length;
            const double bx = px - arrowhead_length * ux, by = py - arrowhead_length * uy;
            body += fmt::format(R"(<line class="tnp-c{}" x1="{}" y1="{}" x2="{}" y2="{}"/>)", suffix,
                                svg_f1(ox), svg_f1(oy), svg_f1(px - 0.5 * arrowhead_length * ux),
                                svg_f1(py - 0.5 * arrowhead_length * uy));
            body += fmt::format(
                R"(<path class="tnp-d{}" d="M{},{} L{},{} L{},{} Z"/>)", suffix, svg_f1(px), svg_f1(py),
                svg_f1(bx - arrowhead_half_width * uy), svg_f1(by + arrowhead_half_width * ux),
                svg_f1(bx + arrowhead_half_width * uy), svg_f1(by - arrowhead_half_width * ux));
        }
        body += fmt::format(R"(<text class="tnp-bt" x="{}" y="{}" text-anchor="{}">{}</text>)", svg_f1(lx),
                            svg_f1(ly), anchor, svg_escape(label));
    }
    return body;
}

}  // namespace tn
