// Floats formatted against python3's format() and '%.*g', every digit written where a long
// precision asks, the rules of this program where Python differs, and the bound of 65536 digits of
// precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "pyfmt/format.hpp"

namespace tn {
// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace format_float_test {
namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

const RuntimeError precision_too_big = RuntimeError::value("precision too big");

struct SignificantCase {
    double x;
    std::uint64_t n;
    std::string_view want;
};

TEST(FormatSignificant, WritesPercentG) {
    const SignificantCase cases[] = {
        // python3: '%.*g' % (n, x), except that a NaN is always "nan"
        {1234.5678, 4, "1235"},
        {123456, 4, "1.235e+05"},
        {1000, 3, "1e+03"},
        {100, 3, "100"},
        {9.9996, 4, "10"},  // the exponent after rounding decides the form
        {0.0001234, 3, "0.000123"},
        {0.00001234, 3, "1.23e-05"},
        {2.5, 1, "2"},  // ties to even, on the exact value
        {1.0, 0, "1"},  // n = 0 counts as 1
        {1e300, 6, "1e+300"},
        {1.5e-300, 6, "1.5e-300"},
        {-0.5, 6, "-0.5"},
        {-123.456, 1, "-1e+02"},
        {0.1, 17, "0.10000000000000001"},
        {0.1, 30, "0.100000000000000005551115123126"},
        {5e-324, 1, "5e-324"},
        {1.7976931348623157e308, 17, "1.7976931348623157e+308"},
        {1e16, 16, "1e+16"},
        {1e16, 17, "10000000000000000"},
        {-0.0, 6, "-0"},
        {0.0, 6, "0"},
        {nan, 6, "nan"},
        {-nan, 6, "nan"},
        {inf, 3, "inf"},
        {-inf, 3, "-inf"},
    };
    for (const SignificantCase& c : cases) {
        SCOPED_TRACE(c.n);
        SCOPED_TRACE(c.x);
        const Result<std::string, RuntimeError> text = format_significant(c.x, c.n);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.want);
    }
}

TEST(FormatSignificant, RefusesMoreThan65536Digits) {
    const Result<std::string, RuntimeError> widest = format_significant(0.1, 65536);
    ASSERT_TRUE(widest.has_value());
    EXPECT_EQ(*widest, "0.1000000000000000055511151231257827021181583404541015625");  // every digit, exactly
    for (const std::uint64_t n : {std::uint64_t{65537}, std::uint64_t{1} << 40, UINT64_MAX}) {
        SCOPED_TRACE(n);
        const Result<std::string, RuntimeError> text = format_significant(1.5, n);
        ASSERT_FALSE(text.has_value());
        EXPECT_EQ(text.error(), precision_too_big);
    }
}

TEST(FormatFixed, WritesEveryDigit) {
    const struct {
        double x;
        std::uint64_t p;
        char grouping;
        std::string_view want;
    } cases[] = {
        // python3: format(x, '.{p}f') with the grouping option
        {0.125, 2, 0, "0.12"},
        {2.5, 0, 0, "2"},
        {-0.001, 2, 0, "-0.00"},  // a negative value that rounds to zero keeps its sign
        {-0.0, 1, 0, "-0.0"},
        {1234.5, 2, ',', "1,234.50"},
        {-1234567.0, 0, '_', "-1_234_567"},
        {1e22, 0, ',', "10,000,000,000,000,000,000,000"},
        {nan, 2, ',', "nan"},
        {-inf, 2, 0, "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        const Result<std::string, RuntimeError> text = format_fixed(c.x, c.p, c.grouping);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.want);
    }
    const Result<std::string, RuntimeError> last = format_fixed(1e300, 65535);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->size(), 301u + 1 + 65535);
    const Result<std::string, RuntimeError> past = format_fixed(1.5, 65536);
    ASSERT_FALSE(past.has_value());
    EXPECT_EQ(past.error(), precision_too_big);
}

