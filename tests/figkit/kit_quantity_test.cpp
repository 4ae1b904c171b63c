// Quantities as figures label them, against a python3 model of the rule (decade, SI prefix, four
// digits): non-finite values as a question mark, prefixes that stop at tera, an output's text, and axis
// titles that carry their unit once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tn/answer.hpp"
#include "tn/figure_kit.hpp"
#include "tn/json_text.hpp"

namespace {

// The exponent goes down to a multiple of three to pick the prefix: 68555.49 F has decade 4, takes
// exponent 3 and gives 68.56 kF, and -0.0008084 has decade -4, takes -6 and gives -808.4 µ. Units
// that take no prefix keep the four-digit text of the whole value, as 1.235e+05 rad/s.
struct QuantityCase {
    // Rounding can carry into the next prefix: 999.96 V is 1000 at four digits and so becomes 1
    // kV, while 999.94 V stays 999.9 V. Below pico there is no prefix and no carry into one:
    // 9.9996e-13 V gives 1e-12 V, not 1 pV. Above tera the number just grows, as 2000 THz.
    double value;
    // Matched by exact spelling: ohm, ohms, Ohm and Ω are all written as Ω and take prefixes, but
    // Ohms is printed as it stands and takes none. rad/s takes none either.
    std::string_view unit;
    // The unit "1" leaves the number alone, while an empty unit still leaves the separating space,
    // so 5.0 gives "5 " with a space at the end. Don't trim these texts.
    std::string_view expected;
};

// Expected texts from a python3 model of the rule: the decade from math.log10,
// the scale 10.0 ** exponent, the digits of '%.4g'.
constexpr QuantityCase quantity_cases[] = {
    {4700, "Ohms", "4700 Ohms"},
    {4700, "var", "4.7 kvar"},
    {4700, "ohm", "4.7 kΩ"},
    {2.2e-06, "m", "2.2 µm"},
    {2.2e-06, "A", "2.2 µA"},
    {2.2e-06, "", "2.2e-06 "},
    {-0.015, "ohm", "-15 mΩ"},
    {-0.015, "1", "-0.015"},
    {-0.015, "V", "-15 mV"},
    {999.96, "var", "1 kvar"},
    {999.96, "Ω", "1 kΩ"},
    {999.96, "A", "1 kA"},
    {999.94, "1", "999.9"},
    {999.94, "", "999.9 "},
    {999.94, "V", "999.9 V"},
    {0.0, "", "0 "},
    {0.0, "A", "0 A"},
    {0.0, "rad/s", "0 rad/s"},
    {3e-13, "rad/s", "3e-13 rad/s"},
    {3e-13, "Ohms", "3e-13 Ohms"},
    {3e-13, "1", "3e-13"},
    {2000000000000000.0, "Ohm", "2000 TΩ"},
    {2000000000000000.0, "A", "2000 TA"},
    {2000000000000000.0, "F", "2000 TF"},
    {1500, "rad/s", "1500 rad/s"},
    {1500, "V", "1.5 kV"},
    {1500, "var", "1.5 kvar"},
    {0.05, "", "0.05 "},
    {0.05, "rad/s", "0.05 rad/s"},
    {0.05, "Hz", "50 mHz"},
    {1e-12, "rad/s", "1e-12 rad/s"},
    {1e-12, "F", "1 pF"},
    {1e-12, "", "1e-12 "},
    {9.9996e-13, "var", "1e-12 var"},
    {9.9996e-13, "ohm", "1e-12 Ω"},
    {9.9996e-13, "V", "1e-12 V"},
    {9.9995e-10, "1", "1e-09"},
    {9.9995e-10, "V", "1 nV"},
    {9.9995e-10, "ohm", "1 nΩ"},
    {0.001, "rad/s", "0.001 rad/s"},
    {0.001, "Ω", "1 mΩ"},
    {0.001, "V", "1 mV"},
    {1000000000000.0, "", "1e+12 "},
    {1000000000000.0, "F", "1 TF"},
    {1000000000000.0, "Ohm", "1 TΩ"},
    {999999.5, "V", "1 MV"},
    {999999.5, "1", "1e+06"},
    {999999.5, "A", "1 MA"},
    {-999.96, "s", "-1 ks"},
    {-999.96, "var", "-1 kvar"},
    {-999.96, "ohm", "-1 kΩ"},
    {1.0, "Ohm", "1 Ω"},
    {1.0, "1", "1"},
    {1.0, "V", "1 V"},
    {12.0, "ohm", "12 Ω"},
    {12.0, "Ω", "12 Ω"},
    {12.0, "", "12 "},
    {0.5, "ohm", "500 mΩ"},
    {0.5, "s", "500 ms"},
    {0.5, "m", "500 mm"},
    {1e-15, "s", "1e-15 s"},
    {1e-15, "Hz", "1e-15 Hz"},
    {1e-15, "A", "1e-15 A"},
    {123456.0, "Ohms", "1.235e+05 Ohms"},
    {123456.0, "s", "123.5 ks"},
    {123456.0, "rad/s", "1.235e+05 rad/s"},
    {4700.0, "Hz", "4.7 kHz"},
    {4700.0, "1", "4700"},
    {4700.0, "F", "4.7 kF"},
    {3.3e-09, "rad/s", "3.3e-09 rad/s"},
    {3.3e-09, "ohms", "3.3 nΩ"},
    {3.3e-09, "Hz", "3.3 nHz"},
    {9999.6, "F", "10 kF"},
    {9999.6, "ohms", "10 kΩ"},
    {9999.6, "Hz", "10 kHz"},
    {0.09999, "ohms", "99.99 mΩ"},
    {0.09999, "Hz", "99.99 mHz"},
    {0.09999, "ohm", "99.99 mΩ"},
    {-86498648280668.94, "var", "-86.5 Tvar"},
    {-86498648280668.94, "m", "-86.5 Tm"},
    {-86498648280668.94, "1", "-8.65e+13"},
    {-3.152842306232686, "rad/s", "-3.153 rad/s"},
    {-3.152842306232686, "1", "-3.153"},
    {-3.152842306232686, "Ohm", "-3.153 Ω"},
    {1850528.2313376225, "var", "1.851 Mvar"},
    {1850528.2313376225, "Ohms", "1.851e+06 Ohms"},
    {1850528.2313376225, "rad/s", "1.851e+06 rad/s"},
    {-1292575528643.2473, "var", "-1.293 Tvar"},
    {-1292575528643.2473, "Ohms", "-1.293e+12 Ohms"},
    {-1292575528643.2473, "rad/s", "-1.293e+12 rad/s"},
    {5.352306652759e-15, "1", "5.352e-15"},
    {5.352306652759e-15, "Ω", "5.352e-15 Ω"},
    {5.352306652759e-15, "", "5.352e-15 "},
    {677632603715.7563, "Ω", "677.6 GΩ"},
    {677632603715.7563, "ohm", "677.6 GΩ"},
    {677632603715.7563, "F", "677.6 GF"},
    {-0.08611795357627634, "1", "-0.08612"},
    {-0.08611795357627634, "", "-0.08612 "},
    {-0.08611795357627634, "Ohm", "-86.12 mΩ"},
    {2.4437266295257666e-15, "F", "2.444e-15 F"},
    {2.4437266295257666e-15, "var", "2.444e-15 var"},
    {2.4437266295257666e-15, "rad/s", "2.444e-15 rad/s"},
    {7.569501770690045e-10, "Ohm", "757 pΩ"},
    {7.569501770690045e-10, "rad/s", "7.57e-10 rad/s"},
    {7.569501770690045e-10, "", "7.57e-10 "},
    {7.805274955255397, "ohm", "7.805 Ω"},
    {7.805274955255397, "1", "7.805"},
    {7.805274955255397, "Ω", "7.805 Ω"},
    {0.6110393573535378, "Ohm", "611 mΩ"},
    {0.6110393573535378, "V", "611 mV"},
    {0.6110393573535378, "var", "611 mvar"},
    {3712013875.943323, "1", "3.712e+09"},
    {3712013875.943323, "ohm", "3.712 GΩ"},
    {3712013875.943323, "var", "3.712 Gvar"},
    {-0.03612963901153141, "V", "-36.13 mV"},
    {-0.03612963901153141, "Ω", "-36.13 mΩ"},
    {-0.03612963901153141, "1", "-0.03613"},
    {-7.733129750612365e-15, "1", "-7.733e-15"},
    {-7.733129750612365e-15, "Ohms", "-7.733e-15 Ohms"},
    {-7.733129750612365e-15, "rad/s", "-7.733e-15 rad/s"},
    {765511029.9789289, "m", "765.5 Mm"},
    {765511029.9789289, "rad/s", "7.655e+08 rad/s"},
    {765511029.9789289, "ohm", "765.5 MΩ"},
    {-4.009083870157582, "s", "-4.009 s"},
    {-4.009083870157582, "V", "-4.009 V"},
    {-4.009083870157582, "rad/s", "-4.009 rad/s"},
    {260356146.5508941, "s", "260.4 Ms"},
    {260356146.5508941, "rad/s", "2.604e+08 rad/s"},
    {260356146.5508941, "var", "260.4 Mvar"},
    {-491783822219076.0, "1", "-4.918e+14"},
    {-491783822219076.0, "V", "-491.8 TV"},
    {-491783822219076.0, "Ohms", "-4.918e+14 Ohms"},
    {5.318535719658068e-13, "Ω", "5.319e-13 Ω"},
    {5.318535719658068e-13, "F", "5.319e-13 F"},
    {5.318535719658068e-13, "Ohms", "5.319e-13 Ohms"},
    {7613460317.088485, "ohms", "7.613 GΩ"},
    {7613460317.088485, "", "7.613e+09 "},
    {7613460317.088485, "rad/s", "7.613e+09 rad/s"},
    {2.9706917892630754e-07, "Ω", "297.1 nΩ"},
    {2.9706917892630754e-07, "V", "297.1 nV"},
    {2.9706917892630754e-07, "Ohms", "2.971e-07 Ohms"},
    {737682719.9524527, "1", "7.377e+08"},
    {737682719.9524527, "A", "737.7 MA"},
    {737682719.9524527, "Ohms", "7.377e+08 Ohms"},
    {5.922225504967822e-06, "V", "5.922 µV"},
    {5.922225504967822e-06, "m", "5.922 µm"},
    {5.922225504967822e-06, "Ohms", "5.922e-06 Ohms"},
    {-12039637625.828936, "F", "-12.04 GF"},
    {-12039637625.828936, "Ω", "-12.04 GΩ"},
    {-12039637625.828936, "A", "-12.04 GA"},
    {0.9466913092553813, "ohm", "946.7 mΩ"},
    {0.9466913092553813, "s", "946.7 ms"},
    {0.9466913092553813, "ohms", "946.7 mΩ"},
    {68555.49325217429, "", "6.856e+04 "},
    {68555.49325217429, "1", "6.856e+04"},
    {68555.49325217429, "F", "68.56 kF"},
    {-8.457500681286424e-08, "Hz", "-84.58 nHz"},
    {-8.457500681286424e-08, "1", "-8.458e-08"},
    {-8.457500681286424e-08, "Ω", "-84.58 nΩ"},
    {-86.06330339037302, "Hz", "-86.06 Hz"},
    {-86.06330339037302, "var", "-86.06 var"},
    {-86.06330339037302, "A", "-86.06 A"},
    {-0.0008083960686765659, "ohm", "-808.4 µΩ"},
    {-0.0008083960686765659, "var", "-808.4 µvar"},
    {-0.0008083960686765659, "Ohm", "-808.4 µΩ"},
    {-0.0002539293664797444, "Hz", "-253.9 µHz"},
    {-0.0002539293664797444, "F", "-253.9 µF"},
    {-0.0002539293664797444, "1", "-0.0002539"},
    {1.3455751031125708e-15, "", "1.346e-15 "},
    {1.3455751031125708e-15, "s", "1.346e-15 s"},
    {1.3455751031125708e-15, "var", "1.346e-15 var"},
    {-0.04933815741423789, "ohms", "-49.34 mΩ"},
    {-0.04933815741423789, "Ohms", "-0.04934 Ohms"},
    {-0.04933815741423789, "Ω", "-49.34 mΩ"},
    {-1.3545629443216599e-12, "var", "-1.355 pvar"},
    {-1.3545629443216599e-12, "V", "-1.355 pV"},
    {-1.3545629443216599e-12, "F", "-1.355 pF"},
    {96705928183.57616, "Ω", "96.71 GΩ"},
    {96705928183.57616, "Ohms", "9.671e+10 Ohms"},
    {96705928183.57616, "F", "96.71 GF"},
    {-2.797050470564333e-10, "Hz", "-279.7 pHz"},
    {-2.797050470564333e-10, "V", "-279.7 pV"},
    {-2.797050470564333e-10, "A", "-279.7 pA"},
    {6.198678357867737, "", "6.199 "},
    {6.198678357867737, "A", "6.199 A"},
    {6.198678357867737, "Ohms", "6.199 Ohms"},
    {2.4948701452027276e-12, "Ohm", "2.495 pΩ"},
    {2.4948701452027276e-12, "rad/s", "2.495e-12 rad/s"},
    {2.4948701452027276e-12, "", "2.495e-12 "},
    {7.615216519842374e-09, "1", "7.615e-09"},
    {7.615216519842374e-09, "ohms", "7.615 nΩ"},
    {7.615216519842374e-09, "ohm", "7.615 nΩ"},
    {-608276490438.3715, "rad/s", "-6.083e+11 rad/s"},
    {-608276490438.3715, "Hz", "-608.3 GHz"},
    {-608276490438.3715, "A", "-608.3 GA"},
    {-5.338111516107882e-11, "rad/s", "-5.338e-11 rad/s"},
    {-5.338111516107882e-11, "A", "-53.38 pA"},
    {-5.338111516107882e-11, "ohm", "-53.38 pΩ"},
    {4700.0, "ohm", "4.7 kΩ"},
    {2.2e-06, "F", "2.2 µF"},
    {-0.015, "A", "-15 mA"},
    {999.96, "V", "1 kV"},
    {999.94, "V", "999.9 V"},
    {0.0, "V", "0 V"},
    {-0.0, "V", "-0 V"},
    {5.0, "1", "5"},
    {3e-13, "F", "3e-13 F"},
    {2000000000000000.0, "Hz", "2000 THz"},
    {1500.0, "Ohms", "1500 Ohms"},
    {1500.0, "rad/s", "1500 rad/s"},
    {5.0, "", "5 "},
    {0.05, "m", "50 mm"},
};

// A value usually appears with several units, so both are printed to tell which row failed.
TEST(KitQuantity, AgreesWithPython) {
    for (const QuantityCase& c : quantity_cases)
        EXPECT_EQ(tn::format_quantity(c.value, c.unit), c.expected) << c.value << " " << c.unit;
}

TEST(KitQuantity, NonFiniteValuesAreAQuestionMark) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The question mark stands alone for every kind of unit: those with a prefix, those without,
    // the dimensionless "1" and the empty one. No unit and no trailing space follow it.
    for (const std::string_view unit : {"V", "1", "ohm", "rad/s", ""}) {
        EXPECT_EQ(tn::format_quantity(std::nan(""), unit), "?") << unit;
        EXPECT_EQ(tn::format_quantity(inf, unit), "?") << unit;
        EXPECT_EQ(tn::format_quantity(-inf, unit), "?") << unit;
    }
}

