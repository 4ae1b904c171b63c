// The subject's figures entry: a table from capability key to the schematics of
// that key, in list order; every key outside the table goes to the charts entry.
#include <algorithm>
#include <iterator>

#include "figures/resistor_network.hpp"
#include "figures/schematics.hpp"
#include "figures_charts/figure_charts.hpp"

namespace ee {

namespace {

using FigureSlots = std::vector<std::optional<tn::Figure>>;

struct KeyFigures {
    std::string_view key;
    FigureSlots (*draw)(tn::FigureContext& context);
};

FigureSlots series_rlc_step_figures(tn::FigureContext& context) {
    FigureSlots slots;
    slots.push_back(rlc_circuit_figure(context, false, false));
    slots.push_back(series_rlc_step_figure(context));
    slots.push_back(series_rlc_step_kind_figure(context));
    return slots;
}

FigureSlots bjt_divider_bias_figures(tn::FigureContext& context) {
    FigureSlots slots;
    slots.push_back(bjt_bias_figure(context));
    slots.push_back(bjt_collector_curves_figure(context));
    return slots;
}

// One slot of a routine that takes only the context.
template <auto figure>
FigureSlots one(tn::FigureContext& context) {
    FigureSlots slots;
    slots.push_back(figure(context));
    return slots;
}

template <char letter, bool parallel>
FigureSlots like_elements(tn::FigureContext& context) {
    FigureSlots slots;
    slots.push_back(series_parallel_figure(context, letter, parallel));
    return slots;
}

template <bool parallel, bool ac>
FigureSlots rlc_circuit(tn::FigureContext& context) {
    FigureSlots slots;
    slots.push_back(rlc_circuit_figure(context, parallel, ac));
    return slots;
}

template <bool delta_to_wye>
FigureSlots delta_wye(tn::FigureContext& context) {
    FigureSlots slots;
    slots.push_back(delta_wye_figure(context, delta_to_wye));
    return slots;
}

// Keys match exactly, letter case included.
constexpr KeyFigures schematic_keys[] = {
    {"voltage_divider", one<voltage_divider_figure>},
    {"current_divider", one<current_divider_figure>},
    {"wheatstone_bridge", one<wheatstone_bridge_figure>},
    {"thevenin_equivalent", one<thevenin_equivalent_figure>},
    {"norton_equivalent", one<norton_equivalent_figure>},
    {"max_power_transfer", one<max_power_transfer_figure>},
    {"diode_circuit", one<diode_circuit_figure>},
    {"zener_regulator", one<zener_regulator_figure>},
    {"bjt_divider_bias", bjt_divider_bias_figures},
    {"rc_filter", one<rc_filter_figure>},
    {"transformer", one<transformer_figure>},
    {"three_phase_load", one<three_phase_load_figure>},
    {"opamp_integrator", one<opamp_integrator_figure>},
    {"series_resistance", like_elements<'R', false>},
    {"parallel_resistance", like_elements<'R', true>},
    {"series_inductance", like_elements<'L', false>},
    {"parallel_inductance", like_elements<'L', true>},
    {"series_capacitance", like_elements<'C', false>},
    {"parallel_capacitance", like_elements<'C', true>},
    {"series_rlc_step", series_rlc_step_figures},
    {"series_rlc_impedance", rlc_circuit<false, true>},
    {"series_rlc_resonance", rlc_circuit<false, true>},
    {"parallel_rlc_impedance", rlc_circuit<true, true>},
    {"parallel_rlc_resonance", rlc_circuit<true, true>},
    {"inverting_amplifier", one<inverting_amplifier_figure>},
    {"noninverting_amplifier", one<noninverting_amplifier_figure>},
    {"difference_amplifier", one<difference_amplifier_figure>},
    {"summing_amplifier", one<summing_amplifier_figure>},
    {"delta_to_wye", delta_wye<true>},
    {"wye_to_delta", delta_wye<false>},
    {"dc_motor", one<dc_motor_figure>},
    {"resistor_network", one<resistor_network_figure>},
};

}  // namespace

void draw_figures(std::vector<tn::Figure>& out, tn::FigureContext& context) {
    const auto entry = std::find_if(std::begin(schematic_keys), std::end(schematic_keys),
                                    [&](const KeyFigures& k) { return k.key == context.key; });
    // A key of the table gets no charts, even when its schematic is absent.
    FigureSlots slots = entry != std::end(schematic_keys) ? entry->draw(context) : draw_charts(context);
    for (std::optional<tn::Figure>& slot : slots)
        if (slot) out.push_back(std::move(*slot));
}

}  // namespace ee
