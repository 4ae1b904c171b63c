// The stages for answers with a shape of their own: each renderer in the
// planner's order, at most two structural figures kept.
#include "figures/stage_structures.hpp"

#include <algorithm>
#include <array>

#include "figures/answer_bars.hpp"
#include "figures/complex_figure.hpp"
#include "figures/figure_plan.hpp"
#include "figures/genotype_figure.hpp"
#include "figures/graph_figure.hpp"
#include "figures/matrix_figure.hpp"
#include "figures/points_figure.hpp"
#include "figures/series_figure.hpp"
#include "figures/stage_context.hpp"
#include "figures/sweep_inputs.hpp"
#include "figures/truth_figure.hpp"

namespace tn {

void truth_and_punnett_stage(StageContext& stage) {
    add_stage_figure(stage, "truth", draw_truth_figure(stage.budget, stage.plan));
    for (const std::optional<FigureBody>& body : draw_punnett_figures(stage.budget, stage.plan))
        add_stage_figure(stage, "punnett", body);
}

void structural_stage(StageContext& stage) {
    const FigurePlan& plan = stage.plan;
    struct Candidate {
        const char* kind;
        std::optional<FigureBody> body;
    };
    const std::vector<RankedInput>& ranked = stage.probes.ranked;
    const SweepInput* first_ranked = ranked.empty() ? nullptr : &ranked.front().input;
    // Every candidate is drawn before any is added (a braced list runs its
    // initialisers in order), so the complex figure's re-solves are spent even
    // when two earlier candidates win.
    const std::array<Candidate, 7> candidates{{
        {"graph", draw_graph_figure(plan)},
        {"points", draw_points_figure(plan)},
        {"complex", draw_complex_figure(stage.budget, plan, first_ranked)},
        {"series", draw_series_figure(plan)},
        {"matrix", draw_matrix_figure(plan)},
        {"bars", draw_bars_figure(plan, 2)},
        {"series", draw_letter_shift_figure(plan)},
    }};
    // The subject's own bars and plane vectors already show the answer's list:
    // a page shows each picture once.
    auto shown_by_subject = [&](std::string_view kind) {
        const std::string_view same = kind == "points" ? "vectors" : kind;
        if (kind != "bars" && kind != "points") return false;
        const auto& kinds = stage.probes.subject_kinds;
        return std::find(kinds.begin(), kinds.end(), same) != kinds.end();
    };
    constexpr std::size_t most_added = 2;
    std::size_t added = 0;
    for (const Candidate& candidate : candidates) {
        if (!candidate.body || shown_by_subject(candidate.kind)) continue;
        if (added == most_added) break;
        add_stage_figure(stage, candidate.kind, candidate.body);
        ++added;
    }
}

}  // namespace tn
