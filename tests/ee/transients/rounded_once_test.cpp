// First-order responses at textbook inputs, each the double nearest the exact formula on the inputs' doubles:
// expected values from python3 (fractions, and mpmath at 96 digits for roots, pi and exponentials), as the
// answer must hold them, to the last bit.
#include <gtest/gtest.h>

#include "ee_test_support.hpp"

namespace {

TEST(FirstOrderRoundedOnce, TextbookInputsGiveTheNearestDouble) {
    const ee_test::RoundedCase cases[] = {
        {"first_order_transient", R"({"V0":"1 V","Vf":"10 V","tau":"470 ms","t":"415 us"})",
         "v=1.0079433011116168; fraction_complete=0.000882589012401877"},
        {"first_order_transient", R"({"V0":"12 V","Vf":"24 V","tau":"8 ms","t":"2.5 ms"})",
         "v=15.220612452640298; fraction_complete=0.2683843710533582"},
        {"first_order_transient", R"({"V0":"2 V","Vf":"5 V","tau":"75 ms","t":"3.3 us"})",
         "v=2.0001319970960427; fraction_complete=4.399903201419718e-5"},
        {"first_order_transient", R"({"V0":"0 V","Vf":"10 V","tau":"1 ms","t":"5 ms"})",
         "v=9.932620530009146; fraction_complete=0.9932620530009145"},
    };
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

}  // namespace