TEST(KitQuantity, PrefixesCarryOnlyBelowTera) {
    // 999.96 G rounds to 1000 at four digits and carries into tera, the last prefix.
    EXPECT_EQ(tn::format_quantity(999.96e9, "Hz"), "1 THz");
    // Nothing lies above tera to carry into, so 9999.6 T rounds to 10000, which four significant
    // digits can only write as 1e+04.
    EXPECT_EQ(tn::format_quantity(9999.6e12, "Hz"), "1e+04 THz");
    // The carry works below one and on the magnitude: -999.96 µA rounds to -1000 µA and becomes -1
    // mA.
    EXPECT_EQ(tn::format_quantity(-999.96e-6, "A"), "-1 mA");
    // The lower end of the prefixes, exactly on a decade edge: a logarithm landing slightly below
    // -12 would lose the prefix and give 1e-12 F.
    EXPECT_EQ(tn::format_quantity(1e-12, "F"), "1 pF");
}

// The parse result is dereferenced at once, so json must be valid JSON text; a string value needs
// its own quotes inside it. Every value gets the unit V, which lets the test show that output_text
// leaves units out.
tn::AnswerValue answer_value(std::string symbol, std::string_view json) {
    return tn::AnswerValue{std::move(symbol), *tn::json_parse(json), "V"};
}

