// Units written out as words and the resistor code of schematics: each name
// with and without a prefix name, singular and plural, reads as its symbol
// would; words that only look like names stay refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "unit_test_support.hpp"
#include "units/units.hpp"

namespace tn {
// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace unit_names_test {
namespace {

using unit_test::dim_of;
using unit_test::dim_text;
using enum BaseDim;

// Feeds spelled-out unit names to parse_unit and letter-coded resistor values to
// read_resistor_code. Accepted names are checked for dimension, scale and a zero offset, refused
// ones for the exact message. The resistor table is separate because that reader hands back a
// number and a unit as text instead of a parsed unit.
struct NameCase {
    std::string_view text;
    Dimension dimension;
    double scale;
};

const Dimension volt_dim = dim_of({{Kg, 1}, {M, 2}, {S, -3}, {A, -1}});
// An ohm is a volt per ampere, so the ampere exponent drops from -1 to -2 and the others stay.
const Dimension ohm_dim = dim_of({{Kg, 1}, {M, 2}, {S, -3}, {A, -2}});
const Dimension farad_dim = dim_of({{Kg, -1}, {M, -2}, {S, 4}, {A, 2}});
const Dimension henry_dim = dim_of({{Kg, 1}, {M, 2}, {S, -2}, {A, -2}});
const Dimension hertz_dim = dim_of({{S, -1}});
const Dimension ampere_dim = dim_of({{A, 1}});

// Scales are relative to the base units, and mass is based on the kilogram: grams give 1e-3, so
// kilograms give 1e3 * 1e-3 = 1. Both kilohm and kiloohms must read, as must both plurals of
// henry. In the last row the scales multiply: 1e3 * 3600 = 3.6e6.
const NameCase name_cases[] = {
    {"volt", volt_dim, 1},
    {"volts", volt_dim, 1},
    {"kilovolts", volt_dim, 1e3},
    {"millivolt", volt_dim, 1e-3},
    {"ohm", ohm_dim, 1},
    {"ohms", ohm_dim, 1},
    {"kilohm", ohm_dim, 1e3},
    {"kilohms", ohm_dim, 1e3},
    {"kiloohms", ohm_dim, 1e3},
    {"megohm", ohm_dim, 1e6},
    {"megohms", ohm_dim, 1e6},
    {"kohms", ohm_dim, 1e3},  // a prefix letter before a name
    {"mamps", ampere_dim, 1e-3},
    {"milliohms", ohm_dim, 1e-3},
    {"ampere", ampere_dim, 1},
    {"amperes", ampere_dim, 1},
    {"amp", ampere_dim, 1},
    {"amps", ampere_dim, 1},
    {"milliamps", ampere_dim, 1e-3},
    {"microamperes", ampere_dim, 1e-6},
    {"farad", farad_dim, 1},
    {"microfarads", farad_dim, 1e-6},
    {"nanofarad", farad_dim, 1e-9},
    {"picofarads", farad_dim, 1e-12},
    {"henry", henry_dim, 1},
    {"henries", henry_dim, 1},
    {"henrys", henry_dim, 1},
    {"millihenries", henry_dim, 1e-3},
    {"microhenry", henry_dim, 1e-6},
    {"hertz", hertz_dim, 1},
    {"kilohertz", hertz_dim, 1e3},
    {"megahertz", hertz_dim, 1e6},
    {"gigahertz", hertz_dim, 1e9},
    {"watts", dim_of({{Kg, 1}, {M, 2}, {S, -3}}), 1},
    {"kilowatt", dim_of({{Kg, 1}, {M, 2}, {S, -3}}), 1e3},
    {"joules", dim_of({{Kg, 1}, {M, 2}, {S, -2}}), 1},
    {"coulombs", dim_of({{S, 1}, {A, 1}}), 1},
    {"microcoulomb", dim_of({{S, 1}, {A, 1}}), 1e-6},
    {"siemens", dim_of({{Kg, -1}, {M, -2}, {S, 3}, {A, 2}}), 1},
    {"millisiemens", dim_of({{Kg, -1}, {M, -2}, {S, 3}, {A, 2}}), 1e-3},
    {"teslas", dim_of({{Kg, 1}, {S, -2}, {A, -1}}), 1},
    {"webers", dim_of({{Kg, 1}, {M, 2}, {S, -2}, {A, -1}}), 1},
    {"seconds", dim_of({{S, 1}}), 1},
    {"milliseconds", dim_of({{S, 1}}), 1e-3},
    {"secs", dim_of({{S, 1}}), 1},
    {"msec", dim_of({{S, 1}}), 1e-3},
    {"usecs", dim_of({{S, 1}}), 1e-6},
    {"nsec", dim_of({{S, 1}}), 1e-9},
    {"metres", dim_of({{M, 1}}), 1},
    {"meter", dim_of({{M, 1}}), 1},
    {"kilometers", dim_of({{M, 1}}), 1e3},
    {"grams", dim_of({{Kg, 1}}), 1e-3},
    {"kilograms", dim_of({{Kg, 1}}), 1},
    {"kelvin", dim_of({{K, 1}}), 1},
    {"radians", dim_of({{Rad, 1}}), 1},
    {"degrees", dim_of({{Rad, 1}}), 0.017453292519943295},  // pi / 180
    {"newtons", dim_of({{Kg, 1}, {M, 1}, {S, -2}}), 1},
    // names join the unit language like symbols do
    {"volts/second", dim_of({{Kg, 1}, {M, 2}, {S, -4}, {A, -1}}), 1},
    {"kilowatt*hr", dim_of({{Kg, 1}, {M, 2}, {S, -2}}), 3.6e6},
};

TEST(UnitNames, ReadAsTheirSymbols) {
    for (const NameCase& c : name_cases) {
        SCOPED_TRACE(std::string(c.text));
        const auto unit = parse_unit(c.text);
        // The message is streamed when the assertion fails, so error() is not called on a result
        // that holds a unit.
        ASSERT_TRUE(unit) << unit.error();
        EXPECT_EQ(unit->dimension, c.dimension) << dim_text(unit->dimension);
        // This comparison allows a few units in the last place, so rounding in prefix times scale
        // does not fail a row.
        EXPECT_DOUBLE_EQ(unit->scale, c.scale);
        EXPECT_EQ(unit->offset, 0.0);
    }
}

TEST(UnitNames, RefuseWhatIsNoName) {
    // A prefix name needs a full unit name after it: kilo stands alone, and kiloh puts it before a
    // symbol. Short forms take the prefix letter, so msec reads but millisec does not. Prefixes do
    // not stack, case matters, and a second plural s is refused.
    const std::string_view refused[] = {
        "kk",          "kilo",    "kdegrees", "kilokilohm", "Volts",    "ohmss",
        "kilodegrees", "gigohmx", "kiloh",    "amperess",   "millisec", "kilosecs",
    };
    for (std::string_view text : refused) {
        SCOPED_TRACE(std::string(text));
        const auto unit = parse_unit(text);
        ASSERT_FALSE(unit);
        EXPECT_EQ(unit.error(), "unknown unit: " + std::string(text));
    }
}

struct CodeCase {
    std::string_view text;
    std::optional<std::string_view> number;
    // Left empty in the refused rows, where the loop moves on before reading it.
    std::string_view unit;
};

// The letter marks the decimal point and the multiplier: 4k7 is 4.7 kohm and 0R5 is 0.5 ohm. At
// the end it adds no point, so 470R is 470. Refused are texts with no digit before the letter, a
// point of their own, a sign, a lower-case m or anything trailing.
constexpr CodeCase code_cases[] = {
    {"4k7", "4.7", "kohm"},  {"10k", "10", "kohm"},   {"2M2", "2.2", "Mohm"}, {"0R5", "0.5", "ohm"},
    {"470R", "470", "ohm"},  {"1K5", "1.5", "kohm"},  {"1M", "1", "Mohm"},    {"100k", "100", "kohm"},
    {"4k7V", std::nullopt},  {"4k7 V", std::nullopt}, {"k7", std::nullopt},   {"4.7k", std::nullopt},
    {"4m7", std::nullopt},   {"4kk7", std::nullopt},  {"47", std::nullopt},   {"", std::nullopt},
    {"4k7.5", std::nullopt}, {"-4k7", std::nullopt},
};

TEST(ResistorCode, ReadsTheLetterAsPointAndMultiplier) {
    for (const CodeCase& c : code_cases) {
        SCOPED_TRACE(std::string(c.text));
        const auto code = read_resistor_code(c.text);
        ASSERT_EQ(code.has_value(), c.number.has_value());
        if (!code) continue;
        // Compared as text, so 10k must give "10" and not "10.0".
        EXPECT_EQ(code->number, *c.number);
        EXPECT_EQ(code->unit, c.unit);
    }
}

}  // namespace
}  // namespace unit_names_test
}  // namespace tn
