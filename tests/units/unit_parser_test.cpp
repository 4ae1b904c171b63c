// The unit language through parse_unit: products, quotients, groups, powers,
// character rewriting, offsets, and every message with the text it quotes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "unit_test_support.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

using unit_test::dim_of;
using unit_test::dim_text;
using enum BaseDim;

// Drives parse_unit with a table of accepted texts and a table of refused ones, comparing scales,
// offsets and messages exactly. Both tables are then read again in alternating order, to show that
// an answer does not depend on what was read before it. The remaining tests cover the length
// limit, the conversion by unit_to_si and the character rewriting by itself. The helper here
// builds the long products that sit at the edge of the length limit.
std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct ParseCase {
    // Owns its characters because some rows are joined from temporary strings; a view of those
    // would dangle once the table is built.
    std::string text;
    Dimension dimension;
    double scale;
    // Defaults to zero, so the Celsius rows are the ones that spell it out.
    double offset = 0;
};

// These dimensions must stay above the tables: objects at namespace scope in one source file are
// initialised in order of definition, and the rows copy them.
const Dimension ohm_dim = dim_of({{Kg, 1}, {M, 2}, {S, -3}, {A, -2}});
const Dimension farad_dim = dim_of({{Kg, -1}, {M, -2}, {S, 4}, {A, 2}});
const Dimension joule_dim = dim_of({{Kg, 1}, {M, 2}, {S, -2}});

// Scales of combined and raised units: python3, e.g. 1e3/3600 and 0.01**3.
const std::vector<ParseCase> parse_cases = {
    {"k\u03A9", ohm_dim, 1000},
    {"k\u2126", ohm_dim, 1000},  // the ohm sign reads as the omega
    {"M\u2126", ohm_dim, 1e6},
    {"\u2126", ohm_dim, 1},
    {"\u00B5F", farad_dim, 1e-6},
    {"uF", farad_dim, 1e-6},
    {"\u03BCF", farad_dim, 1e-6},
    {"m\u00B2", dim_of({{M, 2}}), 1},
    {"m^2", dim_of({{M, 2}}), 1},
    {"m**2", dim_of({{M, 2}}), 1},
    {"cm\u00B3", dim_of({{M, 3}}), 1.0000000000000002e-06},
    {"N\u00B7m", joule_dim, 1},
    {"N\u22C5m", joule_dim, 1},
    {"N*m", joule_dim, 1},
    {"Nm", joule_dim, 1},
    {"J/(mol*K)", dim_of({{Kg, 1}, {M, 2}, {S, -2}, {K, -1}, {Mol, -1}}), 1},
    {"m/s^2", dim_of({{M, 1}, {S, -2}}), 1},
    {"m/s/s", dim_of({{M, 1}, {S, -2}}), 1},
    {"kg\u00B7m/s\u00B2", dim_of({{Kg, 1}, {M, 1}, {S, -2}}), 1},
    {"m^(1/2)", dim_of({{M, 1, 2}}), 1},
    {"m^0.5", dim_of({{M, 1, 2}}), 1},
    {"m^(2/4)", dim_of({{M, 1, 2}}), 1},
    {"m^( -3 / 2 )", dim_of({{M, -3, 2}}), 1},
    {"m^(\t3\u00A0)", dim_of({{M, 3}}), 1},
    {"m^-1", dim_of({{M, -1}}), 1},
    {"m^\u22121", dim_of({{M, -1}}), 1},
    {"mm^2", dim_of({{M, 2}}), 1e-06},
    {"ms^-0.5", dim_of({{S, -1, 2}}), 31.622776601683793},
    {"ft^2", dim_of({{M, 2}}), 0.09290304},
    {"km/h", dim_of({{M, 1}, {S, -1}}), 0.2777777777777778},
    {"\u00B0C", dim_of({{K, 1}}), 1, 273.15},
    {"degC", dim_of({{K, 1}}), 1, 273.15},
    {"(\u00B0C)", dim_of({{K, 1}}), 1, 273.15},
    {"((degC))", dim_of({{K, 1}}), 1, 273.15},
    {"rpm", dim_of({{S, -1}, {Rad, 1}}), 0.10471975511965977},
    {"rev/min", dim_of({{S, -1}, {Rad, 1}}), 0.10471975511965977},
    {"1/s", dim_of({{S, -1}}), 1},
    {"1", Dimension{}, 1},
    {"1^2", Dimension{}, 1},
    {"(1*\u00B0)^2", dim_of({{Rad, 2}}), 0.00030461741978670857},
    {"m*1", dim_of({{M, 1}}), 1},
    {"1/(k\u03A9)", dim_of({{Kg, -1}, {M, -2}, {S, 3}, {A, 2}}), 0.001},
    {"kWh", joule_dim, 3600000},
    {"kcal", joule_dim, 4184},
    {"kg", dim_of({{Kg, 1}}), 1},
    {"mg", dim_of({{Kg, 1}}), 1e-06},
    {"mm", dim_of({{M, 1}}), 0.001},
    {"mmHg", dim_of({{Kg, 1}, {M, -1}, {S, -2}}), 133.322387415},
    {"%", Dimension{}, 0.01},
    {"%/s", dim_of({{S, -1}}), 0.01},
    {"  kV \t", dim_of({{Kg, 1}, {M, 2}, {S, -3}, {A, -1}}), 1000},
    {"\u00A0m \u3000", dim_of({{M, 1}}), 1},
    {"m\t/ s", dim_of({{M, 1}, {S, -1}}), 1},
    {"m / 1", dim_of({{M, 1}}), 1},
    // Exponents are reduced before they are narrowed to 64 bits.
    {"(m^(9223372036854775807/2))^2", dim_of({{M, 9223372036854775807}}), 1},
    {"m^-9223372036854775808", dim_of({{M, INT64_MIN}}), 1},
    // 60 characters after rewriting is still a unit.
    {"mm" + repeated("*m", 29), dim_of({{M, 30}}), 0.001},
};

