// The streaming JSON writer: each document as written, numbers as answers write them with non-finite
// ones as null, misuse stopped as a bug, 32 levels of nesting, and completeness only once every
// container is closed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "json/json_stream.hpp"
#include "tn/json_value.hpp"
#include "tn/panic.hpp"

using namespace std::literals;

namespace {

using tn::JsonStream;

// Each row carries its calls as a plain function pointer, which works because the lambdas capture
// nothing. The stream is the only thing they can touch.
struct StreamedDocument {
    std::string_view name;
    void (*write)(JsonStream&);
    std::string_view text;
};

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_value = std::numeric_limits<double>::infinity();

// The rows write no commas or colons themselves: the stream puts them in, also around raw and
// value. The two number paths differ: number(8.0) is laid out as 8.0, while a value built from the
// text 2.50 keeps its final zero.
const StreamedDocument streamed_documents[] = {
    {"empty object", [](JsonStream& j) { j.begin_object().end_object(); }, "{}"},
    {"empty array", [](JsonStream& j) { j.begin_array().end_array(); }, "[]"},
    {"scalar alone", [](JsonStream& j) { j.string("a"); }, R"("a")"},
    {"members",
     [](JsonStream& j) {
         // The calls return the stream and can be chained. In an object each key must be followed
         // by exactly one value before the next key or the end.
         j.begin_object().key("a").number(1.0).key("b").boolean(false).key("c").null().end_object();
     },
     R"({"a":1.0,"b":false,"c":null})"},
    {"items",
     [](JsonStream& j) { j.begin_array().boolean(true).string("x").null().number(-2.5).end_array(); },
     R"([true,"x",null,-2.5])"},
    {"nested empties",
     [](JsonStream& j) { j.begin_array().begin_array().end_array().begin_object().end_object().end_array(); },
     "[[],{}]"},
    {"nesting",
     [](JsonStream& j) {
         // The stream has to remember the outer object while the inner containers are written:
         // once the array closes, a key is due again, and it needs a comma because "a" came
         // before.
         j.begin_object().key("a").begin_array();
         j.begin_object().key("b").begin_array().number(8.0).end_array().key("c").string("d").end_object();
         j.number(1e16).end_array();
         j.key("e").begin_object().end_object();
         j.end_object();
     },
     R"({"a":[{"b":[8.0],"c":"d"},1e+16],"e":{}})"},
    {"answer numbers",
     [](JsonStream& j) {
         // Both changes of notation are covered: 1e15 is written in full and 1e16 with an
         // exponent, 0.00001 in full and 1.5e-7 with an exponent. Negative zero keeps its sign.
         j.begin_array().number(8.0).number(1e16).number(1e15).number(0.00001).number(1.5e-7);
         j.number(-0.0).number(0.1).number(nan_value).number(inf_value).number(-inf_value).end_array();
     },
     R"([8.0,1e+16,1000000000000000.0,0.00001,1.5e-7,-0.0,0.1,null,null,null])"},
    {"escaped keys and strings",
     [](JsonStream& j) { j.begin_object().key("say \"hi\""sv).string("a\\b\n\t\x01\xC3\xA9/").end_object(); },
     "{\"say \\\"hi\\\"\":\"a\\\\b\\n\\t\\u0001\xC3\xA9/\"}"},
    {"keys from texts",
     [](JsonStream& j) {
         j.begin_object().key(std::string("a")).null().key("b"sv).begin_object().end_object().end_object();
     },
     R"({"a":null,"b":{}})"},
    {"long key", [](JsonStream& j) { j.begin_object().key(std::string(70, 'k')).null().end_object(); },
     "{\"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk\":null}"},
    {"optional strings",
     [](JsonStream& j) { j.begin_array().string_or_null("u"s).string_or_null(std::nullopt).end_array(); },
     R"(["u",null])"},
    {"values as json_write writes them, lexemes kept",
     [](JsonStream& j) {
         j.begin_array().value(tn::JsonValue::number_text("2.50"));
         j.value(tn::JsonValue::object({{"k", tn::JsonValue::array({tn::JsonValue::number(12)})}}))
             .end_array();
     },
     R"([2.50,{"k":[12]}])"},
    {"raw values in place",
     [](JsonStream& j) { j.begin_object().key("a").raw(R"({"x":[]})").key("b").raw("null").end_object(); },
     R"({"a":{"x":[]},"b":null})"},
    {"raw items", [](JsonStream& j) { j.begin_array().raw("1").raw(R"("s")").end_array(); }, R"([1,"s"])"},
};

TEST(JsonStream, WritesEachDocument) {
    for (const auto& c : streamed_documents) {
        SCOPED_TRACE(c.name);
        // The text already there must survive, since the stream appends to the caller's string and
        // doesn't clear it.
        std::string out = "before ";
        JsonStream json(out);
        c.write(json);
        EXPECT_EQ(out, "before "s.append(c.text));
        // One value at the top level makes a complete document, a lone scalar included.
        EXPECT_TRUE(json.is_complete());
    }
}

// The calls lead up to a misuse, and the last one is the one meant to be refused.
struct Misuse {
    std::string_view name;
    void (*write)(JsonStream&);
};

// The rules behind the rows: an object takes a key and then a value in turn, an array takes no
// keys, a close must match the innermost open container, and the top level holds a single value.
const Misuse misuses[] = {
    {"value where a key is due", [](JsonStream& j) { j.begin_object().string("x"); }},
    {"value after a member", [](JsonStream& j) { j.begin_object().key("a").null().number(1.0); }},
    {"container where a key is due", [](JsonStream& j) { j.begin_object().begin_array(); }},
    {"key in an array", [](JsonStream& j) { j.begin_array().key("k"); }},
    {"key outside any container", [](JsonStream& j) { j.key("k"); }},
    {"two keys in a row", [](JsonStream& j) { j.begin_object().key("a").key("b"); }},
    {"object closed after a key without its value",
     [](JsonStream& j) { j.begin_object().key("a").end_object(); }},
    {"array closed as an object", [](JsonStream& j) { j.begin_array().end_object(); }},
    {"object closed as an array", [](JsonStream& j) { j.begin_object().end_array(); }},
    {"inner array closed as its object",
     [](JsonStream& j) { j.begin_object().key("a").begin_array().end_object(); }},
    {"close with nothing open", [](JsonStream& j) { j.end_array(); }},
    {"close after the document", [](JsonStream& j) { j.begin_object().end_object().end_object(); }},
    {"second document", [](JsonStream& j) { j.null().boolean(true); }},
    {"nested too deeply",
     [](JsonStream& j) {
         // The 33rd call goes one past the limit; the test of 32 levels below shows that the ones
         // before it are allowed.
         for (int i = 0; i < 33; ++i) j.begin_array();
     }},
};

TEST(JsonStream, MisuseIsABug) {
    for (const auto& c : misuses) {
        SCOPED_TRACE(c.name);
        std::string out;
        // Each case gets a new stream, so the state left by one misuse can't cause the next panic.
        JsonStream json(out);
        EXPECT_THROW(c.write(json), tn::Panic);
    }
}

TEST(JsonStream, ThirtyTwoLevelsAreAllowed) {
    std::string out;
    JsonStream json(out);
    // The array at level 32 must open, and all of them must close again in order, without a panic.
    for (int i = 0; i < 32; ++i) json.begin_array();
    for (int i = 0; i < 32; ++i) json.end_array();
    EXPECT_EQ(out, std::string(32, '[') + std::string(32, ']'));
}

TEST(JsonStream, IsCompleteOnlyWhenEveryContainerIsClosed) {
    std::string out;
    JsonStream json(out);
    // An empty output is not a document, so a new stream is not complete although nothing is open.
    EXPECT_FALSE(json.is_complete());
    json.begin_object().key("a").begin_array();
    EXPECT_FALSE(json.is_complete());
    json.end_array();
    // The inner array is closed, but the object around it is still open.
    EXPECT_FALSE(json.is_complete());
    json.end_object();
    EXPECT_TRUE(json.is_complete());
}

}  // namespace
