// Op-amp answers at textbook inputs, each the double nearest the exact formula on the inputs' doubles:
// expected values from python3's fractions, as the answer must hold them, to the last bit.
#include <gtest/gtest.h>

#include "ee_test_support.hpp"

namespace {

TEST(DevicesRoundedOnce, TextbookInputsGiveTheNearestDouble) {
    const ee_test::RoundedCase cases[] = {
        {"inverting_amplifier", R"({"Rin":"20 kohm","Rf":"2 kohm","Vin":"0.1 V"})", "gain=-0.1; Vout=-0.01"},
        {"inverting_amplifier", R"({"Rin":"22 kohm","Rf":"20 kohm","Vin":"3.3 V"})",
         "gain=-0.9090909090909091; Vout=-3.0"},
        {"inverting_amplifier", R"({"Rin":"6.8 kohm","Rf":"2.2 kohm","Vin":"33 V"})",
         "gain=-0.3235294117647059; Vout=-10.676470588235293"},
        {"noninverting_amplifier", R"({"Rg":"0.7 kohm","Rf":"5 kohm","Vin":"0.1 mV"})",
         "gain=8.142857142857142; Vout=0.0008142857142857143"},
        {"noninverting_amplifier", R"({"Rg":"20 kohm","Rf":"4.7 kohm","Vin":"470 mV"})",
         "gain=1.235; Vout=0.58045"},
        {"opamp_integrator", R"({"R":"25 kohm","C":"6 uF","Vin":"-100 V","t":"8 ms","V0":"2 V"})",
         "Vout=7.333333333333333; slope=666.6666666666666"},
        {"opamp_integrator", R"({"R":"6 kohm","C":"0.1 nF","Vin":"2 V","t":"150 ms","V0":"0.5 V"})",
         "Vout=-499999.49999999994; slope=-3333333.333333333"},
        {"mosfet_saturation", R"({"kn":"0.0005","WL":"2","VGS":"2.5 V","VTH":"0.8 V","VDS":"12 V"})",
         "ID=0.0014449999999999999; ID_mA=1.445; VOV=1.7; gm=0.0017"},
        {"mosfet_saturation", R"({"kn":"0.0005","WL":"3.5","VGS":"2.5 V","VTH":"0.8 V","VDS":"10 V"})",
         "ID=0.0025287499999999997; ID_mA=2.52875; VOV=1.7; gm=0.0029749999999999998"},
        {"mosfet_saturation", R"({"kn":"0.002","WL":"2","VGS":"2 V","VTH":"0.7 V","VDS":"10 V"})",
         "ID=0.00338; ID_mA=3.3800000000000003; VOV=1.3; gm=0.005200000000000001"},
    };
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

// The loop's own root, rounded once: I, its milliamperes, VR = I R and VD = Vs - I R from the current of
// Vs = I R + n VT ln(1 + I / Is) to 96 digits (python3's mpmath on the inputs' doubles).
TEST(DiodeCircuitRoundedOnce, TextbookInputsGiveTheNearestDouble) {
    const ee_test::RoundedCase cases[] = {
        {"diode_circuit", R"({"Vs":"5 V","R":"1000 ohm","Is":"1e-14 A","n":1,"VT":"0.02585 V"})",
         "I=0.004307509624775815; I_mA=4.307509624775815; VD=0.6924903752241851; VR=4.307509624775815"},
        {"diode_circuit", R"({"Vs":"12 V","R":"1.5 kohm","Is":"1e-12 A","n":1.8,"VT":"0.025 V"})",
         "I=0.007318589496357966; I_mA=7.3185894963579665; VD=1.0221157554630504; VR=10.97788424453695"},
        {"diode_circuit", R"({"Vs":"9 V","R":"100 ohm","Is":"2e-15 A","n":2,"VT":"0.025 V"})",
         "I=0.07437649306308465; I_mA=74.37649306308465; VD=1.5623506936915352; VR=7.437649306308464"},
        {"diode_circuit", R"({"Vs":"3 V","R":"470 ohm","Is":"1e-15 A","n":1.5,"VT":"0.026 V"})",
         "I=0.003975665286196876; I_mA=3.9756652861968753; VD=1.1314373154874686; VR=1.8685626845125314"},
        {"diode_circuit", R"({"Vs":"10 V","R":"1.5 ohm","Is":"1e-9 A","n":1.5,"VT":"0.0259 V"})",
         "I=6.083170955527558; I_mA=6083.170955527558; VD=0.8752435667086622; VR=9.124756433291338"},
        {"diode_circuit", R"({"Vs":"24 V","R":"1.5 ohm","Is":"1e-9 A","n":1.5,"VT":"0.026 V"})",
         "I=15.390118221869296; I_mA=15390.118221869296; VD=0.9148226671960572; VR=23.085177332803944"},
    };
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

}  // namespace
