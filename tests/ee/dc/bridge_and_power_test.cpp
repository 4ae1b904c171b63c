// The Wheatstone bridge and maximum power transfer through solve_json. The
// expected numbers are the doubles nearest the exact results (python3's
// fractions over the inputs' doubles); the worked values are also compared
// bit for bit, as the order of operations gives them.
#include <gtest/gtest.h>

#include <string>

#include "dc/dc_procedures.hpp"
#include "ee_test_support.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace bridge_and_power_test {
namespace {

using ee_test::expect_solve;
using ee_test::solve_answer;
using ee_test::SolveCase;

TEST(WheatstoneBridge, OutputsAgainstExactValues) {
    const SolveCase cases[] = {
        {"worked example", "wheatstone_bridge",
         R"({"Vs":"10 V","R1":"100 ohm","R2":"200 ohm","R3":"150 ohm","R4":"250 ohm"})", "SOLVED",
         "Vout=0.4166666666666667; balanced=false; R4_balance=300.0", 10},
        {"balanced", "wheatstone_bridge",
         R"({"Vs":"10 V","R1":"100 ohm","R2":"200 ohm","R3":"150 ohm","R4":"300 ohm"})", "SOLVED",
         "Vout=0.0; balanced=true; R4_balance=300.0", 10},
        {"negative supply flips Vout", "wheatstone_bridge",
         R"({"Vs":-10,"R1":100,"R2":200,"R3":150,"R4":250})", "SOLVED",
         "Vout=-0.4166666666666667; balanced=false; R4_balance=300.0", 10},
        {"kilohm arms", "wheatstone_bridge",
         R"({"Vs":"12 V","R1":"1 kohm","R2":"2.2 kohm","R3":"4.7 kohm","R4":"10 kohm"})", "SOLVED",
         "Vout=0.08673469387755102; balanced=false; R4_balance=10340.0", 12},
        {"cancelling ratios", "wheatstone_bridge",
         R"({"Vs":3.3,"R1":0.001,"R2":0.002,"R3":700000,"R4":1300000})", "SOLVED",
         "Vout=0.055; balanced=false; R4_balance=1400000.0", 3.3},
        // R4 = 1 + 2**-40: the products differ by 9.1e-13 of R1 R4, inside the 1e-12 tolerance
        {"within the balance tolerance", "wheatstone_bridge",
         R"({"Vs":5,"R1":1,"R2":1,"R3":1,"R4":1.0000000000009095})", "SOLVED",
         "Vout=-1.1368683772156433e-12; balanced=true; R4_balance=1.0", 5},
        // R4 = 1 + 2**-39: 1.8e-12 of R1 R4 is outside it
        {"past the balance tolerance", "wheatstone_bridge",
         R"({"Vs":5,"R1":1,"R2":1,"R3":1,"R4":1.000000000001819})", "SOLVED",
         "Vout=-2.2737367544302526e-12; balanced=false; R4_balance=1.0", 5},
        {"supply near the top of the range", "wheatstone_bridge",
         R"({"Vs":1e300,"R1":1,"R2":2,"R3":3,"R4":4})", "SOLVED",
         "Vout=9.523809523809525e+298; balanced=false; R4_balance=6.0", 1e300},
        // The divider ratios agree in 35 of their bits: their difference kept only 18 (Vout was
        // -7.4074080e-11)
        {"near balance", "wheatstone_bridge", R"({"Vs":10,"R1":100,"R2":200,"R3":150,"R4":300.00000001})",
         "SOLVED", "Vout=-7.40741328341396e-11; balanced=false; R4_balance=300.0"},
        // Both ratios round to 1, or sums and products pass 1e308, where Vout and R4_balance do not
        {"R1 and R3 of 1e-300 ohm", "wheatstone_bridge",
         R"({"Vs":10,"R1":1e-300,"R2":200,"R3":1e-300,"R4":250})", "SOLVED",
         "Vout=-1e-302; balanced=false; R4_balance=200.0"},
        {"R2 and R4 of 1e300 ohm", "wheatstone_bridge",
         R"({"Vs":10,"R1":100,"R2":1e300,"R3":150,"R4":1e300})", "SOLVED",
         "Vout=4.999999999999999e-298; balanced=false; R4_balance=1.5e+300"},
        {"every arm 1e300 ohm", "wheatstone_bridge",
         R"({"Vs":10,"R1":1e300,"R2":1e300,"R3":1e300,"R4":1e300})", "SOLVED",
         "Vout=0.0; balanced=true; R4_balance=1e+300"},
        {"R1 and R4 past the range together", "wheatstone_bridge",
         R"({"Vs":10,"R1":1e300,"R2":200,"R3":150,"R4":1e300})", "SOLVED",
         "Vout=-10.0; balanced=false; R4_balance=3e-296"},
        {"left arms adding past the range", "wheatstone_bridge",
         R"({"Vs":10,"R1":1e308,"R2":1e308,"R3":150,"R4":250})", "SOLVED",
         "Vout=-1.25; balanced=false; R4_balance=150.0"},
        {"R4_balance below every double", "wheatstone_bridge",
         R"({"Vs":10,"R1":1e30,"R2":1e-300,"R3":150,"R4":250})", "INVALID_INPUT",
         "Wheatstone bridge output: with these inputs, R4_balance comes out at about 1e-328, smaller than the "
         "smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"no supply", "wheatstone_bridge", R"({"Vs":0,"R1":100,"R2":200,"R3":150,"R4":250})", "SOLVED",
         "Vout=0.0; balanced=false; R4_balance=300.0", 0},
        {"R3 zero", "wheatstone_bridge", R"({"Vs":10,"R1":100,"R2":200,"R3":0,"R4":250})", "INVALID_INPUT",
         "Wheatstone bridge output: R3 must be positive."},
        {"R1 and R4 zero: R1 first", "wheatstone_bridge", R"({"Vs":10,"R1":0,"R2":200,"R3":150,"R4":0})",
         "INVALID_INPUT", "Wheatstone bridge output: R1 must be positive."},
        {"R2 negative", "wheatstone_bridge", R"({"Vs":10,"R1":100,"R2":"-200 ohm","R3":150,"R4":250})",
         "INVALID_INPUT", "Wheatstone bridge output: R2 must be positive."},
        {"R4 missing", "wheatstone_bridge", R"({"Vs":10,"R1":100,"R2":200,"R3":150})", "NEEDS_INPUT",
         "wheatstone_bridge needs R4 (right arm, bottom). Example: solve('wheatstone_bridge', Vs='10 V', "
         "R1='100 ohm', R2='200 ohm', R3='150 ohm', R4='250 ohm')."},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(MaxPowerTransfer, OutputsAgainstExactValues) {
    const SolveCase cases[] = {
        {"worked example", "max_power_transfer", R"({"Vth":"12 V","Rth":"6 ohm"})", "SOLVED",
         "RL=6.0; Pmax=6.0; efficiency=0.5"},
        {"second example", "max_power_transfer", R"({"Vth":"10 V","Rth":"50 ohm"})", "SOLVED",
         "RL=50.0; Pmax=0.5; efficiency=0.5"},
        {"no voltage", "max_power_transfer", R"({"Vth":0,"Rth":6})", "SOLVED",
         "RL=6.0; Pmax=0.0; efficiency=0.5"},
        {"negative voltage", "max_power_transfer", R"({"Vth":-12,"Rth":6})", "SOLVED",
         "RL=6.0; Pmax=6.0; efficiency=0.5"},
        {"kilohm source", "max_power_transfer", R"({"Vth":"7.5 V","Rth":"3.3 kohm"})", "SOLVED",
         "RL=3300.0; Pmax=0.004261363636363636; efficiency=0.5"},
        {"millivolts across nanohms", "max_power_transfer", R"({"Vth":"1 mV","Rth":1e-9})", "SOLVED",
         "RL=1e-09; Pmax=250.0; efficiency=0.5"},
        // Vth**2 * RL would pass 1e308 on the way to a power of 2.5e99
        // Vth**2 RL and (Rth + RL)**2 leave the double range, the power does not (python3: fractions)
        {"source of 1e160 ohm", "max_power_transfer", R"({"Vth":12,"Rth":1e160})", "SOLVED",
         "RL=1e+160; Pmax=3.6e-159; efficiency=0.5"},
        {"source of 1e-160 ohm", "max_power_transfer", R"({"Vth":12,"Rth":1e-160})", "SOLVED",
         "RL=1e-160; Pmax=3.6e+161; efficiency=0.5"},
        {"source of 1e300 ohm", "max_power_transfer", R"({"Vth":12,"Rth":1e300})", "SOLVED",
         "RL=1e+300; Pmax=3.6e-299; efficiency=0.5"},
        {"large but representable", "max_power_transfer", R"({"Vth":1e150,"Rth":1e200})", "SOLVED",
         "RL=1e+200; Pmax=2.5e+99; efficiency=0.5"},
        // Vth**2 passes 1.8e308, or falls below the normal doubles, where the power does neither
        {"a square past the range", "max_power_transfer", R"({"Vth":1e155,"Rth":1e10})", "SOLVED",
         "RL=1e+10; Pmax=2.5e+299; efficiency=0.5"},
        {"a square below the normal doubles", "max_power_transfer", R"({"Vth":1e-160,"Rth":1e-160})",
         "SOLVED", "RL=1e-160; Pmax=2.5e-161; efficiency=0.5"},
        // Vth**2 falls below every double, and the power of 2.5e-301 W is normal
        {"a square below every double", "max_power_transfer", R"({"Vth":1e-300,"Rth":1e-300})", "SOLVED",
         "RL=1e-300; Pmax=2.5e-301; efficiency=0.5"},
        // 4 Rth and Rth + RL pass the largest double where Rth does not (python3: fractions)
        {"source next to the largest double", "max_power_transfer", R"({"Vth":12,"Rth":1.7e308})", "SOLVED",
         "RL=1.7e+308; Pmax=2.1176470588235297e-307; efficiency=0.5"},
        {"power past the range", "max_power_transfer", R"({"Vth":1e200,"Rth":1})", "INVALID_INPUT",
         "Maximum power transfer: with these inputs, Pmax is beyond the range of numbers this program can "
         "represent (about 1.8e308)."},
        {"Rth zero", "max_power_transfer", R"({"Vth":12,"Rth":0})", "INVALID_INPUT",
         "Maximum power transfer: Rth must be positive."},
        {"Rth negative", "max_power_transfer", R"({"Vth":12,"Rth":"-6 ohm"})", "INVALID_INPUT",
         "Maximum power transfer: Rth must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// The last bit is the exact value's: 10 (200 * 150 - 100 * 250) / (300 * 400) = 5/12 is 0.4166666666666667,
// where 10 * (2/3 - 0.625) would give 0.4166666666666663; and 0.001^2 / (4e-9) on the doubles is nearest
// 250.0 (python3's fractions), where the square and the quotient rounded apart gave 249.99999999999997.
TEST(WorkedValues, BitForBit) {
    struct BitsCase {
        const char* key;
        const char* inputs;
        const char* values;
    };
    const BitsCase cases[] = {
        {"wheatstone_bridge", R"({"Vs":10,"R1":100,"R2":200,"R3":150,"R4":250})",
         R"([["Vout",0.4166666666666667,"V"],["balanced",false,""],["R4_balance",300.0,"ohm"]])"},
        {"wheatstone_bridge", R"({"Vs":3.3,"R1":0.001,"R2":0.002,"R3":700000,"R4":1300000})",
         R"([["Vout",0.055,"V"],["balanced",false,""],["R4_balance",1400000.0,"ohm"]])"},
        {"max_power_transfer", R"({"Vth":0.001,"Rth":1e-9})",
         R"([["RL",1e-9,"ohm"],["Pmax",250.0,"W"],["efficiency",0.5,""]])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs);
        const tn::JsonValue answer = solve_answer(c.key, c.inputs);
        const tn::JsonValue* values = answer.find("values");
        ASSERT_NE(values, nullptr) << tn::json_write(answer);
        EXPECT_EQ(tn::json_write(*values), c.values);
    }
}

tn::RuntimeValue dict_of(std::initializer_list<std::pair<std::string_view, tn::RuntimeValue>> items) {
    std::vector<tn::DictItem> pairs;
    for (const auto& [key, value] : items) pairs.emplace_back(tn::make_str(key), value);
    return tn::make_dict(std::move(pairs));
}
tn::RuntimeValue f(double x) {
    return tn::RuntimeValue::floating(x);
}

// Each check recomputes by its own route: a wrong output shows in the residual.
TEST(BridgeAndPowerChecks, SeeWrongOutputs) {
    const auto bridge_inputs =
        dict_of({{"Vs", f(10)}, {"R1", f(100)}, {"R2", f(200)}, {"R3", f(150)}, {"R4", f(250)}});
    struct CheckCase {
        const char* name;
        tn::ValueResult residual;
        double expected;
    };
    const CheckCase cases[] = {
        {"bridge: right outputs",
         ee::wheatstone_bridge_check(bridge_inputs, dict_of({{"Vout", f(0.4166666666666667)},
                                                             {"balanced", tn::RuntimeValue::boolean(false)},
                                                             {"R4_balance", f(300)}})),
         0.0},
        // abs(0.5 - 0.41666666666666670) / 10 + rel_diff(310 * 100, 30000)
        {"bridge: Vout and R4_balance off",
         ee::wheatstone_bridge_check(bridge_inputs, dict_of({{"Vout", f(0.5)},
                                                             {"balanced", tn::RuntimeValue::boolean(false)},
                                                             {"R4_balance", f(310)}})),
         (0.5 - 0.4166666666666667) / 10 + 1000.0 / 31000.0},
        {"bridge: called balanced",
         ee::wheatstone_bridge_check(bridge_inputs, dict_of({{"Vout", f(0.4166666666666667)},
                                                             {"balanced", tn::RuntimeValue::boolean(true)},
                                                             {"R4_balance", f(300)}})),
         1.0},
        {"bridge: balanced arms called unbalanced",
         ee::wheatstone_bridge_check(
             dict_of({{"Vs", f(10)}, {"R1", f(100)}, {"R2", f(200)}, {"R3", f(150)}, {"R4", f(300)}}),
             dict_of(
                 {{"Vout", f(0.0)}, {"balanced", tn::RuntimeValue::boolean(false)}, {"R4_balance", f(300)}})),
         1.0},
        // a load of 6 ohm on 6 ohm draws 144 / 24 W: Pmax at 3.6e-159 W read as 3.7e-159 W
        {"power: Pmax off at 1e160 ohm",
         ee::max_power_transfer_check(
             dict_of({{"Vth", f(12)}, {"Rth", f(1e160)}}),
             dict_of({{"RL", f(1e160)}, {"Pmax", f(3.7e-159)}, {"efficiency", f(0.5)}})),
         0.1 / 3.7},
        // rel_diff(RL, Rth) = 1/7, and a load of 7 ohm on 6 ohm draws 144 * 7 / 169 W
        {"power: RL off",
         ee::max_power_transfer_check(dict_of({{"Vth", f(12)}, {"Rth", f(6)}}),
                                      dict_of({{"RL", f(7)}, {"Pmax", f(6)}, {"efficiency", f(0.5)}})),
         1.0 / 7.0 + (6.0 - 144.0 * 7.0 / 169.0) / 6.0},
        {"power: efficiency off",
         ee::max_power_transfer_check(dict_of({{"Vth", f(12)}, {"Rth", f(6)}}),
                                      dict_of({{"RL", f(6)}, {"Pmax", f(6)}, {"efficiency", f(0.75)}})),
         0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.residual);
        EXPECT_NEAR(c.residual->float_value(), c.expected, 1e-15);
    }
}

}  // namespace
}  // namespace bridge_and_power_test
