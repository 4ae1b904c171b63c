// The number texts of figure markup against python3 (the plain form through Decimal, the one-decimal
// form format(x, '.1f')) on edge and random values, non-finite values, the largest double written
// out whole, and the significant-digit text.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tn/figure_kit.hpp"

namespace {

// One double with its two texts, which follow different rules. The plain form has the shortest
// digits that read back as the same double, while the one-decimal form rounds the exact stored
// value. For 1e+23 the plain text is a 1 with 23 zeros, but the other is
// 99999999999999991611392.0.
struct NumberCase {
    double x;
    // Never uses an exponent, however long the text gets, and keeps the sign of zero: -0.0 gives
    // -0.
    std::string_view plain;
    // What counts is the stored value, not the decimal one typed. 0.35 is stored slightly below
    // itself and gives 0.3, 0.05 slightly above and gives 0.1. 0.25 is stored exactly, so it is a
    // true tie and goes to the even digit, 0.2. A negative value that rounds to zero keeps its
    // sign: -0.04 gives -0.0.
    std::string_view one_decimal;
};

// Expected texts from python3: the plain form is format(Decimal(repr(x)).normalize(), 'f')
// and the one-decimal form format(x, '.1f'); the values mix edge cases with random ones.
constexpr NumberCase number_cases[] = {
    {0.0, "0", "0.0"},
    {-0.0, "-0", "-0.0"},
    {0.1, "0.1", "0.1"},
    {1e-07, "0.0000001", "0.0"},
    {280.0, "280", "280.0"},
    {254.0, "254", "254.0"},
    {-0.04, "-0.04", "-0.0"},
    {0.05, "0.05", "0.1"},
    {0.25, "0.25", "0.2"},
    {0.35, "0.35", "0.3"},
    {-0.25, "-0.25", "-0.2"},
    {2.675, "2.675", "2.7"},
    {1e+23, "100000000000000000000000", "99999999999999991611392.0"},
    {1e+22, "10000000000000000000000", "10000000000000000000000.0"},
    {5e-324,
     "0."
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000005",
     "0.0"},
    {123456789.125, "123456789.125", "123456789.1"},
    {0.15, "0.15", "0.1"},
    {-0.15, "-0.15", "-0.1"},
    {0.45, "0.45", "0.5"},
    {1.45, "1.45", "1.4"},
    {1e+16, "10000000000000000", "10000000000000000.0"},
    {9007199254740992.0, "9007199254740992", "9007199254740992.0"},
    {0.30000000000000004, "0.30000000000000004", "0.3"},
    {30.25, "30.25", "30.2"},
    {-1.05, "-1.05", "-1.1"},
    {1e-05, "0.00001", "0.0"},
    {99.95, "99.95", "100.0"},
    {0.95, "0.95", "0.9"},
    {-0.95, "-0.95", "-0.9"},
    {0.3333333333333333, "0.3333333333333333", "0.3"},
    {0.6666666666666666, "0.6666666666666666", "0.7"},
    {-1234.5, "-1234.5", "-1234.5"},
    {1e+21, "1000000000000000000000", "1000000000000000000000.0"},
    {-249299.83307144642, "-249299.83307144642", "-249299.8"},
    {-1.1866760256721775e-13, "-0.00000000000011866760256721775", "-0.0"},
    {9780.66818193156, "9780.66818193156", "9780.7"},
    {-7888561.92005422, "-7888561.92005422", "-7888561.9"},
    {2.145121943351387e-09, "0.000000002145121943351387", "0.0"},
    {7.078133031569186e-10, "0.0000000007078133031569186", "0.0"},
    {1.7228849851539718e-11, "0.000000000017228849851539718", "0.0"},
    {-1563045251.638049, "-1563045251.638049", "-1563045251.6"},
    {-5.7281967623240115, "-5.7281967623240115", "-5.7"},
    {59087072.69708455, "59087072.69708455", "59087072.7"},
    {96519307.57368474, "96519307.57368474", "96519307.6"},
    {-6.634046852568021, "-6.634046852568021", "-6.6"},
    {7.51764682132497e-08, "0.0000000751764682132497", "0.0"},
    {-1.7062804048930837e-10, "-0.00000000017062804048930837", "-0.0"},
    {-3.1351432825538674e-13, "-0.00000000000031351432825538674", "-0.0"},
    {462.14641510943324, "462.14641510943324", "462.1"},
    {4.1571602320123135, "4.1571602320123135", "4.2"},
    {71881.99247512351, "71881.99247512351", "71882.0"},
    {95776.82414547719, "95776.82414547719", "95776.8"},
    {-317.5229345875856, "-317.5229345875856", "-317.5"},
    {1.7691430168735313e-10, "0.00000000017691430168735313", "0.0"},
    {-4063695498.3713336, "-4063695498.3713336", "-4063695498.4"},
    {-8246.446835917837, "-8246.446835917837", "-8246.4"},
    {9943120029.49526, "9943120029.49526", "9943120029.5"},
    {503784.38589606714, "503784.38589606714", "503784.4"},
    {-41791074558.71603, "-41791074558.71603", "-41791074558.7"},
    {4.553582763925941, "4.553582763925941", "4.6"},
    {5904.440947618945, "5904.440947618945", "5904.4"},
    {-2.35056829122696e-09, "-0.00000000235056829122696", "-0.0"},
    {-96936384103.43475, "-96936384103.43475", "-96936384103.4"},
    {-8.283899588631072e-11, "-0.00000000008283899588631072", "-0.0"},
    {8932328.682210721, "8932328.682210721", "8932328.7"},
    {5414.615929283977, "5414.615929283977", "5414.6"},
    {5.130512040521245e-05, "0.00005130512040521245", "0.0"},
    {-0.07960811880046213, "-0.07960811880046213", "-0.1"},
    {1.578493835052961e-08, "0.00000001578493835052961", "0.0"},
    {-864.0935952570345, "-864.0935952570345", "-864.1"},
    {9.127177499517136e-05, "0.00009127177499517136", "0.0"},
    {-27.514087497048912, "-27.514087497048912", "-27.5"},
    {-2171890.9919160944, "-2171890.9919160944", "-2171891.0"},
    {-3.954476440248912e-233,
     "-0."
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000003954476440248912",
     "-0.0"},
    {4.531430808768849e-198,
     "0."
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000453143080"
     "8768849",
     "0.0"},
    {-5.342988936082553e-25, "-0.0000000000000000000000005342988936082553", "-0.0"},
    {-3.2172025826498685e-289,
     "-0."
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000032172025826498685",
     "-0.0"},
};

// Both checks print the plain text on failure, since it identifies the input exactly even where
// many cases share a one-decimal text such as 0.0.
TEST(KitNumberForms, AgreeWithPython) {
    for (const NumberCase& c : number_cases) {
        EXPECT_EQ(tn::svg_num(c.x), c.plain) << c.plain;
        EXPECT_EQ(tn::svg_f1(c.x), c.one_decimal) << c.plain;
    }
}

TEST(KitNumberForms, NonFiniteValues) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    // The list is deduced from the two function names, so this compiles only while both have the
    // same signature and neither is overloaded.
    for (const auto form : {tn::svg_num, tn::svg_f1}) {
        EXPECT_EQ(form(nan), "NaN");
        // The sign of a NaN is dropped, while the sign of an infinity is kept two lines below.
        EXPECT_EQ(form(-nan), "NaN");
        EXPECT_EQ(form(inf), "inf");
        EXPECT_EQ(form(-inf), "-inf");
    }
}

