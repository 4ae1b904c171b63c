// Explanation templates filled from an answer's inputs and outputs: each placeholder kind, numbers,
// complex values, lists and yes/no as they are shown, braces that are no placeholder kept as written,
// and a template given up whole when one placeholder has nothing to show.
#include "explain/explain_template.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "json/json.hpp"
#include "test_json.hpp"

namespace tn {
namespace {

using test::json_of;

struct FillCase {
    const char* args;
    const char* template_text;
    std::optional<std::string> expected;
};

constexpr auto none = std::nullopt;

const FillCase fill_cases[] = {
    {R"({"inputs":{"R1":{"value":1000,"unit":"ohm"}}})", "R1 is {in:R1}.", "R1 is 1000 ohm."},
    {R"({"outputs":{"V":{"value":1500.0,"unit":"V"}}})", "{out:V}", "1500 V"},
    {R"({"outputs":{"x":{"value":0.000123456789}}})", "{out:x}", "0.000123457"},
    {R"({"outputs":{"x":{"value":1e-7,"unit":"s"}}})", "{out:x}", "1e-07 s"},
    {R"({"outputs":{"n":{"value":123456789012345678901}}})", "{out:n}", "123456789012345678901"},
    {R"({"outputs":{"n":{"value":-0}}})", "{out:n}", "0"},
    {R"({"outputs":{"n":{"value":-0.0}}})", "{out:n}", "-0"},
    {R"({"outputs":{"n":{"value":2,"unit":"1"}}})", "{out:n} and {unit:n}", none},
    {R"({"outputs":{"n":{"value":2,"unit":"1"}}})", "{out:n}", "2"},
    {R"({"inputs":{"V":{"value":5}},"outputs":{"V":{"value":7}}})", "{val:V}", "7"},
    {R"({"inputs":{"V":{"value":5}},"outputs":{"W":{"value":7}}})", "{val:V}", "5"},
    {R"({"outputs":{"Vout":{"value":8.0}}})", "{in:Vout}", none},
    {R"({"inputs":{"Vin":{"value":8.0}}})", "{out:Vin}", none},
    {"{}", "a {foo:x} b {in:2x} c {in x} d {in:x", "a {foo:x} b {in:2x} c {in x} d {in:x"},
    {"{}", "{{}} {in:} {:x} {units:x}", "{{}} {in:} {:x} {units:x}"},
    {"{}", "", ""},
    {"{}", "no placeholders}", "no placeholders}"},
    {R"({"outputs":{"z":{"value":{"re":3,"im":-4}}}})", "{out:z}", "3 - 4i"},
    {R"({"outputs":{"z":{"value":{"re":1.5,"im":0}}}})", "{out:z}", "1.5 + 0i"},
    {R"({"outputs":{"z":{"value":{"im":-0.0,"re":2}}}})", "{out:z}", "2 - 0i"},
    {R"({"outputs":{"z":{"value":{"re":1,"im":"2"}}}})", "{out:z}", none},
    {R"({"outputs":{"z":{"value":{"re":1,"im":2,"k":3}}}})", "{out:z}", "{re: 1, im: 2, k: 3}"},
    {R"({"outputs":{"z":{"value":{"a":{"b":[true,"s"]}}}}})", "{out:z}", "{a: {b: [yes, s]}}"},
    {R"({"outputs":{"z":{"value":{"a":null}}}})", "{out:z}", none},
    {R"({"outputs":{"b":{"value":true}}})", "{out:b}", "yes"},
    {R"({"outputs":{"b":{"value":false}}})", "{out:b}", "no"},
    {R"({"outputs":{"l":{"value":[1,2.5]}}})", "{out:l}", "[1, 2.5]"},
    {R"({"outputs":{"l":{"value":[]}}})", "{out:l}", "[]"},
    {R"({"outputs":{"l":{"value":[null]}}})", "{out:l}", none},
    {R"({"outputs":{"s":{"value":"open","unit":"V"}}})", "{out:s}", "open V"},
    {R"({"outputs":{"x":{"value":1e999}}})", "{out:x}", "inf"},
    // A quantity without a value, with a null value, or that is not an object
    {R"({"outputs":{"x":{"unit":"V"}}})", "{out:x}", none},
    {R"({"outputs":{"x":{"value":null}}})", "{out:x}", none},
    {R"({"outputs":{"x":3}})", "{out:x}", none},
    // The unit text: absent and null are empty, other values their compact JSON
    {R"({"outputs":{"x":{"value":1,"unit":null}}})", "{out:x}", "1"},
    {R"({"outputs":{"x":{"value":1,"unit":[1, "m"]}}})", "{out:x}", R"(1 [1,"m"])"},
    {R"({"outputs":{"x":{"value":1,"unit":2}}})", "{unit:x}", "2"},
    {R"({"outputs":{"x":{"value":1}}})", "{unit:x}", none},
    {R"({"inputs":{"x":{"unit":"ohm"}}})", "{unit:x}", "ohm"},
    {R"({"outputs":{"x":{"unit":"A"}},"inputs":{"x":{"unit":"ohm"}}})", "{unit:x}", "A"},
    // inputs or outputs that are not objects count as empty
    {R"({"inputs":[1],"outputs":"x"})", "{in:x}", none},
    {R"([1,2])", "plain {text}", "plain {text}"},
    // one failed placeholder discards what already rendered
    {R"({"inputs":{"a":{"value":1}}})", "{in:a} then {in:b}", none},
    {R"({"inputs":{"a_1":{"value":1}}})", "é {in:a_1}{in:a_1}", "é 11"},
    // the divider's short explanation with the answer's values, as the desktop fills it
    {R"({"inputs":{"Vin":"12 V"},"outputs":{"Vout":{"value":8.0,"unit":"V"},"I":{"value":0.004,"unit":"A"}}})",
     "The unloaded output voltage is {out:Vout}, while the current through the divider is {out:I}.",
     "The unloaded output voltage is 8 V, while the current through the divider is 0.004 A."},
    // a request input given as a bare text is not a quantity object
    {R"({"inputs":{"Vin":"12 V"}})", "Using {in:Vin}", none},
};

TEST(ExplainTemplate, FillsTemplates) {
    for (const FillCase& c : fill_cases) {
        SCOPED_TRACE(std::string(c.args) + " | " + c.template_text);
        EXPECT_EQ(fill_template(c.template_text, json_of(c.args)), c.expected);
    }
}

struct PlaceholderCase {
    const char* text;
    std::optional<PlaceholderKind> kind;
    const char* name;
    std::size_t length;
};

const PlaceholderCase placeholder_cases[] = {
    {"in:R1} rest", PlaceholderKind::In, "R1", 6},
    {"out:_x9}", PlaceholderKind::Out, "_x9", 8},
    {"val:V}", PlaceholderKind::Val, "V", 6},
    {"unit:Vout}", PlaceholderKind::Unit, "Vout", 10},
    {"in:R1", std::nullopt, "", 0},
    {"in:}", std::nullopt, "", 0},
    {"in:9a}", std::nullopt, "", 0},
    {"in:a-b}", std::nullopt, "", 0},
    {"In:a}", std::nullopt, "", 0},
    {"in :a}", std::nullopt, "", 0},
    {"inside the text: in:a}", std::nullopt, "", 0},
    {"", std::nullopt, "", 0},
};

TEST(ExplainTemplate, ParsesPlaceholders) {
    for (const PlaceholderCase& c : placeholder_cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Placeholder> p = parse_placeholder(c.text);
        ASSERT_EQ(p.has_value(), c.kind.has_value());
        if (!p) continue;
        EXPECT_EQ(p->kind, *c.kind);
        EXPECT_EQ(p->name, c.name);
        EXPECT_EQ(p->length, c.length);
    }
}

TEST(ExplainTemplate, DisplaysNullAsNothing) {
    EXPECT_EQ(display_value(JsonValue::null()), std::nullopt);
    EXPECT_EQ(display_value(json_of(R"({"re":1e-7,"im":-2.5e10})")), "1e-07 - 2.5e+10i");
}

}  // namespace
}  // namespace tn
