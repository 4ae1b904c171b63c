// The curve of the answer against one number of the request, every other
// input as entered: re-solves along the number within the planner's budget and
// draws a line chart. The planner picks the number and the point count.
#pragma once
#include <cstddef>
#include <optional>
#include <span>

namespace tn {

struct SolveBudget;
struct FigurePlan;
struct SweepInput;
struct FigureBody;

// Nothing when the input plots nothing, too few answers came back, or the
// values stay flat and no category varies.
std::optional<FigureBody> draw_sweep_figure(SolveBudget& budget, const FigurePlan& plan,
                                            const SweepInput& input, std::size_t points);

// Whether the values spread beyond rounding: largest - smallest above 1e-12 of
// the larger magnitude. False for none.
bool values_differ(std::span<const double> values);

}  // namespace tn
