// The line chart: region bands, the frame, clipped lines with dots, the series
// legend and the user's marked point; its ranges are chosen here.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "figkit/chart_scale.hpp"
#include "figkit/label_place.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"
#include "tn/text_measure.hpp"
#include "tn/unicode_text.hpp"

namespace tn {
namespace {

constexpr std::size_t max_dots_per_series = 64;
constexpr std::size_t max_region_rows = 4;

ChartAxis line_x_axis(double x_min, double x_max, bool dots, bool log_x_allowed) {
    const bool log_x = log_x_allowed && x_min > 0.0 && x_max > x_min;
    const bool widen = x_min == x_max || dots;
    if (log_x) {
        if (widen) {
            x_min /= 1.3;
            x_max *= 1.3;
        }
    } else {
        chart::widen_degenerate_range(x_min, x_max);
        if (widen) {
            const double pad = 0.06 * (x_max - x_min);
            x_min -= pad;
            x_max += pad;
        }
    }
    return ChartAxis{x_min, x_max, 96.0, 504.0, log_x};
}

// Cuts a few far outliers off the range when the middle 80 % of the values is
// much narrower than the whole; points beyond are clipped.
void trim_outliers(std::vector<double> values, const MarkedPoint& marker, double& lo, double& hi) {
    if (values.size() < 10) return;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double p10 = values[n / 10];
    const double p90 = values[9 * n / 10];
    if (!(p90 > p10)) return;
    const double spread = p90 - p10;
    if (!(hi - lo > 8.0 * spread)) return;
    lo = std::max(lo, p10 - spread);
    hi = std::min(hi, p90 + spread);
    if (marker && !std::isnan(marker->second)) {
        lo = std::min(lo, marker->second);
        hi = std::max(hi, marker->second);
    }
}

// None when no y value is a number: such a chart has no y axis.
std::optional<ChartAxis> line_y_axis(const std::vector<double>& ys, const MarkedPoint& marker,
                                     bool linear_y) {
    std::vector<double> values;
    values.reserve(ys.size());
    for (const double y : ys)
        if (!std::isnan(y)) values.push_back(y);
    if (values.empty()) return std::nullopt;
    double lo = *std::min_element(values.begin(), values.end());
    double hi = *std::max_element(values.begin(), values.end());
    if (!linear_y && lo > 0.0 && hi / lo > 1000.0) {
        lo /= 1.3;
        hi = (hi > lo ? hi : 10.0 * lo) * 1.3;
        return ChartAxis{lo, hi, 278.0, 44.0, true};
    }
    const bool whole = chart::all_whole(values);
    trim_outliers(std::move(values), marker, lo, hi);
    chart::widen_degenerate_range(lo, hi);
    const double pad = 0.06 * (hi - lo);
    return ChartAxis{lo - pad, hi + pad, 278.0, 44.0, false, whole};
}

// Bands of runs of equal region labels, the borders halfway between samples;
// returns the distinct labels in order of first appearance.
std::vector<std::string> draw_region_bands(std::string& body, const std::vector<RegionSample>& regions,
                                           const ChartAxis& x_axis) {
    std::vector<std::string> distinct;
    std::size_t j = 0;
    while (j < regions.size()) {
        if (!regions[j].label) {
            ++j;
            continue;
        }
        const std::string& label = *regions[j].label;
        std::size_t e = j;
        while (e + 1 < regions.size() && regions[e + 1].label == label) ++e;
        const double left_x = j == 0 ? regions[0].x : (regions[j - 1].x + regions[j].x) / 2.0;
        const double right_x =
            e + 1 < regions.size() ? (regions[e].x + regions[e + 1].x) / 2.0 : regions[e].x;
        const double left = std::max(axis_pixel(x_axis, left_x), 96.0);
        const double right = std::min(axis_pixel(x_axis, right_x), 504.0);
        auto found = std::find(distinct.begin(), distinct.end(), label);
        const auto position = static_cast<std::size_t>(found - distinct.begin());
        if (found == distinct.end()) distinct.push_back(label);
        if (right > left)
            body += fmt::format(R"(<rect class="{}" x="{}" y="44" width="{}" height="234"/>)",
                                chart::indexed_class("tnp-s", position), svg_f1(left), svg_f1(right - left));
        j = e + 1;
    }
    return distinct;
}

// The key of the shaded regions in a corner of the plot, the first of bottom
// left, top left, bottom right and top right where it crosses no drawn line or dot.
void draw_region_legend(std::string& body, const std::vector<std::string>& labels, chart::Obstacles& taken) {
    const std::size_t rows = std::min(labels.size(), max_region_rows);
    if (rows == 0) return;
    const TextStyle style = text_style_of_class("tnp-lt");
    std::vector<std::string> shown;
    double width = 0.0;
    for (std::size_t i = 0; i < rows; ++i) {
        shown.push_back(ellipsize(labels[i], 40));
        width = std::max(width, 16.0 + text_width(shown.back(), style));
    }
    const double height = 16.0 * static_cast<double>(rows);
    struct Corner {
        double left, first_baseline;
    };
    const Corner corners[] = {{104.0, 270.0 - height + 16.0},
                              {104.0, 62.0},
                              {496.0 - width, 270.0 - height + 16.0},
                              {496.0 - width, 62.0}};
    Corner chosen = corners[0];
    for (const Corner& c : corners) {
        const chart::Box key{c.left, c.first_baseline - 12.0, c.left + width,
                             c.first_baseline - 16.0 + height + 4.0};
        // A lone dot (its neighbours unplottable) has no segment to tell of it.
        const bool crossed =
            std::any_of(taken.segments.begin(), taken.segments.end(),
                        [&](const chart::Segment& s) { return chart::segment_meets_box(s, key); }) ||
            std::any_of(taken.boxes.begin(), taken.boxes.end(),
                        [&](const chart::Box& b) { return chart::boxes_meet(b, key); });
        if (!crossed) {
            chosen = c;
            break;
        }
    }
    for (std::size_t i = 0; i < rows; ++i) {
        const double y = chosen.first_baseline + 16.0 * static_cast<double>(i);
        body += fmt::format(R"(<rect class="{}" x="{}" y="{}" width="12" height="10"/>)",
                            chart::indexed_class("tnp-s", i), svg_num(chosen.left), svg_f1(y - 9.0));
        body += fmt::format(R"(<text class="tnp-lt" x="{}" y="{}">{}</text>)", svg_num(chosen.left + 16.0),
                            svg_f1(y), svg_escape(shown[i]));
        taken.boxes.push_back(chart::text_box(chosen.left, y, width, style.size, "start"));
    }
}

void draw_series_dots(std::string& body, const LineSeries& series, std::size_t index, const ChartAxis& x_axis,
                      const ChartAxis& y_axis, chart::Obstacles& taken) {
    std::size_t drawn = 0;
    for (const auto& point : series.points) {
        if (!point) continue;
        if (drawn++ == max_dots_per_series) break;
        if (y_axis.log && point->second <= 0.0) continue;
        const double px = axis_pixel(x_axis, point->first);
        const double py = axis_pixel(y_axis, point->second);
        if (!std::isfinite(px) || !std::isfinite(py)) continue;  // x <= 0 on a logarithmic x axis
        body += fmt::format(R"(<circle class="{}" cx="{}" cy="{}" r="3"/>)",
                            chart::indexed_class("tnp-d", index), svg_f1(px), svg_f1(py));
        taken.boxes.push_back({px - 3.0, py - 3.0, px + 3.0, py + 3.0});
    }
}

// Every corner of the path within a stroke's width of the earlier path: drawn
// solid over it, the earlier one could not be seen anywhere.
bool lies_along(const std::vector<chart::Segment>& path, const std::vector<chart::Segment>& earlier) {
    constexpr double near_px = 1.5;
    if (path.empty() || earlier.empty()) return false;
    const auto near = [&](double x, double y) {
        const chart::Box b{x - near_px, y - near_px, x + near_px, y + near_px};
        return std::ranges::any_of(earlier,
                                   [&](const chart::Segment& e) { return chart::segment_meets_box(e, b); });
    };
    return near(path.front().x0, path.front().y0) &&
           std::ranges::all_of(path, [&](const chart::Segment& s) { return near(s.x1, s.y1); });
}

void draw_clipped_series(std::string& body, const std::vector<LineSeries>& series, bool dots,
                         const ChartAxis& x_axis, const ChartAxis& y_axis, chart::Obstacles& taken) {
    body += chart::plot_clip_group;
    std::vector<std::string> drawn_paths;
    std::vector<std::vector<chart::Segment>> drawn;
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (series[i].reference) continue;
        const std::string d = line_path_data(series[i].points, x_axis, y_axis);
        std::vector<chart::Segment> segments;
        chart::add_path_segments(d, segments);
        // A series that lies wholly on one drawn before, or within a stroke of
        // it, is dashed, so both show.
        const bool repeats = (!d.empty() && std::ranges::find(drawn_paths, d) != drawn_paths.end()) ||
                             std::ranges::any_of(drawn, [&](const std::vector<chart::Segment>& earlier) {
                                 return lies_along(segments, earlier);
                             });
        if (repeats)
            body += fmt::format(R"(<path class="{}" style="stroke-dasharray:8 8" d="{}"/>)",
                                chart::indexed_class("tnp-c", i), d);
        else if (!d.empty())
            body += fmt::format(R"(<path class="{}" d="{}"/>)", chart::indexed_class("tnp-c", i), d);
        taken.segments.insert(taken.segments.end(), segments.begin(), segments.end());
        drawn.push_back(std::move(segments));
        drawn_paths.push_back(d);
        const auto present = std::count_if(series[i].points.begin(), series[i].points.end(),
                                           [](const auto& p) { return p.has_value(); });
        if (dots || present < 13) draw_series_dots(body, series[i], i, x_axis, y_axis, taken);
    }
    // Guide lines go over the data, thin and dashed, so that a series lying
    // along them shows between the dashes and on both sides.
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (!series[i].reference) continue;
        const std::string d = line_path_data(series[i].points, x_axis, y_axis);
        if (!d.empty())
            body += fmt::format(R"(<path class="{}" style="stroke-width:1.4;stroke-dasharray:6 4" d="{}"/>)",
                                chart::indexed_class("tnp-c", i), d);
        chart::add_path_segments(d, taken.segments);
    }
    body += "</g>";
}

