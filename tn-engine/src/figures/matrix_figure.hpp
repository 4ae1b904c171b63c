// The heat map of a matrix output (kind "matrix"): the first output that reads
// as a matrix of more than one cell, shaded by size and sign.
#pragma once
#include <optional>
#include <vector>

#include "tn/json_value.hpp"

namespace tn {

struct FigurePlan;
struct FigureBody;

// 1 to 40 rows of 1 to 40 finite numbers, all rows of one length; nothing
// for any other value.
std::optional<std::vector<std::vector<double>>> json_matrix(const JsonValue& value);

std::optional<FigureBody> draw_matrix_figure(const FigurePlan& plan);

}  // namespace tn
