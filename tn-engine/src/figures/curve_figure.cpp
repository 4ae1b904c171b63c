// The sweep behind the curve: samples visited ends first, stepped inputs walked
// outward from the user's value, a second pass where answers exist; the caption
// counts what was left out.
#include "figures/curve_figure.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/decision_figure.hpp"
#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "figures/solve_budget.hpp"
#include "figures/sweep_inputs.hpp"
#include "py/unicode_props.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace tn {

namespace {

// A walk stops at 16 points with data, counting the user's own, or 400 steps from the user's
// value, whichever comes first.
constexpr std::size_t walk_data_points = 16;
constexpr int walk_reach = 400;
constexpr std::size_t refine_most = 25;
constexpr std::size_t title_output_length = 60;
constexpr std::size_t title_input_length = 50;

struct SweepPoint {
    double x = 0.0;
    std::vector<std::optional<double>> values;  // one per plotted target
    std::optional<std::string> category;

    // A category alone counts as data, so an input that only changes a discrete output can still
    // give a figure of shaded regions.
    bool has_data() const {
        return category.has_value() ||
               std::ranges::any_of(values, [](const auto& v) { return v.has_value(); });
    }
};

// One sweep: the points collected so far and the values whose solve ran out of work.
struct Sweep {
    // The sweep refers to the caller's budget, plan and input and must not outlive them. Solves
    // made here reduce the budget the caller goes on using.
    SolveBudget& budget;
    const FigurePlan& plan;
    const SweepInput& input;
    std::vector<SweepPoint> points;
    std::vector<double> too_long;

    // Values are stored in the order of input.targets, so values[t] belongs to targets[t]; the
    // series built later rely on this.
    SweepPoint point_from(std::span<const OutputRecord> outputs, double x) const {
        SweepPoint p{x, {}, std::nullopt};
        for (const PlotTarget& t : input.targets) p.values.push_back(output_number_of(outputs, t));
        if (input.watched_output) p.category = output_category(outputs, *input.watched_output);
        return p;
    }

    // Takes the answer already in the plan, so the user's own point costs no solve.
    SweepPoint user_point() const { return point_from(plan.outputs, input.value); }

    // A refused solve adds nothing; a solve cut short by its work cap is noted
    // as too long; any other failure is a point without an answer.
    void resolve(double x) {
        // The counter shows whether a solve really ran. If it has not moved after a missing
        // answer, the budget refused the solve, which says nothing about the model at x and must
        // not be recorded as a point without an answer.
        const std::uint64_t solves_before = budget.solves;
        std::optional<Answer> answer = resolve_at(budget, knob_input_changes(plan.inputs, input, x));
        if (answer) {
            points.push_back(point_from(output_readings(*budget.model, budget.key, std::move(*answer)), x));
        } else if (budget.solves == solves_before) {
            return;
        } else if (budget.hit_work_cap) {
            too_long.push_back(x);
        } else {
            // The row of empty values has one entry per target, so later code can index values[t]
            // without checking the size.
            points.push_back({x, std::vector<std::optional<double>>(input.targets.size()), std::nullopt});
        }
    }

    // Includes the values that took too long, so a second pass does not spend another solve on
    // them. The comparison is exact, which suffices because stored points keep the x of their
    // sample.
    bool has_x(double x) const {
        return std::ranges::any_of(points, [x](const SweepPoint& p) { return p.x == x; }) ||
               std::ranges::find(too_long, x) != too_long.end();
    }

    std::size_t data_count() const {
        return static_cast<std::size_t>(
            std::ranges::count_if(points, [](const SweepPoint& p) { return p.has_data(); }));
    }

    void sort_points() { std::ranges::stable_sort(points, {}, &SweepPoint::x); }

