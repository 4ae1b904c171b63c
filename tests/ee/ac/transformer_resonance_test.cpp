// The ideal transformer, RLC resonance and the balanced three-phase load
// through solve_json. Expected values are circuit theory at 60 digits
// (python3's decimal) over the inputs' doubles: the half-power frequencies as
// the roots of w^2 -+ 2 alpha w - w0^2, the three-phase powers from
// 3 Iph^2 R and 3 Iph^2 X.
#include <gtest/gtest.h>

#include "ee_test_support.hpp"

namespace {

using ee_test::expect_solve;
using ee_test::SolveCase;

TEST(Transformer, AgainstTurnsRatio) {
    const SolveCase cases[] = {
        {"worked example", "transformer", R"({"Np":500,"Ns":50,"Vp":"230 V","RL":"10 ohm"})", "SOLVED",
         "Vs=23.0; Is=2.3; Ip=0.23; Rin=1000.0; turns_ratio=10.0", 0},
        {"no primary voltage", "transformer", R"({"Np":500,"Ns":50,"Vp":0,"RL":10})", "SOLVED",
         "Vs=0.0; Is=0.0; Ip=0.0; Rin=1000.0; turns_ratio=10.0", 0},
        {"step-up, negative voltage", "transformer", R"({"Np":100,"Ns":250,"Vp":-120,"RL":8})", "SOLVED",
         "Vs=-300.0; Is=-37.5; Ip=-93.75; Rin=1.28; turns_ratio=0.4", 0},
        {"fractional turns", "transformer", R"({"Np":1.5,"Ns":1000,"Vp":3.3,"RL":4700})", "SOLVED",
         "Vs=2200.0; Is=0.4680851063829787; Ip=312.0567375886525; Rin=0.010575; turns_ratio=0.0015", 0},
        {"step-down 20:1", "transformer", R"({"Np":240,"Ns":12,"Vp":230.5,"RL":0.5})", "SOLVED",
         "Vs=11.525; Is=23.05; Ip=1.1525; Rin=200.0; turns_ratio=20.0", 0},
        {"Ns zero", "transformer", R"({"Np":500,"Ns":0,"Vp":230,"RL":10})", "INVALID_INPUT",
         "Ideal transformer: voltages, currents and reflected resistance: Ns must be positive."},
        {"Np and RL zero: Np first", "transformer", R"({"Np":0,"Ns":50,"Vp":230,"RL":0})", "INVALID_INPUT",
         "Ideal transformer: voltages, currents and reflected resistance: Np must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(RlcResonance, SeriesHalfPowerFrequencies) {
    const SolveCase cases[] = {
        {"worked example", "series_rlc_resonance", R"({"R":"10 ohm","L":"10 mH","C":"1 uF"})", "SOLVED",
         "f0=1591.5494309189535; Q=10.0; bandwidth=159.15494309189532; f_low=1513.9601543154847; "
         "f_high=1673.11509740738",
         1673},
        {"Q of one", "series_rlc_resonance", R"({"R":1,"L":0.001,"C":0.001})", "SOLVED",
         "f0=159.15494309189532; Q=1.0; bandwidth=159.15494309189532; f_low=98.3631643083466; "
         "f_high=257.51810740024195",
         257},
        {"high Q at 52 MHz", "series_rlc_resonance", R"({"R":0.5,"L":2e-06,"C":4.7e-12})", "SOLVED",
         "f0=51910618.67203317; Q=1304.6561461068843; bandwidth=39788.735772973836; "
         "f_low=51890728.116332605; f_high=51930516.85210557",
         0},
        // The bandwidth is 2 alpha / 2 pi, not the difference of two numbers near f0.
        {"Q of 1e5: bandwidth to the last digits", "series_rlc_resonance",
         R"({"R":0.01,"L":0.001,"C":1e-09})", "SOLVED",
         "f0=159154.94309189531; Q=100000.0; bandwidth=1.5915494309189533; f_low=159154.1473191693; "
         "f_high=159155.73886860022",
         0},
        {"kilohm damping", "series_rlc_resonance", R"({"R":1000,"L":0.25,"C":1e-09})", "SOLVED",
         "f0=10065.842420897407; Q=15.811388300841896; bandwidth=636.6197723675814; f_low=9752.564198322485; "
         "f_high=10389.183970690066",
         10389},
        {"Q of 1.7e5", "series_rlc_resonance", R"({"R":0.0137,"L":0.0023,"C":4.1e-10})", "SOLVED",
         "f0=163894.46437054873; Q=172882.65460295836; bandwidth=0.9480098784169418; "
         "f_low=163893.99036629495; "
         "f_high=163894.93837617338",
         0},
        // alpha = R / (2 L) is 5e308 rad/s, past the largest double; the bandwidth alpha / pi is not
        // (python3's decimal at 60 digits).
        {"alpha past the largest double", "series_rlc_resonance", R"({"R":1000,"L":1e-306,"C":1})", "SOLVED",
         "f0=1.5915494309189532e+152; Q=1e-156; bandwidth=1.5915494309189532e+308; "
         "f_low=0.00015915494309189532; f_high=1.5915494309189532e+308",
         0},
        // 2 L passes the largest double where alpha = R / (2 L) is 2.9e-308 and Q 1.3e156 (python3's decimal
        // at 60 digits: Q 1.303840481040529749e156, bandwidth 9.362055475993843617e-309, a subnormal).
        {"L next to the largest double", "series_rlc_resonance", R"({"R":10,"L":1.7e308,"C":1e-06})",
         "SOLVED",
         "f0=1.220662691534794e-152; Q=1.3038404810405298e+156; bandwidth=9.36205547599384e-309; "
         "f_low=1.220662691534794e-152; f_high=1.220662691534794e-152",
         0},
        {"R zero", "series_rlc_resonance", R"({"R":0,"L":0.01,"C":1e-06})", "INVALID_INPUT",
         "Resonance, Q factor and bandwidth of a series RLC circuit: R must be positive."},
        {"C zero", "series_rlc_resonance", R"({"R":10,"L":0.01,"C":0})", "INVALID_INPUT",
         "Resonance, Q factor and bandwidth of a series RLC circuit: C must be positive."},
        {"all zero: R first", "series_rlc_resonance", R"({"R":0,"L":0,"C":0})", "INVALID_INPUT",
         "Resonance, Q factor and bandwidth of a series RLC circuit: R must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(RlcResonance, ParallelHalfPowerFrequencies) {
    const SolveCase cases[] = {
        {"worked values", "parallel_rlc_resonance", R"({"R":10,"L":0.01,"C":1e-06})", "SOLVED",
         "f0=1591.5494309189535; Q=0.09999999999999999; bandwidth=15915.494309189535; "
         "f_low=157.59445050846827; "
         "f_high=16073.088759698003",
         16073},
        {"R squared C equals L: as in series", "parallel_rlc_resonance", R"({"R":1,"L":0.001,"C":0.001})",
         "SOLVED",
         "f0=159.15494309189532; Q=1.0; bandwidth=159.15494309189532; f_low=98.3631643083466; "
         "f_high=257.51810740024195",
         257},
        {"heavily damped", "parallel_rlc_resonance", R"({"R":1000,"L":0.25,"C":1e-09})", "SOLVED",
         "f0=10065.842420897407; Q=0.06324555320336758; bandwidth=159154.94309189531; "
         "f_low=634.093463647105; "
         "f_high=159789.03655554244",
         159789},
        // alpha is 1e5 times w0: the lower root is taken without the cancelling difference.
        {"far below critical damping", "parallel_rlc_resonance", R"({"R":0.5,"L":2e-06,"C":4.7e-12})",
         "SOLVED",
         "f0=51910618.67203317; Q=0.0007664854858377946; bandwidth=67725507698.67887; "
         "f_low=39788.71239711904; "
         "f_high=67725547487.391266",
         0},
        {"Q of 100", "parallel_rlc_resonance", R"({"R":100000,"L":0.001,"C":1e-09})", "SOLVED",
         "f0=159154.94309189531; Q=100.0; bandwidth=1591.5494309189532; f_low=158361.15780079068; "
         "f_high=159952.70723170962",
         0},
        // alpha = 1 / (2 R C) is 5e308 rad/s, past the largest double; the bandwidth alpha / pi is not
        // (python3's decimal at 60 digits over the double nearest 1e-310).
        {"alpha past the largest double", "parallel_rlc_resonance", R"({"R":10,"L":0.01,"C":1e-310})",
         "SOLVED",
         "f0=1.5915494309189557e+155; Q=9.999999999999984e-154; bandwidth=1.5915494309189582e+308; "
         "f_low=159.15494309189532; f_high=1.5915494309189582e+308",
         0},
        {"L negative", "parallel_rlc_resonance", R"({"R":10,"L":-0.01,"C":1e-06})", "INVALID_INPUT",
         "Resonance, Q factor and bandwidth of a parallel RLC circuit: L must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(ThreePhaseLoad, WyeAndDelta) {
    const SolveCase cases[] = {
        {"wye worked example", "three_phase_load",
         R"({"VL":"400 V","R":"8 ohm","X":"6 ohm","connection":"wye"})", "SOLVED",
         "phase_voltage=230.9401076758503; phase_current=23.09401076758503; line_current=23.09401076758503; "
         "P=12800.0; Q=9600.0; S=16000.0; power_factor=0.8",
         0},
        {"delta", "three_phase_load", R"({"VL":400,"R":8,"X":6,"connection":"delta"})", "SOLVED",
         "phase_voltage=400.0; phase_current=40.0; line_current=69.2820323027551; P=38400.0; Q=28800.0; "
         "S=48000.0; power_factor=0.8",
         0},
        {"capacitive wye: Q negative", "three_phase_load", R"({"VL":400,"R":8,"X":-6,"connection":"wye"})",
         "SOLVED",
         "phase_voltage=230.9401076758503; phase_current=23.09401076758503; line_current=23.09401076758503; "
         "P=12800.0; Q=-9600.0; S=16000.0; power_factor=0.8",
         0},
        {"purely reactive delta", "three_phase_load", R"({"VL":400,"R":0,"X":5,"connection":"delta"})",
         "SOLVED",
         "phase_voltage=400.0; phase_current=80.0; line_current=138.5640646055102; P=0.0; Q=96000.0; "
         "S=96000.0; power_factor=0.0",
         0},
        {"11 kV delta, capacitive", "three_phase_load",
         R"({"VL":"11 kV","R":120.5,"X":-33.25,"connection":" Delta "})", "SOLVED",
         "phase_voltage=11000.0; phase_current=87.99771208922813; line_current=152.41650828836114; "
         "P=2799310.4358573356; Q=-772423.8339606341; S=2903924.4989445284; power_factor=0.9639749369774536",
         0},
        {"resistive wye", "three_phase_load", R"({"VL":208,"R":3,"X":0,"connection":"wye"})", "SOLVED",
         "phase_voltage=120.08885599144216; phase_current=40.029618663814055; "
         "line_current=40.029618663814055; "
         "P=14421.333333333334; Q=0.0; S=14421.333333333334; power_factor=1.0",
         0},
        {"no impedance", "three_phase_load", R"({"VL":400,"R":0,"X":0,"connection":"wye"})", "INVALID_INPUT",
         "Balanced three-phase load (wye or delta): the phase impedance must have R >= 0 and not be zero."},
        {"negative R", "three_phase_load", R"({"VL":400,"R":-1,"X":6,"connection":"delta"})", "INVALID_INPUT",
         "Balanced three-phase load (wye or delta): the phase impedance must have R >= 0 and not be zero."},
        {"voltage tested first", "three_phase_load", R"({"VL":-400,"R":-1,"X":0,"connection":"wye"})",
         "INVALID_INPUT", "Balanced three-phase load (wye or delta): the line voltage must be positive."},
        {"no voltage", "three_phase_load", R"({"VL":0,"R":8,"X":6,"connection":"wye"})", "INVALID_INPUT",
         "Balanced three-phase load (wye or delta): the line voltage must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// Two inputs at the ends of the range, where a plain product or square leaves the doubles although the
// outputs do not, and where an output itself lies below every double. Expected values are the formulas
// at 60 digits (python3's decimal) over the inputs' doubles.
TEST(TransformerResonanceThreePhase, TwoInputsAtTheEndsOfTheRange) {
    const SolveCase cases[] = {
        // (Np / Ns)^2 = 4e-604 squares to 0; RL times it does not
        {"transformer: 1e-300 turns into 1e300 ohm", "transformer",
         R"({"Np":1e-300,"Ns":50,"Vp":230,"RL":1e300})", "SOLVED",
         "Vs=1.15e+304; Is=11500.0; Ip=5.749999999999999e+305; Rin=4.000000000000001e-304; turns_ratio=2e-302",
         0},
        {"transformer: 1e300 turns into 1e300 ohm", "transformer",
         R"({"Np":500,"Ns":1e300,"Vp":230,"RL":1e300})", "SOLVED",
         "Vs=4.6e+299; Is=0.46; Ip=9.200000000000001e+296; Rin=2.5e-295; turns_ratio=4.999999999999999e-298",
         0},
        // (Np / Ns)^2 = 4e596 passes the largest double; RL = 1e-300 ohm brings Rin back
        {"transformer: 1e300 turns into 1e-300 ohm", "transformer",
         R"({"Np":1e300,"Ns":50,"Vp":230,"RL":1e-300})", "SOLVED",
         "Vs=1.1499999999999999e-296; Is=11500.0; Ip=5.7499999999999995e-295; Rin=4.000000000000001e+296; "
         "turns_ratio=2.0000000000000002e+298",
         0},
        // the check's Vs Np and Vp Ns pass the largest double; no output does
        {"transformer: 6.5e297 V on 2e170 turns", "transformer",
         R"({"Np":6.55e177,"Ns":2.04e170,"Vp":6.53e297,"RL":7.08e85})", "SOLVED",
         "Vs=2.0337709923664122e+290; Is=2.8725578988226164e+204; Ip=8.946592539844484e+196; "
         "Rin=7.298868223760093e+100; turns_ratio=32107843.1372549",
         0},
        // 1e-300 V * 50 / 1e30 = 5e-329 V
        {"transformer: Vs below every double", "transformer", R"({"Np":1e30,"Ns":50,"Vp":1e-300,"RL":10})",
         "INVALID_INPUT",
         "Ideal transformer: voltages, currents and reflected resistance: with these inputs, Vs comes out at "
         "about 1e-328, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        // Vs = 1e-301 V is a normal double; Is = 1e-331 A is not
        {"transformer: Is below every double", "transformer", R"({"Np":500,"Ns":50,"Vp":1e-300,"RL":1e30})",
         "INVALID_INPUT",
         "Ideal transformer: voltages, currents and reflected resistance: with these inputs, Is comes out at "
         "about 1e-331, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        // L C = 1e330 passes the largest double; sqrt(L) sqrt(C) does not
        {"series resonance: 1e30 H and 1e300 F", "series_rlc_resonance", R"({"R":10,"L":1e30,"C":1e300})",
         "SOLVED",
         "f0=1.5915494309189533e-166; Q=1e-136; bandwidth=1.5915494309189532e-30; "
         "f_low=1.5915494309189534e-302; f_high=1.5915494309189532e-30",
         0},
        {"series resonance: 1e300 H and 1e300 F", "series_rlc_resonance", R"({"R":10,"L":1e300,"C":1e300})",
         "SOLVED",
         "f0=1.5915494309189532e-301; Q=0.1; bandwidth=1.5915494309189532e-300; f_low=1.5759445050846826e-302; "
         "f_high=1.6073088759698002e-300",
         0},
        {"parallel resonance: 1e300 H and 1e300 F", "parallel_rlc_resonance",
         R"({"R":10,"L":1e300,"C":1e300})", "SOLVED",
         "f0=1.5915494309189532e-301; Q=10.0; bandwidth=1.5915494309189534e-302; f_low=1.5139601543154847e-301; "
         "f_high=1.67311509740738e-301",
         0},
        // L C = 1e-600 is 0 in doubles; w0 = 1e300 rad/s is not
        {"series resonance: every input 1e-300", "series_rlc_resonance",
         R"({"R":1e-300,"L":1e-300,"C":1e-300})", "SOLVED",
         "f0=1.5915494309189533e+299; Q=9.999999999999999e+299; bandwidth=0.15915494309189535; "
         "f_low=1.5915494309189533e+299; f_high=1.5915494309189533e+299",
         0},
        // f_low = w0^2 / (2 alpha) / (2 pi) = 1e-298 / 1e32 / 2 pi
        {"series resonance: f_low below every double", "series_rlc_resonance",
         R"({"R":1e30,"L":0.01,"C":1e300})", "INVALID_INPUT",
         "Resonance, Q factor and bandwidth of a series RLC circuit: with these inputs, f_low comes out at about "
         "1e-331, smaller than the smallest number this program can represent (about 1e-308): it is effectively "
         "zero."},
        // R / (2 pi L) = 1.4e-324 Hz: alpha keeps no digits
        {"series resonance: bandwidth below every double", "series_rlc_resonance",
         R"({"R":1.39e-118,"L":1.55e205,"C":6.15e152})", "INVALID_INPUT",
         "Resonance, Q factor and bandwidth of a series RLC circuit: with these inputs, bandwidth comes out at "
         "about 1e-324, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        // S_exp R = 1e600 on the way to P = 1e300 W
        {"three-phase: 1e300 V across 1e300 ohm", "three_phase_load",
         R"({"VL":1e300,"R":1e300,"X":6,"connection":"wye"})", "SOLVED",
         "phase_voltage=5.773502691896258e+299; phase_current=0.5773502691896257; "
         "line_current=0.5773502691896257; P=1e+300; Q=6.0; S=1e+300; power_factor=1.0",
         0},
        {"three-phase: 1e300 V across 1e300 ohm of reactance, delta", "three_phase_load",
         R"({"VL":1e300,"R":8,"X":1e300,"connection":"delta"})", "SOLVED",
         "phase_voltage=1e+300; phase_current=1.0; line_current=1.7320508075688772; P=24.0; Q=3e+300; S=3e+300; "
         "power_factor=8e-300",
         0},
        // 3 Vph and sqrt(3) VL pass the largest double on the way to S = 1.7e308 VA
        {"three-phase: 1.7e308 V across 1.7e308 ohm", "three_phase_load",
         R"({"VL":1.7e308,"R":1.7e308,"X":6,"connection":"wye"})", "SOLVED",
         "phase_voltage=9.814954576223639e+307; phase_current=0.5773502691896257; "
         "line_current=0.5773502691896257; P=1.7e+308; Q=6.0; S=1.7e+308; power_factor=1.0",
         0},
        {"three-phase: 1.7e308 V across 1.7e308 ohm of reactance", "three_phase_load",
         R"({"VL":1.7e308,"R":8,"X":1.7e308,"connection":"wye"})", "SOLVED",
         "phase_voltage=9.814954576223639e+307; phase_current=0.5773502691896257; "
         "line_current=0.5773502691896257; P=8.0; Q=1.7e+308; S=1.7e+308; power_factor=4.705882352941177e-308",
         0},
        // in delta, Q = 3 VL^2 / X = 5.1e308 var
        {"three-phase: 1.7e308 V across 1.7e308 ohm of reactance, delta", "three_phase_load",
         R"({"VL":1.7e308,"R":8,"X":1.7e308,"connection":"delta"})", "INVALID_INPUT",
         "Balanced three-phase load (wye or delta): with these inputs, Q is beyond the range of numbers this "
         "program can represent (about 1.8e308)."},
        // 3 Iph^2 = 2.7e-316 keeps few digits; P = 3 Iph^2 R = 2.1e-153 W is a normal double
        {"three-phase: a square of the current below the normal doubles", "three_phase_load",
         R"({"VL":4.39e80,"R":8.01e162,"X":4.65e238,"connection":"delta"})", "SOLVED",
         "phase_voltage=4.39e+80; phase_current=9.440860215053764e-159; line_current=1.6352049559628754e-158; "
         "P=2.1417900936524454e-153; Q=1.2433612903225806e-77; S=1.2433612903225806e-77; "
         "power_factor=1.7225806451612904e-76",
         0},
        // 1e-300 V / sqrt(3) / 1e30 ohm
        {"three-phase: phase current below every double", "three_phase_load",
         R"({"VL":1e-300,"R":1e30,"X":6,"connection":"wye"})", "INVALID_INPUT",
         "Balanced three-phase load (wye or delta): with these inputs, phase_current comes out at about 1e-330, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
    };
    for (const auto& c : cases) expect_solve(c);
}

}  // namespace
