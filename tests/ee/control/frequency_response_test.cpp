// Bode points, lead compensators and both stability margins through
// solve_json. Expected values are mpmath at 50 digits from closed forms (the
// crossover of 10/(s(s+1)(s+5)) from bisection on its cubic in w^2), or python3
// fractions and decimal at 60 digits, rounded to doubles; refusals are the
// capabilities' own sentences. The gain margin's check is also run alone on
// outputs far below the range of G's parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "control/control_procedures.hpp"
#include "control/crossover_search.hpp"
#include "control_test_support.hpp"
#include "ee_test_support.hpp"
#include "tn/builtins.hpp"

namespace {

using ee_test::expect_solve;
using ee_test::SolveCase;
using tn::RuntimeValue;

TEST(FrequencyResponse, BodePoint) {
    const SolveCase cases[] = {
        {"worked example", "bode_point", R"({"num":[10],"den":[1,1],"w":1})", "SOLVED",
         "magnitude=7.0710678118654755; magnitude_db=16.98970004336019; phase_deg=-45.0; real=5.0; imag=-5.0",
         1},
        {"second order at its corner", "bode_point", R"({"num":[100],"den":[1,10,100],"w":10})", "SOLVED",
         "magnitude=1.0; magnitude_db=0.0; phase_deg=-90.0; real=0.0; imag=-1.0", 1},
        {"third quadrant, no unwrapping", "bode_point", R"({"num":[1,2],"den":[1,0,0],"w":1})", "SOLVED",
         "magnitude=2.23606797749979; magnitude_db=6.989700043360188; phase_deg=-153.43494882292202; real=-2.0; "
         "imag=-1.0",
         1},
        // G(j2) = -1/3 - 0j: the negative zero would give -180, outside (-180, 180].
        {"negative real G", "bode_point", R"({"num":[1],"den":[1,0,1],"w":2})", "SOLVED",
         "magnitude=0.3333333333333333; magnitude_db=-9.542425094393248; phase_deg=180.0; "
         "real=-0.3333333333333333; imag=-0.0",
         1},
        {"improper G is evaluated", "bode_point", R"({"num":[1,2],"den":[1],"w":1})", "SOLVED",
         "magnitude=2.23606797749979; magnitude_db=6.989700043360188; phase_deg=26.56505117707799; real=2.0; "
         "imag=1.0",
         1},
        {"leading zeros", "bode_point", R"({"num":[0,0,10],"den":[0,1,1],"w":"1 rad/s"})", "SOLVED",
         "magnitude=7.0710678118654755; magnitude_db=16.98970004336019; phase_deg=-45.0; real=5.0; imag=-5.0",
         1},
        {"kilo radians per second", "bode_point", R"({"num":[10],"den":[1,1],"w":"0.001 krad/s"})", "SOLVED",
         "magnitude=7.0710678118654755; magnitude_db=16.98970004336019; phase_deg=-45.0; real=5.0; imag=-5.0",
         1},
        {"pole on the axis", "bode_point", R"({"num":[1],"den":[1,0,4],"w":2})", "INVALID_INPUT",
         "Frequency response (Bode magnitude and phase) at one frequency: G(s) has a pole on the imaginary axis "
         "at this frequency."},
        {"zero of G on the axis", "bode_point", R"({"num":[1,0,1],"den":[1,1],"w":1})", "INVALID_INPUT",
         "Frequency response (Bode magnitude and phase) at one frequency: G(jw) = 0 at this frequency: the "
         "magnitude in decibels is minus infinity."},
        // On the axis as written, (0.1 j)^2 + 0.01 = 0 and (0.2 j)^2 + 0.04 = 0, where the doubles' 0.1 * 0.1
        // is 0.010000000000000002 and gave |G| = 5.8e17, and 0.2 * 0.2 left |G| = 7.1e-18.
        {"pole on the axis as written", "bode_point", R"({"num":[1],"den":[1,0,0.01],"w":0.1})",
         "INVALID_INPUT",
         "Frequency response (Bode magnitude and phase) at one frequency: G(s) has a pole on the imaginary axis "
         "at this frequency."},
        {"zero of G on the axis as written", "bode_point",
         R"({"num":[1,0,0.04],"den":[1,1,1],"w":"0.0002 krad/s"})", "INVALID_INPUT",
         "Frequency response (Bode magnitude and phase) at one frequency: G(jw) = 0 at this frequency: the "
         "magnitude in decibels is minus infinity."},
        // |G| is 1e-300 / |1e30 j + 1| and 10 / |1e330 j + 1|: below every double, yet not zero.
        {"a magnitude below every double", "bode_point", R"({"num":[1e-300],"den":[1e30,1],"w":1})",
         "INVALID_INPUT",
         "Frequency response (Bode magnitude and phase) at one frequency: with these inputs, magnitude comes out "
         "at about 1e-330, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        {"a denominator past the largest double", "bode_point", R"({"num":[10],"den":[1e30,1],"w":1e300})",
         "INVALID_INPUT",
         "Frequency response (Bode magnitude and phase) at one frequency: with these inputs, magnitude comes out "
         "at about 1e-329, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        // N(jw) and D(jw) pass the largest double where G does not: G from the exact fractions.
        {"s^2 over s^2 + s + 1 at 1e200", "bode_point", R"({"num":[1,0,0],"den":[1,1,1],"w":1e200})",
         "SOLVED", "magnitude=1.0; magnitude_db=0.0; phase_deg=5.729577951308232e-199; real=1.0; imag=1e-200",
         1},
        {"s^3 over (s + 1)^3 at 1e200", "bode_point", R"({"num":[1,0,0,0],"den":[1,1,1,1],"w":1e200})",
         "SOLVED", "magnitude=1.0; magnitude_db=0.0; phase_deg=5.729577951308232e-199; real=1.0; imag=1e-200",
         1},
        {"s^2 over s^2 + s + 1 at 1e300", "bode_point", R"({"num":[1,0,0],"den":[1,1,1],"w":1e300})",
         "SOLVED", "magnitude=1.0; magnitude_db=0.0; phase_deg=5.729577951308232e-299; real=1.0; imag=1e-300",
         1},
        {"coefficients of 1e300 at 1e10", "bode_point", R"({"num":[1e300],"den":[1e300,1e300],"w":1e10})",
         "SOLVED",
         "magnitude=1e-10; magnitude_db=-200.0; phase_deg=-89.99999999427042; real=1e-20; imag=-1e-10", 1},
        {"zero numerator", "bode_point", R"({"num":[0],"den":[1,1],"w":1})", "INVALID_INPUT",
         "Frequency response (Bode magnitude and phase) at one frequency: G(jw) = 0 at this frequency: the "
         "magnitude in decibels is minus infinity."},
        {"zero frequency", "bode_point", R"({"num":[1],"den":[1,1],"w":0})", "INVALID_INPUT",
         "Frequency response (Bode magnitude and phase) at one frequency: the frequency must be positive."},
        {"denominator before frequency", "bode_point", R"({"num":[1],"den":[0,0],"w":-1})", "INVALID_INPUT",
         "Frequency response (Bode magnitude and phase) at one frequency: the denominator must not be zero."},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(FrequencyResponse, LeadCompensator) {
    const SolveCase cases[] = {
        {"worked example", "lead_compensator", R"({"z":"1 rad/s","p":"10 rad/s"})", "SOLVED",
         "phase_max_deg=54.9031987724154; w_max=3.1622776601683795; gain_at_w_max_db=-10.0", 1},
        {"z = 2", "lead_compensator", R"({"z":2,"p":10})", "SOLVED",
         "phase_max_deg=41.8103148957786; w_max=4.47213595499958; gain_at_w_max_db=-6.989700043360188", 1},
        {"p = 11", "lead_compensator", R"({"z":1,"p":11})", "SOLVED",
         "phase_max_deg=56.442690238079285; w_max=3.3166247903554; gain_at_w_max_db=-10.41392685158225", 1},
        // z p and z / p leave the range where the mean of the corners and the decibels do not.
        {"corners whose product underflows", "lead_compensator", R"({"z":1e-300,"p":1e-30})", "SOLVED",
         "phase_max_deg=90.0; w_max=1e-165; gain_at_w_max_db=-2700.0", 1},
        {"corners whose product overflows", "lead_compensator", R"({"z":1e30,"p":1e300})", "SOLVED",
         "phase_max_deg=90.0; w_max=1.0000000000000001e165; gain_at_w_max_db=-2700.0", 1},
        {"corners whose ratio underflows", "lead_compensator", R"({"z":1e-300,"p":1e30})", "SOLVED",
         "phase_max_deg=90.0; w_max=1e-135; gain_at_w_max_db=-3300.0", 1},
        {"zero above the pole", "lead_compensator", R"({"z":10,"p":1})", "INVALID_INPUT",
         "Maximum phase lead of a lead compensator: a lead compensator has its zero below its pole (p > z)."},
        {"equal corners", "lead_compensator", R"({"z":5,"p":5})", "INVALID_INPUT",
         "Maximum phase lead of a lead compensator: a lead compensator has its zero below its pole (p > z)."},
        {"z tested first", "lead_compensator", R"({"z":-1,"p":-2})", "INVALID_INPUT",
         "Maximum phase lead of a lead compensator: z must be positive."},
        {"p zero", "lead_compensator", R"({"z":1,"p":0})", "INVALID_INPUT",
         "Maximum phase lead of a lead compensator: p must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// An answer whose every output is the double nearest an exact value: compared bit for bit.
struct ExactOutputs {
    const char* name;
    const char* key;
    const char* inputs;
    std::vector<std::pair<const char*, double>> outputs;
};

void expect_exact_outputs(const ExactOutputs& c) {
    SCOPED_TRACE(c.name);
    const tn::JsonValue answer = ee_test::solve_answer(c.key, c.inputs);
    ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
    for (const auto& [symbol, expected] : c.outputs) {
        const tn::JsonValue* value = control_test::output_value(answer, symbol);
        ASSERT_NE(value, nullptr) << symbol;
        EXPECT_EQ(control_test::number_of(*value), expected) << symbol << " " << tn::json_write(*value);
    }
}

// Bode points whose G(jw) is a fraction on the values as written: each output the double nearest its exact
// value (python3: fractions for G's parts and |G|^2, decimal at 70 digits for the root, the decibels and
// the phase).
TEST(FrequencyResponse, BodePointsOnExactValues) {
    const ExactOutputs cases[] = {
        {"10/(s+1) at 1",
         "bode_point",
         R"({"num":[10],"den":[1,1],"w":1})",
         {{"magnitude", 7.0710678118654755},
          {"magnitude_db", 16.989700043360187},
          {"phase_deg", -45.0},
          {"real", 5.0},
          {"imag", -5.0}}},
        {"100/(s^2+10s+100) at 10",
         "bode_point",
         R"({"num":[100],"den":[1,10,100],"w":10})",
         {{"magnitude", 1.0}, {"magnitude_db", 0.0}, {"phase_deg", -90.0}, {"real", 0.0}, {"imag", -1.0}}},
        {"1/(s+1) at 1",
         "bode_point",
         R"({"num":[1],"den":[1,1],"w":1})",
         {{"magnitude", 0.7071067811865476},
          {"magnitude_db", -3.010299956639812},
          {"phase_deg", -45.0},
          {"real", 0.5},
          {"imag", -0.5}}},
        {"1/(s(s+1)) at 1",
         "bode_point",
         R"({"num":[1],"den":[1,1,0],"w":1})",
         {{"magnitude", 0.7071067811865476},
          {"magnitude_db", -3.010299956639812},
          {"phase_deg", -135.0},
          {"real", -0.5},
          {"imag", -0.5}}},
        {"10/(s(s+1)(s+5)) at 1",
         "bode_point",
         R"({"num":[10],"den":[1,6,5,0],"w":1})",
         {{"magnitude", 1.3867504905630728},
          {"magnitude_db", 2.8399665636520086},
          {"phase_deg", -146.3099324740202},
          {"real", -1.1538461538461537},
          {"imag", -0.7692307692307693}}},
        {"0.5/(s+0.1) at 0.1",
         "bode_point",
         R"({"num":[0.5],"den":[1,0.1],"w":0.1})",
         {{"magnitude", 3.5355339059327378},
          {"magnitude_db", 10.969100130080564},
          {"phase_deg", -45.0},
          {"real", 2.5},
          {"imag", -2.5}}},
        {"1/(s+2) at 0.3",
         "bode_point",
         R"({"num":[1],"den":[1,2],"w":0.3})",
         {{"magnitude", 0.49446817643414875},
          {"magnitude_db", -6.117233080073418},
          {"phase_deg", -8.530765609948133},
          {"real", 0.4889975550122249},
          {"imag", -0.07334963325183375}}},
        {"100/(s(s+10)) at 10",
         "bode_point",
         R"({"num":[100],"den":[1,10,0],"w":10})",
         {{"magnitude", 0.7071067811865476},
          {"magnitude_db", -3.010299956639812},
          {"phase_deg", -135.0},
          {"real", -0.5},
          {"imag", -0.5}}},
        {"(s+1)/(s+10) at 3",
         "bode_point",
         R"({"num":[1,1],"den":[1,10],"w":3})",
         {{"magnitude", 0.3028912664076913},
          {"magnitude_db", -10.374264979406236},
          {"phase_deg", 54.865806943084365},
          {"real", 0.1743119266055046},
          {"imag", 0.24770642201834864}}},
        {"4/(s(s+2)) at 2",
         "bode_point",
         R"({"num":[4],"den":[1,2,0],"w":2})",
         {{"magnitude", 0.7071067811865476},
          {"magnitude_db", -3.010299956639812},
          {"phase_deg", -135.0},
          {"real", -0.5},
          {"imag", -0.5}}},
        {"1/(s+1)^2 at 0.5",
         "bode_point",
         R"({"num":[1],"den":[1,2,1],"w":0.5})",
         {{"magnitude", 0.8},
          {"magnitude_db", -1.9382002601611283},
          {"phase_deg", -53.13010235415598},
          {"real", 0.48},
          {"imag", -0.64}}},
    };
    for (const auto& c : cases) expect_exact_outputs(c);
}

// Corners as written whose outputs are functions of exact fractions: each the double nearest its exact
// value (python3: decimal at 70 digits for asin((p - z)/(p + z)) in degrees, sqrt(z p) and 10 log10(z / p)
// on the corners' shortest decimals), where asin and degrees of the doubles' ratio leave a last digit more
// (53.13010235415599 for z = 1, p = 9) and 0.1 * 0.9 is 0.09000000000000001.
TEST(FrequencyResponse, LeadCompensatorOnExactCorners) {
    const ExactOutputs cases[] = {
        {"z = 1, p = 10",
         "lead_compensator",
         R"({"z":1,"p":10})",
         {{"phase_max_deg", 54.9031987724154}, {"w_max", 3.1622776601683795}, {"gain_at_w_max_db", -10.0}}},
        {"z = 1, p = 9",
         "lead_compensator",
         R"({"z":1,"p":9})",
         {{"phase_max_deg", 53.13010235415598}, {"w_max", 3.0}, {"gain_at_w_max_db", -9.542425094393248}}},
        {"z = 0.1, p = 0.9",
         "lead_compensator",
         R"({"z":0.1,"p":0.9})",
         {{"phase_max_deg", 53.13010235415598}, {"w_max", 0.3}, {"gain_at_w_max_db", -9.542425094393248}}},
        {"z = 0.3, p = 2.7",
         "lead_compensator",
         R"({"z":0.3,"p":2.7})",
         {{"phase_max_deg", 53.13010235415598}, {"w_max", 0.9}, {"gain_at_w_max_db", -9.542425094393248}}},
        {"z = 0.1, p = 0.4",
         "lead_compensator",
         R"({"z":0.1,"p":0.4})",
         {{"phase_max_deg", 36.86989764584402}, {"w_max", 0.2}, {"gain_at_w_max_db", -6.020599913279624}}},
        {"z = 1, p = 3",
         "lead_compensator",
         R"({"z":1,"p":3})",
         {{"phase_max_deg", 30.0}, {"w_max", 1.7320508075688772}, {"gain_at_w_max_db", -4.771212547196624}}},
        {"z = 2, p = 10",
         "lead_compensator",
         R"({"z":2,"p":10})",
         {{"phase_max_deg", 41.810314895778596},
          {"w_max", 4.47213595499958},
          {"gain_at_w_max_db", -6.989700043360188}}},
        {"z = 2, p = 5",
         "lead_compensator",
         R"({"z":2,"p":5})",
         {{"phase_max_deg", 25.376933525152303},
          {"w_max", 3.1622776601683795},
          {"gain_at_w_max_db", -3.9794000867203763}}},
        {"z = 0.2, p = 5",
         "lead_compensator",
         R"({"z":0.2,"p":5})",
         {{"phase_max_deg", 67.38013505195957}, {"w_max", 1.0}, {"gain_at_w_max_db", -13.979400086720377}}},
        {"z = 1, p = 8",
         "lead_compensator",
         R"({"z":1,"p":8})",
         {{"phase_max_deg", 51.05755873101862},
          {"w_max", 2.8284271247461903},
          {"gain_at_w_max_db", -9.030899869919436}}},
    };
    for (const auto& c : cases) expect_exact_outputs(c);
}

TEST(FrequencyResponse, PhaseMargin) {
    const SolveCase cases[] = {
        {"4/(s(s+2))", "phase_margin", R"({"num":[4],"den":[1,2,0]})", "SOLVED",
         "phase_margin=51.82729237298775; gain_crossover=1.5723027555148466", 1},
        {"10/(s(s+1)(s+5))", "phase_margin", R"({"num":[10],"den":[1,6,5,0]})", "SOLVED",
         "phase_margin=25.389823263353764; gain_crossover=1.2270638838477831", 1},
        {"2/(s+1)", "phase_margin", R"({"num":[2],"den":[1,1]})", "SOLVED",
         "phase_margin=120.0; gain_crossover=1.7320508075688772", 1},
        {"an integrator", "phase_margin", R"({"num":[1],"den":[1,0]})", "SOLVED",
         "phase_margin=90.0; gain_crossover=1.0", 1},
        // The principal phase at the crossover is positive: the margin is the wrapped value.
        {"100/(s+1)^3 wrapped", "phase_margin", R"({"num":[100],"den":[1,3,3,1]})", "SOLVED",
         "phase_margin=-52.675362153291985; gain_crossover=4.532587219273209", 1},
        {"double integrator loop", "phase_margin", R"({"num":[1],"den":[1,1,1,0,0]})", "SOLVED",
         "phase_margin=-90.0; gain_crossover=1.0", 1},
        // Coefficients all near 1e-300 or 1e300, whose squares leave the range: G is that of 1 / (2 s^3 + s^2
        // + 5 s) but for the roundings of 5e-300 and 5e300. Crossovers at 1e-300 .. 1e300, where w^2 leaves
        // it. Bisection on |N(jw)|^2 - |D(jw)|^2 in exact fractions, the phase in decimal at 50 digits.
        {"every coefficient near 1e-300", "phase_margin",
         R"({"num":[1e-300],"den":[2e-300,1e-300,5e-300,0]})", "SOLVED",
         "phase_margin=87.63392480947077; gain_crossover=0.2031848079260186", 1},
        {"every coefficient near 1e300", "phase_margin", R"({"num":[1e300],"den":[2e300,1e300,5e300,0]})",
         "SOLVED", "phase_margin=87.63392480947077; gain_crossover=0.2031848079260186", 1},
        {"every coefficient near 4e-300", "phase_margin", R"({"num":[4e-300],"den":[1e-300,3e-300,0]})",
         "SOLVED", "phase_margin=67.65397031317389; gain_crossover=1.2332061017511013", 1},
        {"a denominator near 1e-300 alone", "phase_margin", R"({"num":[1],"den":[2e-300,1e-300,5e-300,0]})",
         "SOLVED", "phase_margin=-90.0; gain_crossover=7.937005259840997e+99", 1},
        {"a crossover at 1e-300", "phase_margin", R"({"num":[1e-300],"den":[1,0]})", "SOLVED",
         "phase_margin=90.0; gain_crossover=1e-300", 1},
        {"a crossover at 1e-300 beside a pole at 1", "phase_margin", R"({"num":[1e-300],"den":[1,1,0]})",
         "SOLVED", "phase_margin=90.0; gain_crossover=1e-300", 1},
        {"a crossover at 1e300", "phase_margin", R"({"num":[1e300],"den":[1,0]})", "SOLVED",
         "phase_margin=90.0; gain_crossover=1e+300", 1},
        {"a crossover at 1e-10", "phase_margin", R"({"num":[1e-10],"den":[1,0]})", "SOLVED",
         "phase_margin=90.0; gain_crossover=1e-10", 1},
        {"a crossover at 1e-10 from the denominator", "phase_margin", R"({"num":[1],"den":[1e10,0]})",
         "SOLVED", "phase_margin=90.0; gain_crossover=1e-10", 1},
        {"a crossover at 5e-21", "phase_margin", R"({"num":[1e-20],"den":[1,2,0]})", "SOLVED",
         "phase_margin=90.0; gain_crossover=5e-21", 1},
        // k / (a s^2 + b s) with a and b 300 or more decades apart: the crossover at w^2 = 2 k^2 / (b^2 +
        // sqrt(b^4 + 4 a^2 k^2)) and the margin atan(b / (a w)), in decimal at 60 digits.
        {"a crossover at 3.3e-301 below a corner at 1.5e300", "phase_margin",
         R"({"num":[1e-300],"den":[2e-300,3,0]})", "SOLVED",
         "phase_margin=90.0; gain_crossover=3.3333333333333334e-301", 1},
        {"a crossover at 1/3 below a corner at 1.5e500", "phase_margin",
         R"({"num":[1e200],"den":[2e-300,3e200,0]})", "SOLVED",
         "phase_margin=90.0; gain_crossover=0.3333333333333333", 1},
        {"a crossover at 3.3e-201 below a corner at 1.5e500", "phase_margin",
         R"({"num":[1],"den":[2e-300,3e200,0]})", "SOLVED",
         "phase_margin=90.0; gain_crossover=3.3333333333333335e-201", 1},
        {"a crossover on a corner at 1e300", "phase_margin",
         R"({"num":[2.8284271247461903e300],"den":[2e-300,2,0]})", "SOLVED",
         "phase_margin=45.0; gain_crossover=1e+300", 1},
        {"a crossover at 1.2e-150 above a corner at 1e-300", "phase_margin",
         R"({"num":[2.8284271247461903e-300],"den":[2,2e-300,0]})", "SOLVED",
         "phase_margin=4.817981560171814e-149; gain_crossover=1.1892071150027211e-150"},
        {"a crossover below every double", "phase_margin", R"({"num":[1e-300],"den":[1e300,0]})",
         "INVALID_INPUT",
         "Phase margin and gain-crossover frequency: with these inputs, gain_crossover comes out at about 1e-600, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"a crossover below the normal doubles", "phase_margin", R"({"num":[1e-300],"den":[1e10,0]})",
         "INVALID_INPUT",
         "Phase margin and gain-crossover frequency: with these inputs, gain_crossover comes out at about 1e-310, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"a crossover past the largest double", "phase_margin", R"({"num":[1e300],"den":[1e-300,0]})",
         "INVALID_INPUT",
         "Phase margin and gain-crossover frequency: with these inputs, gain_crossover is beyond the range of "
         "numbers this program can represent (about 1.8e308)."},
        {"a pole at 1e-300 that stays below 1", "phase_margin", R"({"num":[1e-300],"den":[1,1e-300]})",
         "INVALID_INPUT",
         "Phase margin and gain-crossover frequency: |G(jw)| crosses 1 nowhere: this capability needs exactly "
         "one gain crossover."},
        // 1 / (s^2 + c s): G lies within c of the negative real axis at its crossover, and the margin is
        // about degrees(c): a turn of 360 beside the phase must not take its digits.
        {"a margin of 5.7e-11 degrees", "phase_margin", R"({"num":[1],"den":[1,1e-12,0]})", "SOLVED",
         "phase_margin=5.729577951308232e-11; gain_crossover=1.0"},
        {"a margin of 5.7e-9 degrees", "phase_margin", R"({"num":[1],"den":[1,1e-10,0]})", "SOLVED",
         "phase_margin=5.729577951308233e-09; gain_crossover=1.0"},
        {"a margin of -5.7e-9 degrees", "phase_margin", R"({"num":[1],"den":[1,-1e-10,0]})", "SOLVED",
         "phase_margin=-5.729577951308233e-09; gain_crossover=1.0"},
        {"a margin of 5.7e-5 degrees", "phase_margin", R"({"num":[1],"den":[1,1e-6,0]})", "SOLVED",
         "phase_margin=5.729577951307755e-05; gain_crossover=0.99999999999975"},
        {"a margin of 0.0057 degrees", "phase_margin", R"({"num":[1],"den":[1,1e-4,0]})", "SOLVED",
         "phase_margin=0.005729577946533584; gain_crossover=0.9999999975"},
        {"never crosses", "phase_margin", R"({"num":[0.5],"den":[1,1]})", "INVALID_INPUT",
         "Phase margin and gain-crossover frequency: |G(jw)| crosses 1 nowhere: this capability needs exactly "
         "one gain crossover."},
        {"all-pass", "phase_margin", R"({"num":[-1,1],"den":[1,1]})", "INVALID_INPUT",
         "Phase margin and gain-crossover frequency: |G(jw)| crosses 1 nowhere: this capability needs exactly "
         "one gain crossover."},
        // |D(jw)| is at least 2w, about 2e15, at the resonance near w = 1e15: the crossing polynomial's
        // real double root there is only the rounding of 1e60 - 16 to 1e60.
        {"a resonance that stays below 1", "phase_margin", R"({"num":[4],"den":[1,2,1e30]})", "INVALID_INPUT",
         "Phase margin and gain-crossover frequency: |G(jw)| crosses 1 nowhere: this capability needs exactly "
         "one gain crossover."},
        {"two crossings", "phase_margin", R"({"num":[10,0],"den":[1,2,1]})", "INVALID_INPUT",
         "Phase margin and gain-crossover frequency: |G(jw)| crosses 1 2 times: this capability needs exactly one "
         "gain crossover."},
        {"improper", "phase_margin", R"({"num":[1,2,3],"den":[1,1]})", "INVALID_INPUT",
         "Phase margin and gain-crossover frequency: the transfer function must be proper (numerator degree <= "
         "denominator degree)."},
        // |G|^2 - 1 of degree 16 with coefficients 1e63 apart: a cluster of roots that doubles do not
        // resolve, whose sweeps stall; its six searches ran 800 sweeps each (93 ms) and end within 60.
        {"a stalled root cluster", "phase_margin",
         R"({"num":"  1","den":"1 601 199999999900000000008000040030108764  021 )"
         R"(9999999999999999999999999999999999999999999999999999999999999999599996 51162 )"
         R"(990000000000800004003012203950108764  021  5"})",
         "INVALID_INPUT",
         "Phase margin and gain-crossover frequency: |G(jw)| crosses 1 nowhere: this capability needs exactly one "
         "gain crossover."},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(FrequencyResponse, GainMargin) {
    const SolveCase cases[] = {
        {"10/(s(s+1)(s+5))", "gain_margin", R"({"num":[10],"den":[1,6,5,0]})", "SOLVED",
         "gain_margin=3.0; gain_margin_db=9.542425094393248; phase_crossover=2.23606797749979", 1},
        {"6/(s+1)^3", "gain_margin", R"({"num":[6],"den":[1,3,3,1]})", "SOLVED",
         "gain_margin=1.3333333333333333; gain_margin_db=2.498774732165999; phase_crossover=1.7320508075688772",
         1},
        {"100/(s+1)^3 below one", "gain_margin", R"({"num":[100],"den":[1,3,3,1]})", "SOLVED",
         "gain_margin=0.08; gain_margin_db=-21.93820026016113; phase_crossover=1.7320508075688772", 1},
        // The crossover stays at sqrt(5) and the margin is den[1] / 2 (exact: G(j sqrt 5) = -2 / den[1]). At
        // the double nearest sqrt(5), Im D cancels to about 1e-15, far above Re D = -5 den[1]: G's own phase
        // says -90 degrees there, and only the crossing condition resolves the margin.
        {"a real part below the rounding of the imaginary one", "gain_margin",
         R"({"num":[10],"den":[1,1e-30,5,0]})", "SOLVED",
         "gain_margin=5.0000000000000004e-31; gain_margin_db=-606.0205999132796; phase_crossover=2.23606797749979"},
        // With a numerator of its own phase the same pole at 1e-30 off the axis puts the crossing within
        // 1e-28 of sqrt(5), and G swings through decades between neighbouring doubles: the true margin is
        // 1 / 6e30 (50 digits), which no double w gives.
        {"a crossing closer to a pole than doubles resolve", "gain_margin",
         R"({"num":[3550,30],"den":[1,1e-30,5,0]})", "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: the gain at the phase crossover cannot be resolved: G(s) has "
         "a pole too close to the imaginary axis there."},
        {"a real part at 1e-300", "gain_margin", R"({"num":[10],"den":[1,1e-300,5,0]})", "SOLVED",
         "gain_margin=5.0000000000000001e-301; gain_margin_db=-6006.0205999132795; phase_crossover=2.23606797749979"},
        // den a c b 0 with c from 1e-12 to 1e-7: the crossover at sqrt(b / a) and the margin c b / (a num),
        // decimal at 50 digits. G's phase turns a half turn within c of the crossover, faster than the
        // polish's differences follow: its steps there must not leave the root the root finder gives.
        {"a real part at 1e-12", "gain_margin", R"({"num":"1","den":"2, 1e-12, 5, 0"})", "SOLVED",
         "gain_margin=2.5e-12; gain_margin_db=-232.04119982655925; phase_crossover=1.5811388300841898"},
        {"a real part at 1e-10", "gain_margin", R"({"num":"1","den":"2, 1e-10, 5, 0"})", "SOLVED",
         "gain_margin=2.5e-10; gain_margin_db=-192.04119982655925; phase_crossover=1.5811388300841898"},
        {"a real part at 1e-8", "gain_margin", R"({"num":"1","den":"2, 1e-8, 5, 0"})", "SOLVED",
         "gain_margin=2.5000000000000002e-08; gain_margin_db=-152.04119982655925; "
         "phase_crossover=1.5811388300841898"},
        {"a real part at 1e-7", "gain_margin", R"({"num":"1","den":"2, 1e-7, 5, 0"})", "SOLVED",
         "gain_margin=2.5e-07; gain_margin_db=-132.04119982655925; phase_crossover=1.5811388300841898"},
        {"a real part at 1e-9 over a leading 3", "gain_margin", R"({"num":"1","den":"3, 1e-9, 7, 0"})",
         "SOLVED",
         "gain_margin=2.3333333333333335e-09; gain_margin_db=-172.6404642941081; "
         "phase_crossover=1.5275252316519468"},
        {"a real part at 1e-11 over a numerator of 2", "gain_margin", R"({"num":"2","den":"1, 1e-11, 4, 0"})",
         "SOLVED", "gain_margin=2e-11; gain_margin_db=-213.97940008672037; phase_crossover=2.0"},
        // The crossover at sqrt(5e300), whose cube leaves the range: the margin 6 w^2 / 10.
        {"a crossover at 2.2e150", "gain_margin", R"({"num":[10],"den":[1e-300,6,5,0]})", "SOLVED",
         "gain_margin=3e300; gain_margin_db=6009.542425094393; phase_crossover=2.2360679774997896e150"},
        // Re(N conj D) at the crossing is 1e-300 times -5e-30, below every double, and 1e300 times the
        // crossing condition's 1e-30 w^3 passes the largest: the margins are 5e270 and 6 w^2 / 1e300.
        {"a numerator of 1e-300", "gain_margin", R"({"num":[1e-300],"den":[1,1e-30,5,0]})", "SOLVED",
         "gain_margin=5.000000000000001e270; gain_margin_db=5413.9794000867205; phase_crossover=2.23606797749979"},
        {"a numerator of 1e300", "gain_margin", R"({"num":[1e300],"den":[1e-30,6,5,0]})", "SOLVED",
         "gain_margin=2.9999999999999995e-269; gain_margin_db=-5370.457574905607; "
         "phase_crossover=2236067977499789.5"},
        // den a c b 0: the crossover at sqrt(b / a) and the margin c b / (a num), exact in fractions. At
        // the double nearest the crossover Im D is a rounding residue near 1e-16, far above Re D = -c b / a,
        // and num times Re D is below every double: G's own parts cannot give the margin, nor its sign.
        {"a numerator of 1e-300 over a leading 2", "gain_margin",
         R"({"num":"+1e-300","den":"2, 1e-30, 5, 0"})", "SOLVED",
         "gain_margin=2.5000000000000004e270; gain_margin_db=5407.958800173441; "
         "phase_crossover=1.5811388300841898"},
        {"a numerator of 1e-300 and a real part at 1e-200", "gain_margin",
         R"({"num":[1e-300],"den":[2,1e-200,5,0]})", "SOLVED",
         "gain_margin=2.5e100; gain_margin_db=2007.9588001734407; phase_crossover=1.5811388300841898"},
        {"a margin of normal size from two tiny coefficients", "gain_margin",
         R"({"num":[1e-300],"den":[2,1e-300,5,0]})", "SOLVED",
         "gain_margin=2.5; gain_margin_db=7.9588001734407525; phase_crossover=1.5811388300841898"},
        {"a numerator of 1e-100 and a real part at 1e-250", "gain_margin",
         R"({"num":[1e-100],"den":[2,1e-250,5,0]})", "SOLVED",
         "gain_margin=2.5e-150; gain_margin_db=-2992.041199826559; phase_crossover=1.5811388300841898"},
        {"a numerator of 1e-300 at w = 1", "gain_margin", R"({"num":[1e-300],"den":[1,1e-30,1,0]})", "SOLVED",
         "gain_margin=1e270; gain_margin_db=5400.0; phase_crossover=1.0"},
        // Coefficients all near 1e-300 or 1e300, whose products leave the range, and crossovers at 2.2e-150
        // .. 1e-300, whose powers leave it: den a c b 0 as above.
        {"every coefficient near 1e-300", "gain_margin", R"({"num":[1e-300],"den":[2e-300,1e-300,5e-300,0]})",
         "SOLVED", "gain_margin=2.5; gain_margin_db=7.958800173440752; phase_crossover=1.5811388300841895"},
        {"every coefficient near 1e300", "gain_margin", R"({"num":[1e300],"den":[2e300,1e300,5e300,0]})",
         "SOLVED", "gain_margin=2.5; gain_margin_db=7.9588001734407525; phase_crossover=1.5811388300841898"},
        {"a denominator near 1e-300 alone", "gain_margin", R"({"num":[1],"den":[2e-300,1e-300,5e-300,0]})",
         "SOLVED",
         "gain_margin=2.5e-300; gain_margin_db=-5992.041199826559; phase_crossover=1.5811388300841895"},
        {"a crossover at 2.2e-150", "gain_margin", R"({"num":[10],"den":[1e300,6,5,0]})", "SOLVED",
         "gain_margin=2.9999999999999996e-300; gain_margin_db=-5990.457574905607; "
         "phase_crossover=2.2360679774997898e-150"},
        {"a crossover at 1e-300", "gain_margin", R"({"num":[1e-300],"den":[1e300,1,1e-300,0]})", "SOLVED",
         "gain_margin=1e-300; gain_margin_db=-6000.0; phase_crossover=1e-300"},
        {"a crossover at 1e-10", "gain_margin", R"({"num":[1e-20],"den":[1,1e-10,1e-20,0]})", "SOLVED",
         "gain_margin=1e-10; gain_margin_db=-200.0; phase_crossover=1e-10"},
        // 6 w^2 / num at w = sqrt(5e-300): 3e-279, and 3e-309 and 3e-329 below the normal doubles.
        {"a crossover at 2.2e-150 over a numerator of 1e-20", "gain_margin",
         R"({"num":[1e-20],"den":[1e300,6,5,0]})", "SOLVED",
         "gain_margin=3e-279; gain_margin_db=-5570.4575749056075; phase_crossover=2.2360679774997898e-150"},
        {"a margin below the normal doubles", "gain_margin", R"({"num":[1e10],"den":[1e300,6,5,0]})",
         "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: with these inputs, gain_margin comes out at about 1e-309, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"a margin below every double at a crossover of 2.2e-150", "gain_margin",
         R"({"num":[1e30],"den":[1e300,6,5,0]})", "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: with these inputs, gain_margin comes out at about 1e-329, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        // Coefficients 300 or more decades apart, so that the crossover's powers and G there leave the
        // range together: den a c b 0 as above, found about the crossover itself.
        {"a numerator of 1e-300 over den 1e30 6 5 0", "gain_margin", R"({"num":[1e-300],"den":[1e30,6,5,0]})",
         "SOLVED",
         "gain_margin=3e+271; gain_margin_db=5429.542425094393; phase_crossover=2.23606797749979e-15"},
        {"a crossover at 1e-150 over a numerator of 1e-300", "gain_margin",
         R"({"num":[1e-300],"den":[1,1e-300,1e-300,0]})", "SOLVED",
         "gain_margin=1e-300; gain_margin_db=-6000.0; phase_crossover=1e-150"},
        // Coefficients 450 and 600 decades apart: the check's crossing condition on N and D normalised alone
        // loses den[0] below the doubles.
        {"a crossover at 1.6e225", "gain_margin", R"({"num":[1e300],"den":[2e-300,1e-300,5e150,0]})",
         "SOLVED",
         "gain_margin=2.5e-150; gain_margin_db=-2992.041199826559; phase_crossover=1.5811388300841897e+225"},
        {"a crossover at 1.6e300", "gain_margin", R"({"num":[1e300],"den":[2e-300,1e-300,5e300,0]})",
         "SOLVED",
         "gain_margin=2.5; gain_margin_db=7.9588001734407525; phase_crossover=1.5811388300841897e+300"},
        {"a crossover at 1.6e225 over a numerator of 1", "gain_margin",
         R"({"num":[1],"den":[2e-300,1e-300,5e150,0]})", "SOLVED",
         "gain_margin=2.5e+150; gain_margin_db=3007.958800173441; phase_crossover=1.5811388300841897e+225"},
        {"a crossover at 1.6e150 over a numerator of 1e300", "gain_margin",
         R"({"num":[1e300],"den":[2e-300,1e100,5,0]})", "SOLVED",
         "gain_margin=2.5e+100; gain_margin_db=2007.9588001734407; phase_crossover=1.5811388300841897e+150"},
        {"a crossover at 1.6e225 over a numerator of 1e300", "gain_margin",
         R"({"num":[1e300],"den":[2e-300,1e100,5e150,0]})", "SOLVED",
         "gain_margin=2.4999999999999998e+250; gain_margin_db=5007.958800173441; "
         "phase_crossover=1.5811388300841897e+225"},
        // den[1] 450 and 600 decades below den[2]: Re D is lost below the doubles once D is scaled by its
        // largest term, and is taken from the coefficients as given.
        {"a crossover at 1.6e75 over a real part of 1e-300 w^2", "gain_margin",
         R"({"num":[1],"den":[2,1e-300,5e150,0]})", "SOLVED",
         "gain_margin=2.5e-150; gain_margin_db=-2992.041199826559; phase_crossover=1.5811388300841896e+75"},
        {"a crossover at 1.6e150 over a real part of 1e-300 w^2", "gain_margin",
         R"({"num":[1e300],"den":[2,1e-300,5e300,0]})", "SOLVED",
         "gain_margin=2.5e-300; gain_margin_db=-5992.041199826559; phase_crossover=1.5811388300841897e+150"},
        {"a margin of 2.5e450 at 1.6e225", "gain_margin", R"({"num":[1e-300],"den":[2e-300,1e-300,5e150,0]})",
         "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: with these inputs, gain_margin is beyond the range of numbers "
         "this program can represent (about 1.8e308)."},
        {"a margin of 3e-329 at 2.2e-15", "gain_margin", R"({"num":[1e300],"den":[1e30,6,5,0]})",
         "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: with these inputs, gain_margin comes out at about 1e-329, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"a margin of 1e-601 at 1e-150", "gain_margin", R"({"num":[10],"den":[1,1e-300,1e-300,0]})",
         "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: with these inputs, gain_margin comes out at about 1e-601, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"a margin past the largest double", "gain_margin", R"({"num":[1e-300],"den":[2,1e10,5,0]})",
         "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: with these inputs, gain_margin is beyond the range of numbers "
         "this program can represent (about 1.8e308)."},
        {"a margin below every double", "gain_margin", R"({"num":[1e30],"den":[1,1e-300,5,0]})",
         "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: with these inputs, gain_margin comes out at about 1e-329, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"no phase crossover", "gain_margin", R"({"num":[4],"den":[1,2,0]})", "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: the phase never reaches -180 degrees, so the gain margin is "
         "infinite: this capability needs exactly one phase crossover."},
        {"only in the limit w -> 0", "gain_margin", R"({"num":[1],"den":[1,1,1,0,0]})", "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: the phase never reaches -180 degrees, so the gain margin is "
         "infinite: this capability needs exactly one phase crossover."},
        {"conditionally stable", "gain_margin", R"({"num":[1,2,1],"den":[1,20,100,0,0,0]})", "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: the phase crosses -180 degrees 2 times: this capability "
         "needs exactly one phase crossover."},
        // G passes through the origin where N(jw) = 0 (w = 1/sqrt(2), and w = 2): its phase jumps a half
        // turn there without crossing the negative real axis, and 1/|G| is no margin. A sweep of G in
        // python3 finds the crossings at 0.727 and 3.08 of the second.
        {"through the origin", "gain_margin", R"({"num":[2,0,1],"den":[6,1,1,1]})", "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: the phase never reaches -180 degrees, so the gain margin is "
         "infinite: this capability needs exactly one phase crossover."},
        // (s + 1)(s^2 + 5): the phase jumps from -66 to -246 degrees through the pole at sqrt(5), where G is
        // infinite; the margin there would be 0, -inf dB.
        {"a crossing on a pole of the imaginary axis", "gain_margin", R"({"num":[82],"den":[1,1,5,5]})",
         "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: G(s) has a pole on the imaginary axis at this frequency."},
        // With a numerator of its own phase the crossing on such a pole falls between doubles, where the
        // margin is not 0 and G is far from resolved: the pole is found on the axis exactly, from the common
        // roots of Re D(jw) and Im D(jw). 1e-30 off the axis, it is a pole too close to it (above).
        {"a crossing on a pole of the axis at 1/sqrt(6)", "gain_margin", R"({"num":[21,5,1],"den":[6,0,1]})",
         "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: G(s) has a pole on the imaginary axis at this frequency."},
        {"a crossing on a pole of the axis at sqrt(5)", "gain_margin", R"({"num":[3550,30],"den":[1,1,5,5]})",
         "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: G(s) has a pole on the imaginary axis at this frequency."},
        // (6 s^2 + 1)^2 is positive real on the axis but at its double pole, so G's phase is that of
        // 1 - 21 w^2 + 5 j w, between 0 and 180 degrees: the double root of the crossing condition at the
        // pole is no crossing (python3: a sweep of the phase).
        {"a double pole of the axis, which the phase does not cross", "gain_margin",
         R"({"num":[21,5,1],"den":[36,0,12,0,1]})", "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: the phase never reaches -180 degrees, so the gain margin is "
         "infinite: this capability needs exactly one phase crossover."},
        {"through the origin between two crossings", "gain_margin",
         R"({"num":[1,0,4],"den":[1,5,10,10,5,1]})", "INVALID_INPUT",
         "Gain margin and phase-crossover frequency: the phase crosses -180 degrees 2 times: this capability "
         "needs exactly one phase crossover."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// Crossings that the coefficients as written put at an exact w^2: each output is the double nearest its
// exact value, bit for bit (python3: fractions for w^2, the margin -Re(N conj D) / |N|^2 and G's parts
// there, decimal at 60 digits for the roots, logarithms and angles). Loops whose crossing polynomial has
// no rational root keep the search's answer (the values it gave before, within 1e-15 of decimal's).
TEST(FrequencyResponse, MarginsAtExactCrossingsRoundOnce) {
    const ExactOutputs cases[] = {
        {"1/(s(s+1)(s+2))",
         "gain_margin",
         R"({"num":[1],"den":[1,3,2,0]})",
         {{"gain_margin", 6.0},
          {"gain_margin_db", 15.563025007672872},
          {"phase_crossover", 1.4142135623730951}}},
        {"2/(s(s+1)(s+2))",
         "gain_margin",
         R"({"num":[2],"den":[1,3,2,0]})",
         {{"gain_margin", 3.0},
          {"gain_margin_db", 9.542425094393248},
          {"phase_crossover", 1.4142135623730951}}},
        {"6/(s(s+1)(s+2)) on the Routh limit",
         "gain_margin",
         R"({"num":[6],"den":[1,3,2,0]})",
         {{"gain_margin", 1.0}, {"gain_margin_db", 0.0}, {"phase_crossover", 1.4142135623730951}}},
        {"10/(s(s+1)(s+5))",
         "gain_margin",
         R"({"num":[10],"den":[1,6,5,0]})",
         {{"gain_margin", 3.0},
          {"gain_margin_db", 9.542425094393248},
          {"phase_crossover", 2.23606797749979}}},
        {"20/(s(s+1)(s+5))",
         "gain_margin",
         R"({"num":[20],"den":[1,6,5,0]})",
         {{"gain_margin", 1.5},
          {"gain_margin_db", 3.5218251811136247},
          {"phase_crossover", 2.23606797749979}}},
        {"6/(s+1)^3",
         "gain_margin",
         R"({"num":[6],"den":[1,3,3,1]})",
         {{"gain_margin", 1.3333333333333333},
          {"gain_margin_db", 2.498774732165999},
          {"phase_crossover", 1.7320508075688772}}},
        {"8/(s+1)^3 on the limit",
         "gain_margin",
         R"({"num":[8],"den":[1,3,3,1]})",
         {{"gain_margin", 1.0}, {"gain_margin_db", 0.0}, {"phase_crossover", 1.7320508075688772}}},
        {"1/(s(s^2+s+4))",
         "gain_margin",
         R"({"num":[1],"den":[1,1,4,0]})",
         {{"gain_margin", 4.0}, {"gain_margin_db", 12.041199826559248}, {"phase_crossover", 2.0}}},
        {"a real part at 1e-9 over a leading 3",
         "gain_margin",
         R"({"num":[1],"den":[3,1e-9,7,0]})",
         {{"gain_margin", 2.333333333333333e-09},
          {"gain_margin_db", -172.6404642941081},
          {"phase_crossover", 1.5275252316519468}}},
        {"every coefficient near 1e-300",
         "gain_margin",
         R"({"num":[1e-300],"den":[2e-300,1e-300,5e-300,0]})",
         {{"gain_margin", 2.5},
          {"gain_margin_db", 7.9588001734407525},
          {"phase_crossover", 1.5811388300841898}}},
        {"0.02/(s+0.1)^2",
         "phase_margin",
         R"({"num":[0.02],"den":[1,0.2,0.01]})",
         {{"phase_margin", 90.0}, {"gain_crossover", 0.1}}},
        {"6/(s(s+1)(s+2)) on the Routh limit",
         "phase_margin",
         R"({"num":[6],"den":[1,3,2,0]})",
         {{"phase_margin", 0.0}, {"gain_crossover", 1.4142135623730951}}},
        {"8/(s+1)^3 on the limit",
         "phase_margin",
         R"({"num":[8],"den":[1,3,3,1]})",
         {{"phase_margin", 0.0}, {"gain_crossover", 1.7320508075688772}}},
        {"2/(s+1)^2",
         "phase_margin",
         R"({"num":[2],"den":[1,2,1]})",
         {{"phase_margin", 90.0}, {"gain_crossover", 1.0}}},
        {"2/(s+1)",
         "phase_margin",
         R"({"num":[2],"den":[1,1]})",
         {{"phase_margin", 120.0}, {"gain_crossover", 1.7320508075688772}}},
        // no rational root (w^2 = 3 - 2 sqrt 2 and (1 + sqrt 17) / 2 for the phase crossings; w^4 + 4 w^2 -
        // 16, w^4 + 100 w^2 - 10^4 and cubics in w^2 without one for the gain crossings): the search's
        // answers for the gain margins, up to 4 units of the last place from decimal's; the phase margins
        // and their crossovers the doubles nearest the crossing's root (mpmath at 96 digits)
        {"5/(s(s+1)^4), crossing at sqrt(2) - 1",
         "gain_margin",
         R"({"num":[5],"den":[1,4,6,4,1,0]})",
         {{"gain_margin", 0.11370849898476039},
          {"gain_margin_db", -18.884141467153288},
          {"phase_crossover", 0.41421356237309503}}},
        {"(s+1)/(s^4+2s^3+3s^2+4s)",
         "gain_margin",
         R"({"num":[1,1],"den":[1,2,3,4,0]})",
         {{"gain_margin", 1.1231056256176606},
          {"gain_margin_db", 1.0084120524904248},
          {"phase_crossover", 1.600485180440241}}},
        {"4/(s(s+2))",
         "phase_margin",
         R"({"num":[4],"den":[1,2,0]})",
         {{"phase_margin", 51.82729237298775}, {"gain_crossover", 1.5723027555148466}}},
        {"100/(s(s+10))",
         "phase_margin",
         R"({"num":[100],"den":[1,10,0]})",
         {{"phase_margin", 51.82729237298775}, {"gain_crossover", 7.861513777574233}}},
        {"10/(s(s+1)(s+5))",
         "phase_margin",
         R"({"num":[10],"den":[1,6,5,0]})",
         {{"phase_margin", 25.389823263353765}, {"gain_crossover", 1.2270638838477832}}},
        {"1/(s(s+1)(s+2))",
         "phase_margin",
         R"({"num":[1],"den":[1,3,2,0]})",
         {{"phase_margin", 53.410786177699194}, {"gain_crossover", 0.44574795963189456}}},
        {"2/(s(s+1)(s+2))",
         "phase_margin",
         R"({"num":[2],"den":[1,3,2,0]})",
         {{"phase_margin", 32.61309704777443}, {"gain_crossover", 0.7493682758222624}}},
    };
    for (const auto& c : cases) expect_exact_outputs(c);
}

// The polish on a smooth crossing and on one steeper than its differences follow: 1e10 (x - 1) held to
// [-1, 1], whose difference over h = 1e-7 x is 1 / h, so that the step from 2 ulps above 1 lands 1000
// times further off. It returns the candidate, whose residual no step improves on; on x^2 - 2 it reaches
// sqrt(2) to its last place.
TEST(FrequencyResponse, NewtonPolishNeverLeavesALargerResidual) {
    const auto from_double = [](double (*f)(double)) -> ee::CrossingFunction {
        return [f](const RuntimeValue& w) -> tn::ValueResult {
            TN_TRY(double x, tn::value_to_f64(w));
            return RuntimeValue::floating(f(x));
        };
    };
    const struct {
        const char* name;
        double (*f)(double);
        double start, expected;
    } cases[] = {
        {"x^2 - 2", [](double x) { return x * x - 2.0; }, 1.4, 1.4142135623730951},
        {"steeper than its differences", [](double x) { return std::clamp(1e10 * (x - 1.0), -1.0, 1.0); },
         1.0000000000000004, 1.0000000000000004},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto polished = ee::newton_polish(from_double(c.f), RuntimeValue::floating(c.start));
        ASSERT_TRUE(polished);
        const double x = polished->float_value();
        EXPECT_NEAR(x, c.expected, 2.3e-16 * c.expected);
        EXPECT_LE(std::fabs(c.f(x)), std::fabs(c.f(c.start)));
    }
}

// 1e-300 / (2 s^3 + 1e-30 s^2 + 5 s): the margin 2.5e270 at w = sqrt(5/2), where |G|^2 is 1e-568. The check
// passes the right outputs and withholds a margin 4 % off, a crossover away from it and the margin of
// another den.
TEST(FrequencyResponse, GainMarginCheckBelowTheRangeOfG) {
    const auto outputs = [](double gm, double db, double w) {
        std::vector<tn::DictItem> items;
        items.emplace_back(tn::make_str("gain_margin"), RuntimeValue::floating(gm));
        items.emplace_back(tn::make_str("gain_margin_db"), RuntimeValue::floating(db));
        items.emplace_back(tn::make_str("phase_crossover"), RuntimeValue::floating(w));
        return tn::make_dict(std::move(items));
    };
    const auto residual = [](const tn::ValueResult& r) {
        if (!r) return std::nan("");
        const auto x = tn::value_to_f64(*r);
        return x ? *x : std::nan("");
    };
    std::vector<tn::DictItem> items;
    items.emplace_back(tn::make_str("num"), tn::make_float_list(std::vector<double>{1e-300}));
    items.emplace_back(tn::make_str("den"), tn::make_float_list(std::vector<double>{2, 1e-30, 5, 0}));
    const RuntimeValue inputs = tn::make_dict(std::move(items));
    const struct {
        const char* name;
        double gm, db, w;
        bool passes;
    } cases[] = {
        {"right", 2.5000000000000004e270, 5407.958800173441, 1.5811388300841898, true},
        {"a margin 4 % off", 2.6e270, 5408.299466959416, 1.5811388300841898, false},
        {"another frequency", 2.5000000000000004e270, 5407.958800173441, 1.6, false},
        {"the margin of den 1 1e-30 5 0", 5.000000000000001e270, 5413.9794000867205, 1.5811388300841898,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double r = residual(ee::gain_margin_check(inputs, outputs(c.gm, c.db, c.w)));
        if (c.passes)
            EXPECT_LE(r, 1e-12);
        else
            EXPECT_GT(r, 1e-4);
    }
}

}  // namespace
