// Typed quantities into SI: a power-of-ten scale folds into the typed decimal, read once;
// every other scale multiplies as before. Expected values from python3, as noted per table.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "tn/decimal_text.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

double double_of(std::string_view text) {
    double x = 0.0;
    if (std::from_chars(text.data(), text.data() + text.size(), x).ec == std::errc::result_out_of_range)
        return decimal_beyond_range(text);
    return x;
}

struct TypedQuantity {
    std::string_view number;
    std::string_view unit;
    double si;         // python3: float(Decimal(number) * 10**k) for the unit's power k
    double from_repr;  // python3: the same from repr(float(number)), the number as a double
};

constexpr TypedQuantity typed_quantities[] = {
    {"2.2", "k\u03A9", 2200.0, 2200.0},
    {"4.7", "kohm", 4700.0, 4700.0},
    {"100", "nF", 1e-07, 1e-07},
    {"0.1", "\u00B5F", 1e-07, 1e-07},
    {"33", "pF", 3.3e-11, 3.3e-11},
    {"1.5", "mA", 0.0015, 0.0015},
    {"2.45", "GHz", 2450000000.0, 2450000000.0},
    {"10", "\u03BCs", 1e-05, 1e-05},
    {"3.3", "kV", 3300.0, 3300.0},
    {"1e3", "mV", 1.0, 1.0},
    {"0.47", "uH", 4.7e-07, 4.7e-07},
    {"25.4", "mm", 0.0254, 0.0254},
    {"1.609344", "km", 1609.344, 1609.344},
    {"1.5", "mm^2", 1.5e-06, 1.5e-06},
    {"2.5", "mg", 2.5e-06, 2.5e-06},
    {"5", "%", 0.05, 0.05},
    {"750", "mL", 0.00075, 0.00075},
    {"1.2", "mbar", 120.0, 120.0},
    {"-2.2", "kohm", -2200.0, -2200.0},
    {"4.7", "kilohms", 4700.0, 4700.0},
    {"0.3", "kohm*mA", 0.3, 0.3},
    {"0.1", "cm^(1/2)", 0.01, 0.01},  // (10^-2)^(1/2) is 10^-1; pow(0.01, 0.5) * 0.1 is 0.010000000000000002
    {"2.2", "uF*Mohm", 2.2, 2.2},
    {".5", "kV", 500.0, 500.0},
    {"5.", "mV", 0.005, 0.005},
    {"-2.5E-3", "kA", -2.5, -2.5},
    // More digits than a double keeps: the text is read whole, the double by its repr.
    {"2.20000000000000000000000000001", "kohm", 2200.0, 2200.0},
    {"2.2000000000000000000000000000000000000000000000001", "kohm", 2200.0, 2200.0},
    {"123456789012345678901234567890", "nA", 1.2345678901234568e+20, 1.2345678901234568e+20},
    {"0.30000000000000004", "kohm", 300.00000000000006, 300.00000000000006},  // 17 digits
    // The edges of the range. DBL_MAX is reached from the text; the double's repr is one digit short.
    {"1e300", "k\u03A9", 1e+303, 1e+303},
    {"1.7976931348623157e305", "k\u03A9", 1.7976931348623157e+308, 1.7976931348623155e+308},
    {"1.797693134862315808e305", "k\u03A9", inf, inf},
    {"1e306", "kV", inf, inf},
    {"1e999", "mV", inf, inf},
    {"1e-300", "pF", 1e-312, 1e-312},
    {"4.9406564584124654e-312", "pF", 5e-324, 5e-324},
    {"2e-312", "pF", 0.0, 0.0},
    {"1e-320", "pF", 0.0, 0.0},
    {"1e-320", "GF", 1e-311, 1e-311},
};

TEST(UnitConversion, FoldsPowersOfTenIntoTheTypedDecimal) {
    for (const TypedQuantity& c : typed_quantities) {
        SCOPED_TRACE(std::string(c.number) + " " + std::string(c.unit));
        const auto unit = parse_unit(c.unit);
        ASSERT_TRUE(unit.has_value()) << unit.error();
        EXPECT_EQ(unit_text_to_si(c.number, *unit, false), c.si);
        EXPECT_EQ(unit_to_si(double_of(c.number), *unit, false), c.from_repr);
    }
}

