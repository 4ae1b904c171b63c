// The op-amp integrator above the ramp of its output against time; the ramp's
// points are re-solves at 21 instants, and without a ramp there is no figure.
#include <vector>

#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/chart_kit.hpp"

namespace ee {

namespace {

// Draws the upper half of the figure: Vin through R to the inverting input, C in the feedback
// path, and the other input grounded. The positions are fixed and meant for a canvas 230 high.
void draw_integrator_circuit(tn::SchematicCanvas& canvas, double r, double c, double vin) {
    const tn::OpampTerminals opamp = tn::draw_opamp_triangle(canvas);
    tn::draw_terminal(canvas, 50.0, 142.0, "");
    tn::draw_text_label(canvas, 50.0, 115.0, tn::TextAnchor::Middle, tn::TextClass::Label, "Vin");
    tn::draw_text_label(canvas, 50.0, 131.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::format_quantity(vin, "V"));
    tn::draw_resistor(canvas, 54.0, 142.0, 180.0, 142.0);
    tn::draw_text_label(canvas, 117.0, 167.0, tn::TextAnchor::Middle, tn::TextClass::Label, "R");
    tn::draw_text_label(canvas, 117.0, 183.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::format_quantity(r, "ohm"));
    tn::draw_wire(canvas, {{180.0, 142.0}, opamp.inverting});
    tn::draw_junction(canvas, 210.0, 142.0);
    tn::draw_wire(canvas, {{210.0, 142.0}, {210.0, 80.0}, {230.0, 80.0}});
    // The capacitor is made of plain wires: two leads that stop at x 295 and 305, and two vertical
    // plates at those positions from y 65 to 95. The gap of 10 between them must stay empty, or
    // the symbol would read as a closed connection.
    tn::draw_wire(canvas, {{230.0, 80.0}, {295.0, 80.0}});
    tn::draw_wire(canvas, {{305.0, 80.0}, {370.0, 80.0}});
    tn::draw_wire(canvas, {{295.0, 95.0}, {295.0, 65.0}});
    tn::draw_wire(canvas, {{305.0, 95.0}, {305.0, 65.0}});
    tn::draw_text_label(canvas, 300.0, 37.0, tn::TextAnchor::Middle, tn::TextClass::Label, "C");
    tn::draw_text_label(canvas, 300.0, 53.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::format_quantity(c, "F"));
    // Brings the feedback path down to the output line at y 160; the junction at x 370 shows that
    // the two are connected.
    tn::draw_wire(canvas, {{370.0, 80.0}, {370.0, 160.0}});
    tn::draw_wire(canvas, {opamp.output, {440.0, 160.0}});
    tn::draw_junction(canvas, 370.0, 160.0);
    tn::draw_terminal(canvas, 444.0, 160.0, "Vout");
    tn::draw_wire(canvas, {opamp.non_inverting, {215.0, 178.0}, {215.0, 196.0}});
    tn::draw_ground(canvas, 215.0, 196.0);
}

}  // namespace

// The context is mutable here, unlike in the plain schematics, because it is handed to the sweep
// that solves the problem again at other times.
std::optional<tn::Figure> opamp_integrator_figure(tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"R", "C", "Vin", "t"});
    const auto computed = computed_values(context.answer, {"Vout"});
    if (!entered || !computed) return std::nullopt;
    const auto [r, c, vin, t] = *entered;
    const double vout = (*computed)[0];
    // Written as a negated comparison so that NaN is refused along with zero and negative times. A
    // time of zero would also shrink the axis to a single instant.
    if (!(t > 0.0)) return std::nullopt;

    // The range runs to twice the entered time, which puts the marked point in the middle: t = 0.5
    // s gives an axis from 0 to 1 s. An ideal integrator starting from 0 V follows -Vin t / (RC),
    // so a constant Vin should appear as a straight ramp.
    const std::vector<double> instants = tn::sample_values(0.0, 2.0 * t, 21, false);
    std::vector<std::pair<double, double>> ramp = tn::sweep_output(context, "t", instants, "Vout", {});
    // A line needs at least two points. The check has to come before the ramp is moved into the
    // chart.
    if (ramp.size() < 2) return std::nullopt;

    tn::SchematicCanvas canvas = schematic_canvas(230.0);
    draw_integrator_circuit(canvas, r, c, vin);
    const std::string chart =
        tn::draw_series_chart({tn::XYSeries{"Vout", std::move(ramp)}}, "Time t (s)", "Vout (V)", "",
                              tn::ChartPoint{t, vout}, tn::quantity_label("Vout", vout, "V"), false, false);
    // The shift of 230 equals the canvas height, so the chart starts right under the circuit. The
    // total height of 570 passed below leaves 340 for the chart; changing the circuit's height
    // means changing all three numbers.
    const std::string body = canvas.markup + "<g transform=\"translate(0,230)\">" + chart + "</g>";
    const std::string caption =
        "Op-amp integrator with R, C and the constant input Vin as given and, below, Vout "
        "computed at 21 instants from 0 to " +
        tn::format_quantity(2.0 * t, "s") + " (marked: t = " + tn::format_quantity(t, "s") +
        ", Vout = " + tn::format_quantity(vout, "V") + ").";
    return tn::make_model_figure(context, "schematic", "Op-amp integrator and its output ramp", caption, body,
                                 570.0);
}

}  // namespace ee
