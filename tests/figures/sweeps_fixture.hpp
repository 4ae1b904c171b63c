// A solved request of the real subject model with the plan and budget that the
// planner would make of it, and small readers of the figures' markup, for the
// tests of the sweep, decision, prefix and bar figures.
#pragma once
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../figkit/chart_markup.hpp"
#include "ee/subject.hpp"
#include "engine/solve.hpp"
#include "figures/figure_plan.hpp"
#include "figures/solve_budget.hpp"
#include "figures/sweep_inputs.hpp"
#include "tn/subject_model.hpp"

namespace sweeps_test {

// One solved request: the answer, its plan and a budget of `solve_limit`
// re-solves without the wall clock, calibrated as for a cached answer.
struct Solved {
    std::string key;
    std::vector<tn::NamedInput> inputs;
    tn::Answer answer;
    tn::FigurePlan plan;
    tn::SolveBudget budget;

    Solved(std::string k, std::vector<tn::NamedInput> in, std::uint64_t solve_limit = 400)
        : key(std::move(k)),
          inputs(std::move(in)),
          budget(tn::make_solve_budget(ee::subject_model(), key, std::nullopt, solve_limit, std::nullopt,
                                       false)) {
        const tn::SubjectModel& model = ee::subject_model();
        tn::solve(answer, model, key, inputs, std::nullopt);
        // A first cost far above a real solve's keeps the work room out of the
        // way, so remaining_solves is the count left.
        budget.first_cost = 1'000'000'000;
        plan.answer = &answer;
        plan.primary = tn::primary_output_symbol(model, key, answer);
        plan.outputs = tn::output_records(model, key, answer);
        plan.targets = tn::plot_targets(plan.outputs, plan.primary);
        plan.phrase = tn::answer_phrase(plan.outputs, plan.primary, plan.targets);
        plan.descriptors = tn::input_descriptors(model, key);
        plan.label_output = tn::label_output(plan.outputs);
        plan.inputs = inputs;
    }
    Solved(const Solved&) = delete;
    Solved& operator=(const Solved&) = delete;

    bool is_solved() const { return answer.outcome == tn::outcome::solved; }
};

// The divider of 12 V over 1000 and 2000 ohm: Vout = 8 V.
inline std::vector<tn::NamedInput> divider_inputs() {
    std::vector<tn::NamedInput> inputs;
    inputs.push_back({"Vin", tn::InputValue::text("12 V")});
    inputs.push_back({"R1", tn::InputValue::integer(1000)});
    inputs.push_back({"R2", tn::InputValue::integer(2000)});
    return inputs;
}

// A whole number input as the planner collects it, plotting `targets`.
inline tn::SweepInput whole_input(std::string name, std::string label, std::string unit, double value,
                                  std::vector<tn::PlotTarget> targets) {
    tn::SweepInput s;
    s.input_name = std::move(name);
    s.label = std::move(label);
    s.unit = std::move(unit);
    s.value = value;
    s.targets = std::move(targets);
    return s;
}

using chart_test::count_of;

// The pixel points of the first path of a class: "M96.0,120.5 L147.0,110.2 ...".
inline std::vector<std::pair<double, double>> path_points(std::string_view svg, std::string_view css_class) {
    std::vector<std::pair<double, double>> points;
    const std::string start = "<path class=\"" + std::string(css_class) + "\" d=\"";
    const std::size_t at = svg.find(start);
    if (at == std::string_view::npos) return points;
    const std::size_t end = svg.find('"', at + start.size());
    const std::string_view d = svg.substr(at + start.size(), end - at - start.size());
    const char* p = d.data();
    const char* const last = d.data() + d.size();
    while (p < last) {
        double x = 0;
        double y = 0;
        auto rx = std::from_chars(p + 1, last, x);  // after the command letter
        if (rx.ec != std::errc() || rx.ptr == last || *rx.ptr != ',') break;
        auto ry = std::from_chars(rx.ptr + 1, last, y);
        if (ry.ec != std::errc()) break;
        points.emplace_back(x, y);
        p = ry.ptr;
        while (p < last && *p == ' ') ++p;
    }
    return points;
}

// Well-formed markup without a NaN or infinite number.
inline void expect_clean_markup(std::string_view svg) {
    EXPECT_TRUE(chart_test::well_formed(svg));
    EXPECT_FALSE(chart_test::has_non_finite(svg));
}

}  // namespace sweeps_test
