// Two AC circuits: the first-order RC filter, low-pass or high-pass by its
// choice input, and the ideal transformer with its load.
#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/chart_kit.hpp"

namespace ee {

// R, C and the three results are all required, and lacking one means no figure at all. The
// frequency and the filter choice are optional: the first only loses its label, the second falls
// back to low-pass.
std::optional<tn::Figure> rc_filter_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"R", "C"});
    const auto computed = computed_values(context.answer, {"fc", "gain_db", "phase_deg"});
    if (!entered || !computed) return std::nullopt;
    // The names bind by position to the lists requested above, so reordering a list without its
    // binding would swap values silently.
    const auto [r, c] = *entered;
    const auto [fc, gain_db, phase_deg] = *computed;
    // A choice that cannot be read is drawn as the low-pass section.
    const bool high_pass = choice_text(context, "filter") == "highpass";
    // The word comes from the same flag that picks the branch below, so the drawing, its label and
    // the caption cannot disagree on the filter type.
    const std::string kind_word = high_pass ? "high-pass" : "low-pass";

    tn::SchematicCanvas canvas = schematic_canvas(300.0);
    tn::draw_voltage_source(canvas, 100.0, 80.0, 100.0, 230.0, true);
    // The source symbol is already drawn at this point, so without f the circuit is still complete
    // and simply has no frequency beside the source.
    if (const std::optional<double> f = tn::lookup_number(context.answer.si, "f"))
        tn::draw_name_value_label(canvas, 76.0, 155.0, tn::TextAnchor::End, "f",
                                  tn::format_quantity(*f, "Hz"));
    tn::draw_wire(canvas, {{100.0, 80.0}, {130.0, 80.0}});
    // Both branches fill the same two places: a series element from x = 130 to 240 on the top line
    // and a shunt element at x = 310 between the lines at 80 and 230. The output is taken across
    // the shunt, so R there gives the high-pass and C the low-pass.
    if (high_pass) {
        tn::draw_capacitor(canvas, 130.0, 80.0, 240.0, 80.0);
        tn::draw_name_value_label(canvas, 185.0, 44.0, tn::TextAnchor::Middle, "C",
                                  tn::format_quantity(c, "F"));
        tn::draw_wire(canvas, {{240.0, 80.0}, {400.0, 80.0}});
        tn::draw_resistor(canvas, 310.0, 80.0, 310.0, 230.0);
        tn::draw_name_value_label(canvas, 334.0, 150.0, tn::TextAnchor::Start, "R",
                                  tn::format_quantity(r, "ohm"));
    } else {
        tn::draw_resistor(canvas, 130.0, 80.0, 240.0, 80.0);
        tn::draw_name_value_label(canvas, 185.0, 50.0, tn::TextAnchor::Middle, "R",
                                  tn::format_quantity(r, "ohm"));
        tn::draw_wire(canvas, {{240.0, 80.0}, {400.0, 80.0}});
        tn::draw_capacitor(canvas, 310.0, 80.0, 310.0, 230.0);
        tn::draw_name_value_label(canvas, 334.0, 150.0, tn::TextAnchor::Start, "C",
                                  tn::format_quantity(c, "F"));
    }
    // The dots mark where the shunt element meets the top and bottom lines, which both run on to x
    // = 400. They sit outside the branches because x = 310 holds for either filter.
    tn::draw_junction(canvas, 310.0, 80.0);
    tn::draw_junction(canvas, 310.0, 230.0);
    tn::draw_wire(canvas, {{100.0, 230.0}, {400.0, 230.0}});
    // The terminals are centred 4 px past the wire ends at x = 400, so a change to the wire length
    // has to move them too.
    tn::draw_terminal(canvas, 404.0, 80.0, "");
    tn::draw_terminal(canvas, 404.0, 230.0, "");
    tn::draw_text_label(canvas, 440.0, 160.0, tn::TextAnchor::Middle, tn::TextClass::Bold, "Vout");
    tn::draw_text_label(canvas, 260.0, 268.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        kind_word + ": fc = " + tn::format_quantity(fc, "Hz"));
    // The lowest text, at y = 288 on a canvas 300 high; another line at the same 20 px step would
    // fall outside.
    tn::draw_text_label(canvas, 260.0, 288.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        "gain = " + sig4(gain_db) + " dB    phase = " + sig4(phase_deg) + "°");

    const std::string caption = "The " + kind_word +
                                " RC filter with R and C as given, labelled with what was computed for these "
                                "inputs: fc = " +
                                tn::format_quantity(fc, "Hz") + ", gain " + sig4(gain_db) + " dB, phase " +
                                sig4(phase_deg) + "°.";
    return tn::make_model_figure(context, "schematic", "The RC filter circuit with its computed values",
                                 caption, canvas.markup, canvas.height);
}

