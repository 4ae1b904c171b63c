// The number scanners of question reading: lists written in questions, JSON numbers equal within a
// relative tolerance, the longest unit after a number, and request values written back as JSON.
#include "search/number_scanners.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/json.hpp"

namespace tn {
namespace {

struct ListCase {
    std::string text;
    const char* json;  // compact JSON of the list, or nullptr for none
};

TEST(ParseNumberList, ListsWrittenInQuestions) {
    std::string many = "[";
    for (int i = 0; i < 2000; ++i) many += (i ? ",1" : "1");
    const ListCase cases[] = {
        {"[1, 2, 3]", "[1,2,3]"},
        {"(1, 2, 3)", "[1,2,3]"},
        {"  ( 1, 2 )  ", "[1,2]"},
        {"[]", "[]"},
        {"[+5, .5, 5.,]", "[5.0,0.5,5.0]"},
        {"[1e999]", "[1e999]"},  // strict JSON keeps the text
        {"[+1e999]", nullptr},   // the scanner refuses infinity
        {"[1, 2] x", nullptr},
        {"[1, 2]  ", "[1,2]"},
        {"[1, \"a\"]", nullptr},
        {"[true]", nullptr},
        {"[null]", nullptr},
        {"5", nullptr},
        {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]"},
        {"[[[1]]]", "[[[1]]]"},
        {"[[[[1]]]]", nullptr},
        {"[[[[+1]]]]", nullptr},
        {"[1,, 2]", nullptr},
        {"[1 2]", nullptr},
        {"[1, 2", nullptr},
        {"[0.1, -2.5e-3]", "[0.1,-2.5e-3]"},
        {"[-.5e1, 1E2,]", "[-5.0,100.0]"},
        {many + "]", "many"},
        {many + ",1]", nullptr},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const std::optional<JsonValue> list = parse_number_list(c.text);
        if (c.json == nullptr) {
            EXPECT_FALSE(list.has_value());
        } else if (std::string_view(c.json) == "many") {
            ASSERT_TRUE(list.has_value());
            EXPECT_EQ(list->items().size(), 2000u);
        } else {
            ASSERT_TRUE(list.has_value());
            EXPECT_EQ(json_write(*list), c.json);
        }
    }
}

JsonValue list(std::string_view text) {
    auto v = json_read(text);
    if (!v) throw std::runtime_error("bad JSON in a test");
    return *v;
}

TEST(JsonNumbersEqual, WithinARelativeTolerance) {
    EXPECT_TRUE(json_numbers_equal(JsonValue::number_or_null(0.1 + 0.2), list("0.3")));
    EXPECT_FALSE(json_numbers_equal(list("1"), list("1.000001")));
    EXPECT_TRUE(json_numbers_equal(list("1"), list("1.0000000001")));
    EXPECT_TRUE(json_numbers_equal(list("[1, [2, 3]]"), list("[1.0, [2, 3e0]]")));
    EXPECT_FALSE(json_numbers_equal(list("[1, 2]"), list("[1, 2, 3]")));
    EXPECT_FALSE(json_numbers_equal(list("1e999"), list("1e999")));
    EXPECT_FALSE(json_numbers_equal(list("\"1\""), list("\"1\"")));
    EXPECT_FALSE(json_numbers_equal(list("[1]"), list("1")));
    EXPECT_TRUE(json_numbers_equal(list("0"), list("-0")));
}

struct UnitCase {
    const char* text;  // a number, then what follows it
    const char* unit;  // nullptr: no unit
    std::size_t count;
};
constexpr UnitCase unit_cases[] = {
    {"9.81 m/s^2", "m/s^2", 5},
    {"20 \u00b0C", "\u00b0C", 2},
    {"50 %", "%", 1},
    {"10 k ohm", nullptr, 0},  // "ohm" has white space before it, and "k" alone is no unit
    {"10 kohm.", "kohm", 1},
    {"12 V, 5", "V", 1},
    {"3 4", nullptr, 0},
    {"3 = 4", nullptr, 0},
    {"3 (1, 2)", nullptr, 0},
    {"3", nullptr, 0},
    {"5 A*A*A*A", "A*A*A*A", 7},
    {"5 A*A*A*A*A", "A*A*A*A", 7},  // only seven tokens are tried
    // The ohm with its capital, and a capital K for kilo before it, read as the unit language spells them.
    {"4.7 kOhm", "kohm", 1},
    {"2 MOhms", "Mohms", 1},
    {"220 Ohm", "ohm", 1},
    {"4.7 K\u03A9", "k\u03A9", 1},
    {"4.7 Kohm", "kohm", 1},
    {"300 K", "K", 1},
    {"4.7 KOhm/V", "kohm/V", 3},
    {"3 Km", nullptr, 0},
    {"3 Kvolt", nullptr, 0},
    // A prefix written out and joined to the ohm by a hyphen.
    {"2 kilo-ohm", "kiloohm", 1},
    {"1.5 mega-ohms", "megaohms", 1},
    {"2 kilo-volt", nullptr, 0},
    // A prefix written out as a word of its own before a unit's symbol.
    {"2 micro F", "\u00b5F", 2},
    {"5 kilo ohm", "kohm", 2},
    {"20 milli H", "mH", 2},
    {"3 nano seconds", nullptr, 0},  // a unit word, not a symbol, after the prefix
    {"4 micro", nullptr, 0},
};

TEST(ReadUnitTokens, LongestUnitAfterANumber) {
    for (const UnitCase& c : unit_cases) {
        SCOPED_TRACE(c.text);
        const std::vector<QuestionToken> tokens = tokenize_question(c.text);
        const std::optional<UnitReading> unit = read_unit_tokens(tokens, 0);
        if (c.unit == nullptr) {
            EXPECT_FALSE(unit.has_value());
            continue;
        }
        ASSERT_TRUE(unit.has_value());
        EXPECT_EQ(unit->unit_text, c.unit);
        EXPECT_EQ(unit->token_count, c.count);
    }
    const auto celsius = read_unit_tokens(tokenize_question("20 \u00b0C"), 0);
    ASSERT_TRUE(celsius.has_value());
    EXPECT_EQ(celsius->unit.offset, 273.15);
    const auto kilohm = read_unit_tokens(tokenize_question("2 kilo-ohm"), 0);
    ASSERT_TRUE(kilohm.has_value());
    EXPECT_EQ(kilohm->unit.scale, 1000.0);
    const auto microfarad = read_unit_tokens(tokenize_question("2 micro F"), 0);
    ASSERT_TRUE(microfarad.has_value());
    EXPECT_EQ(microfarad->unit.scale, 1e-6);
    const auto per_second = read_unit_tokens(tokenize_question("9.81 m/s^2"), 0);
    ASSERT_TRUE(per_second.has_value());
    EXPECT_EQ(per_second->unit.dimension.exponents[static_cast<std::size_t>(BaseDim::S)], (Ratio{-2, 1}));
}

TEST(InputValueToJson, EachKind) {
    EXPECT_EQ(json_write(input_value_to_json(InputValue::floating(std::nan("")))), "null");
    EXPECT_EQ(json_write(input_value_to_json(InputValue::floating(std::numeric_limits<double>::infinity()))),
              "null");
    EXPECT_EQ(json_write(input_value_to_json(InputValue::integer(-3))), "-3");
    EXPECT_EQ(json_write(input_value_to_json(InputValue::floating(0.1))), "0.1");
    EXPECT_EQ(json_write(input_value_to_json(InputValue::text("5 V"))), "\"5 V\"");
    EXPECT_EQ(json_write(input_value_to_json(InputValue::list(list("[1,2]")))), "[1,2]");
    EXPECT_EQ(json_write(input_value_to_json(InputValue::boolean(true))), "true");
    EXPECT_EQ(json_write(input_value_to_json(InputValue::null())), "null");
}

}  // namespace
}  // namespace tn
