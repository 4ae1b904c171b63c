// The diode capabilities: a diode in series with a resistor across a source,
// at its operating point, and the Zener shunt regulator with its load.
#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/chart_kit.hpp"

namespace ee {

// Vs, R and the three results must all be present, otherwise there is no figure. The operating
// point is taken from the answer as it stands and is not recomputed.
std::optional<tn::Figure> diode_circuit_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"Vs", "R"});
    const auto computed = computed_values(context.answer, {"I", "VD", "VR"});
    if (!entered || !computed) return std::nullopt;
    const auto [vs, r] = *entered;
    const auto [current, vd, vr] = *computed;

    tn::SchematicCanvas canvas = schematic_canvas(280.0);
    tn::draw_voltage_source(canvas, 90.0, 70.0, 90.0, 230.0, false);
    tn::draw_name_value_label(canvas, 66.0, 150.0, tn::TextAnchor::End, "Vs", tn::format_quantity(vs, "V"));
    tn::draw_wire(canvas, {{90.0, 70.0}, {160.0, 70.0}});
    tn::draw_diode(canvas, 160.0, 70.0, 260.0, false);
    // The top wire carries on from the diode to R, which closes the loop down to the return wire
    // at y = 230. It is a single series loop, so one current label serves both elements.
    tn::draw_wire(canvas, {{260.0, 70.0}, {380.0, 70.0}});
    tn::draw_resistor(canvas, 380.0, 70.0, 380.0, 230.0);
    tn::draw_wire(canvas, {{90.0, 230.0}, {380.0, 230.0}});
    // The ground sits at x = 235, halfway along the return wire from 90 to 380.
    tn::draw_ground(canvas, 235.0, 230.0);
    // The arrow lies on the wire between the diode and R, pointing away from the source, with its
    // label centred at 315 over the span 290 to 340.
    tn::draw_arrow(canvas, 290.0, 70.0, 340.0, 70.0);
    tn::draw_text_label(canvas, 315.0, 58.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::quantity_label("I", current, "A"));
    tn::draw_text_label(canvas, 210.0, 104.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::quantity_label("VD", vd, "V"));
    tn::draw_name_value_label(canvas, 402.0, 132.0, tn::TextAnchor::Start, "R",
                              tn::format_quantity(r, "ohm"));
    // VR shares the x of R's own label, 40 px lower, so that it reads as belonging to the same
    // resistor.
    tn::draw_text_label(canvas, 402.0, 172.0, tn::TextAnchor::Start, tn::TextClass::Value,
                        tn::quantity_label("VR", vr, "V"));

    const std::string caption =
        "A diode in series with R across Vs. Labelled with the operating point computed for these inputs: I "
        "= " +
        tn::format_quantity(current, "A") + ", diode voltage VD = " + tn::format_quantity(vd, "V") +
        ", VR = " + tn::format_quantity(vr, "V") + ".";
    return tn::make_model_figure(context, "schematic", "Diode circuit with its operating point", caption,
                                 canvas.markup, canvas.height);
}

// Four entered values and four results are required. The body also returns IZ_mA and PZ, but they
// are not drawn and so not asked for: IZ itself goes through format_quantity, which picks the
// unit.
std::optional<tn::Figure> zener_regulator_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"Vin", "R", "Vz", "RL"});
    const auto computed = computed_values(context.answer, {"VL", "IR", "IL", "IZ"});
    if (!entered || !computed) return std::nullopt;
    const auto [vin, r, vz, rl] = *entered;
    const auto [vl, ir, il, iz] = *computed;

    tn::SchematicCanvas canvas = schematic_canvas(290.0);
    draw_labelled_source(canvas, 80.0, 70.0, 230.0, "Vin", tn::format_quantity(vin, "V"), false);
    tn::draw_wire(canvas, {{80.0, 70.0}, {110.0, 70.0}});
    tn::draw_resistor(canvas, 110.0, 70.0, 230.0, 70.0);
    // This wire is the output node: R ends on it at 230, the Zener branch meets it at 270 and the
    // load at 420.
    tn::draw_wire(canvas, {{230.0, 70.0}, {420.0, 70.0}});
    tn::draw_name_value_label(canvas, 170.0, 44.0, tn::TextAnchor::Middle, "R",
                              tn::format_quantity(r, "ohm"));
    tn::draw_diode(canvas, 270.0, 230.0, 270.0, true);
    // The dot is needed because the wire runs on past the Zener branch; at 420 it simply turns
    // down into RL.
    tn::draw_junction(canvas, 270.0, 70.0);
    tn::draw_name_value_label(canvas, 292.0, 140.0, tn::TextAnchor::Start, "Vz",
                              tn::format_quantity(vz, "V"));
    tn::draw_resistor(canvas, 420.0, 70.0, 420.0, 230.0);
    tn::draw_name_value_label(canvas, 440.0, 140.0, tn::TextAnchor::Start, "RL",
                              tn::format_quantity(rl, "ohm"));
    tn::draw_wire(canvas, {{80.0, 230.0}, {420.0, 230.0}});
    tn::draw_ground(canvas, 350.0, 230.0);
    // IR is centred under R, at 170 for the span 110 to 230, since it is the whole current before
    // the node splits it. With 12 V in, R = 100 ohm, Vz = 5 V and RL = 1000 ohm, IR = 70 mA
    // divides into IL = 5 mA and IZ = 65 mA.
    tn::draw_text_label(canvas, 170.0, 100.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::quantity_label("IR", ir, "A"));
    // Name over value, as the elements are labelled: beside RL, 80 px from the
    // edge, "IL = 26.66 mA" on one line would be pushed back onto the resistor.
    tn::draw_name_value_label(canvas, 292.0, 184.0, tn::TextAnchor::Start, "IZ",
                              tn::format_quantity(iz, "A"));
    tn::draw_name_value_label(canvas, 440.0, 184.0, tn::TextAnchor::Start, "IL",
                              tn::format_quantity(il, "A"));
    // VL belongs to the node and not to one element, so it stands above the wire, midway between
    // the Zener at 270 and the load at 420.
    tn::draw_text_label(canvas, 345.0, 60.0, tn::TextAnchor::Middle, tn::TextClass::Bold,
                        tn::quantity_label("VL", vl, "V"));

    // The entered values appear here by name alone; their numbers are on the drawing.
    const std::string caption =
        "Zener shunt regulator: Vin through the series resistor R to the Zener diode in parallel with the load RL. "
        "Labelled with what was computed for these inputs: VL = " +
        tn::format_quantity(vl, "V") + ", IR = " + tn::format_quantity(ir, "A") +
        ", IZ = " + tn::format_quantity(iz, "A") + ", IL = " + tn::format_quantity(il, "A") + ".";
    return tn::make_model_figure(context, "schematic", "Zener regulator with its solved currents", caption,
                                 canvas.markup, canvas.height);
}

}  // namespace ee
