// Inputs that JSON cannot carry (infinities, NaN) given to the bodies
// directly: each is refused with its capability's sentence, or, where the
// capability takes any value, passed through.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ac/ac_procedures.hpp"
#include "tn/builtins.hpp"

namespace {

using tn::RuntimeValue;

constexpr double inf = std::numeric_limits<double>::infinity();
// Every ordered comparison with NaN is false, so a test such as x < 0 does not catch it, while a
// negated one such as !(x > 0) does.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

RuntimeValue num(double x) {
    return RuntimeValue::floating(x);
}

// Folds a result into one string, so that a single comparison covers both outcomes. An error of a
// kind other than Value becomes "not a refusal", which matches no row and so fails the case.
std::string refusal(const tn::ValueResult& result) {
    if (result) return "answered";
    return result.error().kind == tn::ErrorKind::Value ? result.error().message : "not a refusal";
}

TEST(AcBodies, NonFiniteInputs) {
    struct Case {
        const char* name;
        // Filled while the table is being built, so all the bodies have run before the loop
        // starts.
        tn::ValueResult result;
        // The whole message, without the capability's title that solve_json's messages carry, or
        // "answered", in which case the answer's value is not checked.
        const char* refusal;
    };
    // Each row has one infinite or NaN argument among finite ones. Infinity is above 0, so a
    // refusal such as "f must be positive" for an infinite f shows that the body tests more than
    // the sign.
    const Case cases[] = {
        {"series R infinite", ee::series_rlc_impedance_body(num(inf), num(0.05), num(1e-5), num(1000)),
         "R must be zero or positive"},
        {"series R NaN", ee::series_rlc_impedance_body(num(nan), num(0.05), num(1e-5), num(1000)),
         "R must be zero or positive"},
        {"parallel f infinite", ee::parallel_rlc_impedance_body(num(10), num(0.05), num(1e-5), num(inf)),
         "f must be positive"},
        {"polar magnitude infinite", ee::polar_to_rectangular_body(num(inf), num(30)),
         "magnitude and angle must be finite"},
        {"polar angle NaN", ee::polar_to_rectangular_body(num(1), num(nan)),
         "magnitude and angle must be finite"},
        {"three-phase VL infinite", ee::three_phase_load_body(num(inf), num(8), num(6), tn::make_str("wye")),
         "the line voltage must be positive"},
        {"three-phase VL NaN", ee::three_phase_load_body(num(nan), num(8), num(6), tn::make_str("delta")),
         "the line voltage must be positive"},
        {"complex power V NaN", ee::complex_power_body(num(nan), num(0), num(1), num(0)),
         "the rms voltage and current must be positive"},
        {"power factor NaN",
         ee::power_factor_correction_body(num(1000), num(230), num(50), num(nan), num(0.9)),
         "power factors must be between 0 and 1"},
        {"resonance L infinite", ee::rlc_resonance_body(num(1), num(inf), num(1e-6), true),
         "L must be positive"},
        {"inductor L NaN", ee::inductor_energy_body(num(nan), num(1)), "L must be positive"},
        {"transformer RL infinite", ee::transformer_body(num(10), num(1), num(230), num(inf)),
         "RL must be positive"},
        {"filter C infinite", ee::rc_filter_body(num(1), num(inf), num(50), tn::make_str("lowpass")),
         "C must be positive"},
        // NaN is not below 0, so the amplitude test lets it through.
        {"rms amplitude NaN passes", ee::rms_waveform_body(tn::make_str("sine"), num(nan), num(0)),
         "answered"},
        {"transformer Vp infinite passes", ee::transformer_body(num(10), num(1), num(inf), num(5)),
         "answered"},
    };
    for (const auto& c : cases) {
        // All rows share one expectation, so the trace tells which of them failed; EXPECT_EQ lets
        // the later rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.result), c.refusal);
    }
}

}  // namespace