constexpr std::size_t marker_label_chars = 40;

// "Y = y at X = x" in at most that many characters: the name of X is shortened, both
// values kept ("In = 0.012 A at the number in ne... = 12"); where that leaves too little
// of the name, Y's value alone, the caption saying where the point lies.
std::string shortened_marker_label(std::string_view label, std::size_t chars) {
    if (utf8_length(label) <= chars) return std::string(label);
    const auto at = label.find(" at ");
    const auto equals = label.rfind(" = ");
    if (at == std::string_view::npos || equals == std::string_view::npos || equals < at)
        return ellipsize(label, chars);
    const std::string_view head = label.substr(0, at + 4), name = label.substr(at + 4, equals - at - 4),
                           tail = label.substr(equals);
    constexpr std::size_t least_name = 8;
    const std::size_t fixed = utf8_length(head) + utf8_length(tail);
    if (fixed + std::min(utf8_length(name), least_name) <= chars)
        return std::string(head) + ellipsize(name, chars - fixed) + std::string(tail);
    return ellipsize(label.substr(0, at), chars);
}

// The marked point's label goes where it covers no line, dot or legend.
void draw_marker(std::string& body, const ChartPoint& marker, std::string_view marker_label,
                 const ChartAxis& x_axis, const ChartAxis& y_axis, chart::Obstacles taken) {
    const double mx = axis_pixel(x_axis, marker.first);
    const double my = axis_pixel(y_axis, marker.second);
    if (!std::isfinite(mx) || !std::isfinite(my)) return;  // a NaN would void the whole figure
    const TextStyle style = text_style_of_class("tnp-mt");
    std::string label = fit_text(shortened_marker_label(marker_label, marker_label_chars), style, 404.0);
    taken.boxes.push_back({mx - 7.0, my - 7.0, mx + 7.0, my + 7.0});
    chart::PlacedLabel place = chart::place_point_label(mx, my, text_width(label, style), style.size, taken);
    // Where the whole label finds no free place, its value alone ("Vout = 4 V"
    // of "Vout = 4 V at R = 2"); the caption says where the point lies.
    if (const auto at = label.find(" at "); !place.free && at != std::string::npos) {
        const std::string value = label.substr(0, at);
        const chart::PlacedLabel shorter =
            chart::place_point_label(mx, my, text_width(value, style), style.size, taken);
        if (shorter.free) {
            label = value;
            place = shorter;
        } else if (const auto equals = value.rfind(" = "); equals != std::string::npos) {
            // A long name beside a line through the whole height (a step): the number alone,
            // the axis title and the caption naming it.
            const std::string number = value.substr(equals + 3);
            const chart::PlacedLabel shortest =
                chart::place_point_label(mx, my, text_width(number, style), style.size, taken);
            if (shortest.free) {
                label = number;
                place = shortest;
            }
        }
    }
    body += fmt::format(R"(<circle class="tnp-m" cx="{}" cy="{}" r="6"/>)", svg_f1(mx), svg_f1(my));
    body += fmt::format(R"(<text class="tnp-mt" x="{}" y="{}" text-anchor="{}">{}</text>)", svg_f1(place.x),
                        svg_f1(place.y), place.anchor, svg_escape(label));
}

}  // namespace

