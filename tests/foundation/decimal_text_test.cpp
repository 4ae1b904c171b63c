// The side of the range of decimal texts that from_chars reports out of range, against
// what python3's float() gives for the same text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "tn/decimal_text.hpp"

namespace tn {
namespace {

struct BeyondRangeCase {
    std::string text;
    double expected;  // python3: float(text)
};

const double inf = HUGE_VAL;
const BeyondRangeCase beyond_range_cases[] = {
    {"1e400", inf},
    {"-1e400", -inf},
    {"+2.5E+308", inf},
    {"1e-400", 0.0},
    {"-1e-400", -0.0},
    {"0.1e-323", 0.0},
    {"123456789e-340", 0.0},
    // A positive exponent under leading zeros still lies below the range.
    {"0." + std::string(400, '0') + "1e+5", 0.0},
    {"." + std::string(330, '0') + "7", 0.0},
    {std::string(350, '9'), inf},
    // Exponents of any length: more digits than any integer type holds.
    {"1e-99999999999999999999999", 0.0},
    {"1e99999999999999999999999", inf},
};

TEST(DecimalText, BeyondRangeMatchesPython) {
    for (const auto& c : beyond_range_cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // Each case is one that from_chars reports out of range.
        const std::string_view body = c.text.front() == '+' ? std::string_view(c.text).substr(1) : c.text;
        double read = 0.0;
        EXPECT_EQ(std::from_chars(body.data(), body.data() + body.size(), read).ec,
                  std::errc::result_out_of_range);
        const double x = decimal_beyond_range(c.text);
        EXPECT_EQ(x, c.expected);
        EXPECT_EQ(std::signbit(x), std::signbit(c.expected));
    }
}

}  // namespace
}  // namespace tn