    // Adds a point for each new sample the budget allows and leaves the points sorted by x, which
    // refine depends on.
    void visit_samples(const std::vector<double>& samples) {
        const double v = input.value;
        // Ends first, then midpoints: when the budget runs out part way, the
        // answers so far still span the whole range instead of one end of it.
        for (const std::size_t i : sample_order(samples.size())) {
            const double s = samples[i];
            if (has_x(s)) continue;
            // A sample that differs from the user's value only by rounding reuses the known
            // answer. For v = 5 the tolerance is 5e-12; for v = 0 the tiny floor means that in
            // practice only zero itself matches.
            if (std::fabs(s - v) <= 1e-12 * std::max(std::fabs(v), 1e-300)) {
                SweepPoint p = user_point();
                // Keeps the sample's own x rather than v, so that has_x finds it again exactly.
                p.x = s;
                points.push_back(std::move(p));
            } else if (budget_admits(budget)) {
                resolve(s);
            }
        }
        sort_points();
    }

    bool outside_limits(double x) const {
        return (input.min && x < *input.min) || (input.max && x > *input.max);
    }

    // Moves outward from the user's value in steps of 1, lower side first: from 5 it tries 4, 6,
    // 3, 7. Points near the user's case are thus found first, whatever ends the walk.
    void walk(std::size_t n) {
        // Limits the solves spent where few values have an answer: n = 10 allows 4 * 24 = 96
        // tries, n = 40 allows 160.
        const std::size_t most_tries = 4 * std::max<std::size_t>(n, 24);
        std::size_t tried = 0;
        points.push_back(user_point());
        for (int k = 1; k <= walk_reach; ++k) {
            for (const double x : {input.value - k, input.value + k}) {
                if (data_count() >= walk_data_points || tried >= most_tries || !budget_admits(budget)) {
                    // Both ways out of the walk must sort, since the points were added alternately
                    // below and above the start.
                    sort_points();
                    return;
                }
                // Values beyond a limit are skipped without counting as tries, so a start next to
                // a limit still leaves the full number of tries for the open side.
                if (outside_limits(x)) continue;
                ++tried;
                resolve(x);
            }
        }
        sort_points();
    }

    // A second pass where answers exist, when most points so far had none.
    void refine() {
        // The new samples fall at arbitrary fractions of an interval, which would not be valid
        // values for an integer, stepped or preset input.
        if (input.is_integer || input.step || input.presets) return;
        const std::size_t d = data_count();
        const std::uint64_t r = remaining_solves(budget);
        // Runs only if some points have data but fewer than half do, and at least 8 solves remain.
        // The test for d == 0 also guarantees that the two searches below stop inside the list.
        if (d == 0 || 2 * d >= points.size() || r < 8) return;
        std::size_t first = 0;
        while (!points[first].has_data()) ++first;
        std::size_t last = points.size() - 1;
        while (!points[last].has_data()) --last;
        // The interval reaches one point past the data on either side, because the edge of the
        // solvable range lies somewhere between an answered point and its unanswered neighbour.
        // With points at 0, 10, ... 100 and data only at 40 and 50, it runs from 30 to 60.
        const double a = points[first > 0 ? first - 1 : first].x;
        const double b = points[last + 1 < points.size() ? last + 1 : last].x;
        // Uses half of the remaining solves but at least 8, then caps the count at 25: 40 left
        // gives 20, and 60 left gives 30, cut to 25.
        const std::uint64_t m = std::max<std::uint64_t>(std::min<std::uint64_t>(r, 8), r / 2);
        const std::size_t f = static_cast<std::size_t>(std::min<std::uint64_t>(m, refine_most));
        if (m < 2) return;
        std::vector<double> samples;
        // Dividing into f parts gives f - 1 inner samples; a and b are left out because they have
        // been visited already. From 30 to 60 with f = 20 the step is 1.5, so the samples run from
        // 31.5 to 58.5.
        for (std::size_t i = 1; i < f; ++i)
            samples.push_back(a + static_cast<double>(i) * (b - a) / static_cast<double>(f));
        visit_samples(samples);
    }
};

std::string unit_of(std::span<const OutputRecord> outputs, std::string_view symbol) {
    for (const OutputRecord& r : outputs)
        if (r.symbol == symbol) return r.unit;
    return {};
}

bool shows_unit(std::string_view unit) {
    // A unit of "1" marks a pure number and is treated like no unit.
    return !unit.empty() && unit != "1";
}

// " V", " Ω" after a value; nothing for a pure number.
std::string shown_unit_suffix(std::string_view unit) {
    return shows_unit(unit) ? " " + std::string(unit_display_text(unit)) : std::string();
}

// Several lines share a neutral title, while a single line is named after its output. A series
// count above zero implies at least one target, so front() is valid after the first test.
std::string y_axis_title(const FigurePlan& plan, const SweepInput& input, std::size_t series_count) {
    if (series_count == 0) return {};
    const PlotTarget& first = input.targets.front();
    const std::string unit = unit_of(plan.outputs, first.name);
    // Both counts matter: of two targets one may have been dropped for lack of points, and the
    // title then names a single output.
    if (input.targets.size() >= 2 && series_count >= 2) {
        if (first.kind == PlotTarget::Kind::Scalar && shows_unit(unit))
            return titled_with_unit("Value", unit);
        return "Value";
    }
    // The output's meaning, shortened by the frame to the room it has, rather than its bare symbol.
    return target_label(plan.outputs, first);
}

// Keeps the order of first appearance. The points are sorted by x, so the caption lists the
// categories as they occur from left to right.
std::vector<std::string> distinct_categories(const std::vector<SweepPoint>& points) {
    std::vector<std::string> seen;
    for (const SweepPoint& p : points)
        if (p.category && std::ranges::find(seen, *p.category) == seen.end()) seen.push_back(*p.category);
    return seen;
}

}  // namespace