std::string draw_line_chart(const std::vector<LineSeries>& series, const std::vector<RegionSample>& regions,
                            double x_min, double x_max, std::string_view x_title, std::string_view y_title,
                            const MarkedPoint& marker, std::string_view marker_label, std::string_view title,
                            bool dots, bool log_x_allowed, bool linear_y) {
    std::vector<double> ys;
    for (const LineSeries& s : series)
        for (const auto& point : s.points)
            if (point) ys.push_back(point->second);
    if (marker) ys.push_back(marker->second);

    const ChartAxis x_axis = line_x_axis(x_min, x_max, dots, log_x_allowed);
    const std::optional<ChartAxis> y_axis = line_y_axis(ys, marker, linear_y);

    std::string body;
    chart::Obstacles taken;
    taken.inside = {98.0, 46.0, 502.0, 276.0};
    std::vector<std::string> region_labels;
    if (!regions.empty()) region_labels = draw_region_bands(body, regions, x_axis);
    draw_chart_frame(body, x_axis, y_axis, x_title, y_title, title);
    if (!y_axis) {
        draw_region_legend(body, region_labels, taken);
        return body;
    }
    draw_clipped_series(body, series, dots, x_axis, *y_axis, taken);
    draw_region_legend(body, region_labels, taken);
    if (series.size() >= 2) {
        std::vector<LegendEntry> entries;
        for (std::size_t i = 0; i < series.size(); ++i)
            entries.push_back(LegendEntry{series[i].name, chart::indexed_class("tnp-b", i)});
        draw_chart_legend(body, entries);
    }
    if (marker && !(y_axis->log && marker->second <= 0.0))
        draw_marker(body, *marker, marker_label, x_axis, *y_axis, std::move(taken));
    return body;
}

