// Truth tables and Karnaugh maps as figure bodies. The engine's own truth-table
// figure draws them the same way; its drawing is not part of the public kit, so
// the subject's charts keep their copy here.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "figures_charts/chart_figures.hpp"
#include "tn/figure_kit.hpp"

namespace ee {

namespace {

// Precision 0 rounds to a whole number, 10.8 to "11". Callers pass sizes from 8 to 14, so the
// buffer is ample and the error code is not examined.
std::string font_size_text(double f) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::fixed, 0);
    return std::string(buffer, written.ptr);
}

// Only the text is escaped. The class and the anchor go into the markup as they are, so they must
// be plain literals, as in the calls below. A null font omits the attribute and leaves the size to
// the style class.
void append_text(std::string& body, std::string_view css_class, double x, double y, std::string_view anchor,
                 const std::string* font, std::string_view text) {
    body += "<text class=\"";
    body += css_class;
    body += "\" x=\"" + tn::svg_f1(x) + "\" y=\"" + tn::svg_f1(y) + "\" text-anchor=\"";
    body += anchor;
    body += "\"";
    if (font) body += " font-size=\"" + *font + "\"";
    body += ">";
    body += tn::svg_escape(text);
    body += "</text>";
}

void append_rect(std::string& body, std::string_view css_class, double x, double y, double w, double h) {
    body += "<rect class=\"";
    body += css_class;
    body += "\" x=\"" + tn::svg_f1(x) + "\" y=\"" + tn::svg_f1(y) + "\" width=\"" + tn::svg_f1(w) +
            "\" height=\"" + tn::svg_f1(h) + "\"/>";
}

// Gray code of i: 0, 1, 2, 3 become 0, 1, 3, 2. Neighbours differ in one bit, the property that
// makes adjacent cells of a Karnaugh map differ in one variable.
std::uint64_t gray(std::uint64_t i) {
    return i ^ (i >> 1);
}

}  // namespace

// Most significant bit first: value 2 at width 3 gives "010". The loop tests k before
// decrementing, so a width of 0 gives an empty string and the unsigned counter does not wrap
// inside it. The k < 64 test avoids an undefined shift and pads wider texts with zeros.
std::string bits_text(std::uint64_t value, std::uint64_t width) {
    std::string text;
    for (std::uint64_t k = width; k-- > 0;) text += (k < 64 && ((value >> k) & 1U)) ? '1' : '0';
    return text;
}

// Appends SVG for a header line and 2^n rows, inputs first and output columns after them. The
// number of inputs must stay below 64 for the shift, and in practice far lower, as the markup
// doubles with each input.
std::string draw_truth_table(const std::vector<std::string>& inputs,
                             const std::vector<tn::BarSeries>& columns, std::optional<std::uint64_t> ring,
                             std::string_view title) {
    const std::uint64_t n = inputs.size();
    const std::uint64_t rows = std::uint64_t{1} << n;
    const double r = static_cast<double>(rows);
    const double c = static_cast<double>(n + columns.size());
    // Rows shrink to fit 300 units, header included. Three inputs make 9 lines of 24 units; four
    // make 17 lines of about 17.6. With five, at about 9.1, the font has reached its floor of 8.
    const double h = std::min(300.0 / (r + 1.0), 24.0);
    const double w = std::min(440.0 / c, 72.0);
    const std::string font = font_size_text(std::min(14.0, std::max(8.0, 0.72 * h)));
    const double table_h = h * (r + 1.0);
    const double table_w = w * c;
    const double top = (300.0 - table_h) / 2.0 + 34.0;
    const double left = (520.0 - table_w) / 2.0;
    // Characters that fit a column at about 6.8 units each, but at least 3: a width of 72 allows
    // 10.
    const std::size_t header_chars = std::max<std::size_t>(3, static_cast<std::size_t>(std::floor(w / 6.8)));

    std::string body;
    tn::draw_chart_title(body, title);
    std::vector<std::string> headers = inputs;
    for (const tn::BarSeries& column : columns) headers.push_back(column.name);
    for (std::size_t k = 0; k < headers.size(); ++k)
        append_text(body, "tnp-bt", left + (static_cast<double>(k) + 0.5) * w, top + 0.72 * h, "middle",
                    &font, tn::ellipsize(headers[k], header_chars));
    const double divider = left + static_cast<double>(n) * w;
    body += "<line class=\"tnp-g\" x1=\"" + tn::svg_f1(divider) + "\" y1=\"" + tn::svg_f1(top) + "\" x2=\"" +
            tn::svg_f1(divider) + "\" y2=\"" + tn::svg_f1(top + table_h) + "\"/>";
    body += "<line class=\"tnp-g\" x1=\"" + tn::svg_f1(left) + "\" y1=\"" + tn::svg_f1(top + h) + "\" x2=\"" +
            tn::svg_f1(left + table_w) + "\" y2=\"" + tn::svg_f1(top + h) + "\"/>";
    for (std::uint64_t row = 0; row < rows; ++row) {
        const double y = top + (static_cast<double>(row) + 1.0) * h;
        // The first input is the most significant bit of the row number, so row 6 of three inputs
        // reads 1 1 0.
        for (std::uint64_t j = 0; j < n; ++j)
            append_text(body, "tnp-t", left + (static_cast<double>(j) + 0.5) * w, y + 0.72 * h, "middle",
                        &font, ((row >> (n - 1 - j)) & 1U) ? "1" : "0");
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const double x = left + static_cast<double>(n + k) * w;
            const auto& values = columns[k].values;
            // Tests whether a value is present, not whether it is nonzero: a stored 0 gets its own
            // fill and its number, while an empty or absent entry shows a dash.
            if (row < values.size() && values[row]) {
                const double v = *values[row];
                append_rect(body, v == 0.0 ? "tnp-b4" : "tnp-b", x + 3.0, y + 1.0, w - 6.0, h - 2.0);
                append_text(body, "tnp-bt", x + w / 2.0, y + 0.72 * h, "middle", &font, sig4(v));
            } else {
                append_text(body, "tnp-t", x + w / 2.0, y + 0.72 * h, "middle", &font, "-");
            }
        }
        // Added after the row's cells because SVG paints in document order, which puts the frame
        // on top. A ring beyond the last row matches nothing.
        if (ring && *ring == row) append_rect(body, "tnp-k", left - 2.0, y, table_w + 4.0, h);
    }
    return body;
}

