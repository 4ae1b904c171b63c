// Root tracks re-solve along the ranked input, ends first so that a short
// budget still spans the range; without a root in the answer itself there is no
// figure.
#include "figures/complex_figure.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "figures/figure_plan.hpp"
#include "figures/solve_budget.hpp"
#include "figures/structure_inputs.hpp"
#include "figures/sweep_inputs.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace tn {
namespace {

constexpr std::size_t most_roots = 4;
constexpr std::size_t most_track_samples = 31;

// Tests only that both members exist. Whether they hold a usable number is left to
// complex_from_json, which may still give none.
bool is_complex_object(const JsonValue& value) {
    return value.is_object() && value.find("re") != nullptr && value.find("im") != nullptr;
}

// Returns pointers into plan.outputs, so the plan must stay unchanged while they are used. Complex
// outputs after the fourth are ignored.
std::vector<const OutputRecord*> root_outputs(const FigurePlan& plan) {
    std::vector<const OutputRecord*> roots;
    for (const OutputRecord& output : plan.outputs)
        if (roots.size() < most_roots && is_complex_object(output.value)) roots.push_back(&output);
    return roots;
}

// Spends about three tenths of the remaining solves, but up to 9 when few are left, and stays
// between 2 and 31. With 20 left the result is 9, with 60 it is 18, and with 200 the share of 60
// is capped at 31. With 1 left it is still 2, and the budget check in root_tracks limits what is
// really solved.
std::size_t track_sample_count(std::uint64_t remaining) {
    std::uint64_t m = std::max<std::uint64_t>(std::min<std::uint64_t>(remaining, 9), remaining * 3 / 10);
    if (m < 3) m = 2;
    return static_cast<std::size_t>(std::min<std::uint64_t>(m, most_track_samples));
}

// One visited sample: the input's value and each root's reading there.
struct RootReading {
    double x;
    // One entry per root, in the order of the roots list; an empty entry keeps the place of a root
    // that has no reading at this x.
    std::vector<std::optional<std::complex<double>>> roots;
};

// Solves the model again at each sample the budget allows and turns the readings into one track
// per root. budget.model is dereferenced here, so the caller must have checked that it is not
// null.
std::vector<XYSeries> root_tracks(SolveBudget& budget, const FigurePlan& plan, const SweepInput& input,
                                  const std::vector<const OutputRecord*>& roots) {
    const std::vector<double> samples = sweep_samples(input, track_sample_count(remaining_solves(budget)));
    std::vector<RootReading> readings;
    // Every sample of the list is visited, the user's own value included when
    // sweep_samples added it, so the order covers the whole list.
    for (std::size_t index : sample_order(samples.size())) {
        // An exhausted budget ends the loop and keeps the readings so far, while a sample without
        // an answer is merely skipped.
        if (!budget_admits(budget)) break;
        const double x = samples[index];
        auto answer = resolve_at(budget, knob_input_changes(plan.inputs, input, x));
        if (!answer) continue;
        const auto outputs = output_readings(*budget.model, budget.key, std::move(*answer));
        RootReading reading{x, {}};
        for (const OutputRecord* root : roots) {
            // Roots are matched by symbol, not by position, so a solve that returns its outputs in
            // another order cannot swap two tracks.
            auto found = std::find_if(outputs.begin(), outputs.end(),
                                      [&](const OutputRecord& o) { return o.symbol == root->symbol; });
            reading.roots.push_back(found == outputs.end() ? std::nullopt : complex_from_json(found->value));
        }
        readings.push_back(std::move(reading));
    }
    // Samples were visited ends first, so the readings must be put back in order of x; otherwise
    // each line would jump between the ends of its track.
    std::stable_sort(readings.begin(), readings.end(),
                     [](const RootReading& a, const RootReading& b) { return a.x < b.x; });
    std::vector<XYSeries> tracks;
    // Turns the readings from one row per sample into one series per root. A sample without a
    // reading adds no point and leaves no gap marker. A track with no points is still pushed, so
    // tracks and roots keep the same positions.
    for (std::size_t r = 0; r < roots.size(); ++r) {
        XYSeries track{roots[r]->symbol, {}};
        for (const RootReading& reading : readings)
            if (reading.roots[r])
                track.points.emplace_back(reading.roots[r]->real(), reading.roots[r]->imag());
        tracks.push_back(std::move(track));
    }
    return tracks;
}

// The circle is drawn when an output speaks of a radius in its meaning or has exactly that symbol;
// the roots themselves play no part.
bool shows_unit_circle(const FigurePlan& plan) {
    return std::any_of(plan.outputs.begin(), plan.outputs.end(), [](const OutputRecord& o) {
        return str_contains(o.meaning, "radius") || o.symbol == "radius";
    });
}

}  // namespace

// The marks come from the answer already at hand and cost no solve; only the tracks draw on the
// budget. The early return stands before the tracks, so no solves are spent on a figure that will
// not be drawn.
std::optional<FigureBody> draw_complex_figure(SolveBudget& budget, const FigurePlan& plan,
                                              const SweepInput* first_ranked) {
    const std::vector<const OutputRecord*> roots = root_outputs(plan);
    std::vector<ChartMark> marks;
    for (const OutputRecord* root : roots)
        if (auto z = complex_from_json(root->value)) marks.push_back({root->symbol, z->real(), z->imag()});
    // Without a root of the answer itself there is nothing to state in the
    // caption, and tracks alone would not show the user's case.
    if (marks.empty()) return std::nullopt;
    std::vector<XYSeries> tracks;
    // Tracks need both a ranked input and a model to solve again. Without either, the plane is
    // drawn with the marks alone.
    if (first_ranked != nullptr && budget.model != nullptr)
        tracks = root_tracks(budget, plan, *first_ranked, roots);
    const bool unit_circle = shows_unit_circle(plan);

    FigureBody figure;
    figure.body = draw_roots_plane(tracks, marks, unit_circle, plan.phrase);
    figure.title = first_ranked == nullptr ? std::string("The roots in the complex plane")
                                           : fmt::format("The roots in the complex plane as {} varies",
                                                         sweep_input_label(*first_ranked));
    std::vector<std::string> points;
    // The caption is built from the marks, not from the root list, so a complex output that could
    // not be read is missing from both plane and text.
    for (const ChartMark& mark : marks)
        points.push_back(fmt::format("{} = {}", mark.label, format_complex(mark.re, mark.im)));
    figure.caption = fmt::format("Your inputs give {}.", text_join(points, ", "));
    if (first_ranked != nullptr) {
        const auto [lo, hi] = sweep_range(*first_ranked);
        figure.caption += fmt::format(
            " The lines trace each root as {} runs from {} to {} (the other inputs as entered).",
            sweep_input_label(*first_ranked), figure_number_text(lo, 4), figure_number_text(hi, 4));
    }
    if (unit_circle) figure.caption += " Dashed: the unit circle.";
    return figure;
}

}  // namespace tn
