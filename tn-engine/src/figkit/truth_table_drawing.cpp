// Truth tables and Karnaugh maps as figure bodies. Rows count in plain binary
// order; the map's headers run in Gray order so that neighbouring cells differ
// in one variable.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"
#include "tn/truth_chart.hpp"

namespace tn {
namespace {

// Rounds to a whole number, so a size of 12.7 is written as 13.
std::string font_size_text(double f) {
    return fmt::format("{:.0f}", f);
}

std::string value_text(double v) {
    return svg_escape(figure_number_text(v, 4));
}

// Zero, negative zero included, gets a class of its own so that it stands apart from other values.
const char* value_cell_class(double v) {
    return v == 0.0 ? "tnp-b4" : "tnp-b";
}

// Gives 0, 1, 3, 2 for i = 0 to 3. Over a full power of two the last code also differs from the
// first in one bit, so opposite edges of the map are neighbours too.
std::uint64_t gray(std::uint64_t i) {
    return i ^ (i / 2);
}

// Inserts the text as it is, so callers must escape names and values first. y is the baseline, not
// the middle of the text.
void append_centred_text(std::string& body, const char* cls, double x, double y, const std::string& font,
                         const std::string& text) {
    body += fmt::format(R"(<text class="{}" x="{}" y="{}" text-anchor="middle" font-size="{}">{}</text>)",
                        cls, svg_f1(x), svg_f1(y), font, text);
}

}  // namespace

// Highest bit first, padded with zeros: 2 at width 3 gives "010". Bits above the width are
// dropped, and width 0 gives an empty string. The test against 64 comes before the shift because
// shifting a 64-bit value that far is undefined.
std::string bits_text(std::uint64_t value, std::size_t width) {
    std::string out;
    for (std::size_t i = width; i > 0; --i) out += (i - 1 < 64 && ((value >> (i - 1)) & 1U) != 0) ? '1' : '0';
    return out;
}

std::string draw_truth_table(const std::vector<std::string>& inputs, const std::vector<BarSeries>& columns,
                             std::optional<std::size_t> ring, const std::string& title) {
    const std::size_t n = inputs.size();
    // One row per combination of inputs, so the count doubles with each input; n must stay below
    // the bit width of size_t. With no inputs one row remains.
    const std::size_t rows = std::size_t{1} << n;
    const std::size_t cols = n + columns.size();
    // The header counts as a row. Three inputs make 9 rows, capped at 24 each; four make 17 rows
    // of about 17.6, filling the 300 available.
    const double h = std::min(300.0 / static_cast<double>(rows + 1), 24.0);
    // The lower limit of 1 avoids dividing by zero when there are no columns.
    const double w = std::min(440.0 / static_cast<double>(std::max<std::size_t>(cols, 1)), 72.0);
    const std::string font = font_size_text(std::min(14.0, std::max(8.0, 0.72 * h)));
    const double height = h * static_cast<double>(rows + 1);
    const double width = w * static_cast<double>(cols);
    // Centres the table in the 300 units below y = 34: three inputs give a height of 216 and a top
    // of 76.
    const double top = (300.0 - height) / 2.0 + 34.0;
    const double left = (520.0 - width) / 2.0;

    std::string body;
    draw_chart_title(body, title);
    // Allows about 6.8 units per character and at least 3 characters: a column 72 wide holds 10.
    const auto name_limit = static_cast<std::size_t>(std::max(3.0, std::floor(w / 6.8)));
    for (std::size_t c = 0; c < cols; ++c) {
        const std::string& name = c < n ? inputs[c] : columns[c - n].name;
        append_centred_text(body, "tnp-bt", left + (static_cast<double>(c) + 0.5) * w, top + 0.72 * h, font,
                            svg_escape(ellipsize(name, name_limit)));
    }
    // This line parts the inputs from the outputs; the next one runs under the header.
    const double border = left + static_cast<double>(n) * w;
    body += fmt::format(R"(<line class="tnp-g" x1="{}" y1="{}" x2="{}" y2="{}"/>)", svg_f1(border),
                        svg_f1(top), svg_f1(border), svg_f1(top + height));
    body += fmt::format(R"(<line class="tnp-g" x1="{}" y1="{}" x2="{}" y2="{}"/>)", svg_f1(left),
                        svg_f1(top + h), svg_f1(left + width), svg_f1(top + h));
    for (std::size_t r = 0; r < rows; ++r) {
        const double yr = top + static_cast<double>(r + 1) * h;
        const double ty = yr + 0.72 * h;
        // The first input is the highest bit of the row number: row 6 of three inputs reads 1, 1,
        // 0.
        for (std::size_t j = 0; j < n; ++j)
            append_centred_text(body, "tnp-t", left + (static_cast<double>(j) + 0.5) * w, ty, font,
                                ((r >> (n - 1 - j)) & 1U) != 0 ? "1" : "0");
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const double xk = left + static_cast<double>(n + k) * w;
            const auto& values = columns[k].values;
            // A column may be shorter than the table or have gaps; both show a dash.
            if (r < values.size() && values[r].has_value()) {
                const double v = *values[r];
                // The rectangle goes in before its text because SVG paints later elements on top.
                body += fmt::format(R"(<rect class="{}" x="{}" y="{}" width="{}" height="{}"/>)",
                                    value_cell_class(v), svg_f1(xk + 3.0), svg_f1(yr + 1.0), svg_f1(w - 6.0),
                                    svg_f1(h - 2.0));
                append_centred_text(body, "tnp-bt", xk + w / 2.0, ty, font, value_text(v));
            } else {
                append_centred_text(body, "tnp-t", xk + w / 2.0, ty, font, "-");
            }
        }
        // ring is a row number counted from 0 without the header; one past the last row draws
        // nothing.
        if (ring && *ring == r)
            body += fmt::format(R"(<rect class="tnp-k" x="{}" y="{}" width="{}" height="{}"/>)",
                                svg_f1(left - 2.0), svg_f1(yr), svg_f1(width + 4.0), svg_f1(h));
    }
    return body;
}

