// The schematic of a typed resistor network (100 + (220 || 330)): its own small
// reader of the expression, the tree it builds, the tree's size on the canvas and
// its drawing. The figure is drawn only when the tree's equivalent matches the
// answer's, so the picture never disagrees with the solve.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tn/figure.hpp"
#include "tn/schematic.hpp"

namespace ee {

// "||", "+", "(", ")" or a number in ohms (its k or M suffix applied).
struct NetworkToken {
    enum class Kind : unsigned char { Parallel, Plus, Open, Close, Number };
    Kind kind = Kind::Number;
    double ohms = 0.0;
};

// Resistor: one finite resistance > 0; Series and Parallel: two or more children.
struct NetworkNode {
    enum class Kind : unsigned char { Resistor, Series, Parallel };
    Kind kind = Kind::Resistor;
    double ohms = 0.0;
    std::vector<NetworkNode> children{};
};

struct NetworkSize {
    double width = 0.0;
    double height = 0.0;
};

// Where one resistor's value is written; collected while the tree is drawn.
struct ResistorLabel {
    double x = 0.0;
    double y = 0.0;
    std::string text{};
};

// Reading: none for a character outside the tokens or an unreadable number.
std::optional<std::vector<NetworkToken>> network_tokens(std::string_view text);
// Each level reads from `position` on and advances it; none on failure. Depth > 12 fails.
std::optional<NetworkNode> parse_network_sum(const std::vector<NetworkToken>& tokens, std::size_t& position,
                                             int depth);
std::optional<NetworkNode> parse_network_parallel(const std::vector<NetworkToken>& tokens,
                                                  std::size_t& position, int depth);
std::optional<NetworkNode> parse_network_factor(const std::vector<NetworkToken>& tokens,
                                                std::size_t& position, int depth);

double network_node_equivalent(const NetworkNode& node);  // ohms
NetworkSize network_node_size(const NetworkNode& node);
std::size_t network_node_resistors(const NetworkNode& node);
// x is the node's left end, y its centre line.
void draw_network_node(const NetworkNode& node, tn::SchematicCanvas& canvas, double x, double y,
                       std::vector<ResistorLabel>& labels);

std::optional<tn::Figure> resistor_network_figure(const tn::FigureContext& context);

}  // namespace ee
