// Every table symbol read alone and behind every prefix, and the special forms.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "unit_test_support.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

using unit_test::dim_text;

// Keeps its own copy of the expected unit symbols and checks unit_lookup and parse_unit against
// it. The symbols are read alone first, then behind each listed prefix, where the expected outcome
// is worked out from the row and not written down. Degrees, revolutions and Celsius have a small
// table of their own, because they are tested as forms that take no prefix. Scales are compared
// exactly throughout.
struct TableCase {
    std::string_view symbol;
    std::array<std::int8_t, base_dim_count> exponents;  // kg, m, s, A, K, mol, cd, rad
    double scale;
    bool prefixable;
};

// Exponents follow the order noted in the struct, and scales convert to those base units: the
// litre is 0.001 cubic metres, the gram 0.001 kilograms. Case separates units, as with Cal at 4184
// and cal at 4.184. The rpm row combines rad 1 with s -1 and the scale 2 * pi / 60. A row's last
// value decides which branch of the prefix test it takes.
constexpr TableCase table_cases[] = {
    {"%", {0, 0, 0, 0, 0, 0, 0, 0}, 0.01, false},
    {"A", {0, 0, 0, 1, 0, 0, 0, 0}, 1, true},
    {"C", {0, 0, 1, 1, 0, 0, 0, 0}, 1, true},
    {"F", {-1, -2, 4, 2, 0, 0, 0, 0}, 1, true},
    {"H", {1, 2, -2, -2, 0, 0, 0, 0}, 1, true},
    {"J", {1, 2, -2, 0, 0, 0, 0, 0}, 1, true},
    {"K", {0, 0, 0, 0, 1, 0, 0, 0}, 1, true},
    {"L", {0, 3, 0, 0, 0, 0, 0, 0}, 0.001, true},
    {"N", {1, 1, -2, 0, 0, 0, 0, 0}, 1, true},
    {"S", {-1, -2, 3, 2, 0, 0, 0, 0}, 1, true},
    {"T", {1, 0, -2, -1, 0, 0, 0, 0}, 1, true},
    {"V", {1, 2, -3, -1, 0, 0, 0, 0}, 1, true},
    {"W", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"g", {1, 0, 0, 0, 0, 0, 0, 0}, 0.001, true},
    {"h", {0, 0, 1, 0, 0, 0, 0, 0}, 3600, false},
    {"m", {0, 1, 0, 0, 0, 0, 0, 0}, 1, true},
    {"s", {0, 0, 1, 0, 0, 0, 0, 0}, 1, true},
    {"t", {1, 0, 0, 0, 0, 0, 0, 0}, 1000, false},
    {"Hz", {0, 0, -1, 0, 0, 0, 0, 0}, 1, true},
    {"Nm", {1, 2, -2, 0, 0, 0, 0, 0}, 1, false},
    {"Pa", {1, -1, -2, 0, 0, 0, 0, 0}, 1, true},
    {"VA", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"Wb", {1, 2, -2, -1, 0, 0, 0, 0}, 1, true},
    {"Wh", {1, 2, -2, 0, 0, 0, 0, 0}, 3600, true},
    {"cd", {0, 0, 0, 0, 0, 0, 1, 0}, 1, false},
    {"eV", {1, 2, -2, 0, 0, 0, 0, 0}, 1.602176634e-19, true},
    {"ft", {0, 1, 0, 0, 0, 0, 0, 0}, 0.3048, false},
    {"hp", {1, 2, -3, 0, 0, 0, 0, 0}, 745.6998715822702, false},
    {"hr", {0, 0, 1, 0, 0, 0, 0, 0}, 3600, false},
    {"kg", {1, 0, 0, 0, 0, 0, 0, 0}, 1, false},
    {"mi", {0, 1, 0, 0, 0, 0, 0, 0}, 1609.344, false},
    {"yd", {0, 1, 0, 0, 0, 0, 0, 0}, 0.9144, false},
    {"yr", {0, 0, 1, 0, 0, 0, 0, 0}, 31557600, false},
    {"\u03A9", {1, 2, -3, -2, 0, 0, 0, 0}, 1, true},
    {"Cal", {1, 2, -2, 0, 0, 0, 0, 0}, 4184, false},
    {"VAr", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"atm", {1, -1, -2, 0, 0, 0, 0, 0}, 101325, false},
    {"bar", {1, -1, -2, 0, 0, 0, 0, 0}, 100000, true},
    {"cal", {1, 2, -2, 0, 0, 0, 0, 0}, 4.184, true},
    {"day", {0, 0, 1, 0, 0, 0, 0, 0}, 86400, false},
    {"mho", {-1, -2, 3, 2, 0, 0, 0, 0}, 1, false},
    {"min", {0, 0, 1, 0, 0, 0, 0, 0}, 60, false},
    {"mol", {0, 0, 0, 0, 0, 1, 0, 0}, 1, true},
    {"mph", {0, 1, -1, 0, 0, 0, 0, 0}, 0.44704, false},
    {"ohm", {1, 2, -3, -2, 0, 0, 0, 0}, 1, true},
    {"rad", {0, 0, 0, 0, 0, 0, 0, 1}, 1, true},
    {"rpm", {0, 0, -1, 0, 0, 0, 0, 1}, 0.10471975511965977, false},
    {"var", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"mmHg", {1, -1, -2, 0, 0, 0, 0, 0}, 133.322387415, false},
};