std::string draw_karnaugh_map(const std::vector<std::string>& variables,
                              const std::vector<std::optional<double>>& values,
                              std::optional<std::size_t> ring, const std::string& title) {
    const std::size_t n = variables.size();
    // With an odd count the columns take the extra variable: three variables give 2 rows and 4
    // columns.
    const std::size_t rv = n / 2;
    const std::size_t cv = n - rv;
    const std::size_t rows = std::size_t{1} << rv;
    const std::size_t cols = std::size_t{1} << cv;
    // The cells are square, sized by the tighter direction and capped at 48. Six variables make an
    // 8 by 8 grid: 47.5 fits across but 30 down, so s = 30.
    const double s = std::min({380.0 / static_cast<double>(cols), 240.0 / static_cast<double>(rows), 48.0});
    const double f = std::min(14.0, std::max(8.0, 0.4 * s));
    const std::string font = font_size_text(f);
    const double grid = static_cast<double>(cols) * s;
    const double left = (380.0 - grid) / 2.0 + 120.0;

    // The column variables head the grid, the row variables stand beside it.
    const std::span<const std::string> names(variables);
    std::string body;
    draw_chart_title(body, title);
    body += fmt::format(R"(<text class="tnp-l" x="{}" y="48" text-anchor="middle">{}</text>)",
                        svg_f1(left + grid / 2.0), svg_escape(text_join(names.subspan(rv), " ")));
    // Ends 40 left of the grid, which leaves room for the row codes that end 6 left of it.
    body += fmt::format(R"(<text class="tnp-l" x="{}" y="{}" text-anchor="end">{}</text>)",
                        svg_f1(left - 40.0), svg_f1(68.0), svg_escape(text_join(names.first(rv), " ")));
    for (std::size_t j = 0; j < cols; ++j)
        body += fmt::format(R"(<text class="tnp-lt" x="{}" y="{}" text-anchor="middle">{}</text>)",
                            svg_f1(left + (static_cast<double>(j) + 0.5) * s), svg_f1(68.0),
                            bits_text(gray(j), cv));
    for (std::size_t i = 0; i < rows; ++i) {
        const double yi = 74.0 + static_cast<double>(i) * s;
        body += fmt::format(R"(<text class="tnp-lt" x="{}" y="{}" text-anchor="end">{}</text>)",
                            svg_f1(left - 6.0), svg_f1(yi + s / 2.0 + 4.0), bits_text(gray(i), rv));
        for (std::size_t j = 0; j < cols; ++j) {
            const double xj = left + static_cast<double>(j) * s;
            // Turns the grid position back into a plain binary index, with the row variables as
            // the high bits, as in the truth table's rows. With four variables, row 2 and column 3
            // have codes 11 and 10, so p = 14.
            const std::size_t p = (gray(i) << cv) | gray(j);
            if (p < values.size() && values[p].has_value()) {
                const double v = *values[p];
                body += fmt::format(R"(<rect class="{}" x="{}" y="{}" width="{}" height="{}"/>)",
                                    value_cell_class(v), svg_f1(xj), svg_f1(yi), svg_f1(s - 2.0),
                                    svg_f1(s - 2.0));
                // The drawn square is 2 smaller than the cell pitch, so its centre lies 1 left of
                // s / 2.
                append_centred_text(body, "tnp-bt", xj + s / 2.0 - 1.0, yi + s / 2.0 + 0.35 * f, font,
                                    value_text(v));
            } else {
                // A missing value keeps its square, in another class and without text, so the grid
                // stays whole.
                body += fmt::format(R"(<rect class="tnp-f" x="{}" y="{}" width="{}" height="{}"/>)",
                                    svg_f1(xj), svg_f1(yi), svg_f1(s - 2.0), svg_f1(s - 2.0));
            }
            // ring is compared with the binary index, not the place in the grid. The frame clears
            // the drawn square by 2 on each side.
            if (ring && *ring == p)
                body += fmt::format(R"(<rect class="tnp-k" x="{}" y="{}" width="{}" height="{}"/>)",
                                    svg_f1(xj - 2.0), svg_f1(yi - 2.0), svg_f1(s + 2.0), svg_f1(s + 2.0));
        }
    }
    return body;
}

}  // namespace tn
