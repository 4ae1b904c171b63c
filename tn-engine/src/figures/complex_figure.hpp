// The roots in the complex plane (kind "complex"): the answer's complex outputs
// as marks and, when a ranked input exists, the track of each root as that
// input runs over its sweep range. The plane itself is the chart kit's.
#pragma once
#include <optional>

namespace tn {

struct SolveBudget;
struct FigurePlan;
struct FigureBody;
struct SweepInput;

// first_ranked may be nullptr: then only the answer's roots are drawn.
std::optional<FigureBody> draw_complex_figure(SolveBudget& budget, const FigurePlan& plan,
                                              const SweepInput* first_ranked);

}  // namespace tn