// Tells a real change from rounding noise by a relative tolerance: around 5, a spread up to about
// 5e-12 counts as no change. An empty list, a single value and all zeros count as not differing.
bool values_differ(std::span<const double> values) {
    if (values.empty()) return false;
    const auto [lo, hi] = std::ranges::minmax(values);
    return hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
}

// Runs the sweep, trims it to the range with answers, and then decides between lines, shaded
// regions, both or no figure. Counts in the caption refer to the trimmed range, so the steps after
// the sweep depend on their order.
std::optional<FigureBody> draw_sweep_figure(SolveBudget& budget, const FigurePlan& plan,
                                            const SweepInput& input, std::size_t points) {
    if (input.targets.empty() && !input.watched_output) return std::nullopt;
    Sweep sweep{budget, plan, input, {}, {}};
    if (input.stepped)
        sweep.walk(points);
    else
        sweep.visit_samples(sweep_samples(input, std::max<std::size_t>(points, 3)));
    sweep.refine();

    const bool discrete = input.is_integer || input.step.has_value();
    const std::size_t data = sweep.data_count();
    // Two answers are enough for an input with separate values, but a continuous curve needs
    // three.
    if (data < (discrete ? 2u : 3u)) return std::nullopt;

    const double v = input.value;
    double xlo = 0.0;
    double xhi = 0.0;
    bool first_data = true;
    for (const SweepPoint& p : sweep.points) {
        if (!p.has_data()) continue;
        xlo = first_data ? p.x : std::min(xlo, p.x);
        xhi = first_data ? p.x : std::max(xhi, p.x);
        first_data = false;
    }
    // The range is widened to hold the user's value, so the marker cannot fall outside the axis.
    // With answers from 2 to 8 and v = 9 it is 2 to 9: an unanswered point at 10 is removed, while
    // one at 5 stays as a gap.
    const double range_lo = std::min(xlo, v);
    const double range_hi = std::max(xhi, v);
    std::erase_if(sweep.points, [&](const SweepPoint& p) { return p.x < range_lo || p.x > range_hi; });
    const std::vector<SweepPoint>& shown = sweep.points;

    // Values of all targets are pooled, so two constant lines at different heights do not count as
    // flat.
    std::vector<double> present;
    for (const SweepPoint& p : shown)
        for (const auto& value : p.values)
            if (value) present.push_back(*value);
    const bool flat = !values_differ(present);
    const std::vector<std::string> categories = distinct_categories(shown);
    // One category would shade the whole width alike and say nothing, and too many could not be
    // told apart.
    const bool shaded = categories.size() >= 2 && categories.size() <= most_shaded_categories;
    if (flat && !shaded) return std::nullopt;

    std::vector<LineSeries> series;
    if (!flat) {
        for (std::size_t t = 0; t < input.targets.size(); ++t) {
            LineSeries line{target_display_name(input.targets[t]), {}};
            std::size_t count = 0;
            for (const SweepPoint& p : shown) {
                if (p.values[t]) {
                    line.points.emplace_back(ChartPoint{p.x, *p.values[t]});
                    ++count;
                } else {
                    // An empty point is kept in the line so that the gap stays in the data rather
                    // than being joined over.
                    line.points.emplace_back(std::nullopt);
                }
            }
            // A target with a single value makes no line and is dropped, which is why the axis
            // title is given the number of series and not of targets.
            if (count >= 2) series.push_back(std::move(line));
        }
    }
    std::vector<RegionSample> regions;
    if (shaded)
        for (const SweepPoint& p : shown) regions.push_back({p.x, p.category});

    const std::string x_label = sweep_input_label(input);
    const std::string unit_suffix = shown_unit_suffix(input.unit);
    MarkedPoint marker;
    std::string marker_label;
    std::string y_text;
    std::optional<double> y0;
    // The marker uses the plan's own answer, not a swept point, so it agrees with the stated
    // result even if no sample fell on v.
    if (!flat && !input.targets.empty()) y0 = output_number_of(plan.outputs, input.targets.front());
    if (y0) {
        marker = ChartPoint{v, *y0};
        // Both values with their units, as the headline above writes the output.
        y_text =
            figure_number_text(*y0, 4) + shown_unit_suffix(unit_of(plan.outputs, input.targets.front().name));
        marker_label = target_display_name(input.targets.front()) + " = " + y_text + " at " + x_label +
                       " = " + figure_number_text(v, 4) + unit_suffix;
    }

    const std::string body = draw_line_chart(series, regions, range_lo, range_hi, sweep_axis_title(input),
                                             y_axis_title(plan, input, series.size()), marker, marker_label,
                                             plan.phrase, discrete, input.logarithmic, false);

    // If the values are not flat, at least one target exists. If they are flat, the figure got
    // this far only through shading, which needs a watched output. One of the two branches
    // therefore supplies the name.
    std::string plotted;
    if (!flat)
        plotted = target_label(plan.outputs, input.targets.front());
    else if (input.watched_output)
        plotted = output_label(plan.outputs, *input.watched_output);
    const std::string plotted_name = before_parenthesis(plotted);

    std::string title = capitalize_first(ellipsize(plotted_name, title_output_length)) + " as " +
                        lowercase_first_word(ellipsize(input.label, title_input_length)) + " varies";

    // The caption gives xlo and xhi, the span that has answers, and not the axis range, which may
    // have been widened to reach the user's value.
    std::string caption = capitalize_first(plotted_name) + " as " + x_label + " runs from " +
                          figure_number_text(xlo, 4) + " to " + figure_number_text(xhi, 4) + unit_suffix +
                          ", every other input as you entered it (" + std::to_string(data) + " solutions).";
    // Cannot go below zero: data was counted before the trim, but the trim removes only points
    // without data.
    const std::size_t unanswered = shown.size() - data;
    if (unanswered > 0)
        caption += " Values in this range where the inputs admit no answer (" + std::to_string(unanswered) +
                   " of " + std::to_string(shown.size()) + ") are left out.";
    // These values are not among the points, so they are not counted as unanswered too. Those
    // outside the drawn range are not mentioned, as with the trimmed points.
    const auto too_long = static_cast<std::size_t>(
        std::ranges::count_if(sweep.too_long, [&](double x) { return x >= range_lo && x <= range_hi; }));
    if (too_long > 0)
        caption += " " + std::to_string(too_long) + (too_long == 1 ? " value" : " values") +
                   " that would take too long to compute here " + (too_long == 1 ? "is" : "are") +
                   " left out.";
    if (y0)
        caption += " Marked: your " + x_label + " = " + figure_number_text(v, 4) + unit_suffix + " gives " +
                   target_display_name(input.targets.front()) + " = " + y_text + ".";
    // Categories come only from the watched output, so shaded being true guarantees that it is set
    // and may be dereferenced.
    if (shaded)
        caption += " Shaded by " + lowercase_first_word(output_label(plan.outputs, *input.watched_output)) +
                   ": " + text_join(categories, ", ") + ".";
    return FigureBody{std::move(title), body, std::move(caption)};
}

}  // namespace tn
