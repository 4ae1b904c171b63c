// Series and parallel RLC impedance through solve_json. Expected values are
// circuit theory at 60 digits (python3's decimal, with the true pi) over the
// inputs' doubles; a cancelling net reactance is measured against the larger
// reactance.
#include <gtest/gtest.h>

#include "ee_test_support.hpp"

namespace {

using ee_test::expect_solve;
using ee_test::SolveCase;

TEST(RlcImpedance, SeriesAgainstCircuitTheory) {
    const SolveCase cases[] = {
        {"worked example", "series_rlc_impedance",
         R"({"R":"100 ohm","L":"0.05 H","C":"1e-05 F","f":"1000 Hz"})", "SOLVED",
         "impedance=314.562151203859; phase_deg=71.4638938084262; real=100.0; imag=298.2437710497898; "
         "XL=314.1592653589793; XC=15.915494309189532",
         314},
        {"capacitive at 50 Hz", "series_rlc_impedance", R"({"R":10,"L":0.1,"C":0.0001,"f":50})", "SOLVED",
         "impedance=10.008610119907438; phase_deg=-2.3767663124749396; real=10.0; imag=-0.4150620824811315; "
         "XL=31.415926535897935; XC=31.830988618379067",
         32},
        {"R zero, inductive: +90", "series_rlc_impedance", R"({"R":0,"L":0.05,"C":1e-05,"f":1000})", "SOLVED",
         "impedance=298.2437710497898; phase_deg=90.0; real=0.0; imag=298.2437710497898; "
         "XL=314.1592653589793; XC=15.915494309189532",
         314},
        {"R zero, capacitive: -90", "series_rlc_impedance", R"({"R":0,"L":0.05,"C":1e-05,"f":10})", "SOLVED",
         "impedance=1588.4078382653634; phase_deg=-90.0; real=0.0; imag=-1588.4078382653634; "
         "XL=3.1415926535897936; XC=1591.5494309189532",
         1591},
        {"R negative zero passes and reads as 0.0", "series_rlc_impedance",
         R"({"R":-0.0,"L":0.05,"C":1e-05,"f":1000})", "SOLVED",
         "impedance=298.2437710497898; phase_deg=90.0; real=0.0; imag=298.2437710497898; "
         "XL=314.1592653589793; XC=15.915494309189532",
         314},
        {"small R at 1 MHz", "series_rlc_impedance", R"({"R":0.001,"L":0.002,"C":4.7e-09,"f":1000000})",
         "SOLVED",
         "impedance=12532.507860509873; phase_deg=89.99999542822712; real=0.001; imag=12532.507860509833; "
         "XL=12566.370614359173; XC=33.862753849339434",
         12566},
        {"resonance snaps the reactance", "series_rlc_impedance",
         R"({"R":100,"L":0.01,"C":1e-06,"f":1591.5494309189535})", "SOLVED",
         "impedance=100.0; phase_deg=0.0; real=100.0; imag=0.0; XL=100.0; XC=100.0", 100},
        // |Z| is 0: the check measures the model's distance against the larger reactance.
        {"R zero at resonance is answered", "series_rlc_impedance",
         R"({"R":0,"L":0.01,"C":1e-06,"f":1591.5494309189535})", "SOLVED",
         "impedance=0.0; phase_deg=0.0; real=0.0; imag=0.0; XL=100.0; XC=100.0", 100},
        {"R negative", "series_rlc_impedance", R"({"R":-1,"L":0.05,"C":1e-05,"f":1000})", "INVALID_INPUT",
         "Impedance of a series RLC circuit: R must be zero or positive."},
        {"L and C zero: L first", "series_rlc_impedance", R"({"R":1,"L":0,"C":0,"f":1000})", "INVALID_INPUT",
         "Impedance of a series RLC circuit: L must be positive."},
        {"C negative", "series_rlc_impedance", R"({"R":1,"L":0.05,"C":-1e-05,"f":1000})", "INVALID_INPUT",
         "Impedance of a series RLC circuit: C must be positive."},
        {"f zero", "series_rlc_impedance", R"({"R":1,"L":0.05,"C":1e-05,"f":0})", "INVALID_INPUT",
         "Impedance of a series RLC circuit: f must be positive."},
        {"R refused before f", "series_rlc_impedance", R"({"R":-5,"L":0.05,"C":1e-05,"f":0})",
         "INVALID_INPUT", "Impedance of a series RLC circuit: R must be zero or positive."},
        // 2 pi f alone passes the largest double; XL = 2 pi f L does not (python3's decimal at 60 digits).
        {"f next to the largest double", "series_rlc_impedance",
         R"({"R":100,"L":0.05,"C":1e-05,"f":1.7e308})", "SOLVED",
         "impedance=5.340707511102649e+307; phase_deg=90.0; real=100.0; imag=5.340707511102649e+307; "
         "XL=5.340707511102649e+307; XC=9.362055475993843e-305",
         0},
    };
    for (const auto& c : cases) expect_solve(c);
}

// 2 pi f a subnormal double, its digits lost, while 1 / (2 pi f C) is a normal one, and the other way about:
// python3's decimal at 60 digits over the inputs' doubles. The subnormal reactances are measured against
// 1e-300.
TEST(RlcImpedance, SeriesAtTheEdgeOfTheSubnormals) {
    const SolveCase cases[] = {
        {"1e30 F at 1e-320 Hz", "series_rlc_impedance", R"({"R":100,"L":0.05,"C":1e30,"f":1e-320})", "SOLVED",
         "impedance=1.5915671495452769e+289; phase_deg=-90.0; real=100.0; imag=-1.5915671495452769e+289; "
         "XL=3.142257507550328e-321; XC=1.5915671495452769e+289",
         1e-300},
        {"1.7e308 F at 5e-324 Hz", "series_rlc_impedance", R"({"R":100,"L":0.05,"C":1.7e308,"f":5e-324})",
         "SOLVED",
         "impedance=189490112392920.03; phase_deg=-89.999999999969759; real=100.0; "
         "imag=-189490112392920.03; XL=0.0; XC=189490112392920.03",
         1e-300},
        // wC = 1.1e312 passes the largest double, XC = 9.4e-313 ohm is a subnormal one, X = XL - XC
        {"1e-310 H and 1.7e308 F at 1 kHz", "series_rlc_impedance",
         R"({"R":100,"L":1e-310,"C":1.7e308,"f":1000})", "SOLVED",
         "impedance=100.0; phase_deg=3.5999946359373258e-307; real=100.0; imag=6.2831759451240917e-307; "
         "XL=6.2831853071795672e-307; XC=9.3620554759977941e-313",
         1e-300},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(RlcImpedance, ParallelAgainstCircuitTheory) {
    const SolveCase cases[] = {
        {"worked example", "parallel_rlc_impedance", R"({"R":"1 kohm","L":"10 mH","C":"1 uF","f":"1 kHz"})",
         "SOLVED",
         "impedance=103.26227718156346; phase_deg=84.0729418683096; real=10.663097888722042; "
         "imag=102.71025378285059; XL=62.83185307179587; XC=159.15494309189535",
         159},
        {"60 Hz, inductive", "parallel_rlc_impedance", R"({"R":50,"L":0.2,"C":3.3e-06,"f":60})", "SOLVED",
         "impedance=42.85682405006445; phase_deg=31.00342838898518; real=36.734147353163664; "
         "imag=22.07509424428902; XL=75.39822368615505; XC=803.8128438984612",
         803},
        {"1 MHz, wide spread", "parallel_rlc_impedance", R"({"R":1000000,"L":0.001,"C":1e-12,"f":1000000})",
         "SOLVED",
         "impedance=6541.290687174855; phase_deg=89.62520897823431; real=42.788483854120486; "
         "imag=6541.150739722328; XL=6283.185307179587; XC=159154.94309189534",
         6541},
        {"resonance: purely resistive", "parallel_rlc_impedance",
         R"({"R":1000,"L":0.01,"C":1e-06,"f":1591.5494309189535})", "SOLVED",
         "impedance=1000.0; phase_deg=0.0; real=1000.0; imag=0.0; XL=100.0; XC=100.0", 1000},
        {"R zero", "parallel_rlc_impedance", R"({"R":0,"L":0.01,"C":1e-06,"f":1000})", "INVALID_INPUT",
         "Impedance of a parallel RLC circuit: R must be positive."},
        {"f negative", "parallel_rlc_impedance", R"({"R":10,"L":0.01,"C":1e-06,"f":-1})", "INVALID_INPUT",
         "Impedance of a parallel RLC circuit: f must be positive."},
        // 2 pi f passes the largest double, wL and wC do not; G / (G^2 + B^2) is 8.8e-610, below every
        // double.
        {"f next to the largest double", "parallel_rlc_impedance",
         R"({"R":1000,"L":0.01,"C":1e-06,"f":1.7e308})", "SOLVED",
         "impedance=9.362055475993843e-304; phase_deg=-90.0; real=0.0; imag=-9.362055475993843e-304; "
         "XL=1.0681415022205297e+307; XC=9.362055475993843e-304",
         0},
    };
    for (const auto& c : cases) expect_solve(c);
}

// A susceptance wC past the largest double snaps with 1/(wL) to no net susceptance at all; the impedance
// is about 1 / (wC), below every double: 1 / (2 pi 1e300 Hz 1e30 F) = 1.6e-331 ohm.
TEST(RlcImpedance, ParallelSusceptancePastTheRange) {
    const SolveCase cases[] = {
        {"1e30 F at 1e300 Hz", "parallel_rlc_impedance", R"({"R":1000,"L":0.01,"C":1e30,"f":1e300})",
         "INVALID_INPUT",
         "Impedance of a parallel RLC circuit: with these inputs, impedance comes out at about 1e-331, smaller "
         "than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"1e300 F at 1e300 Hz", "parallel_rlc_impedance", R"({"R":1000,"L":0.01,"C":1e300,"f":1e300})",
         "INVALID_INPUT",
         "Impedance of a parallel RLC circuit: with these inputs, impedance comes out at about 1e-601, smaller "
         "than the smallest number this program can represent (about 1e-308): it is effectively zero."},
    };
    for (const auto& c : cases) expect_solve(c);
}

}  // namespace