// A prefix belongs to its symbol before a power applies, so mm^2 is 0.001 squared, 1e-06, and
// ms^-0.5 is 0.001^-0.5, about 31.6. Division works from left to right, making m/s/s the same as
// m/s^2. The longest row has 2 + 29 * 2 = 60 characters and 1 + 29 = 30 metre factors, of which
// just the first carries the milli.
TEST(UnitParse, ReadsUnits) {
    for (const ParseCase& c : parse_cases) {
        SCOPED_TRACE(c.text);
        const auto unit = parse_unit(c.text);
        ASSERT_TRUE(unit.has_value()) << unit.error();
        // The text comparison gives a readable failure; the equality below it checks the values
        // themselves.
        EXPECT_EQ(dim_text(unit->dimension), dim_text(c.dimension));
        EXPECT_TRUE(unit->dimension == c.dimension);
        EXPECT_EQ(unit->scale, c.scale);
        EXPECT_EQ(unit->offset, c.offset);
    }
}

struct RefusalCase {
    std::string text;
    std::string message;
};

const std::vector<RefusalCase> refusal_cases = {
    {"", "empty or oversized unit"},
    {" \t\u3000 ", "empty or oversized unit"},
    {"mm" + repeated("*m", 29) + "m", "empty or oversized unit"},
    // "²" becomes "^2": 60 characters as written, 61 after rewriting.
    {"mmm" + repeated("*m", 28) + "\u00B2", "empty or oversized unit"},
    {"m2", "not a unit: m2"},
    {"m^ 2", "not a unit: m^ 2"},
    {"m^+2", "not a unit: m^+2"},
    {"m^(0.5)", "not a unit: m^(0.5)"},
    {"m^", "not a unit: m^"},
    {"m^(1/2", "not a unit: m^(1/2"},
    {"m^(1/)", "not a unit: m^(1/)"},
    {"m^(/2)", "not a unit: m^(/2)"},
    {"m^(1 2)", "not a unit: m^(1 2)"},
    {"m^(1/0)", "not a unit: m^(1/0)"},
    {"m^2^3", "not a unit: m^2^3"},
    {"m\u00B2\u00B2", "not a unit: m\u00B2\u00B2"},
    {"m^99999999999999999999", "not a unit: m^99999999999999999999"},
    {"10/s", "not a unit: 10/s"},
    {"1e3", "not a unit: 1e3"},
    {"1.5", "not a unit: 1.5"},
    {"1m", "not a unit: 1m"},
    {"1_", "not a unit: 1_"},
    {"(1\u03A9)", "not a unit: (1\u03A9)"},
    {"1\u00B0", "not a unit: 1\u00B0"},
    {"2", "not a unit: 2"},
    {"m_s", "not a unit: m_s"},
    {"-m", "not a unit: -m"},
    {"\u2103", "not a unit: \u2103"},
    {"(1\u2126)", "not a unit: (1\u2126)"},
    {"m s", "not a unit: m s"},
    {"  m s  ", "not a unit:   m s  "},
    {"N m", "not a unit: N m"},
    {"m)", "not a unit: m)"},
    {"m/", "not a unit: m/"},
    {"/s", "not a unit: /s"},
    {"*m", "not a unit: *m"},
    {"^2", "not a unit: ^2"},
    {"()", "not a unit: ()"},
    {"m*/s", "not a unit: m*/s"},
    {"\xFFm", "not a unit: \xFFm"},
    // Exponent arithmetic that leaves 64 bits.
    {"m^(1/3037000500)*m^(1/3037000501)", "not a unit: m^(1/3037000500)*m^(1/3037000501)"},
    {"(m^-9223372036854775808)^-1", "not a unit: (m^-9223372036854775808)^-1"},
    {"m^9223372036854775807*m", "not a unit: m^9223372036854775807*m"},
    {"Ohms", "unknown unit: Ohms"},
    {"Ohm", "unknown unit: Ohm"},
    {"kNm", "unknown unit: kNm"},
    {"kh", "unknown unit: kh"},
    {"\u00B0F", "unknown unit: \u00B0F"},
    {"\u03A9m", "unknown unit: \u03A9m"},
    {"\u00B5", "unknown unit: \u00B5"},
    {"k \u03A9", "unknown unit: k"},
    {"m/x^2", "unknown unit: x"},
    {"\u00B0C*x", "unknown unit: x"},
    {"(m", "unbalanced parenthesis"},
    {"((m)", "unbalanced parenthesis"},
    {"(m*s", "unbalanced parenthesis"},
    {"(1\u00B0)", "unbalanced parenthesis"},
    {"(m s)", "unbalanced parenthesis"},
    {"\u00B0C^2", "an offset unit cannot be raised to a power"},
    {"(\u00B0C)^2", "an offset unit cannot be raised to a power"},
    {"degC^-1", "an offset unit cannot be raised to a power"},
    {"\u00B0C^(1/0)", "not a unit: \u00B0C^(1/0)"},
    {"\u00B0C/s", "an offset unit cannot be combined with another unit"},
    {"m*\u00B0C", "an offset unit cannot be combined with another unit"},
    {"(\u00B0C)*1", "an offset unit cannot be combined with another unit"},
    {"degC/degC", "an offset unit cannot be combined with another unit"},
};

