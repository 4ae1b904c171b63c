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

// Each regime, near the step (the power series) and past it, vC and i each the double nearest the exact
// response, omega0 and zeta the nearest doubles of their exact roots.
TEST(SeriesRlcStepRoundedOnce, TextbookInputsGiveTheNearestDouble) {
    const ee_test::RoundedCase cases[] = {
        {"series_rlc_step", R"({"R":"5 ohm","L":"20 H","C":"0.1 uF","V":"24 V","t":"5 us"})",
         "vC=0.0001499997812501628; i=5.999983750017188e-06; i_mA=0.005999983750017188; omega0=707.1067811865476; "
         "zeta=0.00017677669529663688"},
        {"series_rlc_step", R"({"R":"20 ohm","L":"0.1 mH","C":"47 uF","V":"5 V","t":"10 ms"})",
         "vC=4.999886154211546; i=5.722894013942785e-06; i_mA=0.005722894013942785; omega0=14586.499149789455; "
         "zeta=6.855654600401044"},
        {"series_rlc_step", R"({"R":"10 ohm","L":"0.5 mH","C":"4.7 uF","V":"9 V","t":"0.5 ms"})",
         "vC=9.04257333459373; i=0.0026395165513794887; i_mA=2.6395165513794883; omega0=20628.424925175867; "
         "zeta=0.4847679857416329"},
        {"series_rlc_step", R"({"R":"15 ohm","L":"1 H","C":"220 mF","V":"24 V","t":"20 ms"})",
         "vC=0.019787715408686176; i=0.4145653825081472; i_mA=414.5653825081472; omega0=2.1320071635561044; "
         "zeta=3.517811819867572"},
        {"series_rlc_step", R"({"R":"10 ohm","L":"50 H","C":"47 mF","V":"12 V","t":"3 ms"})",
         "vC=2.2974121016979072e-05; i=0.0007197835837569882; i_mA=0.7197835837569883; omega0=0.6523280730534422; "
         "zeta=0.1532970971675589"},
        {"series_rlc_step", R"({"R":"15 ohm","L":"0.1 H","C":"0.47 uF","V":"24 V","t":"10 ms"})",
         "vC=29.9370971663676; i=0.020729458734204974; i_mA=20.729458734204975; omega0=4612.656040144425; "
         "zeta=0.016259612541509098"},
        {"series_rlc_step", R"({"R":"11 ohm","L":"0.1 H","C":"0.0001 F","V":"12 V","t":"5 ms"})",
         "vC=10.26493212619834; i=0.29267072181082765; i_mA=292.6707218108277; omega0=316.2277660168379; "
         "zeta=0.17392527130926086"},
    };
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

// Voltages far below 1e-289, whose doubled precision would lose its low part, taken up by a power of two and
// brought back: still the double nearest the exact response (mpmath at 96 digits).
TEST(FirstOrderRoundedOnce, TinyVoltagesGiveTheNearestDouble) {
    const ee_test::RoundedCase cases[] = {
        {"first_order_transient", R"({"V0":"1.5e-295 V","Vf":"2e-295 V","tau":"4.7 ms","t":"2 ms"})",
         "v=1.6732889361427922e-295; fraction_complete=0.3465778722855845"},
        {"first_order_transient", R"({"V0":"1e-290 V","Vf":"12e-290 V","tau":"4.7 ms","t":"7 ms"})",
         "v=9.519317880184572e-290; fraction_complete=0.7744834436531428"},
        {"first_order_transient", R"({"V0":"2e-295 V","Vf":"0 V","tau":"2.2 ms","t":"5 ms"})",
         "v=2.0606160692352837e-296; fraction_complete=0.8969691965382358"},
        {"first_order_transient", R"({"V0":"24e-305 V","Vf":"2e-305 V","tau":"10 ms","t":"7 ms"})",
         "v=1.292487668341101e-304; fraction_complete=0.5034146962085905"},
        {"first_order_transient", R"({"V0":"4.7e-307 V","Vf":"1e-307 V","tau":"2.2 ms","t":"0.5 ms"})",
         "v=3.947802838605808e-307; fraction_complete=0.2032965301065384"},
    };
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

}  // namespace
