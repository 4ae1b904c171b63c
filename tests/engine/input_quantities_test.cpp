// An input split into its number and unit (typeset minus signs, thin spaces, either ohm character,
// the resistor code 4k7 for resistances only), plain numbers and fractions, and a target resolved
// by symbol, by kind and role, or by a label.
#include "engine/input_quantities.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "pack/pack.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

struct SplitCase {
    InputValue value;
    std::optional<QuantityReading> expected;
};

TEST(SplitQuantity, Table) {
    const SplitCase cases[] = {
        {InputValue::text("4.7 kohm"), QuantityReading{4.7, "kohm", "4.7"}},
        {InputValue::text("4.7e3"), QuantityReading{4700, "ohm", "4.7e3"}},
        {InputValue::text("-2.5E-3mA"), QuantityReading{-0.0025, "mA", "-2.5E-3"}},
        {InputValue::text(".5 V"), QuantityReading{0.5, "V", ".5"}},
        {InputValue::text("5."), QuantityReading{5, "ohm", "5."}},
        {InputValue::text("5 e3"), QuantityReading{5, "e3", "5"}},
        {InputValue::text("1e"), QuantityReading{1, "e", "1"}},
        {InputValue::text("1.2.3 V"), QuantityReading{1.2, ".3 V", "1.2"}},
        {InputValue::text("\u00a0 +3 V \u3000"), QuantityReading{3, "V", "3"}},
        {InputValue::text("1e999 V"), QuantityReading{INFINITY, "V", "1e999"}},
        {InputValue::text("- 5"), std::nullopt},
        {InputValue::text("abc"), std::nullopt},
        {InputValue::text(".e5"), std::nullopt},
        {InputValue::text(""), std::nullopt},
        {InputValue::text("   "), std::nullopt},
        {InputValue::integer(12), QuantityReading{12, "ohm"}},
        {InputValue::floating(0.25), QuantityReading{0.25, "ohm"}},
        {InputValue::boolean(true), std::nullopt},
        {InputValue::null(), std::nullopt},
        {InputValue::list(JsonValue::array({})), std::nullopt},
        // the typographic minus of typeset text, the thin and no-break spaces before a unit
        {InputValue::text("\u221212 V"), QuantityReading{-12, "V", "-12"}},
        {InputValue::text("\u22122.5\u2009mA"), QuantityReading{-2.5, "mA", "-2.5"}},
        {InputValue::text("4.7\u202Fkohm"), QuantityReading{4.7, "kohm", "4.7"}},
        {InputValue::text("4.7 kilohms"), QuantityReading{4.7, "kilohms", "4.7"}},
        // the resistor code of schematics, for a resistance only
        {InputValue::text("4k7"), QuantityReading{4.7, "kohm", "4.7"}},
        {InputValue::text(" 2M2 "), QuantityReading{2.2, "Mohm", "2.2"}},
        {InputValue::text("0R5"), QuantityReading{0.5, "ohm", "0.5"}},
        {InputValue::text("10k"), QuantityReading{10, "kohm", "10"}},
        {InputValue::text("4k7 V"), QuantityReading{4, "k7 V", "4"}},
        // the white space of ASCII around a unit, and controls that are none
        {InputValue::text("\t3\x0b V\n\r\x0c"), QuantityReading{3, "V", "3"}},
        {InputValue::text("3 V\x01"), QuantityReading{3, "V\x01", "3"}},
        {InputValue::text("3 \x7f"), QuantityReading{3, "\x7f", "3"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.value.kind() == InputValue::Kind::Text ? c.value.as_text() : "non-text");
        EXPECT_EQ(split_quantity(c.value, "ohm"), c.expected);
    }
    // In a voltage a resistor code is no number with a unit of its kind.
    EXPECT_EQ(split_quantity(InputValue::text("4k7"), "V"), (QuantityReading{4, "k7", "4"}));
}

struct SiCase {
    InputValue value;
    std::string_view default_unit;
    double si;  // python3: float(Decimal(typed) * 10**k); for a Float or Integer, typed is its repr
};

// The SI value comes from the decimal as typed, the unit's power of ten folded into it; a number
// that arrives as a double stands for its shortest digits; other scales multiply.
TEST(SplitQuantity, SiValueIsTheTypedDecimal) {
    const SiCase cases[] = {
        {InputValue::text("2.2 kohm"), "ohm", 2200.0},
        {InputValue::text("100 nF"), "F", 1e-07},
        {InputValue::text("0.47 uH"), "H", 4.7e-07},
        {InputValue::text("−0.47 uH"), "H", -4.7e-07},
        {InputValue::text("4k7"), "ohm", 4700.0},
        {InputValue::text("1.7976931348623157e305 kohm"), "ohm", 1.7976931348623157e+308},
        {InputValue::floating(1.7976931348623157e305), "kohm", 1.7976931348623155e+308},
        {InputValue::floating(0.47), "uH", 4.7e-07},
        {InputValue::integer(100), "nF", 1e-07},
        {InputValue::text("1.1 h"), "s", 3960.0000000000005},
        {InputValue::text("25.1 degC"), "K", 298.25},
    };
    for (const SiCase& c : cases) {
        SCOPED_TRACE(c.value.kind() == InputValue::Kind::Text ? c.value.as_text()
                                                              : std::string(c.default_unit));
        const std::optional<QuantityReading> reading = split_quantity(c.value, c.default_unit);
        ASSERT_TRUE(reading.has_value());
        const auto unit = parse_unit(reading->unit);
        ASSERT_TRUE(unit.has_value()) << unit.error();
        EXPECT_EQ(quantity_si(*reading, *unit, false), c.si);
    }
}

// People paste the ohm sign U+2126 as often as the Greek capital omega U+03A9.
TEST(SplitQuantity, EitherOhmCharacterReadsAsTheOhm) {
    for (const std::string_view text : {"1 k\u03A9", "1 k\u2126"}) {
        SCOPED_TRACE(text);
        const std::optional<QuantityReading> reading =
            split_quantity(InputValue::text(std::string(text)), "ohm");
        ASSERT_TRUE(reading.has_value());
        const auto unit = parse_unit(reading->unit);
        ASSERT_TRUE(unit.has_value()) << unit.error();
        EXPECT_EQ(unit_to_si(reading->number, *unit, false), 1000.0);
        EXPECT_EQ(unit->dimension, parse_unit("ohm")->dimension);
    }
}

struct PlainCase {
    InputValue value;
    std::optional<double> expected;
};

TEST(ReadPlainNumber, Table) {
    const PlainCase cases[] = {
        {InputValue::text("1 000"), 1000.0},
        {InputValue::text("3/4"), 0.75},
        {InputValue::text("3/0"), std::nullopt},
        {InputValue::text("3/"), std::nullopt},
        {InputValue::text("2e3"), 2000.0},
        {InputValue::text("abc"), std::nullopt},
        {InputValue::text(""), std::nullopt},
        {InputValue::text("inf"), std::nullopt},
        {InputValue::text("inf/2"), INFINITY},
        {InputValue::text("-1.5"), -1.5},
        {InputValue::text("2\u00e93"), std::nullopt},  // an accented letter is no exponent
        {InputValue::boolean(false), 0.0},
        {InputValue::integer(-7), -7.0},
        {InputValue::null(), std::nullopt},
        {InputValue::object(JsonValue::object({})), std::nullopt},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.value.kind() == InputValue::Kind::Text ? c.value.as_text() : "non-text");
        EXPECT_EQ(read_plain_number(c.value), c.expected);
    }
}

