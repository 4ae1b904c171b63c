// Delta-wye conversions both ways through solve_json, against the doubles
// nearest the exact results (python3's fractions over the inputs' doubles),
// and the shared check by the resistance between each pair of terminals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "dc/dc_procedures.hpp"
#include "dispatch/run_capability.hpp"
#include "ee_test_support.hpp"
#include "support/procedure_support.hpp"

namespace {

using ee_test::expect_solve;
using ee_test::SolveCase;

TEST(DeltaWye, ConversionsAgainstExactValues) {
    const SolveCase cases[] = {
        {"wye worked example", "wye_to_delta", R"({"Ra":"5 ohm","Rb":"10 ohm","Rc":"20 ohm"})", "SOLVED",
         "Rab=17.5; Rbc=70.0; Rca=35.0"},
        {"equal wye", "wye_to_delta", R"({"Ra":"1 kohm","Rb":"1 kohm","Rc":"1 kohm"})", "SOLVED",
         "Rab=3000.0; Rbc=3000.0; Rca=3000.0"},
        {"one arm doubled", "wye_to_delta", R"({"Ra":2000,"Rb":1000,"Rc":1000})", "SOLVED",
         "Rab=5000.0; Rbc=2500.0; Rca=5000.0"},
        {"untidy wye", "wye_to_delta", R"({"Ra":4.7,"Rb":3.3,"Rc":1.2})", "SOLVED",
         "Rab=20.925; Rbc=5.342553191489362; Rca=7.609090909090909"},
        {"delta worked example", "delta_to_wye", R"({"Rab":"10 ohm","Rbc":"20 ohm","Rca":"30 ohm"})",
         "SOLVED", "Ra=5.0; Rb=3.3333333333333335; Rc=10.0"},
        {"equal delta", "delta_to_wye", R"({"Rab":"3 kohm","Rbc":"3 kohm","Rca":"3 kohm"})", "SOLVED",
         "Ra=1000.0; Rb=1000.0; Rc=1000.0"},
        {"one side raised", "delta_to_wye", R"({"Rab":4000,"Rbc":3000,"Rca":3000})", "SOLVED",
         "Ra=1200.0; Rb=1200.0; Rc=900.0"},
        {"back to the first wye", "delta_to_wye", R"({"Rab":17.5,"Rbc":70,"Rca":35})", "SOLVED",
         "Ra=5.0; Rb=10.0; Rc=20.0"},
        {"untidy delta", "delta_to_wye", R"({"Rab":4.7,"Rbc":3.3,"Rca":1.2})", "SOLVED",
         "Ra=0.6130434782608696; Rb=1.6858695652173912; Rc=0.4304347826086956"},
        // The check's products for the pairs bc and ca pass 1e308; its parallel
        // combination is arranged so that they need not.
        {"one huge arm last", "wye_to_delta", R"({"Ra":1,"Rb":1,"Rc":1e200})", "SOLVED",
         "Rab=2.0; Rbc=2e+200; Rca=2e+200"},
        {"one huge arm first", "wye_to_delta", R"({"Ra":1e200,"Rb":1,"Rc":1})", "SOLVED",
         "Rab=2e+200; Rbc=2.0; Rca=2e+200"},
        // The sum of products passes 1e308 or falls below the normal doubles; the sides do neither.
        {"products past the range", "wye_to_delta", R"({"Ra":1e200,"Rb":1e200,"Rc":1e200})", "SOLVED",
         "Rab=3e+200; Rbc=3e+200; Rca=3e+200"},
        {"arms of 1e-160 ohm", "wye_to_delta", R"({"Ra":1e-160,"Rb":2e-160,"Rc":3e-160})", "SOLVED",
         "Rab=3.6666666666666664e-160; Rbc=1.1e-159; Rca=5.5e-160"},
        {"arms of 1e-300 ohm", "wye_to_delta", R"({"Ra":1e-300,"Rb":1e-300,"Rc":1e-300})", "SOLVED",
         "Rab=3e-300; Rbc=3e-300; Rca=3e-300"},
        {"one side past the range", "wye_to_delta", R"({"Ra":1e30,"Rb":10,"Rc":1e300})", "INVALID_INPUT",
         "Wye-to-delta (T-to-Pi) resistor transformation: with these inputs, Rca is beyond the range of "
         "numbers this program can represent (about 1.8e308)."},
        // Products of two sides pass 1e308 where no arm does, and the sum of 1e308 ohm sides as well.
        {"sides of 1e30 and 1e300 ohm", "delta_to_wye", R"({"Rab":1e30,"Rbc":1e300,"Rca":30})", "SOLVED",
         "Ra=3e-269; Rb=1e+30; Rc=30.0"},
        {"two sides of 1e300 ohm", "delta_to_wye", R"({"Rab":1e300,"Rbc":20,"Rca":1e300})", "SOLVED",
         "Ra=5e+299; Rb=10.0; Rc=10.0"},
        {"sides of 1e308 ohm", "delta_to_wye", R"({"Rab":1e308,"Rbc":1e308,"Rca":1e308})", "SOLVED",
         "Ra=3.333333333333333e+307; Rb=3.333333333333333e+307; Rc=3.333333333333333e+307"},
        {"Rb zero", "wye_to_delta", R"({"Ra":5,"Rb":0,"Rc":20})", "INVALID_INPUT",
         "Wye-to-delta (T-to-Pi) resistor transformation: Rb must be a positive resistance."},
        {"only the first fault is named", "wye_to_delta", R"({"Ra":-1,"Rb":10,"Rc":0})", "INVALID_INPUT",
         "Wye-to-delta (T-to-Pi) resistor transformation: Ra must be a positive resistance."},
        {"Rca negative", "delta_to_wye", R"({"Rab":10,"Rbc":20,"Rca":"-30 ohm"})", "INVALID_INPUT",
         "Delta-to-wye (Pi-to-T) resistor transformation: Rca must be a positive resistance."},
        {"two sides given", "delta_to_wye", R"({"Rab":"10 ohm","Rbc":"20 ohm"})", "NEEDS_INPUT",
         "delta_to_wye needs Rca (delta resistance between terminals c and a). Example: "
         "solve('delta_to_wye', "
         "Rab='10 ohm', Rbc='20 ohm', Rca='30 ohm')."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// Inputs the request reader never passes: NaN is refused at the comparison, an infinity at isfinite.
TEST(DeltaWye, NonFiniteResistancesAreRefused) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct RunCase {
        const char* key;
        tn::InputMap inputs;
        const char* refusal;
    };
    const RunCase cases[] = {
        {"delta_to_wye", ee_test::number_inputs({{"Rab", nan}, {"Rbc", 20}, {"Rca", 30}}),
         "Rab must be a positive resistance"},
        {"delta_to_wye", ee_test::number_inputs({{"Rab", inf}, {"Rbc", 20}, {"Rca", 30}}),
         "Rab must be a positive resistance"},
        {"wye_to_delta", ee_test::number_inputs({{"Ra", 5}, {"Rb", 10}, {"Rc", -inf}}),
         "Rc must be a positive resistance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        const tn::RunResult result = ee::run_capability(c.key, c.inputs);
        const auto* refused = std::get_if<tn::RunRefused>(&result);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->message, c.refusal);
    }
}

tn::RuntimeValue f(double x) {
    return tn::RuntimeValue::floating(x);
}

// The check compares, for each pair of terminals with the third open, the
// delta's side in parallel with the other two against the sum of two arms.
TEST(DeltaWye, CheckMeasuresEveryPair) {
    const auto wye = *ee::named_dict({{"Ra", f(5)}, {"Rb", f(10)}, {"Rc", f(20)}});
    const auto delta = *ee::named_dict({{"Rab", f(17.5)}, {"Rbc", f(70)}, {"Rca", f(35)}});
    const tn::RuntimeValue from_delta = tn::RuntimeValue::boolean(true);
    const tn::RuntimeValue from_wye = tn::RuntimeValue::boolean(false);
    struct CheckCase {
        const char* name;
        tn::ValueResult residual;
        double expected;
    };
    const CheckCase cases[] = {
        {"wye to delta, right", ee::delta_wye_check(wye, delta, from_wye), 0.0},
        {"delta to wye, right", ee::delta_wye_check(delta, wye, from_delta), 0.0},
        // Rc 21: the pairs bc (31 against 30) and ca (26 against 25) disagree; ca is the worst
        {"one arm off",
         ee::delta_wye_check(delta, *ee::named_dict({{"Ra", f(5)}, {"Rb", f(10)}, {"Rc", f(21)}}),
                             from_delta),
         1.0 / 26.0},
        // a NaN pair counts wherever it stands
        {"NaN in the last pair",
         ee::delta_wye_check(
             wye, *ee::named_dict({{"Rab", f(17.5)}, {"Rbc", f(70)}, {"Rca", f(std::nan(""))}}), from_wye),
         std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.residual);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(c.residual->float_value()));
        } else {
            EXPECT_NEAR(c.residual->float_value(), c.expected, 1e-15);
        }
    }
    const auto missing = ee::delta_wye_check(wye, *ee::named_dict({{"Rab", f(17.5)}}), from_wye);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, tn::ErrorKind::Key);
}

}  // namespace
