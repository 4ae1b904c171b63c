// The figure kit that every figure shares: the SVG document and its style sheet,
// the two number forms of figure markup, the short text routines of titles and
// labels, quantity texts with SI prefixes, and the chart frame with its axes.
// Nothing here fails: a value that cannot be shown becomes "?" or no text.
// The schematic canvas and its symbols are in tn/schematic.hpp.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tn/answer.hpp"

namespace tn {

// Number forms of figure markup ("NaN", "inf" and "-inf" for the non-finite)
std::string svg_num(double x);  // shortest round-trip digits, positional: 280, 0.1, 0.0000001, -0
std::string svg_f1(double x);   // one decimal, correctly rounded, ties to even: 254.0, -0.0
void svg_num_append(std::string& out, double x);
void svg_f1_append(std::string& out, double x);
// %.{digits}g as format_significant writes it ("nan", "inf"); digits below 1 count as 1.
std::string significant_text(double x, int digits);
// What a figure writes: significant_text, except that a value which rounds to 10^4 up to
// 10^6 keeps plain digits ("47000", "11750", not "4.7e+04"), as a resistance or a
// frequency is written by hand, and a whole number there all of them ("-32768").
std::string figure_number_text(double x, int digits);

// Document
std::string svg_escape(std::string_view text);  // & < > and " as entities, in that order
std::string_view figure_style_sheet();          // the 1317 characters embedded in every document
// One figure's whole document, 520 wide; every "CLIPID" of the body becomes "{id}-k".
std::string svg_document(std::string_view id, std::string_view title, std::string_view caption,
                         std::string_view body, double height);

// Texts of titles and labels; lengths are in characters (Unicode scalar values)
std::string ellipsize(std::string_view text, std::size_t n);  // at most n characters, cut ones end "..."
std::string capitalize_first(std::string_view text);          // full upper-case mapping: ß gives SS
std::string decapitalize_first(std::string_view text);        // "Output voltage" -> "output voltage"
std::string lowercase_first(char32_t first, std::string_view rest);
std::string lowercase_first_word(std::string_view text);  // as decapitalize_first
std::string before_parenthesis(std::string_view text);    // "gain (dB)" -> "gain"
bool str_contains(std::string_view text, std::string_view part);
// An axis title with its unit once, as a symbol: ("Frequency of the source in Hz",
// "Hz") -> "Frequency of the source (Hz)", ("Resistance", "ohm") -> "Resistance (Ω)";
// the label alone for no unit or "1".
std::string titled_with_unit(std::string_view label, std::string_view unit);
// The unit as figures write it: "ohm" -> "Ω", others as they are.
std::string_view unit_display_text(std::string_view unit);

// Quantities: "4.7 kΩ", "2.2 µF"; "?" for a value that is not finite
std::string format_quantity(double value, std::string_view unit);
// The display text of the first output named `name`: "yes", "no", 6 digits, the
// string, compact JSON; none for an absent name, null or a non-finite number.
std::optional<std::string> output_text(std::span<const AnswerValue> values, std::string_view name);

// Chart frame: the plot area is x 96..504, y 44..278 of a 520-wide document
struct ChartAxis {
    double min = 0.0;
    double max = 1.0;
    double pixel_from = 0.0;  // pixel of min
    double pixel_to = 0.0;    // pixel of max
    bool log = false;
    bool whole =
        false;  // every value drawn on it is a whole number (a count, a rank): ticks on whole numbers
};
double axis_pixel(const ChartAxis& axis, double v);
std::vector<double> axis_ticks(const ChartAxis& axis);  // increasing; at most 12 linear, 6 logarithmic
// Grid lines and tick labels of each given axis, the frame, the axis titles and the title.
void draw_chart_frame(std::string& body, const std::optional<ChartAxis>& x_axis,
                      const std::optional<ChartAxis>& y_axis, std::string_view x_title,
                      std::string_view y_title, std::string_view title);
void draw_chart_title(std::string& body, std::string_view title);  // nothing for an empty title

}  // namespace tn
