// The self-checks catch a wrong answer: each check accepts the right outputs
// (residual at most 1e-12) and rejects them once one output is off by one part
// in a million (residual above the 1e-9 that solve accepts). Inputs and
// outputs are the worked examples, the outputs as python3 gives them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ac/ac_procedures.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace {

using tn::RuntimeValue;

using Check = tn::ValueResult (*)(const RuntimeValue&, const RuntimeValue&);

struct NamedNumber {
    std::string_view symbol;
    double value;
};

struct CheckCase {
    const char* name;
    Check check;
    std::vector<NamedNumber> inputs;
    std::string_view text_input;  // "symbol=text" for a choice input, or empty
    std::vector<NamedNumber> outputs;
};

RuntimeValue dict_of(const std::vector<NamedNumber>& items, std::string_view text_item,
                     std::string_view skewed, double factor) {
    std::vector<tn::DictItem> pairs;
    for (const NamedNumber& item : items)
        pairs.emplace_back(tn::make_str(item.symbol),
                           RuntimeValue::floating(item.symbol == skewed ? item.value * factor : item.value));
    if (!text_item.empty()) {
        const std::size_t eq = text_item.find('=');
        pairs.emplace_back(tn::make_str(text_item.substr(0, eq)), tn::make_str(text_item.substr(eq + 1)));
    }
    return tn::make_dict(std::move(pairs));
}

double residual_of(const CheckCase& c, std::string_view skewed, double factor) {
    auto result = c.check(dict_of(c.inputs, c.text_input, {}, 1.0), dict_of(c.outputs, {}, skewed, factor));
    if (!result) return -1.0;
    auto value = tn::value_to_f64(*result);
    return value ? *value : -1.0;
}

TEST(AcSelfChecks, RejectAnyOutputOffByOnePartInAMillion) {
    const CheckCase cases[] = {
        {"series impedance",
         [](const RuntimeValue& in, const RuntimeValue& out) {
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
         {{"Vs", 23.0}, {"Is", 2.3}, {"Ip", 0.23}, {"Rin", 1000.0}}},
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
         {{"P", 1991.8584287042088}, {"Q", 1150.0}, {"S", 2300.0}, {"power_factor", 0.8660254037844386}}},
        {"power-factor correction",
         ee::power_factor_correction_check,
         {{"P", 10000}, {"V", 230}, {"f", 50}, {"pf_initial", 0.7}, {"pf_target", 0.95}},
         {},
         {{"C", 0.00041610139603289945},
          {"C_uF", 416.10139603289946},
          {"Qc", 6915.199560415441},
          {"Q_initial", 10202.040612204073}}},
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
         {{"rms", 4.358898943540674}, {"average", 4.0}, {"ac_rms", 1.7320508075688772}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double exact = residual_of(c, {}, 1.0);
        EXPECT_GE(exact, 0.0);
        EXPECT_LE(exact, 1e-12);
        for (const NamedNumber& output : c.outputs) {
            SCOPED_TRACE(output.symbol);
            EXPECT_GT(residual_of(c, output.symbol, 1.000001), 1e-9);
        }
    }
}

}  // namespace
