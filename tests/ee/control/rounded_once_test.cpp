// Step-response specifications at textbook inputs, each the double nearest the exact formula on the inputs'
// doubles: expected values from python3 (fractions, and mpmath at 96 digits for roots, pi and exponentials),
// as the answer must hold them, to the last bit.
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
    };
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

}  // namespace
