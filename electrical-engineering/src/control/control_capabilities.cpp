// The control capabilities, one row each: key, inputs in the pack's order, body and check.
#include "control/control_capabilities.hpp"

#include "control/control_procedures.hpp"

namespace ee {

namespace {

// Ties each key to the body that computes its outputs and the check that measures their residual.
// The input names follow the body's parameter order, and checks such as the controllability one
// look inputs up by these same names, so reordering or renaming one must be matched there. Only
// closed_loop_poles sets the two trailing fields; the other rows keep their defaults.
constexpr CapabilityRow rows[] = {
    {"bode_point", {"num", "den", "w"}, bode_point_body, bode_point_check},
    {"lead_compensator", {"z", "p"}, lead_compensator_body, lead_compensator_check},
    {"closed_loop_poles",
     {"num", "den", "K"},
     closed_loop_poles_body,
     closed_loop_poles_check,
     InputForm::Values,
     LastDefault::FloatOne},
    {"routh_hurwitz", {"coefficients"}, routh_hurwitz_body, routh_hurwitz_check},
    {"phase_margin", {"num", "den"}, phase_margin_body, phase_margin_check},
    {"gain_margin", {"num", "den"}, gain_margin_body, gain_margin_check},
    {"steady_state_error", {"num", "den", "input"}, steady_state_error_body, steady_state_error_check},
    {"state_space_to_tf", {"A", "B", "C", "D"}, state_space_to_tf_body, state_space_to_tf_check},
    {"controllability_observability",
     {"A", "B", "C"},
     controllability_observability_body,
     controllability_observability_check},
    {"second_order_step", {"zeta", "wn"}, second_order_step_body, second_order_step_check},
    {"dc_motor", {"V", "R", "Kt", "Ke", "T", "b"}, dc_motor_body, dc_motor_check},
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const CapabilityRow> control_capabilities() {
    return rows;
}

}  // namespace ee
