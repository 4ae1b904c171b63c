// The self-checks withhold wrong answers: each check runs on the inputs of a
// worked example with its right outputs, then with outputs that a plausible
// fault would give (a wrong gain, current, voltage or time), each of which
// lifts the residual above the 1e-9 that an answer may carry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "devices/devices_procedures.hpp"
#include "tn/builtins.hpp"

namespace {

using tn::RuntimeValue;

using Items = std::vector<std::pair<std::string, RuntimeValue>>;

RuntimeValue dict(const Items& items) {
    std::vector<tn::DictItem> pairs;
    for (const auto& [key, value] : items) pairs.emplace_back(tn::make_str(key), value);
    return tn::make_dict(std::move(pairs));
}

RuntimeValue number(double x) {
    return RuntimeValue::floating(x);
}

RuntimeValue floats(std::vector<double> xs) {
    return tn::make_float_list(xs);
}

Items numbers(std::initializer_list<std::pair<const char*, double>> items) {
    Items out;
    for (const auto& [key, x] : items) out.emplace_back(key, number(x));
    return out;
}

// The items with one replaced.
Items with(Items items, const std::string& key, RuntimeValue value) {
    for (auto& item : items)
        if (item.first == key) item.second = std::move(value);
    return items;
}

double residual(const tn::ValueResult& r) {
    if (!r) return std::nan("");
    auto x = tn::value_to_f64(*r);
    return x ? *x : std::nan("");
}

using Check = tn::ValueResult (*)(const RuntimeValue&, const RuntimeValue&);

struct WrongOutput {
    const char* fault;
    std::string symbol;
    RuntimeValue value;
};

struct CheckCase {
    const char* name;
    Check check;
    Items inputs;
    Items outputs;
    std::vector<WrongOutput> wrong;
};

std::vector<CheckCase> check_cases() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Worked examples' outputs as the bodies give them.
    const double diode_i = 0.004307509624775815;
    return {
        {"inverting",
         ee::inverting_amplifier_check,
         numbers({{"Rin", 10000}, {"Rf", 47000}, {"Vin", 0.5}}),
         numbers({{"gain", -4.7}, {"Vout", -2.35}}),
         {{"gain without its sign", "gain", number(4.7)},
          {"output of the non-inverting gain", "Vout", number(-2.85)},
          {"gain off by one part in 1e8", "gain", number(-4.7 * (1 + 1e-8))}}},
        {"non-inverting",
         ee::noninverting_amplifier_check,
         numbers({{"Rg", 10000}, {"Rf", 90000}, {"Vin", 0.2}}),
         numbers({{"gain", 10.0}, {"Vout", 2.0}}),
         {{"inverting gain", "gain", number(-9.0)}, {"output of gain 9", "Vout", number(1.8)}}},
        {"difference",
         ee::difference_amplifier_check,
         numbers({{"V1", 1}, {"V2", 1.5}, {"R1", 10000}, {"R2", 100000}, {"R3", 10000}, {"R4", 100000}}),
         numbers({{"Vout", 5.0}, {"gain_inverting", -10.0}, {"gain_noninverting", 10.0}}),
         {{"output from the inverting side alone", "Vout", number(-10.0)},
          {"gain R1/R2", "gain_inverting", number(-0.1)}}},
        {"integrator",
         ee::opamp_integrator_check,
         numbers({{"R", 10000}, {"C", 1e-6}, {"Vin", 0.5}, {"t", 0.005}, {"V0", 0}}),
         numbers({{"Vout", -0.25}, {"slope", -50.0}}),
         {{"output at 6 ms", "Vout", number(-0.3)},
          {"slope without its sign", "slope", number(50.0)},
          {"time constant in milliseconds", "slope", number(-0.05)}}},
        {"summing",
         ee::summing_amplifier_check,
         {{"V", floats({1, 2, -0.5})}, {"R", floats({10000, 20000, 10000})}, {"Rf", number(100000)}},
         {{"Vout", number(-15.0)}, {"gains", floats({-10, -5, -10})}},
         {{"output without its sign", "Vout", number(15.0)},
          {"a gain of the wrong resistor", "gains", floats({-10, -10, -10})},
          // The largest gain term keeps a NaN wherever it stands, where max() would pass over it.
          {"a gain that is NaN", "gains", floats({-10, nan, -10})},
          {"no gains", "gains", floats({})}}},
        {"diode",
         ee::diode_circuit_check,
         numbers({{"Vs", 5}, {"R", 1000}, {"Is", 1e-14}, {"n", 1}, {"VT", 0.02585}}),
         numbers(
             {{"I", diode_i}, {"I_mA", diode_i * 1000}, {"VD", 0.692490375224185}, {"VR", diode_i * 1000}}),
         {{"constant drop of 0.7 V", "VD", number(0.7)},
          {"current of the 0.7 V model", "I", number(0.0043)},
          {"milliamperes as amperes", "I_mA", number(diode_i)}}},
        {"zener",
         ee::zener_regulator_check,
         numbers({{"Vin", 20}, {"R", 1000}, {"Vz", 12}, {"RL", 2000}}),
         numbers({{"VL", 12}, {"IR", 0.008}, {"IL", 0.006}, {"IZ", 0.002}, {"IZ_mA", 2.0}, {"PZ", 0.024}}),
         {{"load current of the open divider", "IL", number(20.0 / 3000)},
          {"power at the input voltage", "PZ", number(0.04)},
          {"load voltage of the divider", "VL", number(40.0 / 3)}}},
        {"mosfet",
         ee::mosfet_saturation_check,
         numbers({{"kn", 0.0002}, {"WL", 10}, {"VGS", 2}, {"VTH", 0.7}, {"VDS", 5}}),
         numbers({{"ID", 0.0016900000000000003},
                  {"ID_mA", 1.6900000000000004},
                  {"VOV", 1.3},
                  {"gm", 0.0026000000000000003}}),
         {{"current without the half", "ID", number(0.00338)},
          {"gm of ID / VOV", "gm", number(0.0013)},
          {"overdrive VGS", "VOV", number(2.0)}}},
        {"bjt",
         ee::bjt_divider_bias_check,
         numbers({{"VCC", 12},
                  {"R1", 10000},
                  {"R2", 2200},
                  {"RC", 3600},
                  {"RE", 1000},
                  {"beta", 100},
                  {"VBE", 0.7}}),
         numbers({{"IC", 0.0014240153085632277},
                  {"IC_mA", 1.4240153085632277},
                  {"IB", 1.4240153085632277e-05},
                  {"IE", 0.00143825546164886},
                  {"VB", 2.13825546164886},
                  {"VE", 1.43825546164886},
                  {"VC", 6.87354488917238},
                  {"VCE", 5.43528942752352}}),
         // The approximate analysis that drops the base current gives IE = (VTH - VBE) / RE.
         {{"base current of the approximate analysis", "IB", number(1.4639e-5)},
          {"collector current of the approximate analysis", "IC", number(0.0014639)},
          {"VCE of the supply", "VCE", number(12.0)}}},
    };
}

