// The transient capabilities through solve_json: the worked examples, the
// refusals in their order, and the cases that cancellation, a logarithm of a
// rounded fraction or a difference quotient would get wrong. Expected values
// are mpmath at 50 digits from the closed forms (the series RLC circuit's slow
// root as omega0^2 / s2), rounded to 17 digits.
#include <gtest/gtest.h>

#include <string>

#include "ee_test_support.hpp"

namespace {

using ee_test::expect_solve;
using ee_test::SolveCase;

TEST(FirstOrderTransient, WorkedValuesAndRefusals) {
    const SolveCase cases[] = {
        {"worked example", "first_order_transient", R"({"V0":"0 V","Vf":"10 V","tau":"1 ms","t":"2 ms"})",
         "SOLVED", "v=8.6466471676338731; fraction_complete=0.86466471676338731"},
        {"falling", "first_order_transient", R"({"V0":"10 V","Vf":"0 V","tau":"1 s","t":"1 s"})", "SOLVED",
         "v=3.6787944117144232; fraction_complete=0.63212055882855768"},
        // The fraction checked against the time through a logarithm of 1 - fraction failed these.
        {"25 time constants", "first_order_transient", R"({"V0":"0 V","Vf":"10 V","tau":"1 ms","t":"25 ms"})",
         "SOLVED", "v=9.9999999998611206; fraction_complete=0.99999999998611206"},
        {"40 time constants", "first_order_transient", R"({"V0":"0 V","Vf":"10 V","tau":"1 ms","t":"40 ms"})",
         "SOLVED", "v=10.0; fraction_complete=1.0"},
        // 1 - exp(-1e-9) keeps seven digits; the growth from V0 by -expm1 keeps them all.
        {"a nanosecond of a second", "first_order_transient",
         R"({"V0":"0 V","Vf":"10 V","tau":"1 s","t":"1 ns"})", "SOLVED",
         "v=9.9999999950000006e-9; fraction_complete=9.9999999950000006e-10"},
        {"at the switching", "first_order_transient", R"({"V0":"0.1 V","Vf":"10 V","tau":"1 s","t":"0 s"})",
         "SOLVED", "v=0.1; fraction_complete=0.0"},
        {"equal levels", "first_order_transient", R"({"V0":"5 V","Vf":"5 V","tau":"1 s","t":"1 s"})",
         "SOLVED", "v=5.0; fraction_complete=0.63212055882855768"},
        {"tau zero", "first_order_transient", R"({"V0":"0 V","Vf":"10 V","tau":"0 ms","t":"2 ms"})",
         "INVALID_INPUT", "First-order (RC or RL) transient response: tau must be positive."},
        {"tau before t", "first_order_transient", R"({"V0":"0 V","Vf":"10 V","tau":"-1 ms","t":"-2 ms"})",
         "INVALID_INPUT", "First-order (RC or RL) transient response: tau must be positive."},
        {"negative time", "first_order_transient", R"({"V0":"0 V","Vf":"10 V","tau":"1 ms","t":"-2 ms"})",
         "INVALID_INPUT", "First-order (RC or RL) transient response: the time must be zero or positive."},
        {"a change past the range", "first_order_transient",
         R"({"V0":"1e308 V","Vf":"-1e308 V","tau":"1 s","t":"1 s"})", "INVALID_INPUT",
         "First-order (RC or RL) transient response: with these inputs, a value in the calculation is beyond the "
         "range of numbers this program can represent (about 1.8e308)."},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(FirstOrderTimeToValue, WorkedValuesAndRefusals) {
    const SolveCase cases[] = {
        {"worked example", "first_order_time_to_value", R"({"V0":"0 V","Vf":"10 V","tau":"2 ms","v":"5 V"})",
         "SOLVED", "t=0.0013862943611198906; time_constants=0.69314718055994531"},
        {"template", "first_order_time_to_value", R"({"V0":"0 V","Vf":"10 V","tau":"2 ms","v":"6.32 V"})",
         "SOLVED", "t=0.0019993446816264124; time_constants=0.9996723408132062"},
        {"template's check", "first_order_time_to_value",
         R"({"V0":"0 V","Vf":"10 V","tau":"2 ms","v":"8.758 V"})", "SOLVED",
         "t=0.004171724218965516; time_constants=2.085862109482758"},
        {"falling", "first_order_time_to_value", R"({"V0":"10 V","Vf":"0 V","tau":"1 s","v":"1e-7 V"})",
         "SOLVED", "t=18.420680743952366; time_constants=18.420680743952366"},
        // From 1 - frac the time would be 64.474 ms: the distance still left keeps its digits.
        {"close to Vf", "first_order_time_to_value",
         R"({"V0":"0 V","Vf":"10 V","tau":"2 ms","v":"9.9999999999999 V"})", "SOLVED",
         "t=0.064482890499392435; time_constants=32.241445249696217"},
        {"at V0", "first_order_time_to_value", R"({"V0":"0 V","Vf":"10 V","tau":"2 ms","v":"0 V"})", "SOLVED",
         "t=0.0; time_constants=0.0"},
        {"never reached", "first_order_time_to_value", R"({"V0":"0 V","Vf":"10 V","tau":"2 ms","v":"12 V"})",
         "INVALID_INPUT",
         "Time for a first-order response to reach a value: the value is never reached: it must lie between V0 "
         "and Vf (Vf itself only as t goes to infinity)."},
        {"Vf itself", "first_order_time_to_value", R"({"V0":"0 V","Vf":"10 V","tau":"2 ms","v":"10 V"})",
         "INVALID_INPUT",
         "Time for a first-order response to reach a value: the value is never reached: it must lie between V0 "
         "and Vf (Vf itself only as t goes to infinity)."},
        {"nothing changes", "first_order_time_to_value", R"({"V0":"3 V","Vf":"3 V","tau":"2 ms","v":"3 V"})",
         "INVALID_INPUT",
         "Time for a first-order response to reach a value: the initial and final values are equal: nothing "
         "changes."},
        {"tau first", "first_order_time_to_value", R"({"V0":"3 V","Vf":"3 V","tau":"0 s","v":"3 V"})",
         "INVALID_INPUT", "Time for a first-order response to reach a value: tau must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// A fraction of the change below the normal doubles, or below every double: t = tau (v - V0) / (Vf - V0) in
// exact fractions of the inputs' doubles (python3); the time constants, subnormal, against 1e-300.
TEST(FirstOrderTimeToValue, FractionBelowTheNormalDoubles) {
    const SolveCase cases[] = {
        {"1e-320 V of 10 V over 1e300 s", "first_order_time_to_value",
         R"({"V0":0,"Vf":10,"tau":1e300,"v":1e-320})", "SOLVED",
         "t=9.9998886718268307e-22; time_constants=9.9998886718268e-322", 1e-300},
        {"5e-324 V of 10 V over 1.7e308 s", "first_order_time_to_value",
         R"({"V0":0,"Vf":10,"tau":1.7e308,"v":5e-324})", "SOLVED",
         "t=8.3991159793011907e-17; time_constants=4.9406564584124654e-325", 1e-300},
    };
    for (const auto& c : cases) expect_solve(c);
}

constexpr const char* rlc_name = "Step response of a series RLC circuit: ";

std::string rlc_refusal(const char* sentence) {
    return std::string(rlc_name) + sentence + ".";
}

TEST(SeriesRlcStep, WorkedValuesInEachRegime) {
    const SolveCase cases[] = {
        {"declared example", "series_rlc_step",
         R"({"R":"10 ohm","L":"0.1 H","C":"100 uF","V":"12 V","t":"5 ms"})", "SOLVED",
         "vC=10.414353454635378; i=0.29928539654120939; i_mA=299.28539654120939; alpha=50.0; "
         "omega0=316.22776601683792; zeta=0.15811388300841897; response=\"underdamped\""},
        // Near the step 1 - e (cos + ...) cancels; the power series keeps the digits.
        {"a microsecond after the step", "series_rlc_step",
         R"({"R":"10 ohm","L":"0.1 H","C":"100 uF","V":"12 V","t":"1 us"})", "SOLVED",
         "vC=5.999799955001899e-7; i=0.000119993998200095; i_mA=0.119993998200095; alpha=50.0; "
         "omega0=316.22776601683792; zeta=0.15811388300841897; response=\"underdamped\""},
        {"critically damped, R = 2 sqrt(L/C) in decimal", "series_rlc_step",
         R"({"R":"63.24555320336759 ohm","L":"0.1 H","C":"100 uF","V":"12 V","t":"5 ms"})", "SOLVED",
         "vC=5.6274574889925046; i=0.12344439665028866; i_mA=123.44439665028866; alpha=316.22776601683794; "
         "omega0=316.22776601683792; zeta=1.0000000000000001; response=\"critically damped\""},
        {"overdamped", "series_rlc_step", R"({"R":"200 ohm","L":"0.1 H","C":"100 uF","V":"12 V","t":"3 ms"})",
         "SOLVED",
         "vC=1.434914768841799; i=0.054038486761528764; i_mA=54.038486761528764; alpha=1000.0; "
         "omega0=316.22776601683792; zeta=3.1622776601683793; response=\"overdamped\""},
        // zeta about 1.9e4: -alpha + beta would cancel, and a step that follows the fast mode would drown
        // the slow one in rounding.
        {"strongly overdamped", "series_rlc_step",
         R"({"R":"47 kohm","L":"3.3 uH","C":"2.2 uF","V":"12 V","t":"0.1 s"})", "SOLVED",
         "vC=7.437874371950977; i=9.7066502790359364e-5; i_mA=0.097066502790359364; alpha=7121212121.2121208; "
         "omega0=371134.80951260272; zeta=19187.669651801562; response=\"overdamped\""},
        {"strongly overdamped, within the fast mode", "series_rlc_step",
         R"({"R":"47 kohm","L":"3.3 uH","C":"2.2 uF","V":"12 V","t":"0.1 ns"})", "SOLVED",
         "vC=5.4181968657095156e-9; i=0.00019386619511690663; i_mA=0.19386619511690663; "
         "alpha=7121212121.2121208; omega0=371134.80951260272; zeta=19187.669651801562; "
         "response=\"overdamped\""},
        {"underdamped at the step", "series_rlc_step",
         R"({"R":"10 ohm","L":"0.1 H","C":"100 uF","V":"12 V","t":"0 s"})", "SOLVED",
         "vC=0.0; i=0.0; i_mA=0.0; alpha=50.0; omega0=316.22776601683792; zeta=0.15811388300841897; "
         "response=\"underdamped\""},
        {"critically damped at the step", "series_rlc_step",
         R"({"R":"63.24555320336759 ohm","L":"0.1 H","C":"100 uF","V":"12 V","t":"0 s"})", "SOLVED",
         "vC=0.0; i=0.0; i_mA=0.0; alpha=316.22776601683794; omega0=316.22776601683792; zeta=1.0000000000000001; "
         "response=\"critically damped\""},
        {"overdamped at the step", "series_rlc_step",
         R"({"R":"200 ohm","L":"0.1 H","C":"100 uF","V":"12 V","t":"0 s"})", "SOLVED",
         "vC=0.0; i=0.0; i_mA=0.0; alpha=1000.0; omega0=316.22776601683792; zeta=3.1622776601683793; "
         "response=\"overdamped\""},
        {"long after the step", "series_rlc_step",
         R"({"R":"10 ohm","L":"0.1 H","C":"100 uF","V":"12 V","t":"100 s"})", "SOLVED",
         "vC=12.0; i=0.0; i_mA=0.0; alpha=50.0; omega0=316.22776601683792; zeta=0.15811388300841897; "
         "response=\"underdamped\""},
        {"zero step", "series_rlc_step", R"({"R":"10 ohm","L":"0.1 H","C":"100 uF","V":"0 V","t":"5 ms"})",
         "SOLVED",
         "vC=0.0; i=0.0; i_mA=0.0; alpha=50.0; omega0=316.22776601683792; zeta=0.15811388300841897; "
         "response=\"underdamped\""},
        {"negative step", "series_rlc_step",
         R"({"R":"10 ohm","L":"0.1 H","C":"100 uF","V":"-12 V","t":"5 ms"})", "SOLVED",
         "vC=-10.414353454635378; i=-0.29928539654120939; i_mA=-299.28539654120939; alpha=50.0; "
         "omega0=316.22776601683792; zeta=0.15811388300841897; response=\"underdamped\""},
        // omega_d t past the largest double after the oscillation has died away: no cos or sin needed.
        {"phase past the range, died away", "series_rlc_step",
         R"({"R":"1 uohm","L":"1e-10 H","C":"1e-290 F","V":"12 V","t":"1e160 s"})", "SOLVED",
         "vC=12.0; i=0.0; i_mA=0.0; alpha=5000.0; omega0=1e150; zeta=5e-147; response=\"underdamped\""},
        // 2L past the largest double, R / (2L) still normal: vC = V t^2 / (2LC) and i = V t / L at 50 digits.
        {"L next to the largest double", "series_rlc_step",
         R"({"R":"10 ohm","L":"1.7e308 H","C":"0.0001 F","V":"12 V","t":"0.005 s"})", "SOLVED",
         "vC=8.82352941176471e-309; i=3.52941176470587e-310; i_mA=3.5294117647058826e-307; "
         "alpha=2.941176470588235e-308; omega0=7.669649888473704e-153; zeta=3.8348249442368525e-156; "
         "response=\"underdamped\""},
    };
    for (const auto& c : cases) expect_solve(c);
}

// Two inputs at the ends of the range. An alpha below every double leaves zeta to R sqrt(C) / (2 sqrt(L));
// a capacitor voltage below every double is refused with its size (python3's decimal at 1400 digits over
// the inputs' doubles: 6.0e-332, 1.25e-331, 1.08e-595 and 1.07e-334 V) while the current may be in range.
TEST(SeriesRlcStep, TwoInputsAtTheEndsOfTheRange) {
    const auto below = [](const char* exponent) {
        return rlc_refusal(
            (std::string("with these inputs, vC comes out at about 1e") + exponent +
             ", smaller than the smallest number this program can represent (about 1e-308): it "
             "is effectively zero")
                .c_str());
    };
    const std::string e331 = below("-331"), e595 = below("-595"), e334 = below("-334");
    const SolveCase cases[] = {
        {"alpha below every double", "series_rlc_step",
         R"({"R":1e-30,"L":1e300,"C":0.0001,"V":12,"t":0.005})", "SOLVED",
         "vC=1.4999999999999998e-300; i=6e-302; i_mA=6e-299; alpha=0.0; omega0=1e-148; zeta=5e-183; "
         "response=\"underdamped\""},
        {"slow root below every double", "series_rlc_step",
         R"({"R":1e30,"L":0.1,"C":1e300,"V":12,"t":0.005})", "INVALID_INPUT", e331.c_str()},
        {"tiny step through a huge inductance", "series_rlc_step",
         R"({"R":10,"L":1e30,"C":0.0001,"V":1e-300,"t":0.005})", "INVALID_INPUT", e331.c_str()},
        {"within the fast mode of a huge resistance", "series_rlc_step",
         R"({"R":1e300,"L":0.1,"C":0.0001,"V":12,"t":1e-300})", "INVALID_INPUT", e595.c_str()},
        {"tiny step onto a huge capacitance", "series_rlc_step",
         R"({"R":10,"L":0.1,"C":1e30,"V":1e-300,"t":0.005})", "INVALID_INPUT", e334.c_str()},
    };
    for (const auto& c : cases) expect_solve(c);
}

// A step next to the largest double, where the check's di/dt (about V / L) passes it although L di/dt does
// not: the closed forms at 80 digits (python3's decimal) and, near the step, V t / L and V (omega0 t)^2 / 2
// in exact fractions of the inputs' doubles.
TEST(SeriesRlcStep, StepNextToTheLargestDouble) {
    const SolveCase cases[] = {
        {"overdamped by 1e-30 H", "series_rlc_step", R"({"R":10,"L":1e-30,"C":0.0001,"V":1.7e308,"t":0.005})",
         "SOLVED",
         "vC=1.6885454901015547e+308; i=1.1454509898445295e+305; i_mA=1.1454509898445295e+308; alpha=5e+30; "
         "omega0=1e+17; zeta=50000000000000.0; response=\"overdamped\""},
        {"1e-30 s after the step", "series_rlc_step", R"({"R":10,"L":0.01,"C":0.0001,"V":1.7e308,"t":1e-30})",
         "SOLVED",
         "vC=8.5000000000000001e+253; i=1.7000000000000001e+280; i_mA=1.7e+283; alpha=500.0; omega0=1000.0; "
         "zeta=0.5; response=\"underdamped\""},
        {"1e-310 s after the step", "series_rlc_step",
         R"({"R":10,"L":0.01,"C":0.0001,"V":1.7e308,"t":1e-310})", "SOLVED",
         "vC=8.4999999999999474e-307; i=1.6999999999999946; i_mA=1699.9999999999946; alpha=500.0; "
         "omega0=1000.0; zeta=0.5; response=\"underdamped\""},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(SeriesRlcStep, RefusalsInTheirOrder) {
    const std::string beyond = rlc_refusal(
        "with these inputs, a value in the calculation is beyond the range of numbers this program "
        "can represent (about 1.8e308)");
    const std::string step = rlc_refusal("the step voltage must be finite and the time zero or positive");
    const SolveCase cases[] = {
        {"R = 0", "series_rlc_step", R"({"R":"0 ohm","L":"0.1 H","C":"100 uF","V":"12 V","t":"5 ms"})",
         "INVALID_INPUT", "Step response of a series RLC circuit: R must be positive."},
        {"L before C", "series_rlc_step", R"({"R":"10 ohm","L":"-0.1 H","C":"0 uF","V":"12 V","t":"-5 ms"})",
         "INVALID_INPUT", "Step response of a series RLC circuit: L must be positive."},
        {"C", "series_rlc_step", R"({"R":"10 ohm","L":"0.1 H","C":"0 uF","V":"12 V","t":"-5 ms"})",
         "INVALID_INPUT", "Step response of a series RLC circuit: C must be positive."},
        {"negative time", "series_rlc_step",
         R"({"R":"10 ohm","L":"0.1 H","C":"100 uF","V":"12 V","t":"-5 ms"})", "INVALID_INPUT", step.c_str()},
        {"L C past the range", "series_rlc_step",
         R"({"R":"10 ohm","L":"1e200 H","C":"1e200 F","V":"12 V","t":"5 ms"})", "INVALID_INPUT",
         beyond.c_str()},
        {"L C below the normal doubles", "series_rlc_step",
         R"({"R":"10 ohm","L":"1e-200 H","C":"1e-200 F","V":"12 V","t":"5 ms"})", "INVALID_INPUT",
         beyond.c_str()},
        {"R / 2L past the range", "series_rlc_step",
         R"({"R":"1e300 ohm","L":"1e-100 H","C":"1 F","V":"12 V","t":"5 ms"})", "INVALID_INPUT",
         beyond.c_str()},
        // omega_d t past the largest double while the oscillation is alive: cos has no value to give.
        {"phase past the range", "series_rlc_step",
         R"({"R":"1e-300 ohm","L":"1 H","C":"1e-300 F","V":"12 V","t":"1e200 s"})", "INVALID_INPUT",
         beyond.c_str()},
        {"too many cycles", "series_rlc_step",
         R"({"R":"10 ohm","L":"0.1 H","C":"1e-30 F","V":"12 V","t":"5 ms"})", "INVALID_INPUT",
         "Step response of a series RLC circuit: at this time the oscillation has gone through too many cycles to "
         "compute its phase: give an earlier time."},
    };
    for (const auto& c : cases) expect_solve(c);
}

}  // namespace