// The old product, which the decimal reading replaces: 0.47 * 1e-6 and 2.5 * 1e-6 are each one
// double off what was typed, and 1e-320 is subnormal, so 1e-320 * 1e9 has lost most of its digits.
TEST(UnitConversion, DiffersFromTheProductWhereThatRounds) {
    constexpr struct {
        std::string_view number, unit;
        double product;  // python3: float(number) * scale
    } products[] = {
        {"0.47", "uH", 4.6999999999999995e-07},
        {"2.5", "mg", 2.4999999999999998e-06},
        {"100", "nF", 1.0000000000000001e-07},
        {"1e-320", "GF", 9.999888671827e-312},
    };
    for (const auto& c : products) {
        SCOPED_TRACE(std::string(c.number) + " " + std::string(c.unit));
        const auto unit = parse_unit(c.unit);
        ASSERT_TRUE(unit.has_value()) << unit.error();
        EXPECT_EQ(double_of(c.number) * unit->scale, c.product);
        EXPECT_NE(unit_text_to_si(c.number, *unit, false), c.product);
    }
}

struct ProductCase {
    std::string_view number;
    std::string_view unit;
    double si;  // python3: float(number) * scale, the scale as the table or the parser's pow gives it
};

// Scales with no power of ten keep the multiplication, though the decimal would read otherwise.
constexpr ProductCase product_cases[] = {
    {"1.1", "h", 3960.0000000000005},            // decimal 3960
    {"0.1", "ft", 0.030480000000000004},         // decimal 0.03048
    {"1.1", "mi", 1770.2784000000001},           // decimal 1770.2784
    {"0.1", "km/h", 0.02777777777777778},        // scale 1000.0 / 3600.0
    {"1.1", "kWh", 3960000.0000000005},          // a prefix on the watt-hour's 3600
    {"0.1", "mm^(1/2)", 0.0031622776601683794},  // 10^-1.5: pow(0.001, 0.5)
    {"30", "deg", 0.5235987755982988},           // 30 * 0.017453292519943295
    {"2", "rev", 12.566370614359172},
};

TEST(UnitConversion, MultipliesOtherScales) {
    for (const ProductCase& c : product_cases) {
        SCOPED_TRACE(std::string(c.number) + " " + std::string(c.unit));
        const auto unit = parse_unit(c.unit);
        ASSERT_TRUE(unit.has_value()) << unit.error();
        EXPECT_FALSE(unit->power_of_ten.has_value());
        EXPECT_EQ(unit_text_to_si(c.number, *unit, false), c.si);
        EXPECT_EQ(unit_to_si(double_of(c.number), *unit, false), c.si);
    }
}

struct PowerCase {
    std::string_view unit;
    std::optional<int> power;
};

constexpr PowerCase power_cases[] = {
    {"ohm", 0},
    {"k\u03A9", 3},
    {"nF", -9},
    {"GHz", 9},
    {"fF", -15},
    {"cm", -2},
    {"mm^2", -6},
    {"cm^3", -6},
    {"(km)^-1", -3},
    {"1/ms", 3},
    {"mV/ms", 0},
    {"kohm*uF", -3},
    {"%", -2},
    {"g", -3},
    {"kg", 0},
    {"mg", -6},
    {"L", -3},
    {"t", 3},
    {"bar", 5},
    {"kilohms", 3},
    {"microfarads", -6},
    {"\u00B0C", 0},
    {"m^(1/2)", 0},
    {"(mm^2)^(1/2)", -3},
    {"cm^(1/2)", -1},
    {"mm^(1/2)", std::nullopt},
    {"deg", std::nullopt},
    {"min", std::nullopt},
    {"kWh", std::nullopt},
    {"km/h", std::nullopt},
    {"eV", std::nullopt},
    {"mm^-9223372036854775807", std::nullopt},
};

