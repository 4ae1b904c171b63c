// The caption and label texts of figures, and the subject figure made whole by
// make_model_figure. Expected numbers follow Python's "%.4g" and repr().
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ee/subject.hpp"
#include "figures/figure_texts.hpp"
#include "json/json.hpp"
#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"
#include "tn/subject_model.hpp"

namespace tn {
// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace context_texts_test {
namespace {

// The result of json_read is dereferenced without a check, so the text passed in must be valid
// JSON. A number such as 1e999 is still accepted here, which lets the tables below test values
// beyond the range of a double.
JsonValue json(std::string_view text) {
    return *json_read(text);
}

// your_inputs_sentence joins name and value pairs into one sentence that can be appended straight
// to a caption: it brings its own leading space, and with no inputs it is empty, so the caption
// stays as it was.
TEST(CaptionTexts, YourInputsSentence) {
    std::vector<NamedInput> inputs;
    EXPECT_EQ(your_inputs_sentence(inputs), "");
    inputs.push_back({"R1", InputValue::integer(4700)});
    inputs.push_back({"R2", InputValue::floating(2.2)});
    inputs.push_back({"Vin", InputValue::text("12 V")});
    EXPECT_EQ(your_inputs_sentence(inputs), " Your inputs: R1 = 4700, R2 = 2.2, Vin = 12 V.");

    inputs.clear();
    // Ten inputs go in and eight come out. The last two, x8 and x9, are dropped with no "..." to
    // mark the cut.
    for (int i = 0; i < 10; ++i) inputs.push_back({fmt::format("x{}", i), InputValue::integer(i)});
    EXPECT_EQ(your_inputs_sentence(inputs),
              " Your inputs: x0 = 0, x1 = 1, x2 = 2, x3 = 3, x4 = 4, x5 = 5, x6 = 6, x7 = 7.");

    inputs.clear();
    // 40 characters whose first 25 end in two spaces: they go before the "...".
    inputs.push_back({"t", InputValue::text("abcdefghijklmnopqrstuvw  xyzxyzxyzxyzxyz")});
    // Null, list and object inputs have no text of their own, as InputValueText below shows. The
    // sentence still names them and writes "(list)" for all three kinds.
    inputs.push_back({"n", InputValue::null()});
    inputs.push_back({"l", InputValue::list(json("[1, 2]"))});
    inputs.push_back({"o", InputValue::object(json("{\"value\": 3, \"unit\": \"V\"}"))});
    // 29 characters of two bytes each. The expected text keeps 25 whole characters, so the cut
    // counts characters; 25 bytes would end in the middle of the thirteenth.
    inputs.push_back({"u", InputValue::text("\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5"
                                            "\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5"
                                            "\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5")});
    // The four dots at the end are the "..." of the cut value followed by the full stop of the
    // sentence.
    EXPECT_EQ(your_inputs_sentence(inputs),
              " Your inputs: t = abcdefghijklmnopqrstuvw..., n = (list), l = (list), o = (list), u = "
              "\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5"
              "\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5....");
}

// Floats follow Python's repr(), so a whole float keeps its ".0" and 1e16 turns to exponent form.
// This differs from the four significant digits that output_value_text gives to answers.
TEST(CaptionTexts, InputValueText) {
    EXPECT_EQ(input_value_text(InputValue::integer(-42)), "-42");
    EXPECT_EQ(input_value_text(InputValue::floating(1e-05)), "1e-05");
    EXPECT_EQ(input_value_text(InputValue::floating(2.0)), "2.0");
    EXPECT_EQ(input_value_text(InputValue::floating(1e16)), "1e+16");
    EXPECT_EQ(input_value_text(InputValue::floating(std::nan(""))), "nan");
    EXPECT_EQ(input_value_text(InputValue::boolean(true)), "true");
    EXPECT_EQ(input_value_text(InputValue::boolean(false)), "false");
    // An empty text is still a text: the result holds "" and is not absent. The last three checks
    // are the absent cases.
    EXPECT_EQ(input_value_text(InputValue::text("")), "");
    EXPECT_EQ(input_value_text(input_from_json(json("\"4.7 kohm\""))), "4.7 kohm");
    EXPECT_FALSE(input_value_text(InputValue::null()));
    EXPECT_FALSE(input_value_text(InputValue::list(json("[]"))));
    EXPECT_FALSE(input_value_text(InputValue::object(json("{}"))));
}

// Only booleans and strings of 1 to 48 characters have a short text. Numbers, null and lists give
// nothing, even a list that holds a single short string.
TEST(CaptionTexts, ValueShortText) {
    EXPECT_EQ(value_short_text(JsonValue::boolean(true)), "yes");
    EXPECT_EQ(value_short_text(JsonValue::boolean(false)), "no");
    EXPECT_EQ(value_short_text(JsonValue::string(std::string(48, 'a'))), std::string(48, 'a'));
    EXPECT_FALSE(value_short_text(JsonValue::string(std::string(49, 'a'))));
    // 48 characters of two bytes each still count as 48.
    std::string wide;
    for (int i = 0; i < 48; ++i) wide += "\u00e9";
    EXPECT_EQ(value_short_text(JsonValue::string(wide)), wide);
    // Unlike input_value_text, an empty string counts as no text here, so a label or caption never
    // gets a blank value from it.
    EXPECT_FALSE(value_short_text(JsonValue::string("")));
    EXPECT_FALSE(value_short_text(json("3")));
    EXPECT_FALSE(value_short_text(json("null")));
    EXPECT_FALSE(value_short_text(json("[\"a\"]")));
}

// One answer value and the text expected for it. The value is JSON source that the test parses,
// and an absent text means that output_value_text must give nothing.
struct OutputCase {
    std::string_view symbol, unit, value;
    std::optional<std::string_view> text;
};
// Units "1" and "" are both left out, and booleans and strings drop even a real unit. More than
// four list entries are cut to four and "...", while exactly four are shown whole. An empty list,
// a null entry, a missing or null imaginary part and an overflowing number give no text at all; an
// imaginary part of 0 is simply dropped.
const OutputCase output_cases[] = {
    {"Vout", "V", "5.0", "Vout = 5 V"},
    {"Vout", "1", "5.0", "Vout = 5"},
    {"Vout", "", "1234567", "Vout = 1.235e+06"},
    {"r", "ohm", "-0.000012345", "r = -1.234e-05 Ω"},
    {"x", "V", "[1, 2, 3, 4, 5, 6]", "x = [1, 2, 3, 4, ...] V"},
    {"x", "V", "[1.23456, 2, 3, 4]", "x = [1.235, 2, 3, 4] V"},
    {"x", "", "[1, null]", std::nullopt},
    {"x", "", "[]", std::nullopt},
    {"ok", "V", "true", "ok = yes"},
    {"s", "V", "\"balanced\"", "s = balanced"},
    {"z", "V", "{\"re\": 1, \"im\": -2}", "z = 1 - 2i"},
    {"z", "", "{\"re\": 0.5, \"im\": 0.333333}", "z = 0.5 + 0.3333i"},
    {"z", "", "{\"re\": 1.23456, \"im\": 0}", "z = 1.235"},
    {"z", "", "{\"re\": 1}", std::nullopt},
    {"z", "", "{\"re\": 1, \"im\": null}", std::nullopt},
    {"n", "", "null", std::nullopt},
    {"n", "", "1e999", std::nullopt},
    // From 10^4 up to 10^6 in plain digits, the ohm as its sign; a whole number keeps every digit.
    {"R", "ohm", "47000", "R = 47000 Ω"},
    {"f", "Hz", "12345.678", "f = 12350 Hz"},
    {"n", "", "-32767", "n = -32767"},
    {"P", "W", "999999.7", "P = 1e+06 W"},
};

TEST(CaptionTexts, OutputValueText) {
    for (const OutputCase& c : output_cases) {
        SCOPED_TRACE(c.value);
        const OutputRecord record{std::string(c.symbol), std::string(c.unit), "", json(c.value)};
        const std::optional<std::string> text = output_value_text(record);
        // Both sides must agree on having a text before either is dereferenced. ASSERT leaves the
        // test at the first mismatch, so later rows are not run after one.
        ASSERT_EQ(text.has_value(), c.text.has_value());
        if (text) {
            EXPECT_EQ(*text, *c.text);
        }
    }
}

TEST(CaptionTexts, OutputValueTextOfLongLists) {
    // The closing bracket is left off so that the same string can be closed at 400 entries and
    // then extended to 401.
    std::string list = "[1";
    for (int i = 2; i <= 400; ++i) list += fmt::format(",{}", i);
    OutputRecord record{"x", "", "", json(list + "]")};
    EXPECT_EQ(output_value_text(record), "x = [1, 2, 3, 4, ...]");
    record.value = json(list + ",401]");
    // 400 entries are the most that are accepted. One more gives no text, although only the first
    // four would have been shown.
    EXPECT_FALSE(output_value_text(record));
}

// A target's label is the meaning of its record, or its symbol if the meaning is empty or no
// record matches, with a capital first letter. Then come the entry, counted from 1 while
// PlotTarget counts from 0, and the unit in brackets unless it is "1" or empty.
TEST(CaptionTexts, TargetLabel) {
    const std::string long_meaning(60, 'm');
    const std::vector<OutputRecord> records = {{"Vout", "V", "output voltage", json("1")},
                                               {"g", "1", "", json("2")},
                                               {"w", "", long_meaning, json("[1]")}};
    EXPECT_EQ(target_label(records, PlotTarget::element("poles", 0)), "Poles, entry 1");
    EXPECT_EQ(target_label(records, PlotTarget::scalar("Vout")), "Output voltage (V)");
    EXPECT_EQ(target_label(records, PlotTarget::element("Vout", 2)), "Output voltage, entry 3 (V)");
    EXPECT_EQ(target_label(records, PlotTarget::scalar("g")), "G");
    // The 60 letters are cut to 45 plus "...", 48 characters in all. The entry is added after the
    // cut, so a long meaning cannot push it out.
    EXPECT_EQ(target_label(records, PlotTarget::element("w", 0)),
              "M" + std::string(44, 'm') + "..., entry 1");
    // Capitalising follows the full Unicode mapping, in which the sharp s becomes two letters, so
    // the label can be longer than the symbol.
    EXPECT_EQ(target_label({}, PlotTarget::scalar("\u00df")), "SS");
}

// Pairs keep their order and repeated names are not merged. A choice without a value reads "no
// answer" instead of being left out.
TEST(CaptionTexts, ChoiceValueTexts) {
    const std::vector<std::pair<std::string, std::optional<double>>> pairs = {
        {"sine", 0.7071067811865476}, {"sine", std::nullopt}, {"square", 1.0}};
    EXPECT_EQ(choice_value_texts(pairs),
              (std::vector<std::string>{"sine: 0.7071", "sine: no answer", "square: 1"}));
    EXPECT_TRUE(choice_value_texts({}).empty());
}

// make_model_figure reads the key, the inputs and the answer of its context.
struct ModelFigureCase {
    std::string_view caption;
    std::optional<double> value;
    // The symbol for the SI sentence comes from target first and then from solved_for. With
    // neither there is nothing to name, and the sentence is left out.
    std::optional<std::string> target, solved_for, unit;
    std::string_view expected;  // the caption before the inputs sentence
};
const double nan_value = std::numeric_limits<double>::quiet_NaN();
// The SI sentence is added only if the value's text does not yet occur in the caption. 0.5 is not
// found in "Output 500 mV." and is added, but is found in "Output 0.5 V.". The search is for plain
// characters, so digits inside a name count as well. A missing or NaN value adds nothing.
const ModelFigureCase model_figure_cases[] = {
    {"Output 500 mV.", 0.5, "Vout", std::nullopt, "V", "Output 500 mV. In SI units: Vout = 0.5 V."},
    {"Output 0.5 V.", 0.5, "Vout", std::nullopt, "V", "Output 0.5 V."},
    {"Set by R1.", 1.0, "x", std::nullopt, "V", "Set by R1."},  // "1" stands in "R1"
    {"A.", 2.0, std::nullopt, "k", "1", "A. In SI units: k = 2."},
    {"A.", 2.0, std::nullopt, "k", std::nullopt, "A. In SI units: k = 2."},
    {"A.", 2.0, std::nullopt, "k", "", "A. In SI units: k = 2."},
    {"A.", 1234567.0, "t", "k", "Hz", "A. In SI units: t = 1.235e+06 Hz."},  // target before solved_for
    {"A.", 2.0, std::nullopt, std::nullopt, "V", "A."},
    {"A.", nan_value, "x", std::nullopt, "V", "A."},
    {"A.", std::nullopt, "x", std::nullopt, "V", "A."},
};

TEST(ModelFigure, CaptionSentencesSlugAndDocument) {
    std::vector<NamedInput> inputs;
    inputs.push_back({"Vin", InputValue::text("12 V")});
    for (const ModelFigureCase& c : model_figure_cases) {
        SCOPED_TRACE(c.expected);
        Answer answer;
        answer.outcome = std::string(outcome::solved);
        answer.value = c.value;
        answer.target = c.target;
        answer.solved_for = c.solved_for;
        answer.unit = c.unit;
        const FigureContext context{ee::subject_model(), "voltage_divider", inputs, answer, std::nullopt};
        const Figure figure =
            make_model_figure(context, "schematic", "A <divider>", c.caption, "<g/>", 279.5);
        // The inputs sentence comes last, after any SI sentence, so one expected caption per row
        // is enough for all of them.
        const std::string caption = std::string(c.expected) + " Your inputs: Vin = 12 V.";
        // Underscores of the key become hyphens in the slug, and the kind follows after another
        // hyphen.
        EXPECT_EQ(figure.slug, "voltage-divider-schematic");
        EXPECT_EQ(figure.kind, "schematic");
        EXPECT_EQ(figure.title, "A <divider>");
        EXPECT_EQ(figure.caption, caption);
        // The document is built from the finished caption, so the text inside the SVG and the
        // caption beside it cannot differ. Its id is the slug with "tnm-" in front.
        EXPECT_EQ(figure.svg,
                  svg_document("tnm-voltage-divider-schematic", "A <divider>", caption, "<g/>", 279.5));
    }
}

TEST(ModelFigure, NoInputsNoSentence) {
    Answer answer;
    // The answer is left at its defaults and there are no inputs, so neither extra sentence
    // applies and the caption passes through unchanged.
    const FigureContext context{ee::subject_model(), "rc_filter", {}, answer, std::nullopt};
    const Figure figure = make_model_figure(context, "Bode_Plot", "t", "Only this.", "", 0.0);
    EXPECT_EQ(figure.slug, "rc-filter-Bode_Plot");  // the kind is not altered
    EXPECT_EQ(figure.caption, "Only this.");
    // The ids inside the SVG are built on the same slug, with the capitals and the underscore of
    // the kind kept.
    EXPECT_NE(figure.svg.find("id=\"tnm-rc-filter-Bode_Plot-t\""), std::string::npos);
}

}  // namespace
}  // namespace context_texts_test
}  // namespace tn
