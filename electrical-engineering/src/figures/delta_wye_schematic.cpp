// A delta network and the equivalent wye between the same terminals a, b and c.
// The drawing is the same both ways; the direction decides which three values
// were entered and which computed.
#include <algorithm>

#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"
#include "tn/text_measure.hpp"

namespace ee {

namespace {

// The letter's height is passed apart from the dot's because it goes above the dot at the top
// corner, 50 against 60, and below it at the base, 242 against 220.
void draw_terminal_dot(tn::SchematicCanvas& canvas, double x, double y, double letter_y,
                       std::string_view letter) {
    tn::draw_junction(canvas, x, y);
    tn::draw_text_label(canvas, x, letter_y, tn::TextAnchor::Middle, tn::TextClass::Label, letter);
}

}  // namespace

std::optional<tn::Figure> delta_wye_figure(const tn::FigureContext& context, bool delta_to_wye) {
    const tn::Answer& answer = context.answer;
    // The flag swaps where each set of three is looked up, entered or computed, while the names
    // stay the same. From here to the caption the code no longer depends on the direction.
    const auto delta = delta_to_wye ? entered_values(answer, {"Rab", "Rbc", "Rca"})
                                    : computed_values(answer, {"Rab", "Rbc", "Rca"});
    const auto wye = delta_to_wye ? computed_values(answer, {"Ra", "Rb", "Rc"})
                                  : entered_values(answer, {"Ra", "Rb", "Rc"});
    if (!delta || !wye) return std::nullopt;
    const auto [rab, rbc, rca] = *delta;
    const auto [ra, rb, rc] = *wye;
    // One formatter serves the labels, the caption and the width measured for the equals sign, so
    // the text measured is the text drawn.
    const auto ohms = [](double r) { return tn::format_quantity(r, "ohm"); };

    tn::SchematicCanvas canvas = schematic_canvas(270.0);
    // The sides run a to b, b to c and c to a, with a at (130, 60), b at (40, 220) and c at (220,
    // 220). Each value label below sits beside the side named by its two letters.
    tn::draw_resistor(canvas, 130.0, 60.0, 40.0, 220.0);
    tn::draw_resistor(canvas, 40.0, 220.0, 220.0, 220.0);
    tn::draw_resistor(canvas, 220.0, 220.0, 130.0, 60.0);
    draw_terminal_dot(canvas, 130.0, 60.0, 50.0, "a");
    draw_terminal_dot(canvas, 40.0, 220.0, 242.0, "b");
    draw_terminal_dot(canvas, 220.0, 220.0, 242.0, "c");
    tn::draw_name_value_label(canvas, 66.0, 130.0, tn::TextAnchor::End, "Rab", ohms(rab));
    tn::draw_name_value_label(canvas, 194.0, 130.0, tn::TextAnchor::Start, "Rca", ohms(rca));
    tn::draw_name_value_label(canvas, 130.0, 248.0, tn::TextAnchor::Middle, "Rbc", ohms(rbc));

    // The three arms meet at the star point (390, 160), which gets a dot but no letter because the
    // delta has no matching node. The terminals repeat the delta's heights, 60 and 220, so a, b
    // and c can be matched by eye.
    tn::draw_resistor(canvas, 390.0, 60.0, 390.0, 160.0);
    tn::draw_resistor(canvas, 300.0, 220.0, 390.0, 160.0);
    tn::draw_resistor(canvas, 480.0, 220.0, 390.0, 160.0);
    tn::draw_junction(canvas, 390.0, 160.0);
    draw_terminal_dot(canvas, 390.0, 60.0, 50.0, "a");
    draw_terminal_dot(canvas, 300.0, 220.0, 242.0, "b");
    draw_terminal_dot(canvas, 480.0, 220.0, 242.0, "c");
    tn::draw_name_value_label(canvas, 402.0, 106.0, tn::TextAnchor::Start, "Ra", ohms(ra));
    tn::draw_name_value_label(canvas, 330.0, 172.0, tn::TextAnchor::End, "Rb", ohms(rb));
    tn::draw_name_value_label(canvas, 450.0, 172.0, tn::TextAnchor::Start, "Rc", ohms(rc));

    // Between the two networks, clear of a long Rca value ("15.02 kΩ") that
    // would otherwise reach it; the wye leaves room to its right at this height.
    const double rca_right = 194.0 + std::max(tn::text_width("Rca", tn::text_style_of_class("tnp-lt")),
                                              tn::text_width(ohms(rca), tn::text_style_of_class("tnp-vt")));
    // The sign is anchored at its middle, so its left edge lies half its width before equals_x.
    const double equals_half = tn::text_width("=", tn::text_style_of_class("tnp-bt")) / 2.0;
    // The sign stays at 260 unless Rca needs the room, and then keeps a 4 px gap. If the label
    // were 60 px wide and half the sign 5 px, 194 + 60 + 4 + 5 = 263 would win; at 40 px the sum
    // is 243 and 260 stands. The 194 is the label's own x above and must change with it.
    const double equals_x = std::max(260.0, rca_right + 4.0 + equals_half);
    tn::draw_text_label(canvas, equals_x, 150.0, tn::TextAnchor::Middle, tn::TextClass::Bold, "=");
    tn::draw_text_label(canvas, 40.0, 30.0, tn::TextAnchor::Start, tn::TextClass::Bold, "Delta");
    tn::draw_text_label(canvas, 470.0, 30.0, tn::TextAnchor::End, tn::TextClass::Bold, "Wye");

    const std::string terminals = ", seen between the same terminals a, b, c.";
    // The caption gives numbers just for the computed side and names the entered one, so each
    // direction needs its own text.
    if (delta_to_wye)
        return tn::make_model_figure(
            context, "schematic", "Delta to wye with the returned resistances",
            "The delta network as given (Rab, Rbc, Rca) and the equivalent wye computed "
            "for it: Ra = " +
                ohms(ra) + ", Rb = " + ohms(rb) + ", Rc = " + ohms(rc) + terminals,
            canvas.markup, canvas.height);
    return tn::make_model_figure(
        context, "schematic", "Wye to delta with the returned resistances",
        "The wye network as given (Ra, Rb, Rc) and the equivalent delta computed for it: "
        "Rab = " +
            ohms(rab) + ", Rbc = " + ohms(rbc) + ", Rca = " + ohms(rca) + terminals,
        canvas.markup, canvas.height);
}

}  // namespace ee
