// The planner's stages that vary the request: the first sweep, the choice bars,
// the decision map with the later sweeps, and the text prefixes with the
// fallback bars. Each stage decides when and with how many points its renderer
// runs and hands the body to add_engine_figure; the planner calls them in this
// order and owns the budget, the plan and the probing results.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tn/figure.hpp"

namespace tn {

struct SolveBudget;
struct FigurePlan;
struct ProbeResults;
struct PlotTarget;

// Empties `probes.ranked` when the budget refuses a re-solve already, which
// silences every later sweep-based figure; sets `probes.first_sweep_drawn`.
void first_sweep_stage(SolveBudget& budget, const FigurePlan& plan, ProbeResults& probes,
                       const std::string& inputs_sentence, const std::string& figure_key,
                       std::vector<Figure>& engine_list);

// One bar figure per boolean or choice input of 2 to 12 choices.
void choice_stage(SolveBudget& budget, const FigurePlan& plan, const ProbeResults& probes,
                  const std::string& inputs_sentence, const std::string& figure_key,
                  std::vector<Figure>& engine_list);

// The decision map of the first two ranked inputs, then a second or third sweep.
// False when planning ends here (3 or more engine figures before the later
// sweeps): the prefix and fallback stage is then not run.
bool decision_and_later_sweeps_stage(SolveBudget& budget, const FigurePlan& plan, const ProbeResults& probes,
                                     const std::string& inputs_sentence, const std::string& figure_key,
                                     std::vector<Figure>& engine_list);

// Only while the engine list holds fewer than 2 figures; the last two fallback
// bars only when no subject figure was kept (`probes.subject_figures`).
void prefix_and_fallback_stage(SolveBudget& budget, const FigurePlan& plan, const ProbeResults& probes,
                               const std::string& inputs_sentence, const std::string& figure_key,
                               std::vector<Figure>& engine_list);

// The target's number after one re-solve of these inputs; none when the solve
// is refused or fails.
std::optional<double> resolve_target_number(SolveBudget& budget, std::span<const NamedInput> inputs,
                                            const PlotTarget& target);

}  // namespace tn
