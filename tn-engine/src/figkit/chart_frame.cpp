// The frame every chart shares: grid lines with tick labels on nice values,
// the frame rectangle, the axis titles and the chart title, around a fixed
// plot area (x 96 to 504, y 44 to 278).
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tn/figure_kit.hpp"
#include "tn/format.hpp"
#include "tn/text_measure.hpp"
#include "tn/unicode_text.hpp"

namespace tn {

namespace {

constexpr std::size_t linear_tick_cap = 12;
constexpr double log_decades_per_tick = 6.0;
constexpr std::size_t x_title_chars = 62;
constexpr std::size_t y_title_chars = 34;
constexpr unsigned tick_label_digits = 4;
constexpr double view_width = 520.0;
constexpr double edge_room = 2.0;            // least gap between a text and the figure's edge
constexpr double x_title_width = 436.0;      // centred on 300, clear of the right edge
constexpr double y_title_width = 300.0;      // along the plot's height and a little beyond
constexpr double chart_title_width = 416.0;  // from x 96 to 8 short of the right edge

// An axis title cut to its room; a closing "(unit)" is kept and the words
// before it are cut instead, since a scale without its unit misleads.
std::string fitted_axis_title(std::string_view title, std::size_t chars, double width) {
    const TextStyle style = text_style_of_class("tnp-l");
    if (utf8_length(title) <= chars && text_width(title, style) <= width) return std::string(title);
    const auto open = title.rfind(" (");
    if (title.ends_with(')') && open != std::string_view::npos && open > 0) {
        const std::string_view bracket = title.substr(open);
        const std::size_t bracket_chars = utf8_length(bracket);
        if (2 * bracket_chars < chars) {
            // Whole words where they fit ("Output voltage across R2… (V)"), not a word cut short.
            const std::string_view head = title.substr(0, open);
            std::string best;
            for (std::size_t space = head.find(' '); space != std::string_view::npos;
                 space = head.find(' ', space + 1)) {
                std::string candidate(head.substr(0, space));
                if (candidate.ends_with(',') || candidate.ends_with(':')) candidate.pop_back();
                // A bracket opened and not closed would read as the unit's.
                const bool balanced = std::count(candidate.begin(), candidate.end(), '(') ==
                                      std::count(candidate.begin(), candidate.end(), ')');
                candidate += "…";
                candidate += bracket;
                if (utf8_length(candidate) > chars || text_width(candidate, style) > width) break;
                if (balanced) best = std::move(candidate);
            }
            if (!best.empty()) return best;
            const std::string cut = ellipsize(head, chars - bracket_chars);
            return fit_text(cut, style, width - text_width(bracket, style)) + std::string(bracket);
        }
    }
    return fit_text(ellipsize(title, chars), style, width);
}

// A step of 1, 2, 5 or 10 times a power of ten that gives about five intervals.
double nice_step(double span) {
    const double raw = span / 5;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / mag;
    const double nice = f < 1.5 ? 1.0 : f < 3.0 ? 2.0 : f < 7.0 ? 5.0 : 10.0;
    return nice * mag;
}

// The nice step after this one: 1 to 2, 2 to 5, 5 to 10 times its power of ten.
double coarser_step(double step) {
    const double mag = std::pow(10.0, std::floor(std::log10(step)));
    const double f = step / mag;
    return (f < 1.5 ? 2.0 : f < 3.0 ? 5.0 : 10.0) * mag;
}

double linear_step(const ChartAxis& axis) {
    const double span = axis.max - axis.min;
    // Between two counts there is nothing to read: a rank of 1.5 does not occur.
    return axis.whole ? std::max(nice_step(span), 1.0) : nice_step(span);
}

std::vector<double> linear_ticks_by(const ChartAxis& axis, double step) {
    const double span = axis.max - axis.min;
    if (!(std::isfinite(span) && span > 0.0)) return {axis.min};
    const double eps = 1e-9 * step;
    const double limit = axis.max + eps;
    std::vector<double> ticks;
    // Repeated addition, as the labels were designed with: 0.6000000000000001 stays.
    for (double t = std::ceil(axis.min / step) * step; t <= limit && ticks.size() < linear_tick_cap;
         t += step)
        ticks.push_back(std::fabs(t) < eps ? 0.0 : t);
    return ticks;
}

std::vector<double> linear_ticks(const ChartAxis& axis) {
    return linear_ticks_by(axis, linear_step(axis));
}

std::vector<double> log_ticks(const ChartAxis& axis) {
    // A logarithmic axis needs 0 < min < max; anything else keeps one tick rather than none.
    if (!(axis.min > 0.0 && axis.max > axis.min && std::isfinite(axis.max))) return {axis.min};
    const int lo = static_cast<int>(std::ceil(std::log10(axis.min)));
    const int hi = static_cast<int>(std::floor(std::log10(axis.max)));
    if (hi < lo) return {std::sqrt(axis.max / axis.min) * axis.min};
    int n = hi - lo + 1;
    if (n < 2) n = 1;
    const int step = std::max(static_cast<int>(std::ceil(n / log_decades_per_tick)), 1);
    std::vector<double> ticks;
    for (int e = lo; e <= hi; e += step) ticks.push_back(std::pow(10.0, e));
    return ticks;
}

// A tick's label at that many digits, as the figure's other texts write numbers.
std::string tick_text(double v, unsigned digits) {
    return figure_number_text(v, static_cast<int>(digits));
}

// The labels of one axis in one form: 5e-05 beside 0.0001 reads as another
// scale. Where only some of them take an exponent, those are written out in
// plain decimals, with the digits they had, while that stays short.
std::vector<std::string> tick_texts(const std::vector<double>& ticks, unsigned digits) {
    std::vector<std::string> texts;
    for (const double v : ticks) texts.push_back(tick_text(v, digits));
    const auto exponent = [](const std::string& t) { return t.find('e') != std::string::npos; };
    const bool some = std::ranges::any_of(texts, exponent);
    const bool others =
        std::ranges::any_of(texts, [&](const std::string& t) { return !exponent(t) && t != "0"; });
    if (!some || !others) return texts;
    // Past a million (200000 beside 1e+06), or with many decimals, every label takes its exponent.
    const auto all_exponents = [&] {
        std::vector<std::string> out;
        for (const double v : ticks) out.push_back(significant_text(v, static_cast<int>(digits)));
        return out;
    };
    std::vector<std::string> plain = texts;
    for (std::string& t : plain) {
        if (!exponent(t)) continue;
        double rounded = 0.0;
        std::from_chars(t.data(), t.data() + t.size(), rounded);
        if (!std::isfinite(rounded) || rounded == 0.0) return all_exponents();
        const int decimals =
            static_cast<int>(digits) - 1 - static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
        if (decimals < 0 || decimals > 8) return all_exponents();
        t = fmt::format("{:.{}f}", rounded, decimals);
        while (t.ends_with('0')) t.pop_back();
        if (t.ends_with('.')) t.pop_back();
    }
    return plain;
}

// Ticks close together far from zero (65531 to 65535) all read 6.553e+04 at
// four digits: as many more as it takes for each label to differ from its neighbour.
unsigned tick_digits(const std::vector<double>& ticks) {
    constexpr unsigned most_digits = 15;
    for (unsigned digits = tick_label_digits; digits < most_digits; ++digits) {
        bool distinct = true;
        for (std::size_t i = 1; i < ticks.size() && distinct; ++i)
            distinct = tick_text(ticks[i - 1], digits) != tick_text(ticks[i], digits);
        if (distinct) return digits;
    }
    return most_digits;
}

// Where a tick's label is centred: an end label is moved in so that it does not
// overhang the figure.
double x_label_centre(double px, double half) {
    return std::clamp(px, edge_room + half, std::max(edge_room + half, view_width - edge_room - half));
}

// Whether every label stands at least a character's width from the next.
bool x_labels_apart(const ChartAxis& axis, const std::vector<double>& ticks,
                    const std::vector<std::string>& labels, const TextStyle& style) {
    const double gap = text_width("0", style);
    double last_right = -1e300;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double half = text_width(labels[i], style) / 2.0;
        const double x = x_label_centre(axis_pixel(axis, ticks[i]), half);
        if (x - half < last_right + gap) return false;
        last_right = x + half;
    }
    return true;
}

void draw_x_grid(std::string& body, const ChartAxis& axis) {
    const TextStyle tick = text_style_of_class("tnp-t");
    double last_right = -1e300;
    std::vector<double> ticks = axis_ticks(axis);
    std::vector<std::string> labels = tick_texts(ticks, tick_digits(ticks));
    // Labels that crowd (0.0025 0.003 0.0035) take the next step, every one of them shown,
    // rather than keep a step whose labels run together or go missing one by one.
    if (!axis.log)
        for (double step = linear_step(axis);
             ticks.size() > 2 && !x_labels_apart(axis, ticks, labels, tick);) {
            step = coarser_step(step);
            ticks = linear_ticks_by(axis, step);
            labels = tick_texts(ticks, tick_digits(ticks));
        }
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double v = ticks[i];
        const double px = axis_pixel(axis, v);
        const std::string p = svg_f1(px);
        body += "<line class=\"tnp-g\" x1=\"" + p + "\" y1=\"44\" x2=\"" + p + "\" y2=\"278\"/>";
        // A label that would still run into the one before keeps its grid line only.
        const std::string& label = labels[i];
        const double half = text_width(label, tick) / 2.0;
        const double x = x_label_centre(px, half);
        if (x - half < last_right + 4.0) continue;
        last_right = x + half;
        body += "<text class=\"tnp-t\" x=\"" + svg_f1(x) + "\" y=\"298\" text-anchor=\"middle\">";
        body += svg_escape(label);
        body += "</text>";
    }
}