// Four entered and five computed values are needed, and the figure is dropped if one is missing.
// Nothing is solved here: even the turns ratio is read from the answer instead of being formed
// from Np and Ns.
std::optional<tn::Figure> transformer_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"Np", "Ns", "Vp", "RL"});
    const auto computed = computed_values(context.answer, {"Vs", "Is", "Ip", "Rin", "turns_ratio"});
    if (!entered || !computed) return std::nullopt;
    const auto [np, ns, vp, rl] = *entered;
    const auto [vs, is, ip, rin, turns_ratio] = *computed;

    tn::SchematicCanvas canvas = schematic_canvas(300.0);
    draw_labelled_source(canvas, 70.0, 80.0, 220.0, "Vp", tn::format_quantity(vp, "V"), true);
    tn::draw_wire(canvas, {{70.0, 80.0}, {210.0, 80.0}});
    tn::draw_wire(canvas, {{70.0, 220.0}, {210.0, 220.0}});
    // The primary is drawn upwards, 220 to 80, and the secondary downwards, 80 to 220, so their
    // start and end points are not interchangeable copies of each other.
    tn::draw_inductor(canvas, 210.0, 220.0, 210.0, 80.0);
    tn::draw_inductor(canvas, 300.0, 80.0, 300.0, 220.0);
    // The two core bars stand at 251 and 259, 4 px either side of 255, the middle between the
    // windings at 210 and 300. They stop 10 px short of the winding ends and touch no wire, which
    // keeps the two circuits visibly separate.
    tn::draw_wire(canvas, {{251.0, 90.0}, {251.0, 210.0}});
    tn::draw_wire(canvas, {{259.0, 90.0}, {259.0, 210.0}});
    tn::draw_wire(canvas, {{300.0, 80.0}, {420.0, 80.0}});
    tn::draw_wire(canvas, {{300.0, 220.0}, {420.0, 220.0}});
    tn::draw_resistor(canvas, 420.0, 80.0, 420.0, 220.0);
    tn::draw_text_label(canvas, 190.0, 150.0, tn::TextAnchor::End, tn::TextClass::Label, "Np = " + sig4(np));
    tn::draw_text_label(canvas, 320.0, 150.0, tn::TextAnchor::Start, tn::TextClass::Label,
                        "Ns = " + sig4(ns));
    tn::draw_name_value_label(canvas, 440.0, 140.0, tn::TextAnchor::Start, "RL",
                              tn::format_quantity(rl, "ohm"));
    // Ip points from the source into the primary and Is from the secondary towards the load, both
    // along the top wires. Each label is centred over its arrow, at 142 for the span 120 to 165.
    tn::draw_arrow(canvas, 120.0, 80.0, 165.0, 80.0);
    tn::draw_text_label(canvas, 142.0, 70.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::quantity_label("Ip", ip, "A"));
    tn::draw_arrow(canvas, 340.0, 80.0, 385.0, 80.0);
    tn::draw_text_label(canvas, 362.0, 70.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::quantity_label("Is", is, "A"));
    // Vs goes below the secondary's bottom wire at y = 220, because the space above the top wire
    // is taken by Is.
    tn::draw_text_label(canvas, 362.0, 244.0, tn::TextAnchor::Middle, tn::TextClass::Bold,
                        tn::quantity_label("Vs", vs, "V"));
    tn::draw_text_label(
        canvas, 260.0, 272.0, tn::TextAnchor::Middle, tn::TextClass::Value,
        "turns ratio " + sig4(turns_ratio) + "    seen from the primary " + tn::format_quantity(rin, "ohm"));

    // The caption formats the results just as the labels do, so a reader finds the same rounded
    // figures in both.
    const std::string caption =
        "Ideal transformer with Np, Ns, the primary voltage Vp and the load RL as given. "
        "Labelled with what was computed for these inputs: Vs = " +
        tn::format_quantity(vs, "V") + ", Is = " + tn::format_quantity(is, "A") +
        ", Ip = " + tn::format_quantity(ip, "A") + ", turns ratio " + sig4(turns_ratio) +
        ", resistance seen from the primary " + tn::format_quantity(rin, "ohm") + ".";
    return tn::make_model_figure(context, "schematic", "Transformer with load: solved voltages and currents",
                                 caption, canvas.markup, canvas.height);
}

}  // namespace ee
