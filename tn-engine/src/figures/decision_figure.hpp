// The map of a discrete outcome over a grid of two numbers of the request,
// one re-solve per cell, drawn as a cell grid. The first input names the
// category output.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tn {

struct SolveBudget;
struct FigurePlan;
struct SweepInput;
struct FigureBody;
struct OutputRecord;

// The categories a figure shades, one colour each: the decision map and the curves alike.
inline constexpr std::size_t most_shaded_categories = 4;

// Nothing when the budget allows a side of 4 cells or less, a fifth category
// turns up, or fewer than 2 categories or 8 categorised cells remain.
std::optional<FigureBody> draw_decision_figure(SolveBudget& budget, const FigurePlan& plan,
                                               const SweepInput& x, const SweepInput& y);

// The k values at floor(i (n - 1) / (k - 1)) when there are more than k (k >= 2).
std::vector<double> thin_samples(std::span<const double> values, std::size_t k);
// The side of the largest square grid of at most n cells.
std::uint64_t whole_sqrt(std::uint64_t n);
// The category text of the first output of that symbol; nothing without one.
std::optional<std::string> output_category(std::span<const OutputRecord> outputs, std::string_view symbol);

}  // namespace tn