// Left of the y labels, which end at x 90, the turned axis title reaches x 20.
constexpr double y_label_room = 68.0;

double widest_label(const std::vector<double>& ticks, unsigned digits, const TextStyle& style) {
    double widest = 0.0;
    for (const std::string& label : tick_texts(ticks, digits))
        widest = std::max(widest, text_width(label, style));
    return widest;
}

// Past four digits 130500 is written 1.305e+05, which runs into the axis title:
// a y axis whose labels do not fit takes the digits that make them narrowest.
// When none fit (7071.06782 beside 7071.06784), the four digits stay: labels
// over the title would be worse than labels that repeat.
unsigned y_tick_digits(const std::vector<double>& ticks, const TextStyle& style) {
    unsigned best = tick_digits(ticks);
    double best_width = widest_label(ticks, best, style);
    if (best_width <= y_label_room) return best;
    for (unsigned digits = best + 1; digits <= 15; ++digits)
        if (const double w = widest_label(ticks, digits, style); w < best_width) {
            best = digits;
            best_width = w;
        }
    return best_width <= y_label_room ? best : tick_label_digits;
}

void draw_y_grid(std::string& body, const ChartAxis& axis) {
    const TextStyle tick = text_style_of_class("tnp-t");
    const std::vector<double> ticks = axis_ticks(axis);
    const std::vector<std::string> labels = tick_texts(ticks, y_tick_digits(ticks, tick));
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double p = axis_pixel(axis, ticks[i]);
        const std::string ps = svg_f1(p);
        body += "<line class=\"tnp-g\" x1=\"96\" y1=\"" + ps + "\" x2=\"504\" y2=\"" + ps + "\"/>";
        const std::string& label = labels[i];
        // A label too wide for the margin is moved right rather than cut off at the edge.
        const double x = std::max(90.0, edge_room + text_width(label, tick));
        body += "<text class=\"tnp-t\" x=\"" + (x == 90.0 ? std::string("90") : svg_f1(x)) + "\" y=\"" +
                svg_f1(p + 5) + "\" text-anchor=\"end\">";
        body += svg_escape(label);
        body += "</text>";
    }
}

}  // namespace

