// A Boolean expression as a diagram of logic gates: the reader of the chart's
// tokens into a gate tree (its own, apart from the model's expression reader),
// the tree's measures and text, and the drawing that asks the model for the
// value on every gate's output.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tn/figure.hpp"
#include "tn/schematic.hpp"

namespace ee {

struct GateNode {
    enum class Kind : std::uint8_t { Input, Constant, Not, Gate };
    Kind kind = Kind::Input;
    std::string name{};  // the input's name, or the gate's: "OR", "XOR", "AND"
    bool constant = false;
    std::vector<GateNode> children{};  // one for Not, two or more for Gate
};

// What the drawing of a tree works with; the row counter advances as inputs
// are drawn, depth first.
struct GateLayout {
    tn::SchematicCanvas canvas;
    std::string values_text;
    std::map<std::string, std::string> assignments;
    tn::FigureContext* context = nullptr;
    std::uint64_t next_row = 0;
    double column_step = 100.0;
    double row_spacing = 40.0;
};

// Reading: characters to tokens (none for a character outside the rules), then
// tokens to a tree (none unless every token is read).
std::optional<std::vector<std::string>> gate_tokens(std::string_view expression);
std::optional<GateNode> parse_gate_expression(const std::vector<std::string>& tokens);

// Measures and text
std::uint64_t gate_tree_depth(const GateNode& node);
std::uint64_t gate_leaf_count(const GateNode& node);
std::string gate_expression_text(const GateNode& node);
// name=value pieces split at "," and ";"; a later name replaces an earlier one.
std::map<std::string, std::string> gate_assignments(std::string_view values);

// Drawing; the point where the tree's output wire ends, or none when a part
// cannot be evaluated.
struct GatePoint {
    double x = 0.0;
    double y = 0.0;
};
std::optional<GatePoint> gate_schematic(GateLayout& layout, const GateNode& node);

}  // namespace ee
