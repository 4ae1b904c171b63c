// DC answers at textbook inputs, each the double nearest the exact formula on the inputs' doubles:
// expected values from python3's fractions, as the answer must hold them, to the last bit.
#include <gtest/gtest.h>

#include "ee_test_support.hpp"

namespace {

// Inputs come as text with a unit, so the conversion to base units is tested along with the
// formula: 0.1 kohm must become 100 before 0.47 * 4 / 104 gives I1 = 0.018076923076923077. The
// last digits matter, as an answer one double away counts as wrong here.
TEST(DcRoundedOnce, TextbookInputsGiveTheNearestDouble) {
    // R4_balance is R2 * R3 / R1, and for 3.3 ohm, 15 kohm and 10 kohm the answer is
    // 4.949999999999999, not 4.95. The double of 3.3 lies slightly below 3.3, and 1.5 times it
    // falls exactly halfway between two doubles, where rounding to even takes the lower one.
    // Tidying such a value by hand would break the row.
    const ee_test::RoundedCase cases[] = {
        {"current_divider", R"({"I":"0.1 A","R1":"75 kohm","R2":"400 ohm"})",
         "I1=0.0005305039787798409; I2=0.09946949602122017"},
        {"current_divider", R"({"I":"1 mA","R1":"150 ohm","R2":"0.5 ohm"})",
         "I1=3.3222591362126247e-6; I2=0.0009966777408637875"},
        {"current_divider", R"({"I":"470 mA","R1":"0.1 kohm","R2":"4 ohm"})",
         "I1=0.018076923076923077; I2=0.45192307692307687"},
        {"delta_to_wye", R"({"Rab":"0.3 ohm","Rbc":"15 ohm","Rca":"0.25 ohm"})",
         "Ra=0.004823151125401929; Rb=0.28938906752411575; Rc=0.24115755627009647"},
        {"delta_to_wye", R"({"Rab":"470 ohm","Rbc":"2.2 ohm","Rca":"250 ohm"})",
         "Ra=162.6973137635004; Rb=1.4317363611188039; Rc=0.7615618942121297"},
        {"max_power_transfer", R"({"Vth":"0.1 V","Rth":"0.8 kohm"})",
         "RL=800.0; Pmax=3.125e-6; efficiency=0.5"},
        {"max_power_transfer", R"({"Vth":"4.7 V","Rth":"0.8 ohm"})", "RL=0.8; Pmax=6.903125; efficiency=0.5"},
        {"max_power_transfer", R"({"Vth":"4.7 V","Rth":"12 kohm"})",
         "RL=12000.0; Pmax=0.00046020833333333336; efficiency=0.5"},
        {"voltage_divider", R"({"Vin":"47 V","R1":"2.5 kohm","R2":"4.7 ohm"})",
         "Vout=0.08819419491356251; I=0.018764722322034574"},
        {"voltage_divider", R"({"Vin":"470 V","R1":"250 kohm","R2":"2.2 ohm"})",
         "Vout=0.00413596360352029; I=0.001879983456145586"},
        {"voltage_divider", R"({"Vin":"7.5 V","R1":"0.8 ohm","R2":"200 ohm"})",
         "Vout=7.47011952191235; I=0.037350597609561755"},
        {"wheatstone_bridge",
         R"({"Vs":"0.6 V","R1":"8 kohm","R2":"120 kohm","R3":"0.6 kohm","R4":"440 ohm"})",
         "Vout=0.30865384615384617; R4_balance=9000.0"},
        {"wheatstone_bridge", R"({"Vs":"4 V","R1":"10 kohm","R2":"3.3 ohm","R3":"15 kohm","R4":"3.3 ohm"})",
         "Vout=0.00043975810111794697; R4_balance=4.949999999999999"},
        {"wheatstone_bridge", R"({"Vs":"5 V","R1":"220 kohm","R2":"10 ohm","R3":"33 kohm","R4":"200 ohm"})",
         "Vout=-0.029893219530547077; R4_balance=1.5"},
        {"wye_to_delta", R"({"Ra":"0.2 ohm","Rb":"0.8 ohm","Rc":"68 ohm"})",
         "Rab=1.0023529411764707; Rbc=340.8; Rca=85.2"},
        {"wye_to_delta", R"({"Ra":"12 ohm","Rb":"0.1 ohm","Rc":"60 ohm"})",
         "Rab=12.12; Rbc=60.6; Rca=7272.0"},
        {"wye_to_delta", R"({"Ra":"120 ohm","Rb":"0.6 ohm","Rc":"3 ohm"})",
         "Rab=144.6; Rbc=3.6149999999999998; Rca=723.0"},
        {"parallel_resistance", R"({"R":["0.5 ohm","220 kohm"]})", "equivalent=0.4999988636389463"},
        {"parallel_resistance", R"({"R":["400 ohm","0.3 ohm","0.2 kohm","68 kohm"]})",
         "equivalent=0.2993251977527134"},
        {"parallel_resistance", R"({"R":["500 ohm","4.7 ohm","5 kohm","120 ohm"]})",
         "equivalent=4.478294563795053"},
    };
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

// The Norton current as the quotient of the open-circuit voltage and the resistance, each with the low part
// its solve resolves, rounded once: the double nearest the exact short-circuit current of the circuit on its
// values' doubles (python3: nodal analysis in fractions).
TEST(NortonEquivalentRoundedOnce, LaddersAndBridgesGiveTheNearestDouble) {
    // The current follows the voltage of node_a over node_b, so its sign depends on the order of
    // the nodes. In the last row node 1 stands at 15 V and node 3 at about 0.6329 V, an
    // open-circuit voltage of about -14.367 V. With the source shorted, Rn is 4.7 in parallel with
    // 1 + 50, or 4.7 * 51 / 55.7 = 4.3034, and the quotient is the -3.3385 of the row.
    const ee_test::RoundedCase cases[] = {
        {"norton_equivalent",
         R"({"netlist":"V1 1 0 1.5; R1 1 2 1000; R2 2 0 220; R3 2 3 100; R4 3 0 10000; R5 3 4 10000; R6 4 0 47; R7 4 5 10000; R8 5 0 470","node_a":"4","node_b":"0"})",
         "In=2.561316361378454e-05; Rn=46.57780679590769"},
        {"norton_equivalent",
         R"({"netlist":"V1 1 0 5; R1 1 2 1000; R2 1 3 5; R3 2 0 47; R4 3 0 220; R5 2 3 47; R6 1 0 1500","node_a":"2","node_b":"3"})",
         "In=-0.09370283199877204; Rn=24.174812407272775"},
        {"norton_equivalent",
         R"({"netlist":"V1 1 0 15; R1 1 2 3300; R2 1 3 5; R3 2 0 1; R4 3 0 330; R5 2 3 3300; I1 0 2 0.5","node_a":"3","node_b":"0"})",
         "In=3.0001527999559494; Rn=4.918035006573718"},
        {"norton_equivalent",
         R"({"netlist":"V1 1 0 15; R1 1 2 4700; R2 1 3 5; R3 2 0 15; R4 3 0 4.7; R5 2 3 220","node_a":"3","node_b":"0"})",
         "In=3.000203105253656; Rn=2.3979542139071546"},
        {"norton_equivalent",
         R"({"netlist":"V1 1 0 5; R1 1 2 220; R2 1 3 1500; R3 2 0 8; R4 3 0 10000; R5 2 3 5","node_a":"3","node_b":"2"})",
         "In=0.003180010696928121; Rn=4.981018431378227"},
        {"norton_equivalent",
         R"({"netlist":"V1 1 0 15; R1 1 2 100; R2 2 0 100; R3 2 3 1; R4 3 0 4.7","node_a":"3","node_b":"1"})",
         "In=-3.3385481852315393; Rn=4.303411131059246"},
    };
    // The second and fifth rows measure between two inner nodes, so their open-circuit voltage is
    // the difference of two solved voltages, and rounding each of those first would carry over
    // into In.
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

// Series-parallel networks reduced in doubled precision and rounded once: the double nearest the exact
// equivalent (python3: fractions on the leaves' doubles).
TEST(ResistorNetworkRoundedOnce, NestedGroupsGiveTheNearestDouble) {
    // In the text + joins in series and || in parallel. The last row runs 22 || 10010 = 21.9518
    // and then 21.9518 || 470 = 20.9722. The raw strings need their net delimiter, because a
    // network ends in a parenthesis followed by a quote, which would close a literal without a
    // delimiter too early.
    const ee_test::RoundedCase cases[] = {
        {"resistor_network",
         R"net({"network":"(((3 || 22) || (220 + 5)) || ((2200 || 470) || (2200 || 330)))"})net",
         "equivalent=2.5687171871635908"},
        {"resistor_network", R"net({"network":"(((3300 + 8) + 470) + ((4700 + 220) + (4700 || 10)))"})net",
         "equivalent=8707.978768577495"},
        {"resistor_network", R"net({"network":"((1 + (470 || 3300)) || (1 || (10 + 15)))"})net",
         "equivalent=0.9593018161930408"},
        {"resistor_network", R"net({"network":"(((8 + 4.7) + (1 || 1)) || ((1000 + 10) || (8 + 470)))"})net",
         "equivalent=12.683961039891598"},
        {"resistor_network", R"net({"network":"(((5 || 330) + (5 || 10)) + (1000 || (220 + 100)))"})net",
         "equivalent=250.68294889190412"},
        {"resistor_network", R"net({"network":"((22 || (10000 + 10)) || 470)"})net",
         "equivalent=20.972228413497973"},
    };
    // The first and fourth rows join eight leaves in seven steps, and a rounding at each step
    // could leave the answer a few doubles away from the expected one. A change that keeps plain
    // doubles between the groups may fail here even though its results agree to fifteen digits.
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

}  // namespace
