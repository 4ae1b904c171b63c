// The phasor sum through solve_json. Expected values are the sums of
// A cos(phi) and A sin(phi) at 60 digits (python3's decimal) over the inputs'
// doubles; parts are measured against the sum of the amplitudes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "ac/ac_procedures.hpp"
#include "ee_test_support.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace {

// Tests the sum of phasors in two ways: whole problems go through expect_solve, and the
// procedure's own check is called directly on hand-built inputs and outputs. The table covers
// ordinary sums, cancellation, angles of many turns and refused input. The direct test takes the
// worked example's four outputs as symbol and value pairs, skews one at a time and watches the
// residual rise, so it shows that the check can tell a wrong answer from a right one.
struct NamedOutput {
    std::string_view symbol;
    double value;
};

using ee_test::expect_solve;
using ee_test::SolveCase;

TEST(PhasorSum, AgainstComponentSums) {
    // The closing number is the sum of the amplitudes, such as 3 + 4 = 7, since rounding errors
    // grow with the terms and not with a small resultant. In the nearly cancelling row, 10 and
    // -170 degrees cancel outright, while 100 and -80.5 leave 2 cos 90.25 = -0.0087 along 9.75
    // degrees, that is 0.0087 at -170.25. Where everything cancels no direction is left, and the
    // expected phase is 0.
    const SolveCase cases[] = {
        {"quadrature pair", "phasor_sum", R"({"amplitudes":"3, 4","phases_deg":"0, 90"})", "SOLVED",
         "amplitude=5.0; phase_deg=53.13010235415598; real=3.0; imag=4.0", 7},
        {"three phasors", "phasor_sum", R"({"amplitudes":[3,4,2],"phases_deg":[0,90,180]})", "SOLVED",
         "amplitude=4.123105625617661; phase_deg=75.96375653207352; real=1.0; imag=4.0", 9},
        {"worked example", "phasor_sum", R"({"amplitudes":[10,5],"phases_deg":[30,-45]})", "SOLVED",
         "amplitude=12.283399550216222; phase_deg=6.8472728735474; real=12.195787943777123; "
         "imag=1.4644660940672625",
         15},
        {"nearly cancelling four", "phasor_sum",
         R"({"amplitudes":[1,1,1,1],"phases_deg":[10,100,-170,-80.5]})", "SOLVED",
         "amplitude=0.008726618569493142; phase_deg=-170.25; real=-0.008600571806252701; "
         "imag=-0.0014778485250233485",
         4},
        {"resultant on the negative real axis", "phasor_sum",
         R"({"amplitudes":[2,2],"phases_deg":[179,-179]})", "SOLVED",
         "amplitude=3.999390780625565; phase_deg=180.0; real=-3.999390780625565; imag=0.0", 4},
        {"angles past full turns", "phasor_sum",
         R"({"amplitudes":[0.5,7,0.001],"phases_deg":[720,-360.25,45]})", "SOLVED",
         "amplitude=7.50069981254874; phase_deg=-0.22791003022333658; real=7.500640471826328; "
         "imag=-0.029836058212039447",
         7.5},
        {"angles of many turns", "phasor_sum", R"({"amplitudes":[1,2],"phases_deg":[1e10,-7200045]})",
         "SOLVED",
         "amplitude=2.8769094836570663; phase_deg=-56.50026288956928; real=1.5878617400400254; "
         "imag=-2.399021315385303",
         3},
        {"opposite pair cancels", "phasor_sum", R"({"amplitudes":[1,1],"phases_deg":[0,180]})", "SOLVED",
         "amplitude=0.0; phase_deg=0.0; real=0.0; imag=0.0", 0},
        {"balanced three cancel", "phasor_sum", R"({"amplitudes":[1,1,1],"phases_deg":[0,120,240]})",
         "SOLVED", "amplitude=0.0; phase_deg=0.0; real=0.0; imag=0.0", 0},
        {"all amplitudes zero", "phasor_sum", R"({"amplitudes":[0,0],"phases_deg":[10,20]})", "SOLVED",
         "amplitude=0.0; phase_deg=0.0; real=0.0; imag=0.0", 0},
        {"lists of different length", "phasor_sum", R"({"amplitudes":[1,2,3],"phases_deg":[0,90]})",
         "INVALID_INPUT", "Sum of sinusoids by phasor addition: give one phase for every amplitude."},
        {"negative amplitude", "phasor_sum", R"({"amplitudes":[-1,2],"phases_deg":[0,90]})", "INVALID_INPUT",
         "Sum of sinusoids by phasor addition: amplitudes must not be negative."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// Each output of the worked example off by a part in a million fails the check: the samples compare the
// summed sinusoids with the resultant as amplitude and phase and as its parts.
TEST(PhasorSumCheck, SeesEachWrongOutput) {
    const auto list = [](std::initializer_list<double> xs) {
        std::vector<tn::RuntimeValue> items;
        for (double x : xs) items.push_back(tn::RuntimeValue::floating(x));
        return tn::make_list(std::move(items));
    };
    // The keys must match the input names used in the JSON rows above, as the check is called here
    // without solve_json.
    const auto inputs = *ee::named_dict({{"amplitudes", list({10, 5})}, {"phases_deg", list({30, -45})}});
    // These repeat the outputs of the table's worked example, 10 at 30 degrees plus 5 at -45, so
    // the two places have to change together.
    const NamedOutput right[] = {{"amplitude", 12.283399550216222},
                                 {"phase_deg", 6.8472728735474},
                                 {"real", 12.195787943777123},
                                 {"imag", 1.4644660940672625}};
    // An empty name matches no symbol and leaves all four values as they are, which gives the
    // unskewed baseline.
    const auto outputs_with = [&](std::string_view skewed) {
        std::vector<tn::DictItem> pairs;
        for (const auto& [symbol, value] : right)
            pairs.emplace_back(tn::make_str(symbol),
                               tn::RuntimeValue::floating(symbol == skewed ? value * 1.000001 : value));
        return tn::make_dict(std::move(pairs));
    };
    // Inputs stay fixed and at most one output moves, so a larger residual can be put down to that
    // output.
    const auto residual = [&](std::string_view skewed) {
        auto r = ee::phasor_sum_check(inputs, outputs_with(skewed));
        return r ? tn::value_to_f64(*r).value_or(-1.0) : -1.0;
    };
    EXPECT_LE(residual(""), 1e-15);
    // The bound leaves room even for the faintest error: a millionth of 6.847 degrees is about
    // 1.2e-7 radians, some hundred times 1e-9.
    for (const auto& [symbol, value] : right) {
        SCOPED_TRACE(symbol);
        EXPECT_GT(residual(symbol), 1e-9);
    }
}

}  // namespace