double axis_pixel(const ChartAxis& axis, double v) {
    const double t =
        axis.log ? (std::log10(v) - std::log10(axis.min)) / (std::log10(axis.max) - std::log10(axis.min))
                 : (v - axis.min) / (axis.max - axis.min);
    return axis.pixel_from + t * (axis.pixel_to - axis.pixel_from);
}

std::vector<double> axis_ticks(const ChartAxis& axis) {
    return axis.log ? log_ticks(axis) : linear_ticks(axis);
}

void draw_chart_frame(std::string& body, const std::optional<ChartAxis>& x_axis,
                      const std::optional<ChartAxis>& y_axis, std::string_view x_title,
                      std::string_view y_title, std::string_view title) {
    if (x_axis) draw_x_grid(body, *x_axis);
    if (y_axis) draw_y_grid(body, *y_axis);
    body += "<rect class=\"tnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
    if (!x_title.empty()) {
        body += "<text class=\"tnp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">";
        body += svg_escape(fitted_axis_title(x_title, x_title_chars, x_title_width));
        body += "</text>";
    }
    if (!y_title.empty()) {
        body += "<text class=\"tnp-l\" transform=\"translate(16,161.0) rotate(-90)\" text-anchor=\"middle\">";
        body += svg_escape(fitted_axis_title(y_title, y_title_chars, y_title_width));
        body += "</text>";
    }
    draw_chart_title(body, title);
}

void draw_chart_title(std::string& body, std::string_view title) {
    if (title.empty()) return;
    body += "<text class=\"tnp-mt\" x=\"96\" y=\"20\">";
    body += svg_escape(fit_text(title, text_style_of_class("tnp-mt"), chart_title_width));
    body += "</text>";
}

}  // namespace tn
