// The figures entry: how a figures request is read, how engine figures are
// numbered and wrapped, and how the list is written as JSON.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/request.hpp"
#include "figures/figure_plan.hpp"
#include "figures/figures_entry.hpp"
#include "json/json.hpp"
#include "tn/figure_kit.hpp"

namespace tn {
namespace {

// Request texts are turned into a FigureRequest and its members compared; in the other direction,
// figures are collected and written out as JSON. A text that can't be read fails the running test,
// yet a default request comes back, so the checks that follow never touch an empty optional. The
// tables hold raw JSON fragments that are formatted into a request, which tests a member's type
// along with its value. A member of the wrong type leaves its field at the default and doesn't
// refuse the request.
FigureRequest read(std::string_view text) {
    std::optional<FigureRequest> request = read_figure_request(text);
    if (!request) ADD_FAILURE() << "not read: " << text;
    return request.value_or(FigureRequest{});
}

struct BudgetCase {
    // Goes into the request unquoted, so a row that means a JSON string carries its own escaped
    // quotes.
    std::string_view member;
    std::optional<std::uint64_t> budget;
};
// The spelling decides, not the value: 10.0 and 1e1 are whole numbers but give no budget. The
// largest 64-bit value is read, and one more gives none instead of wrapping round to 0.
const BudgetCase budget_cases[] = {
    {"10", 10},
    {"0", 0},
    {"5000", 5000},  // the planner caps the limit at 400
    {"18446744073709551615", 18446744073709551615u},
    {"18446744073709551616", std::nullopt},
    {"10.0", std::nullopt},
    {"-1", std::nullopt},
    {"1e1", std::nullopt},
    {"\"10\"", std::nullopt},
    {"null", std::nullopt},
};

TEST(FigureRequestReading, Budget) {
    for (const BudgetCase& c : budget_cases) {
        SCOPED_TRACE(c.member);
        // Doubled braces are fmt's escape for literal ones; the single pair takes the member.
        EXPECT_EQ(read(fmt::format("{{\"key\":\"voltage_divider\",\"budget\":{}}}", c.member)).budget,
                  c.budget);
    }
    EXPECT_FALSE(read("{}").budget);
}

struct MsCase {
    std::string_view member;
    std::optional<double> ms;
};
// A time must be finite and above zero, so both zeros give none, and so does 1e999, which is too
// large for a double. Unlike the budget, it may be written as an integer, a fraction or with an
// exponent.
const MsCase ms_cases[] = {
    {"0.25", 0.25},          {"3", 3.0},
    {"1e-3", 0.001},         {"0", std::nullopt},
    {"-5", std::nullopt},    {"-0.0", std::nullopt},
    {"1e999", std::nullopt}, {"\"2\"", std::nullopt},
    {"true", std::nullopt},
};

TEST(FigureRequestReading, Ms) {
    for (const MsCase& c : ms_cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(read(fmt::format("{{\"ms\":{}}}", c.member)).ms, c.ms);
    }
}

TEST(FigureRequestReading, Clock) {
    EXPECT_TRUE(read("{}").clock);
    EXPECT_TRUE(read("{\"clock\":null}").clock);
    EXPECT_TRUE(read("{\"clock\":0}").clock);
    // The string "false" is not the literal false, which is what it takes to switch the clock off;
    // 0 and null leave it on too.
    EXPECT_TRUE(read("{\"clock\":\"false\"}").clock);
    EXPECT_TRUE(read("{\"clock\":true}").clock);
    EXPECT_FALSE(read("{\"clock\":false}").clock);
}

TEST(FigureRequestReading, KeyTargetAndIdentity) {
    const std::string_view text = "{\"target\":\"Vout\",\"key\":\"voltage_divider\",\"inputs\":{\"R1\":1}}";
    const FigureRequest request = read(text);
    EXPECT_EQ(request.key, "voltage_divider");
    EXPECT_EQ(request.target, "Vout");
    EXPECT_EQ(request.identity, canonical_request(*json_read(text)));
    // Key, inputs and target stand in this order although the text began with the target.
    EXPECT_EQ(request.identity, "[\"voltage_divider\",{\"R1\":1},\"Vout\"]");

    const FigureRequest other = read("{\"key\":5,\"target\":[1]}");
    EXPECT_EQ(other.key, "");
    EXPECT_FALSE(other.target);
    // The identity keeps the members as they were written, 5 and [1], even where key and target
    // above were read as empty. Missing inputs appear as null.
    EXPECT_EQ(other.identity, "[5,null,[1]]");
}

TEST(FigureRequestReading, AtMost64Inputs) {
    std::string members;
    for (int i = 0; i < 70; ++i) members += fmt::format("{}\"x{}\":{}", i ? "," : "", i, i);
    const FigureRequest request = read(fmt::format("{{\"inputs\":{{{}}}}}", members));
    // Six of the seventy inputs are dropped from the end, without refusing the request. Fatal,
    // because the loop below indexes up to 63.
    ASSERT_EQ(request.inputs.size(), 64u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(request.inputs[i].name, fmt::format("x{}", i));
        EXPECT_EQ(request.inputs[i].value.as_integer(), i);
    }
}

TEST(FigureRequestReading, ArrayFormInputs) {
    const FigureRequest request =
        read("{\"inputs\":[[\"R1\", 100], [\"R2\"], [5, 3], \"x\", [\"f\", 2.5, 9]]}");
    // A malformed entry keeps its place instead of being skipped: [5, 3] loses its name but keeps
    // the value 3, "x" yields an empty name and a null value, and the 9 after "f" and 2.5 is
    // ignored.
    ASSERT_EQ(request.inputs.size(), 5u);
    EXPECT_EQ(request.inputs[0].name, "R1");
    EXPECT_EQ(request.inputs[0].value.as_integer(), 100);
    EXPECT_EQ(request.inputs[1].name, "R2");
    EXPECT_EQ(request.inputs[1].value.kind(), InputValue::Kind::Null);
    EXPECT_EQ(request.inputs[2].name, "");
    EXPECT_EQ(request.inputs[2].value.as_integer(), 3);
    EXPECT_EQ(request.inputs[3].name, "");
    EXPECT_EQ(request.inputs[3].value.kind(), InputValue::Kind::Null);
    EXPECT_EQ(request.inputs[4].value.as_float(), 2.5);

    EXPECT_TRUE(read("{\"inputs\":\"R1=5\"}").inputs.empty());
    EXPECT_TRUE(read("{\"inputs\":null}").inputs.empty());
}

TEST(FigureRequestReading, TextsThatAreNoObject) {
    EXPECT_FALSE(read_figure_request("not json"));
    // Text after the JSON value refuses the request, while the trailing white space two lines
    // below does not.
    EXPECT_FALSE(read_figure_request("{} x"));
    EXPECT_FALSE(read_figure_request(""));
    EXPECT_TRUE(read_figure_request("{}\r\n\t "));
    // Valid JSON that is no object still gives a request, with every member checked here at its
    // default.
    const FigureRequest array = read("[1, 2]");
    EXPECT_EQ(array.key, "");
    EXPECT_TRUE(array.inputs.empty());
    EXPECT_TRUE(array.clock);
    EXPECT_FALSE(array.budget);
}

TEST(FiguresJson, MembersInOrderAndStringsThatReadBack) {
    EXPECT_EQ(figures_json({}), "[]");
    const std::vector<Figure> figures = {
        {"a-b", "curve", "T \"q\"", "<svg>\\</svg>", "line\nbreak \u00b5\x01"}, {"c", "bars", "", "", ""}};
    const std::string text = figures_json(figures);
    EXPECT_EQ(text.substr(0, 40), "[{\"slug\":\"a-b\",\"kind\":\"curve\",\"title\":\"T");
    const Result<JsonValue, JsonError> doc = json_read(text);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->items().size(), 2u);
    const std::vector<JsonMember>& members = doc->items()[0].members();
    ASSERT_EQ(members.size(), 5u);
    const char* keys[] = {"slug", "kind", "title", "svg", "caption"};
    // In the same order as keys, since the loop pairs the two by index.
    const std::string* fields[] = {&figures[0].slug, &figures[0].kind, &figures[0].title, &figures[0].svg,
                                   &figures[0].caption};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(members[i].key, keys[i]);
        EXPECT_EQ(members[i].value.as_string(), *fields[i]);
    }
    // The sought text is 10 characters long and starts at 30, so the first blank must be at 40,
    // right after the T of the title.
    EXPECT_EQ(text.find(' '),
              text.find("\"title\":\"T") + 10);  // compact: the only blanks are the strings' own
}

