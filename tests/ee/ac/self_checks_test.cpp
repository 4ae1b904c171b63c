// The self-checks catch a wrong answer: each check accepts the right outputs
// (residual at most 1e-12) and rejects them once one output is off by one part
// in a million, or a text output says another word (residual above the 1e-9
// that solve accepts). Inputs and outputs are the worked examples, the outputs
// as python3 gives them; the answers at the ends of the range are solved
// against a 40-digit evaluation of the same formulas (python3's mpmath).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ac/ac_procedures.hpp"
#include "ee_test_support.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace {

using tn::RuntimeValue;

using Check = tn::ValueResult (*)(const RuntimeValue&, const RuntimeValue&);

// One numeric entry of a case. The symbol serves twice: as the dict key the check looks up, and as
// the name that selects which output gets skewed.
struct NamedNumber {
    // Doesn't own its text. The rows fill it from string literals, which live for the whole
    // program; a view of a temporary string would dangle.
    std::string_view symbol;
    // Rows may write whole numbers such as 100, because a constant int that a double holds exactly
    // is no narrowing inside braces.
    double value;
};

// Rows are brace-initialised by position, so the order of the fields is part of the table's
// format. A case without a choice input still writes {} in that place to reach its outputs, while
// the last field has a default and can be left off.
struct CheckCase {
    const char* name;
    // A plain function pointer, so a row can give a check directly or a lambda without captures,
    // which converts to it. The lambdas adapt checks that take more than the two dicts.
    Check check;
    std::vector<NamedNumber> inputs;
    std::string_view text_input;  // "symbol=text" for a choice input, or empty
    // The correct numeric outputs. Each is skewed by multiplying it, so none may be 0: zero times
    // 1.000001 is still zero, and the check would see no change.
    std::vector<NamedNumber> outputs;
    // A row that sets this needs both halves. Without the bar, the lookup of the wrong word would
    // start again at the beginning and yield the whole "symbol=text" string.
    std::string_view text_output = {};  // "symbol=text|wrong text" for a text output, or empty
};

// text_item "symbol=text" or "symbol=text|other": the text, or the other when `other` is set.
RuntimeValue dict_of(const std::vector<NamedNumber>& items, std::string_view text_item,
                     std::string_view skewed, double factor, bool other = false) {
    std::vector<tn::DictItem> pairs;
    // At most one symbol is scaled, and the others go in untouched. With "P" skewed by 1.000001,
    // 12800 becomes 12800.0128. An empty skewed name matches no symbol in the tables, so the dict
    // then holds the exact values.
    for (const NamedNumber& item : items)
        pairs.emplace_back(tn::make_str(item.symbol),
                           RuntimeValue::floating(item.symbol == skewed ? item.value * factor : item.value));
    // A case has at most one text entry on each side, and an empty item adds no pair at all rather
    // than an empty string.
    if (!text_item.empty()) {
        const std::size_t eq = text_item.find('=');
        const std::size_t bar = text_item.find('|');
        // In "nature=lagging|leading" the '=' is at 6 and the bar at 14, so the right text is the
        // 14 - 6 - 1 = 7 characters from 7, "lagging", and the other starts at 15, "leading". With
        // no bar, as in "connection=wye", the npos count takes everything after the '='.
        const std::string_view text =
            other ? text_item.substr(bar + 1)
                  : text_item.substr(eq + 1, bar == text_item.npos ? bar : bar - eq - 1);
        pairs.emplace_back(tn::make_str(text_item.substr(0, eq)), tn::make_str(text));
    }
    return tn::make_dict(std::move(pairs));
}

// Runs the case's check on its true inputs and on outputs with at most one thing wrong, and
// returns the residual it reports. Failure comes back as -1.0, which neither side of the test
// accepts: it is below the 0.0 floor for right answers and not above 1e-9 for wrong ones.
double residual_of(const CheckCase& c, std::string_view skewed, double factor, bool other_text = false) {
    // The inputs are always built unskewed; only the outputs take the skew and the wrong word.
    auto result = c.check(dict_of(c.inputs, c.text_input, {}, 1.0),
                          dict_of(c.outputs, c.text_output, skewed, factor, other_text));
    // This must come before the dereference below, since a failed check holds no value.
    if (!result) return -1.0;
    auto value = tn::value_to_f64(*result);
    // A check that succeeds but returns something that does not convert to a number counts as a
    // failure too.
    return value ? *value : -1.0;
}

