// Grouped bar charts over a value axis that always holds zero (or a logarithmic
// one for widely spread positive values), and the rows of bit cells.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "figkit/chart_scale.hpp"
#include "py/unicode_props.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"
#include "tn/text_measure.hpp"

namespace tn {
namespace {

// Non-finite values draw no bar: their pixels would void the whole figure.
std::optional<double> bar_value(const BarSeries& series, std::size_t i) {
    if (i >= series.values.size() || !series.values[i] || !std::isfinite(*series.values[i]))
        return std::nullopt;
    return series.values[i];
}

// A bar this many times smaller than the tallest is a sliver of a pixel or two
// on a linear axis of 234 px.
constexpr double sliver_ratio = 100.0;

// The baselines a bar's value text may take inside the frame (y 44 to 278) with its
// 13 px line; a bar this tall holds the text just inside its end.
constexpr double value_text_top = 55.0;
constexpr double value_text_bottom = 272.0;
constexpr double value_text_room = 19.0;

// The largest magnitude over the smallest nonzero magnitude of the highlighted bars, 0 for none.
double highlighted_spread(const std::vector<BarSeries>& series, const std::vector<std::size_t>& highlighted) {
    if (series.size() != 1 || highlighted.empty()) return 0.0;
    double top = 0.0;
    for (std::size_t i = 0; i < series[0].values.size(); ++i)
        if (const auto v = bar_value(series[0], i)) top = std::max(top, std::fabs(*v));
    double spread = 0.0;
    for (const std::size_t i : highlighted)
        if (const auto v = bar_value(series[0], i); v && *v != 0.0)
            spread = std::max(spread, top / std::fabs(*v));
    return spread;
}

std::optional<ChartAxis> value_axis(const std::vector<BarSeries>& series, bool log_for_sliver) {
    bool any = false;
    double lo = 0.0;
    double hi = 0.0;
    std::vector<double> drawn;
    for (const BarSeries& s : series)
        for (std::size_t i = 0; i < s.values.size(); ++i)
            if (const auto v = bar_value(s, i)) {
                lo = any ? std::min(lo, *v) : *v;
                hi = any ? std::max(hi, *v) : *v;
                any = true;
                drawn.push_back(*v);
            }
    if (!any) return std::nullopt;
    if (lo > 0.0 && (hi / lo > 1e4 || log_for_sliver))
        return ChartAxis{lo / 1.3, hi * 1.3, 278.0, 44.0, true};
    double top = std::max(hi, 0.0);
    double bottom = std::min(lo, 0.0);
    if (!(top > bottom) || !std::isfinite(top - bottom)) {
        const double m = bottom == 0.0 ? 1.0 : std::fabs(bottom) / 10.0;
        bottom -= m;
        top += m;
    }
    const double pad = 0.06 * (top - bottom);
    return ChartAxis{bottom - pad, top + pad, 278.0, 44.0, false, chart::all_whole(drawn)};
}

std::string bar_class(std::size_t series_count, const std::vector<std::size_t>& highlighted,
                      std::size_t category, std::size_t series_index) {
    if (series_count >= 2 || highlighted.empty()) return chart::indexed_class("tnp-b", series_index);
    const bool lit = std::find(highlighted.begin(), highlighted.end(), category) != highlighted.end();
    return lit ? "tnp-b" : "tnp-b4";
}

}  // namespace

std::string draw_bar_chart(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                           const std::vector<std::size_t>& highlighted, std::string_view x_title,
                           std::string_view y_title, std::string_view title) {
    // A highlighted bar beside one a hundred times its size would be a sliver:
    // drawn on a log scale where the values allow one, its value written beside it otherwise.
    const bool sliver = highlighted_spread(series, highlighted) >= sliver_ratio;
    const std::optional<ChartAxis> axis = value_axis(series, sliver);
    if (categories.empty() || !axis) return {};
    std::string body;
    draw_chart_frame(body, std::nullopt, axis, x_title, y_title, title);

    const std::size_t n = categories.size();
    const std::size_t s = std::max<std::size_t>(series.size(), 1);
    const double slot = 408.0 / static_cast<double>(n);
    const double w = std::min(0.78 * slot / static_cast<double>(s), 60.0);
    const double dw = std::max(w - 1.0, 1.0);
    const double y0 = axis->log ? 278.0 : axis_pixel(*axis, 0.0);
    const std::size_t label_stride = std::max<std::size_t>((n + 13) / 14, 1);
    const std::size_t label_limit = n < 9 ? 12 : 6;
    const bool value_texts = s * n <= 16;

    for (std::size_t i = 0; i < n; ++i) {
        const double cx = 96.0 + (static_cast<double>(i) + 0.5) * slot;
        for (std::size_t j = 0; j < series.size(); ++j) {
            const std::optional<double> v = bar_value(series[j], i);
            if (!v || (axis->log && *v <= 0.0)) continue;
            const double x = cx - static_cast<double>(s) * w / 2.0 + static_cast<double>(j) * w;
            const double yv = axis_pixel(*axis, *v);
            const double y = std::min(yv, y0);
            const double h = std::max(std::fabs(yv - y0), 0.5);
            body += fmt::format(R"(<rect class="{}" x="{}" y="{}" width="{}" height="{}"/>)",
                                bar_class(series.size(), highlighted, i, j), svg_f1(x), svg_f1(y), svg_f1(dw),
                                svg_f1(h));
            const bool lit = std::find(highlighted.begin(), highlighted.end(), i) != highlighted.end();
            if (value_texts || (sliver && lit && !axis->log)) {
                // A negative bar's text goes under its lower end. Either one stays inside the
                // frame: where the room beyond the bar's end is too small, the text goes just
                // inside that end when the bar can hold it, across no edge of it.
                const bool down = *v < 0.0 && !axis->log;
                const double end = down ? y + std::fabs(yv - y0) : y;
                double ty = down ? end + 13.0 : end - 4.0;
                if ((ty < value_text_top || ty > value_text_bottom) && std::fabs(yv - y0) >= value_text_room)
                    ty = down ? end - 5.0 : end + 15.0;
                ty = std::clamp(ty, value_text_top, value_text_bottom);
                body += fmt::format(R"(<text class="tnp-bt" x="{}" y="{}" text-anchor="middle">{}</text>)",
                                    svg_f1(x + w / 2.0), svg_f1(ty), svg_escape(figure_number_text(*v, 4)));
            }
        }
        if (i % label_stride == 0)
            body += fmt::format(R"(<text class="tnp-t" x="{}" y="298" text-anchor="middle">{}</text>)",
                                svg_f1(cx), svg_escape(ellipsize(categories[i], label_limit)));
    }
    if (series.size() >= 2) {
        std::vector<LegendEntry> entries;
        for (std::size_t j = 0; j < series.size(); ++j)
            entries.push_back(LegendEntry{series[j].name, chart::indexed_class("tnp-b", j)});
        draw_chart_legend(body, entries);
    }
    return body;
}

std::string draw_simple_bar_chart(const std::vector<std::string>& categories,
                                  const std::vector<double>& values,
                                  const std::vector<std::size_t>& highlighted, std::string_view x_title,
                                  std::string_view y_title, std::string_view title) {
    BarSeries series{"", std::vector<std::optional<double>>(values.begin(), values.end())};
    return draw_bar_chart(categories, {series}, highlighted, x_title, y_title, title);
}

ChartBody draw_titled_bar_chart(const std::vector<BitRow>& rows,
                                const std::vector<std::string>& column_headers, std::string_view title) {
    std::size_t width = 1;
    for (const BitRow& row : rows) width = std::max(width, utf8_length(row.bits));
    const double w = static_cast<double>(width);

    std::string body;
    if (!title.empty())
        body += fmt::format(R"(<text class="tnp-mt" x="16" y="20">{}</text>)",
                            svg_escape(fit_text(title, text_style_of_class("tnp-mt"), 500.0)));
    const double cell = std::min(390.0 / w, 44.0);
    const double header_font = std::clamp(0.32 * cell, 8.0, 12.0);
    const double left = (390.0 - w * cell) / 2.0 + 110.0;  // centred in x 110 to 500
    double y = 40.0;

    if (!column_headers.empty()) {
        for (std::size_t i = 0; i < width && i < column_headers.size(); ++i)
            body += fmt::format(
                R"(<text class="tnp-t" x="{}" y="{}" text-anchor="middle" font-size="{}">{}</text>)",
                svg_f1(left + (static_cast<double>(i) + 0.5) * cell), svg_f1(y + 8.0),
                chart::fixed_text(header_font, 0), svg_escape(column_headers[i]));
        y += 16.0;
    }
    for (const BitRow& row : rows) {
        const std::size_t c = utf8_length(row.bits);
        body +=
            fmt::format(R"(<text class="tnp-lt" x="{}" y="{}" text-anchor="end">{}</text>)",
                        svg_f1(left - 8.0), svg_f1(y + 0.62 * cell), svg_escape(ellipsize(row.label, 14)));
        // Shorter rows align on the right: the last characters share a column.
        std::size_t j = 0;
        for (std::size_t at = 0; at < row.bits.size(); ++j) {
            std::size_t end = at + 1;
            while (end < row.bits.size() && (static_cast<unsigned char>(row.bits[end]) & 0xC0) == 0x80) ++end;
            const std::string_view character = std::string_view(row.bits).substr(at, end - at);
            at = end;
            const double x = left + static_cast<double>(width - c + j) * cell;
            body += fmt::format(R"(<rect class="{}" x="{}" y="{}" width="{}" height="{}"/>)",
                                character == "1" ? "tnp-b" : "tnp-b4", svg_f1(x), svg_f1(y),
                                svg_f1(cell - 3.0), svg_f1(cell - 3.0));
            body +=
                fmt::format(R"(<text class="tnp-bt" x="{}" y="{}" text-anchor="middle">{}</text>)",
                            svg_f1(x + (cell - 3.0) / 2.0), svg_f1(y + 0.62 * cell), svg_escape(character));
        }
        y += cell + 8.0;
    }
    return ChartBody{std::move(body), std::max(y + 10.0, 110.0)};
}

}  // namespace tn
