// The npn transistor's voltage-divider bias at its operating point, and the
// collector current against the emitter resistor for three supply voltages,
// each point a re-solve of the capability.
#include <vector>

#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/chart_kit.hpp"

namespace ee {

// Draws the bias circuit on a fixed layout, with the entered parts and the solved operating point
// written as labels. The supply rail is at y = 50 and the ground rail at y = 290; the divider
// stands at x = 120 and the collector and emitter branch at x = 266. Only the label texts depend
// on the values, and no figure is given if the inputs or the results cannot be read.
std::optional<tn::Figure> bjt_bias_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"VCC", "R1", "R2", "RC", "RE", "beta"});
    const auto computed = computed_values(context.answer, {"VB", "VE", "VC", "IC", "VCE"});
    if (!entered || !computed) return std::nullopt;
    // Bound by position: the order must follow the two symbol lists above, or values would appear
    // under the wrong names.
    const auto [vcc, r1, r2, rc, re, beta] = *entered;
    const auto [vb, ve, vc, ic, vce] = *computed;

    tn::SchematicCanvas canvas = schematic_canvas(330.0);
    tn::draw_wire(canvas, {{120.0, 50.0}, {266.0, 50.0}});
    tn::draw_text_label(canvas, 193.0, 40.0, tn::TextAnchor::Middle, tn::TextClass::Bold,
                        tn::quantity_label("VCC", vcc, "V"));
    // R1 and R2 meet at y = 170, halfway between the rails; that point is the base node, where the
    // base wire and the VB label attach.
    tn::draw_resistor(canvas, 120.0, 50.0, 120.0, 170.0);
    tn::draw_resistor(canvas, 120.0, 170.0, 120.0, 290.0);
    // The symbol reports where its terminals are, and the base wire, RC and RE end at those
    // points. The rails stop at x = 266, so RC and RE are upright only while the collector and
    // emitter have that same x.
    const tn::NpnTerminals npn = tn::draw_npn_transistor(canvas);
    tn::draw_wire(canvas, {{120.0, 170.0}, npn.base});
    tn::draw_junction(canvas, 120.0, 170.0);
    tn::draw_resistor(canvas, 266.0, 50.0, npn.collector.x, npn.collector.y);
    tn::draw_resistor(canvas, npn.emitter.x, npn.emitter.y, 266.0, 290.0);
    tn::draw_wire(canvas, {{120.0, 290.0}, {266.0, 290.0}});
    tn::draw_ground(canvas, 192.0, 290.0);
    tn::draw_name_value_label(canvas, 98.0, 108.0, tn::TextAnchor::End, "R1", tn::format_quantity(r1, "ohm"));
    tn::draw_name_value_label(canvas, 98.0, 228.0, tn::TextAnchor::End, "R2", tn::format_quantity(r2, "ohm"));
    tn::draw_name_value_label(canvas, 290.0, 84.0, tn::TextAnchor::Start, "RC",
                              tn::format_quantity(rc, "ohm"));
    tn::draw_name_value_label(canvas, 290.0, 252.0, tn::TextAnchor::Start, "RE",
                              tn::format_quantity(re, "ohm"));
    // Left of the base node it names, clear of the transistor that the base wire runs into.
    tn::draw_text_label(canvas, 110.0, 175.0, tn::TextAnchor::End, tn::TextClass::Value,
                        tn::quantity_label("VB", vb, "V"));
    tn::draw_text_label(canvas, 276.0, 126.0, tn::TextAnchor::Start, tn::TextClass::Value,
                        tn::quantity_label("VC", vc, "V"));
    tn::draw_text_label(canvas, 276.0, 222.0, tn::TextAnchor::Start, tn::TextClass::Value,
                        tn::quantity_label("VE", ve, "V"));
    // IC, VCE and β form a column at x = 376, with 18 between lines.
    tn::draw_text_label(canvas, 376.0, 156.0, tn::TextAnchor::Start, tn::TextClass::Value,
                        tn::quantity_label("IC", ic, "A"));
    tn::draw_text_label(canvas, 376.0, 174.0, tn::TextAnchor::Start, tn::TextClass::Value,
                        tn::quantity_label("VCE", vce, "V"));
    tn::draw_text_label(canvas, 376.0, 192.0, tn::TextAnchor::Start, tn::TextClass::Label,
                        "β = " + sig4(beta));

    const std::string caption =
        "Voltage-divider bias of an npn transistor, labelled with the operating point computed for these inputs: VB = " +
        tn::format_quantity(vb, "V") + ", VE = " + tn::format_quantity(ve, "V") +
        ", VC = " + tn::format_quantity(vc, "V") + ", IC = " + tn::format_quantity(ic, "A") +
        ", VCE = " + tn::format_quantity(vce, "V") + ".";
    return tn::make_model_figure(context, "schematic", "Transistor bias circuit with its operating point",
                                 caption, canvas.markup, canvas.height);
}

// Plots IC against RE by solving the model again along a range of RE for three supplies, then
// marks the entered operating point. Curves that come back too short are left out, and with none
// left there is no figure.
std::optional<tn::Figure> bjt_collector_curves_figure(tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"VCC", "RE"});
    const auto computed = computed_values(context.answer, {"IC_mA"});
    if (!entered || !computed) return std::nullopt;
    const auto [vcc, re] = *entered;
    const double ic_ma = (*computed)[0];
    // Written as a negation so that a NaN is refused too. Zero would shrink the sampled range to a
    // point and a negative value would reverse it.
    if (!(re > 0.0)) return std::nullopt;

    // For RE = 1000 Ω this asks for 21 samples between 500 Ω and 1500 Ω. The same samples serve
    // all three supplies, so the curves share one range.
    const std::vector<double> samples = tn::sample_values(0.5 * re, 1.5 * re, 21, false);
    std::vector<tn::XYSeries> curves;
    // The entered supply comes first, so its curve, when kept, leads the list. For VCC = 12 V the
    // supplies are 12 V, 6 V and 24 V.
    for (const double supply : {vcc, 0.5 * vcc, 2.0 * vcc}) {
        std::vector<std::pair<double, double>> points =
            tn::sweep_output(context, "RE", samples, "IC_mA", {tn::NumberChange{"VCC", supply}});
        // A sweep that kept fewer than two points draws no line.
        if (points.size() >= 2)
            curves.push_back(tn::XYSeries{"VCC = " + tn::format_quantity(supply, "V"), std::move(points)});
    }
    if (curves.empty()) return std::nullopt;

    // The curves and the marked point stay in mA to match the axis, while the texts are formatted
    // from amperes: 2.5 mA becomes 0.0025 A here.
    const double ic = ic_ma / 1000.0;
    const std::string body = tn::draw_series_chart(
        curves, "Emitter resistor RE (Ω)", "Collector current IC (mA)", tn::quantity_label("IC", ic, "A"),
        tn::ChartPoint{re, ic_ma}, "RE = " + tn::format_quantity(re, "ohm"), false, false);
    const std::string caption =
        "IC against RE from " + tn::format_quantity(0.5 * re, "ohm") + " to " +
        tn::format_quantity(1.5 * re, "ohm") +
        ", one curve for each supply voltage (the one given, half and twice it), each "
        "point computed by the model; marked: the inputs given, IC = " +
        tn::format_quantity(ic, "A") + ".";
    // The chart routine returns only its markup, so the height is given here as a number and not
    // taken from a canvas.
    return tn::make_model_figure(context, "curve",
                                 "Collector current against the emitter resistor, for three supply voltages",
                                 caption, body, 340.0);
}

}  // namespace ee
