// Heat maps: square cells whose class tells the sign and whose opacity tells the
// size of each entry, with row labels on the left and column labels below.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "figkit/chart_scale.hpp"
#include "py/unicode_props.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace tn {
namespace {

// Draws a matrix as a grid of SVG squares and labels its rows and columns. One pass finds the
// largest finite magnitude, which scales the opacity of the cells; the cell size, taken from the
// matrix shape, then sets positions, fonts and label room. The second drawing function runs the
// first and cuts the outlines of non-finite entries out of its markup, so the two depend on the
// exact text of that outline element. Long column labels lose their front and keep their end.
constexpr std::size_t max_cells_with_text = 144;

// Past this opacity the style sheet's grey cell text fades into the pink or
// violet fill (at 0.9 it cannot be told from it); white reads there, in the dark
// theme as well, whose rewrite leaves white alone.
constexpr double light_text_opacity = 0.6;

std::string_view cell_text_style(double opacity) {
    return opacity >= light_text_opacity ? R"( style="fill:#fff")" : "";
}

// Infinities and NaN are skipped, since one infinity would flatten all other cells to the faintest
// shade. Gives 0 when no entry is finite or all are zero.
double largest_magnitude(const std::vector<std::vector<double>>& matrix) {
    double g = 0.0;
    for (const auto& row : matrix)
        for (const double v : row)
            if (std::isfinite(v)) g = std::max(g, std::fabs(v));
    return g;
}

// Rounds count / 16 up, so at most 16 labels are shown: 16 gives 1, 17 gives 2, 40 gives 3. The
// minimum of 1 keeps the label loops advancing for a count of 0.
std::size_t label_stride(std::size_t count) {
    return std::max<std::size_t>((count + 15) / 16, 1);
}

}  // namespace

std::string draw_heat_map(const std::vector<std::vector<double>>& matrix,
                          const std::vector<std::string>& row_labels,
                          const std::vector<std::string>& column_labels, std::string_view title) {
    std::string body;
    draw_chart_title(body, title);
    const std::size_t rows = matrix.size();
    // The first row alone sets the column count and so the cell size; a longer row would run on
    // past the width planned here.
    const std::size_t columns = matrix.empty() ? 0 : matrix.front().size();
    const double r = static_cast<double>(rows);
    const double c = static_cast<double>(columns);
    // The tighter direction wins, with 70 as the cap. For 10 rows and 4 columns the choices are
    // 98.5, 25.4 and 70, so cells are 25.4 wide and the grid starts at x = 256.2.
    const double cell = std::min({394.0 / c, 254.0 / r, 70.0});
    const double left = (394.0 - c * cell) / 2.0 + 110.0;  // centred in x 110 to 504
    const double g = largest_magnitude(matrix);
    const double cell_font = std::clamp(0.32 * cell, 8.0, 14.0);
    const bool cell_texts = rows * columns <= max_cells_with_text;

    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < matrix[i].size(); ++j) {
            const double v = matrix[i][j];
            const double x = left + static_cast<double>(j) * cell;
            const double y = 52.0 + static_cast<double>(i) * cell;
            if (!std::isfinite(v)) {
                // draw_matrix_heat_map finds these elements by their opening text and their "/>",
                // so keep the class first and the element self-closing.
                body += fmt::format(R"(<rect class="tnp-f" x="{}" y="{}" width="{}" height="{}"/>)",
                                    svg_f1(x), svg_f1(y), svg_f1(cell), svg_f1(cell));
                continue;
            }
            // Runs from 0.12 for a zero to 0.90 for the largest magnitude, so a zero entry stays
            // visible and differs from a missing one. The test on g avoids dividing by zero.
            const double opacity = g > 0.0 ? std::fabs(v) * 0.78 / g + 0.12 : 0.12;
            body +=
                fmt::format(R"(<rect class="{}" x="{}" y="{}" width="{}" height="{}" fill-opacity="{}"/>)",
                            v < 0.0 ? "tnp-hn" : "tnp-hp", svg_f1(x), svg_f1(y), svg_f1(cell - 1.0),
                            svg_f1(cell - 1.0), chart::fixed_text(opacity, 2));
            if (cell_texts)
                body += fmt::format(
                    R"(<text class="tnp-ht"{} x="{}" y="{}" text-anchor="middle" font-size="{}">{}</text>)",
                    cell_text_style(opacity), svg_f1(x + cell / 2.0),
                    svg_f1(y + cell / 2.0 + 0.35 * cell_font), chart::fixed_text(cell_font, 0),
                    svg_escape(figure_number_text(v, 3)));
        }
    }

    const std::string label_font = chart::fixed_text(std::clamp(0.6 * cell, 8.0, 12.0), 0);
    for (std::size_t i = 0; i < row_labels.size(); i += label_stride(rows))
        body +=
            fmt::format(R"(<text class="tnp-lt" x="{}" y="{}" text-anchor="end" font-size="{}">{}</text>)",
                        svg_f1(left - 5.0), svg_f1(52.0 + (static_cast<double>(i) + 0.5) * cell + 4.0),
                        label_font, svg_escape(ellipsize(row_labels[i], 10)));
    // Room of the labelled columns at about 7.5 units a character.
    const std::size_t column_stride = label_stride(columns);
    // For 40 columns in cells 9.85 wide, every third is labelled: 29.55 / 7.5 rounds down to 3
    // characters.
    const auto room = std::floor(cell * static_cast<double>(column_stride) / 7.5);
    const auto limit = static_cast<std::size_t>(std::clamp(room, 2.0, 8.0));
    for (std::size_t j = 0; j < column_labels.size(); j += column_stride)
        body +=
            fmt::format(R"(<text class="tnp-lt" x="{}" y="{}" text-anchor="middle" font-size="{}">{}</text>)",
                        svg_f1(left + (static_cast<double>(j) + 0.5) * cell), svg_f1(52.0 + r * cell + 15.0),
                        label_font, svg_escape(ellipsize_front(column_labels[j], limit)));
    return body;
}

std::string draw_matrix_heat_map(const std::vector<std::vector<double>>& matrix,
                                 const std::vector<std::string>& row_labels,
                                 const std::vector<std::string>& column_labels, std::string_view title) {
    // An empty matrix or first row gives an empty body, without even a title.
    if (matrix.empty() || matrix.front().empty()) return {};
    const std::string drawn = draw_heat_map(matrix, row_labels, column_labels, title);
    // A missing entry is an empty place: its outline goes.
    constexpr std::string_view outline = R"(<rect class="tnp-f")";
    std::string body;
    std::size_t at = 0;
    while (at < drawn.size()) {
        const std::size_t start = drawn.find(outline, at);
        if (start == std::string::npos) {
            body.append(drawn, at);
            break;
        }
        // Copies the stretch before the outline, then resumes just behind its "/>".
        body.append(drawn, at, start - at);
        const std::size_t end = drawn.find("/>", start);
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return body;
}

// Keeps the last n - 2 characters behind two dots: "temperature" with n = 8 drops 5 and gives
// "..rature". A bound below 2 is raised to 2, where a longer text becomes just the dots.
std::string ellipsize_front(std::string_view text, std::size_t n) {
    n = std::max<std::size_t>(n, 2);
    const std::size_t count = utf8_length(text);
    if (count <= n) return std::string(text);
    std::size_t skip = count - (n - 2);  // characters to drop from the front
    std::size_t at = 0;
    while (skip > 0) {
        // Steps over one lead byte, then over its continuation bytes (10xxxxxx), so the cut falls
        // between characters of well-formed UTF-8.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        --skip;
    }
    return ".." + std::string(text.substr(at));
}

}  // namespace tn
