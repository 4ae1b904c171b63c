// Complex power and the energy of an inductor through solve_json. Expected
// values are circuit theory at 60 digits (python3's decimal: V I cos and sin
// of the phase difference, L I^2 / 2) over the inputs' doubles.
#include <gtest/gtest.h>

#include <string>

#include "ee_test_support.hpp"

namespace {

using ee_test::expect_solve;
using ee_test::solve_answer;
using ee_test::SolveCase;

TEST(ComplexPower, AgainstRealTrigonometry) {
    const SolveCase cases[] = {
        {"worked example", "complex_power", R"({"V":"230 V","V_phase":0,"I":"10 A","I_phase":-30})", "SOLVED",
         "P=1991.8584287042088; Q=1150.0; S=2300.0; power_factor=0.8660254037844386; nature=\"lagging\"",
         2300},
        {"current leads", "complex_power", R"({"V":120,"V_phase":10,"I":5,"I_phase":40})", "SOLVED",
         "P=519.6152422706632; Q=-300.0; S=600.0; power_factor=0.8660254037844386; nature=\"leading\"", 600},
        {"in phase", "complex_power", R"({"V":230,"V_phase":0,"I":10,"I_phase":0})", "SOLVED",
         "P=2300.0; Q=0.0; S=2300.0; power_factor=1.0; nature=\"unity\"", 2300},
        // Q is about -1.4e-14 from rounding, well inside 1e-12 |S|.
        {"in phase at 45 degrees", "complex_power", R"({"V":100,"V_phase":45,"I":2,"I_phase":45})", "SOLVED",
         "P=200.0; Q=0.0; S=200.0; power_factor=1.0; nature=\"unity\"", 200},
        {"current reversed", "complex_power", R"({"V":1,"V_phase":0,"I":1,"I_phase":180})", "SOLVED",
         "P=-1.0; Q=0.0; S=1.0; power_factor=-1.0; nature=\"unity\"", 1},
        {"purely capacitive", "complex_power", R"({"V":1,"V_phase":0,"I":1,"I_phase":90})", "SOLVED",
         "P=0.0; Q=-1.0; S=1.0; power_factor=0.0; nature=\"leading\"", 1},
        {"purely inductive", "complex_power", R"({"V":1,"V_phase":0,"I":1,"I_phase":-90})", "SOLVED",
         "P=0.0; Q=1.0; S=1.0; power_factor=0.0; nature=\"lagging\"", 1},
        {"both phases negative", "complex_power", R"({"V":400,"V_phase":-120,"I":12.5,"I_phase":-155.5})",
         "SOLVED",
         "P=4070.5775917815963; Q=2903.5147785546988; S=5000.0; power_factor=0.8141155183563192; "
         "nature=\"lagging\"",
         5000},
        {"voltage phase past two turns", "complex_power",
         R"({"V":0.001,"V_phase":720,"I":30000,"I_phase":-1})", "SOLVED",
         "P=29.995430854691737; Q=0.5235721931185054; S=30.0; power_factor=0.9998476951563913; "
         "nature=\"lagging\"",
         30},
        {"phases of many turns", "complex_power",
         R"({"V":230,"V_phase":98765432.1,"I":10,"I_phase":-7200030.7})", "SOLVED",
         "P=-2297.2541158966214; Q=-112.354470298396; S=2300.0; power_factor=-0.998806137346357; "
         "nature=\"leading\"",
         2300},
        {"no voltage", "complex_power", R"({"V":0,"V_phase":0,"I":10,"I_phase":0})", "INVALID_INPUT",
         "Complex, real, reactive and apparent power from voltage and current phasors: the rms voltage and "
         "current must be positive."},
        // A phase difference among the subnormal doubles: Q = -V I a pi / 180 (python3's decimal at 60
        // digits)
        {"1e30 V, current 1e-320 degrees ahead", "complex_power",
         R"({"V":1e30,"V_phase":0,"I":10,"I_phase":1e-320})", "SOLVED",
         "P=1e31; Q=-1.7453098215626092e-291; S=1e31; power_factor=1.0; nature=\"unity\"", 0},
        {"1e300 A, current 5e-324 degrees ahead", "complex_power",
         R"({"V":230,"V_phase":0,"I":1e300,"I_phase":5e-324})", "SOLVED",
         "P=2.3e302; Q=-1.9833066154120559e-23; S=2.3e302; power_factor=1.0; nature=\"unity\"", 0},
        // S = 5e-323 VA keeps no digits of its own; the power factor is still cos(152 + 30 degrees), 1.7e308
        // degrees being 152 after whole turns (python3's fractions and math.cos)
        {"5e-324 V at 1.7e308 degrees", "complex_power",
         R"({"V":5e-324,"V_phase":1.7e308,"I":10,"I_phase":-30})", "SOLVED",
         "P=-5e-323; Q=0.0; S=5e-323; power_factor=-0.9993908270190958; nature=\"unity\"", 1e-300},
        {"negative current", "complex_power", R"({"V":230,"V_phase":0,"I":-1,"I_phase":0})", "INVALID_INPUT",
         "Complex, real, reactive and apparent power from voltage and current phasors: the rms voltage and "
         "current must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// The documented figure, bit for bit: 2300 cos 30 degrees = 1150 sqrt(3) and 2300 sin 30 degrees = 1150, each
// rounded once (the product of the rounded phasors gave 1991.858428704209 and 1149.9999999999998).
TEST(ComplexPower, WorkedExampleExactly) {
    const tn::JsonValue answer =
        solve_answer("complex_power", R"({"V":230,"V_phase":0,"I":10,"I_phase":-30})");
    const tn::JsonValue* values = answer.find("values");
    ASSERT_NE(values, nullptr) << tn::json_write(answer);
    EXPECT_EQ(tn::json_write(values->items()[0].items()[1]), "1991.8584287042088");
    EXPECT_EQ(tn::json_write(values->items()[1].items()[1]), "1150.0");
}

// Reactive and apparent power are labelled in var and VA, not W.
TEST(AcPower, ReactiveAndApparentPowerUnits) {
    struct UnitCase {
        const char* key;
        const char* inputs;
        const char* units;
    };
    const UnitCase cases[] = {
        {"complex_power", R"({"V":230,"V_phase":0,"I":10,"I_phase":-30})",
         "P=W Q=var S=VA power_factor= nature= "},
        {"three_phase_load", R"({"VL":400,"R":8,"X":6,"connection":"wye"})",
         "phase_voltage=V phase_current=A line_current=A P=W Q=var S=VA power_factor= "},
        {"power_factor_correction", R"({"P":10000,"V":230,"f":50,"pf_initial":0.7,"pf_target":0.95})",
         "C=F C_uF= Qc=var Q_initial=var Q_final=var "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const tn::JsonValue answer = solve_answer(c.key, c.inputs);
        const tn::JsonValue* values = answer.find("values");
        ASSERT_NE(values, nullptr) << tn::json_write(answer);
        std::string units;
        for (const tn::JsonValue& triple : values->items())
            units += triple.items()[0].as_string() + "=" + triple.items()[2].as_string() + " ";
        EXPECT_EQ(units, c.units);
    }
}

TEST(InductorEnergy, AgainstHalfLISquared) {
    const SolveCase cases[] = {
        {"worked example", "inductor_energy", R"({"L":"50 mH","I":"2 A"})", "SOLVED",
         "energy=0.1; flux_linkage=0.1", 0},
        {"negative current", "inductor_energy", R"({"L":0.05,"I":-3})", "SOLVED",
         "energy=0.225; flux_linkage=-0.15000000000000002", 0},
        {"no current", "inductor_energy", R"({"L":0.05,"I":0})", "SOLVED", "energy=0.0; flux_linkage=0.0", 0},
        {"nanohenry, large current", "inductor_energy", R"({"L":1e-09,"I":100000})", "SOLVED",
         "energy=5.0; flux_linkage=0.0001", 0},
        {"2.2 H", "inductor_energy", R"({"L":2.2,"I":0.75})", "SOLVED",
         "energy=0.61875; flux_linkage=1.6500000000000001", 0},
        {"L zero", "inductor_energy", R"({"L":0,"I":2})", "INVALID_INPUT",
         "Energy stored in an inductor: L must be positive."},
        {"L negative", "inductor_energy", R"({"L":-0.05,"I":2})", "INVALID_INPUT",
         "Energy stored in an inductor: L must be positive."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// An inductance among the subnormal doubles, where L / 2 keeps none of its digits (5e-324 H halves to 0)
// while L I^2 / 2 is a normal double: exact fractions of the inputs' doubles (python3).
TEST(InductorEnergy, SubnormalInductance) {
    const SolveCase cases[] = {
        {"5e-324 H at 1e30 A", "inductor_energy", R"({"L":5e-324,"I":1e30})", "SOLVED",
         "energy=2.470328229206233e-264; flux_linkage=4.9406564584124655e-294", 0},
        {"5e-324 H at 1e300 A", "inductor_energy", R"({"L":5e-324,"I":1e300})", "SOLVED",
         "energy=2.470328229206233e+276; flux_linkage=4.9406564584124657e-24", 0},
        {"5e-324 H at 1.7e308 A", "inductor_energy", R"({"L":5e-324,"I":1.7e308})", "SOLVED",
         "energy=7.1392485824060117e+292; flux_linkage=8.3991159793011909e-16", 0},
        {"1e-320 H at 1.7e308 A", "inductor_energy", R"({"L":1e-320,"I":1.7e308})", "SOLVED",
         "energy=1.4449839130789768e+296; flux_linkage=1.6999810742105611e-12", 0},
    };
    for (const auto& c : cases) expect_solve(c);
}

}  // namespace