// Each row costs one exact run, one run per numeric output, and one more if it has a text output.
// The transformer row, with five outputs, calls its check six times.
TEST(AcSelfChecks, RejectAnyOutputOffByOnePartInAMillion) {
    const CheckCase cases[] = {
        {"series impedance",
         [](const RuntimeValue& in, const RuntimeValue& out) {
             // The flag selects the series formulas: imag = XL - XC = 314.159 - 15.915 = 298.244,
             // and real is R itself.
             return ee::rlc_impedance_check(in, out, true);
         },
         {{"R", 100}, {"L", 0.05}, {"C", 1e-05}, {"f", 1000}},
         {},
         {{"impedance", 314.562151203859},
          {"phase_deg", 71.4638938084262},
          {"real", 100.0},
          {"imag", 298.2437710497898},
          {"XL", 314.1592653589793},
          {"XC", 15.915494309189532}}},
        {"parallel impedance",
         [](const RuntimeValue& in, const RuntimeValue& out) {
             // The same check with the flag off, where admittances add: 1/R = 0.001 and 1/XL -
             // 1/XC = 0.015915 - 0.006283 = 0.009632, whose magnitude 0.009684 inverts to 103.26
             // ohm.
             return ee::rlc_impedance_check(in, out, false);
         },
         {{"R", 1000}, {"L", 0.01}, {"C", 1e-06}, {"f", 1000}},
         {},
         {{"impedance", 103.26227718156346},
          {"phase_deg", 84.0729418683096},
          {"real", 10.663097888722042},
          {"imag", 102.71025378285059},
          {"XL", 62.83185307179587},
          {"XC", 159.15494309189535}}},
        {"transformer",
         ee::transformer_check,
         {{"Np", 500}, {"Ns", 50}, {"Vp", 230}, {"RL", 10}},
         {},
         {{"Vs", 23.0}, {"Is", 2.3}, {"Ip", 0.23}, {"Rin", 1000.0}, {"turns_ratio", 10.0}}},
        {"three-phase load",
         ee::three_phase_load_check,
         {{"VL", 400}, {"R", 8}, {"X", 6}},
         "connection=wye",
         {{"phase_voltage", 230.9401076758503},
          {"phase_current", 23.09401076758503},
          {"line_current", 23.09401076758503},
          {"P", 12800.0},
          {"Q", 9600.0},
          {"S", 16000.0},
          {"power_factor", 0.8}}},
        {"inductor energy",
         ee::inductor_energy_check,
         {{"L", 0.05}, {"I", 2}},
         {},
         {{"energy", 0.1}, {"flux_linkage", 0.1}}},
        {"polar to rectangular",
         ee::polar_to_rectangular_check,
         {{"magnitude", 10}, {"angle_deg", 30}},
         {},
         {{"real", 8.660254037844387}, {"imag", 5.0}}},
        {"rectangular to polar",
         ee::rectangular_to_polar_check,
         {{"real", 3}, {"imag", 4}},
         {},
         {{"magnitude", 5.0}, {"angle_deg", 53.13010235415598}}},
        {"complex power",
         ee::complex_power_check,
         {{"V", 230}, {"V_phase", 0}, {"I", 10}, {"I_phase", -30}},
         {},
         {{"P", 1991.8584287042088}, {"Q", 1150.0}, {"S", 2300.0}, {"power_factor", 0.8660254037844386}},
         "nature=lagging|leading"},
        {"power-factor correction",
         ee::power_factor_correction_check,
         {{"P", 10000}, {"V", 230}, {"f", 50}, {"pf_initial", 0.7}, {"pf_target", 0.95}},
         {},
         {{"C", 0.00041610139603289945},
          {"C_uF", 416.10139603289946},
          {"Qc", 6915.199560415441},
          {"Q_initial", 10202.040612204073},
          {"Q_final", 3286.8410517886323}}},
        {"power-factor correction from 1e-7",
         ee::power_factor_correction_check,
         {{"P", 10000}, {"V", 230}, {"f", 50}, {"pf_initial", 1e-7}, {"pf_target", 0.95}},
         {},
         {{"C", 6017.19991912002},
          {"C_uF", 6017199919.12002},
          {"Qc", 99999996713.15845},
          {"Q_initial", 99999999999.9995},
          {"Q_final", 3286.8410517886323}}},
        {"complex power of 1e155 V",
         ee::complex_power_check,
         {{"V", 1e155}, {"V_phase", 0}, {"I", 10}, {"I_phase", -30}},
         {},
         {{"P", 8.660254037844388e+155},
          {"Q", 4.999999999999999e+155},
          {"S", 1e+156},
          {"power_factor", 0.8660254037844388}},
         "nature=lagging|unity"},
        {"low-pass filter",
         ee::rc_filter_check,
         {{"R", 1000}, {"C", 1e-07}, {"f", 2000}},
         "filter=lowpass",
         {{"fc", 1591.5494309189535},
          {"gain", 0.6226769922994999},
          {"gain_db", -4.11474362027471},
          {"phase_deg", -51.48811274603342}}},
        {"triangle rms",
         ee::rms_waveform_check,
         {{"amplitude", 3}, {"offset", 4}},
         "shape=triangle",
         {{"rms", 4.358898943540674},
          {"average", 4.0},
          {"ac_rms", 1.7320508075688772},
          {"crest_factor", 1.6059101370939322}}},
        {"series resonance",
         ee::series_rlc_resonance_check,
         {{"R", 10}, {"L", 0.01}, {"C", 1e-06}},
         {},
         {{"f0", 1591.5494309189535},
          {"Q", 10.0},
          {"bandwidth", 159.15494309189535},
          {"f_low", 1513.9601543154847},
          {"f_high", 1673.11509740738}}},
        {"series resonance at Q = 1e8",
         ee::series_rlc_resonance_check,
         {{"R", 1e-6}, {"L", 0.01}, {"C", 1e-06}},
         {},
         {{"f0", 1591.5494309189535},
          {"Q", 100000000.00000001},
          {"bandwidth", 1.5915494309189534e-05},
          {"f_low", 1591.5494229612061},
          {"f_high", 1591.5494388767006}}},
        {"parallel resonance",
         ee::parallel_rlc_resonance_check,
         {{"R", 10}, {"L", 0.01}, {"C", 1e-06}},
         {},
         {{"f0", 1591.5494309189535},
          {"Q", 0.09999999999999999},
          {"bandwidth", 15915.494309189537},
          {"f_low", 157.5944505084682},
          {"f_high", 16073.088759698006}}},
    };
    for (const auto& c : cases) {
        // The EXPECT macros do not stop the test, so one run can report several failures; the
        // traces tell which row, and below which output, each belongs to.
        SCOPED_TRACE(c.name);
        const double exact = residual_of(c, {}, 1.0);
        // Needed beside the upper bound, because the -1.0 of a failed check would pass as a
        // residual of at most 1e-12.
        EXPECT_GE(exact, 0.0);
        EXPECT_LE(exact, 1e-12);
        // Outputs are skewed one at a time, which shows that the check depends on each of them.
        // Skewing all together could pass with one output never looked at.
        for (const NamedNumber& output : c.outputs) {
            SCOPED_TRACE(output.symbol);
            EXPECT_GT(residual_of(c, output.symbol, 1.000001), 1e-9);
        }
        // Rows without a text output must be skipped: the dict would hold the exact answer, and
        // its tiny residual would fail the expectation.
        if (!c.text_output.empty()) {
            EXPECT_GT(residual_of(c, {}, 1.0, true), 1e-9);
        }
    }
}

