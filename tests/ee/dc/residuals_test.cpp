// The worked examples of the closed-form DC capabilities confirm themselves
// exactly: each check's recomputation meets the body's outputs with residual 0.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "dispatch/run_capability.hpp"
#include "ee_test_support.hpp"

namespace {

using ee_test::number_inputs;

// The values go in as doubles under the symbol, past any reading of text. A null unit leaves the
// key out of the map, so the body sees no unit at all rather than an empty one.
tn::InputMap list_inputs(const char* symbol, std::vector<double> values, const char* unit) {
    tn::InputMap map;
    map.emplace(symbol, std::move(values));
    if (unit != nullptr) map.emplace("unit", std::string(unit));
    return map;
}

TEST(WorkedExamples, CheckToAResidualOfZero) {
    struct ResidualCase {
        const char* key;
        tn::InputMap inputs;
    };
    // Several rows put an output at zero, where a check dividing by that output would get NaN
    // instead of 0. The bridge with R4 = 300 is at balance, as R2 * R3 / R1 = 200 * 150 / 100 =
    // 300, and Vs = 0 or Vth = 0 removes the voltage or the power.
    const ResidualCase cases[] = {
        {"wheatstone_bridge",
         number_inputs({{"Vs", 10}, {"R1", 100}, {"R2", 200}, {"R3", 150}, {"R4", 250}})},
        {"wheatstone_bridge",
         number_inputs({{"Vs", 10}, {"R1", 100}, {"R2", 200}, {"R3", 150}, {"R4", 300}})},
        {"wheatstone_bridge", number_inputs({{"Vs", 0}, {"R1", 100}, {"R2", 200}, {"R3", 150}, {"R4", 250}})},
        {"max_power_transfer", number_inputs({{"Vth", 12}, {"Rth", 6}})},
        {"max_power_transfer", number_inputs({{"Vth", 0}, {"Rth", 6}})},
        {"max_power_transfer", number_inputs({{"Vth", 10}, {"Rth", 50}})},
        {"series_resistance", list_inputs("R", {10, 20, 30}, nullptr)},
        {"parallel_resistance", list_inputs("R", {10, 40}, nullptr)},
        {"parallel_resistance", list_inputs("R", {1e-300, 1e300}, nullptr)},
        {"series_inductance", list_inputs("L", {10, 22}, "mH")},
        {"parallel_inductance", list_inputs("L", {10, 40}, nullptr)},
        {"series_capacitance", list_inputs("C", {3, 6}, "uF")},
        {"parallel_capacitance", list_inputs("C", {3, 6}, "uF")},
        {"wye_to_delta", number_inputs({{"Ra", 5}, {"Rb", 10}, {"Rc", 20}})},
        {"wye_to_delta", number_inputs({{"Ra", 1}, {"Rb", 1}, {"Rc", 1e200}})},
        {"delta_to_wye", number_inputs({{"Rab", 10}, {"Rbc", 20}, {"Rca", 30}})},
        {"delta_to_wye", number_inputs({{"Rab", 4000}, {"Rbc", 3000}, {"Rca", 3000}})},
    };
    for (const auto& c : cases) {
        const tn::RunResult result = ee::run_capability(c.key, c.inputs);
        const auto* outputs = std::get_if<tn::RunOutputs>(&result);
        // Fatal, because the next line dereferences the pointer; a refused row therefore ends the
        // loop and the rows after it do not run.
        ASSERT_NE(outputs, nullptr) << c.key;
        EXPECT_EQ(outputs->residual, 0.0) << c.key << " " << ee_test::entries_text(*outputs);
    }
}

// A list body given no list is a defect of the caller, reported as such under TN_DEBUG.
TEST(WorkedExamples, MissingListIsReportedAsAnInternalError) {
    ee_test::DebugCapture capture("");
    // The list is stored under L while the body looks up C, so the map is not empty and only the
    // lookup fails. The capture has to exist before this call to hold what the call writes.
    const tn::RunResult result = ee::run_capability("series_capacitance", list_inputs("L", {1, 2}, "uF"));
    EXPECT_TRUE(std::holds_alternative<tn::RunNotHandled>(result));
    EXPECT_EQ(capture.written(), "internal error: Key(\"'C'\")\n");
}

}  // namespace
