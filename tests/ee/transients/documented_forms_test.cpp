// The documented questions of the transient capabilities through the ask
// entry: each is read onto its capability, answered with its documented
// outcome, and a changed number is read with it.
#include <gtest/gtest.h>

#include "ee_test_support.hpp"

namespace {

using ee_test::AskCase;

// Sends whole questions in words through expect_ask and compares the capability chosen and the
// outcome. Rows come in near pairs that differ in their numbers, so a reader that only knew the
// documented sentence by heart would be caught.
TEST(TransientForms, AskedAsWritten) {
    // The rows that are not solved name no capability. tau = 0 and R = 0 are out of range, and 12
    // V lies beyond the final 10 V, so the response never gets there. The circuit question without
    // a time is incomplete, not wrong, and so asks for input.
    const AskCase cases[] = {
        {"Find the first-order transient value with V0 = 0 V, Vf = 10 V, tau = 1 ms, t = 2 ms.",
         "first_order_transient", "SOLVED"},
        {"Find the first-order transient value with V0 = 0 V, Vf = 10 V, tau = 2 ms, t = 3 ms.",
         "first_order_transient", "SOLVED"},
        {"Find the first-order transient value with V0 = 0 V, Vf = 10 V, tau = 0 ms, t = 2 ms.", "",
         "INVALID_INPUT"},
        {"How long does a first-order response with V0 = 0 V, Vf = 10 V, tau = 2 ms take to reach v = 6.32 V?",
         "first_order_time_to_value", "SOLVED"},
        {"How long does a first-order response with V0 = 0 V, Vf = 10 V, tau = 2 ms take to reach v = 5 V?",
         "first_order_time_to_value", "SOLVED"},
        {"How long does a first-order response with V0 = 1 V, Vf = 10 V, tau = 3 ms take to reach v = 5 V?",
         "first_order_time_to_value", "SOLVED"},
        {"How long does a first-order response with V0 = 0 V, Vf = 10 V, tau = 2 ms take to reach v = 12 V?",
         "", "INVALID_INPUT"},
        {"A series RLC circuit with R = 10 ohm, L = 0.1 H and C = 100 uF is connected to a 12 V step. Find the "
         "capacitor voltage at t = 5 ms.",
         "series_rlc_step", "SOLVED"},
        {"A series RLC circuit with R = 10 ohm, L = 0.1 H and C = 101 uF is connected to a 13 V step. Find the "
         "capacitor voltage at t = 6 ms.",
         "series_rlc_step", "SOLVED"},
        {"A series RLC circuit with R = 10 ohm, L = 0.1 H and C = 100 uF is connected to a 12 V step. Find the "
         "capacitor voltage.",
         "", "NEEDS_INPUT"},
        {"A series RLC circuit with R = 0 ohm, L = 0.1 H and C = 100 uF is connected to a 12 V step. Find the "
         "capacitor voltage at t = 5 ms.",
         "", "INVALID_INPUT"},
    };
    // A row must match in both capability and outcome, so a right refusal still needs the empty
    // capability.
    for (const auto& c : cases) ee_test::expect_ask(c);
}

}  // namespace
