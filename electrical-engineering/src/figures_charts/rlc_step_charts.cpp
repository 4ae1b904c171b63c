// The two charts of series_rlc_step beside its schematic: the step response
// for the resistance given and two others that show the three kinds of
// response, and the kind of response over resistance and inductance.
#include <algorithm>
#include <cmath>

#include "figures_charts/chart_figures.hpp"
#include "figures_charts/figure_charts.hpp"
#include "support/label_texts.hpp"
#include "tn/figure_kit.hpp"

namespace ee {

namespace {

// Square root of 1.5. The kind chart reaches 1.5 times the given inductance, and the critical
// resistance grows with the square root of L.
constexpr double sqrt_one_and_a_half = 1.224744871391589;

// "underdamped" -> "under", "critically damped" -> "critically".
std::string kind_word(std::string_view response) {
    std::string word(response.substr(0, response.find_first_of("- ")));
    constexpr std::string_view damped = "damped";
    while (word.size() >= damped.size() &&
           word.compare(word.size() - damped.size(), damped.size(), damped) == 0)
        word.erase(word.size() - damped.size());
    return word;
}

// The first entry named "response" decides: if it is not a string the result is empty, and later
// entries are not looked at.
std::optional<std::string> response_text(const tn::Answer& answer) {
    for (const tn::AnswerValue& entry : answer.values)
        if (entry.symbol == "response") {
            if (entry.value.is_string()) return entry.value.as_string();
            return std::nullopt;
        }
    return std::nullopt;
}

}  // namespace

// Sweeps time for up to three resistances, the given one first, and marks the answer's vC at its
// t.
std::optional<tn::Figure> series_rlc_step_figure(tn::FigureContext& context) {
    const auto& si = context.answer.si;
    const auto r = tn::lookup_number(si, "R");
    const auto l = tn::lookup_number(si, "L");
    const auto c = tn::lookup_number(si, "C");
    const auto t = tn::lookup_number(si, "t");
    const auto vc = tn::output_number(context.answer, "vC");
    // The negated comparisons also turn away NaN, which "<= 0" would let through. L and C must be
    // positive for the root and the division below.
    if (!r || !l || !c || !t || !vc || !(*l > 0) || !(*c > 0) || !(*t > 0)) return std::nullopt;
    // Resistance of critical damping. L = 1 H and C = 0.25 F give 2 * sqrt(4) = 4 ohm.
    const double rc = 2 * std::sqrt(*l / *c);
    // Picks a resistance on the other side of the critical one: with rc = 4, R = 1 is joined by
    // 9.6, and R = 10 by 1.
    const double r2 = *r < rc ? 2.4 * rc : 0.25 * rc;
    // Largest damping ratio R / rc among the curves, at least 1. It stretches the time axis, since
    // a heavily damped circuit settles slowly: R = 1, L = 1, C = 0.25 give z = 2.4 and 10 * 2.4 *
    // 0.5 = 12 s. The 2 * t term keeps the marked instant in the first half.
    const double z = std::max({std::max(*r / rc, 0.0), 1.0, r2 / rc});
    const double span = std::max(10 * z * std::sqrt(*l * *c), 2 * *t);
    // Starts at span / 60, not at zero, in keeping with the check above that t is positive.
    const std::vector<double> instants = tn::sample_values(span / 60, span, 61, false);

    std::vector<tn::XYSeries> series;
    std::vector<double> tried;
    std::vector<std::string> names;
    for (const double rk : {*r, rc, r2}) {
        bool repeated = false;
        // Skips a resistance already drawn, as when R equals rc. The tolerance is relative, one
        // part in 1e9, but absolute below 1 ohm.
        for (const double earlier : tried)
            repeated = repeated || std::fabs(earlier - rk) <= std::max(std::fabs(rk), 1.0) * 1e-9;
        if (repeated) continue;
        auto points = tn::sweep_output(context, "t", instants, "vC", {{"R", rk}});
        std::string word;
        // The sweep returns only voltages, so a separate solve fetches the kind; if it fails, the
        // curve keeps its place with an empty word.
        if (const auto answer = tn::resolve_with_numbers(context, {{"R", rk}}))
            word = kind_word(response_text(*answer).value_or(""));
        if (points.size() < 2) continue;
        names.push_back(tn::format_quantity(rk, "ohm") + " " + word);
        series.push_back({names.back(), std::move(points)});
        tried.push_back(rk);
    }
    if (series.empty()) return std::nullopt;
    const std::string at = tn::format_quantity(*t, "s");
    const std::string body = tn::draw_series_chart(series, "Time t (s)", "Capacitor voltage vC (V)",
                                                   tn::quantity_label("vC", *vc, "V"),
                                                   tn::ChartPoint{*t, *vc}, "t = " + at, false, false);
    const std::string caption =
        "Capacitor voltage of the series RLC circuit switched onto the source, for the "
        "resistance given and two others (" +
        tn::text_join(names, "; ") + "), 61 instants each computed by the model. Marked: t = " + at +
        ", vC = " + tn::format_quantity(*vc, "V") + ".";
    return tn::make_model_figure(context, "response",
                                 "Series RLC step response: under-, critically and over-damped", caption,
                                 body, 340);
}

// Solves the model on a grid of 11 resistances by 9 inductances, with C left as given, and colours
// each cell by the returned kind.
std::optional<tn::Figure> series_rlc_step_kind_figure(tn::FigureContext& context) {
    const auto& si = context.answer.si;
    const auto r = tn::lookup_number(si, "R");
    const auto l = tn::lookup_number(si, "L");
    const auto c = tn::lookup_number(si, "C");
    if (!r || !l || !c || !(*r >= 0) || !(*l > 0) || !(*c > 0)) return std::nullopt;
    const double rc = 2 * std::sqrt(*l / *c);
    // Makes room for the boundary at the largest inductance: there the critical resistance is
    // sqrt(1.5) * rc, 40 % of the first term. For rc = 4 that is about 4.9 of 12.25. The second
    // term keeps the given R in the left half.
    const double r_max = std::max(2.5 * sqrt_one_and_a_half * rc, 2 * *r);
    // The grid starts a little above zero, so no cell is solved for a circuit without resistance.
    const double r_min = r_max / 40;
    std::vector<double> resistances, inductances;
    for (int k = 0; k <= 10; ++k) resistances.push_back(r_min + (r_max - r_min) * k / 10);
    // Runs from 0.25 to 1.5 times L in steps of 0.15625 L. The caption repeats both factors, and
    // the root of 1.5 above depends on the upper one.
    for (int k = 0; k <= 8; ++k) inductances.push_back(0.25 * *l + 1.25 * *l * k / 8);
    std::vector<tn::GridCell> cells;
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < resistances.size(); ++i)
        for (std::size_t j = 0; j < inductances.size(); ++j) {
            const auto answer =
                tn::resolve_with_numbers(context, {{"R", resistances[i]}, {"L", inductances[j]}});
            if (!answer) continue;
            auto text = response_text(*answer);
            if (!text) continue;
            if (std::find(labels.begin(), labels.end(), *text) == labels.end()) labels.push_back(*text);
            cells.push_back({i, j, std::move(*text)});
        }
    if (cells.empty()) return std::nullopt;
    const std::string marker = tn::output_text(context.answer.values, "response").value_or("") + " here";
    const std::string body = tn::draw_cell_grid(resistances, inductances, cells, labels, *r, *l,
                                                "Resistance R (Ω)", "Inductance L (H)", marker);
    const std::string caption =
        "Underdamped, critically damped or overdamped over R from " + tn::format_quantity(r_min, "ohm") +
        " to " + tn::format_quantity(r_max, "ohm") + " and L from " + tn::format_quantity(0.25 * *l, "H") +
        " to " + tn::format_quantity(1.5 * *l, "H") + ": each of the " + std::to_string(cells.size()) +
        " cells is one computation of the model, coloured by the kind it returned. Marked: "
        "the inputs given.";
    return tn::make_model_figure(context, "decision", "Where the step response changes its kind", caption,
                                 body, 340);
}

}  // namespace ee