struct PrefixCase {
    std::string_view prefix;
    double factor;
};

// Micro has three spellings with one factor: the letter u, the micro sign U+00B5 and the Greek mu
// U+03BC.
constexpr PrefixCase prefix_cases[] = {
    {"G", 1e9},       {"M", 1e6},       {"k", 1e3},  {"c", 0.01},  {"m", 0.001}, {"u", 1e-6},
    {"\u00B5", 1e-6}, {"\u03BC", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15},
};

// Turns a row's whole-number exponents into ratios over 1, so that it can be compared with a
// parsed dimension.
Dimension dim_of_entry(const std::array<std::int8_t, base_dim_count>& exponents) {
    Dimension d;
    for (std::size_t i = 0; i < base_dim_count; ++i) d.exponents[i] = Ratio{exponents[i], 1};
    return d;
}

// Returns a pointer into the constant table, or null when the text is not a symbol of its own. The
// prefix test uses it to find joined texts that are themselves symbols.
const TableCase* table_row(std::string_view symbol) {
    for (const TableCase& row : table_cases)
        if (row.symbol == symbol) return &row;
    return nullptr;
}

TEST(UnitTable, HoldsEverySymbol) {
    for (const TableCase& c : table_cases) {
        SCOPED_TRACE(c.symbol);
        const auto entry = unit_lookup(c.symbol);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->exponents, c.exponents);
        EXPECT_EQ(entry->scale, c.scale);
        EXPECT_EQ(entry->prefixable, c.prefixable);

        // The lookup above checks the stored entry; parsing the same symbol checks that its
        // dimension and scale reach the caller unchanged.
        const auto unit = parse_unit(c.symbol);
        ASSERT_TRUE(unit.has_value()) << unit.error();
        EXPECT_EQ(dim_text(unit->dimension), dim_text(dim_of_entry(c.exponents)));
        EXPECT_EQ(unit->scale, c.scale);
        EXPECT_EQ(unit->offset, 0.0);
    }
}

