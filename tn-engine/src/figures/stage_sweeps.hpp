// The planner's stages that vary the request: the first sweep, the choice bars,
// the decision map with the later sweeps, and the text prefixes with the
// fallback bars. Each stage decides when and with how many points its renderer
// runs and hands the body to add_engine_figure; the planner calls them in this
// order and owns the budget, the plan and the ranked inputs.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "tn/figure.hpp"

namespace tn {

struct SolveBudget;
struct FigurePlan;
struct SweepInput;

// `ranked` holds the probed inputs, strongest first. It is emptied when the
// budget refuses a re-solve already, which silences every later sweep-based
// figure. True when the first sweep gave a figure body.
bool first_sweep_stage(SolveBudget& budget, const FigurePlan& plan, std::vector<SweepInput>& ranked,
                       const std::string& inputs_sentence, const std::string& figure_key,
                       std::vector<Figure>& engine_list);

// One bar figure per boolean or choice input of 2 to 12 choices.
void choice_stage(SolveBudget& budget, const FigurePlan& plan, const std::string& inputs_sentence,
                  const std::string& figure_key, std::vector<Figure>& engine_list);

// The decision map of the first two ranked inputs, then a second or third sweep.
// False when planning ends here (3 or more engine figures before the later
// sweeps): the prefix and fallback stage is then not run.
bool decision_and_later_sweeps_stage(SolveBudget& budget, const FigurePlan& plan,
                                     const std::vector<SweepInput>& ranked, bool first_sweep_drawn,
                                     const std::string& inputs_sentence, const std::string& figure_key,
                                     std::vector<Figure>& engine_list);

// Only while the engine list holds fewer than 2 figures. `subject_figures` is
// the number of subject figures the planner kept.
void prefix_and_fallback_stage(SolveBudget& budget, const FigurePlan& plan, std::size_t subject_figures,
                               const std::string& inputs_sentence, const std::string& figure_key,
                               std::vector<Figure>& engine_list);

}  // namespace tn
