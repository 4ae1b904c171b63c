// A request read from JSON: inputs as an object or as pairs, members of another type taken as
// absent, and the identity that one request keeps however it is written but not when its inputs
// come in another order.
#include <gtest/gtest.h>

#include "engine/request.hpp"
#include "json/json.hpp"

namespace tn {
namespace {

// The text must be valid JSON, since the result is dereferenced at once. The parsed document is a
// temporary that ends with this call, so the request returned must not refer back into it.
EngineRequest read(std::string_view text) {
    return request_from_json(*json_read(text));
}
// Made from the document and not from the EngineRequest, so it still shows what the request drops:
// a key of 5 reads as an empty key but stays 5 in the identity.
std::string identity(std::string_view text) {
    return canonical_request(*json_read(text));
}

// Malformed entries are kept in place, so four elements give four inputs. ["x"] has a name but no
// value and becomes Null; the bare 5 has neither, so its name is empty as well.
TEST(EngineRequest, InputsAsListOfPairs) {
    const EngineRequest r = read(R"({"key":"k","inputs":[["R1",1000],["R2","2 kohm"],["x"],5]})");
    ASSERT_EQ(r.inputs.size(), 4u);
    EXPECT_EQ(r.inputs[0].name, "R1");
    EXPECT_EQ(r.inputs[0].value.as_integer(), 1000);
    EXPECT_EQ(r.inputs[1].name, "R2");
    EXPECT_EQ(r.inputs[1].value.as_text(), "2 kohm");
    EXPECT_EQ(r.inputs[2].name, "x");
    EXPECT_EQ(r.inputs[2].value.kind(), InputValue::Kind::Null);
    EXPECT_EQ(r.inputs[3].name, "");
    EXPECT_EQ(r.inputs[3].value.kind(), InputValue::Kind::Null);
}

// A name that is not text does not cost the input its value: [7, true] keeps true. Elements after
// the second are ignored, so ["a", 1, 2] reads as a = 1.
TEST(EngineRequest, PairsWithoutTextNameGetTheEmptyName) {
    const EngineRequest r = read(R"({"inputs":[[7, true], [], ["a", 1, 2]]})");
    ASSERT_EQ(r.inputs.size(), 3u);
    EXPECT_EQ(r.inputs[0].name, "");
    EXPECT_TRUE(r.inputs[0].value.as_bool());
    EXPECT_EQ(r.inputs[1].value.kind(), InputValue::Kind::Null);
    EXPECT_EQ(r.inputs[2].name, "a");
    EXPECT_EQ(r.inputs[2].value.as_integer(), 1);
}

// Inputs stay in written order, here R2 before R1, and the key is found even after them. An object
// or a list is carried as a value of its own kind, not flattened or rejected.
TEST(EngineRequest, InputsAsObjectKeepOrderAndForms) {
    const EngineRequest r = read(
        R"({"target":"Vout","inputs":{"Vin":{"value":12,"unit":"V"},"R2":1.5,"R1":[1,2]},"key":"voltage_divider"})");
    EXPECT_EQ(r.key, "voltage_divider");
    EXPECT_EQ(r.target, "Vout");
    ASSERT_EQ(r.inputs.size(), 3u);
    EXPECT_EQ(r.inputs[0].name, "Vin");
    EXPECT_EQ(r.inputs[0].value.kind(), InputValue::Kind::Object);
    EXPECT_EQ(json_write(r.inputs[0].value.as_json()), R"({"value":12,"unit":"V"})");
    EXPECT_EQ(r.inputs[1].name, "R2");
    EXPECT_EQ(r.inputs[1].value.as_float(), 1.5);
    EXPECT_EQ(r.inputs[2].value.kind(), InputValue::Kind::List);
}

// The last three cases have no object at the top level; they give the same empty request as an
// object whose members have the wrong types.
TEST(EngineRequest, MembersOfAnotherTypeCountAsAbsent) {
    struct Case {
        const char* json;
    };
    const Case cases[] = {
        {R"({"key":5,"target":7,"inputs":"R1=5"})"},
        {R"({"key":null,"target":["x"],"inputs":12})"},
        {"[1, 2]"},
        {"42"},
        {R"("key")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const EngineRequest r = read(c.json);
        EXPECT_EQ(r.key, "");
        EXPECT_FALSE(r.target.has_value());
        EXPECT_TRUE(r.inputs.empty());
    }
}

TEST(EngineRequest, RepeatedTopLevelKeyCountsByItsLast) {
    const EngineRequest r = read(R"({"key":"a","key":"b"})");
    EXPECT_EQ(r.key, "b");
    // The identity must pick the same duplicate as the reader, or it would name a request other
    // than the one solved.
    EXPECT_EQ(identity(R"({"key":"a","key":"b"})"), R"(["b",null,null])");
}

// The identity is a list of three places: key, inputs, target. An absent member and a null one
// both give null, other members are dropped, and a number keeps its written digits, so 1.50 does
// not become 1.5.
TEST(CanonicalRequest, WritesKeyInputsTargetAsGiven) {
    struct Case {
        const char* json;
        const char* identity;
    };
    const Case cases[] = {
        {R"({"key":"k","inputs":{"a":1}})", R"(["k",{"a":1},null])"},
        {R"({ "target" : "x", "key" : 5, "extra": [1] })", R"([5,null,"x"])"},
        {R"({"inputs":[["R1", 1.50, "V"]]})", R"([null,[["R1",1.50,"V"]],null])"},
        {R"({"key":"a\"b","inputs":{"n":"V1 1 0\t5","m":[{"x":[]},{}]},"target":null})",
         R"(["a\"b",{"n":"V1 1 0\t5","m":[{"x":[]},{}]},null])"},
        {"[1,2]", "[null,null,null]"},
        {"null", "[null,null,null]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(identity(c.json), c.identity);
    }
}

TEST(CanonicalRequest, SameRequestWrittenDifferentlyHasOneIdentity) {
    const std::string base = identity(R"({"key":"k","inputs":{"a":1,"b":"2 V"},"target":"c"})");
    EXPECT_EQ(identity(R"({"target":"c","inputs":{"a":1,"b":"2 V"},"key":"k","note":"x"})"), base);
    EXPECT_EQ(
        identity(
            "{\n  \"key\" : \"k\",\n  \"inputs\" : { \"a\" : 1, \"b\" : \"2 V\" },\n  \"target\" : \"c\"\n}"),
        base);
    // Only the order inside the inputs differs here, and that alone makes another identity.
    EXPECT_NE(identity(R"({"key":"k","inputs":{"b":"2 V","a":1},"target":"c"})"), base);
}

}  // namespace
}  // namespace tn
