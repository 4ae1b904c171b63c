// The voltage sources that several schematics share, and the phrase that names
// the two terminals of a network capability.
#include <optional>

#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/text_measure.hpp"

namespace ee {

void draw_labelled_source(tn::SchematicCanvas& canvas, double x, double y1, double y2,
                          const std::string& name, const std::string& value, bool ac) {
    tn::draw_voltage_source(canvas, x, y1, x, y2, ac);
    const double middle = (y1 + y2) / 2.0;
    // A value wider than the room left of the circle ("-6.667 V") is pushed in
    // from the figure's edge onto the circle: name and value go above it, left
    // of the wire.
    constexpr double circle_radius = 18.0;
    const double room = x - circle_radius - 3.0 - 4.0;
    if (tn::text_width(value, tn::text_style_of_class("tnp-vt")) > room) {
        const double top = middle - circle_radius;
        tn::draw_text_label(canvas, x - 6.0, top - 22.0, tn::TextAnchor::End, tn::TextClass::Label, name);
        tn::draw_text_label(canvas, x - 6.0, top - 6.0, tn::TextAnchor::End, tn::TextClass::Value, value);
        return;
    }
    tn::draw_text_label(canvas, x - 24.0, middle - 3.0, tn::TextAnchor::End, tn::TextClass::Label, name);
    tn::draw_text_label(canvas, x - 24.0, middle + 13.0, tn::TextAnchor::End, tn::TextClass::Value, value);
}

tn::SchematicCanvas draw_thevenin_source(double vth, double rth, double right_x) {
    tn::SchematicCanvas canvas = schematic_canvas(290.0);
    draw_labelled_source(canvas, 80.0, 70.0, 230.0, "Vth", tn::format_quantity(vth, "V"), false);
    tn::draw_wire(canvas, {{80.0, 70.0}, {110.0, 70.0}});
    tn::draw_resistor(canvas, 110.0, 70.0, 220.0, 70.0);
    tn::draw_name_value_label(canvas, 165.0, 44.0, tn::TextAnchor::Middle, "Rth",
                              tn::format_quantity(rth, "ohm"));
    tn::draw_wire(canvas, {{220.0, 70.0}, {right_x, 70.0}});
    tn::draw_wire(canvas, {{80.0, 230.0}, {right_x, 230.0}});
    return canvas;
}

std::string node_pair_phrase(const tn::FigureContext& context) {
    const std::optional<std::string> a = tn::input_text(context, "node_a");
    const std::optional<std::string> b = tn::input_text(context, "node_b");
    if (!a || !b) return {};
    return "seen between node " + *a + " (a) and node " + *b + " (b)";
}

}  // namespace ee
