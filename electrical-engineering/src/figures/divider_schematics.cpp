// The resistive circuits that divide a voltage or a current: the voltage and
// current dividers and the Wheatstone bridge.
#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/chart_kit.hpp"

namespace ee {

// Builds the drawing from numbers the answer already holds: the entered Vin, R1 and R2 and the
// solved Vout and I. No circuit law is applied here, so the labels repeat the solver's result. For
// scale, 12 V across 1000 ohm and 2000 ohm with no load carries 4 mA and leaves 8 V across R2; the
// 4 mA and the 8 V must both arrive as computed values.
std::optional<tn::Figure> voltage_divider_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"Vin", "R1", "R2"});
    const auto computed = computed_values(context.answer, {"Vout", "I"});
    // Both groups must be complete before drawing starts, so the result is either a fully labelled
    // circuit or an empty optional.
    if (!entered || !computed) return std::nullopt;
    // The bindings are positional and must follow the order of the names requested above. Swapping
    // r1 and r2 here would still compile and would put each value on the wrong resistor.
    const auto [vin, r1, r2] = *entered;
    const auto [vout, current] = *computed;

    tn::SchematicCanvas canvas = schematic_canvas(300.0);
    tn::draw_voltage_source(canvas, 110.0, 60.0, 110.0, 250.0, false);
    tn::draw_name_value_label(canvas, 86.0, 155.0, tn::TextAnchor::End, "Vin", tn::format_quantity(vin, "V"));
    tn::draw_wire(canvas, {{110.0, 60.0}, {300.0, 60.0}});
    // The tap at y 155 is the midpoint of the rails at 60 and 250, so both resistors span 95. The
    // shared end point joins them in series, and the wire, junction and terminal of the output use
    // the same y; moving the tap means changing them together.
    tn::draw_resistor(canvas, 300.0, 60.0, 300.0, 155.0);
    tn::draw_resistor(canvas, 300.0, 155.0, 300.0, 250.0);
    tn::draw_wire(canvas, {{110.0, 250.0}, {420.0, 250.0}});
    tn::draw_wire(canvas, {{300.0, 155.0}, {420.0, 155.0}});
    tn::draw_junction(canvas, 300.0, 155.0);
    tn::draw_terminal(canvas, 420.0, 155.0, "");
    tn::draw_terminal(canvas, 420.0, 250.0, "");
    tn::draw_ground(canvas, 205.0, 250.0);
    tn::draw_arrow(canvas, 180.0, 60.0, 235.0, 60.0);
    tn::draw_text_label(canvas, 207.0, 50.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::quantity_label("I", current, "A"));
    tn::draw_name_value_label(canvas, 322.0, 107.0, tn::TextAnchor::Start, "R1",
                              tn::format_quantity(r1, "ohm"));
    tn::draw_name_value_label(canvas, 322.0, 202.0, tn::TextAnchor::Start, "R2",
                              tn::format_quantity(r2, "ohm"));
    tn::draw_text_label(canvas, 430.0, 198.0, tn::TextAnchor::Middle, tn::TextClass::Bold,
                        tn::quantity_label("Vout", vout, "V"));
    // These two pieces mark the span of Vout between the output terminals. They break off at 180
    // and resume at 214 so that the label at y 198 stands in the gap, and they keep 10 clear of
    // the terminals at 155 and 250.
    tn::draw_wire(canvas, {{420.0, 165.0}, {420.0, 180.0}});
    tn::draw_wire(canvas, {{420.0, 214.0}, {420.0, 240.0}});

    const std::string caption =
        "Voltage divider: Vin across R1 (top) and R2 (to ground), no load. "
        "Labelled with what was computed for these inputs: Vout = " +
        tn::format_quantity(vout, "V") + " across R2, I = " + tn::format_quantity(current, "A") +
        " through both.";
    return tn::make_model_figure(context, "schematic", "Voltage divider with its solved output and current",
                                 caption, canvas.markup, canvas.height);
}

namespace {

// One branch of the current divider: the resistor between the rails, its current arrow and labels.
void draw_divider_branch(tn::SchematicCanvas& canvas, double x, std::string_view name, double ohms,
                         std::string_view current_name, double amps) {
    // The ends at y 70 and 230 are the heights of the two rails that current_divider_figure draws,
    // so a change of rail height has to be made in both functions. The arrow below runs from 76 to
    // 104, pointing down from the top rail into the branch.
    tn::draw_resistor(canvas, x, 70.0, x, 230.0);
    tn::draw_junction(canvas, x, 70.0);
    tn::draw_arrow(canvas, x, 76.0, x, 104.0);
    tn::draw_name_value_label(canvas, x + 20.0, 140.0, tn::TextAnchor::Start, name,
                              tn::format_quantity(ohms, "ohm"));
    tn::draw_text_label(canvas, x + 20.0, 175.0, tn::TextAnchor::Start, tn::TextClass::Value,
                        tn::quantity_label(current_name, amps, "A"));
}

}  // namespace

