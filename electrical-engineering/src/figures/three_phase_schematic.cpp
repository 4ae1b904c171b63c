// The balanced three-phase load, drawn as a wye with its neutral or as a delta
// by the connection input, with its eight readouts beside it.
#include <vector>

#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"

namespace ee {

// Draws one load figure from values already in the answer; nothing is computed here. The three
// inputs and seven results are read first, and if either group cannot be read there is no figure.
// The connection input then selects the wye or delta drawing and the word used in the title and
// caption, while the corners, their letters and the readout column are the same for both.
std::optional<tn::Figure> three_phase_load_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"VL", "R", "X"});
    const auto computed = computed_values(
        context.answer, {"phase_voltage", "phase_current", "line_current", "P", "Q", "S", "power_factor"});
    if (!entered || !computed) return std::nullopt;
    // The names bind by position, so their order here and in the next line must match the order of
    // the symbols requested above.
    const auto [vl, r, x] = *entered;
    const auto [phase_voltage, phase_current, line_current, p, q, s, power_factor] = *computed;
    // A connection that cannot be read is drawn as a wye.
    const bool delta = choice_text(context, "connection") == "delta";
    const std::string connection = delta ? "delta" : "wye";

    tn::SchematicCanvas canvas = schematic_canvas(300.0);
    // Both branches use the same corners: A at (140, 60), B at (50, 220) and C at (230, 220). Here
    // each resistor joins two corners, which closes the triangle and leaves no neutral.
    if (delta) {
        tn::draw_resistor(canvas, 140.0, 60.0, 50.0, 220.0);
        tn::draw_resistor(canvas, 50.0, 220.0, 230.0, 220.0);
        tn::draw_resistor(canvas, 230.0, 220.0, 140.0, 60.0);
    } else {
        // Each resistor runs from one corner to the common point (140, 160), which gets its own
        // junction and the letter N.
        tn::draw_resistor(canvas, 140.0, 60.0, 140.0, 160.0);
        tn::draw_resistor(canvas, 50.0, 220.0, 140.0, 160.0);
        tn::draw_resistor(canvas, 230.0, 220.0, 140.0, 160.0);
        tn::draw_junction(canvas, 140.0, 160.0);
        tn::draw_text_label(canvas, 150.0, 150.0, tn::TextAnchor::Start, tn::TextClass::Label, "N");
    }
    tn::draw_junction(canvas, 140.0, 60.0);
    tn::draw_text_label(canvas, 140.0, 48.0, tn::TextAnchor::Middle, tn::TextClass::Bold, "A");
    tn::draw_junction(canvas, 50.0, 220.0);
    tn::draw_text_label(canvas, 50.0, 244.0, tn::TextAnchor::Middle, tn::TextClass::Bold, "B");
    tn::draw_junction(canvas, 230.0, 220.0);
    tn::draw_text_label(canvas, 230.0, 244.0, tn::TextAnchor::Middle, tn::TextClass::Bold, "C");
    tn::draw_text_label(
        canvas, 140.0, 290.0, tn::TextAnchor::Middle, tn::TextClass::Label,
        "each phase Z = " + tn::format_quantity(r, "ohm") + " + j" + tn::format_quantity(x, "ohm"));

    // The line voltage has to stay first, because the caption is built from the second entry
    // onwards.
    const std::vector<std::string> readouts = {
        tn::quantity_label("line voltage", vl, "V"),
        tn::quantity_label("phase voltage", phase_voltage, "V"),
        tn::quantity_label("phase current", phase_current, "A"),
        tn::quantity_label("line current", line_current, "A"),
        tn::quantity_label("P", p, "W"),
        tn::quantity_label("Q", q, "var"),
        tn::quantity_label("S", s, "VA"),
        "power factor = " + sig4(power_factor),
    };
    // Rows are 24 apart, so the eight readouts run from y = 70 to y = 238, inside the canvas
    // height of 300.
    for (std::size_t row = 0; row < readouts.size(); ++row)
        tn::draw_text_label(canvas, 300.0, 70.0 + 24.0 * static_cast<double>(row), tn::TextAnchor::Start,
                            tn::TextClass::Value, readouts[row]);
    // The line voltage is an input: the caption does not repeat it.
    const std::string listed = tn::text_join({readouts.begin() + 1, readouts.end()}, "; ");

    const std::string caption =
        "Balanced three-phase " + connection +
        " load with line voltage VL and each phase R + jX as given. Labelled with what "
        "was computed for these inputs: " +
        listed + ".";
    return tn::make_model_figure(context, "schematic",
                                 "Three-phase " + connection + " load with its currents and power", caption,
                                 canvas.markup, canvas.height);
}

}  // namespace ee
