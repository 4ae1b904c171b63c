// Polar and rectangular phasors through solve_json. Expected values are exact
// trigonometry at 60 digits (python3's decimal) over the inputs' doubles;
// near-zero parts are measured against the magnitude.
#include <gtest/gtest.h>

#include "ee_test_support.hpp"

namespace {

using ee_test::expect_solve;
using ee_test::SolveCase;

// Runs polar and rectangular phasor conversions end to end and compares the answers with
// precomputed values. Each test holds a table of rows giving a name, a procedure, JSON inputs, a
// status and the expected outputs, or the refusal message when the input is invalid, and hands the
// rows one by one to the shared expect_solve. The number that closes a solved row is the size
// against which near-zero parts are measured. The polar table leans on angle reduction and tiny
// angles, the rectangular one on quadrants, the ends of the angle range and extreme magnitudes.
TEST(PhasorConversions, PolarToRectangular) {
    // Whole turns must drop out before the trigonometry: 370 degrees is 10, so magnitude 2 gives 2
    // cos 10 = 1.9696 and 2 sin 10 = 0.3473. The closing number equals the magnitude in the
    // ordinary rows. It is 0 for the subnormal angles, because measured against 1e30 an imag of
    // 1.7e-292 could be wrong altogether and go unnoticed. At 5e-324 degrees the radians would
    // round to 0, so the magnitude has to enter the product before pi / 180 shrinks the angle.
    const SolveCase cases[] = {
        {"worked example", "polar_to_rectangular", R"({"magnitude":10,"angle_deg":30})", "SOLVED",
         "real=8.660254037844387; imag=5.0", 10},
        {"quarter turn", "polar_to_rectangular", R"({"magnitude":1,"angle_deg":90})", "SOLVED",
         "real=0.0; imag=1.0", 1},
        {"5 at 53.13", "polar_to_rectangular", R"({"magnitude":5,"angle_deg":53.13})", "SOLVED",
         "real=3.0000071456633126; imag=3.9999946407425426", 5},
        {"past a full turn", "polar_to_rectangular", R"({"magnitude":2,"angle_deg":370})", "SOLVED",
         "real=1.969615506024416; imag=0.3472963553338607", 2},
        {"third quadrant", "polar_to_rectangular", R"({"magnitude":3,"angle_deg":-135})", "SOLVED",
         "real=-2.1213203435596424; imag=-2.1213203435596424", 3},
        {"half turn", "polar_to_rectangular", R"({"magnitude":7.5,"angle_deg":180})", "SOLVED",
         "real=-7.5; imag=0.0", 7.5},
        {"two turns back", "polar_to_rectangular", R"({"magnitude":4,"angle_deg":-720.5})", "SOLVED",
         "real=3.9998476922566852; imag=-0.03490614199349574", 4},
        // 1e10 degrees is 280 degrees after whole turns; taken whole, pi / 180 would cost ten digits.
        {"ten billion degrees", "polar_to_rectangular", R"({"magnitude":1,"angle_deg":1e10})", "SOLVED",
         "real=0.17364817766693036; imag=-0.984807753012208", 1},
        {"a hundred billion degrees off the grid", "polar_to_rectangular",
         R"({"magnitude":2,"angle_deg":123456789012.345})", "SOLVED",
         "real=1.9537559097558295; imag=0.4275954222090914", 2},
        {"zero magnitude keeps the sine's sign", "polar_to_rectangular", R"({"magnitude":0,"angle_deg":-30})",
         "SOLVED", "real=0.0; imag=-0.0", 0},
        // An angle among the subnormal doubles: imag = M a pi / 180 (python3's decimal at 60 digits), which
        // the radians alone, subnormal too, would keep to three digits.
        {"1e30 at 1e-320 degrees", "polar_to_rectangular", R"({"magnitude":1e30,"angle_deg":1e-320})",
         "SOLVED", "real=1e30; imag=1.7453098215626091e-292", 0},
        {"1.7e308 at 5e-324 degrees", "polar_to_rectangular", R"({"magnitude":1.7e308,"angle_deg":5e-324})",
         "SOLVED", "real=1.7e308; imag=1.4659222809567368e-17", 0},
        {"negative magnitude", "polar_to_rectangular", R"({"magnitude":-3,"angle_deg":45})", "INVALID_INPUT",
         "Phasor from polar to rectangular form: the magnitude must not be negative."},
    };
    // Nothing in this loop carries over from one row to the next, so a new case needs no more than
    // a new row.
    for (const auto& c : cases) expect_solve(c);
}

// The signs of both parts decide the quadrant, which the ratio alone cannot: -2 and -2 have ratio
// 1, as 45 degrees has, yet the answer is -135. Likewise 4 / -3 alone would give -53.13 where
// 126.87 is expected.
TEST(PhasorConversions, RectangularToPolar) {
    // Squaring the parts directly would leave the range of doubles: 1e-200 squared is 1e-400 and
    // vanishes, 1e300 squared is 1e600 and overflows, while both true magnitudes are ordinary
    // doubles, sqrt(2) times the part. Zero is refused whatever its sign, but a phasor as small as
    // 1e-300 still has an angle.
    const SolveCase cases[] = {
        {"worked example", "rectangular_to_polar", R"({"real":3,"imag":4})", "SOLVED",
         "magnitude=5.0; angle_deg=53.13010235415598", 0},
        {"third quadrant", "rectangular_to_polar", R"({"real":-2,"imag":-2})", "SOLVED",
         "magnitude=2.8284271247461903; angle_deg=-135.0", 0},
        {"second quadrant", "rectangular_to_polar", R"({"real":-3,"imag":4})", "SOLVED",
         "magnitude=5.0; angle_deg=126.86989764584402", 0},
        {"negative real axis", "rectangular_to_polar", R"({"real":-1,"imag":0})", "SOLVED",
         "magnitude=1.0; angle_deg=180.0", 0},
        // The negative zero is cleared first, so the angle is 180 and inside (-180, 180].
        {"negative real axis from below zero", "rectangular_to_polar", R"({"real":-1,"imag":-0.0})", "SOLVED",
         "magnitude=1.0; angle_deg=180.0", 0},
        {"just above the negative axis", "rectangular_to_polar", R"({"real":-5,"imag":1e-20})", "SOLVED",
         "magnitude=5.0; angle_deg=180.0", 0},
        // atan2 gives -180 + 1.1e-28 degrees, which rounds to -180: the same direction is 180.
        {"just below the negative axis", "rectangular_to_polar", R"({"real":-1e30,"imag":-2})", "SOLVED",
         "magnitude=1e+30; angle_deg=180.0", 0},
        {"negative imaginary axis", "rectangular_to_polar", R"({"real":0,"imag":-2})", "SOLVED",
         "magnitude=2.0; angle_deg=-90.0", 0},
        {"tiny", "rectangular_to_polar", R"({"real":1e-300,"imag":0})", "SOLVED",
         "magnitude=1e-300; angle_deg=0.0", 0},
        {"no underflow in the norm", "rectangular_to_polar", R"({"real":1e-200,"imag":1e-200})", "SOLVED",
         "magnitude=1.414213562373095e-200; angle_deg=45.0", 0},
        {"no overflow in the norm", "rectangular_to_polar", R"({"real":1e300,"imag":1e300})", "SOLVED",
         "magnitude=1.414213562373095e+300; angle_deg=45.0", 0},
        {"zero", "rectangular_to_polar", R"({"real":0,"imag":0})", "INVALID_INPUT",
         "Phasor from rectangular to polar form: the phasor 0 has no angle."},
        {"signed zeros", "rectangular_to_polar", R"({"real":-0.0,"imag":0.0})", "INVALID_INPUT",
         "Phasor from rectangular to polar form: the phasor 0 has no angle."},
    };
    for (const auto& c : cases) expect_solve(c);
}

}  // namespace
