// Which list figure an answer gets: a strictly increasing list of four or more
// is the x axis of the non-integer lists beside it; otherwise the first list
// and up to two related ones go over the entry number.
#include "figures/series_figure.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "figures/answer_bars.hpp"
#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "figures/structure_inputs.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"
#include "tn/unicode_text.hpp"

namespace tn {
namespace {

// Lists outside 2 to 400 entries are ignored for every list figure. Up to 40 entries a list is
// drawn as bars when it goes over the entry number, and with stems when it is paired with an x
// list.
constexpr std::size_t least_list_entries = 2;
constexpr std::size_t most_list_entries = 400;
constexpr std::size_t most_series = 3;
constexpr std::size_t most_bar_entries = 40;
constexpr std::size_t most_stems = 40;
constexpr std::size_t most_dots = 200;

// Points into the plan's outputs, so the plan must outlive it; the entries are its own converted
// numbers.
struct NumericList {
    const OutputRecord* output;
    std::vector<double> entries;
};

// Keeps the order of the outputs, which matters later: the first list becomes the reference when
// no pairing is found. A list that json_numbers cannot convert is left out whole.
std::vector<NumericList> numeric_lists(const FigurePlan& plan) {
    std::vector<NumericList> lists;
    for (const OutputRecord& output : plan.outputs) {
        if (!output.value.is_array()) continue;
        const auto& items = output.value.items();
        if (items.size() < least_list_entries || items.size() > most_list_entries) continue;
        if (auto entries = json_numbers(items)) lists.push_back({&output, std::move(*entries)});
    }
    return lists;
}

// Judged by value, not by how it was written: 4.0 and 7.0 are whole, and a single 7.5 makes the
// list a measured one.
bool is_whole_list(const std::vector<double>& entries) {
    return std::all_of(entries.begin(), entries.end(), [](double v) { return v == std::trunc(v); });
}

// The negated comparison also rejects NaN, besides duplicates: 1, 2, 2, 3 fails at the second 2.
bool is_strictly_increasing(const std::vector<double>& entries) {
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (!(entries[i] > entries[i - 1])) return false;
    return true;
}

// Two symbols under three bytes, such as x and y, always match, as they are too short to compare.
// Longer ones must share more than two characters at the front or the back: force_x and force_y
// share six, while max and min share one and fail. Decoding first makes a multi-byte letter count
// as one character.
bool are_similar_symbols(std::string_view a, std::string_view b) {
    if (a.size() < 3 && b.size() < 3) return true;
    if (a == b) return true;
    const auto ca = utf8_decode(a);
    const auto cb = utf8_decode(b);
    const std::size_t shorter = std::min(ca.size(), cb.size());
    std::size_t front = 0;
    while (front < shorter && ca[front] == cb[front]) ++front;
    std::size_t back = 0;
    while (back < shorter && ca[ca.size() - 1 - back] == cb[cb.size() - 1 - back]) ++back;
    return front > 2 || back > 2;
}

// Related lists share one axis and one set of entry numbers, so length and unit must agree
// exactly. Mixing whole counts with measured values is refused too.
bool is_related(const NumericList& candidate, const NumericList& reference) {
    return candidate.entries.size() == reference.entries.size() &&
           candidate.output->unit == reference.output->unit &&
           is_whole_list(candidate.entries) == is_whole_list(reference.entries) &&
           are_similar_symbols(candidate.output->symbol, reference.output->symbol);
}

std::string output_axis_title(const FigurePlan& plan, const OutputRecord& output) {
    return target_label(plan.outputs, PlotTarget::scalar(output.symbol));
}

std::string joined_symbols(const std::vector<const NumericList*>& lists, std::string_view separator) {
    std::string out;
    for (const NumericList* list : lists) {
        if (!out.empty()) out += separator;
        out += list->output->symbol;
    }
    return out;
}

// Adds 6 percent at both ends, so 0 to 10 becomes -0.6 to 10.6. A range without length is widened
// first, since an axis needs a nonzero span: 5 to 5 becomes 4.5 to 5.5 and then 4.44 to 5.56, and
// 0 to 0 starts from -1 to 1.
std::pair<double, double> padded_range(double lo, double hi) {
    if (!(lo < hi) || !std::isfinite(hi - lo)) {
        const double t = lo == 0.0 ? 1.0 : 0.1 * std::fabs(lo);
        lo -= t;
        hi += t;
    }
    const double pad = 0.06 * (hi - lo);
    return {lo - pad, hi + pad};
}

// The index wraps after four, and taking the array by reference to exactly four entries lets the
// compiler reject a table of another length.
const char* indexed_class(const char* const (&classes)[4], std::size_t i) {
    return classes[i % 4];
}
// The same index in the three tables belongs to the same series, so its line, dots and legend
// swatch match. Reordering one table alone would break that.
constexpr const char* line_classes[4] = {"tnp-c", "tnp-c2", "tnp-c3", "tnp-c4"};
constexpr const char* dot_classes[4] = {"tnp-d", "tnp-d2", "tnp-d3", "tnp-d4"};
constexpr const char* bar_classes[4] = {"tnp-b", "tnp-b2", "tnp-b3", "tnp-b4"};

// One strictly increasing list as the x axis of lists of measured values.
std::optional<FigureBody> paired_figure(const FigurePlan& plan, const NumericList& x,
                                        const std::vector<const NumericList*>& ys) {
    auto [x_lo, x_hi] = std::minmax_element(x.entries.begin(), x.entries.end());
    // Starting from the infinities lets the first value set both ends; all y lists then share one
    // range, so their curves can be compared on one axis.
    double y_lo = INFINITY;
    double y_hi = -INFINITY;
    for (const NumericList* y : ys)
        for (double v : y->entries) {
            y_lo = std::min(y_lo, v);
            y_hi = std::max(y_hi, v);
        }
    const auto [x_min, x_max] = padded_range(*x_lo, *x_hi);
    const auto [y_min, y_max] = padded_range(y_lo, y_hi);
    const ChartAxis x_axis{x_min, x_max, 96.0, 504.0, false};
    // The pixels run from 278 down to 44 because y grows downwards in SVG, which puts the smallest
    // value at the bottom.
    const ChartAxis y_axis{y_min, y_max, 278.0, 44.0, false};
    const std::string x_title = output_axis_title(plan, *x.output);
    // Lists paired with the same x are not required to share a unit, so several of them get a
    // neutral title.
    const std::string y_title = ys.size() == 1 ? output_axis_title(plan, *ys.front()->output) : "Value";

    std::string body;
    draw_chart_frame(body, x_axis, y_axis, x_title, y_title, plan.phrase);
    // Stems start at the pixel of value 0 and not at the frame's edge, so their length and
    // direction show size and sign.
    const double y0 = axis_pixel(y_axis, 0.0);
    const std::size_t n = x.entries.size();
    for (std::size_t i = 0; i < ys.size(); ++i) {
        std::vector<std::optional<ChartPoint>> points;
        for (std::size_t k = 0; k < n; ++k) points.emplace_back(ChartPoint{x.entries[k], ys[i]->entries[k]});
        body += fmt::format(R"(<path class="{}" d="{}"/>)", indexed_class(line_classes, i),
                            line_path_data(points, x_axis, y_axis));
        for (std::size_t k = 0; k < std::min(n, most_dots); ++k) {
            const double px = axis_pixel(x_axis, x.entries[k]);
            const double py = axis_pixel(y_axis, ys[i]->entries[k]);
            // Stems would merge into a solid block on long lists, so from 41 points on only the
            // dots and the line remain.
            if (n <= most_stems)
                body += fmt::format(R"(<line class="tnp-g" x1="{}" y1="{}" x2="{}" y2="{}"/>)", svg_f1(px),
                                    svg_f1(y0), svg_f1(px), svg_f1(py));
            body += fmt::format(R"(<circle class="{}" cx="{}" cy="{}" r="3.5"/>)",
                                indexed_class(dot_classes, i), svg_f1(px), svg_f1(py));
        }
    }
    // A single list is already named by the y axis title.
    if (ys.size() > 1) {
        std::vector<LegendEntry> legend;
        for (std::size_t i = 0; i < ys.size(); ++i)
            legend.push_back({ys[i]->output->symbol, indexed_class(bar_classes, i)});
        draw_chart_legend(body, legend);
    }
    FigureBody figure;
    figure.body = std::move(body);
    figure.title = fmt::format("{} against {}", ellipsize(before_parenthesis(y_title), 50),
                               lowercase_first_word(ellipsize(before_parenthesis(x_title), 50)));
    figure.caption = fmt::format("The computed {} plotted against {} ({} points, from your inputs).",
                                 joined_symbols(ys, " and "), x.output->symbol, n);
    return figure;
}

// Labels come from the first output that is a list of n strings, so names computed beside the
// numbers appear under the bars. One entry that is not a string disqualifies a list. Without such
// a list the labels are 1 to n.
std::vector<std::string> entry_categories(const FigurePlan& plan, std::size_t n) {
    for (const OutputRecord& output : plan.outputs) {
        if (!output.value.is_array() || output.value.items().size() != n) continue;
        const auto& items = output.value.items();
        if (!std::all_of(items.begin(), items.end(), [](const JsonValue& v) { return v.is_string(); }))
            continue;
        std::vector<std::string> labels;
        for (const JsonValue& item : items) labels.push_back(ellipsize(item.as_string(), 10));
        return labels;
    }
    std::vector<std::string> labels;
    for (std::size_t i = 1; i <= n; ++i) labels.push_back(std::to_string(i));
    return labels;
}

// The first list with up to two related lists, over the entry number.
FigureBody related_figure(const FigurePlan& plan, const std::vector<const NumericList*>& lists) {
    // The caller passes at least one list, all of the same length as the first, so n serves as the
    // index limit for every one of them.
    const NumericList& reference = *lists.front();
    const std::size_t n = reference.entries.size();
    const std::string& unit = reference.output->unit;
    // is_related has already made the units equal, so the reference's unit holds for all lists. An
    // empty unit and the unit 1 both mean a plain number and are not shown.
    const std::string y_title = lists.size() == 1               ? output_axis_title(plan, *reference.output)
                                : (unit.empty() || unit == "1") ? std::string("Value")
                                                                : fmt::format("Value ({})", unit);
    FigureBody figure;
    if (n > most_bar_entries) {
        std::vector<LineSeries> series;
        for (const NumericList* list : lists) {
            LineSeries line{list->output->symbol, {}};
            // Entries are numbered from 1 to agree with the axis range of 1 to n and with the
            // default bar labels.
            for (std::size_t i = 0; i < n; ++i)
                line.points.emplace_back(ChartPoint{static_cast<double>(i + 1), list->entries[i]});
            series.push_back(std::move(line));
        }
        figure.body = draw_line_chart(series, {}, 1.0, static_cast<double>(n), "Entry", y_title, std::nullopt,
                                      "", plan.phrase, true, false, false);
    } else {
        std::vector<BarSeries> series;
        for (const NumericList* list : lists) {
            BarSeries bars{list->output->symbol, {}};
            for (double v : list->entries) bars.values.emplace_back(v);
            series.push_back(std::move(bars));
        }
        figure.body = draw_bar_chart(entry_categories(plan, n), series, {}, "Entry", y_title, plan.phrase);
    }
    figure.title = lists.size() == 1 ? computed_heading(before_parenthesis(y_title))
                                     : fmt::format("The computed {}", joined_symbols(lists, ", "));
    std::string firsts;
    // The caption quotes at most eight values, all from the reference list; with 12 entries it
    // shows eight and then the dots.
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 8); ++i) {
        if (i > 0) firsts += ", ";
        firsts += figure_number_text(reference.entries[i], 4);
    }
    // With several lists the text also names the list whose values are quoted, since the numbers
    // alone would not tell.
    figure.caption = fmt::format(
        "Every entry of {} as computed for your inputs ({} entries{}: {}{}).", joined_symbols(lists, ", "), n,
        lists.size() == 1 ? std::string() : fmt::format(", {} first", reference.output->symbol), firsts,
        n >= 9 ? ", ..." : "");
    return figure;
}

