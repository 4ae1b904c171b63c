// JSON values: the first of repeated keys, members in append order, wrong kinds and bad lexemes
// stopped as bugs, integers only where the lexeme fits in 64 bits, and doubles read to the nearest
// with ties to even, compared bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.hpp"
#include "tn/panic.hpp"

namespace {

using tn::JsonValue;

TEST(JsonValue, FindGivesTheFirstOfRepeatedKeys) {
    const auto doc = tn::json_read(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->members().size(), 3u);
    ASSERT_NE(doc->find("a"), nullptr);
    EXPECT_EQ(doc->find("a")->number_text(), "1");
    EXPECT_EQ(doc->find("c"), nullptr);
}

TEST(JsonValue, BuildsInAppendOrder) {
    JsonValue list = JsonValue::array({});
    list.append_item(JsonValue::number(std::numeric_limits<std::int64_t>::min()));
    list.append_item(JsonValue::number_or_null(2.5));
    list.append_item(JsonValue::number_text("1e999"));
    JsonValue doc = JsonValue::object({});
    doc.append_member("z", JsonValue::string("\xC3\xA9"));
    doc.append_member("a", std::move(list));
    doc.append_member("z", JsonValue::boolean(false));
    EXPECT_EQ(tn::json_write(doc), R"({"z":"é","a":[-9223372036854775808,2.5,1e999],"z":false})");
}

TEST(JsonValue, WrongKindOrBadLexemeIsABug) {
    const JsonValue number = JsonValue::number(1);
    JsonValue text = JsonValue::string("1");
    EXPECT_THROW((void)number.as_string(), tn::Panic);
    EXPECT_THROW((void)text.number_text(), tn::Panic);
    EXPECT_THROW((void)text.find("a"), tn::Panic);
    EXPECT_THROW(text.append_item(JsonValue::null()), tn::Panic);
    EXPECT_THROW((void)JsonValue::number_text("01"), tn::Panic);
    EXPECT_THROW((void)tn::json_number_to_double("1."), tn::Panic);
}

struct IntegerCase {
    std::string_view text;
    std::optional<std::int64_t> value;
};

constexpr IntegerCase integer_cases[] = {
    {"0", 0},
    {"-0", 0},
    {"42", 42},
    {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
    {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    {"9223372036854775808", std::nullopt},
    {"-9223372036854775809", std::nullopt},
    {"1.0", std::nullopt},
    {"1e2", std::nullopt},
    {"01", std::nullopt},
    {"+1", std::nullopt},
    {" 1", std::nullopt},
    {"", std::nullopt},
};

TEST(JsonNumberToI64, OnlyIntegerLexemesThatFit) {
    for (const auto& c : integer_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tn::json_number_to_i64(c.text), c.value);
    }
}

struct DoubleCase {
    std::string_view text;
    double value;  // compared bit for bit, so the sign of zero counts
};

constexpr double inf = std::numeric_limits<double>::infinity();

constexpr DoubleCase double_cases[] = {
    {"0.1", 0.1},
    {"-0", -0.0},
    {"12", 12.0},
    {"1E3", 1000.0},
    // Halfway between two doubles: ties go to the even one.
    {"9007199254740993", 9007199254740992.0},
    {"9007199254740995", 9007199254740996.0},
    {"123456789012345678901234567890", 1.2345678901234568e29},
    {"1.7976931348623158e308", std::numeric_limits<double>::max()},
    {"5e-324", std::numeric_limits<double>::denorm_min()},
    {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
    {"1e-00000000000000000000000000005", 1e-5},
    // Past the range: infinity; below it: zero, each with its sign.
    {"1.7976931348623159e308", inf},
    {"1e999", inf},
    {"-1E400", -inf},
    {"0.000000000000000000000000001e999999", inf},
    {"2.4703282292062327e-324", 0.0},
    {"1e-999", 0.0},
    {"-1e-999", -0.0},
    {"10000000000000000000000e-99999999999999999999999", 0.0},
    {"1e99999999999999999999999", inf},
    {"0e99999999999999999999999", 0.0},
};

TEST(JsonNumberToDouble, NearestWithTiesToEven) {
    for (const auto& c : double_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(tn::json_number_to_double(c.text)),
                  std::bit_cast<std::uint64_t>(c.value));
    }
}

}  // namespace
