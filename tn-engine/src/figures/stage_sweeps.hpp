// The planner's stages that vary the request: the first sweep, the choice bars,
// the decision map with the later sweeps, and the text prefixes with the
// fallback bars. Each stage decides when and with how many points its renderer
// runs and adds the body to the context's figures; the planner calls them in
// this order and owns the budget, the plan and the probing results.
#pragma once
#include <optional>
#include <span>

#include "tn/input_value.hpp"

namespace tn {

struct PlotTarget;
struct SolveBudget;
struct StageContext;

// Empties `probes.ranked` when the budget refuses a re-solve already, which
// silences every later sweep-based figure; sets `probes.first_sweep_drawn`.
void first_sweep_stage(StageContext& stage);

// One bar figure per boolean or choice input of 2 to 12 choices.
void choice_stage(StageContext& stage);

// The decision map of the first two ranked inputs, then a second or third sweep.
// False when planning ends here (3 or more engine figures before the later
// sweeps): the prefix and fallback stage is then not run.
bool decision_and_later_sweeps_stage(StageContext& stage);

// Only while the engine list holds fewer than 2 figures; the last two fallback
// bars only when no subject figure was kept (`probes.subject_figures`).
void prefix_and_fallback_stage(StageContext& stage);

// The target's number after one re-solve of these inputs; none when the solve
// is refused or fails.
std::optional<double> resolve_target_number(SolveBudget& budget, std::span<const NamedInput> inputs,
                                            const PlotTarget& target);

}  // namespace tn