TEST(EngineFigures, NumberedOneToFourWithTheInputsSentence) {
    // Starts with a blank because it is appended directly to the caption: "A." becomes "A. Your
    // inputs: R1 = 4700."
    const std::string sentence = " Your inputs: R1 = 4700.";
    std::vector<Figure> engine;
    // A missing body adds nothing and uses up no number, so the first figure of the loop is still
    // live-1.
    add_engine_figure(sentence, "voltage-divider", engine, "curve", std::nullopt);
    EXPECT_TRUE(engine.empty());
    for (int n = 1; n <= 5; ++n) {
        FigureBody body{fmt::format("Title {}", n), "<path clip-path=\"url(#CLIPID)\"/>", "A."};
        add_engine_figure(sentence, "voltage-divider", engine, n == 2 ? "bars" : "curve", body);
    }
    ASSERT_EQ(engine.size(), 4u);  // the fifth is dropped
    for (int n = 1; n <= 4; ++n) {
        const Figure& f = engine[n - 1];
        SCOPED_TRACE(f.slug);
        EXPECT_EQ(f.slug, fmt::format("voltage-divider-live-{}", n));
        EXPECT_EQ(f.kind, n == 2 ? "bars" : "curve");
        EXPECT_EQ(f.title, fmt::format("Title {}", n));
        EXPECT_EQ(f.caption, "A. Your inputs: R1 = 4700.");
        // The id inside the SVG differs from the slug: tnr-voltage-divider-1 against
        // voltage-divider-live-1. The caption handed over already includes the inputs sentence.
        EXPECT_EQ(f.svg, svg_document(fmt::format("tnr-voltage-divider-{}", n), f.title, f.caption,
                                      "<path clip-path=\"url(#CLIPID)\"/>", 340.0));
    }
}

}  // namespace
}  // namespace tn