TEST(KitNumberForms, LargestDoubleInOneDecimal) {
    const std::string text = tn::svg_f1(std::numeric_limits<double>::max());
    // The largest double is about 1.8e308, which has 309 digits before the point. The point and
    // one decimal make 311 characters, and the minus sign of the negative value below makes 312.
    EXPECT_EQ(text.size(), 311u);
    EXPECT_TRUE(text.starts_with("17976931348623157"));
    EXPECT_TRUE(text.ends_with("368.0"));
    EXPECT_EQ(tn::svg_f1(-std::numeric_limits<double>::max()).size(), 312u);
}

// The one-decimal form against to_chars' exact fixed form: every half of a
// tenth up to 1000 with its neighbours one step either side (products that the
// double rounds onto a half, as 0.35 * 10), both signs, and random values of
// every size up to past 1e14, where the form changes its way of rounding.
TEST(KitNumberForms, OneDecimalAgreesWithTheExactFixedForm) {
    // The reference: to_chars with a given precision rounds the exact binary value. It writes no
    // terminating zero, so the string is built from the returned end pointer. The longest result
    // for a double is 312 characters, which the buffer of 400 holds.
    const auto exact = [](double x) {
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 1);
        return std::string(buffer, result.ptr);
    };
    // Edges that the grid and the random values could miss: both zeros, a subnormal, values on
    // either side of 1e14, and 4503599627370495.5, the last double below 2^52 and so the largest
    // one with a fraction.
    std::vector<double> xs = {
        0.0, -0.0, 1e-320, 0.05, 1e14, 99999999999999.95, 1e15 + 0.5, 4503599627370495.5};
    for (int k = 0; k <= 20000; ++k) {
        // Odd k gives the halves of a tenth, as k = 7 gives 0.35, and even k the tenths
        // themselves. The last k gives 1000.
        const double half = k / 20.0;
        // One step down and one step up. At k = 0 the step towards 0.0 stays at zero, and the step
        // up gives the smallest subnormal.
        xs.insert(xs.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)});
    }
    // A fixed seed gives the same values on every run with the same standard library, so a
    // reported mismatch can be reproduced.
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    // The mantissa lies from 1 up to 2 and the exponent cycles from -40 to 49, which covers sizes
    // from about 1e-12 to just over 1.1e15, evenly spread over the powers of two.
    for (int k = 0; k < 200000; ++k)
        xs.push_back(std::ldexp(mantissa(random), static_cast<int>(k % 90) - 40));
    std::size_t wrong = 0;
    for (const double magnitude : xs) {
        // Negating covers zero too: 0.0 and -0.0 compare equal as numbers, but here their texts
        // are compared, so a lost sign shows.
        for (const double x : {magnitude, -magnitude}) {
            if (tn::svg_f1(x) == exact(x)) continue;
            // Only the first five mismatches are printed, as a broken rule could produce several
            // hundred thousand. All of them are counted, and the check after the loop gives the
            // total.
            if (++wrong <= 5)
                ADD_FAILURE() << fmt::format("{:.17g}: {} against {}", x, tn::svg_f1(x), exact(x));
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// The append forms must leave what the string already holds and add no separator of their own.
// 30.25 is an exact tie, so the one-decimal form gives 30.2.
TEST(KitNumberForms, AppendFormsAddToTheText) {
    std::string out = "x=";
    tn::svg_num_append(out, 30.25);
    out += ',';
    tn::svg_f1_append(out, 30.25);
    EXPECT_EQ(out, "x=30.25,30.2");
}

TEST(KitNumberForms, SignificantText) {
    EXPECT_EQ(tn::significant_text(0.7071067811865476, 4), "0.7071");
    // The exponent form starts when the decimal exponent reaches the digit count, as in printf's
    // %g: 123456 has exponent 5, and with 4 digits it becomes 1.235e+05.
    EXPECT_EQ(tn::significant_text(123456.0, 4), "1.235e+05");
    EXPECT_EQ(tn::significant_text(-0.0, 4), "-0");
    // Lower case here, unlike the NaN of svg_num and svg_f1, so the two kinds of text can't be
    // swapped where the spelling matters.
    EXPECT_EQ(tn::significant_text(std::nan(""), 4), "nan");
    EXPECT_EQ(tn::significant_text(-std::numeric_limits<double>::infinity(), 6), "-inf");
    EXPECT_EQ(tn::significant_text(3.14159265, 6), "3.14159");
    // No digits or a negative count is taken as one digit, never a failure.
    EXPECT_EQ(tn::significant_text(2.5, 0), "2");
    // With one digit both 2.5 and 3.5 are exact ties and go to the even digit, giving 2 and 4.
    EXPECT_EQ(tn::significant_text(3.5, -7), "4");
}

// Python's '%.4g' for the digits, then '%.6g' of the rounded value (of the value itself
// when it is a whole number) where that falls from 1e4 up to 1e6.
TEST(KitNumberForms, FigureNumberText) {
    // Rounding comes first unless the value is whole: 12345.678 becomes 12350, while -32767 keeps
    // all five digits. The range is tested on the rounded value, so 99999.5 counts as 100000 and
    // is written out, but 999999.7 becomes 1e6, falls outside and stays 1e+06.
    const std::pair<double, std::string_view> cases[] = {
        {47000.0, "47000"},   {11750.0, "11750"},    {-32767.0, "-32767"},  {12345.678, "12350"},
        {-47000.4, "-47000"}, {99999.5, "100000"},   {123456.0, "123456"},  {999999.7, "1e+06"},
        {1e6, "1e+06"},       {5e-05, "5e-05"},      {3.14159265, "3.142"}, {9999.0, "9999"},
        {-0.0, "-0"},         {std::nan(""), "nan"},
    };
    for (const auto& [x, text] : cases) {
        // Names the input in a failure, since the expected text may not: 999999.7 and 1e6 both
        // give 1e+06.
        SCOPED_TRACE(x);
        EXPECT_EQ(tn::figure_number_text(x, 4), text);
    }
}

}  // namespace