std::string line_path_data(const std::vector<std::optional<ChartPoint>>& points, const ChartAxis& x_axis,
                           const ChartAxis& y_axis) {
    struct Drawn {
        double px, py, y;
        bool starts_run;
    };
    std::vector<Drawn> drawn;
    drawn.reserve(points.size());
    bool pen_down = false;
    for (const auto& point : points) {
        if (!point || (x_axis.log && point->first <= 0.0) || (y_axis.log && point->second <= 0.0)) {
            pen_down = false;
            continue;
        }
        const double px = axis_pixel(x_axis, point->first);
        const double py = axis_pixel(y_axis, point->second);
        if (!std::isfinite(px) || !std::isfinite(py)) {
            pen_down = false;
            continue;
        }
        drawn.push_back({px, py, point->second, !pen_down});
        pen_down = true;
    }
    // A pole (tan at its asymptote) parts two neighbours of opposite sign a long
    // way apart whose magnitudes grow toward the gap from both sides; a sign
    // change alone, as between the only two points of a curve, is joined.
    auto pole_before = [&](std::size_t k) {
        if (k < 2 || k + 1 >= drawn.size()) return false;
        if (drawn[k].starts_run || drawn[k - 1].starts_run || drawn[k + 1].starts_run) return false;
        const Drawn& a = drawn[k - 1];
        const Drawn& b = drawn[k];
        if (!(a.y * b.y < 0.0) || !(std::fabs(b.py - a.py) > 140.4)) return false;
        return std::fabs(drawn[k - 2].y) < std::fabs(a.y) && std::fabs(drawn[k + 1].y) < std::fabs(b.y);
    };
    std::string d;
    d.reserve(drawn.size() * 14);
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        d += drawn[k].starts_run || pole_before(k) ? 'M' : 'L';
        svg_f1_append(d, drawn[k].px);
        d += ',';
        svg_f1_append(d, drawn[k].py);
        d += ' ';
    }
    if (!d.empty()) d.pop_back();
    return d;
}