TEST(UnitParse, RefusesWithItsMessage) {
    for (const RefusalCase& c : refusal_cases) {
        SCOPED_TRACE(c.text);
        const auto unit = parse_unit(c.text);
        // Must stop the test here, since error() below has a meaning only for a refused text.
        ASSERT_FALSE(unit.has_value());
        EXPECT_EQ(unit.error(), c.message);
    }
}

// A text read again is answered from the thread's memo of recent texts: read
// every table's text in rounds, forwards and backwards, more texts than the
// memo keeps, and each reading is still its own text's, message and all.
TEST(UnitParse, ReadingAgainGivesTheSameAnswer) {
    for (int round = 0; round < 4; ++round) {
        // Reversing every second round varies how many other texts lie between two readings of the
        // same one; a fixed order would keep that distance the same.
        const bool backwards = round % 2 == 1;
        for (std::size_t k = 0; k < std::size(parse_cases); ++k) {
            const ParseCase& c = parse_cases[backwards ? std::size(parse_cases) - 1 - k : k];
            SCOPED_TRACE(c.text);
            const auto unit = parse_unit(c.text);
            ASSERT_TRUE(unit.has_value()) << unit.error();
            EXPECT_TRUE(unit->dimension == c.dimension);
            EXPECT_EQ(unit->scale, c.scale);
            EXPECT_EQ(unit->offset, c.offset);
            // The same unit with more after it quotes itself, not the bare text.
            if (c.text.size() > 50) continue;
            // Adds three characters to at most 50 bytes, and rewriting does not yield more
            // characters than there were bytes, so the result stays below the limit of 60. It is
            // therefore refused for the stray question mark, with a message that quotes the text,
            // and not as oversized, whose message quotes nothing.
            const std::string spaced = " " + c.text + " ?";
            const auto refused = parse_unit(spaced);
            ASSERT_FALSE(refused.has_value());
            EXPECT_NE(refused.error().find(spaced), std::string::npos) << refused.error();
        }
        // Refused texts are read between two passes over the accepted ones, so a unit returned for
        // a refused text, or an error for an accepted one, would show.
        for (std::size_t k = 0; k < std::size(refusal_cases); ++k) {
            const RefusalCase& c = refusal_cases[backwards ? std::size(refusal_cases) - 1 - k : k];
            SCOPED_TRACE(c.text);
            const auto unit = parse_unit(c.text);
            ASSERT_FALSE(unit.has_value());
            EXPECT_EQ(unit.error(), c.message);
        }
    }
}