RelationSymbol symbol(std::string name, std::string kind, std::string role, std::string desc) {
    RelationSymbol s;
    s.name = std::move(name);
    s.kind = std::move(kind);
    s.role = std::move(role);
    s.desc = std::move(desc);
    return s;
}

struct TargetCase {
    const char* text;
    std::optional<std::string> expected;
};

TEST(ResolveTarget, Table) {
    const std::vector<RelationSymbol> symbols = {
        symbol("Vin", "voltage", "input", "input voltage"),
        symbol("Vout", "voltage", "output", "output voltage"),
        symbol("R", "resistance", "plain", ""),
        symbol("X", "a", "b/c", ""),
    };
    Pack pack;
    pack.labels.emplace("voltage", Label{"voltage", "plain"});
    pack.labels.emplace("load", Label{"resistance", "load"});
    const TargetCase cases[] = {
        {"Vout", "Vout"},
        {"vout", std::nullopt},
        {"voltage/output", "Vout"},
        {"resistance/", "R"},
        {"Resistance", "R"},
        {"voltage", std::nullopt},
        {"load", "R"},  // the label's kind alone when no symbol has its role
        {"Output_Voltage", "Vout"},
        {"voltage/Output", std::nullopt},
        {"a/b/c", "X"},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(resolve_target(symbols, pack, c.text), c.expected);
    }
}

TEST(KindUnit, KnownAndUnknown) {
    Pack pack;
    pack.kinds.emplace("ratio", QuantityKind{"ratio", {}, "1", false});
    EXPECT_EQ(kind_unit(pack, "ratio"), "1");
    EXPECT_EQ(kind_unit(pack, "voltage"), "");
}

}  // namespace
}  // namespace tn
