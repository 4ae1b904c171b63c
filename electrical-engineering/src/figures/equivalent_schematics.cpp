// Two-terminal equivalents of a network: the Thévenin and Norton sources as
// computed, and a given source loaded for maximum power.
#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/chart_kit.hpp"

namespace ee {

namespace {

// The terminals a and b at x 340, the node phrase under them and the two computed values beside them.
void draw_equivalent_terminals(tn::SchematicCanvas& canvas, const std::string& phrase,
                               const std::string& first, const std::string& second) {
    // The x of 340 is shared with both callers: the Thévenin source is drawn out to 340, and the
    // Norton rails end there. Terminal b gets an empty label of its own because its letter is
    // placed separately, 22 below the terminal, with the node phrase under it.
    tn::draw_terminal(canvas, 340.0, 70.0, "a");
    tn::draw_terminal(canvas, 340.0, 230.0, "");
    tn::draw_text_label(canvas, 340.0, 252.0, tn::TextAnchor::Middle, tn::TextClass::Label, "b");
    tn::draw_text_label(canvas, 260.0, 274.0, tn::TextAnchor::Middle, tn::TextClass::Label, phrase);
    // Both texts arrive already formatted with name and unit, which lets the same helper serve a
    // voltage with a resistance and a current with a resistance.
    tn::draw_text_label(canvas, 420.0, 140.0, tn::TextAnchor::Middle, tn::TextClass::Bold, first);
    tn::draw_text_label(canvas, 420.0, 162.0, tn::TextAnchor::Middle, tn::TextClass::Bold, second);
}

}  // namespace

// Reads computed values alone, since the equivalent is a result and not something entered. The
// original network is not redrawn; the node phrase tells the reader which two nodes the equivalent
// stands for.
std::optional<tn::Figure> thevenin_equivalent_figure(const tn::FigureContext& context) {
    const auto computed = computed_values(context.answer, {"Vth", "Rth"});
    if (!computed) return std::nullopt;
    const auto [vth, rth] = *computed;

    // Here the canvas comes back from the source drawing instead of being created first, so the
    // terminals must be added afterwards. The last argument, 340, has to match the terminal x in
    // draw_equivalent_terminals.
    tn::SchematicCanvas canvas = draw_thevenin_source(vth, rth, 340.0);
    const std::string phrase = node_pair_phrase(context);
    draw_equivalent_terminals(canvas, phrase, tn::quantity_label("Vth", vth, "V"),
                              tn::quantity_label("Rth", rth, "ohm"));
    const std::string caption = "The Thévenin equivalent computed for this circuit " + phrase +
                                ": a source Vth = " + tn::format_quantity(vth, "V") +
                                " in series with Rth = " + tn::format_quantity(rth, "ohm") + ".";
    return tn::make_model_figure(context, "schematic", "Thévenin equivalent between the two nodes", caption,
                                 canvas.markup, canvas.height);
}

// The counterpart of the Thévenin figure. In theory Rn equals Rth and In equals Vth / Rth, so 12 V
// behind 4 ohm corresponds to 3 A beside 4 ohm. Neither function converts or checks this; each
// shows the fields of its own answer.
std::optional<tn::Figure> norton_equivalent_figure(const tn::FigureContext& context) {
    const auto computed = computed_values(context.answer, {"In", "Rn"});
    if (!computed) return std::nullopt;
    const auto [current, rn] = *computed;

    // The lowest text is the node phrase at y 274, so a height of 290 leaves 16 below its
    // baseline.
    tn::SchematicCanvas canvas = schematic_canvas(290.0);
    tn::draw_current_source(canvas);
    tn::draw_name_value_label(canvas, 76.0, 150.0, tn::TextAnchor::End, "In",
                              tn::format_quantity(current, "A"));
    tn::draw_wire(canvas, {{100.0, 70.0}, {340.0, 70.0}});
    tn::draw_wire(canvas, {{100.0, 230.0}, {340.0, 230.0}});
    // Rn bridges the rails between the source at x 100 and the terminals at x 340. The rails
    // continue past it on both sides, so both of its ends need a junction dot to show a
    // connection.
    tn::draw_resistor(canvas, 230.0, 70.0, 230.0, 230.0);
    tn::draw_junction(canvas, 230.0, 70.0);
    tn::draw_junction(canvas, 230.0, 230.0);
    tn::draw_name_value_label(canvas, 252.0, 150.0, tn::TextAnchor::Start, "Rn",
                              tn::format_quantity(rn, "ohm"));
    const std::string phrase = node_pair_phrase(context);
    draw_equivalent_terminals(canvas, phrase, tn::quantity_label("In", current, "A"),
                              tn::quantity_label("Rn", rn, "ohm"));
    const std::string caption = "The Norton equivalent computed for this circuit " + phrase +
                                ": a current In = " + tn::format_quantity(current, "A") +
                                " in parallel with Rn = " + tn::format_quantity(rn, "ohm") + ".";
    return tn::make_model_figure(context, "schematic", "Norton equivalent between the two nodes", caption,
                                 canvas.markup, canvas.height);
}

// Vth and Rth are entered values here, unlike in thevenin_equivalent_figure, where they are
// computed. A matched load equals Rth and takes Vth squared over 4 Rth: 12 V and 4 ohm give RL = 4
// ohm and 9 W, half of what the source delivers. The function prints the solver's figures and does
// not enforce that relation.
std::optional<tn::Figure> max_power_transfer_figure(const tn::FigureContext& context) {
    const auto entered = entered_values(context.answer, {"Vth", "Rth"});
    const auto computed = computed_values(context.answer, {"RL", "Pmax", "efficiency"});
    if (!entered || !computed) return std::nullopt;
    const auto [vth, rth] = *entered;
    const auto [rl, pmax, efficiency] = *computed;

    // The source is drawn out to x 360, and the load stands at that same x between y 70 and 230,
    // closing the loop where the equivalents above have open terminals. The two values of 360 must
    // change together.
    tn::SchematicCanvas canvas = draw_thevenin_source(vth, rth, 360.0);
    tn::draw_resistor(canvas, 360.0, 70.0, 360.0, 230.0);
    tn::draw_name_value_label(canvas, 382.0, 132.0, tn::TextAnchor::Start, "RL",
                              tn::format_quantity(rl, "ohm"));
    tn::draw_text_label(canvas, 382.0, 172.0, tn::TextAnchor::Start, tn::TextClass::Value,
                        tn::quantity_label("Pmax", pmax, "W"));
    // Efficiency is printed exactly as the solver scales it, with no unit and no conversion to
    // percent; the caption uses the same formatting.
    tn::draw_text_label(canvas, 382.0, 190.0, tn::TextAnchor::Start, tn::TextClass::Value,
                        "efficiency = " + sig4(efficiency));
    const std::string caption =
        "A source Vth with internal resistance Rth and the load computed for maximum power, RL = " +
        tn::format_quantity(rl, "ohm") + ", which then takes Pmax = " + tn::format_quantity(pmax, "W") +
        " at efficiency " + sig4(efficiency) + ".";
    return tn::make_model_figure(context, "schematic", "Load for maximum power transfer", caption,
                                 canvas.markup, canvas.height);
}

}  // namespace ee