void expect_right_passes_and_wrong_withheld(const CheckCase& c) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(residual(c.check(dict(c.inputs), dict(c.outputs))), 1e-15);
    for (const WrongOutput& w : c.wrong) {
        SCOPED_TRACE(w.fault);
        const double r = residual(c.check(dict(c.inputs), dict(with(c.outputs, w.symbol, w.value))));
        EXPECT_FALSE(r <= 1e-9) << r;
    }
}

TEST(DeviceSelfChecks, RightOutputsPassAndWrongOnesAreWithheld) {
    for (const CheckCase& c : check_cases()) expect_right_passes_and_wrong_withheld(c);
}

// Where the plain check's products leave the double range (1e300 V times 1e300 ohm), the check taken on
// exact fractions still passes the right outputs and withholds wrong ones.
TEST(DeviceSelfChecks, AtTheEndsOfTheRange) {
    const CheckCase cases[] = {
        {"inverting, currents of 1e600 A",
         ee::inverting_amplifier_check,
         numbers({{"Rin", 1e-300}, {"Rf", 1e-300}, {"Vin", 1e300}}),
         numbers({{"gain", -1.0}, {"Vout", -1e300}}),
         {{"output without its sign", "Vout", number(1e300)}, {"gain of 2", "gain", number(-2.0)}}},
        {"non-inverting, output times Rg past the range",
         ee::noninverting_amplifier_check,
         numbers({{"Rg", 1e300}, {"Rf", 90000}, {"Vin", 1e300}}),
         numbers({{"gain", 1.0}, {"Vout", 1e300}}),
         {{"output of gain 2", "Vout", number(2e300)}, {"gain of 2", "gain", number(2.0)}}},
        // v+ = V2 R4 / (R3 + R4) = 1e300 / (1 + 1e-296); Vout = v+ (1 + R2 / R1) - V1 R2 / R1 = 11 v+ - 10.
        {"difference, V2 R4 past the range",
         ee::difference_amplifier_check,
         numbers({{"V1", 1}, {"V2", 1e300}, {"R1", 10000}, {"R2", 100000}, {"R3", 10000}, {"R4", 1e300}}),
         numbers({{"Vout", 1.1e301}, {"gain_inverting", -10.0}, {"gain_noninverting", 11.0}}),
         {{"output of the non-inverting side at gain 10", "Vout", number(1e301)},
          {"gain R1/R2", "gain_inverting", number(-0.1)}}},
        // each input's term past the largest double, checked on exact fractions
        {"difference with both inputs at 1.7e308 V",
         ee::difference_amplifier_check,
         numbers({{"V1", 1.7e308},
                  {"V2", 1.7e308},
                  {"R1", 10000},
                  {"R2", 100000},
                  {"R3", 10000},
                  {"R4", 100000}}),
         numbers({{"Vout", 0.0}, {"gain_inverting", -10.0}, {"gain_noninverting", 10.0}}),
         {{"output of the non-inverting side alone", "Vout", number(1.7e308)}}},
        // 1 V through 1e-310 ohm drives 1e310 A: the currents are balanced through the resistances times
        // a power of two
        {"summing, an input current past the range",
         ee::summing_amplifier_check,
         {{"V", floats({1, 2, -0.5})}, {"R", floats({1e-310, 2e4, 1e4})}, {"Rf", number(1e-300)}},
         {{"Vout", number(-10000000000.00003)}, {"gains", floats({-10000000000.00003, -5e-305, -1e-304})}},
         {{"output without its sign", "Vout", number(10000000000.00003)},
          {"output off by one part in 1e8", "Vout", number(-10000000000.00003 * (1 + 1e-8))}}},
        // slope R C = -1e-310 V keeps few digits as a double: compared as fractions and powers of two
        {"integrator with R C below the normal doubles",
         ee::opamp_integrator_check,
         numbers({{"R", 1e-310}, {"C", 1e-6}, {"Vin", 1e-310}, {"t", 0.005}, {"V0", 0}}),
         numbers({{"Vout", -5000.0}, {"slope", -1e6}}),
         {{"slope off by one part in 1e8", "slope", number(-1e6 * (1 + 1e-8))},
          {"slope without its sign", "slope", number(1e6)}}},
    };
    for (const CheckCase& c : cases) expect_right_passes_and_wrong_withheld(c);
}

