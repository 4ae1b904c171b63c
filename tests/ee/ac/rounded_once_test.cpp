// AC answers at textbook inputs, each the double nearest the exact formula on the inputs' doubles:
// expected values from python3 (fractions, and mpmath at 96 digits for roots, pi, logarithms and arcs),
// written as the answer's JSON must write them, to the last bit.
#include <gtest/gtest.h>

#include "ee_test_support.hpp"

namespace {

// Pins AC answers down to the last bit, where the other AC tests allow for a scale of error. Each
// row names a procedure, its JSON inputs and the full list of outputs, and expect_rounded takes it
// from there with no tolerance given in the row. The first test spreads over many procedures at
// everyday component values; the second keeps to complex power where the exact result falls on a
// tie between two doubles. Expected values start from the doubles the inputs become, not from the
// decimals as typed, so some look slightly off.
TEST(AcRoundedOnce, TextbookInputsGiveTheNearestDouble) {
    // Odd last digits are intended. The double for 0.4 lies just above 0.4, so 25 H at 400 mA
    // gives 2 plus slightly more than half a spacing and rounds up to 2.0000000000000004, while
    // the flux, 25 times 0.4, rounds to 10.0. Likewise 50 kW at 0.8 gives 37499.99999999999 var,
    // not 37500. Other rows punish a result built from rounded steps: gain 0.9999999999634903
    // keeps about six digits of its distance from 1, too few for gain_db, and f_low = 21.92 Hz
    // would lose about eight digits as a difference of terms near 1e9.
    const ee_test::RoundedCase cases[] = {
        {"series_rlc_resonance", R"({"R":"5 ohm","L":"1 mH","C":"1 nF"})",
         "f0=159154.94309189531; Q=200.0; bandwidth=795.7747154594766; f_low=158757.55309258564; f_high=159553.3278080451"},
        {"three_phase_load", R"({"VL":"415 V","R":"10 ohm","X":"5 ohm","connection":"wye"})",
         "phase_voltage=239.6003617136947; phase_current=21.430507849014372; line_current=21.430507849014372; P=13778.0; Q=6889.0; S=15404.27229699605; power_factor=0.8944271909999159"},
        {"power_factor_correction",
         R"({"P":"50 kW","V":"400 V","f":"50 Hz","pf_initial":"0.8","pf_target":"1"})",
         "C=0.0007460387957432592; C_uF=746.0387957432592; Qc=37499.99999999999; Q_initial=37499.99999999999; Q_final=0.0"},
        {"inductor_energy", R"({"L":"25 H","I":"400 mA"})", "energy=2.0000000000000004; flux_linkage=10.0"},
        {"inductor_energy", R"({"L":"10 mH","I":"0.8 A"})",
         "energy=0.0032000000000000006; flux_linkage=0.008"},
        {"inductor_energy", R"({"L":"20 uH","I":"3 A"})", "energy=9e-5; flux_linkage=6.000000000000001e-5"},
        {"inductor_energy", R"({"L":"220 mH","I":"4.7 A"})", "energy=2.4299000000000004; flux_linkage=1.034"},
        {"parallel_rlc_impedance", R"({"R":"2.5 ohm","L":"2.5 mH","C":"100 nF","f":"47 kHz"})",
         "impedance=2.493820542297549; phase_deg=-4.029325063230269; real=2.4876563588740965; imag=-0.17523337963559793; XL=738.2742735936014; XC=33.862753849339434"},
        {"parallel_rlc_impedance", R"({"R":"22 kohm","L":"5 mH","C":"8 nF","f":"8 Hz"})",
         "impedance=0.25132743767112786; phase_deg=89.99934545447933; real=2.871158223924303e-6; imag=0.25132743765472787; XL=0.25132741228718347; XC=2486795.9858108643"},
        {"parallel_rlc_resonance", R"({"R":"330 kohm","L":"1 uH","C":"2.2 uF"})",
         "f0=107302.24074290096; Q=489469.1001483138; bandwidth=0.21922168469958034; f_low=107302.13113211459; f_high=107302.3503537993"},
        {"parallel_rlc_resonance", R"({"R":"8 ohm","L":"3 uH","C":"60 uF"})",
         "f0=11862.70905695295; Q=35.77708763999664; bandwidth=331.57279810811525; f_low=11698.081069019954; f_high=12029.65386712807"},
        {"power_factor_correction",
         R"({"P":"680 kW","V":"330 V","f":"60 Hz","pf_initial":"0.5","pf_target":"1"})",
         "C=0.028688678365994688; C_uF=28688.67836599469; Qc=1177794.5491468366; Q_initial=1177794.5491468366; Q_final=0.0"},
        {"rc_filter", R"({"R":"0.5 kohm","C":"120 uF","f":"0.8 Hz","filter":"lowpass"})",
         "fc=2.6525823848649224; gain=0.9574055258544707; gain_db=-0.3780814046147493; phase_deg=-16.78293789143094"},
        {"rc_filter", R"({"R":"4 ohm","C":"68 nF","f":"5 Hz","filter":"lowpass"})",
         "fc=585128.4672496152; gain=0.9999999999634903; gain_db=-3.171187089698684e-10; phase_deg=-0.0004895999999880833"},
        {"rms_waveform", R"({"shape":"sawtooth","amplitude":"2.2","offset":"1"})",
         "rms=1.6165807537309522; average=1.0; ac_rms=1.2701705922171769; crest_factor=1.979486637221574"},
        {"rms_waveform", R"({"shape":"square","amplitude":"0.6","offset":"1.5"})",
         "rms=1.6155494421403511; average=1.5; ac_rms=0.6; crest_factor=1.299867367239363"},
        {"rms_waveform", R"({"shape":"triangle","amplitude":"120","offset":"1.5"})",
         "rms=69.29826837663406; average=1.5; ac_rms=69.2820323027551; crest_factor=1.7532905633319877"},
        {"series_rlc_impedance", R"({"R":"22 kohm","L":"40 mH","C":"440 uF","f":"680 kHz"})",
         "impedance=172312.83265790052; phase_deg=82.66475368107436; real=22000.0; imag=170902.63982334977; XL=170902.64035528476; XC=0.0005319349702269229"},
        {"series_rlc_resonance", R"({"R":"330 kohm","L":"25 uH","C":"22 nF"})",
         "f0=214604.48148580192; Q=0.00010215149431261244; bandwidth=2100845248.8130183; f_low=21.922168241201796; f_high=2100845270.7351866"},
        {"three_phase_load", R"({"VL":"250 V","R":"20 ohm","X":"6.8 ohm","connection":"delta"})",
         "phase_voltage=250.0; phase_current=11.834659310246408; line_current=20.498231215614826; P=8403.54965937612; Q=2857.206884187881; S=8875.994482684806; power_factor=0.9467727448197127"},
        {"transformer", R"({"Np":"100","Ns":"3","Vp":"40 V","RL":"100 kohm"})",
         "Vs=1.2; Is=1.2e-5; Ip=3.6e-7; Rin=111111111.1111111; turns_ratio=33.333333333333336"},
        {"transformer", R"({"Np":"1200","Ns":"3","Vp":"0.5 V","RL":"7.5 kohm"})",
         "Vs=0.00125; Is=1.6666666666666668e-7; Ip=4.166666666666667e-10; Rin=1200000000.0; turns_ratio=400.0"},
        {"transformer", R"({"Np":"3","Ns":"50","Vp":"0.8 V","RL":"120 ohm"})",
         "Vs=13.333333333333334; Is=0.11111111111111112; Ip=1.8518518518518519; Rin=0.432; turns_ratio=0.06"},
        {"three_phase_load", R"({"VL":"415 V","R":"10 ohm","X":"5 ohm","connection":"delta"})",
         "phase_voltage=415.0; phase_current=37.11872842649651; line_current=64.29152354704313; P=41334.0; Q=20667.0; S=46212.81689098816; power_factor=0.8944271909999159"},
        {"rms_waveform", R"({"shape":"sine","amplitude":"3.3","offset":"1.5"})",
         "rms=2.7739863013360395; average=1.5; ac_rms=2.3334523779156067; crest_factor=1.7303618253948003"},
        {"rectangular_to_polar", R"({"real":"-0.2","imag":"0.6"})",
         "magnitude=0.6324555320336759; angle_deg=108.43494882292201"},
        {"rectangular_to_polar", R"({"real":"0.2","imag":"200"})",
         "magnitude=200.000099999975; angle_deg=89.9427042395855"},
        {"rectangular_to_polar", R"({"real":"100","imag":"2"})",
         "magnitude=100.0199980003999; angle_deg=1.1457628381751035"},
        {"phasor_sum", R"({"amplitudes":["25","22"],"phases_deg":["4","12"]})",
         "amplitude=46.88597738786862; phase_deg=7.744266940840411; real=46.45834847263933; imag=6.317969041593838"},
        {"phasor_sum", R"({"amplitudes":["10","5"],"phases_deg":["0","30"]})",
         "amplitude=14.546564555882048; phase_deg=9.896090638982901; real=14.330127018922193; imag=2.5"},
    };
    // Rows have no name, and several procedures appear more than once, so the inputs tell the
    // cases apart. Keep the expected numbers in the form the answer's JSON uses, such as 9e-5 or
    // 10.0, when adding a row.
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

// V I at 30 or 60 degrees from a quarter turn lies exactly halfway between two doubles where V I is a
// double's midpoint: a half of it, sin 30 or cos 60 taken exactly, goes to the even double
// (python3: float(Fraction(V) * Fraction(I) / 2)).
TEST(ComplexPowerRoundedOnce, HalvesAtAMidpointGoToTheEvenDouble) {
    // The angle that counts is V_phase minus I_phase. At 30 degrees the halved output is Q, at 60
    // it is P: in the second row 30 - (-30) = 60, so P is half of V I. Halving changes just the
    // binary exponent, so the tie falls the same way as in S, and the expected half is exactly S /
    // 2: 0.6000000000000001 gives 0.30000000000000004. The usual floating sine of pi / 6 is
    // 0.49999999999999994, and that small shortfall would push the product off the tie and down to
    // the lower neighbour.
    const ee_test::RoundedCase cases[] = {
        {"complex_power", R"({"V":"1.5 V","V_phase":30,"I":"3 mA","I_phase":0})",
         "P=0.003897114317029974; Q=0.0022500000000000003; S=0.0045000000000000005"},
        {"complex_power", R"({"V":"0.2 V","V_phase":30,"I":"3 A","I_phase":-30})",
         "P=0.30000000000000004; Q=0.5196152422706632; S=0.6000000000000001"},
        {"complex_power", R"({"V":"230 V","V_phase":0,"I":"3 mA","I_phase":-30})",
         "P=0.5975575286112627; Q=0.34500000000000003; S=0.6900000000000001"},
        {"complex_power", R"({"V":"12 V","V_phase":0,"I":"4.7 A","I_phase":-60})",
         "P=28.200000000000003; Q=48.843832773442344; S=56.400000000000006"},
    };
    // One step to the neighbouring double is already a wrong answer here: 12 V at 4.7 A and 60
    // degrees lies midway between 28.2 and 28.200000000000003, and the second is the even one.
    for (const auto& c : cases) ee_test::expect_rounded(c);
}

}  // namespace
