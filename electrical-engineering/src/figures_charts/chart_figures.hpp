// The chart routines, one per figure, that the subject's figures table names.
// Each routine returns no figure when its data are missing, unsuitable or too
// few.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure.hpp"

namespace ee {

// Logic
std::optional<tn::Figure> equivalence_truth_figure(tn::FigureContext& context);
std::optional<tn::Figure> gate_schematic_figure(tn::FigureContext& context);
std::optional<tn::Figure> gray_code_figure(tn::FigureContext& context);
std::optional<tn::Figure> base_conversion_figure(tn::FigureContext& context);
std::optional<tn::Figure> twos_complement_figure(tn::FigureContext& context, bool decode);
std::optional<tn::Figure> kmap_figure(tn::FigureContext& context);
std::optional<tn::Figure> adc_staircase_figure(tn::FigureContext& context);

// Power and circuits
std::optional<tn::Figure> power_triangle_figure(tn::FigureContext& context);
std::optional<tn::Figure> load_decision_figure(tn::FigureContext& context);
std::optional<tn::Figure> dc_node_voltages_figure(tn::FigureContext& context);
std::optional<tn::Figure> mosfet_saturation_figure(tn::FigureContext& context);
std::optional<tn::Figure> phasor_sum_figure(tn::FigureContext& context);
std::optional<tn::Figure> phasor_sum_sensitivity_figure(tn::FigureContext& context);

// Matrices
// kind "heatmap" with the solution flag, else "matrix"; unknowns "currents" or "voltages".
std::optional<tn::Figure> linear_system_figure(tn::FigureContext& context, std::string_view unknowns,
                                               bool with_solution);
std::optional<tn::Figure> plane_solution_figure(tn::FigureContext& context, std::string_view unknowns);
std::optional<tn::Figure> state_space_figure(tn::FigureContext& context);
std::optional<tn::Figure> system_matrices_figure(tn::FigureContext& context);

// Beside the series RLC schematic: the step response, and the kind of response over R and L
std::optional<tn::Figure> series_rlc_step_figure(tn::FigureContext& context);
std::optional<tn::Figure> series_rlc_step_kind_figure(tn::FigureContext& context);

// Control
std::optional<tn::Figure> bode_figure(tn::FigureContext& context);
std::optional<tn::Figure> root_locus_figure(tn::FigureContext& context);
std::optional<tn::Figure> feedback_block_figure(tn::FigureContext& context);
std::optional<tn::Figure> routh_hurwitz_figure(tn::FigureContext& context);
std::optional<tn::Figure> second_order_step_figure(tn::FigureContext& context);
std::optional<tn::Figure> tf_coefficients_figure(tn::FigureContext& context);

// Field chart over two inputs: how each input's range is chosen around its value
struct FieldRange {
    enum class Kind : std::uint8_t { Proportional, Decade, PlusMinus, HalfOfInput };
    Kind kind = Kind::Proportional;
    double half_width = 0.0;  // PlusMinus
    std::string other{};      // HalfOfInput: the other input's symbol
};
std::optional<tn::Figure> field_chart(tn::FigureContext& context, std::string_view x_input,
                                      const FieldRange& x_range, std::string_view y_input,
                                      const FieldRange& y_range, std::string_view output,
                                      std::string_view title);

}  // namespace ee
