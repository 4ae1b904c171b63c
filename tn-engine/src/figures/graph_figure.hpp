// The network-graph figure: an entered or computed edge list drawn with its
// nodes on an ellipse (or at entered coordinates), weights on the edges, the
// nodes the answer names filled and the nodes the inputs name ringed.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tn {

struct FigurePlan;
struct FigureBody;

// Decided from the plan alone; nothing is re-solved.
std::optional<FigureBody> draw_graph_figure(const FigurePlan& plan);

// "A, B;C" gives A, B and C: cut at ",", ";" and blanks, empty pieces dropped.
std::vector<std::string> split_node_names(std::string_view text);

}  // namespace tn
