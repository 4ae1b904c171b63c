// The parts of a phasor given in degrees, against 60-digit values rounded to a double: the quarter turns and
// the angles whose sine or cosine is a half come out exact, where the product of radians() rounds twice.
#include <gtest/gtest.h>

#include "pymath/degree_parts.hpp"

namespace tn {
namespace {

struct PartsCase {
    double magnitude;
    double angle_deg;
    double real;
    double imag;
};

TEST(DegreeParts, EachPartIsRoundedOnceFromTheExactValue) {
    // mpmath, mp.dps = 60: float(m * cos(a * pi / 180)), float(m * sin(a * pi / 180)); the quarter turns
    // are 0 where mpmath's pi leaves 1e-61.
    constexpr PartsCase cases[] = {
        {12.0, 30.0, 10.392304845413264, 6.0},
        {10.0, 90.0, 0.0, 10.0},
        {1.0, 180.0, -1.0, 0.0},
        {5.0, 60.0, 2.5, 4.330127018922194},
        {3.0, -120.0, -1.5, -2.598076211353316},
        {10.0, 53.13, 6.000014291326625, 7.999989281485085},
        {20.0, -45.0, 14.142135623730951, -14.142135623730951},
        {100.0, 720.5, 99.99619230641713, 0.8726535498373935},
        {2.0, 1e-300, 2.0, 3.490658503988659e-302},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.magnitude << "∠" << c.angle_deg);
        const PolarParts parts = polar_parts(c.magnitude, c.angle_deg);
        EXPECT_EQ(parts.real, c.real);
        EXPECT_EQ(parts.imag, c.imag);
    }
}

}  // namespace
}  // namespace tn
