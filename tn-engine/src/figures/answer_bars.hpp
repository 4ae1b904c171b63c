// Bar figures of the computed values themselves, for answers that no other
// figure suits: the entries of a dictionary output, or the numeric outputs
// that share one unit. The planner adds them with the kind "bars".
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tn {

struct FigurePlan;
struct FigureBody;

// One bar per numeric member of the first dictionary output with at least
// `least` of them (and at most 30 members).
std::optional<FigureBody> draw_bars_figure(const FigurePlan& plan, std::size_t least);
// The numeric outputs of the largest same-unit group, at most 12 bars; nothing
// when that group has fewer than `least` members.
std::optional<FigureBody> draw_value_bars(const FigurePlan& plan, std::size_t least);
// The title of a figure of computed values: "The computed ..." or "..., as computed".
std::string computed_heading(std::string_view label);

}  // namespace tn
