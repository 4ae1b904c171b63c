// The planner's stages for answers with a shape of their own: the truth and
// genotype figures, then the structural candidates (graph, points, complex
// roots, series, matrix, bars, letter shift), of which the first two that can
// be drawn are added. The renderers themselves live in their own files.
#pragma once
#include <string>
#include <vector>

#include "tn/figure.hpp"

namespace tn {

struct SolveBudget;
struct FigurePlan;
struct ProbeResults;

// Asked right after the choice figures: the truth figure (kind "truth"), then
// each genotype figure in order (kind "punnett"), each added at once.
void truth_and_punnett_stage(SolveBudget& budget, const FigurePlan& plan, const ProbeResults& probes,
                             const std::string& inputs_sentence, const std::string& figure_key,
                             std::vector<Figure>& engine_list);

// All seven candidates are computed before any is added; at most 2 are added.
// The first ranked input of the probes drives the root tracks of the complex
// figure.
void structural_stage(SolveBudget& budget, const FigurePlan& plan, const ProbeResults& probes,
                      const std::string& inputs_sentence, const std::string& figure_key,
                      std::vector<Figure>& engine_list);

}  // namespace tn