std::optional<tn::Figure> current_divider_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"I", "R1", "R2"});
    const auto computed = computed_values(context.answer, {"I1", "I2"});
    if (!entered || !computed) return std::nullopt;
    const auto [current, r1, r2] = *entered;
    const auto [i1, i2] = *computed;

    tn::SchematicCanvas canvas = schematic_canvas(280.0);
    // The source is given no coordinates, so it has a fixed place, and the rails have to start
    // where it ends: at x 100, on y 70 and y 230.
    tn::draw_current_source(canvas);
    tn::draw_name_value_label(canvas, 76.0, 150.0, tn::TextAnchor::End, "I",
                              tn::format_quantity(current, "A"));
    tn::draw_wire(canvas, {{100.0, 70.0}, {380.0, 70.0}});
    tn::draw_wire(canvas, {{100.0, 230.0}, {380.0, 230.0}});
    // Each branch gets its resistance together with its own current, so the pairs must stay
    // matched. The second branch stands at x 380, where both rails end, and so closes the right
    // side of the loop.
    draw_divider_branch(canvas, 240.0, "R1", r1, "I1", i1);
    draw_divider_branch(canvas, 380.0, "R2", r2, "I2", i2);
    tn::draw_ground(canvas, 240.0, 230.0);

    const std::string caption =
        "A current source I feeding R1 in parallel with R2; the branch currents are those computed for these "
        "inputs: I1 = " +
        tn::format_quantity(i1, "A") + ", I2 = " + tn::format_quantity(i2, "A") + ".";
    return tn::make_model_figure(context, "schematic", "Current divider with its solved branch currents",
                                 caption, canvas.markup, canvas.height);
}

// Needs the source, the four resistances and Vout. The balance verdict and the balancing R4 are
// extras whose absence does not suppress the figure.
std::optional<tn::Figure> wheatstone_bridge_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"Vs", "R1", "R2", "R3", "R4"});
    const auto computed = computed_values(context.answer, {"Vout"});
    if (!entered || !computed) return std::nullopt;
    const auto [vs, r1, r2, r3, r4] = *entered;
    const double vout = (*computed)[0];

    tn::SchematicCanvas canvas = schematic_canvas(320.0);
    draw_labelled_source(canvas, 70.0, 60.0, 260.0, "Vs", tn::format_quantity(vs, "V"), false);
    tn::draw_wire(canvas, {{70.0, 60.0}, {280.0, 60.0}});
    tn::draw_wire(canvas, {{70.0, 260.0}, {280.0, 260.0}});
    // The bridge is a diamond with corners at the top (280, 60), left (180, 160), right (380, 160)
    // and bottom (280, 260). R1 and R2 form the left arm and R3 and R4 the right, each pair a
    // divider across Vs. The midpoints are level when R1/R2 equals R3/R4, for example 100/200 and
    // 300/600. The labels further down rely on this order of drawing.
    tn::draw_resistor(canvas, 280.0, 60.0, 180.0, 160.0);
    tn::draw_resistor(canvas, 180.0, 160.0, 280.0, 260.0);
    tn::draw_resistor(canvas, 280.0, 60.0, 380.0, 160.0);
    tn::draw_resistor(canvas, 380.0, 160.0, 280.0, 260.0);
    tn::draw_junction(canvas, 280.0, 60.0);
    tn::draw_junction(canvas, 180.0, 160.0);
    tn::draw_junction(canvas, 380.0, 160.0);
    tn::draw_junction(canvas, 280.0, 260.0);
    tn::draw_name_value_label(canvas, 214.0, 96.0, tn::TextAnchor::End, "R1", tn::format_quantity(r1, "ohm"));
    tn::draw_name_value_label(canvas, 214.0, 236.0, tn::TextAnchor::End, "R2",
                              tn::format_quantity(r2, "ohm"));
    tn::draw_name_value_label(canvas, 346.0, 96.0, tn::TextAnchor::Start, "R3",
                              tn::format_quantity(r3, "ohm"));
    tn::draw_name_value_label(canvas, 346.0, 236.0, tn::TextAnchor::Start, "R4",
                              tn::format_quantity(r4, "ohm"));
    tn::draw_dashed_guide(canvas);
    // Vout is the voltage between the two midpoints, so its label is centred at x 280, halfway
    // between 180 and 380, and just above their height of 160.
    tn::draw_text_label(canvas, 280.0, 152.0, tn::TextAnchor::Middle, tn::TextClass::Bold,
                        tn::quantity_label("Vout", vout, "V"));

    // Both outputs are optional: the status line is drawn with what is there.
    std::string status = "balanced: " + tn::output_text(context.answer.values, "balanced").value_or("");
    // The balancing resistance is appended after a semicolon when the answer has it; otherwise the
    // status ends with the balanced text.
    if (const std::optional<double> r4_balance = tn::output_number(context.answer, "R4_balance"))
        status += "; balance at R4 = " + tn::format_quantity(*r4_balance, "ohm");
    // The same status string goes into the drawing and, below, into the caption, so the two cannot
    // disagree about the balance.
    tn::draw_text_label(canvas, 280.0, 300.0, tn::TextAnchor::Middle, tn::TextClass::Value, status);

    const std::string caption =
        "Wheatstone bridge: Vs across R1, R2 (left arm, top to bottom) and R3, R4 (right arm), as given. "
        "Labelled with what was computed for these inputs: the voltage between the arm midpoints Vout = " +
        tn::format_quantity(vout, "V") + ", " + status + ".";
    return tn::make_model_figure(context, "schematic", "Wheatstone bridge with its solved output", caption,
                                 canvas.markup, canvas.height);
}

}  // namespace ee