// Spaces, digits and punctuation are dropped so that letters line up by position even when the
// output is spaced differently: "Hi, Bob" becomes "HiBob".
std::string ascii_letters(std::string_view text) {
    std::string out;
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
    return out;
}

// Reads b at every index of a, so b must be at least as long; the caller compares the sizes first.
bool differ_ignoring_case(const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return true;
    return false;
}

constexpr std::size_t least_shift_letters = 2;
constexpr std::size_t most_shift_letters = 400;
constexpr std::size_t most_shift_bars = 40;

}  // namespace

// Tries each text input against each string output in order and draws the first pair that fits;
// nothing is drawn when none does.
std::optional<FigureBody> draw_letter_shift_figure(const FigurePlan& plan) {
    for (const NamedInput& input : plan.inputs) {
        const InputDescriptor* descriptor = find_descriptor(plan, input.name);
        if (descriptor == nullptr || descriptor->type != "text") continue;
        const auto text = input_value_text(input.value);
        if (!text) continue;
        const std::string in = ascii_letters(*text);
        for (const OutputRecord& output : plan.outputs) {
            if (!output.value.is_string()) continue;
            const std::string out = ascii_letters(output.value.as_string());
            // The size test has to come first, because the comparison at the end indexes both
            // texts together. That last test rejects an output that merely repeats the input or
            // changes its case, where all bars would be zero.
            if (out.size() != in.size() || in.size() < least_shift_letters ||
                in.size() > most_shift_letters || !differ_ignoring_case(in, out))
                continue;
            std::vector<std::string> labels;
            std::vector<double> shifts;
            for (std::size_t i = 0; i < std::min(in.size(), most_shift_bars); ++i) {
                // The remainder of a negative number is negative in C++, so 26 is added and the
                // remainder taken again: Y to B is -23, then 3. The result lies between 0 and 25.
                const int shift = ((ascii_upper(out[i]) - ascii_upper(in[i])) % 26 + 26) % 26;
                labels.push_back(std::string{in[i], out[i]});
                shifts.push_back(shift);
            }
            FigureBody figure;
            figure.body = draw_simple_bar_chart(labels, shifts, {}, "Letter (in, out)",
                                                "Shift in the alphabet", plan.phrase);
            figure.title = fmt::format("How far each letter of {} moves", input.name);
            // The count of 40 in the caption is written out, so it must be changed together with
            // most_shift_bars.
            figure.caption = fmt::format(
                "For each letter of {} and the same position of {}: how many places along the alphabet (A to Z, wrapping round) it moved{}.",
                input.name, output.symbol, in.size() > most_shift_bars ? " (first 40 letters)" : "");
            return figure;
        }
    }
    return std::nullopt;
}

