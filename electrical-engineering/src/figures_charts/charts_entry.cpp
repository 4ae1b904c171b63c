// The charts entry: the figures of a capability without a circuit schematic,
// chosen by the capability key alone, one slot per figure in order.
#include "figures_charts/chart_figures.hpp"
#include "figures_charts/figure_charts.hpp"

namespace ee {

namespace {

using Slots = std::vector<std::optional<tn::Figure>>;

// These four helpers build the ranges passed to field_chart, each filling only the field its kind
// uses, so the calls below read as a description of the two axes.
FieldRange around() {
    return {FieldRange::Kind::Proportional, 0.0, {}};
}
FieldRange by_decades() {
    return {FieldRange::Kind::Decade, 0.0, {}};
}
FieldRange plus_minus(double span) {
    return {FieldRange::Kind::PlusMinus, span, {}};
}
// Takes the symbol of the other input, which must be one the capability has, not a number.
FieldRange half_of(std::string other) {
    return {FieldRange::Kind::HalfOfInput, 0.0, std::move(other)};
}

}  // namespace

// Maps a capability key to its figure routines and returns their results in display order. A
// routine that draws nothing still leaves its empty slot, so the later figures keep their
// positions. All routines called for a key receive the same context by reference, one after the
// other.
std::vector<std::optional<tn::Figure>> draw_charts(tn::FigureContext& context) {
    const std::string_view key = context.key;
    // These three keys share one routine, which gets no argument telling them apart except the
    // context itself.
    if (key == "bode_point" || key == "gain_margin" || key == "phase_margin") return {bode_figure(context)};
    if (key == "closed_loop_poles") return {root_locus_figure(context)};
    if (key == "boolean_equivalence") return {equivalence_truth_figure(context)};
    if (key == "boolean_evaluate") return {gate_schematic_figure(context)};
    if (key == "gray_code") return {gray_code_figure(context)};
    if (key == "base_conversion") return {base_conversion_figure(context)};
    if (key == "adc_conversion") return {adc_staircase_figure(context)};
    if (key == "complex_power") {
        Slots slots;
        slots.push_back(power_triangle_figure(context));
        slots.push_back(load_decision_figure(context));
        return slots;
    }
    if (key == "steady_state_error") return {feedback_block_figure(context)};
    if (key == "controllability_observability") return {system_matrices_figure(context)};
    if (key == "mesh_currents") {
        // The same routine fills the first two slots, first without the solution and then with it;
        // the plane drawing comes third. The nodal voltages below have no slot for the version
        // with the solution.
        Slots slots;
        slots.push_back(linear_system_figure(context, "currents", false));
        slots.push_back(linear_system_figure(context, "currents", true));
        slots.push_back(plane_solution_figure(context, "currents"));
        return slots;
    }
    if (key == "nodal_voltages") {
        Slots slots;
        slots.push_back(linear_system_figure(context, "voltages", false));
        slots.push_back(plane_solution_figure(context, "voltages"));
        return slots;
    }
    if (key == "routh_hurwitz") return {routh_hurwitz_figure(context)};
    // Encoding and decoding share a routine, and the flag is true for decoding.
    if (key == "twos_complement_encode") return {twos_complement_figure(context, false)};
    if (key == "twos_complement_decode") return {twos_complement_figure(context, true)};
    if (key == "minterms_to_sop" || key == "truth_table_sop") return {kmap_figure(context)};
    if (key == "dc_node_voltages") return {dc_node_voltages_figure(context)};
    if (key == "phasor_sum") {
        Slots slots;
        slots.push_back(phasor_sum_figure(context));
        slots.push_back(phasor_sum_sensitivity_figure(context));
        return slots;
    }
    if (key == "state_space_to_tf") {
        Slots slots;
        slots.push_back(state_space_figure(context));
        slots.push_back(tf_coefficients_figure(context));
        return slots;
    }
    if (key == "mosfet_saturation") return {mosfet_saturation_figure(context)};
    if (key == "second_order_step") return {second_order_step_figure(context)};
    if (key == "rectangular_to_polar")
        return {field_chart(context, "real", around(), "imag", around(), "magnitude",
                            "Magnitude over the real and imaginary parts")};
    // The angle gets a fixed span of 60 either side, so an entered 30 covers -30 to 90. The
    // magnitude's range follows its own value.
    if (key == "polar_to_rectangular")
        return {field_chart(context, "magnitude", around(), "angle_deg", plus_minus(60), "real",
                            "Real part over magnitude and angle")};
    // The offset's range is taken from the amplitude, so the string passed to half_of must match
    // the symbol of the x input.
    if (key == "rms_waveform")
        return {field_chart(context, "amplitude", around(), "offset", half_of("amplitude"), "rms",
                            "RMS value over amplitude and offset")};
    // Both frequencies are ranged by decades, unlike the other field charts here.
    if (key == "lead_compensator")
        return {field_chart(context, "z", by_decades(), "p", by_decades(), "phase_max_deg",
                            "Maximum phase lead over the zero and pole frequencies")};
    if (key == "inductor_energy")
        return {field_chart(context, "I", around(), "L", around(), "energy",
                            "Energy stored in an inductor over current and inductance")};
    // An unlisted key gives a list with no slots, which differs from a listed key whose routine
    // drew nothing: that one still returns an empty slot.
    return {};
}

}  // namespace ee
