// The documented questions of the control capabilities through the ask entry:
// each is read onto its capability and answered with its documented outcome,
// and a changed number input (a check variant) is read with it.
#include <gtest/gtest.h>

#include <string>

#include "control_test_support.hpp"

namespace {

using ee_test::AskCase;

// Feeds a table of plain-language questions, one at a time, to the shared ask helper, together
// with the capability key and outcome expected for each. Only the routing and the outcome are
// stated here, not the numeric answers, so a changed result value needs its expectation in the
// solve tests instead. The wording of a question is itself the test input: rephrasing one changes
// what is covered.
TEST(DocumentedForms, AskedAsWritten) {
    // An empty key goes with each outcome other than SOLVED. An unfavourable result is still
    // SOLVED: (s+1)(s-2)(s+3) has a root at +2, and with A = diag(-1, -2) and B = [1, 0], AB =
    // [-1, 0] is parallel to B, so the system is uncontrollable. Refusals concern the inputs: zeta
    // = 1.2 is overdamped and has no overshoot, settling time needs wn as well as damping, and the
    // second motor question differs from the first only in leaving out b.
    const AskCase cases[] = {
        {"Find the Bode magnitude of G(s) = 10/(s+1) at 1 rad/s.", "bode_point", "SOLVED"},
        {"Find the maximum phase lead of a lead compensator with z = 2 rad/s, p = 10 rad/s.",
         "lead_compensator", "SOLVED"},
        {"Find the closed-loop poles of G(s) = 10/(s(s+1)(s+5)).", "closed_loop_poles", "SOLVED"},
        {"What are the closed-loop poles of G(s) = (s+2)/(s^2 + 3s) with K = 5?", "closed_loop_poles",
         "SOLVED"},
        {"Find the closed-loop poles of G(s) = 2/(s^2 + 3s).", "closed_loop_poles", "SOLVED"},
        {"Use the Routh-Hurwitz criterion on s^4 + 2s^3 + 3s^2 + 4s + 5.", "routh_hurwitz", "SOLVED"},
        {"Apply the Routh test to (s+1)(s-2)(s+3).", "routh_hurwitz", "SOLVED"},
        {"Find the phase margin of G(s) = 10/(s(s+1)(s+5)).", "phase_margin", "SOLVED"},
        {"Find the gain margin of G(s) = 10/(s(s+1)(s+5)).", "gain_margin", "SOLVED"},
        {"What is the gain margin of G(s) = 6/(s+1)^3?", "gain_margin", "SOLVED"},
        {"Find the steady-state error of G(s) = 10/((s+1)(s+2)) for a step input.", "steady_state_error",
         "SOLVED"},
        {"What is the steady-state error of G(s) = 20/(s(s+5)) for a ramp input?", "steady_state_error",
         "SOLVED"},
        {"Find the transfer function of the state-space model A = [[0, 1], [-2, -3]], B = [0, 1], C = [1, 0], D = "
         "0.",
         "state_space_to_tf", "SOLVED"},
        {"Is the system with A = [[0, 1], [-2, -3]], B = [0, 1], C = [1, 0] controllable and observable?",
         "controllability_observability", "SOLVED"},
        {"Is the system with A = [[-1, 0], [0, -2]], B = [1, 0], C = [1, 1] controllable?",
         "controllability_observability", "SOLVED"},
        {"Find the step response specifications of a second-order system with damping ratio 0.5 and natural "
         "frequency 4 rad/s.",
         "second_order_step", "SOLVED"},
        {"A second-order system has zeta = 1.2 and wn = 5 rad/s. Find its step response overshoot.", "",
         "INVALID_INPUT"},
        {"A second-order system has damping ratio 0.3. Find its step response settling time.", "",
         "NEEDS_INPUT"},
        {"Find the steady-state speed of a DC motor with V = 12 V, R = 1 ohm, Kt = 0.05, Ke = 0.05, T = 0.02 N*m, "
         "b = 0.0001.",
         "dc_motor", "SOLVED"},
        {"Find the steady-state speed of a DC motor with V = 12 V, R = 1 ohm, Kt = 0.05, Ke = 0.05, T = 0.02 N*m.",
         "", "NEEDS_INPUT"},
    };
    // Each row is a complete question, and the loop carries nothing from one to the next, so rows
    // can be added or reordered freely.
    for (const auto& c : cases) ee_test::expect_ask(c);
}

}  // namespace
