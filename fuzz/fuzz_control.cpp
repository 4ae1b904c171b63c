// Arbitrary texts as the inputs of the control capabilities, through
// solve_json: the first byte picks the capability, the rest, split at line
// feeds, are its inputs' texts in order. No input may take longer than half a
// second, a solved answer holds no null, and a refusal says one of the
// capabilities' own sentences or one of the pipeline's sentences about an input.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "capability_requests.hpp"

namespace {

using fuzz::Capability;

const std::vector<Capability> capabilities = {
    {"bode_point", "Frequency response (Bode magnitude and phase) at one frequency", {"num", "den", "w"}},
    {"lead_compensator", "Maximum phase lead of a lead compensator", {"z", "p"}},
    {"closed_loop_poles", "Closed-loop poles with unity negative feedback", {"num", "den", "K"}},
    {"routh_hurwitz", "Routh-Hurwitz stability test", {"coefficients"}},
    {"phase_margin", "Phase margin and gain-crossover frequency", {"num", "den"}},
    {"gain_margin", "Gain margin and phase-crossover frequency", {"num", "den"}},
    {"steady_state_error", "Steady-state error of a unity-feedback system", {"num", "den", "input"}},
    {"state_space_to_tf",
     "Transfer function of a single-input single-output state-space model",
     {"A", "B", "C", "D"}},
    {"controllability_observability",
     "Controllability and observability of a single-input single-output system",
     {"A", "B", "C"}},
    {"second_order_step", "Step-response specifications of a standard second-order system", {"zeta", "wn"}},
    {"dc_motor",
     "Steady-state speed and current of a permanent-magnet DC motor",
     {"V", "R", "Kt", "Ke", "T", "b"}},
};

// The capabilities' refusals, whole or as their fixed beginnings.
constexpr std::string_view sentences[] = {
    "the denominator must not be zero",
    "the numerator must not be zero",
    "the transfer function must be proper (numerator degree <= denominator degree)",
    "coefficients must be finite",
    "the frequency must be positive",
    "G(s) has a pole on the imaginary axis at this frequency",
    "G(jw) = 0 at this frequency: the magnitude in decibels is minus infinity",
    "a lead compensator has its zero below its pole (p > z)",
    "the gain K must be finite",
    "the closed-loop characteristic polynomial has no roots",
    "give a polynomial of degree 1 or more",
    "a zero appears in the first column of the Routh array",
    "|G(jw)| crosses 1 ",
    "the phase never reaches -180 degrees, so the gain margin is infinite",
    "the phase crosses -180 degrees ",
    "the gain at the phase crossover cannot be resolved: G(s) has a pole too close to the imaginary axis there",
    "the closed loop is not stable, so there is no steady-state error",
    "A must be n x n and B, C must have n entries",
    "the damping ratio must be between 0 and 1 (an underdamped system)",
    "the natural frequency must be positive",
    "the friction coefficient must not be negative",
    "with these inputs, ",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::solve_and_check(data, size, capabilities, sentences);
    return 0;
}
