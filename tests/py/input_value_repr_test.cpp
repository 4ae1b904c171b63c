// Request values from JSON in Python's text form: numbers as the inputs read them (1e999 as nan,
// an integer past 64 bits as a float), and None, True and quoted texts inside containers.
#include <gtest/gtest.h>

#include "json/json.hpp"
#include "py/value_text.hpp"

namespace tn {
namespace {

TEST(InputValueRepr, PythonStyleTextOfRequestValues) {
    struct Case {
        const char* json;
        const char* text;
    };
    const Case cases[] = {
        {"1e999", "nan"},
        {"-1e999", "nan"},
        {"3", "3"},
        {"2.50", "2.5"},
        {"12.0", "12.0"},
        {"1e3", "1000.0"},
        {"99999999999999999999", "1e+20"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"{\"a\": null}", "{'a': None}"},
        {"[true, false, \"it's\"]", "[True, False, \"it's\"]"},
        {"{}", "{}"},
        {"[]", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto v = json_read(c.json);
        ASSERT_TRUE(v);
        EXPECT_EQ(input_value_repr(*v), c.text);
    }
}

}  // namespace
}  // namespace tn
