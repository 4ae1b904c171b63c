// Step-response specifications, phase margins, steady-state errors and the DC motor's operating point at
// textbook inputs, each the double nearest the exact formula on the inputs' doubles: expected values from
// python3 (fractions, and mpmath at 96 digits for roots, pi and exponentials), as the answer must hold them,
// to the last bit.
#include <gtest/gtest.h>

#include "ee_test_support.hpp"

namespace {

TEST(SecondOrderStepRoundedOnce, TextbookInputsGiveTheNearestDouble) {
    const ee_test::RoundedCase cases[] = {
        {"second_order_step", R"({"zeta":"0.8","wn":"15 rad/s"})",
         "percent_overshoot=1.516461986454656; overshoot=0.01516461986454656; peak_time=0.34906585039886595; damped_frequency=8.999999999999998"},
        {"second_order_step", R"({"zeta":"0.6","wn":"47 rad/s"})",
         "percent_overshoot=9.478022484215487; overshoot=0.09478022484215487; peak_time=0.08355299610611153; damped_frequency=37.6"},
        {"second_order_step", R"({"zeta":"0.9","wn":"440 rad/s"})",
         "percent_overshoot=0.152375582051941; overshoot=0.0015237558205194097; peak_time=0.016380245094219727; damped_frequency=191.79155351578962"},
        {"second_order_step", R"({"zeta":"0.5","wn":"10 rad/s"})",
         "percent_overshoot=16.303353482158048; overshoot=0.16303353482158048; peak_time=0.3627598728468436; damped_frequency=8.660254037844387"},
        {"dc_motor", R"({"V":"100 V","R":"2 ohm","Kt":"0.08","Ke":"0.1","T":"0.05","b":"0.0001"})",
         "speed=963.4146341463414; rpm=9199.932076287609; current=1.829268292682927; input_power=182.9268292682927; output_power=48.170731707317074; efficiency=0.2633333333333333"},
        {"dc_motor", R"({"V":"9 V","R":"2 ohm","Kt":"0.02","Ke":"0.08","T":"0.01","b":"0.0001"})",
         "speed=88.88888888888889; rpm=848.8263631567751; current=0.9444444444444444; input_power=8.5; output_power=0.8888888888888888; efficiency=0.10457516339869281"},
        {"dc_motor", R"({"V":"12 V","R":"2 ohm","Kt":"0.05","Ke":"0.05","T":"0.1","b":"0.0001"})",
         "speed=148.14814814814815; rpm=1414.710605261292; current=2.2962962962962963; input_power=27.555555555555554; output_power=14.814814814814815; efficiency=0.5376344086021505"},
    };
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

// The 10 % and 90 % times, the rise time between them and the 2 % settling time, each the double nearest
// the exact crossing of the response (mpmath's root at 96 digits from the answer's own time).
TEST(SecondOrderStepRoundedOnce, CrossingTimesAreTheNearestDouble) {
    const ee_test::RoundedCase cases[] = {
        {"second_order_step", R"({"zeta":"0.5","wn":"4 rad/s"})",
         "t10=0.12205732395184546; t90=0.5314505607839324; rise_time=0.4093932368320869; "
         "settling_time=2.0190872434819993"},
        {"second_order_step", R"({"zeta":"0.7","wn":"10 rad/s"})",
         "t10=0.050483514575400165; t90=0.26310370154639384; rise_time=0.2126201869709937; "
         "settling_time=0.5978792367400777"},
        {"second_order_step", R"({"zeta":"0.707","wn":"2.2 rad/s"})",
         "t10=0.22974350093634185; t90=1.2059740769555363; rise_time=0.9762305760191944; "
         "settling_time=2.7103900325843666"},
        {"second_order_step", R"({"zeta":"0.25","wn":"1.5 krad/s"})",
         "t10=0.0003125991561971746; t90=0.0011524287498678176; rise_time=0.0008398295936706431; "
         "settling_time=0.009411269414476457"},
        {"second_order_step", R"({"zeta":"0.15","wn":"50 rad/s"})",
         "t10=0.009231647379362282; t90=0.032266884425735456; rise_time=0.023035237046373173; "
         "settling_time=0.5173574754674287"},
        {"second_order_step", R"({"zeta":"0.9","wn":"6.8 rad/s"})",
         "t10=0.0768429566808789; t90=0.5008069869648614; rise_time=0.42396403028398244; "
         "settling_time=0.6911172042773547"},
    };
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

// Gain crossings whose w^2 is no fraction: the crossover and the margin there each the double nearest the
// exact crossing of the coefficients as written (mpmath's root of |N|^2 - |D|^2 at 96 digits).
TEST(PhaseMarginRoundedOnce, IrrationalCrossingsGiveTheNearestDouble) {
    const ee_test::RoundedCase cases[] = {
        {"phase_margin", R"({"num":"10, 5","den":"1, 2, 0, 0"})",
         "phase_margin=24.8776880995293; gain_crossover=2.8885804204641454"},
        {"phase_margin", R"({"num":"0.5","den":"1, 6, 5, 0"})",
         "phase_margin=83.17848382129851; gain_crossover=0.09948904732849395"},
        {"phase_margin", R"({"num":"7","den":"1, 5, 6"})",
         "phase_margin=136.37345065846475; gain_crossover=0.9659370443560247"},
        {"phase_margin", R"({"num":"1","den":"1, 2, 0, 0"})",
         "phase_margin=-18.973717764184887; gain_crossover=0.687629194402954"},
        {"phase_margin", R"({"num":"10","den":"1, 3, 3, 1"})",
         "phase_margin=-7.032600002712871; gain_crossover=1.9082947449523564"},
        {"phase_margin", R"({"num":"4","den":"0.5, 1, 0"})",
         "phase_margin=38.66828249253448; gain_crossover=2.4992421353753063"},
        {"phase_margin", R"({"num":"20","den":"2, 3, 1"})",
         "phase_margin=27.351717124672998; gain_crossover=3.0630097583606744"},
    };
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

// The error as one quotient of the lowest coefficients rounded once: D0 / (D0 + N0) for a step, D0 / N0 for
// a ramp (python3's fractions).
TEST(SteadyStateErrorRoundedOnce, LowestCoefficientsGiveTheNearestDouble) {
    const ee_test::RoundedCase cases[] = {
        {"steady_state_error", R"({"num":"10","den":"1, 5, 6","input":"step"})", "steady_state_error=0.375"},
        {"steady_state_error", R"({"num":"10","den":"1, 10, 101","input":"step"})",
         "steady_state_error=0.9099099099099099"},
        {"steady_state_error", R"({"num":"0.1","den":"1, 5, 6","input":"step"})",
         "steady_state_error=0.9836065573770492"},
        {"steady_state_error", R"({"num":"4","den":"1, 5, 6","input":"step"})", "steady_state_error=0.6"},
        {"steady_state_error", R"({"num":"100","den":"1, 5, 6","input":"step"})",
         "steady_state_error=0.05660377358490566"},
        {"steady_state_error", R"({"num":"7","den":"1, 5, 6","input":"step"})",
         "steady_state_error=0.46153846153846156"},
        {"steady_state_error", R"({"num":"3","den":"1, 11, 0","input":"ramp"})",
         "steady_state_error=3.6666666666666665"},
        {"steady_state_error", R"({"num":"5","den":"1, 9, 0","input":"ramp"})", "steady_state_error=1.8"},
        {"steady_state_error", R"({"num":"5","den":"1, 19, 0","input":"ramp"})", "steady_state_error=3.8"},
    };
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

}  // namespace
