// The four operational-amplifier circuits: each the amplifier at its fixed
// place with its input and feedback resistors, and the output stage they share.
#include <array>
#include <vector>

#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"

namespace ee {

// Draws the right-hand side shared by the four amplifiers. The point x, y is the op-amp's output,
// and feedback_y is the height of the caller's feedback resistor. That resistor must end at x 370,
// because the vertical wire that brings the feedback down to the output starts there. The callers
// pass 80, 70, 80 and 60, each matching its own resistor.
void draw_amplifier_output(tn::SchematicCanvas& canvas, double x, double y, double feedback_y, double vout) {
    tn::draw_wire(canvas, {{370.0, feedback_y}, {370.0, y}});
    tn::draw_wire(canvas, {{x, y}, {440.0, y}});
    tn::draw_junction(canvas, 370.0, y);
    // The terminal's own label stays empty because the name and solved value are written together
    // 30 below it.
    tn::draw_terminal(canvas, 444.0, y, "");
    tn::draw_text_label(canvas, 444.0, y + 30.0, tn::TextAnchor::Middle, tn::TextClass::Bold,
                        tn::quantity_label("Vout", vout, "V"));
}

namespace {

std::string ohms(double r) {
    return tn::format_quantity(r, "ohm");
}

// Stacks a name over its value, centred on x. The two heights are passed separately, and the
// callers keep them 16 apart, as with 115 and 131.
void draw_name_and_value(tn::SchematicCanvas& canvas, double x, double name_y, double value_y,
                         std::string_view name, const std::string& value) {
    tn::draw_text_label(canvas, x, name_y, tn::TextAnchor::Middle, tn::TextClass::Label, name);
    tn::draw_text_label(canvas, x, value_y, tn::TextAnchor::Middle, tn::TextClass::Value, value);
}

}  // namespace

// An ideal inverting stage has a gain of -Rf / Rin, so 1000 ohm and 10000 ohm give -10, and an
// input of 0.5 V gives -5 V. The function does not work this out; it needs gain and Vout among the
// computed values and returns no figure without them.
std::optional<tn::Figure> inverting_amplifier_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"Rin", "Rf", "Vin"});
    const auto computed = computed_values(context.answer, {"gain", "Vout"});
    if (!entered || !computed) return std::nullopt;
    const auto [rin, rf, vin] = *entered;
    const auto [gain, vout] = *computed;

    tn::SchematicCanvas canvas = schematic_canvas(280.0);
    const tn::OpampTerminals opamp = tn::draw_opamp_triangle(canvas);
    tn::draw_terminal(canvas, 50.0, 142.0, "");
    draw_name_and_value(canvas, 50.0, 115.0, 131.0, "Vin", tn::format_quantity(vin, "V"));
    tn::draw_resistor(canvas, 54.0, 142.0, 180.0, 142.0);
    draw_name_and_value(canvas, 117.0, 167.0, 183.0, "Rin", ohms(rin));
    tn::draw_wire(canvas, {{180.0, 142.0}, opamp.inverting});
    tn::draw_junction(canvas, 210.0, 142.0);
    // The feedback path leaves the summing node at x 210, climbs to y 80 and passes through Rf to
    // x 370. From there draw_amplifier_output closes the loop, which is why it is given the same
    // 80.
    tn::draw_wire(canvas, {{210.0, 142.0}, {210.0, 80.0}, {230.0, 80.0}});
    tn::draw_resistor(canvas, 230.0, 80.0, 370.0, 80.0);
    draw_name_and_value(canvas, 300.0, 47.0, 63.0, "Rf", ohms(rf));
    draw_amplifier_output(canvas, opamp.output.x, opamp.output.y, 80.0, vout);
    tn::draw_wire(canvas, {opamp.non_inverting, {215.0, 178.0}, {215.0, 200.0}});
    tn::draw_ground(canvas, 215.0, 200.0);
    tn::draw_text_label(canvas, 300.0, 250.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        "gain = " + sig4(gain));

    const std::string caption =
        "Inverting amplifier with Rin, the feedback resistor Rf and the input Vin as given, the non-inverting input grounded. "
        "Labelled with what was computed for these inputs: gain = " +
        sig4(gain) + ", Vout = " + tn::format_quantity(vout, "V") + ".";
    return tn::make_model_figure(context, "schematic", "Inverting amplifier with its gain and output",
                                 caption, canvas.markup, canvas.height);
}