std::optional<FigureBody> draw_series_figure(const FigurePlan& plan) {
    // The vectors built below hold pointers into this one, so it must stay unchanged until the
    // figure is drawn.
    const std::vector<NumericList> lists = numeric_lists(plan);
    if (lists.empty()) return std::nullopt;
    for (const NumericList& x : lists) {
        if (x.entries.size() < 4 || !is_strictly_increasing(x.entries)) continue;
        std::vector<const NumericList*> ys;
        // Whole-number lists are left out because they are often counts or indices that suit bars
        // better. With t = 0, 1, 2, 3 and v = 0.5, 1.2, 1.9, 2.4, v is drawn against t; two whole
        // lists find no partner and go to the entry-number figure.
        for (const NumericList& y : lists)
            if (ys.size() < most_series && y.output->symbol != x.output->symbol &&
                y.entries.size() == x.entries.size() && !is_whole_list(y.entries))
                ys.push_back(&y);
        if (!ys.empty()) return paired_figure(plan, x, ys);
    }
    // Reached only when no increasing list found a partner. Relation is tested against the first
    // list alone, not between the added ones.
    std::vector<const NumericList*> related{&lists.front()};
    for (std::size_t i = 1; i < lists.size() && related.size() < most_series; ++i)
        if (is_related(lists[i], lists.front())) related.push_back(&lists[i]);
    return related_figure(plan, related);
}

}  // namespace tn
