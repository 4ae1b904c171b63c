// Which outputs of an answer the figures are about: the primary output, the
// numbers a sweep plots, the discrete output worth watching, the phrase that
// states the answer, and the outputs each probe is compared on.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "figures/sweep_inputs.hpp"
#include "pack/pack.hpp"
#include "py/unicode_props.hpp"
#include "tn/figure_kit.hpp"
#include "tn/find_by_key.hpp"

namespace tn {

namespace {

constexpr std::size_t most_plot_targets_same_unit = 3;
// These two limits act together: a list of up to 6 entries is plotted by its first 4, and a longer
// one is not plotted at all.
constexpr std::size_t most_list_targets = 4;
constexpr std::size_t most_list_entries = 6;
constexpr std::size_t most_read_list = 400;
constexpr std::size_t most_tracked = 12;
constexpr std::size_t most_text_outputs = 4;
constexpr double most_same_unit_ratio = 30.0;

bool ends_with_exact(std::string_view symbol) {
    return symbol.ends_with("_exact");
}

std::optional<double> number_of(const OutputRecord& record) {
    return json_finite_number(record.value);
}

bool is_finite_number(const OutputRecord& record) {
    return number_of(record).has_value();
}

// The numbers of a JSON array of 1 to 400 finite numbers.
std::optional<std::vector<double>> list_numbers(const JsonValue& value) {
    // The size is checked before the conversion, so a very long list is refused without reading
    // its entries.
    if (!value.is_array() || value.items().empty() || value.items().size() > most_read_list)
        return std::nullopt;
    return json_numbers(value.items());
}

// Chooses list entries to plot when no output is a plain number. The primary output is tried
// first, then the others in their given order, and the first readable list settles the result.
std::vector<PlotTarget> list_targets(std::span<const OutputRecord> outputs, std::string_view primary) {
    std::vector<const OutputRecord*> walk;
    for (const OutputRecord& r : outputs)
        if (r.symbol == primary) walk.push_back(&r);
    for (const OutputRecord& r : outputs)
        if (r.symbol != primary) walk.push_back(&r);
    for (const OutputRecord* r : walk) {
        const auto numbers = list_numbers(r->value);
        if (!numbers) continue;
        std::vector<PlotTarget> targets;
        // A list of 7 or more ends the search with no targets, even if a shorter list follows. A
        // list of 5 gives the elements with index 0 to 3.
        if (numbers->size() > most_list_entries) return targets;
        for (std::size_t i = 0; i < std::min(numbers->size(), most_list_targets); ++i)
            targets.push_back(PlotTarget::element(r->symbol, i));
        return targets;
    }
    return {};
}

// Two value texts side by side: "V = 4 V;  I = 2 mA".
std::string joined_phrase(const std::string& first, const std::string& second) {
    return fmt::format("{};  {}", first, second);
}

// Builds the phrase from the subject and at most one other output. The limits on the combined
// length leave room for the three characters of the separator, so that a pair joined in the normal
// order fits the 64 characters answer_phrase allows.
std::string phrase_of_subject(std::span<const OutputRecord> outputs, const OutputRecord& subject) {
    const std::string t0 = output_value_text(subject).value_or("");
    // A subject that is not a number, such as a text or a list, is paired with the first numeric
    // output, so the phrase shows a number where there is one.
    if (!is_finite_number(subject)) {
        const auto neighbour = std::find_if(outputs.begin(), outputs.end(), [&](const OutputRecord& r) {
            return r.symbol != subject.symbol && is_finite_number(r);
        });
        if (neighbour != outputs.end()) {
            if (const auto t1 = output_value_text(*neighbour)) {
                if (utf8_length(t0) + utf8_length(*t1) <= 60) return joined_phrase(t0, *t1);
                // When the pair is too long the number goes first, because answer_phrase cuts at
                // the end: texts of 50 and 12 characters make 65 with the separator, and the cut
                // then falls in the longer text instead of the number.
                return joined_phrase(*t1, t0);
            }
        }
    }
    // Reached by numeric subjects, and by others that found no numeric neighbour with a text.
    // Above 34 characters the subject stands alone.
    if (utf8_length(t0) > 34) return t0;
    for (const OutputRecord& r : outputs) {
        if (r.symbol == subject.symbol) continue;
        const auto t1 = output_value_text(r);
        if (!t1) continue;
        // The first other output that has a text decides, and later, shorter ones are not tried.
        // Lengths 34 and 21 are joined (55); 34 and 22 leave the subject alone.
        return utf8_length(t0) + utf8_length(*t1) <= 55 ? joined_phrase(t0, *t1) : t0;
    }
    return t0;
}

}  // namespace

std::string target_display_name(const PlotTarget& target) {
    switch (target.kind) {
        case PlotTarget::Kind::Scalar: return target.name;
        // The stored index counts from 0 and the displayed one from 1, so index 0 of x reads
        // "x[1]".
        case PlotTarget::Kind::Element: return fmt::format("{}[{}]", target.name, target.index + 1);
    }
    return target.name;
}

// A procedure found in the pack under this key names the primary output. Without a pack or a
// matching procedure, the symbol the answer was solved for is used, or an empty string when there
// is none.
std::string primary_output_symbol(const SubjectModel& model, std::string_view key, const Answer& answer) {
    if (model.pack)
        if (const Procedure* p = find_by_key(model.pack->procedures, key)) return p->primary;
    return answer.solved_for.value_or("");
}

// Picks what a sweep plots: the primary output if it is a number, else the first numeric output,
// followed by outputs that can share its axis. Only an answer with no numeric output at all falls
// back to list entries.
std::vector<PlotTarget> plot_targets(std::span<const OutputRecord> outputs, std::string_view primary) {
    std::vector<const OutputRecord*> numeric;
    for (const OutputRecord& r : outputs)
        if (is_finite_number(r)) numeric.push_back(&r);
    if (numeric.empty()) return list_targets(outputs, primary);
    const auto main = std::find_if(numeric.begin(), numeric.end(),
                                   [&](const OutputRecord* r) { return r->symbol == primary; });
    const OutputRecord& p = **(main == numeric.end() ? numeric.begin() : main);
    std::vector<PlotTarget> targets{PlotTarget::scalar(p.symbol)};
    // Pure numbers are plotted alone, since a missing unit or "1" does not show that two outputs
    // measure the same thing.
    if (p.unit.empty() || p.unit == "1") return targets;
    const double pv = std::fabs(*number_of(p));
    for (const OutputRecord* r : numeric) {
        if (targets.size() >= most_plot_targets_same_unit) break;
        if (r->symbol == p.symbol || r->unit != p.unit) continue;
        const double rv = std::fabs(*number_of(*r));
        // Magnitudes must lie within a factor of 30, or the smaller curve would be flattened on
        // the shared axis. Beside 12 V, an output of 0.5 V is added (ratio 24) and one of 0.3 V is
        // not (ratio 40). The tests for zero come first to keep the divisions valid, so a zero on
        // either side adds nothing.
        if (pv > 0.0 && rv > 0.0 && std::max(pv / rv, rv / pv) <= most_same_unit_ratio)
            targets.push_back(PlotTarget::scalar(r->symbol));
    }
    return targets;
}

// Takes the first output with a short text value. The test for "form" matches anywhere in the
// symbol, so "waveform" is passed over as well.
std::optional<std::string> label_output(std::span<const OutputRecord> outputs) {
    for (const OutputRecord& r : outputs)
        if (value_short_text(r.value) && !ends_with_exact(r.symbol) && !str_contains(r.symbol, "form"))
            return r.symbol;
    return std::nullopt;
}

// The subject is the primary output if it has a text, else the output behind the first scalar
// target, else the first output. Outputs are known to be non-empty by then, so the last choice
// always exists.
std::string answer_phrase(std::span<const OutputRecord> outputs, std::string_view primary,
                          std::span<const PlotTarget> targets) {
    if (outputs.empty()) return "";
    const OutputRecord* subject = nullptr;
    for (const OutputRecord& r : outputs)
        if (r.symbol == primary && output_value_text(r)) {
            subject = &r;
            break;
        }
    if (subject == nullptr && !targets.empty() && targets.front().kind == PlotTarget::Kind::Scalar) {
        const auto it = std::find_if(outputs.begin(), outputs.end(),
                                     [&](const OutputRecord& r) { return r.symbol == targets.front().name; });
        if (it != outputs.end()) subject = &*it;
    }
    if (subject == nullptr) subject = &outputs.front();
    return ellipsize(phrase_of_subject(outputs, *subject), 64);
}

// Fixes which outputs the probes are compared on, together with their values in the user's own
// answer. Each list is cleared before it is filled, so a repeated call does not add duplicates.
void fix_compared_outputs(ProbeResults& results, const FigurePlan& plan) {
    results.tracked.clear();
    // plot_targets gives elements only when no output is a number, so looking for scalars would
    // find nothing here and the list entries are tracked instead.
    if (!plan.targets.empty() && plan.targets.front().kind == PlotTarget::Kind::Element) {
        results.tracked = plan.targets;
    } else {
        for (const OutputRecord& r : plan.outputs)
            if (is_finite_number(r) && results.tracked.size() < most_tracked)
                results.tracked.push_back(PlotTarget::scalar(r.symbol));
    }
    // Baselines are matched to tracked targets by position: one is pushed per target, in the same
    // order.
    results.tracked_baselines.clear();
    for (const PlotTarget& t : results.tracked)
        results.tracked_baselines.push_back(output_number_of(plan.outputs, t));

    results.text_outputs.clear();
    // The label output goes in first so that the limit of 4 cannot push it out; the search below
    // then keeps it from being added twice.
    if (plan.label_output) results.text_outputs.push_back(*plan.label_output);
    for (const OutputRecord& r : plan.outputs) {
        if (results.text_outputs.size() >= most_text_outputs) break;
        if (!value_short_text(r.value) || ends_with_exact(r.symbol)) continue;
        if (std::find(results.text_outputs.begin(), results.text_outputs.end(), r.symbol) !=
            results.text_outputs.end())
            continue;
        results.text_outputs.push_back(r.symbol);
    }
    results.text_baselines.clear();
    for (const std::string& symbol : results.text_outputs) {
        const auto it = std::find_if(plan.outputs.begin(), plan.outputs.end(),
                                     [&](const OutputRecord& r) { return r.symbol == symbol; });
        // A symbol without an output still pushes an empty entry, which keeps text_baselines
        // aligned with text_outputs.
        results.text_baselines.push_back(it == plan.outputs.end() ? std::nullopt
                                                                  : value_short_text(it->value));
    }
}

}  // namespace tn
