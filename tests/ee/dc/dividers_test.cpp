// The voltage and current dividers run by their bodies: outputs and refusals, an infinite supply
// withheld by the check, the checks' residuals for a wrong output (worked by hand), and the share
// kept at either end of the range (python3's fractions over the inputs' doubles).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "dc/dc_procedures.hpp"
#include "dispatch/run_capability.hpp"
#include "ee_test_support.hpp"

namespace {

using ee_test::expect_solve;
using ee_test::number_inputs;
using ee_test::SolveCase;

constexpr double inf = std::numeric_limits<double>::infinity();

struct DividerCase {
    const char* name;
    const char* key;
    tn::InputMap inputs;
    const char* entries;  // empty: refused
    const char* refusal;
};

TEST(Dividers, OutputsAndRefusals) {
    const DividerCase cases[] = {
        {"worked example", "voltage_divider", number_inputs({{"Vin", 12}, {"R1", 1000}, {"R2", 2000}}),
         "Vout=8.0 I=0.004", ""},
        {"equal halves", "voltage_divider", number_inputs({{"Vin", 5}, {"R1", 10000}, {"R2", 10000}}),
         "Vout=2.5 I=0.00025", ""},
        {"no supply", "voltage_divider", number_inputs({{"Vin", 0}, {"R1", 1000}, {"R2", 2000}}),
         "Vout=0.0 I=0.0", ""},
        {"negative supply", "voltage_divider", number_inputs({{"Vin", -12}, {"R1", 1000}, {"R2", 2000}}),
         "Vout=-8.0 I=-0.004", ""},
        {"both zero: R1 first", "voltage_divider", number_inputs({{"Vin", 12}, {"R1", 0}, {"R2", 0}}), "",
         "R1 must be positive"},
        {"R2 negative", "voltage_divider", number_inputs({{"Vin", 12}, {"R1", 1}, {"R2", -2}}), "",
         "R2 must be positive"},
        {"R2 NaN", "voltage_divider",
         number_inputs({{"Vin", 12}, {"R1", 1}, {"R2", std::numeric_limits<double>::quiet_NaN()}}), "",
         "R2 must be positive"},
        {"current example", "current_divider", number_inputs({{"I", 6}, {"R1", 4}, {"R2", 2}}),
         "I1=2.0 I2=4.0", ""},
        {"no current", "current_divider", number_inputs({{"I", 0}, {"R1", 4}, {"R2", 2}}), "I1=0.0 I2=0.0",
         ""},
        {"current R2 zero", "current_divider", number_inputs({{"I", 6}, {"R1", 4}, {"R2", 0}}), "",
         "R2 must be positive"},
        {"current R1 infinite", "current_divider", number_inputs({{"I", 6}, {"R1", inf}, {"R2", 0}}), "",
         "R1 must be positive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tn::RunResult result = ee::run_capability(c.key, c.inputs);
        if (std::string_view(c.entries).empty()) {
            const auto* refused = std::get_if<tn::RunRefused>(&result);
            ASSERT_NE(refused, nullptr);
            EXPECT_EQ(refused->message, c.refusal);
            continue;
        }
        const auto* outputs = std::get_if<tn::RunOutputs>(&result);
        ASSERT_NE(outputs, nullptr);
        EXPECT_EQ(ee_test::entries_text(*outputs), c.entries);
        EXPECT_EQ(outputs->residual, 0.0);
    }
}

// A supply that is not finite gives outputs that are not, and the check withholds them.
TEST(Dividers, InfiniteSupplyFailsTheCheck) {
    const tn::InputMap cases[] = {
        number_inputs({{"Vin", inf}, {"R1", 1000}, {"R2", 2000}}),
        number_inputs({{"I", inf}, {"R1", 4}, {"R2", 2}}),
    };
    const char* keys[] = {"voltage_divider", "current_divider"};
    const char* entries[] = {"Vout=null I=null", "I1=null I2=null"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(keys[k]);
        const tn::RunResult result = ee::run_capability(keys[k], cases[k]);
        const auto* outputs = std::get_if<tn::RunOutputs>(&result);
        ASSERT_NE(outputs, nullptr);
        EXPECT_EQ(ee_test::entries_text(*outputs), entries[k]);
        EXPECT_TRUE(std::isnan(outputs->residual));
    }
}

// The checks recompute independently: a wrong output shows in the residual.
TEST(Dividers, ChecksSeeWrongOutputs) {
    auto dict = [](std::initializer_list<std::pair<const char*, double>> items) {
        std::vector<tn::DictItem> pairs;
        for (const auto& [k, v] : items) pairs.emplace_back(tn::make_str(k), tn::RuntimeValue::floating(v));
        return tn::make_dict(std::move(pairs));
    };
    struct CheckCase {
        const char* name;
        tn::ValueResult residual;
        double expected;
    };
    const CheckCase cases[] = {
        // abs(4 + 9 - 12)/12 + abs(9 - 8)/9
        {"Vout off",
         ee::voltage_divider_check(dict({{"Vin", 12}, {"R1", 1000}, {"R2", 2000}}),
                                   dict({{"Vout", 9}, {"I", 0.004}})),
         1.0 / 12.0 + 1.0 / 9.0},
        // R2 a millionth of the loop: the supply's law cannot see Vout, Ohm's law on R2 does
        {"small share off by a part in a thousand",
         ee::voltage_divider_check(dict({{"Vin", 1}, {"R1", 999999}, {"R2", 1}}),
                                   dict({{"Vout", 1.001e-6}, {"I", 1e-6}})),
         std::abs(1e-6 * 999999 + 1.001e-6 - 1) + 1e-9 / 1.001e-6},
        // abs(2 + 5 - 6)/6 + rel_diff(2 * 4/6, 5 * 2/6)
        {"I2 off",
         ee::current_divider_check(dict({{"I", 6}, {"R1", 4}, {"R2", 2}}), dict({{"I1", 2}, {"I2", 5}})),
         1.0 / 6.0 + 2.0 / 10.0},
        {"small branch current off by a part in a thousand",
         ee::current_divider_check(dict({{"I", 1}, {"R1", 1}, {"R2", 1e-6}}),
                                   dict({{"I1", 1.001e-6}, {"I2", 1 - 1e-6}})),
         1e-9 + 0.001001 / 1.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.residual);
        EXPECT_NEAR(c.residual->float_value(), c.expected, 1e-6 * c.expected);
        EXPECT_GT(c.residual->float_value(), 1e-9);
    }
}

// Every input at either end of the range: the share keeps its digits where the product of supply and
// resistance does not (python3: fractions over the inputs' doubles).
TEST(Dividers, ExtremeInputsKeepTheShare) {
    const SolveCase cases[] = {
        {"voltage divider at 1e-300", "voltage_divider", R"({"Vin":1e-300,"R1":1e-300,"R2":1e-300})",
         "SOLVED", "Vout=5e-301; I=0.5"},
        {"voltage divider at 1e300", "voltage_divider", R"({"Vin":1e300,"R1":1e300,"R2":1e300})", "SOLVED",
         "Vout=5e+299; I=0.5"},
        {"current divider at 1e-300", "current_divider", R"({"I":1e-300,"R1":1e-300,"R2":1e-300})", "SOLVED",
         "I1=5e-301; I2=5e-301"},
        {"current divider at 1e300", "current_divider", R"({"I":1e300,"R1":1e300,"R2":1e300})", "SOLVED",
         "I1=5e+299; I2=5e+299"},
        // 1e-300 * 2 / 3 and 1e-300 / 3
        {"uneven pair at 1e-300", "current_divider", R"({"I":1e-300,"R1":1e-300,"R2":2e-300})", "SOLVED",
         "I1=6.666666666666667e-301; I2=3.333333333333333e-301"},
        // A share of R1 + R2 below the normal doubles: the branch voltages compared as plain products
        {"5e-324 ohm beside 7 ohm", "current_divider", R"({"I":1e308,"R1":5e-324,"R2":7})", "SOLVED",
         "I1=1e+308; I2=7.058080654874951e-17"},
        {"1e-310 ohm beside 1e5 ohm", "current_divider", R"({"I":1e308,"R1":1e-310,"R2":1e5})", "SOLVED",
         "I1=1e+308; I2=9.999999999999969e-08"},
        // I R2 past the largest double and R2's share of the loop below the normal ones; the branch
        // voltages, past the largest double too, compared as fractions and powers of two
        {"1.7e308 A into 1.7e308 ohm beside 2 ohm", "current_divider", R"({"I":1.7e308,"R1":1.7e308,"R2":2})",
         "SOLVED", "I1=2.0; I2=1.7e+308"},
        // 1e-310 A: subnormal, and still as close to Vin / (R1 + R2) as its digits allow
        {"a current of 1e-310 A", "voltage_divider", R"({"Vin":1e-300,"R1":1e-300,"R2":1e10})", "SOLVED",
         "Vout=1e-300; I=1e-310"},
    };
    for (const auto& c : cases) expect_solve(c);
}

// Results below every double come out as 0, and a sum of resistors past the largest as infinity; the
// checks would call either a fault. They are refused in the words of any result out of range.
TEST(Dividers, ResultsOutOfRangeAreRefused) {
    const SolveCase cases[] = {
        {"1e-600 A", "voltage_divider", R"({"Vin":1e-300,"R1":1e-300,"R2":1e300})", "INVALID_INPUT",
         "Voltage divider: with these inputs, I comes out at about 1e-600, smaller than the smallest number "
         "this program can represent (about 1e-308): it is effectively zero."},
        {"1e-900 V", "voltage_divider", R"({"Vin":1e-300,"R1":1e300,"R2":1e-300})", "INVALID_INPUT",
         "Voltage divider: with these inputs, Vout comes out at about 1e-900, smaller than the smallest number "
         "this program can represent (about 1e-308): it is effectively zero."},
        {"3.4e308 ohm in series", "voltage_divider", R"({"Vin":1,"R1":1.7e308,"R2":1.7e308})",
         "INVALID_INPUT",
         "Voltage divider: with these inputs, R1 + R2 is beyond the range of numbers this program can "
         "represent (about 1.8e308)."},
        {"I1 of 1e-900 A", "current_divider", R"({"I":1e-300,"R1":1e300,"R2":1e-300})", "INVALID_INPUT",
         "Current divider: with these inputs, I1 comes out at about 1e-900, smaller than the smallest number "
         "this program can represent (about 1e-308): it is effectively zero."},
        {"I2 below every double", "current_divider", R"({"I":1e300,"R1":5e-324,"R2":1.7e308})",
         "INVALID_INPUT",
         "Current divider: with these inputs, I2 comes out at about 1e-332, smaller than the smallest number "
         "this program can represent (about 1e-308): it is effectively zero."},
        {"3.4e308 ohm in parallel", "current_divider", R"({"I":1,"R1":1.7e308,"R2":1.7e308})",
         "INVALID_INPUT",
         "Current divider: with these inputs, R1 + R2 is beyond the range of numbers this program can "
         "represent (about 1.8e308)."},
        // no supply: nothing is below range
        {"no supply", "voltage_divider", R"({"Vin":0,"R1":1e300,"R2":1e-300})", "SOLVED", "Vout=0.0; I=0.0"},
    };
    for (const auto& c : cases) expect_solve(c);
}

}  // namespace
