// The frame of the figures of one solved request: the gate, the subject's own
// figures, the plan of the answer, probing, and the engine's stages in their
// order, each adding at most what the budget and the four engine places allow.
#include "figures/figure_planner.hpp"

#include <algorithm>

#include "figures/figure_plan.hpp"
#include "figures/figures_entry.hpp"
#include "figures/solve_budget.hpp"
#include "figures/stage_context.hpp"
#include "figures/stage_structures.hpp"
#include "figures/stage_sweeps.hpp"
#include "figures/sweep_inputs.hpp"

namespace tn {

namespace {

constexpr std::size_t most_subject_figures = 4;
constexpr std::uint64_t least_first_cost = 2000;

// A figure whose SVG shows a number that is not finite is left out.
bool shows_non_finite(const std::string& svg) {
    return svg.find("NaN") != std::string::npos || svg.find("inf\"") != std::string::npos ||
           svg.find("=\"inf") != std::string::npos;
}

std::vector<Figure> subject_figures(const SubjectModel& model, std::string_view key,
                                    std::span<const NamedInput> inputs, const Answer& answer,
                                    const std::optional<std::string>& target) {
    std::vector<Figure> kept;
    if (model.figures == nullptr) return kept;
    FigureContext context{model, std::string(key), inputs, answer, target, 0, 400};
    std::vector<Figure> drawn;
    model.figures(drawn, context);
    for (Figure& f : drawn) {
        if (kept.size() >= most_subject_figures) break;
        if (!shows_non_finite(f.svg)) kept.push_back(std::move(f));
    }
    return kept;
}

FigurePlan make_plan(const SubjectModel& model, std::string_view key, std::span<const NamedInput> inputs,
                     const Answer& answer, std::vector<OutputRecord> outputs) {
    FigurePlan plan;
    plan.answer = &answer;
    plan.primary = primary_output_symbol(model, key, answer);
    plan.outputs = std::move(outputs);
    plan.targets = plot_targets(plan.outputs, plan.primary);
    plan.label_output = label_output(plan.outputs);
    plan.phrase = answer_phrase(plan.outputs, plan.primary, plan.targets);
    plan.descriptors = input_descriptors(model, key);
    plan.inputs = inputs;
    return plan;
}

std::string figure_key_of(std::string_view key) {
    std::string out(key);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

}  // namespace

void add_stage_figure(StageContext& stage, std::string_view kind, const std::optional<FigureBody>& body) {
    add_engine_figure(stage.inputs_sentence, stage.figure_key, stage.engine_list, kind, body);
}

void plan_figures(std::vector<Figure>& out, const SubjectModel& model, std::string_view key,
                  std::span<const NamedInput> inputs, std::string_view target,
                  std::optional<std::uint64_t> budget_limit, std::optional<double> ms,
                  std::optional<CachedAnswer> cached, bool clock) {
    std::optional<std::string> target_symbol;
    if (!target.empty()) target_symbol = std::string(target);
    SolveBudget budget = make_solve_budget(model, key, target_symbol, budget_limit, ms, clock);

    std::optional<Answer> answer;
    if (cached && cached->answer != nullptr && cached->answer->outcome == outcome::solved) {
        answer = *cached->answer;
        budget.first_cost = std::max(cached->work, least_first_cost);
    } else {
        answer = resolve_at(budget, inputs);
    }
    if (!answer) return;
    std::vector<OutputRecord> outputs = output_records(model, key, *answer);
    if (outputs.empty()) return;
    const FigurePlan plan = make_plan(model, key, inputs, *answer, std::move(outputs));

    std::vector<Figure> subject = subject_figures(model, key, inputs, *answer, target_symbol);
    restart_budget_clock(budget);

    const std::string inputs_sentence = your_inputs_sentence(inputs);
    const std::string figure_key = figure_key_of(key);
    std::vector<Figure> engine;

    ProbeResults probes;
    probes.subject_figures = subject.size();
    for (const Figure& f : subject) probes.subject_kinds.push_back(f.kind);
    std::vector<SweepInput> sweep_inputs = collect_sweep_inputs(plan, remaining_solves(budget));
    fix_compared_outputs(probes, plan);
    probe_and_rank(budget, plan, std::move(sweep_inputs), probes);

    StageContext stage{budget, plan, probes, inputs_sentence, figure_key, engine};
    first_sweep_stage(stage);
    choice_stage(stage);
    truth_and_punnett_stage(stage);
    structural_stage(stage);
    if (decision_and_later_sweeps_stage(stage)) prefix_and_fallback_stage(stage);

    std::move(subject.begin(), subject.end(), std::back_inserter(out));
    std::move(engine.begin(), engine.end(), std::back_inserter(out));
}

}  // namespace tn
