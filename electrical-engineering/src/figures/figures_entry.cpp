// The subject's figures entry: one table from capability key to the builders of
// that key's figures, schematics and charts alike, in list order. A key outside
// the table gets no figures of the subject.
#include <array>
#include <string_view>

#include "figures/resistor_network.hpp"
#include "figures/schematics.hpp"
#include "figures_charts/chart_figures.hpp"
#include "tn/find_by_key.hpp"

namespace ee {

namespace {

using FigureBuilder = std::optional<tn::Figure> (*)(tn::FigureContext& context);

// The most figures any key draws; a row's unused builders are null.
constexpr std::size_t max_figures_per_key = 3;

// One table row. The array has a fixed size, so a row that lists fewer builders leaves the
// remaining entries null through aggregate initialisation, and figure_slots depends on that. The
// key is a view, which is fine for the string literals used here because they live as long as the
// program.
struct KeyFigures {
    std::string_view key;
    std::array<FigureBuilder, max_figures_per_key> builders;
};

// A schematic that only reads the context.
template <auto figure>
std::optional<tn::Figure> schematic(tn::FigureContext& context) {
    // The wrapped functions take a const context, and a pointer to such a function does not
    // convert to FigureBuilder, whose parameter is non-const. Each instantiation supplies a
    // function of the exact type. Builders that already take a mutable context, such as
    // opamp_integrator_figure, go into the table without it.
    return figure(context);
}

// A builder is a plain function pointer and has no room for extra arguments, so the element letter
// and the connection are fixed as template parameters. The row for parallel inductance, for
// example, uses 'L' and true.
template <char letter, bool parallel>
std::optional<tn::Figure> like_elements(tn::FigureContext& context) {
    return series_parallel_figure(context, letter, parallel);
}

// Mind the order of the two flags: parallel first, then ac. The series step response is <false,
// false>, series impedance and resonance are <false, true>, and their parallel counterparts are
// <true, true>.
template <bool parallel, bool ac>
std::optional<tn::Figure> rlc_circuit(tn::FigureContext& context) {
    return rlc_circuit_figure(context, parallel, ac);
}

// True converts delta to wye and false the reverse, so both conversion keys share one drawing
// function.
template <bool delta_to_wye>
std::optional<tn::Figure> delta_wye(tn::FigureContext& context) {
    return delta_wye_figure(context, delta_to_wye);
}

// The encode row passes false and the decode row true.
template <bool decode>
std::optional<tn::Figure> twos_complement(tn::FigureContext& context) {
    return twos_complement_figure(context, decode);
}

// These four helpers build the range descriptions that the field charts below take for their two
// inputs. The second member carries a span and the third the name of another input; kinds that
// need neither leave them at zero and empty.
FieldRange around() {
    return {FieldRange::Kind::Proportional, 0.0, {}};
}
FieldRange by_decades() {
    return {FieldRange::Kind::Decade, 0.0, {}};
}
// The one kind that carries a number. It is used for angle_deg with a span of 60.
FieldRange plus_minus(double span) {
    return {FieldRange::Kind::PlusMinus, span, {}};
}
// Ties one input's range to another input by name. The string is taken by value and moved into the
// result, so the description owns its copy of the name.
FieldRange half_of(std::string other) {
    return {FieldRange::Kind::HalfOfInput, 0.0, std::move(other)};
}

// Keys match exactly, letter case included.
constexpr KeyFigures key_figures[] = {
    // Schematics, with the charts of the keys that also have them
    {"voltage_divider", {schematic<voltage_divider_figure>}},
    {"current_divider", {schematic<current_divider_figure>}},
    {"wheatstone_bridge", {schematic<wheatstone_bridge_figure>}},
    {"thevenin_equivalent", {schematic<thevenin_equivalent_figure>}},
    {"norton_equivalent", {schematic<norton_equivalent_figure>}},
    {"max_power_transfer", {schematic<max_power_transfer_figure>}},
    {"diode_circuit", {schematic<diode_circuit_figure>}},
    {"zener_regulator", {schematic<zener_regulator_figure>}},
    {"bjt_divider_bias", {schematic<bjt_bias_figure>, bjt_collector_curves_figure}},
    {"rc_filter", {schematic<rc_filter_figure>}},
    {"transformer", {schematic<transformer_figure>}},
    {"three_phase_load", {schematic<three_phase_load_figure>}},
    {"opamp_integrator", {opamp_integrator_figure}},
    {"series_resistance", {like_elements<'R', false>}},
    {"parallel_resistance", {like_elements<'R', true>}},
    {"series_inductance", {like_elements<'L', false>}},
    {"parallel_inductance", {like_elements<'L', true>}},
    {"series_capacitance", {like_elements<'C', false>}},
    {"parallel_capacitance", {like_elements<'C', true>}},
    {"series_rlc_step", {rlc_circuit<false, false>, series_rlc_step_figure, series_rlc_step_kind_figure}},
    {"series_rlc_impedance", {rlc_circuit<false, true>}},
    {"series_rlc_resonance", {rlc_circuit<false, true>}},
    {"parallel_rlc_impedance", {rlc_circuit<true, true>}},
    {"parallel_rlc_resonance", {rlc_circuit<true, true>}},
    {"inverting_amplifier", {schematic<inverting_amplifier_figure>}},
    {"noninverting_amplifier", {schematic<noninverting_amplifier_figure>}},
    {"difference_amplifier", {schematic<difference_amplifier_figure>}},
    {"summing_amplifier", {schematic<summing_amplifier_figure>}},
    {"delta_to_wye", {delta_wye<true>}},
    {"wye_to_delta", {delta_wye<false>}},
    {"dc_motor", {schematic<dc_motor_figure>}},
    {"resistor_network", {schematic<resistor_network_figure>}},

    // Charts
    {"bode_point", {bode_figure}},
    {"gain_margin", {bode_figure}},
    {"phase_margin", {bode_figure}},
    {"closed_loop_poles", {root_locus_figure}},
    {"boolean_equivalence", {equivalence_truth_figure}},
    {"boolean_evaluate", {gate_schematic_figure}},
    {"gray_code", {gray_code_figure}},
    {"base_conversion", {base_conversion_figure}},
    {"adc_conversion", {adc_staircase_figure}},
    {"complex_power", {power_triangle_figure, load_decision_figure}},
    {"steady_state_error", {feedback_block_figure}},
    {"controllability_observability", {system_matrices_figure}},
    {"mesh_currents",
     {[](tn::FigureContext& c) { return linear_system_figure(c, "currents", false); },
      [](tn::FigureContext& c) { return linear_system_figure(c, "currents", true); },
      [](tn::FigureContext& c) { return plane_solution_figure(c, "currents"); }}},
    {"nodal_voltages",
     {[](tn::FigureContext& c) { return linear_system_figure(c, "voltages", false); },
      [](tn::FigureContext& c) { return plane_solution_figure(c, "voltages"); }}},
    {"routh_hurwitz", {routh_hurwitz_figure}},
    {"twos_complement_encode", {twos_complement<false>}},
    {"twos_complement_decode", {twos_complement<true>}},
    {"minterms_to_sop", {kmap_figure}},
    {"truth_table_sop", {kmap_figure}},
    {"dc_node_voltages", {dc_node_voltages_figure}},
    {"phasor_sum", {phasor_sum_figure, phasor_sum_sensitivity_figure}},
    {"state_space_to_tf", {state_space_figure, tf_coefficients_figure}},
    {"mosfet_saturation", {mosfet_saturation_figure}},
    {"second_order_step", {second_order_step_figure}},
    {"rectangular_to_polar", {[](tn::FigureContext& c) {
         // The arguments are the first input and its range, the second input and its range, the
         // output to chart, and the title. The lambda captures nothing, which is what lets it
         // convert to a FigureBuilder pointer.
         return field_chart(c, "real", around(), "imag", around(), "magnitude",
                            "Magnitude over the real and imaginary parts");
     }}},
    {"polar_to_rectangular", {[](tn::FigureContext& c) {
         // Of the two rectangular parts this conversion yields, the chart shows the real one.
         return field_chart(c, "magnitude", around(), "angle_deg", plus_minus(60), "real",
                            "Real part over magnitude and angle");
     }}},
    {"rms_waveform", {[](tn::FigureContext& c) {
         // The name given to half_of is the chart's own first input, so renaming amplitude has to
         // be done in both places.
         return field_chart(c, "amplitude", around(), "offset", half_of("amplitude"), "rms",
                            "RMS value over amplitude and offset");
     }}},
    {"lead_compensator", {[](tn::FigureContext& c) {
         return field_chart(c, "z", by_decades(), "p", by_decades(), "phase_max_deg",
                            "Maximum phase lead over the zero and pole frequencies");
     }}},
    {"inductor_energy", {[](tn::FigureContext& c) {
         return field_chart(c, "I", around(), "L", around(), "energy",
                            "Energy stored in an inductor over current and inductance");
     }}},
};

}  // namespace

// Returns one slot for each builder in the key's row and keeps a slot even when its builder
// declines to draw. A slot's position therefore identifies its builder: series_rlc_step gives
// three slots whatever succeeds, voltage_divider gives one, and a key without a row gives an empty
// vector.
std::vector<std::optional<tn::Figure>> figure_slots(tn::FigureContext& context) {
    std::vector<std::optional<tn::Figure>> slots;
    const KeyFigures* row = tn::find_by_key(key_figures, context.key);
    if (row == nullptr) return slots;
    // Builders run in row order on the same mutable context, and that order becomes the order of
    // the figures. The null check is essential, because most rows have fewer than three builders
    // and calling a null pointer is undefined.
    for (const FigureBuilder build : row->builders)
        if (build != nullptr) slots.push_back(build(context));
    return slots;
}

// Appends to the caller's list without clearing it, and drops the empty slots that figure_slots
// preserves. Use figure_slots where it matters which builder declined.
void draw_figures(std::vector<tn::Figure>& out, tn::FigureContext& context) {
    // The loop keeps the temporary vector alive until it ends, so the references into it stay
    // valid and each figure can be moved out instead of copied.
    for (std::optional<tn::Figure>& slot : figure_slots(context))
        if (slot) out.push_back(std::move(*slot));
}

}  // namespace ee