TEST(UnitTable, LookupIsExactAndBounded) {
    // Lookup wants the exact spelling and does no rewriting. The ohm sign U+2126 is not found
    // here, although parse_unit reads it, because the parser first turns it into the omega. The
    // degree sign and deg are absent because they are special forms and not table symbols, and
    // mmHgx is one character longer than the longest symbol listed above.
    for (const std::string_view text :
         {"", "Ohm", "OHM", "hz", "HZ", "mmhg", "mmHgx", "\u2126", "\u00B0", "deg"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(unit_lookup(text).has_value());
    }
}

// A prefix scales a prefixable symbol (prefix factor times table scale); before
// any other symbol the text is unknown, unless it is a table symbol itself
// ("kg" from the table, "ft" is the foot and not femto-tonnes).
TEST(UnitTable, EveryPrefixBeforeEverySymbol) {
    for (const PrefixCase& p : prefix_cases) {
        for (const TableCase& c : table_cases) {
            const std::string text = std::string(p.prefix) + std::string(c.symbol);
            SCOPED_TRACE(text);
            const auto unit = parse_unit(text);
            // This check must come first. Without it ft would reach the last branch, since t takes
            // no prefix, and the test would expect a refusal instead of 0.3048.
            if (const TableCase* own = table_row(text)) {
                ASSERT_TRUE(unit.has_value());
                EXPECT_EQ(unit->scale, own->scale);
            } else if (c.prefixable && c.symbol != "%") {
                ASSERT_TRUE(unit.has_value()) << unit.error();
                EXPECT_EQ(dim_text(unit->dimension), dim_text(dim_of_entry(c.exponents)));
                // Expects the plain double product, for example 1e3 * 3600 = 3.6e6 for kWh, with
                // no tolerance for another order of multiplying.
                EXPECT_EQ(unit->scale, p.factor * c.scale);
                EXPECT_EQ(unit->offset, 0.0);
            } else {
                ASSERT_FALSE(unit.has_value());
                // "%" is a token of its own: "k%" is the unknown symbol "k", "m%" two symbols side by side.
                const std::string expected = c.symbol != "%" ? "unknown unit: " + text
                                             : unit_lookup(p.prefix)
                                                 ? "not a unit: " + text
                                                 : "unknown unit: " + std::string(p.prefix);
                // Letters run together as one symbol, so a prefix before min is quoted whole, as
                // in "unknown unit: kmin".
                EXPECT_EQ(unit.error(), expected);
            }
        }
    }
}

TEST(UnitTable, PrefixLettersThatAreNotPrefixes) {
    // The first six texts start with letters that are not accepted as prefixes, and KV shows that
    // kilo must be lower case. mkg fails because kg takes no prefix, kkm because prefixes do not
    // stack. T and h are symbols themselves, yet Tm and hm are not split into products; Nm reads
    // because it has its own row.
    for (const std::string_view text : {"Tm", "hm", "dm", "am", "Pm", "Em", "KV", "mkg", "kkm"}) {
        SCOPED_TRACE(text);
        const auto unit = parse_unit(text);
        ASSERT_FALSE(unit.has_value());
        EXPECT_EQ(unit.error(), "unknown unit: " + std::string(text));
    }
}

struct SpecialCase {
    std::string_view text;
    // One base dimension is enough, as these forms all have a single exponent of 1.
    BaseDim base;
    double scale;
    double offset;
};

// A degree is pi / 180 radians and a revolution 2 * pi. The Celsius forms keep scale 1 and differ
// from the kelvin by their offset alone.
constexpr SpecialCase special_cases[] = {
    {"\u00B0", BaseDim::Rad, 0.017453292519943295, 0},
    {"deg", BaseDim::Rad, 0.017453292519943295, 0},
    {"rev", BaseDim::Rad, 6.283185307179586, 0},
    {"\u00B0C", BaseDim::K, 1, 273.15},
    {"degC", BaseDim::K, 1, 273.15},
};

TEST(UnitTable, SpecialForms) {
    for (const SpecialCase& c : special_cases) {
        SCOPED_TRACE(c.text);
        const auto unit = parse_unit(c.text);
        ASSERT_TRUE(unit.has_value()) << unit.error();
        EXPECT_EQ(dim_text(unit->dimension), dim_text(unit_test::dim_of({{c.base, 1}})));
        EXPECT_EQ(unit->scale, c.scale);
        EXPECT_EQ(unit->offset, c.offset);
        // Never prefixable, never the tail of a prefixed symbol.
        const std::string prefixed = std::string("k").append(c.text);
        // The message quotes prefix and form together, so the degree sign joins the letter before
        // it, unlike the percent sign, where k% is refused as k alone.
        const auto refused = parse_unit(prefixed);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), "unknown unit: " + prefixed);
    }
}

}  // namespace
}  // namespace tn
