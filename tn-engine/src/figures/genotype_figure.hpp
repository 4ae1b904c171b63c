// Genotype figures: for requests whose text inputs are parents written as gene
// pairs (AaBb), bars over the three genotypes of each gene of the last parent
// and a 3 x 3 grid over the first gene of the first two parents.
#pragma once
#include <optional>
#include <vector>

namespace tn {

struct SolveBudget;
struct FigurePlan;
struct FigureBody;

// The bars, then the grid; either may be missing, and the list is empty for
// requests without two genotype inputs carrying the same genes.
std::vector<std::optional<FigureBody>> draw_punnett_figures(SolveBudget& budget, const FigurePlan& plan);

}  // namespace tn