TEST(KitQuantity, OutputText) {
    // pi is listed twice, with different values, to fix that the first match wins: the expected
    // text is 3.14159 and not 2. 1e400 is valid JSON but too large for a double.
    const std::vector<tn::AnswerValue> values = {answer_value("ok", "false"),
                                                 answer_value("yes", "true"),
                                                 answer_value("pi", "3.14159265"),
                                                 answer_value("list", "[1, 2]"),
                                                 answer_value("big", "1e400"),
                                                 answer_value("name", "\"delta\""),
                                                 answer_value("none", "null"),
                                                 answer_value("pi", "2"),
                                                 answer_value("obj", "{\"re\": 1, \"im\": -2}"),
                                                 answer_value("int", "12"),
                                                 answer_value("tiny", "1.5e-7")};
    // Booleans read as yes or no, numbers get six significant digits (1.5e-7 becomes 1.5e-07),
    // strings lose their quotes, and lists and objects are written as JSON without spaces.
    const struct {
        // Names are compared with their case, so Pi finds nothing although pi is there.
        std::string_view name;
        // No text is the answer in three situations: the name is not in the list, its value is
        // null, or its number is beyond the range of a double. A caller can't tell them apart from
        // the result.
        std::optional<std::string> expected;
    } cases[] = {
        {"ok", "no"},
        {"yes", "yes"},
        {"pi", "3.14159"},
        {"list", "[1,2]"},
        {"big", std::nullopt},
        {"name", "delta"},
        {"none", std::nullopt},
        {"missing", std::nullopt},
        {"obj", "{\"re\":1,\"im\":-2}"},
        {"int", "12"},
        {"tiny", "1.5e-07"},
        {"Pi", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(tn::output_text(values, c.name), c.expected) << c.name;
    // An empty list is a plain miss, not an error.
    EXPECT_EQ(tn::output_text({}, "x"), std::nullopt);
}

// A unit already at the end of the label, as "in Hz" or "(F)", is not repeated: the title ends
// with the unit once, in parentheses. Labels of dimensionless quantities, with unit "1" or an
// empty one, come back unchanged.
TEST(KitQuantity, AxisTitlesCarryTheirUnitOnce) {
    const struct {
        // Words are dropped only when something is left before them. "Time in s" becomes "Time
        // (s)", but "in s" has nothing ahead of its unit words and so is kept whole, giving "in s
        // (s)".
        const char* label;
        // The unit is given by its plain name, and several spellings in the label match it: for
        // ohm, both "in ohms" and "in Ω" are dropped.
        const char* unit;
        // The unit is shown as its symbol and not as passed in, so ohm appears as Ω.
        const char* expected;
    } cases[] = {
        {"Frequency of the source in Hz", "Hz", "Frequency of the source (Hz)"},
        {"Frequency of the source", "Hz", "Frequency of the source (Hz)"},
        {"Load resistance", "ohm", "Load resistance (Ω)"},
        {"Load resistance in ohms", "ohm", "Load resistance (Ω)"},
        {"Load resistance in Ω", "ohm", "Load resistance (Ω)"},
        {"Capacitance (F)", "F", "Capacitance (F)"},
        {"Gain", "1", "Gain"},
        {"Gain", "", "Gain"},
        // "in" that is no unit stays: only the unit's own words are dropped.
        {"Change in V", "A", "Change in V (A)"},
        {"Time in s", "s", "Time (s)"},
        {"in s", "s", "in s (s)"},
    };
    // The label is printed on failure, but two rows share the label Gain, so their unit has to be
    // looked up in the table.
    for (const auto& c : cases) EXPECT_EQ(tn::titled_with_unit(c.label, c.unit), c.expected) << c.label;
}

}  // namespace
