// Power-factor correction, the RC filter and the rms of periodic waveforms
// through solve_json. Expected values are circuit theory at 60 digits
// (python3's decimal) over the inputs' doubles: tan(acos pf) as sqrt(1 - pf^2)
// / pf, the filter's gain and phase from f/fc with atan, and the rms from
// offset^2 + k A^2 with k exactly 1/2, 1 or 1/3.
#include <gtest/gtest.h>

#include "ee_test_support.hpp"

namespace {

using ee_test::expect_solve;
using ee_test::SolveCase;

TEST(PowerFactorCorrection, AgainstReactivePowers) {
    const SolveCase cases[] = {
        {"worked example", "power_factor_correction",
         R"({"P":"10 kW","V":"230 V","f":"50 Hz","pf_initial":0.7,"pf_target":0.95})", "SOLVED",
         "C=0.00041610139603289945; C_uF=416.10139603289946; Qc=6915.199560415441; "
         "Q_initial=10202.040612204073; "
         "Q_final=3286.8410517886323",
         0},
        {"to unity", "power_factor_correction", R"({"P":1000,"V":120,"f":60,"pf_initial":0.6,"pf_target":1})",
         "SOLVED",
         "C=0.0002456094800800854; C_uF=245.6094800800854; Qc=1333.3333333333335; "
         "Q_initial=1333.3333333333335; "
         "Q_final=0.0",
         0},
        {"11 kV feeder", "power_factor_correction",
         R"({"P":250000,"V":11000,"f":60,"pf_initial":0.8,"pf_target":0.92})", "SOLVED",
         "C=1.7757054226072618e-06; C_uF=1.775705422607262; Qc=81000.44596594878; "
         "Q_initial=187499.99999999997; "
         "Q_final=106499.5540340512",
         0},
        {"very poor load", "power_factor_correction",
         R"({"P":500,"V":230,"f":50,"pf_initial":0.1,"pf_target":0.2})", "SOLVED",
         "C=0.00015196122647729164; C_uF=151.96122647729163; Qc=2525.4474427499217; "
         "Q_initial=4974.937185533099; "
         "Q_final=2449.489742783178",
         0},
        {"fine trim at 400 Hz", "power_factor_correction",
         R"({"P":75,"V":24,"f":400,"pf_initial":0.99,"pf_target":0.999})", "SOLVED",
         "C=5.063601027921241e-06; C_uF=5.063601027921242; Qc=7.330301240844487; "
         "Q_initial=10.686921196716584; "
         "Q_final=3.3566199558720973",
         0},
        {"target lower", "power_factor_correction",
         R"({"P":1000,"V":230,"f":50,"pf_initial":0.9,"pf_target":0.8})", "INVALID_INPUT",
         "Power-factor correction capacitor: the target power factor must be higher than the present one."},
        {"equal factors", "power_factor_correction",
         R"({"P":1000,"V":230,"f":50,"pf_initial":0.9,"pf_target":0.9})", "INVALID_INPUT",
         "Power-factor correction capacitor: the target power factor must be higher than the present one."},
        {"range before order", "power_factor_correction",
         R"({"P":1000,"V":230,"f":50,"pf_initial":1.06,"pf_target":0.95})", "INVALID_INPUT",
         "Power-factor correction capacitor: power factors must be between 0 and 1."},
        {"zero factor", "power_factor_correction",
         R"({"P":1000,"V":230,"f":50,"pf_initial":0,"pf_target":0.95})", "INVALID_INPUT",
         "Power-factor correction capacitor: power factors must be between 0 and 1."},
        {"P before the factors", "power_factor_correction",
         R"({"P":0,"V":230,"f":50,"pf_initial":2,"pf_target":3})", "INVALID_INPUT",
         "Power-factor correction capacitor: P must be positive."},
        {"negative V", "power_factor_correction",
         R"({"P":10,"V":-230,"f":50,"pf_initial":0.7,"pf_target":0.9})", "INVALID_INPUT",
         "Power-factor correction capacitor: V must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// Across 1e300 V the reactive power of one farad, 2 pi f V^2, passes the largest double although C does not;
// at 1e-300 Hz the check's product w C is 7e-597 on the way to wCV^2 = Qc. Expected values at 60 digits
// (python3's decimal) over the inputs' doubles.
TEST(PowerFactorCorrection, ProductsPastTheRange) {
    const SolveCase cases[] = {
        {"1e300 W at 1e300 V", "power_factor_correction",
         R"({"P":1e300,"V":1e300,"f":50,"pf_initial":0.7,"pf_target":0.95})", "SOLVED",
         "C=2.201176385014038e-303; C_uF=2.201176385014038e-297; Qc=6.91519956041544e+299; "
         "Q_initial=1.0202040612204073e+300; Q_final=3.2868410517886322e+299",
         0},
        {"1e300 V at 1e-300 Hz", "power_factor_correction",
         R"({"P":10000,"V":1e300,"f":1e-300,"pf_initial":0.7,"pf_target":0.95})", "SOLVED",
         "C=1.1005881925070189e-297; C_uF=1.100588192507019e-291; Qc=6915.199560415441; "
         "Q_initial=10202.040612204073; Q_final=3286.8410517886323",
         0},
        // 2 pi 50 (1e-165)^2 = 3e-328 is 0 in doubles; C = 2.2e27 F is not
        {"1e-300 W at 1e-165 V", "power_factor_correction",
         R"({"P":1e-300,"V":1e-165,"f":50,"pf_initial":0.7,"pf_target":0.95})", "SOLVED",
         "C=2.2011763850140383e+27; C_uF=2.2011763850140382e+33; Qc=6.91519956041544e-301; "
         "Q_initial=1.0202040612204073e-300; Q_final=3.2868410517886324e-301",
         0},
        // 2 pi f C = 7e-321 keeps few digits on the way to wCV^2 = Qc
        {"5e245 W at 8.7e297 V and 2e-108 Hz", "power_factor_correction",
         R"({"P":5.18e245,"V":8.73e297,"f":1.96e-108,"pf_initial":1e-30,"pf_target":0.999999999})", "SOLVED",
         "C=5.51906275934176e-214; C_uF=5.51906275934176e-208; Qc=5.18e+275; Q_initial=5.18e+275; "
         "Q_final=2.3165663936687203e+241",
         0},
        {"power factor 1e-300 at 1e300 V", "power_factor_correction",
         R"({"P":10000,"V":1e300,"f":50,"pf_initial":1e-300,"pf_target":0.95})", "SOLVED",
         "C=3.183098861837906e-299; C_uF=3.1830988618379065e-293; Qc=1e+304; Q_initial=1e+304; "
         "Q_final=3286.8410517886323",
         0},
        // 2 pi f below the normal doubles, 2 pi f V^2 not: the doubled-precision route scales f up first
        {"1e30 V at 1e-320 Hz", "power_factor_correction",
         R"({"P":10000,"V":1e30,"f":1e-320,"pf_initial":0.7,"pf_target":0.95})", "SOLVED",
         "C=1.1006004452907154e+263; C_uF=1.1006004452907154e+269; Qc=6915.1995604154408; "
         "Q_initial=10202.040612204073; Q_final=3286.8410517886323",
         0},
        {"1e300 V at 5e-324 Hz", "power_factor_correction",
         R"({"P":10000,"V":1e300,"f":5e-324,"pf_initial":0.7,"pf_target":0.95})", "SOLVED",
         "C=2.2276153012684078e-274; C_uF=2.2276153012684079e-268; Qc=6915.1995604154408; "
         "Q_initial=10202.040612204073; Q_final=3286.8410517886323",
         0},
        // 2 pi f passes the largest double on the way to 2 pi f V^2 = 1e-312: C = 6.5e314 F is beyond it too
        {"1e-310 V at 1.7e308 Hz", "power_factor_correction",
         R"({"P":10000,"V":1e-310,"f":1.7e308,"pf_initial":0.7,"pf_target":0.95})", "INVALID_INPUT",
         "Power-factor correction capacitor: with these inputs, C is beyond the range of numbers this program "
         "can represent (about 1.8e308)."},
        // sqrt(1 - pf^2) / pf passes the largest double below pf = 5.6e-309, P times it need not
        {"1e-30 W at power factor 1e-310", "power_factor_correction",
         R"({"P":1e-30,"V":230,"f":50,"pf_initial":1e-310,"pf_target":0.95})", "SOLVED",
         "C=6.0172001168958732e+272; C_uF=6.0172001168958733e+278; Qc=1.0000000000000031e+280; "
         "Q_initial=1.0000000000000031e+280; Q_final=3.2868410517886326e-31",
         0},
        {"1e-300 W at power factor 1e-320", "power_factor_correction",
         R"({"P":1e-300,"V":230,"f":50,"pf_initial":1e-320,"pf_target":0.95})", "SOLVED",
         "C=6017267106031.293; C_uF=6.0172671060312934e+18; Qc=1.0000111329412581e+20; "
         "Q_initial=1.0000111329412581e+20; Q_final=3.2868410517886324e-301",
         0},
        {"5e-324 W at power factor 5e-324", "power_factor_correction",
         R"({"P":5e-324,"V":230,"f":50,"pf_initial":5e-324,"pf_target":0.95})", "SOLVED",
         "C=6.0172001168958544e-08; C_uF=0.060172001168958537; Qc=1.0; Q_initial=1.0; Q_final=0.0", 0},
        // A subnormal P leaves the reactive powers few digits or none (against 1e-300), C a normal double
        {"1e-320 W at 1e-30 V", "power_factor_correction",
         R"({"P":1e-320,"V":1e-30,"f":50,"pf_initial":0.7,"pf_target":0.95})", "SOLVED",
         "C=2.2011518797194609e-263; C_uF=2.201151879719461e-257; Qc=6.917e-321; Q_initial=1.02e-320; "
         "Q_final=3.286e-321",
         1e-300},
        {"5e-324 W at 1e-310 V", "power_factor_correction",
         R"({"P":5e-324,"V":1e-310,"f":50,"pf_initial":0.7,"pf_target":0.95})", "SOLVED",
         "C=1.0875256322724678e+294; C_uF=1.0875256322724677e+300; Qc=5e-324; Q_initial=5e-324; Q_final=0.0",
         1e-300},
        {"1e-320 W at 1e-320 Hz", "power_factor_correction",
         R"({"P":1e-320,"V":230,"f":1e-320,"pf_initial":0.7,"pf_target":0.95})", "SOLVED",
         "C=2.0805069801644973e-06; C_uF=2.0805069801644973; Qc=6.917e-321; Q_initial=1.02e-320; "
         "Q_final=3.286e-321",
         1e-300},
        // Q_initial = 1e314 var past the largest double, and Qc with it, while C = Qc / (w V^2) = 6.0e306 F
        // is in range (python3's decimal at 60 digits): the refusal names C_uF, 6.0e312, not C.
        {"power factor 1e-310", "power_factor_correction",
         R"({"P":10000,"V":230,"f":50,"pf_initial":1e-310,"pf_target":0.95})", "INVALID_INPUT",
         "Power-factor correction capacitor: with these inputs, C_uF is beyond the range of numbers this program "
         "can represent (about 1.8e308)."},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(RcFilter, AgainstFirstOrderResponse) {
    const SolveCase cases[] = {
        {"low-pass worked example", "rc_filter",
         R"({"R":"1 kohm","C":"100 nF","f":"2 kHz","filter":"lowpass"})", "SOLVED",
         "fc=1591.5494309189535; gain=0.6226769922994999; gain_db=-4.11474362027471; "
         "phase_deg=-51.48811274603342",
         0},
        {"high-pass", "rc_filter", R"({"R":10000,"C":1e-08,"f":100,"filter":"highpass"})", "SOLVED",
         "fc=1591.5494309189532; gain=0.06270819398473762; gain_db=-24.05351413718228; "
         "phase_deg=86.40472622013182",
         0},
        {"low-pass at the cutoff", "rc_filter",
         R"({"R":1000,"C":1e-07,"f":1591.5494309189535,"filter":"lowpass"})", "SOLVED",
         "fc=1591.5494309189535; gain=0.7071067811865475; gain_db=-3.010299956639812; phase_deg=-45.0", 0},
        {"high-pass at the cutoff, typed loosely", "rc_filter",
         R"({"R":1000,"C":1e-07,"f":1591.5494309189535,"filter":"  HighPass "})", "SOLVED",
         "fc=1591.5494309189535; gain=0.7071067811865476; gain_db=-3.0102999566398116; phase_deg=45.0", 0},
        {"low-pass four decades up", "rc_filter", R"({"R":4700,"C":2.2e-06,"f":100000,"filter":"lowpass"})",
         "SOLVED",
         "fc=15.392160840608833; gain=0.00015392160658274365; gain_db=-76.25400824521323; "
         "phase_deg=-89.99118094153211",
         0},
        {"high-pass three decades down", "rc_filter",
         R"({"R":4700,"C":2.2e-06,"f":0.01,"filter":"highpass"})", "SOLVED",
         "fc=15.392160840608833; gain=0.0006496812236517514; gain_db=-63.74599369077448; "
         "phase_deg=89.96277600523725",
         0},
        {"megohm and picofarad", "rc_filter", R"({"R":1000000,"C":1e-12,"f":1000,"filter":"highpass"})",
         "SOLVED",
         "fc=159154.94309189534; gain=0.00628306128574498; gain_db=-44.03657408204265; "
         "phase_deg=89.6400047372979",
         0},
        // RC below the normal doubles puts fc near the largest one, where twice fc passes it: the check
        // takes fc RC first.
        {"cutoff near the largest double", "rc_filter",
         R"({"R":1000,"C":1e-312,"f":1591.55,"filter":"lowpass"})", "SOLVED",
         "fc=1.5915494309213961e+308; gain=1.0; gain_db=0.0; phase_deg=-5.7295799999912066e-304", 0},
        // 2 pi f passes the largest double at 1.7e308 Hz, 2 pi f R C = 1.1e305 does not: the check takes f R
        // C first (python3's decimal at 60 digits).
        {"low-pass next to the largest frequency", "rc_filter",
         R"({"R":1000,"C":1e-07,"f":1.7e308,"filter":"lowpass"})", "SOLVED",
         "fc=1591.5494309189535; gain=9.362055475993843e-306; gain_db=-6100.5725757947275; phase_deg=-90.0",
         0},
        {"high-pass next to the largest frequency", "rc_filter",
         R"({"R":1000,"C":1e-07,"f":1.7e308,"filter":"highpass"})", "SOLVED",
         "fc=1591.5494309189535; gain=1.0; gain_db=0.0; phase_deg=5.3640626634178826e-304", 0},
        {"R zero", "rc_filter", R"({"R":0,"C":1e-07,"f":1000,"filter":"lowpass"})", "INVALID_INPUT",
         "First-order RC filter: cutoff, gain and phase: R must be positive."},
        {"all out of range: R first", "rc_filter", R"({"R":0,"C":0,"f":-1,"filter":"lowpass"})",
         "INVALID_INPUT", "First-order RC filter: cutoff, gain and phase: R must be positive."},
        {"no such filter", "rc_filter", R"({"R":10,"C":1e-07,"f":50,"filter":"bandpass"})", "INVALID_INPUT",
         "filter: one of lowpass, highpass; got 'bandpass'."},
        {"f zero", "rc_filter", R"({"R":10,"C":1e-07,"f":0,"filter":"lowpass"})", "INVALID_INPUT",
         "First-order RC filter: cutoff, gain and phase: f must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// So far above the cutoff that f / fc passes the largest double: the low-pass gain 1/x lies below the
// normal doubles (or below every double, then 0), its decibels stay in range; the high-pass gain is 1.
// The high-pass phase, 1/x in degrees, is below 1e-320: measured against 1e-300.
TEST(RcFilter, FarAboveTheCutoff) {
    const SolveCase cases[] = {
        {"low-pass, R 1e300 ohm at 1e30 Hz", "rc_filter",
         R"({"R":1e300,"C":1e-07,"f":1e30,"filter":"lowpass"})", "SOLVED",
         "fc=1.5915494309189533e-294; gain=0.0; gain_db=-6475.963597367162; phase_deg=-90.0", 0},
        {"high-pass, R 1e300 ohm at 1e30 Hz", "rc_filter",
         R"({"R":1e300,"C":1e-07,"f":1e30,"filter":"highpass"})", "SOLVED",
         "fc=1.5915494309189533e-294; gain=1.0; gain_db=0.0; phase_deg=0.0", 1e-300},
        {"low-pass gain below the normal doubles", "rc_filter",
         R"({"R":1e300,"C":1e-07,"f":1e20,"filter":"lowpass"})", "SOLVED",
         "fc=1.5915494309189533e-294; gain=1.591549431e-314; gain_db=-6275.963597367162; phase_deg=-90.0", 0},
        {"low-pass at 1e300 Hz", "rc_filter", R"({"R":1e30,"C":1e-07,"f":1e300,"filter":"lowpass"})",
         "SOLVED", "fc=1.5915494309189535e-24; gain=0.0; gain_db=-6475.963597367162; phase_deg=-90.0", 0},
        {"low-pass, C 1e300 F", "rc_filter", R"({"R":1000,"C":1e300,"f":1e30,"filter":"lowpass"})", "SOLVED",
         "fc=1.5915494309189533e-304; gain=0.0; gain_db=-6675.963597367162; phase_deg=-90.0", 0},
        // A normal gain whose square, and the decibels' argument, pass the doubles both ways (mpmath, 60
        // digits).
        {"low-pass, 1 kohm and 100 nF at 1e300 Hz", "rc_filter",
         R"({"R":1000,"C":1e-07,"f":1e300,"filter":"lowpass"})", "SOLVED",
         "fc=1591.5494309189535; gain=1.5915494309189534e-297; gain_db=-5935.963597367162; phase_deg=-90.0",
         0},
        {"high-pass, 1 kohm and 100 nF at 1e-300 Hz", "rc_filter",
         R"({"R":1000,"C":1e-07,"f":1e-300,"filter":"highpass"})", "SOLVED",
         "fc=1591.5494309189535; gain=6.2831853071795866e-304; gain_db=-6064.036402632838; phase_deg=90.0",
         0},
        // 2 pi f itself passes the largest double: the check's decibels take log10(2 pi) + log10(f)
        {"low-pass, R 1e30 ohm at 1.7e308 Hz", "rc_filter",
         R"({"R":1e30,"C":1e-07,"f":1.7e308,"filter":"lowpass"})", "SOLVED",
         "fc=1.5915494309189535e-24; gain=0.0; gain_db=-6640.5725757947275; phase_deg=-90.0", 0},
        {"low-pass, C 1e300 F at 1.7e308 Hz", "rc_filter",
         R"({"R":1000,"C":1e300,"f":1.7e308,"filter":"lowpass"})", "SOLVED",
         "fc=1.5915494309189533e-304; gain=0.0; gain_db=-12240.572575794728; phase_deg=-90.0", 0},
    };
    for (const auto& c : cases) expect_solve(c);
}

// R among the subnormal doubles, where 2 pi R alone would keep few of its digits while 2 pi R C is a normal
// double: python3's decimal at 60 digits over the inputs' doubles.
TEST(RcFilter, SubnormalResistance) {
    const SolveCase cases[] = {
        {"1e-320 ohm and 1e30 F", "rc_filter", R"({"R":1e-320,"C":1e30,"f":1591.55,"filter":"lowpass"})",
         "SOLVED", "fc=1.5915671495452769e+289; gain=1.0; gain_db=0.0; phase_deg=-5.7295162136325566e-285",
         0},
        {"1e-320 ohm and 1e300 F", "rc_filter", R"({"R":1e-320,"C":1e300,"f":1591.55,"filter":"lowpass"})",
         "SOLVED",
         "fc=1.5915671495452768e+19; gain=1.0; gain_db=-4.3428512268425028e-32; "
         "phase_deg=-5.7295162136325569e-15",
         0},
        {"1e-320 ohm and 1.7e308 F", "rc_filter",
         R"({"R":1e-320,"C":1.7e308,"f":1591.55,"filter":"lowpass"})", "SOLVED",
         "fc=93621597032.075119; gain=0.99999999999999989; gain_db=-1.2550840045574829e-15; "
         "phase_deg=-9.7401775631753459e-07",
         0},
        {"5e-324 ohm and 1e300 F", "rc_filter", R"({"R":5e-324,"C":1e300,"f":1591.55,"filter":"lowpass"})",
         "SOLVED",
         "fc=3.2213319106796404e+22; gain=1.0; gain_db=-1.0601173338032793e-38; "
         "phase_deg=-2.8307886430990895e-18",
         0},
        {"5e-324 ohm and 1.7e308 F", "rc_filter",
         R"({"R":5e-324,"C":1.7e308,"f":1591.55,"filter":"lowpass"})", "SOLVED",
         "fc=189490112392920.03; gain=1.0; gain_db=-3.0637390946914769e-22; phase_deg=-4.8123406932684521e-10",
         0},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(RmsWaveform, ShapesAndOffsets) {
    const SolveCase cases[] = {
        {"square", "rms_waveform", R"({"shape":"square","amplitude":"5 V","offset":"0 V"})", "SOLVED",
         "rms=5.0; average=0.0; ac_rms=5.0; crest_factor=1.0", 0},
        {"triangle on an offset", "rms_waveform", R"({"shape":"triangle","amplitude":3,"offset":4})",
         "SOLVED",
         "rms=4.358898943540674; average=4.0; ac_rms=1.7320508075688772; crest_factor=1.6059101370939324", 0},
        {"sine without an offset", "rms_waveform", R"({"shape":"Sine","amplitude":10})", "SOLVED",
         "rms=7.0710678118654755; average=0.0; ac_rms=7.0710678118654755; crest_factor=1.4142135623730951",
         0},
        {"sawtooth below zero", "rms_waveform", R"({"shape":"sawtooth","amplitude":2,"offset":-1})", "SOLVED",
         "rms=1.5275252316519468; average=-1.0; ac_rms=1.1547005383792515; crest_factor=1.9639610121239315",
         0},
        {"nothing at all", "rms_waveform", R"({"shape":"sine","amplitude":0,"offset":0})", "SOLVED",
         "rms=0.0; average=0.0; ac_rms=0.0; crest_factor=0.0", 0},
        {"pure DC", "rms_waveform", R"({"shape":"sine","amplitude":0,"offset":3})", "SOLVED",
         "rms=3.0; average=3.0; ac_rms=0.0; crest_factor=1.0", 0},
        {"mains sine with a negative offset", "rms_waveform",
         R"({"shape":"sine","amplitude":325.27,"offset":-12.5})", "SOLVED",
         "rms=230.34004525917763; average=-12.5; ac_rms=230.0006227165483; crest_factor=1.466397211218495",
         0},
        {"millivolt triangle", "rms_waveform", R"({"shape":"triangle","amplitude":0.001,"offset":0.001})",
         "SOLVED",
         "rms=0.0011547005383792516; average=0.001; ac_rms=0.0005773502691896258; "
         "crest_factor=1.7320508075688772",
         0},
        {"no such shape", "rms_waveform", R"({"shape":"pulse","amplitude":1})", "INVALID_INPUT",
         "shape: one of sine, square, triangle, sawtooth; got 'pulse'."},
        {"negative amplitude", "rms_waveform", R"({"shape":"square","amplitude":-1,"offset":0})",
         "INVALID_INPUT",
         "RMS and average value of a periodic waveform: the amplitude must not be negative."},
    };
    for (const auto& c : cases) expect_solve(c);
}

}  // namespace
