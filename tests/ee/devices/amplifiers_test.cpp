// The op-amp capabilities through solve_json: the worked values and refusals,
// the range refusals of the integrator, and outputs against the circuits'
// formulas at 40 digits from the inputs as the answers read them, typed as
// users type them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devices_test_support.hpp"

namespace {

using devices_test::Expected;
using devices_test::FormulaCase;
using devices_test::in;
using devices_test::Inputs;
using devices_test::Wide;
using ee_test::expect_solve;
using ee_test::SolveCase;

constexpr const char* integrator_beyond_range =
    "Op-amp integrator output for a constant input: with these inputs, a value in the calculation is beyond the "
    "range of numbers this program can represent (about 1.8e308).";

TEST(OpAmps, WorkedValuesAndRefusals) {
    const SolveCase cases[] = {
        {"inverting worked", "inverting_amplifier", R"({"Rin":"10 kohm","Rf":"47 kohm","Vin":"0.5 V"})",
         "SOLVED", "gain=-4.7; Vout=-2.35"},
        {"inverting Rin = Rf", "inverting_amplifier", R"({"Rin":"3.3kohm","Rf":"3.3kohm","Vin":"-2 V"})",
         "SOLVED", "gain=-1.0; Vout=2.0"},
        {"inverting without rails", "inverting_amplifier", R"({"Rin":"1 kΩ","Rf":"1 MΩ","Vin":"1V"})",
         "SOLVED", "gain=-1000.0; Vout=-1000.0"},
        {"inverting zero input", "inverting_amplifier", R"({"Rin":"10 kohm","Rf":"47 kohm","Vin":"0 V"})",
         "SOLVED", "gain=-4.7; Vout=0.0"},
        {"inverting Rin zero", "inverting_amplifier", R"({"Rin":"0 ohm","Rf":"47 kohm","Vin":"0.5 V"})",
         "INVALID_INPUT", "Inverting amplifier gain and output: Rin must be positive."},
        {"inverting both zero", "inverting_amplifier", R"({"Rin":"0 ohm","Rf":"0 ohm","Vin":"0.5 V"})",
         "INVALID_INPUT", "Inverting amplifier gain and output: Rin must be positive."},
        {"non-inverting worked", "noninverting_amplifier", R"({"Rg":"10 kohm","Rf":"90 kohm","Vin":"0.2 V"})",
         "SOLVED", "gain=10.0; Vout=2.0"},
        {"non-inverting Rg zero", "noninverting_amplifier", R"({"Rg":"0 kohm","Rf":"90 kohm","Vin":"0.2 V"})",
         "INVALID_INPUT", "Non-inverting amplifier gain and output: Rg must be positive."},
        {"voltage follower refused", "noninverting_amplifier",
         R"({"Rg":"10 kohm","Rf":"0 ohm","Vin":"0.2 V"})", "INVALID_INPUT",
         "Non-inverting amplifier gain and output: Rf must be positive."},
        {"difference worked", "difference_amplifier",
         R"({"V1":"1 V","V2":"1.5 V","R1":"10 kohm","R2":"100 kohm","R3":"10 kohm","R4":"100 kohm"})",
         "SOLVED", "Vout=5.0; gain_inverting=-10.0; gain_noninverting=10.0"},
        {"difference unmatched", "difference_amplifier",
         R"({"V1":"1 V","V2":"1.5 V","R1":"10 kohm","R2":"100 kohm","R3":"11 kohm","R4":"100 kohm"})",
         "SOLVED", "Vout=4.864864864864865; gain_inverting=-10.0; gain_noninverting=9.90990990990991", 10},
        // Terms that cancel as written, 0.3 V with a gain of 2 against 0.2 V with a gain of 3: 0 V, where the
        // doubles' rounding of 0.3 and 0.2 left -5.6e-17 V; and with V2 a ten-millionth up, 2e-7 V exactly
        // (python3: fractions).
        {"difference terms that cancel as written", "difference_amplifier",
         R"({"V1":"0.2 V","V2":"0.3 V","R1":"1 kohm","R2":"3 kohm","R3":"1 kohm","R4":"1 kohm"})", "SOLVED",
         "Vout=0.0; gain_inverting=-3.0; gain_noninverting=2.0"},
        {"difference terms a ten-millionth apart", "difference_amplifier",
         R"({"V1":"0.2 V","V2":"0.3000001 V","R1":"1 kohm","R2":"3 kohm","R3":"1 kohm","R4":"1 kohm"})",
         "SOLVED", "Vout=2e-07; gain_inverting=-3.0; gain_noninverting=2.0"},
        {"difference zero inputs", "difference_amplifier",
         R"({"V1":"0 V","V2":"0 V","R1":"10 kohm","R2":"100 kohm","R3":"10 kohm","R4":"100 kohm"})", "SOLVED",
         "Vout=0.0; gain_inverting=-10.0; gain_noninverting=10.0"},
        {"difference R3 zero", "difference_amplifier",
         R"({"V1":"1 V","V2":"1.5 V","R1":"10 kohm","R2":"100 kohm","R3":"0 ohm","R4":"100 kohm"})",
         "INVALID_INPUT", "Difference amplifier output (four-resistor op-amp circuit): R3 must be positive."},
        {"difference R1 named first", "difference_amplifier",
         R"({"V1":"1 V","V2":"1.5 V","R1":"0 ohm","R2":"100 kohm","R3":"10 kohm","R4":"0 ohm"})",
         "INVALID_INPUT", "Difference amplifier output (four-resistor op-amp circuit): R1 must be positive."},
        {"integrator worked", "opamp_integrator",
         R"({"R":"10 kohm","C":"1 uF","Vin":"0.5 V","t":"5 ms","V0":"0 V"})", "SOLVED",
         "Vout=-0.25; slope=-50.0"},
        {"integrator at t = 0", "opamp_integrator",
         R"({"R":"10 kohm","C":"1µF","Vin":"0.5 V","t":"0 s","V0":"1.5 V"})", "SOLVED",
         "Vout=1.5; slope=-50.0"},
        {"integrator without rails", "opamp_integrator",
         R"({"R":"1 kohm","C":"1 uF","Vin":"1 V","t":"1 s","V0":"0 V"})", "SOLVED",
         "Vout=-1000.0; slope=-1000.0"},
        {"integrator negative time", "opamp_integrator",
         R"({"R":"10 kohm","C":"1 uF","Vin":"0.5 V","t":"-1 ms","V0":"0 V"})", "INVALID_INPUT",
         "Op-amp integrator output for a constant input: the time must be zero or positive."},
        {"integrator R before time", "opamp_integrator",
         R"({"R":"0 ohm","C":"1 uF","Vin":"0.5 V","t":"-1 ms","V0":"0 V"})", "INVALID_INPUT",
         "Op-amp integrator output for a constant input: R must be positive."},
        {"integrator C zero", "opamp_integrator",
         R"({"R":"10 kohm","C":"0 F","Vin":"0.5 V","t":"5 ms","V0":"0 V"})", "INVALID_INPUT",
         "Op-amp integrator output for a constant input: C must be positive."},
        // R C past the largest double, and below every double: refused, not withheld as a failed check.
        {"integrator R C overflows", "opamp_integrator",
         R"({"R":"1e200 ohm","C":"1e200 F","Vin":"0.5 V","t":"5 ms","V0":"0 V"})", "INVALID_INPUT",
         integrator_beyond_range},
        {"integrator R C underflows", "opamp_integrator",
         R"({"R":"1e-200 ohm","C":"1e-200 F","Vin":"0.5 V","t":"5 ms","V0":"0 V"})", "INVALID_INPUT",
         integrator_beyond_range},
        // slope R passes the largest double where slope R C does not (python3: fractions of the doubles)
        {"integrator C subnormal", "opamp_integrator",
         R"({"R":"10 kohm","C":"1e-310 F","Vin":"0.5 V","t":"5 ms","V0":"0 V"})", "SOLVED",
         "Vout=-2.5000000000000078e+303; slope=-5.000000000000015e+305"},
        {"integrator slope below every double", "opamp_integrator",
         R"({"R":"1e300 ohm","C":"1e5 F","Vin":"1e-30 V","t":"5 ms","V0":"0 V"})", "INVALID_INPUT",
         "Op-amp integrator output for a constant input: with these inputs, slope comes out at about 1e-335, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"summing worked", "summing_amplifier",
         R"({"V":"1, 2, -0.5","R":"10000, 20000, 10000","Rf":"100 kohm"})", "SOLVED",
         "Vout=-15.0; gains=[-10.0,-5.0,-10.0]"},
        {"summing two inputs", "summing_amplifier", R"({"V":"0.2, 0.3","R":"1000, 1000","Rf":"10 kohm"})",
         "SOLVED", "Vout=-5.0; gains=[-10.0,-10.0]"},
        {"summing one input", "summing_amplifier", R"({"V":"0.5","R":"2000","Rf":"10 kohm"})", "SOLVED",
         "Vout=-2.5; gains=[-5.0]"},
        {"summing all zero", "summing_amplifier", R"({"V":"0, 0","R":"1000, 2000","Rf":"10 kohm"})", "SOLVED",
         "Vout=0.0; gains=[-10.0,-5.0]"},
        // Input currents that cancel as written, 0.3 V / 3 kohm = 0.1 V / 1 kohm: 0 V, where the doubles'
        // rounding of 0.3 and 0.1 left 9.3e-17 V; and a ten-millionth apart, -1e4 (1e-4 - 1.000001e-4) =
        // 1e-6 V exactly (python3: fractions), where the doubles kept it to 1e-10 of itself.
        {"summing currents that cancel as written", "summing_amplifier",
         R"({"V":"0.3, -0.1","R":"3000, 1000","Rf":"10 kohm"})", "SOLVED",
         "Vout=0.0; gains=[-3.3333333333333335,-10.0]"},
        {"summing currents a ten-millionth apart", "summing_amplifier",
         R"({"V":"0.3, -0.1000001","R":"3000, 1000","Rf":"10 kohm"})", "SOLVED",
         "Vout=1e-06; gains=[-3.3333333333333335,-10.0]"},
        // Every term below every double (the true Vout is -1.5e-324 V), and terms of normal size that cancel
        {"summing output below every double", "summing_amplifier",
         R"({"V":"1, 2, -0.5","R":"10000, 20000, 10000","Rf":1e-320})", "INVALID_INPUT",
         "Inverting summing amplifier output: with these inputs, Vout comes out at about 1e-324, smaller than the "
         "smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"summing tiny terms that cancel", "summing_amplifier",
         R"({"V":"1, -1","R":"1000, 1000","Rf":1e-300})", "SOLVED",
         "Vout=0.0; gains=[-1.0000000000000001e-303,-1.0000000000000001e-303]"},
        {"summing lengths differ", "summing_amplifier",
         R"({"V":"0.2, 0.3","R":"1000, 1000, 2000","Rf":"10 kohm"})", "INVALID_INPUT",
         "Inverting summing amplifier output: give one input resistor for every input voltage."},
        {"summing lengths before signs", "summing_amplifier",
         R"({"V":"0.2, 0.3","R":"1000, -1000, 2000","Rf":"10 kohm"})", "INVALID_INPUT",
         "Inverting summing amplifier output: give one input resistor for every input voltage."},
        {"summing zero resistor", "summing_amplifier", R"({"V":"0.2, 0.3","R":"1000, 0","Rf":"10 kohm"})",
         "INVALID_INPUT", "Inverting summing amplifier output: resistances must be positive."},
        {"summing negative feedback", "summing_amplifier",
         R"({"V":"0.2, 0.3","R":"1000, 1000","Rf":"-10 kohm"})", "INVALID_INPUT",
         "Inverting summing amplifier output: resistances must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

Expected inverting(const Inputs& si) {
    const Wide gain = -in(si, "Rf") / in(si, "Rin");
    return {{"gain", gain}, {"Vout", gain * in(si, "Vin")}};
}
Expected noninverting(const Inputs& si) {
    const Wide gain = Wide(1.0) + in(si, "Rf") / in(si, "Rg");
    return {{"gain", gain}, {"Vout", gain * in(si, "Vin")}};
}
// The output by the currents at the inverting node, v- = v+ = V2 R4 / (R3 + R4).
Expected difference(const Inputs& si) {
    const Wide r1 = in(si, "R1"), r2 = in(si, "R2"), r3 = in(si, "R3"), r4 = in(si, "R4");
    const Wide vp = in(si, "V2") * r4 / (r3 + r4);
    const Wide vout = vp - (in(si, "V1") - vp) * r2 / r1;
    return {{"Vout", vout},
            {"gain_inverting", -r2 / r1},
            {"gain_noninverting", (r4 / (r3 + r4)) * (Wide(1.0) + r2 / r1)}};
}
Expected integrator(const Inputs& si) {
    const Wide rc = in(si, "R") * in(si, "C");
    const Wide slope = -in(si, "Vin") / rc;
    return {{"Vout", in(si, "V0") + slope * in(si, "t")}, {"slope", slope}};
}

TEST(OpAmps, AgainstFortyDigitFormulas) {
    const FormulaCase cases[] = {
        {"inverting_amplifier", R"({"Rin":"4.7kΩ","Rf":"220 kohm","Vin":"13 mV"})", inverting},
        {"inverting_amplifier", R"({"Rin":"1.5 Mohm","Rf":"33 ohm","Vin":"-7.2 V"})", inverting},
        {"inverting_amplifier", R"({"Rin":"820","Rf":"12kohm","Vin":"250 uV"})", inverting},
        {"noninverting_amplifier", R"({"Rg":"2.2 kohm","Rf":"68 kohm","Vin":"-0.35 V"})", noninverting},
        {"noninverting_amplifier", R"({"Rg":"1 Mohm","Rf":"1 ohm","Vin":"3.3 V"})", noninverting},
        {"noninverting_amplifier", R"({"Rg":"470Ω","Rf":"4.7 MΩ","Vin":"12 µV"})", noninverting},
        {"difference_amplifier",
         R"({"V1":"2.5 V","V2":"2.51 V","R1":"10 kohm","R2":"1 Mohm","R3":"10 kohm","R4":"1 Mohm"})",
         difference},
        {"difference_amplifier",
         R"({"V1":"-1.2 V","V2":"0.4 V","R1":"3.3kohm","R2":"47kohm","R3":"5.6kohm","R4":"22kohm"})",
         difference},
        {"difference_amplifier",
         R"({"V1":"15 mV","V2":"-30 mV","R1":"1 kohm","R2":"1 kohm","R3":"2 kohm","R4":"100 ohm"})",
         difference},
        {"opamp_integrator", R"({"R":"100 kohm","C":"10 nF","Vin":"-0.2 V","t":"3 ms","V0":"-1 V"})",
         integrator},
        {"opamp_integrator", R"({"R":"4.7 kohm","C":"2.2 uF","Vin":"3 V","t":"250 us","V0":"0.75 V"})",
         integrator},
        {"opamp_integrator", R"({"R":"1 Mohm","C":"1 pF","Vin":"1 mV","t":"2 s","V0":"0 V"})", integrator},
    };
    for (const auto& c : cases) devices_test::expect_formula_case(c);
}

// Two inputs at the ends of the range, where a plain product or quotient of the check leaves it (1e300 V
// times 1e30 ohm) though the answer does not: solved, to the formulas' values; and a gain or output below
// every double or past the largest refused in words, not withheld as a failed check; an output that is 0
// in exact fractions, 0.
TEST(OpAmps, ExtremeInputsPairedAgainstFortyDigitFormulas) {
    const FormulaCase cases[] = {
        {"noninverting_amplifier", R"({"Rg":"1e300 ohm","Rf":"90 kohm","Vin":"1e300 V"})", noninverting},
        {"noninverting_amplifier", R"({"Rg":"1e30 ohm","Rf":"90 kohm","Vin":"1e300 V"})", noninverting},
        {"inverting_amplifier", R"({"Rin":"1e-300 ohm","Rf":"1e-300 ohm","Vin":"1e300 V"})", inverting},
        {"difference_amplifier",
         R"({"V1":"1 V","V2":"1e300 V","R1":"10 kohm","R2":"1e-300 ohm","R3":"10 kohm","R4":"100 kohm"})",
         difference},
        {"difference_amplifier",
         R"({"V1":"1 V","V2":"1e300 V","R1":"10 kohm","R2":"1e-30 ohm","R3":"10 kohm","R4":"100 kohm"})",
         difference},
        {"difference_amplifier",
         R"({"V1":"1 V","V2":"1e30 V","R1":"10 kohm","R2":"100 kohm","R3":"10 kohm","R4":"1e300 ohm"})",
         difference},
        {"difference_amplifier",
         R"({"V1":"1 V","V2":"1e300 V","R1":"10 kohm","R2":"100 kohm","R3":"10 kohm","R4":"1e300 ohm"})",
         difference},
        // R C = 1e-316 s keeps few digits as a double: slope and ramp as fractions and powers of two
        {"opamp_integrator", R"({"R":"1e-310 ohm","C":"1 uF","Vin":"1e-310 V","t":"5 ms","V0":"0 V"})",
         integrator},
        {"opamp_integrator", R"({"R":"1e-310 ohm","C":"1 uF","Vin":"1e-300 V","t":"5 ms","V0":"0 V"})",
         integrator},
        {"opamp_integrator", R"({"R":"1e-310 ohm","C":"1 uF","Vin":"5e-324 V","t":"5 ms","V0":"0 V"})",
         integrator},
        // R4 / (R3 + R4) below the normal doubles, the gain to the non-inverting input about 1e-19 all the
        // same
        {"difference_amplifier",
         R"({"V1":"1 V","V2":"1.5 V","R1":"1e-300 ohm","R2":"100 kohm","R3":"10 kohm","R4":"1e-320 ohm"})",
         difference},
        {"difference_amplifier",
         R"({"V1":"1 V","V2":"1.5 V","R1":"10 kohm","R2":"1e300 ohm","R3":"10 kohm","R4":"5e-324 ohm"})",
         difference},
        // R2 / R1 below every double: the inverting gain 0, checked to the rounding left there
        {"difference_amplifier",
         R"({"V1":"1 V","V2":"1e300 V","R1":"10 kohm","R2":"1e-320 ohm","R3":"10 kohm","R4":"100 kohm"})",
         difference},
        {"difference_amplifier",
         R"({"V1":"1 V","V2":"1.5 V","R1":"10 kohm","R2":"5e-324 ohm","R3":"10 kohm","R4":"1.7e308 ohm"})",
         difference},
        // V_in t below the normal doubles, the ramp of normal size
        {"opamp_integrator", R"({"R":"1e-300 ohm","C":"1 uF","Vin":"1e-320 V","t":"5 ms","V0":"0 V"})",
         integrator},
        {"opamp_integrator", R"({"R":"1e-30 ohm","C":"1 uF","Vin":"0.5 V","t":"5e-324 s","V0":"0 V"})",
         integrator},
        {"opamp_integrator", R"({"R":"10 kohm","C":"1e-310 F","Vin":"5e-324 V","t":"5 ms","V0":"0 V"})",
         integrator},
        // R3 + R4 past the largest double, the divider a half
        {"difference_amplifier",
         R"({"V1":"1 V","V2":"1.5 V","R1":"10 kohm","R2":"100 kohm","R3":"1.7e308 ohm","R4":"1.7e308 ohm"})",
         difference},
    };
    for (const auto& c : cases) devices_test::expect_formula_case(c);
    const SolveCase answers[] = {
        {"gain below every double", "inverting_amplifier",
         R"({"Rin":"1e30 ohm","Rf":"1e-300 ohm","Vin":"0.5 V"})", "INVALID_INPUT",
         "Inverting amplifier gain and output: with these inputs, gain comes out at about 1e-330, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"output below every double", "inverting_amplifier",
         R"({"Rin":"10 kohm","Rf":"1e-30 ohm","Vin":"1e-300 V"})", "INVALID_INPUT",
         "Inverting amplifier gain and output: with these inputs, Vout comes out at about 1e-334, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"both below every double", "inverting_amplifier",
         R"({"Rin":"1e300 ohm","Rf":"1e-300 ohm","Vin":"0.5 V"})", "INVALID_INPUT",
         "Inverting amplifier gain and output: with these inputs, gain comes out at about 1e-600, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        // each input's term past the largest double; in fractions the gains are 10 and -10 exactly, so the
        // output is 0, which the 40-digit formula leaves at its rounding
        {"terms past the largest double", "difference_amplifier",
         R"({"V1":"1.7e308 V","V2":"1.7e308 V","R1":"10 kohm","R2":"100 kohm","R3":"10 kohm","R4":"100 kohm"})",
         "SOLVED", "Vout=0.0; gain_inverting=-10.0; gain_noninverting=10.0"},
        // -Rf / R_1 = -1e315, though the output, -1e285 V, is within the range
        {"a gain past the largest double", "summing_amplifier",
         R"({"V":"1e-30, 2, -0.5","R":"1e-310, 20000, 10000","Rf":"100 kohm"})", "INVALID_INPUT",
         "Inverting summing amplifier output: with these inputs, gains is beyond the range of numbers this "
         "program can represent (about 1.8e308)."},
        // in fractions 1.5 R4 / R3 - R2 / R1 = 4.9e-325 V and 2.5e-328 V, which round to 0: below every
        // double
        {"output below every double", "difference_amplifier",
         R"({"V1":"1 V","V2":"1.5 V","R1":"10 kohm","R2":"1e-320 ohm","R3":"10 kohm","R4":"1e-320 ohm"})",
         "INVALID_INPUT",
         "Difference amplifier output (four-resistor op-amp circuit): with these inputs, Vout comes out at about "
         "1e-324, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        {"output far below every double", "difference_amplifier",
         R"({"V1":"1 V","V2":"1.5 V","R1":"10 kohm","R2":"5e-324 ohm","R3":"10 kohm","R4":"5e-324 ohm"})",
         "INVALID_INPUT",
         "Difference amplifier output (four-resistor op-amp circuit): with these inputs, Vout comes out at about "
         "1e-328, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        // 10 (1.5e308 V - 1.7e308 V) = -2e308 V
        {"output past the largest double", "difference_amplifier",
         R"({"V1":"1.7e308 V","V2":"1.5e308 V","R1":"10 kohm","R2":"100 kohm","R3":"10 kohm","R4":"100 kohm"})",
         "INVALID_INPUT",
         "Difference amplifier output (four-resistor op-amp circuit): with these inputs, Vout is beyond the "
         "range of numbers this program can represent (about 1.8e308)."},
    };
    for (const auto& c : answers) expect_solve(c);
}

// One to six inputs; the output by the currents into the virtual ground, -Rf sum(V_k / R_k).
TEST(OpAmps, SummingAgainstFortyDigitSums) {
    struct SummingCase {
        std::vector<double> v, r;
        double rf;
    };
    const SummingCase cases[] = {
        {{0.7}, {4700}, 33000},
        {{1.0, -0.25}, {1000, 330}, 1e6},
        {{0.1, 0.2, 0.3}, {10000, 22000, 47000}, 100000},
        {{-2.5, 1e-3, 7.0, 0.33}, {1e3, 1e6, 220, 5.6e4}, 2.2e4},
        {{3.0, 3.0, 3.0, 3.0, 3.0}, {1e4, 2e4, 4e4, 8e4, 1.6e5}, 1e4},
        {{0.01, -0.02, 0.03, -0.04, 0.05, -0.06}, {1e3, 1.2e3, 1.5e3, 1.8e3, 2.2e3, 2.7e3}, 4.7e5},
        // an input current V_k / R_k past the largest double, its gain and the output within it
        {{1.0, 2.0, -0.5}, {1e-310, 2e4, 1e4}, 1e-300},
        {{1.0, 2.0, -0.5}, {1e4, 1e-310, 1e4}, 1e-30},
        // Rf / R_k below every double (0 as a gain), the output of normal size
        {{1e30, 2.0, -0.5}, {1e4, 2e4, 1e4}, 1e-320},
        {{1.0, 1e300, -0.5}, {1e4, 2e4, 1e4}, 5e-324},
        {{1.0, 2.0, 1.7e308}, {1e4, 2e4, 1e4}, 5e-324},
    };
    const auto list_text = [](const std::vector<double>& xs) {
        std::string text;
        for (const double x : xs)
            text += (text.empty() ? "" : ", ") + tn::json_write(tn::JsonValue::number_or_null(x));
        return text;
    };
    for (const auto& c : cases) {
        const std::string inputs = R"({"V":")" + list_text(c.v) + R"(","R":")" + list_text(c.r) +
                                   R"(","Rf":)" + tn::json_write(tn::JsonValue::number_or_null(c.rf)) + "}";
        SCOPED_TRACE(inputs);
        Wide sum = 0.0;
        for (std::size_t k = 0; k < c.v.size(); ++k) sum = sum + Wide(c.v[k]) / Wide(c.r[k]);
        const tn::JsonValue answer = ee_test::solve_answer("summing_amplifier", inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        const Wide vout =
            tn::json_number_to_double(devices_test::output_value(answer, "Vout")->number_text());
        const Wide exact = -Wide(c.rf) * sum;
        EXPECT_TRUE(abs(vout - exact) <= Wide(1e-13) * abs(exact))
            << vout.to_double() << " " << exact.to_double();
        const tn::JsonValue* gains = devices_test::output_value(answer, "gains");
        ASSERT_EQ(gains->items().size(), c.r.size());
        for (std::size_t k = 0; k < c.r.size(); ++k) {
            const Wide g = tn::json_number_to_double(gains->items()[k].number_text());
            const Wide exact_gain = -Wide(c.rf) / Wide(c.r[k]);
            const bool rounded_below_every_double = abs(g - exact_gain) <= Wide(0x1p-1074) / Wide(2.0);
            EXPECT_TRUE(abs(g - exact_gain) <= Wide(1e-15) * abs(exact_gain) || rounded_below_every_double)
                << k;
        }
    }
}

}  // namespace
