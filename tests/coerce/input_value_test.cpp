// Request values from JSON: a number keeps whether it was written as an integer or a float (an
// integer past 64 bits reads as a float, 1e999 as NaN), and the other kinds keep their JSON.
#include <gtest/gtest.h>

#include <cmath>

#include "json/json.hpp"
#include "tn/input_value.hpp"

namespace tn {
namespace {

TEST(InputValue, NumbersKeepIntegerOrFloat) {
    struct Case {
        const char* json;
        InputValue::Kind kind;
        double value;  // the Integer or Float read; NaN for NaN
    };
    const Case cases[] = {
        {"12", InputValue::Kind::Integer, 12},
        {"-12", InputValue::Kind::Integer, -12},
        {"12.0", InputValue::Kind::Float, 12.0},
        {"1e3", InputValue::Kind::Float, 1000.0},
        {"9223372036854775808", InputValue::Kind::Float, 9223372036854775808.0},
        {"1e999", InputValue::Kind::Float, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const InputValue v = input_from_json(*json_read(c.json));
        ASSERT_EQ(v.kind(), c.kind);
        if (c.kind == InputValue::Kind::Integer)
            EXPECT_EQ(v.as_integer(), static_cast<std::int64_t>(c.value));
        else if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(v.as_float()));
        else
            EXPECT_EQ(v.as_float(), c.value);
    }
}

TEST(InputValue, OtherKindsCopyTheirJson) {
    EXPECT_EQ(input_from_json(*json_read("null")).kind(), InputValue::Kind::Null);
    EXPECT_TRUE(input_from_json(*json_read("true")).as_bool());
    EXPECT_EQ(input_from_json(*json_read("\"2 kohm\"")).as_text(), "2 kohm");
    const InputValue list = input_from_json(*json_read("[1, \"a\"]"));
    ASSERT_EQ(list.kind(), InputValue::Kind::List);
    EXPECT_EQ(json_write(list.as_json()), "[1,\"a\"]");
    const InputValue object = input_from_json(*json_read("{\"value\": 12, \"unit\": \"V\"}"));
    ASSERT_EQ(object.kind(), InputValue::Kind::Object);
    EXPECT_EQ(json_write(object.as_json()), "{\"value\":12,\"unit\":\"V\"}");
}

}  // namespace
}  // namespace tn