// Answers whose checks once cancelled or overflowed inside themselves: Q = 1e8 and 1e12 resonances, a
// load of power factor 1e-7, powers past 1e308 in the square, and a three-phase load whose powers lie
// below every double, refused with the underflow sentence.
TEST(AcSelfChecks, ConfirmAnswersAtTheEndsOfTheRange) {
    // These rows go through the whole solve, not straight to the check. At Q = 1e8 the half-power
    // frequencies lie 1.59e-5 Hz apart, while doubles near 1591 are about 2.3e-13 apart, so their
    // difference keeps only some eight digits; at Q = 1e12 it keeps about four.
    const ee_test::SolveCase cases[] = {
        {"series resonance at Q = 1e8", "series_rlc_resonance", R"({"R":1e-6,"L":0.01,"C":1e-6})", "SOLVED",
         "f0=1591.5494309189535; Q=100000000.00000001; bandwidth=1.5915494309189534e-05; "
         "f_low=1591.5494229612063; f_high=1591.5494388767006"},
        {"series resonance at Q = 1e12", "series_rlc_resonance", R"({"R":1e-10,"L":0.01,"C":1e-6})", "SOLVED",
         "f0=1591.5494309189535; Q=1000000000000.0; bandwidth=1.5915494309189533e-09; "
         "f_low=1591.5494309181577; f_high=1591.549430919749"},
        {"parallel resonance at Q = 1e8", "parallel_rlc_resonance", R"({"R":1e10,"L":0.01,"C":1e-6})",
         "SOLVED",
         "f0=1591.5494309189535; Q=100000000.0; bandwidth=1.5915494309189534e-05; f_low=1591.5494229612063; "
         "f_high=1591.5494388767006"},
        {"load of power factor 1e-7", "power_factor_correction",
         R"({"P":10000,"V":230,"f":50,"pf_initial":1e-7,"pf_target":0.95})", "SOLVED",
         "C=6017.19991912002; C_uF=6017199919.120021; Qc=99999996713.15845; Q_initial=99999999999.99951; "
         "Q_final=3286.8410517886323"},
        {"load of power factor 1e-7 to unity", "power_factor_correction",
         R"({"P":1000,"V":120,"f":60,"pf_initial":1e-7,"pf_target":1})", "SOLVED",
         "C=1842.0711006006313; C_uF=1842071100.6006312; Qc=9999999999.99995; Q_initial=9999999999.99995; "
         "Q_final=0.0"},
        {"complex power of 1e155 V", "complex_power", R"({"V":1e155,"V_phase":0,"I":10,"I_phase":-30})",
         "SOLVED",
         "P=8.660254037844386e+155; Q=5e+155; S=1e+156; power_factor=0.8660254037844386; nature=\"lagging\""},
        {"three-phase load of 1e-150 V", "three_phase_load",
         R"({"VL":1e-150,"R":8,"X":6,"connection":"wye"})", "SOLVED",
         "phase_voltage=5.773502691896258e-151; phase_current=5.773502691896257e-152; "
         "line_current=5.773502691896257e-152; P=8e-302; Q=6e-302; S=1e-301; power_factor=0.8"},
        // P = 3 (VL / sqrt(3) / 10)**2 8 = 8e-332 W in wye, 2.4e-331 W in delta
        {"three-phase load of 1e-165 V in wye", "three_phase_load",
         R"({"VL":1e-165,"R":8,"X":6,"connection":"wye"})", "INVALID_INPUT",
         "Balanced three-phase load (wye or delta): with these inputs, P comes out at about 1e-331, smaller "
         "than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"three-phase load of 1e-165 V in delta", "three_phase_load",
         R"({"VL":1e-165,"R":8,"X":6,"connection":"delta"})", "INVALID_INPUT",
         "Balanced three-phase load (wye or delta): with these inputs, P comes out at about 1e-331, smaller "
         "than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        // a purely reactive load has no P: the first power below the doubles is Q, 3 (1e-300 / 5)**2 5
        {"reactive load of 1e-300 V", "three_phase_load", R"({"VL":1e-300,"R":0,"X":5,"connection":"delta"})",
         "INVALID_INPUT",
         "Balanced three-phase load (wye or delta): with these inputs, Q comes out at about 1e-600, smaller "
         "than the smallest number this program can represent (about 1e-308): it is effectively zero."},
        // Vp Ip and Vs Is, the two sides of the power balance, pass 1e308 W; no output does
        {"transformer at 1e300 V", "transformer", R"({"Np":500,"Ns":50,"Vp":1e300,"RL":10})", "SOLVED",
         "Vs=1e+299; Is=1.0000000000000001e+298; Ip=1e+297; Rin=1000.0; turns_ratio=10.0"},
        // 6915.2 var over (2 pi 50) (1e300)**2
        {"capacitor across 1e300 V", "power_factor_correction",
         R"({"P":10000,"V":1e300,"f":50,"pf_initial":0.7,"pf_target":0.95})", "INVALID_INPUT",
         "Power-factor correction capacitor: with these inputs, C comes out at about 1e-599, smaller than the "
         "smallest number this program can represent (about 1e-308): it is effectively zero."},
        {"sine of 1e-300 V", "rms_waveform", R"({"shape":"sine","amplitude":1e-300})", "SOLVED",
         "rms=7.071067811865475e-301; average=0.0; ac_rms=7.071067811865475e-301; "
         "crest_factor=1.4142135623730951"},
        {"sine of 1e300 V on 1e300 V", "rms_waveform", R"({"shape":"sine","amplitude":1e300,"offset":1e300})",
         "SOLVED",
         "rms=1.2247448713915891e+300; average=1e+300; ac_rms=7.071067811865476e+299; "
         "crest_factor=1.632993161855452"},
    };
    // One helper serves solved and refused rows alike: the status says which is expected, and the
    // text after it is either the outputs or the refusal sentence.
    for (const auto& c : cases) ee_test::expect_solve(c);
}

}  // namespace
