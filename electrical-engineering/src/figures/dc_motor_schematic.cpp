// The armature circuit of a permanent-magnet DC motor with its load torque and
// the steady state the capability computed.
#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"

namespace ee {

// The figure needs all three entered and all five computed values; with one missing there is no
// drawing, so no label can show a gap.
std::optional<tn::Figure> dc_motor_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"V", "R", "T"});
    const auto computed =
        computed_values(context.answer, {"speed", "current", "input_power", "output_power", "efficiency"});
    if (!entered || !computed) return std::nullopt;
    const auto [v, r, torque] = *entered;
    const auto [speed, current, input_power, output_power, efficiency] = *computed;

    tn::SchematicCanvas canvas = schematic_canvas(270.0);
    draw_labelled_source(canvas, 70.0, 70.0, 220.0, "V", tn::format_quantity(v, "V"), false);
    tn::draw_wire(canvas, {{70.0, 70.0}, {100.0, 70.0}});
    tn::draw_resistor(canvas, 100.0, 70.0, 200.0, 70.0);
    tn::draw_name_value_label(canvas, 150.0, 44.0, tn::TextAnchor::Middle, "R",
                              tn::format_quantity(r, "ohm"));
    // The wire stops at 117, the top of the motor circle: centre 145 less radius 28. The return
    // wire starts at 173, which is 145 + 28, and the shaft at 278, which is 250 + 28. Moving or
    // resizing the circle means changing all three.
    tn::draw_wire(canvas, {{200.0, 70.0}, {250.0, 70.0}, {250.0, 117.0}});
    tn::draw_circle_label(canvas, 250.0, 145.0, 28.0, "M");
    tn::draw_wire(canvas, {{250.0, 173.0}, {250.0, 220.0}, {70.0, 220.0}});
    tn::draw_wire(canvas, {{278.0, 145.0}, {310.0, 145.0}});
    tn::draw_arrow(canvas, 215.0, 70.0, 240.0, 70.0);
    tn::draw_text_label(canvas, 160.0, 100.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::quantity_label("I", current, "A"));
    tn::draw_text_label(canvas, 312.0, 135.0, tn::TextAnchor::Start, tn::TextClass::Label,
                        "load " + tn::format_quantity(torque, "N·m"));
    // These strings serve twice, as the stacked labels and joined by commas in the caption, so an
    // edit here changes both.
    const std::vector<std::string> lines = {
        "speed = " + sig4(speed) + " rad/s",
        tn::quantity_label("input", input_power, "W"),
        tn::quantity_label("output", output_power, "W"),
        "efficiency = " + sig4(efficiency),
    };
    // The rows fall at y = 170, 190, 210 and 230 on a canvas 270 high, clear of the load label at
    // 135.
    for (std::size_t k = 0; k < lines.size(); ++k)
        tn::draw_text_label(canvas, 312.0, 170.0 + 20.0 * static_cast<double>(k), tn::TextAnchor::Start,
                            tn::TextClass::Value, lines[k]);

    // The current is written out separately because it is labelled beside the circuit and is not
    // among the lines.
    const std::string caption =
        "Permanent-magnet DC motor with supply V, armature resistance R and the load as given. "
        "Labelled with the steady state computed for these inputs: current " +
        tn::format_quantity(current, "A") + ", " + tn::text_join(lines, ", ") + ".";
    return tn::make_model_figure(context, "schematic", "DC motor circuit with its steady state", caption,
                                 canvas.markup, canvas.height);
}

}  // namespace ee