// Values and ring use the row numbering of the truth table, so the same data can feed both
// drawings; only the placement of the cells follows Gray code.
std::string draw_karnaugh_map(const std::vector<std::string>& variables,
                              const std::vector<std::optional<double>>& values,
                              std::optional<std::uint64_t> ring, std::string_view title) {
    const std::uint64_t n = variables.size();
    // The first half of the variables names the rows, and an odd one out goes to the columns:
    // three variables give 2 rows by 4 columns.
    const std::uint64_t rv = n / 2;
    const std::uint64_t cv = n - rv;
    const std::uint64_t rows = std::uint64_t{1} << rv;
    const std::uint64_t cols = std::uint64_t{1} << cv;
    // Side of a square cell, limited by the width, the height and 48 units. Five variables make 4
    // by 8 cells of 47.5.
    const double s = std::min({380.0 / static_cast<double>(cols), 240.0 / static_cast<double>(rows), 48.0});
    const double f = std::min(14.0, std::max(8.0, 0.4 * s));
    const std::string font = font_size_text(f);
    const double grid_w = static_cast<double>(cols) * s;
    const double left = (380.0 - grid_w) / 2.0 + 120.0;

    std::string body;
    tn::draw_chart_title(body, title);
    std::vector<std::string> row_names(variables.begin(),
                                       variables.begin() + static_cast<std::ptrdiff_t>(rv));
    std::vector<std::string> col_names(variables.begin() + static_cast<std::ptrdiff_t>(rv), variables.end());
    body += "<text class=\"tnp-l\" x=\"" + tn::svg_f1(left + grid_w / 2.0) +
            "\" y=\"48\" text-anchor=\"middle\">" + tn::svg_escape(joined(col_names, " ")) + "</text>";
    body += "<text class=\"tnp-l\" x=\"" + tn::svg_f1(left - 40.0) + "\" y=\"" + tn::svg_f1(68.0) +
            "\" text-anchor=\"end\">" + tn::svg_escape(joined(row_names, " ")) + "</text>";
    for (std::uint64_t j = 0; j < cols; ++j)
        append_text(body, "tnp-lt", left + (static_cast<double>(j) + 0.5) * s, 68.0, "middle", nullptr,
                    bits_text(gray(j), cv));
    for (std::uint64_t i = 0; i < rows; ++i) {
        const double y = 74.0 + static_cast<double>(i) * s;
        append_text(body, "tnp-lt", left - 6.0, y + s / 2.0 + 4.0, "end", nullptr, bits_text(gray(i), rv));
        for (std::uint64_t j = 0; j < cols; ++j) {
            const double x = left + static_cast<double>(j) * s;
            // Turns a grid place back into a table row, the row variables being the high bits.
            // With four variables, i = 2 and j = 3 have codes 3 and 2, so p = 3 * 4 + 2 = 14.
            const std::uint64_t p = (gray(i) << cv) | gray(j);
            if (p < values.size() && values[p]) {
                const double v = *values[p];
                // Squares are 2 units smaller than the grid step, which leaves a gap between
                // neighbours; the text is shifted by 1 to stay centred in the smaller square.
                append_rect(body, v == 0.0 ? "tnp-b4" : "tnp-b", x, y, s - 2.0, s - 2.0);
                append_text(body, "tnp-bt", x + s / 2.0 - 1.0, y + s / 2.0 + 0.35 * f, "middle", &font,
                            sig4(v));
            } else {
                append_rect(body, "tnp-f", x, y, s - 2.0, s - 2.0);
            }
            if (ring && *ring == p) append_rect(body, "tnp-k", x - 2.0, y - 2.0, s + 2.0, s + 2.0);
        }
    }
    return body;
}

}  // namespace ee
