// Value bars: at most 30 dictionary entries or 12 same-unit outputs, labels cut
// short, with every value also written out in the caption.
#include "figures/answer_bars.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace tn {

namespace {

// Two limits work differently: a dictionary with more than 30 members is passed over whole, while
// a unit group with more than 12 outputs is drawn with its first 12.
constexpr std::size_t most_entries = 30;
constexpr std::size_t most_value_bars = 12;
constexpr std::size_t entry_label_length = 10;
constexpr std::size_t symbol_label_length = 12;
constexpr std::size_t heading_length = 70;

struct NumericOutput {
    // Points into plan.outputs, so the plan has to outlive the list and its outputs must not be
    // moved meanwhile.
    const OutputRecord* record;
    double value;
};

// An object with both "re" and "im" is a complex number, not a table of values.
bool is_entry_table(const JsonValue& value) {
    // An empty object passes here too; draw_bars_figure turns it away by its count of bars.
    return value.is_object() && !(value.find("re") != nullptr && value.find("im") != nullptr);
}

std::vector<NumericOutput> numeric_outputs(const FigurePlan& plan) {
    std::vector<NumericOutput> numeric;
    for (const OutputRecord& r : plan.outputs)
        if (const std::optional<double> v = json_finite_number(r.value)) numeric.push_back({&r, *v});
    return numeric;
}

// The largest group of one unit; between equal sizes the unit met first wins.
std::vector<NumericOutput> largest_unit_group(const std::vector<NumericOutput>& numeric) {
    std::vector<NumericOutput> best;
    std::vector<std::string_view> seen;
    for (const NumericOutput& n : numeric) {
        const std::string_view unit = n.record->unit;
        if (std::ranges::find(seen, unit) != seen.end()) continue;
        seen.push_back(unit);
        std::vector<NumericOutput> group;
        for (const NumericOutput& m : numeric)
            if (m.record->unit == unit) group.push_back(m);
        // The strict comparison is what keeps the first unit on a tie: with units V, A, V, A both
        // groups hold two and V stays. Using >= would let A win.
        if (group.size() > best.size()) best = std::move(group);
    }
    return best;
}

std::string value_axis_title(std::string_view unit) {
    return titled_with_unit("Value", unit);
}

}  // namespace

// The label is cut to 70 characters before the wording is chosen, so the added words come on top
// of that length. "the gain" becomes "The gain, as computed", which avoids "The computed the
// gain"; a label without the article gets "The computed" in front.
std::string computed_heading(std::string_view label) {
    const std::string t = ellipsize(label, heading_length);
    const std::string start = ascii_lower(std::string_view(t).substr(0, 4));
    if (start == "the ") return capitalize_first(t) + ", as computed";
    return "The computed " + lowercase_first_word(t);
}

std::optional<FigureBody> draw_bars_figure(const FigurePlan& plan, std::size_t least) {
    for (const OutputRecord& r : plan.outputs) {
        if (!is_entry_table(r.value)) continue;
        const std::vector<JsonMember>& members = r.value.members();
        // This counts all members, numeric or not. It is a cheap first test, and the bars that
        // really result are counted again after the loop.
        if (members.size() < least || members.size() > most_entries) continue;
        std::vector<std::string> categories;
        BarSeries series{r.symbol, {}};
        std::vector<std::string> items;
        for (const JsonMember& m : members) {
            const std::optional<double> v = json_finite_number(m.value);
            // Skipping before the three push_back calls keeps categories, values and caption items
            // in step, one of each per bar.
            if (!v) continue;
            categories.push_back(ellipsize(m.key, entry_label_length));
            series.values.push_back(*v);
            // The caption takes the full key, because the bar's label may have been cut to 10
            // characters.
            items.push_back(m.key + " " + figure_number_text(*v, 4));
        }
        // With least = 2, the members {a: 1, b: "x"} pass the size test but leave one bar, so the
        // search moves on to the next output. The empty test matters when least is 0.
        if (categories.size() < least || categories.empty()) continue;
        const std::string y_title = target_label(plan.outputs, PlotTarget::scalar(r.symbol));
        std::string body = draw_bar_chart(categories, {series}, {}, "", y_title, plan.phrase);
        // A chart that comes back empty ends the search; later dictionaries are not tried.
        if (body.empty()) return std::nullopt;
        const std::string label = before_parenthesis(y_title);
        return FigureBody{computed_heading(label), std::move(body),
                          capitalize_first(label) + " for your inputs: " + text_join(items, ", ") + "."};
    }
    return std::nullopt;
}

std::optional<FigureBody> draw_value_bars(const FigurePlan& plan, std::size_t least) {
    const std::vector<NumericOutput> group = largest_unit_group(numeric_outputs(plan));
    // The empty test is needed even when least is 0, since group.front() is read below.
    if (group.empty() || group.size() < least) return std::nullopt;
    std::vector<std::string> categories;
    BarSeries series{"", {}};
    std::vector<std::string> items;
    // Only the drawing stops at 12 bars. The comparison with least above and the single-answer
    // wording below use the size of the whole group.
    for (std::size_t i = 0; i < group.size() && i < most_value_bars; ++i) {
        const OutputRecord& r = *group[i].record;
        categories.push_back(ellipsize(r.symbol, symbol_label_length));
        series.values.push_back(group[i].value);
        items.push_back(r.symbol + " (" + (r.meaning.empty() ? r.symbol : r.meaning) +
                        ") = " + figure_number_text(group[i].value, 4));
    }
    std::string body = draw_bar_chart(categories, {series}, {}, "",
                                      value_axis_title(group.front().record->unit), plan.phrase);
    if (body.empty()) return std::nullopt;
    // A lone output is titled by its own label, while several share a general title because no one
    // label fits them all.
    const bool single = group.size() == 1;
    const std::string title = single ? computed_heading(before_parenthesis(target_label(
                                           plan.outputs, PlotTarget::scalar(group.front().record->symbol))))
                                     : "The computed values side by side";
    const std::string prefix = single ? "The answer" : "Every answer of one unit";
    return FigureBody{title, std::move(body), prefix + " for your inputs: " + text_join(items, "; ") + "."};
}

}  // namespace tn