TEST(InsertCommaGroups, GroupsTheLeadingDigitRun) {
    const struct {
        std::string_view text, want;
    } cases[] = {
        {"1234567.891", "1,234,567.891"},
        {"-1234", "-1,234"},
        {"123", "123"},
        {"1000", "1,000"},
        {"123456", "123,456"},
        {"1.23457e+06", "1.23457e+06"},
        {"12345e+06", "12,345e+06"},
        {"inf", "inf"},
        {"-", "-"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(insert_comma_groups(c.text), c.want);
    }
}

struct FloatCase {
    double x;
    std::string_view spec;
    std::string_view want;
};

void expect_formats(const FloatCase& c) {
    SCOPED_TRACE(c.spec);
    SCOPED_TRACE(c.x);
    const Result<std::string, RuntimeError> text = format_float(c.x, c.spec);
    ASSERT_TRUE(text.has_value()) << text.error().debug_text();
    EXPECT_EQ(*text, c.want);
}

TEST(FormatFloat, FollowsPython) {
    const FloatCase cases[] = {
        // python3: format(x, spec)
        {1.5, "", "1.5"},
        {-0.0, "", "-0.0"},
        {1.5, ".2f", "1.50"},
        {1.5, "10.2f", "      1.50"},
        {1.5, "*<8.1f", "1.5*****"},
        {1.5, "+.2f", "+1.50"},
        {1.5, " .2f", " 1.50"},
        {-1.5, " .1f", "-1.5"},
        {-1.5, "010.2f", "-000001.50"},
        {1.5, "+010.2f", "+000001.50"},
        {1.5, "+10.2f", "     +1.50"},
        {-1.5, "=8.1f", "-    1.5"},
        {1.5, "^9.2f", "  1.50   "},
        {-1.5, "^+9.1e", "-1.5e+00 "},
        {-1234.5, "*=+12,.1f", "-****1,234.5"},
        {1.5, ">10", "       1.5"},
        {1.5, "<+8", "+1.5    "},
        {1.5, "010", "00000001.5"},
        {nan, ">6f", "   nan"},
        {0.125, ".2f", "0.12"},
        {0.375, ".2f", "0.38"},
        {2.5, ".0f", "2"},
        {0.5, ".0f", "0"},
        {-2.5, ".0f", "-2"},
        {-0.001, ".2f", "-0.00"},
        {-0.0, ".1f", "-0.0"},
        {1e16, "f", "10000000000000000.000000"},
        {0.1, ".60f", "0.100000000000000005551115123125782702118158340454101562500000"},
        {1234.5, ",.2f", "1,234.50"},
        {1234.5, "12,.2f", "    1,234.50"},
        {1234.5, ",", "1,234.5"},
        {1e22, ",.0f", "10,000,000,000,000,000,000,000"},
        {1234567.0, ",.10g", "1,234,567"},
        {1234567.0, ",g", "1.23457e+06"},
        {12345678.0, ",.3g", "1.23e+07"},
        {1234.5, ",.1%", "123,450.0%"},
        {12345.678, ".3e", "1.235e+04"},
        {1e-7, "e", "1.000000e-07"},
        {5e-324, ".3e", "4.941e-324"},
        {1e300, ".3e", "1.000e+300"},
        {1.5, ".0e", "2e+00"},
        {2.5, ".0e", "2e+00"},
        {0.5, ".1%", "50.0%"},
        {123.456, ".1%", "12345.6%"},
        {-0.0001, ".0%", "-0%"},
        {-inf, ".2%", "-inf%"},
        {1e-7, "g", "1e-07"},
        {1e-5, "g", "1e-05"},
        {0.0001, "g", "0.0001"},
        {123456789.0, "g", "1.23457e+08"},
        {999999.5, "g", "1e+06"},
        {9.9996, ".4g", "10"},
        {1e16, ".17g", "10000000000000000"},
        {-0.0, "g", "-0"},
        {nan, "f", "nan"},
        {inf, "+e", "+inf"},
    };
    for (const FloatCase& c : cases) expect_formats(c);
}

// Specs whose '#', 'z', '-' or '_' the short reader cannot see go through the
// full reader, so their precision and grouping hold.
TEST(FormatFloat, FlagsKeepPrecisionAndGrouping) {
    const FloatCase cases[] = {
        // python3: format(x, spec)
        {1.5, "#.2f", "1.50"},
        {1.5, "z.2f", "1.50"},
        {1.5, "-.2f", "1.50"},
        {1.5, "+z.2f", "+1.50"},
        {1.5, "-#.3e", "1.500e+00"},
        {1.5, "zf", "1.500000"},
        {1234.5, "_.2f", "1_234.50"},
        {1234.5, "+_.2f", "+1_234.50"},
        {1234.5, "_", "1_234.5"},
        {1234.5, "10_.2f", "  1_234.50"},
        {1234.5, "_%", "123_450.000000%"},
        {1234567.0, "_.10g", "1_234_567"},
        {1234.5, "#_.1f", "1_234.5"},
        {1234.5, "_e", "1.234500e+03"},
    };
    for (const FloatCase& c : cases) expect_formats(c);
}

TEST(FormatFloat, OwnRulesWherePythonDiffers) {
    const FloatCase cases[] = {
        {2.0, ".3", "2"},  // no type: 'g' with 12 digits by default
        {1.0 / 3, "+", "+0.333333333333"},
        {1.0 / 3, "", "0.3333333333333333"},  // the empty format spec is repr
        {1.5, "E", "1.500000e+00"},           // upper-case types write lower case
        {1e-7, "G", "1e-07"},
        {inf, "F", "inf"},
        {1.5, "d", "1.5"},  // unknown types give repr
        {1.5, "s", "1.5"},
        {1.5, "ff", "1.5"},
        {1.5, ".2ff", "1.5"},
        {1.5, "#.0f", "2"},                      // the alternate flag keeps no point
        {1.5, "#.3g", "1.5"},                    // nor trailing zeros
        {-0.0, "z.1f", "-0.0"},                  // 'z' does nothing
        {1234.5, "015,.2f", "00000001,234.50"},  // zeros added as fill are not grouped
        {nan, "+f", "+nan"},
        {1.5, ".+2f", "1.50"},                        // the short reader takes a '+' after the point
        {1.5, ".18446744073709551616f", "1.500000"},  // a precision beyond 64 bits is not read
        {1.5, "x.2f", "1.5"},                         // the type part starts at the first letter
        {1.5, ".70000d", "1.5"},                      // a precision means nothing to an unknown type
    };
    for (const FloatCase& c : cases) expect_formats(c);
}

TEST(FormatFloat, LongPrecisions) {
    const struct {
        std::string_view spec;
        std::size_t size;
    } accepted[] = {
        {".65535f", 2 + 65535}, {".65535e", 2 + 65535 + 4},  {".65535%", 4 + 65535 + 1}, {".65536g", 3},
        {".65536", 3},          {"1048576.65535f", 1048576},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.spec);
        const Result<std::string, RuntimeError> text = format_float(1.5, c.spec);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->size(), c.size);
    }
    const std::string_view refused[] = {".65536f", ".65536e",   ".65536E",   ".65536%",    ".65537g",
                                        ".65537",  "+,.70000f", "20.65536f", "#.99999999e"};
    for (const std::string_view spec : refused) {
        SCOPED_TRACE(spec);
        const Result<std::string, RuntimeError> text = format_float(1.5, spec);
        ASSERT_FALSE(text.has_value());
        EXPECT_EQ(text.error(), precision_too_big);
    }
}

}  // namespace
}  // namespace format_float_test
}  // namespace tn