void draw_chart_legend(std::string& body, const std::vector<LegendEntry>& entries) {
    // The last four named entries, right-aligned above the plot in one row, laid
    // out by their measured widths; when they do not fit, each name is cut to an
    // equal share of the row.
    constexpr double row_left = 96.0;
    constexpr double row_right = 504.0;
    constexpr double swatch = 16.0;  // the swatch and its gap before the name
    constexpr double gap = 12.0;     // between one entry and the next
    const TextStyle style = text_style_of_class("tnp-lt");
    std::vector<const LegendEntry*> shown;
    for (auto it = entries.rbegin(); it != entries.rend() && shown.size() < 4; ++it)
        if (!it->name.empty()) shown.push_back(&*it);
    std::vector<std::string> names;
    double total = 0.0;
    for (const LegendEntry* e : shown) {
        names.push_back(ellipsize(e->name, 22));
        total += swatch + text_width(names.back(), style) + gap;
    }
    if (total - gap > row_right - row_left) {
        const double share = (row_right - row_left + gap) / static_cast<double>(shown.size()) - swatch - gap;
        for (std::string& name : names) name = fit_text(name, style, share);
    }
    double x = row_right;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        x -= swatch + text_width(names[i], style);
        body += fmt::format(R"(<rect class="{}" x="{}" y="28" width="12" height="10"/>)", shown[i]->css_class,
                            svg_f1(x));
        body += fmt::format(R"(<text class="tnp-lt" x="{}" y="37">{}</text>)", svg_f1(x + swatch),
                            svg_escape(names[i]));
        x -= gap;
    }
}

std::string draw_series_chart(const std::vector<XYSeries>& series, std::string_view x_title,
                              std::string_view y_title, std::string_view title, const MarkedPoint& marker,
                              std::string_view marker_label, bool log_x_allowed, bool linear_y) {
    std::vector<LineSeries> lines;
    std::vector<double> xs;
    for (const XYSeries& s : series) {
        LineSeries line{s.name, {}, s.reference};
        for (const ChartPoint& p : s.points) {
            if (std::isfinite(p.first)) xs.push_back(p.first);
            if (std::isfinite(p.first) && std::isfinite(p.second))
                line.points.emplace_back(p);
            else
                line.points.emplace_back(std::nullopt);
        }
        lines.push_back(std::move(line));
    }
    if (marker && std::isfinite(marker->first)) xs.push_back(marker->first);
    if (xs.empty()) return {};
    const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
    return draw_line_chart(lines, {}, *lo, *hi, x_title, y_title, marker, marker_label, title, false,
                           log_x_allowed, linear_y);
}

std::vector<double> sample_values(double a, double b, std::size_t n, bool geometric) {
    if (n < 2) return n == 1 ? std::vector<double>{a} : std::vector<double>{};
    std::vector<double> values;
    values.reserve(n);
    const double last = static_cast<double>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / last;
        values.push_back(geometric && a > 0.0 && b > 0.0 ? a * std::pow(b / a, f) : f * (b - a) + a);
    }
    return values;
}

}  // namespace tn
