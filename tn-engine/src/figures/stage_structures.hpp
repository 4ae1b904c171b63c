// The planner's stages for answers with a shape of their own: the truth and
// genotype figures, then the structural candidates (graph, points, complex
// roots, series, matrix, bars, letter shift), of which the first two that can
// be drawn are added. The renderers themselves live in their own files.
#pragma once

namespace tn {

struct StageContext;

// Asked right after the choice figures: the truth figure (kind "truth"), then
// each genotype figure in order (kind "punnett"), each added at once.
void truth_and_punnett_stage(StageContext& stage);

// All seven candidates are computed before any is added; at most 2 are added.
// The first ranked input of the probes drives the root tracks of the complex
// figure.
void structural_stage(StageContext& stage);

}  // namespace tn