// With the signal on the + input, an ideal stage has a gain of 1 + Rf / Rg: 1000 ohm for Rg and
// 9000 ohm for Rf give 10. As in the inverting figure, the gain shown is the solver's.
std::optional<tn::Figure> noninverting_amplifier_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"Rg", "Rf", "Vin"});
    const auto computed = computed_values(context.answer, {"gain", "Vout"});
    if (!entered || !computed) return std::nullopt;
    const auto [rg, rf, vin] = *entered;
    const auto [gain, vout] = *computed;

    tn::SchematicCanvas canvas = schematic_canvas(300.0);
    const tn::OpampTerminals opamp = tn::draw_opamp_triangle(canvas);
    tn::draw_terminal(canvas, 60.0, 236.0, "");
    draw_name_and_value(canvas, 60.0, 211.0, 227.0, "Vin", tn::format_quantity(vin, "V"));
    // Vin enters low, at y 236, and rises at x 222 to the + input. This route keeps it clear of
    // the Rg branch, which leaves the other input to the left at y 142 and ends in a ground at x
    // 80.
    tn::draw_wire(canvas, {{64.0, 236.0}, {222.0, 236.0}, {222.0, 178.0}, opamp.non_inverting});
    tn::draw_wire(canvas, {opamp.inverting, {210.0, 142.0}});
    tn::draw_junction(canvas, 210.0, 142.0);
    tn::draw_resistor(canvas, 210.0, 142.0, 100.0, 142.0);
    tn::draw_wire(canvas, {{100.0, 142.0}, {80.0, 142.0}, {80.0, 170.0}});
    tn::draw_ground(canvas, 80.0, 170.0);
    // The value's line ends 5 above the zigzag, which reaches 8 above the wire.
    draw_name_and_value(canvas, 155.0, 111.0, 127.0, "Rg", ohms(rg));
    // The feedback runs at y 70 here, 10 higher than in the inverting circuit, and the call to
    // draw_amplifier_output has to pass that same height.
    tn::draw_wire(canvas, {{210.0, 142.0}, {210.0, 70.0}, {230.0, 70.0}});
    tn::draw_resistor(canvas, 230.0, 70.0, 370.0, 70.0);
    draw_name_and_value(canvas, 300.0, 37.0, 53.0, "Rf", ohms(rf));
    draw_amplifier_output(canvas, opamp.output.x, opamp.output.y, 70.0, vout);
    tn::draw_text_label(canvas, 300.0, 268.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        "gain = " + sig4(gain));

    const std::string caption =
        "Non-inverting amplifier: Vin on the + input, Rg from the − input to ground and the feedback resistor Rf, as given. "
        "Labelled with what was computed for these inputs: gain = " +
        sig4(gain) + ", Vout = " + tn::format_quantity(vout, "V") + ".";
    return tn::make_model_figure(context, "schematic", "Non-inverting amplifier with its gain and output",
                                 caption, canvas.markup, canvas.height);
}

// Needs the six entered values and Vout; the two gains are optional. With R1 = R3 = 1000 ohm and
// R2 = R4 = 10000 ohm, an ideal circuit amplifies V2 - V1 by 10, so 1 V and 1.2 V give 2 V. Other
// ratios weight the two inputs differently, which is why the gains are shown separately.
std::optional<tn::Figure> difference_amplifier_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"V1", "V2", "R1", "R2", "R3", "R4"});
    const auto computed = computed_values(context.answer, {"Vout"});
    if (!entered || !computed) return std::nullopt;
    const auto [v1, v2, r1, r2, r3, r4] = *entered;
    const double vout = (*computed)[0];

    tn::SchematicCanvas canvas = schematic_canvas(320.0);
    const tn::OpampTerminals opamp = tn::draw_opamp_triangle(canvas);
    tn::draw_terminal(canvas, 40.0, 142.0, "");
    tn::draw_text_label(canvas, 40.0, 128.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::quantity_label("V1", v1, "V"));
    tn::draw_resistor(canvas, 44.0, 142.0, 170.0, 142.0);
    tn::draw_name_value_label(canvas, 120.0, 113.0, tn::TextAnchor::Middle, "R1", ohms(r1));
    tn::draw_wire(canvas, {{170.0, 142.0}, opamp.inverting});
    tn::draw_junction(canvas, 205.0, 142.0);
    tn::draw_wire(canvas, {{205.0, 142.0}, {205.0, 80.0}, {225.0, 80.0}});
    tn::draw_resistor(canvas, 225.0, 80.0, 370.0, 80.0);
    tn::draw_name_value_label(canvas, 295.0, 50.0, tn::TextAnchor::Middle, "R2", ohms(r2));
    draw_amplifier_output(canvas, opamp.output.x, opamp.output.y, 80.0, vout);
    tn::draw_terminal(canvas, 40.0, 210.0, "");
    tn::draw_text_label(canvas, 40.0, 196.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::quantity_label("V2", v2, "V"));
    tn::draw_resistor(canvas, 44.0, 210.0, 170.0, 210.0);
    tn::draw_name_value_label(canvas, 120.0, 237.0, tn::TextAnchor::Middle, "R3", ohms(r3));
    // The corner at (222, 210) is the node where R3 meets R4. These two divide V2, and the wire
    // carries the divided voltage up to the + input.
    tn::draw_wire(canvas, {{170.0, 210.0}, {222.0, 210.0}, {222.0, 178.0}, opamp.non_inverting});
    tn::draw_junction(canvas, 222.0, 210.0);
    tn::draw_resistor(canvas, 222.0, 210.0, 222.0, 290.0);
    tn::draw_ground(canvas, 222.0, 290.0);
    tn::draw_name_value_label(canvas, 244.0, 252.0, tn::TextAnchor::Start, "R4", ohms(r4));
    // The two gains are requested together, so the text shows both or is left out. Their absence
    // does not stop the figure.
    const auto gains = computed_values(context.answer, {"gain_inverting", "gain_noninverting"});
    if (gains)
        tn::draw_text_label(canvas, 400.0, 260.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                            "gains " + sig4((*gains)[0]) + " and " + sig4((*gains)[1]));

    const std::string caption =
        "Difference amplifier: V1 through R1 to the − input with feedback R2; V2 through R3 to the + input with R4 to ground, as given. "
        "Labelled with the output computed for these inputs: Vout = " +
        tn::format_quantity(vout, "V") + ".";
    return tn::make_model_figure(context, "schematic", "Difference amplifier with its output", caption,
                                 canvas.markup, canvas.height);
}

