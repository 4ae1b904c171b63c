// The short number text of messages and figures against python3's '%.*g': the form that rounding
// decides, ties to even, NaN whatever its sign, and digit counts past the bound clamped.
#include "tn/format.hpp"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string_view>

namespace tn {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

struct SignificantCase {
    double x;
    unsigned digits;
    std::string_view text;
};
constexpr SignificantCase significant_cases[] = {
    // python3: '%.*g' % (digits, x)
    {1234.5678, 4, "1235"},
    {123456, 4, "1.235e+05"},
    {1000, 3, "1e+03"},
    {100, 3, "100"},
    {9.9996, 4, "10"},  // the exponent after rounding decides the form
    {0.0001234, 3, "0.000123"},
    {0.00001234, 3, "1.23e-05"},
    {2.5, 1, "2"},  // ties to even
    {1.0, 0, "1"},  // 0 digits count as 1
    {1e300, 6, "1e+300"},
    {1.5e-300, 6, "1.5e-300"},
    {-0.5, 6, "-0.5"},
    {-0.0, 6, "-0"},
    {0.0, 6, "0"},
    {inf, 4, "inf"},
    {-inf, 4, "-inf"},
    {5e-324, 17, "4.9406564584124654e-324"},
    {0.1, 17, "0.10000000000000001"},
};

TEST(NumberText, MatchesPrintfG) {
    for (const auto& c : significant_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(number_text(c.x, c.digits), c.text);
    }
}

TEST(NumberText, NanWhateverItsSign) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(number_text(nan, 4), "nan");
    EXPECT_EQ(number_text(std::copysign(nan, -1.0), 6), "nan");
}

TEST(NumberText, CountsBeyondTheBoundAreClamped) {
    EXPECT_EQ(number_text(0.1, 100'000), number_text(0.1, number_text_digits_max));
}

TEST(NumberText, AppendKeepsWhatIsThere) {
    std::string out = "R = ";
    number_text_append(out, 4700.0, 4);
    EXPECT_EQ(out, "R = 4700");
}

}  // namespace
}  // namespace tn
