// The gate schematic of a Boolean expression: the drawing of a gate tree, with
// every gate's value asked of the model, and the figure of boolean_evaluate.
#include <algorithm>
#include <cmath>

#include "figures_charts/chart_figures.hpp"
#include "figures_charts/figure_charts.hpp"
#include "figures_charts/gate_diagram.hpp"
#include "support/label_texts.hpp"
#include "tn/figure_kit.hpp"

namespace ee {

namespace {

// These caps keep the drawing inside the 520-wide canvas. At 5 levels the column step is 330 / 5 =
// 66, so the last gate starts at x = 4 * 66 + 130 = 394 and its result text at 464. Eight leaves
// make the canvas 8 * 40 + 86 = 406 high.
constexpr std::uint64_t max_gate_inputs = 8;
constexpr std::uint64_t max_gate_levels = 5;

std::string point_text(double x, double y) {
    return tn::svg_f1(x) + "," + tn::svg_f1(y);
}

// The outline is anchored at its left edge x and its vertical centre y. A name other than AND on a
// gate that is not a NOT gets the curved body, so XOR shares it and gate_schematic adds the extra
// curve.
std::string gate_body_path(const GateNode& node, double x, double y) {
    if (node.kind == GateNode::Kind::Not)
        return "M" + point_text(x, y - 13) + " L" + point_text(x + 32, y) + " L" + point_text(x, y + 13) +
               " Z";
    if (node.name == "AND")
        return "M" + point_text(x, y - 18) + " L" + point_text(x + 22, y - 18) + " A18,18 0 0 1 " +
               point_text(x + 22, y + 18) + " L" + point_text(x, y + 18) + " Z";
    return "M" + point_text(x, y - 18) + " Q" + point_text(x + 26, y - 18) + " " + point_text(x + 42, y) +
           " Q" + point_text(x + 26, y + 18) + " " + point_text(x, y + 18) + " Q" + point_text(x + 10, y) +
           " " + point_text(x, y - 18) + " Z";
}

// The first entry with the symbol "value" decides the result, and later ones are not looked at. A
// Boolean becomes 1 or 0, so that logic values can be compared and labelled as numbers.
std::optional<double> answer_value_number(const tn::Answer& answer) {
    for (const tn::AnswerValue& entry : answer.values) {
        if (entry.symbol != "value") continue;
        if (entry.value.is_bool()) return entry.value.as_bool() ? 1.0 : 0.0;
        return tn::json_finite_number(entry.value);
    }
    return std::nullopt;
}

}  // namespace

// Empty both when the model gives no answer and when its answer has no usable "value"; the callers
// then give up their whole figure.
std::optional<double> evaluate_with_model(tn::FigureContext& context, std::string_view expression,
                                          std::string_view values) {
    const std::vector<tn::NamedInput> inputs = {
        {"expression", tn::InputValue::text(std::string(expression))},
        {"values", tn::InputValue::text(std::string(values))},
    };
    const auto answer = tn::solve_with_inputs(context, "boolean_evaluate", inputs);
    if (!answer) return std::nullopt;
    return answer_value_number(*answer);
}

// Draws the children first, because a gate's height on the page follows from the points they
// return. The result is where the parent's wire starts. On failure the markup already written
// stays in the canvas, so the caller must drop it.
std::optional<GatePoint> gate_schematic(GateLayout& layout, const GateNode& node) {
    tn::SchematicCanvas& canvas = layout.canvas;
    if (node.kind == GateNode::Kind::Input || node.kind == GateNode::Kind::Constant) {
        // Each leaf takes the next free row, so leaves stand from top to bottom in the order they
        // are visited. With the spacing of 40, row 0 lies at 0.5 * 40 + 46 = 66 and row 1 at 106.
        const double y = (static_cast<double>(layout.next_row++) + 0.5) * layout.row_spacing + 46.0;
        std::string label;
        if (node.kind == GateNode::Kind::Constant) {
            label = gate_expression_text(node);
        } else {
            const auto found = layout.assignments.find(node.name);
            label =
                node.name + " = " + (found == layout.assignments.end() ? std::string("?") : found->second);
        }
        tn::draw_text_label(canvas, 16, y + 4, tn::TextAnchor::Start, tn::TextClass::Value, label);
        return GatePoint{76, y};
    }
    std::vector<GatePoint> inputs;
    for (const GateNode& child : node.children) {
        const auto point = gate_schematic(layout, child);
        if (!point) return std::nullopt;
        inputs.push_back(*point);
    }
    // The column comes from the depth of the subtree, which puts a gate to the right of the gates
    // feeding it. A child's wire starts 46 past its own x and bends 14 before this x, so a step
    // under 60 would make it run backwards.
    const double x = static_cast<double>(gate_tree_depth(node) - 1) * layout.column_step + 130.0;
    double sum = 0.0;
    for (const GatePoint& p : inputs) sum += p.y;
    // A gate node must have at least one child, or this divides by zero.
    const double y = sum / static_cast<double>(inputs.size());
    const std::size_t n = inputs.size();
    // Pins spread evenly from y - 12 to y + 12: two inputs use the ends, three add the centre. One
    // input is handled apart because n - 1 would be 0.
    for (std::size_t k = 0; k < n; ++k) {
        const double pin =
            n == 1 ? y : (y - 12.0) + 24.0 * static_cast<double>(k) / static_cast<double>(n - 1);
        // The wire runs 4 units past the left edge because the curved body's back bows inward; 12
        // units off centre it already lies about 2.8 units in.
        tn::draw_wire(canvas,
                      {{inputs[k].x, inputs[k].y}, {x - 14, inputs[k].y}, {x - 14, pin}, {x + 4, pin}});
    }
    const std::string path = gate_body_path(node, x, y);
    canvas.markup += "<path class=\"tnp-ka\" d=\"" + path + "\"/><path class=\"tnp-k\" d=\"" + path + "\"/>";
    double output_start = x + 42;
    // The triangle ends at x + 32 and the bubble covers x + 32 to x + 40, so the output wire
    // starts there.
    if (node.kind == GateNode::Kind::Not) {
        canvas.markup += "<circle class=\"tnp-k\" cx=\"" + tn::svg_f1(x + 36) + "\" cy=\"" + tn::svg_f1(y) +
                         "\" r=\"4\"/>";
        output_start = x + 40;
    } else if (node.name == "XOR") {
        canvas.markup += "<path class=\"tnp-k\" d=\"M" + point_text(x - 6, y - 18) + " Q" +
                         point_text(x + 4, y) + " " + point_text(x - 6, y + 18) + "\"/>";
    }
    tn::draw_wire(canvas, {{output_start, y}, {x + 46, y}});
    // The subtree is written back as text and evaluated alone, one model call for each gate.
    const auto value = evaluate_with_model(*layout.context, gate_expression_text(node), layout.values_text);
    if (!value) return std::nullopt;
    tn::draw_text_label(canvas, x + 44, y - 8, tn::TextAnchor::Start, tn::TextClass::Value, sig4(*value));
    return GatePoint{x + 46, y};
}

std::optional<tn::Figure> gate_schematic_figure(tn::FigureContext& context) {
    // The pointer looks into this optional, so it must live as long as the expression is used.
    const auto typed = tn::coerced_input(context, "expression");
    const std::string* expression = typed ? std::get_if<std::string>(&*typed) : nullptr;
    const auto values = tn::input_text(context, "values");
    const auto v = answer_value_number(context.answer);
    if (!expression || !values || !v) return std::nullopt;
    const auto tokens = gate_tokens(*expression);
    if (!tokens) return std::nullopt;
    const auto tree = parse_gate_expression(*tokens);
    if (!tree) return std::nullopt;
    const std::uint64_t depth = gate_tree_depth(*tree);
    const std::uint64_t leaves = gate_leaf_count(*tree);
    if (leaves > max_gate_inputs || depth < 1 || depth > max_gate_levels) return std::nullopt;

    const double height = std::max(40.0 * static_cast<double>(leaves) + 86.0, 150.0);
    GateLayout layout{tn::SchematicCanvas{{}, 520.0, height},
                      *values,
                      gate_assignments(*values),
                      &context,
                      0,
                      std::min(330.0 / static_cast<double>(depth), 100.0),
                      40.0};
    const auto output = gate_schematic(layout, *tree);
    if (!output) return std::nullopt;
    // The tree as parsed here must give exactly the value in the answer; if it reads the
    // expression differently, no figure is shown.
    const auto check = evaluate_with_model(context, gate_expression_text(*tree), *values);
    if (!check || *check != *v) return std::nullopt;
    tn::SchematicCanvas& canvas = layout.canvas;
    tn::draw_wire(canvas, {{output->x, output->y}, {output->x + 20, output->y}});
    tn::draw_text_label(canvas, output->x + 24, output->y + 5, tn::TextAnchor::Start, tn::TextClass::Bold,
                        "= " + sig4(*v));
    tn::draw_text_label(canvas, 16, 24, tn::TextAnchor::Start, tn::TextClass::Bold,
                        *expression + "  with  " + *values);
    const std::string caption =
        "The expression " + *expression + " drawn as gates with the inputs given (" + *values +
        "); the value on each gate's output is what the model computed for that part, and "
        "the output is " +
        sig4(*v) + ".";
    return tn::make_model_figure(context, "gates", "Gate schematic of the expression with its output",
                                 caption, canvas.markup, height);
}

}  // namespace ee
