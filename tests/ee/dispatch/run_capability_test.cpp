// What the dispatcher leaves as not handled (an unknown key, a missing input, a key or a symbol in
// another case), that an extra input changes no output, and the exact lookup of an input.
#include <gtest/gtest.h>

#include <variant>

#include "dispatch/run_capability.hpp"
#include "ee_test_support.hpp"

namespace {

using ee_test::number_inputs;

// Runs the dispatcher on hand-built input maps, with no solve pipeline around it. The case table
// fixes when a run ends as RunNotHandled, a second test compares the outputs of two runs that
// differ in one surplus input, and the last reads a map directly through lookup_input.
struct DispatchCase {
    const char* name;
    const char* key;
    tn::InputMap inputs;
    bool handled;
};

TEST(RunCapability, WhatEndsAsNotHandled) {
    // The two letter-case rows repeat the first row with one letter changed, in the key or in Vin,
    // so that letter alone turns a run into RunNotHandled.
    const DispatchCase cases[] = {
        {"divider", "voltage_divider", number_inputs({{"Vin", 12}, {"R1", 1000}, {"R2", 2000}}), true},
        {"extra input ignored", "voltage_divider",
         number_inputs({{"Vin", 12}, {"R1", 1000}, {"R2", 2000}, {"R3", 5000}}), true},
        {"last input missing", "voltage_divider", number_inputs({{"Vin", 12}, {"R1", 1000}}), false},
        {"first input missing", "current_divider", number_inputs({{"R1", 4}, {"R2", 2}}), false},
        {"empty map", "current_divider", {}, false},
        {"unknown key", "flux_capacitor", number_inputs({{"Vin", 12}}), false},
        {"case matters", "Voltage_divider", number_inputs({{"Vin", 12}, {"R1", 1000}, {"R2", 2000}}), false},
        {"symbols are case-sensitive", "voltage_divider",
         number_inputs({{"vin", 12}, {"R1", 1000}, {"R2", 2000}}), false},
        {"bridge, every input given", "wheatstone_bridge",
         number_inputs({{"Vs", 10}, {"R1", 1}, {"R2", 1}, {"R3", 1}, {"R4", 1}}), true},
        {"bridge, last input missing", "wheatstone_bridge",
         number_inputs({{"Vs", 10}, {"R1", 1}, {"R2", 1}, {"R3", 1}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tn::RunResult result = ee::run_capability(c.key, c.inputs);
        // The values are not looked at here: any alternative of the result other than
        // RunNotHandled passes a row marked true.
        EXPECT_EQ(!std::holds_alternative<tn::RunNotHandled>(result), c.handled);
    }
}

TEST(RunCapability, ExtraInputLeavesTheOutputsAlone) {
    const auto plain =
        ee::run_capability("voltage_divider", number_inputs({{"Vin", 12}, {"R1", 1000}, {"R2", 2000}}));
    const auto extra = ee::run_capability(
        "voltage_divider", number_inputs({{"Vin", 12}, {"R1", 1000}, {"R2", 2000}, {"R3", 5000}}));
    // Both asserts must come before the std::get calls below, which throw when the variant holds
    // another alternative.
    ASSERT_TRUE(std::holds_alternative<tn::RunOutputs>(plain));
    ASSERT_TRUE(std::holds_alternative<tn::RunOutputs>(extra));
    EXPECT_EQ(ee_test::entries_text(std::get<tn::RunOutputs>(plain)),
              ee_test::entries_text(std::get<tn::RunOutputs>(extra)));
    EXPECT_EQ(std::get<tn::RunOutputs>(extra).residual, 0.0);
}

TEST(LookupInput, ExactSymbolOrNothing) {
    const tn::InputMap inputs = number_inputs({{"R1", 4}});
    const tn::TypedInput* found = ee::lookup_input(inputs, "R1");
    ASSERT_NE(found, nullptr);
    // The 4 given to number_inputs is stored as a TypedNumber; std::get would throw for any other
    // input type.
    EXPECT_EQ(std::get<tn::TypedNumber>(*found).si, 4.0);
    EXPECT_EQ(ee::lookup_input(inputs, "r1"), nullptr);
}

}  // namespace