std::optional<tn::Figure> summing_amplifier_figure(const tn::FigureContext& context) {
    // The heights of the input rows, 62 apart. The length of this array also sets the largest
    // number of inputs the figure accepts.
    constexpr std::array<double, 4> row_y = {112.0, 174.0, 236.0, 298.0};
    const std::optional<std::vector<double>> voltages = tn::input_numbers(context, "V");
    const std::optional<std::vector<double>> resistors = tn::input_numbers(context, "R");
    const auto entered = entered_values(context.answer, {"Rf"});
    const auto computed = computed_values(context.answer, {"Vout"});
    if (!voltages || !resistors || !entered || !computed) return std::nullopt;
    const std::size_t n = voltages->size();
    // Voltages and resistors are paired by index, so the lists must be equally long. The count
    // must also lie between one and four: with zero, n - 1 would wrap around in the row lookup
    // below, and a fifth input would have no row.
    if (n < 1 || n > row_y.size() || resistors->size() != n) return std::nullopt;
    const double rf = (*entered)[0];
    const double vout = (*computed)[0];
    const double last_y = row_y[n - 1];

    // The canvas grows with the last row but never falls below 290. One or two inputs stay at 290,
    // three need 306 and four need 368.
    tn::SchematicCanvas canvas = schematic_canvas(std::max(70.0 + last_y, 290.0));
    const tn::OpampTerminals opamp = tn::draw_opamp_triangle(canvas);
    for (std::size_t i = 0; i < n; ++i) {
        const double y = row_y[i];
        // Labels count from one, so the first list entries become V1 and R1.
        const std::string number = std::to_string(i + 1);
        tn::draw_terminal(canvas, 40.0, y, "");
        // Above the resistor's zigzag, which reaches 8 above its wire.
        tn::draw_text_label(canvas, 40.0, y - 16.0, tn::TextAnchor::Start, tn::TextClass::Value,
                            tn::quantity_label("V" + number, (*voltages)[i], "V"));
        tn::draw_resistor(canvas, 44.0, y, 170.0, y);
        tn::draw_text_label(canvas, 150.0, y + 26.0, tn::TextAnchor::Middle, tn::TextClass::Label,
                            "R" + number + " = " + ohms((*resistors)[i]));
        tn::draw_wire(canvas, {{170.0, y}, {205.0, y}});
        tn::draw_junction(canvas, 205.0, y);
    }
    // The bus runs from the feedback height of 60 down to the last row, but at least to the
    // inverting input at y 142. With a single input, whose row is at 112, stopping at the row
    // would leave the op-amp unconnected.
    tn::draw_wire(canvas, {{205.0, 60.0}, {205.0, std::max(last_y, 142.0)}});
    tn::draw_wire(canvas, {{205.0, 142.0}, opamp.inverting});
    // The grounded input drops at x 226, to the right of the bus at 205, so the two vertical lines
    // stay apart.
    tn::draw_wire(canvas, {opamp.non_inverting, {226.0, 178.0}, {226.0, 200.0}});
    tn::draw_ground(canvas, 226.0, 200.0);
    tn::draw_wire(canvas, {{205.0, 60.0}, {225.0, 60.0}});
    tn::draw_resistor(canvas, 225.0, 60.0, 370.0, 60.0);
    draw_name_and_value(canvas, 298.0, 29.0, 45.0, "Rf", ohms(rf));
    draw_amplifier_output(canvas, opamp.output.x, opamp.output.y, 60.0, vout);
    // The gains are an optional list, printed in the order the solver gives them and not matched
    // against the number of inputs.
    if (const auto gains = tn::output_numbers(context.answer.values, "gains")) {
        std::vector<std::string> texts;
        for (const double gain : *gains) texts.push_back(sig4(gain));
        // Placed relative to the bottom edge, so the line moves down as rows are added: y 268 on
        // the smallest canvas and 346 with four inputs.
        tn::draw_text_label(canvas, 400.0, canvas.height - 22.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                            "gains: " + tn::text_join(texts, ", "));
    }

    const std::string caption =
        "Inverting summing amplifier: each input Vi through its resistor Ri to the summing node, feedback Rf, as given. "
        "Labelled with what was computed for these inputs: the gain of each input and Vout = " +
        tn::format_quantity(vout, "V") + ".";
    return tn::make_model_figure(context, "schematic",
                                 "Summing amplifier with each input's gain and the output", caption,
                                 canvas.markup, canvas.height);
}

}  // namespace ee
