// The points-and-vectors figure: points or vectors of the plane that the
// request entered or the answer computed, drawn to equal scale. It stands
// back whenever the request has an edges input (the graph figure shows it).
#pragma once
#include <optional>

namespace tn {

struct FigurePlan;
struct FigureBody;

// Decided from the plan alone; nothing is re-solved.
std::optional<FigureBody> draw_points_figure(const FigurePlan& plan);

}  // namespace tn