// The first piece is 2 characters in 3 bytes and the 19 others are 3 characters in 4 bytes: 2 + 57
// = 59 and 3 + 76 = 79. A limit of 60 counted in bytes would refuse this text.
TEST(UnitParse, CountsCharactersNotBytes) {
    // 59 characters, 79 bytes.
    const auto unit = parse_unit("k\u03A9" + repeated("*k\u03A9", 19));
    ASSERT_TRUE(unit.has_value()) << unit.error();
    // Twenty ohms multiplied together, each with kilogram exponent 1. The parentheses around the
    // Ratio are needed because the preprocessor would split the macro argument at the comma inside
    // the braces.
    EXPECT_EQ(unit->dimension[Kg], (Ratio{20, 1}));
}

struct SiCase {
    std::string_view unit;
    double value;
    bool difference;
    double si;  // python3: float(Decimal(repr(value)) * 10**k) + offset for a scale of 10**k
};

// The results are compared exactly, so a conversion that rounds once too often fails even when it
// is off by the last digit.
constexpr SiCase si_cases[] = {
    {"nF", 100, false, 1e-07},       {"uF", 10, false, 1e-05},
    {"k\u03A9", 4.7, false, 4700.0}, {"k\u2126", 4.7, false, 4700.0},
    {"\u00B0C", 20, false, 293.15},  {"\u00B0C", 20, true, 20},
    {"degC", -273.15, false, 0},     {"K", 5, true, 5},
    {"mA", 3.3, false, 0.0033},
};

TEST(UnitParse, ConvertsToSi) {
    for (const SiCase& c : si_cases) {
        SCOPED_TRACE(c.unit);
        const auto unit = parse_unit(c.unit);
        ASSERT_TRUE(unit.has_value()) << unit.error();
        EXPECT_EQ(unit_to_si(c.value, *unit, c.difference), c.si);
    }
}

struct NormalizeCase {
    // One code point goes in, but the text that comes out can be longer, which is why the length
    // limit applies after rewriting.
    char32_t c;
    std::string_view text;
};

// Characters without a rewriting come back unchanged, among them the superscript one, unlike the
// superscripts two and three. The two ohm characters look alike: U+2126 becomes U+03A9, which
// itself stays as it is.
constexpr NormalizeCase normalize_cases[] = {
    {U'\u00B2', "^2"}, {U'\u00B3', "^3"}, {U'\u00B7', "*"},      {U'\u22C5', "*"},      {U'\u2212', "-"},
    {U'm', "m"},       {U'*', "*"},       {U'\u03A9', "\u03A9"}, {U'\u00B9', "\u00B9"}, {U'\u2126', "\u03A9"},
};

TEST(UnitParse, NormalizesCharacters) {
    for (const NormalizeCase& c : normalize_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unit_char_normalize(c.c), c.text);
    }
}

}  // namespace
}  // namespace tn
