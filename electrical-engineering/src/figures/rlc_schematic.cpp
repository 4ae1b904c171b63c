// One schematic for the five RLC capabilities: the source with R, L and C in
// series or in parallel, and readouts chosen by what the key computes.
#include <vector>

#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"

namespace ee {

namespace {

bool ends_with(std::string_view text, std::string_view end) {
    // The size test must come first: with a shorter text the unsigned subtraction would wrap and
    // substr would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The readout lines of the key; none when one of its required outputs is missing.
std::optional<std::vector<std::string>> rlc_readout(const tn::FigureContext& context) {
    // The key's ending selects which outputs are read, and each set is all or nothing, so one
    // missing value drops the figure. The order of the lines matters to the caller, which prints
    // them two to a row.
    const tn::Answer& answer = context.answer;
    if (ends_with(context.key, "impedance")) {
        const auto values = computed_values(answer, {"impedance", "phase_deg", "XL", "XC"});
        if (!values) return std::nullopt;
        // The bindings take the values by position, so their order must follow the symbol list
        // above; the number of names is checked by the compiler, their order is not.
        const auto [impedance, phase_deg, xl, xc] = *values;
        return std::vector<std::string>{
            tn::quantity_label("|Z|", impedance, "ohm"), "phase = " + sig4(phase_deg) + "°",
            tn::quantity_label("XL", xl, "ohm"), tn::quantity_label("XC", xc, "ohm")};
    }
    if (ends_with(context.key, "resonance")) {
        const auto values = computed_values(answer, {"f0", "Q", "bandwidth"});
        if (!values) return std::nullopt;
        const auto [f0, q, bandwidth] = *values;
        return std::vector<std::string>{tn::quantity_label("f0", f0, "Hz"), "Q = " + sig4(q),
                                        tn::quantity_label("bandwidth", bandwidth, "Hz")};
    }
    // Every key with neither ending lands here and must supply the capacitor voltage, current and
    // damping ratio.
    const auto values = computed_values(answer, {"vC", "i", "zeta"});
    if (!values) return std::nullopt;
    const auto [vc, current, zeta] = *values;
    // A missing response text leaves its line empty rather than the figure out.
    return std::vector<std::string>{tn::quantity_label("vC", vc, "V"), tn::quantity_label("i", current, "A"),
                                    "ζ = " + sig4(zeta),
                                    tn::output_text(answer.values, "response").value_or("")};
}

void draw_series_loop(tn::SchematicCanvas& canvas, const std::string& r, const std::string& l,
                      const std::string& c) {
    // The loop leaves the source's upper end at (100, 80), runs through R and L along the top,
    // down the right side through C, and back along the bottom to the source's lower end at (100,
    // 230). These coordinates must agree with the source drawn by rlc_circuit_figure.
    tn::draw_wire(canvas, {{100.0, 80.0}, {130.0, 80.0}});
    tn::draw_resistor(canvas, 130.0, 80.0, 230.0, 80.0);
    tn::draw_wire(canvas, {{230.0, 80.0}, {250.0, 80.0}});
    tn::draw_inductor(canvas, 250.0, 80.0, 350.0, 80.0);
    tn::draw_wire(canvas, {{350.0, 80.0}, {420.0, 80.0}});
    tn::draw_wire(canvas, {{420.0, 80.0}, {420.0, 150.0}});
    // The capacitor is drawn from plain wires here: two plates 30 wide and 10 apart, with the side
    // wire broken between 150 and 160.
    tn::draw_wire(canvas, {{405.0, 150.0}, {435.0, 150.0}});
    tn::draw_wire(canvas, {{405.0, 160.0}, {435.0, 160.0}});
    tn::draw_wire(canvas, {{420.0, 160.0}, {420.0, 230.0}});
    tn::draw_wire(canvas, {{100.0, 230.0}, {420.0, 230.0}});
    tn::draw_name_value_label(canvas, 180.0, 50.0, tn::TextAnchor::Middle, "R", r);
    tn::draw_name_value_label(canvas, 300.0, 50.0, tn::TextAnchor::Middle, "L", l);
    tn::draw_name_value_label(canvas, 442.0, 150.0, tn::TextAnchor::Start, "C", c);
}

void draw_parallel_branches(tn::SchematicCanvas& canvas, const std::string& r, const std::string& l,
                            const std::string& c) {
    // The two rails start at the source's ends, and R, L and C bridge them at x = 210, 315 and
    // 420. R and L meet the rails partway along, so they get junction dots.
    tn::draw_wire(canvas, {{100.0, 80.0}, {420.0, 80.0}});
    tn::draw_wire(canvas, {{100.0, 230.0}, {420.0, 230.0}});
    tn::draw_resistor(canvas, 210.0, 80.0, 210.0, 230.0);
    tn::draw_junction(canvas, 210.0, 80.0);
    tn::draw_junction(canvas, 210.0, 230.0);
    tn::draw_name_value_label(canvas, 230.0, 150.0, tn::TextAnchor::Start, "R", r);
    tn::draw_inductor(canvas, 315.0, 80.0, 315.0, 230.0);
    tn::draw_junction(canvas, 315.0, 80.0);
    tn::draw_junction(canvas, 315.0, 230.0);
    tn::draw_name_value_label(canvas, 335.0, 150.0, tn::TextAnchor::Start, "L", l);
    // The capacitor closes the rails' corner: no dots there.
    tn::draw_capacitor(canvas, 420.0, 80.0, 420.0, 230.0);
    tn::draw_name_value_label(canvas, 440.0, 150.0, tn::TextAnchor::Start, "C", c);
}

}  // namespace

std::optional<tn::Figure> rlc_circuit_figure(const tn::FigureContext& context, bool parallel, bool ac) {
    // Both the entered and the computed values are gathered before anything is drawn, so a missing
    // one gives no figure rather than a partly labelled circuit.
    const auto entered = entered_values(context.answer, {"R", "L", "C"});
    const std::optional<std::vector<std::string>> readout = rlc_readout(context);
    if (!entered || !readout) return std::nullopt;
    const auto [r, l, c] = *entered;

    tn::SchematicCanvas canvas = schematic_canvas(330.0);
    std::string source_name;
    std::string source_value;
    // A frequency takes precedence over a voltage, so an answer with both shows only f. With
    // neither, the name and value stay empty and the source is still drawn. The symbol's kind
    // comes from the ac flag, not from this choice.
    if (const std::optional<double> f = tn::lookup_number(context.answer.si, "f")) {
        source_name = "f";
        source_value = tn::format_quantity(*f, "Hz");
    } else if (const std::optional<double> v = tn::lookup_number(context.answer.si, "V")) {
        source_name = "V";
        source_value = tn::format_quantity(*v, "V");
    }
    draw_labelled_source(canvas, 100.0, 80.0, 230.0, source_name, source_value, ac);
    const std::string r_text = tn::format_quantity(r, "ohm");
    const std::string l_text = tn::format_quantity(l, "H");
    const std::string c_text = tn::format_quantity(c, "F");
    if (parallel)
        draw_parallel_branches(canvas, r_text, l_text, c_text);
    else
        draw_series_loop(canvas, r_text, l_text, c_text);

    // Two readout lines share a row. Since k steps by 2, rows are 20 units apart, at 272 and 292,
    // inside the 330-unit canvas. The resonance readout has three lines, so its bandwidth stands
    // alone on the second row.
    for (std::size_t k = 0; k < readout->size(); k += 2) {
        std::string row = (*readout)[k];
        if (k + 1 < readout->size()) row += "    " + (*readout)[k + 1];
        tn::draw_text_label(canvas, 260.0, 272.0 + 10.0 * static_cast<double>(k), tn::TextAnchor::Middle,
                            tn::TextClass::Value, row);
    }
    // The caption reuses the readout lines, so its text and the drawing state the same rounded
    // values.
    const std::string listed = tn::text_join(*readout, "; ");

    const std::string arrangement = parallel ? "parallel" : "series";
    const std::string caption = "The " + arrangement +
                                " RLC circuit with R, L and C as given, labelled with what was computed for "
                                "these inputs: " +
                                listed + ".";
    return tn::make_model_figure(context, "schematic",
                                 "The " + arrangement + " RLC circuit with its computed values", caption,
                                 canvas.markup, canvas.height);
}

}  // namespace ee