// A Zener current of zero or less adds 1 to the residual, even where the other relations hold.
TEST(DeviceSelfChecks, ZenerWithoutCurrent) {
    const RuntimeValue inputs = dict(numbers({{"Vin", 24}, {"R", 1000}, {"Vz", 12}, {"RL", 1000}}));
    const auto outputs = [](double iz) {
        return dict(numbers({{"VL", 12},
                             {"IR", 0.012},
                             {"IL", 0.012 - iz},
                             {"IZ", iz},
                             {"IZ_mA", iz * 1000.0},
                             {"PZ", 12 * iz}}));
    };
    EXPECT_GE(residual(ee::zener_regulator_check(inputs, outputs(0.0))), 1.0);
    EXPECT_GE(residual(ee::zener_regulator_check(inputs, outputs(-1e-3))), 1.0);
    EXPECT_LT(residual(ee::zener_regulator_check(inputs, outputs(1e-3))), 1.0);
}

// The overdrive term of a depletion device at VGS = 0 is measured against VTH, not divided by zero.
TEST(DeviceSelfChecks, MosfetOverdriveAtZeroGateVoltage) {
    const RuntimeValue inputs =
        dict(numbers({{"kn", 0.0002}, {"WL", 10}, {"VGS", 0}, {"VTH", -1}, {"VDS", 5}}));
    const auto outputs = [](double vov) {
        const double id = 0.5 * 0.0002 * 10 * vov * vov;
        return dict(numbers({{"ID", id}, {"ID_mA", id * 1000.0}, {"VOV", vov}, {"gm", 2 * id / vov}}));
    };
    EXPECT_EQ(residual(ee::mosfet_saturation_check(inputs, outputs(1.0))), 0.0);
    EXPECT_NEAR(residual(ee::mosfet_saturation_check(inputs, outputs(1.5))), 0.5, 1e-15);
}

}  // namespace
