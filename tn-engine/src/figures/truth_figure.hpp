// The truth-table figure: how a solved answer depends on the Boolean values or
// formulas of its text inputs, one re-solve per assignment. Up to four
// variables give a truth table, five or six a Karnaugh map.
#pragma once
#include <optional>

namespace tn {

struct SolveBudget;
struct FigurePlan;
struct FigureBody;

// Nothing when no text input holds assignments or formulas, or the budget is short.
std::optional<FigureBody> draw_truth_figure(SolveBudget& budget, const FigurePlan& plan);

}  // namespace tn
