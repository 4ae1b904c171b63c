// The diode, Zener, MOSFET and BJT capabilities through solve_json: worked
// values, refusals and mended cases, and outputs against a second route at 40
// digits: the diode's loop equation in closed form through Lambert's W, the
// BJT's two nodal equations, the Zener's and the MOSFET's circuit laws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "devices_test_support.hpp"

namespace {

using devices_test::Expected;
using devices_test::FormulaCase;
using devices_test::in;
using devices_test::Inputs;
using devices_test::Wide;
using ee_test::expect_solve;
using ee_test::SolveCase;

constexpr const char* not_in_breakdown =
    "Zener diode shunt regulator: without the Zener the load voltage would not reach Vz: the diode is not in "
    "breakdown (no regulation).";
constexpr const char* mosfet_off =
    "MOSFET drain current in saturation (square law): VGS does not exceed the threshold voltage: the transistor "
    "is off.";
constexpr const char* mosfet_triode =
    "MOSFET drain current in saturation (square law): VDS < VGS - VTH: the transistor is in the triode region, "
    "not saturation.";
constexpr const char* bjt_cut_off =
    "DC operating point of a voltage-divider biased BJT: the base-emitter junction is not forward biased: the "
    "transistor is cut off.";
constexpr const char* bjt_saturated =
    "DC operating point of a voltage-divider biased BJT: VCE would be below 0.2 V: the transistor is saturated and "
    "the active-region model does not apply.";

TEST(Semiconductors, WorkedValuesAndRefusals) {
    const SolveCase cases[] = {
        {"diode Vs zero", "diode_circuit",
         R"({"Vs":"0 V","R":"1 kohm","Is":"1e-14 A","n":1,"VT":"25.85 mV"})", "INVALID_INPUT",
         "Operating point of a diode in series with a resistor (Shockley equation): Vs must be positive."},
        {"diode R first of several", "diode_circuit",
         R"({"Vs":"5 V","R":"-5 ohm","Is":"0 A","n":1,"VT":"25.85 mV"})", "INVALID_INPUT",
         "Operating point of a diode in series with a resistor (Shockley equation): R must be positive."},
        {"zener worked", "zener_regulator", R"({"Vin":"20 V","R":"1 kohm","Vz":"12 V","RL":"2 kohm"})",
         "SOLVED", "VL=12.0; IR=0.008; IL=0.006; IZ=0.002; IZ_mA=2.0; PZ=0.024"},
        {"zener not in breakdown", "zener_regulator",
         R"({"Vin":"15 V","R":"1 kohm","Vz":"12 V","RL":"1 kohm"})", "INVALID_INPUT", not_in_breakdown},
        {"zener exactly at Vz", "zener_regulator", R"({"Vin":"24 V","R":"1 kohm","Vz":"12 V","RL":"1 kohm"})",
         "INVALID_INPUT", not_in_breakdown},
        // At Vz as written, in whole ohms as in kohm: Vin RL = Vz (R + RL) exactly, where the doubles' open
        // voltage came out a rounding above Vz (12.000000000000002 of 24 V through 2.7 ohm into 2.7 ohm),
        // which left a Zener current of rounding or failed the check.
        {"zener at Vz as written, 2.7 ohm", "zener_regulator",
         R"({"Vin":"24 V","R":"2.7 ohm","Vz":"12 V","RL":"2.7 ohm"})", "INVALID_INPUT", not_in_breakdown},
        {"zener at Vz as written, 6.6 ohm", "zener_regulator",
         R"({"Vin":"18 V","R":"3.3 ohm","Vz":"12 V","RL":"6.6 ohm"})", "INVALID_INPUT", not_in_breakdown},
        {"zener at Vz as written, 1.05 ohm", "zener_regulator",
         R"({"Vin":"12 V","R":"1.2 ohm","Vz":"5.6 V","RL":"1.05 ohm"})", "INVALID_INPUT", not_in_breakdown},
        {"zener above the input", "zener_regulator",
         R"({"Vin":"10 V","R":"1 ohm","Vz":"12 V","RL":"1 Mohm"})", "INVALID_INPUT", not_in_breakdown},
        // A load current or a power below every double, which comes out as 0.
        {"zener load current below every double", "zener_regulator",
         R"({"Vin":"20 V","R":"1 kohm","Vz":"1e-300 V","RL":"1e30 ohm"})", "INVALID_INPUT",
         "Zener diode shunt regulator: with these inputs, IL comes out at about 1e-330, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"zener power below every double", "zener_regulator",
         R"({"Vin":"1e-30 V","R":"1 kohm","Vz":"1e-300 V","RL":"2 kohm"})", "INVALID_INPUT",
         "Zener diode shunt regulator: with these inputs, PZ comes out at about 1e-333, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"zener R zero", "zener_regulator", R"({"Vin":"20 V","R":"0 ohm","Vz":"12 V","RL":"0 ohm"})",
         "INVALID_INPUT", "Zener diode shunt regulator: R must be positive."},
        {"mosfet worked", "mosfet_saturation",
         R"({"kn":"0.0002","WL":"10","VGS":"2 V","VTH":"0.7 V","VDS":"5 V"})", "SOLVED",
         "ID=0.0016900000000000003; ID_mA=1.6900000000000004; VOV=1.3; gm=0.0026000000000000003"},
        {"mosfet at the edge of saturation", "mosfet_saturation",
         R"({"kn":"0.0002","WL":"10","VGS":"2 V","VTH":"0.7 V","VDS":"1.3 V"})", "SOLVED",
         "ID=0.0016900000000000003; ID_mA=1.6900000000000004; VOV=1.3; gm=0.0026000000000000003"},
        // VDS = VGS - VTH as written, 1 V - 0.7 V = 0.3 V, where the doubles' difference is
        // 0.30000000000000004 and put VDS in the triode region; the overdrive shown as written.
        {"mosfet at the edge of saturation as written", "mosfet_saturation",
         R"({"kn":"0.0002","WL":"10","VGS":"1 V","VTH":"0.7 V","VDS":"0.3 V"})", "SOLVED",
         "ID=8.999999999999999e-05; ID_mA=0.09; VOV=0.3; gm=0.0006"},
        {"mosfet just inside the triode region", "mosfet_saturation",
         R"({"kn":"0.0002","WL":"10","VGS":"1 V","VTH":"0.7 V","VDS":"0.29 V"})", "INVALID_INPUT",
         mosfet_triode},
        // A depletion device at VGS = 0: the check's overdrive term has VTH for its scale.
        {"mosfet depletion at VGS 0", "mosfet_saturation",
         R"({"kn":"0.0002","WL":"10","VGS":"0 V","VTH":"-1 V","VDS":"5 V"})", "SOLVED",
         "ID=0.001; ID_mA=1.0; VOV=1.0; gm=0.002"},
        {"mosfet triode", "mosfet_saturation",
         R"({"kn":"0.0002","WL":"10","VGS":"2 V","VTH":"0.7 V","VDS":"0.5 V"})", "INVALID_INPUT",
         mosfet_triode},
        {"mosfet negative VDS", "mosfet_saturation",
         R"({"kn":"0.0002","WL":"10","VGS":"2 V","VTH":"0.7 V","VDS":"-1 V"})", "INVALID_INPUT",
         mosfet_triode},
        {"mosfet off", "mosfet_saturation",
         R"({"kn":"0.0002","WL":"10","VGS":"0.5 V","VTH":"0.7 V","VDS":"5 V"})", "INVALID_INPUT", mosfet_off},
        {"mosfet at threshold", "mosfet_saturation",
         R"({"kn":"0.0002","WL":"10","VGS":"0.7 V","VTH":"0.7 V","VDS":"-5 V"})", "INVALID_INPUT",
         mosfet_off},
        // 1e-3 (1e-300 V - 1e-310 V)^2 A: the overdrive squares below every double
        {"mosfet drain current below every double", "mosfet_saturation",
         R"({"kn":"0.0002","WL":"10","VGS":"1e-300 V","VTH":"1e-310 V","VDS":"5 V"})", "INVALID_INPUT",
         "MOSFET drain current in saturation (square law): with these inputs, ID comes out at about 1e-603, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"mosfet kn named first", "mosfet_saturation",
         R"({"kn":"0","WL":"-1","VGS":"2 V","VTH":"0.7 V","VDS":"5 V"})", "INVALID_INPUT",
         "MOSFET drain current in saturation (square law): kn must be positive."},
        {"bjt worked", "bjt_divider_bias",
         R"({"VCC":"12 V","R1":"10 kohm","R2":"2.2 kohm","RC":"3.6 kohm","RE":"1 kohm","beta":"100","VBE":"0.7 V"})",
         "SOLVED",
         "IC=0.0014240153085632277; IC_mA=1.4240153085632277; IB=1.4240153085632277e-05; IE=0.00143825546164886; "
         "VB=2.13825546164886; VE=1.43825546164886; VC=6.87354488917238; VCE=5.43528942752352"},
        // VCC R2 and R1 R2 pass the largest double where the divider's voltage and resistance do not
        // (python3: fractions): with R2 near it the base sits at VCC, and with R1 there next to nothing.
        {"bjt R2 next to the largest double", "bjt_divider_bias",
         R"({"VCC":"12 V","R1":"10 kohm","R2":"1.7e308 ohm","RC":"3.6 kohm","RE":"1 kohm","beta":"100","VBE":"0.7 V"})",
         "INVALID_INPUT", bjt_saturated},
        {"bjt R1 and R2 next to the largest double", "bjt_divider_bias",
         R"({"VCC":"12 V","R1":"1.7e308 ohm","R2":"1e308 ohm","RC":"3.6 kohm","RE":"1 kohm","beta":"100","VBE":"0.7 V"})",
         "SOLVED",
         "IC=5.947058823529413e-306; IC_mA=5.947058823529412e-303; IB=5.947058823529412e-308; "
         "IE=6.006529411764706e-306; VB=0.7; VE=6.006529411764707e-303; VC=12.0; VCE=12.0"},
        {"bjt saturated", "bjt_divider_bias",
         R"({"VCC":"12 V","R1":"1 kohm","R2":"10 kohm","RC":"10 kohm","RE":"100 ohm","beta":"200","VBE":"0.7 V"})",
         "INVALID_INPUT", bjt_saturated},
        {"bjt below VBE", "bjt_divider_bias",
         R"({"VCC":"12 V","R1":"100 kohm","R2":"1 kohm","RC":"3.6 kohm","RE":"1 kohm","beta":"100","VBE":"0.7 V"})",
         "INVALID_INPUT", bjt_cut_off},
        {"bjt base current exactly zero", "bjt_divider_bias",
         R"({"VCC":"1.4 V","R1":"1 kohm","R2":"1 kohm","RC":"10 kohm","RE":"100 ohm","beta":"200","VBE":"0.7 V"})",
         "INVALID_INPUT", bjt_cut_off},
        // The base exactly at VBE as written, 2.1 V over 2 kohm and 1 kohm: cut off, where the doubles left a
        // collector current of 6.9e-19 A.
        {"bjt base at VBE as written", "bjt_divider_bias",
         R"({"VCC":"2.1 V","R1":"2 kohm","R2":"1 kohm","RC":"1 kohm","RE":"100 ohm","beta":"100","VBE":"0.7 V"})",
         "INVALID_INPUT", bjt_cut_off},
        // VCE exactly 0.2 V as written (IB 50 uA, VC 5.25 V, VE 5.05 V): at the edge of the active region,
        // where the doubles' 0.1999999999999999 had it saturated. Each value is the double nearest the
        // doubles' own answer (python3: fractions), as everywhere.
        {"bjt at VCE 0.2 V as written", "bjt_divider_bias",
         R"({"VCC":"12 V","R1":"10 kohm","R2":"10 kohm","RC":"1.35 kohm","RE":"1 kohm","beta":"100","VBE":"0.7 V"})",
         "SOLVED",
         "IC=0.005; IC_mA=5.0; IB=5e-05; IE=0.00505; VB=5.75; VE=5.05; VC=5.25; VCE=0.1999999999999999"},
        {"bjt just saturated", "bjt_divider_bias",
         R"({"VCC":"12 V","R1":"10 kohm","R2":"10 kohm","RC":"1.351 kohm","RE":"1 kohm","beta":"100","VBE":"0.7 V"})",
         "INVALID_INPUT", bjt_saturated},
        {"bjt grounded emitter", "bjt_divider_bias",
         R"({"VCC":"12 V","R1":"10 kohm","R2":"2.2 kohm","RC":"3.6 kohm","RE":"0 ohm","beta":"0","VBE":"0.7 V"})",
         "INVALID_INPUT", "DC operating point of a voltage-divider biased BJT: RE must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// Vs = I R + a ln(1 + I/Is), a = n VT, in closed form: with w = (I + Is) R / a, w e^w = (R Is / a)
// e^((Vs + Is R) / a), so w is Lambert's W of that. w + ln w = L is solved for t = ln w by Newton's
// method on e^t + t = L, convex and rising, from a start above the root, where it converges from above.
Expected diode_by_lambert_w(const Inputs& si) {
    const Wide vs = in(si, "Vs"), r = in(si, "R"), is = in(si, "Is");
    const Wide a = in(si, "n") * in(si, "VT");
    const Wide l = log(r * is / a) + (vs + is * r) / a;
    Wide t = l < Wide(1.0) ? l : log(l);
    for (int k = 0; k < 200; ++k) {
        const Wide step = (exp(t) + t - l) / (exp(t) + Wide(1.0));
        t = t - step;
        if (abs(step) <= Wide(1e-39) * (Wide(1.0) + abs(t))) break;
    }
    const Wide current = a * exp(t) / r - is;
    // VD = a ln((I + Is) / Is) = a (ln w + ln(a / (R Is))), free of the cancellation in Vs - I R.
    const Wide vd = a * (t + log(a / (r * is)));
    return {{"I", current}, {"I_mA", current * Wide(1000.0)}, {"VD", vd}, {"VR", current * r}};
}

// The Zener's node: the series current from the input to Vz, the load's from Vz, the rest in the Zener.
Expected zener_by_node(const Inputs& si) {
    const Wide vz = in(si, "Vz");
    const Wide ir = (in(si, "Vin") - vz) / in(si, "R");
    const Wide il = vz / in(si, "RL");
    const Wide iz = ir - il;
    return {{"VL", vz}, {"IR", ir}, {"IL", il}, {"IZ", iz}, {"IZ_mA", iz * Wide(1000.0)}, {"PZ", vz * iz}};
}

Expected mosfet_square_law(const Inputs& si) {
    const Wide vov = in(si, "VGS") - in(si, "VTH");
    const Wide k = in(si, "kn") * in(si, "WL");
    const Wide id = k * vov * vov / Wide(2.0);
    return {{"ID", id}, {"ID_mA", id * Wide(1000.0)}, {"VOV", vov}, {"gm", k * vov}};
}

// The base node (VCC - VB)/R1 = VB/R2 + IB and the emitter loop VB = VBE + (beta + 1) IB RE, solved for IB.
Expected bjt_by_nodal_equations(const Inputs& si) {
    const Wide vcc = in(si, "VCC"), r1 = in(si, "R1"), r2 = in(si, "R2"), rc = in(si, "RC"),
               re = in(si, "RE"), beta = in(si, "beta"), vbe = in(si, "VBE");
    const Wide k = (beta + Wide(1.0)) * re;
    const Wide ib = ((vcc - vbe) / r1 - vbe / r2) / (Wide(1.0) + k / r1 + k / r2);
    const Wide ic = beta * ib;
    const Wide ve = k * ib;
    const Wide vc = vcc - ic * rc;
    return {{"IC", ic},       {"IC_mA", ic * Wide(1000.0)},
            {"IB", ib},       {"IE", (beta + Wide(1.0)) * ib},
            {"VB", ve + vbe}, {"VE", ve},
            {"VC", vc},       {"VCE", vc - ve}};
}

TEST(Semiconductors, AgainstASecondRoute) {
    const FormulaCase cases[] = {
        {"diode_circuit", R"({"Vs":"5 V","R":"1 kohm","Is":"1e-14 A","n":1,"VT":"25.85 mV"})",
         diode_by_lambert_w},
        {"diode_circuit", R"({"Vs":"0.7 V","R":"1kΩ","Is":"1e-14 A","n":1,"VT":"0.02585 V"})",
         diode_by_lambert_w},
        {"diode_circuit", R"({"Vs":"1 mV","R":"1 kohm","Is":"10 fA","n":1,"VT":"25.85 mV"})",
         diode_by_lambert_w, 1e-10},
        {"diode_circuit", R"({"Vs":"12 V","R":"470 ohm","Is":"2.5 nA","n":1.9,"VT":"26 mV"})",
         diode_by_lambert_w},
        {"diode_circuit", R"({"Vs":"3.3 V","R":"10 ohm","Is":"1e-12 A","n":1.2,"VT":"25.3 mV"})",
         diode_by_lambert_w},
        {"diode_circuit", R"({"Vs":"50 V","R":"1 Mohm","Is":"1e-15 A","n":1,"VT":"25.85 mV"})",
         diode_by_lambert_w},
        {"diode_circuit", R"({"Vs":"1.5 V","R":"220 Ω","Is":"4e-9 A","n":2,"VT":"25.85 mV"})",
         diode_by_lambert_w},
        // The root some 700 halvings below Vs/R: the safeguarded Newton steps go on from where the 400
        // halvings end, not to a current outside the logarithm's domain.
        {"diode_circuit", R"({"Vs":"5 V","R":"1 kohm","Is":"1e-300 A","n":1,"VT":"25.85 mV"})",
         diode_by_lambert_w},
        {"diode_circuit", R"({"Vs":"2 V","R":"10 kohm","Is":"1e-250 A","n":1.5,"VT":"25.85 mV"})",
         diode_by_lambert_w},
        // I/Is past the largest double, and the diode law's exponential with it.
        {"diode_circuit", R"({"Vs":"1e300 V","R":"1 kohm","Is":"1e-14 A","n":1,"VT":"25.85 mV"})",
         diode_by_lambert_w},
        {"zener_regulator", R"({"Vin":"24 V","R":"470 ohm","Vz":"5.1 V","RL":"1.2 kohm"})", zener_by_node},
        {"zener_regulator", R"({"Vin":"9 V","R":"100Ω","Vz":"3.3V","RL":"10 kΩ"})", zener_by_node},
        {"zener_regulator", R"({"Vin":"330 V","R":"33 kohm","Vz":"150 V","RL":"220 kohm"})", zener_by_node},
        // Vin RL past the largest double, the open-circuit voltage and every output within it.
        {"zener_regulator", R"({"Vin":"1e300 V","R":"1 kohm","Vz":"12 V","RL":"1e30 ohm"})", zener_by_node},
        {"zener_regulator", R"({"Vin":"1e300 V","R":"1e300 ohm","Vz":"0.5 V","RL":"1e300 ohm"})",
         zener_by_node},
        {"mosfet_saturation", R"({"kn":"0.00012","WL":"25","VGS":"1.8 V","VTH":"0.45 V","VDS":"3.3 V"})",
         mosfet_square_law},
        {"mosfet_saturation", R"({"kn":"5e-5","WL":"4","VGS":"-0.5 V","VTH":"-2.2 V","VDS":"2 V"})",
         mosfet_square_law},
        {"mosfet_saturation", R"({"kn":"0.001","WL":"100","VGS":"10 V","VTH":"3 V","VDS":"7 V"})",
         mosfet_square_law},
        // kn / 2 below every double, the drain current of normal size
        {"mosfet_saturation", R"({"kn":"5e-324","WL":"1e30","VGS":"2 V","VTH":"0.7 V","VDS":"5 V"})",
         mosfet_square_law},
        {"mosfet_saturation", R"({"kn":"5e-324","WL":"1.7e308","VGS":"2 V","VTH":"0.7 V","VDS":"5 V"})",
         mosfet_square_law},
        {"bjt_divider_bias",
         R"({"VCC":"15 V","R1":"47 kohm","R2":"10 kohm","RC":"2.2 kohm","RE":"680 ohm","beta":"150","VBE":"0.65 V"})",
         bjt_by_nodal_equations},
        {"bjt_divider_bias",
         R"({"VCC":"9 V","R1":"100kΩ","R2":"22kΩ","RC":"4.7kΩ","RE":"1.5kΩ","beta":"60","VBE":"0.7V"})",
         bjt_by_nodal_equations},
        {"bjt_divider_bias",
         R"({"VCC":"24 V","R1":"1 Mohm","R2":"180 kohm","RC":"10 kohm","RE":"3.3 kohm","beta":"400","VBE":"0.6 V"})",
         bjt_by_nodal_equations},
        // A divider whose R1 is far below R2 or whose R2 and RE are vast: the base sits within a rounding of
        // VCC, and that rounding alone would drive a current through R1 beyond all the circuit's currents.
        {"bjt_divider_bias",
         R"({"VCC":"12 V","R1":"1e-300 ohm","R2":"2.2 kohm","RC":"1e-300 ohm","RE":"1 kohm","beta":"100","VBE":"0.7 V"})",
         bjt_by_nodal_equations},
        {"bjt_divider_bias",
         R"({"VCC":"12 V","R1":"1e-30 ohm","R2":"2.2 kohm","RC":"3.6 kohm","RE":"1e300 ohm","beta":"100","VBE":"0.7 V"})",
         bjt_by_nodal_equations},
        {"bjt_divider_bias",
         R"({"VCC":"12 V","R1":"1e-300 ohm","R2":"2.2 kohm","RC":"3.6 kohm","RE":"1 kohm","beta":"1e-300","VBE":"0.7 V"})",
         bjt_by_nodal_equations},
        {"bjt_divider_bias",
         R"({"VCC":"12 V","R1":"10 kohm","R2":"1e300 ohm","RC":"3.6 kohm","RE":"1e30 ohm","beta":"100","VBE":"0.7 V"})",
         bjt_by_nodal_equations},
    };
    for (const auto& c : cases) devices_test::expect_formula_case(c);
}

// The diode's loop at the ends of the range: a = n VT past either end of the doubles, a current far below
// Is (the loop linear), a diode voltage far below Vs, a drop below every double. Each expected value is the
// loop's closed form through Lambert's W, w = W(q e^(p + q)) with p = Vs / a, q = Is R / a and
// 1 + I / Is = w / q, worked at 1500 digits with python3's decimal (Newton's method on e^t + t = ln w),
// from the doubles the inputs are read as; the refusals name the first output below the smallest normal
// double, at the nearest power of ten of its exact value.
TEST(Semiconductors, DiodeLoopAtTheEndsOfTheRange) {
    struct Case {
        const char* name;
        const char* inputs;
        Expected outputs;  // empty where refused
        const char* refusal = "";
    };
    const std::string prefix =
        "Operating point of a diode in series with a resistor (Shockley equation): with these inputs, ";
    const auto below = [&](const char* what) {
        return prefix + what +
               ", smaller than the smallest number this program can represent (about 1e-308): it is "
               "effectively zero.";
    };
    const std::string below_i_343 = below("I comes out at about 1e-343");
    const std::string below_i_330 = below("I comes out at about 1e-330");
    const std::string below_vd_331 = below("VD comes out at about 1e-331");
    const std::string below_vd_309 = below("VD comes out at about 1e-309");
    const std::string below_vd_335 = below("VD comes out at about 1e-335");
    const std::string below_vd_599 = below("VD comes out at about 1e-599");
    const std::string below_vr_516 = below("VR comes out at about 1e-516");
    const std::string beyond_i =
        prefix + "I is beyond the range of numbers this program can represent (about 1.8e308).";
    const Case cases[] = {
        // a = 1e330 A: the source's 5 V across the diode, and 5e-344 A through it, which no double holds.
        {"a past the largest double, I below every double",
         R"({"Vs":"5 V","R":"1 kohm","Is":"1e-14 A","n":1e30,"VT":"1e300 V"})",
         {},
         below_i_343.c_str()},
        {"a past the largest double, every output within the range",
         R"({"Vs":"1e300 V","R":"1 kohm","Is":"1e-14 A","n":1e30,"VT":"1e300 V"})",
         {{"I", 1e-44}, {"I_mA", 1e-41}, {"VD", 1e300}, {"VR", 1e-41}}},
        {"linear, I below every double",
         R"({"Vs":"1e-300 V","R":"1e30 ohm","Is":"1e-14 A","n":1,"VT":"25.85 mV"})",
         {},
         below_i_330.c_str()},
        {"linear, VD below every double",
         R"({"Vs":"5 V","R":"1e30 ohm","Is":"1e300 A","n":1,"VT":"25.85 mV"})",
         {},
         below_vd_331.c_str()},
        {"linear, VD below every double with a current of 1e-303 A",
         R"({"Vs":"1e-300 V","R":"1 kohm","Is":"1e30 A","n":1,"VT":"25.85 mV"})",
         {},
         below_vd_335.c_str()},
        {"linear, within the range",
         R"({"Vs":"1e-30 V","R":"1 kohm","Is":"1e-14 A","n":1,"VT":"25.85 mV"})",
         {{"I", 3.868471952081829e-43},
          {"I_mA", 3.868471952081829e-40},
          {"VD", 9.999999996131529e-31},
          {"VR", 3.868471952081829e-40}}},
        {"linear, VD far below Vs",
         R"({"Vs":"2 V","R":"1e30 ohm","Is":"1e-14 A","n":1,"VT":"25.85 mV"})",
         {{"I", 1.9999999999999998e-30}, {"I_mA", 2e-27}, {"VD", 5.1699999999999995e-18}, {"VR", 2.0}}},
        // Vs / a past 2^70: the whole source across R, and the diode's few hundred a.
        {"Vs far above a",
         R"({"Vs":"1e300 V","R":"1 kohm","Is":"1e-14 A","n":1e-290,"VT":"25.85 mV"})",
         {{"I", 1e297}, {"I_mA", 1e300}, {"VD", 1.8511287467361684e-289}, {"VR", 1e300}}},
        {"a below the smallest normal double",
         R"({"Vs":"5 V","R":"1 kohm","Is":"1e-14 A","n":1e-300,"VT":"1e-10 V"})",
         {},
         below_vd_309.c_str()},
        {"a below every double",
         R"({"Vs":"5 V","R":"1 kohm","Is":"1e-14 A","n":1e-300,"VT":"1e-300 V"})",
         {},
         below_vd_599.c_str()},
        // a = 1e-308 V is subnormal where VD, I and VR are not: the loop in the diode's voltage over a.
        {"a subnormal, every output within the range",
         R"({"Vs":"1e-306 V","R":"1e-154 ohm","Is":"1e-154 A","n":1e-154,"VT":"1e-154 V"})",
         {{"I", 9.543117050515919e-153},
          {"I_mA", 9.543117050515919e-150},
          {"VD", 4.568829494840817e-308},
          {"VR", 9.54311705051592e-307}}},
        // I R = 1e-516 V, which a plain product gives as 0.
        {"VR below every double",
         R"({"Vs":"5 V","R":"1e-300 ohm","Is":"1e-300 A","n":1,"VT":"25.85 mV"})",
         {},
         below_vr_516.c_str()},
        {"I past the largest double",
         R"({"Vs":"1e300 V","R":"1e-30 ohm","Is":"1e-14 A","n":1,"VT":"25.85 mV"})",
         {},
         beyond_i.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.inputs);
        const tn::JsonValue answer = ee_test::solve_answer("diode_circuit", c.inputs);
        if (c.outputs.empty()) {
            EXPECT_EQ(ee_test::answer_text(answer, "outcome"), "INVALID_INPUT") << tn::json_write(answer);
            EXPECT_EQ(ee_test::answer_text(answer, "message"), c.refusal);
        } else {
            devices_test::expect_outputs_match(answer, c.outputs, 1e-12);
        }
    }
}

// The digits the worked example is quoted to.
TEST(Semiconductors, DiodeWorkedExample) {
    const tn::JsonValue answer = ee_test::solve_answer(
        "diode_circuit", R"({"Vs":"5 V","R":"1000 ohm","Is":"1e-14 A","n":1,"VT":"0.02585 V"})");
    const auto number = [&](const char* symbol) {
        const tn::JsonValue* v = devices_test::output_value(answer, symbol);
        return v == nullptr ? std::nan("") : tn::json_number_to_double(v->number_text());
    };
    EXPECT_NEAR(number("I_mA"), 4.3075096, 5e-8);
    EXPECT_NEAR(number("VD"), 0.69249038, 5e-9);
    EXPECT_NEAR(number("VR"), 4.3075096, 5e-8);
    EXPECT_EQ(number("I_mA"), number("I") * 1000.0);
    EXPECT_EQ(number("VR"), number("I") * 1000.0);
}

}  // namespace