TEST(UnitConversion, KnowsWhichScalesArePowersOfTen) {
    for (const PowerCase& c : power_cases) {
        SCOPED_TRACE(c.unit);
        const auto unit = parse_unit(c.unit);
        ASSERT_TRUE(unit.has_value()) << unit.error();
        EXPECT_EQ(unit->power_of_ten, c.power);
    }
}

TEST(UnitConversion, KeepsOffsetsSignsAndInfinities) {
    const auto celsius = parse_unit("\u00B0C");
    const auto kohm = parse_unit("kohm");
    ASSERT_TRUE(celsius && kohm);
    EXPECT_EQ(unit_text_to_si("20.1", *celsius, false), 20.1 + 273.15);
    EXPECT_EQ(unit_text_to_si("20.1", *celsius, true), 20.1);
    EXPECT_EQ(unit_to_si(20.1, *celsius, false), 20.1 + 273.15);
    // The zero keeps its sign until an offset, even 0.0, is added, as with the product.
    EXPECT_TRUE(std::signbit(unit_text_to_si("-0", *kohm, true)));
    EXPECT_TRUE(std::signbit(unit_to_si(-0.0, *kohm, true)));
    EXPECT_EQ(unit_to_si(-inf, *kohm, false), -inf);
    EXPECT_TRUE(std::isnan(unit_to_si(std::nan(""), *kohm, false)));
    // Exponents past any int saturate on their own side.
    EXPECT_EQ(unit_text_to_si("1e99999999999999999999999", *kohm, false), inf);
    EXPECT_EQ(unit_text_to_si("-1e99999999999999999999999", *kohm, false), -inf);
    EXPECT_EQ(unit_text_to_si("1e-99999999999999999999999", *kohm, false), 0.0);
    EXPECT_EQ(unit_text_to_si("0e99999999999999999999999", *kohm, false), 0.0);
}

// A percent typed in a question: the hundredth of its digits, where x / 100 is one double off.
TEST(UnitConversion, PercentIsTheHundredthOfTheDigits) {
    constexpr struct {
        double x;
        double hundredth;  // python3: float(Decimal(repr(x)) / 100); x / 100 in the comment
    } percents[] = {
        {1.1, 0.011},    // 0.011000000000000001
        {0.07, 0.0007},  // 0.0007000000000000001
        {99.9, 0.999},   // 0.9990000000000001
        {0.7, 0.007},    // 0.006999999999999999
        {5.0, 0.05},
    };
    for (const auto& c : percents) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(shortest_digits_times_power(c.x, -2), c.hundredth);
    }
}

struct ConvertCase {
    std::string_view number, from, to;
    double value;  // python3: float(Decimal(number) * 10**(k_from - k_to)), or number * s_from / s_to
};

constexpr ConvertCase convert_cases[] = {
    {"100", "nF", "uF", 0.1},            // the product 100 * 1e-9 / 1e-6 is 0.10000000000000002
    {"47", "nF", "uF", 0.047},           // and 47 * 1e-9 / 1e-6 is 0.04700000000000001
    {"100", "uA/V^2", "A/V^2", 0.0001},  // and 100 * 1e-6 / 1 is 9.999999999999999e-05
    {"0.1", "uF", "uF", 0.1},
    {"4.7", "kohm", "ohm", 4700.0},
    {"1.1", "h", "s", 3960.0000000000005},        // no power of ten: the product
    {"0.1", "km/h", "m/s", 0.02777777777777778},  // 0.1 * (1000.0 / 3600.0) / 1
    {"-30", "°", "deg", -30.0},                   // one scale: not -30 * (pi / 180) / (pi / 180)
    {"1.1", "h", "h", 1.1},
};

TEST(UnitConversion, ConvertsBetweenUnits) {
    for (const ConvertCase& c : convert_cases) {
        SCOPED_TRACE(std::string(c.number) + " " + std::string(c.from) + " in " + std::string(c.to));
        const auto from = parse_unit(c.from);
        const auto to = parse_unit(c.to);
        ASSERT_TRUE(from && to);
        EXPECT_EQ(unit_text_convert(c.number, *from, *to), c.value);
        EXPECT_EQ(unit_convert(double_of(c.number), *from, *to), c.value);
    }
}

}  // namespace
}  // namespace tn
