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

}  // namespace
