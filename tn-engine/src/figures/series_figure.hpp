// Series figures (kind "series") drawn from the answer alone: the list outputs
// (one list against another, a line over the entry number, or grouped bars),
// and the letter shift between a text input and a text output.
#pragma once
#include <optional>

namespace tn {

struct FigurePlan;
struct FigureBody;

std::optional<FigureBody> draw_series_figure(const FigurePlan& plan);

// How far each letter of a text input moved in a text output of the same
// letter count (2 to 400 letters, at most 40 bars).
std::optional<FigureBody> draw_letter_shift_figure(const FigurePlan& plan);

}  // namespace tn
