// The subject's figures: the entry that the model record carries, with its one
// table from capability key to figures, and the circuit schematics, each
// labelled with the values of the solved answer. A schematic is drawn only when
// every value it needs is present and finite; otherwise it is absent. The
// charts are figures_charts'.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tn/figure.hpp"
#include "tn/schematic.hpp"

namespace ee {

// The entry: appends the figures of the context's answer to `out`, never fails.
void draw_figures(std::vector<tn::Figure>& out, tn::FigureContext& context);
// One slot per figure of the key's row, in order, empty where that figure is
// not drawn; no slots for a key outside the table.
std::vector<std::optional<tn::Figure>> figure_slots(tn::FigureContext& context);

// Dividers and the bridge
std::optional<tn::Figure> voltage_divider_figure(const tn::FigureContext& context);
std::optional<tn::Figure> current_divider_figure(const tn::FigureContext& context);
std::optional<tn::Figure> wheatstone_bridge_figure(const tn::FigureContext& context);

// Equivalent sources
std::optional<tn::Figure> thevenin_equivalent_figure(const tn::FigureContext& context);
std::optional<tn::Figure> norton_equivalent_figure(const tn::FigureContext& context);
std::optional<tn::Figure> max_power_transfer_figure(const tn::FigureContext& context);

// Diodes
std::optional<tn::Figure> diode_circuit_figure(const tn::FigureContext& context);
std::optional<tn::Figure> zener_regulator_figure(const tn::FigureContext& context);

// The transistor: bias schematic, and collector-current curves from re-solves
std::optional<tn::Figure> bjt_bias_figure(const tn::FigureContext& context);
std::optional<tn::Figure> bjt_collector_curves_figure(tn::FigureContext& context);

// AC circuits
std::optional<tn::Figure> rc_filter_figure(const tn::FigureContext& context);
std::optional<tn::Figure> transformer_figure(const tn::FigureContext& context);
std::optional<tn::Figure> three_phase_load_figure(const tn::FigureContext& context);

// The integrator with its output ramp from re-solves; never the schematic alone
std::optional<tn::Figure> opamp_integrator_figure(tn::FigureContext& context);

// Source pieces and the node phrase
void draw_labelled_source(tn::SchematicCanvas& canvas, double x, double y1, double y2,
                          const std::string& name, const std::string& value, bool ac);
tn::SchematicCanvas draw_thevenin_source(double vth, double rth, double right_x);  // 520 x 290
std::string node_pair_phrase(const tn::FigureContext& context);  // empty without both node names

// Like elements in series or in parallel; letter is "R", "L" or "C"
std::optional<tn::Figure> series_parallel_figure(const tn::FigureContext& context, char letter,
                                                 bool parallel);

// The five RLC capabilities; the readout follows the key's ending
std::optional<tn::Figure> rlc_circuit_figure(const tn::FigureContext& context, bool parallel, bool ac);

// Operational amplifiers, and the output stage they share
std::optional<tn::Figure> inverting_amplifier_figure(const tn::FigureContext& context);
std::optional<tn::Figure> noninverting_amplifier_figure(const tn::FigureContext& context);
std::optional<tn::Figure> difference_amplifier_figure(const tn::FigureContext& context);
std::optional<tn::Figure> summing_amplifier_figure(const tn::FigureContext& context);
void draw_amplifier_output(tn::SchematicCanvas& canvas, double x, double y, double feedback_y, double vout);

// Delta and wye; the flag is set for delta_to_wye
std::optional<tn::Figure> delta_wye_figure(const tn::FigureContext& context, bool delta_to_wye);

// The DC motor's armature circuit
std::optional<tn::Figure> dc_motor_figure(const tn::FigureContext& context);

}  // namespace ee
