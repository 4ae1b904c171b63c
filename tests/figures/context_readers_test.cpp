// The number readers of figures: answers, inputs through the capability's
// declarations, and the planner's output records. None of them may give a NaN or
// an infinity, and the first entry of a name decides.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ee/subject.hpp"
#include "engine/solve.hpp"
#include "figures/figure_readers.hpp"
#include "json/json.hpp"
#include "tn/figure.hpp"
#include "tn/subject_model.hpp"

namespace tn {
namespace {

// Parsed JSON literals, hand-built answers and the solved divider are put through the readers,
// which give a number, a list or none. The literals are dereferenced unchecked, so they must be
// valid JSON. Hand-built answers reach states such as an infinite value or an undeclared symbol;
// the solved one shows the readers on the subject model's own output. Input readers work through a
// FigureContext that looks at the fixture's vector, so a test that adds or removes inputs must
// assign the vector to the context again before reading.
JsonValue json(std::string_view text) {
    return *json_read(text);
}

// Fills in the outcome and the list alone, so a number can be found through the list and not
// through a primary value.
Answer answer_with_values(std::vector<AnswerValue> values) {
    Answer a;
    a.outcome = std::string(outcome::solved);
    a.values = std::move(values);
    return a;
}

TEST(FigureReaders, OutputNumberTakesTheFirstEntryOfAName) {
    const Answer a = answer_with_values({{"x", json("\"text\"")},
                                         {"x", json("2")},
                                         {"y", json("2.5e3")},
                                         {"big", json("1e999")},
                                         {"n", json("null")}});
    EXPECT_FALSE(output_number(a, "x"));  // the first x is no number; the second is not consulted
    EXPECT_EQ(output_number(a, "y"), 2500.0);
    // 1e999 is valid JSON, so it parses, but it is beyond the range of a double and must not come
    // out as infinity.
    EXPECT_FALSE(output_number(a, "big"));
    EXPECT_FALSE(output_number(a, "n"));
    EXPECT_FALSE(output_number(a, "Y"));
}

TEST(FigureReaders, OutputNumberOfAnAnswerWithoutValues) {
    Answer a;
    // Without a list of values, the primary value answers to both names, the one solved for and
    // the target; another name gives none.
    a.solved_for = "V";
    a.target = "W";
    a.value = 5.0;
    EXPECT_EQ(output_number(a, "V"), 5.0);
    EXPECT_EQ(output_number(a, "W"), 5.0);
    EXPECT_FALSE(output_number(a, "I"));
    // The name still matches, but a value that isn't finite is withheld just like a missing one.
    a.value = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(output_number(a, "V"));
    a.value.reset();
    EXPECT_FALSE(output_number(a, "V"));
}

TEST(FigureReaders, LookupNumberAndOutputNumbers) {
    const std::vector<SiValue> si = {{"R1", 1000.0}, {"R2", std::nan("")}, {"R2", 5.0}};
    EXPECT_EQ(lookup_number(si, "R1"), 1000.0);
    EXPECT_FALSE(lookup_number(si, "R2"));  // a non-finite first match gives none
    EXPECT_FALSE(lookup_number(si, "r1"));

    const std::vector<AnswerValue> values = {
        {"a", json("[1, 2.5, -3e2]")}, {"e", json("[]")}, {"h", json("[1, null, 3]")}, {"s", json("3")}};
    // An array is given whole or not at all: a null among the elements refuses it, and so does an
    // empty array or a bare number.
    EXPECT_EQ(output_numbers(values, "a"), (std::vector<double>{1.0, 2.5, -300.0}));
    EXPECT_FALSE(output_numbers(values, "e"));
    EXPECT_FALSE(output_numbers(values, "h"));
    EXPECT_FALSE(output_numbers(values, "s"));
    EXPECT_FALSE(output_numbers(values, "missing"));

    // Unlike output_numbers, which gives none for an empty array, json_numbers returns an empty
    // vector.
    EXPECT_EQ(json_numbers({}), std::vector<double>{});
    EXPECT_EQ(json_numbers(json("[0.5, 2]").items()), (std::vector<double>{0.5, 2.0}));
    // The string "2" is not converted, and one such element refuses the whole list.
    EXPECT_FALSE(json_numbers(json("[0.5, \"2\"]").items()));
    EXPECT_FALSE(json_numbers(json("[1e400]").items()));
}

TEST(FigureReaders, OutputNumberOfATarget) {
    const std::vector<OutputRecord> records = {
        {"p", "", "", json("[1, 2, 3]")}, {"v", "V", "", json("4.5")}, {"v", "V", "", json("7")}};
    // The first of the two v records decides, so 4.5 and not 7.
    EXPECT_EQ(output_number_of(records, PlotTarget::scalar("v")), 4.5);
    EXPECT_FALSE(output_number_of(records, PlotTarget::scalar("p")));
    // Elements count from 0: index 2 is the third element, and index 3 lies past the end and gives
    // none. A scalar target on an array, or an element target on a number, gives none as well.
    EXPECT_EQ(output_number_of(records, PlotTarget::element("p", 2)), 3.0);
    EXPECT_FALSE(output_number_of(records, PlotTarget::element("p", 3)));
    EXPECT_FALSE(output_number_of(records, PlotTarget::element("v", 0)));
    EXPECT_FALSE(output_number_of(records, PlotTarget::scalar("q")));
}

struct UnitCase {
    std::string_view text;
    std::optional<double> number;
    std::string_view unit;
};
// An e belongs to the number only if exponent digits follow: "5eV" is 5 with the unit eV and "3e"
// is 3 with the unit e, but "1E+2" is 100. U+2212 counts as a minus sign, and blanks round the
// number and the unit, U+00A0 included, are dropped. A rest that begins with a slash, a bracket or
// a caret is no unit and refuses the text.
const UnitCase unit_cases[] = {
    {"  \u22123.3 V\u00a0", -3.3, "V"},
    {"5eV", 5.0, "eV"},
    {"1e3 ohm", 1000.0, "ohm"},
    {"12", 12.0, ""},
    {"+.5 mA", 0.5, "mA"},
    {"4.7 kohm", 4.7, "kohm"},
    {"-12V", -12.0, "V"},
    {"2.5e-3 s", 0.0025, "s"},
    {"1E+2", 100.0, ""},
    {"3e", 3.0, "e"},
    {"1e-400 s", 0.0, "s"},  // an underflow reads as zero, which is finite
    {". V", std::nullopt, ""},
    {"1.2.3 V", std::nullopt, ""},
    {"4 /s", std::nullopt, ""},
    {"4 (V)", std::nullopt, ""},
    {"2 ^3", std::nullopt, ""},
    {"1e999", std::nullopt, ""},
    {"V 5", std::nullopt, ""},
    {"", std::nullopt, ""},
    {"--5", std::nullopt, ""},
};

TEST(FigureReaders, NumberWithUnit) {
    for (const UnitCase& c : unit_cases) {
        SCOPED_TRACE(c.text);
        const std::optional<NumberWithUnit> read = number_with_unit(c.text);
        ASSERT_EQ(read.has_value(), c.number.has_value());
        if (!read) continue;
        EXPECT_EQ(read->number, *c.number);
        EXPECT_EQ(read->unit, c.unit);
    }
}

// The divider solved for 12 V over 1000 ohm and 2 kohm.
Answer divider_answer() {
    // One resistance is a plain integer and the other a text with a prefixed unit, so the answer
    // shows that both forms reach SI units.
    std::vector<NamedInput> inputs;
    inputs.push_back({"Vin", InputValue::integer(12)});
    inputs.push_back({"R1", InputValue::integer(1000)});
    inputs.push_back({"R2", InputValue::text("2 kohm")});
    Answer a;
    solve(a, ee::subject_model(), "voltage_divider", inputs, std::nullopt);
    return a;
}

TEST(FigureReaders, OutputRecordsOfAProcedureCarryTheDeclaredMeanings) {
    Answer a = divider_answer();
    ASSERT_EQ(a.outcome, outcome::solved);
    EXPECT_EQ(lookup_number(a.si, "R2"), 2000.0);  // the entered inputs in SI units
    EXPECT_EQ(lookup_number(a.si, "Vin"), 12.0);
    // 12 * 2000 / 3000 = 8 V, and the current is 12 / 3000 = 0.004 A.
    EXPECT_EQ(output_number(a, "Vout"), 8.0);
    EXPECT_DOUBLE_EQ(output_number(a, "I").value_or(0.0), 0.004);
    // Added after the solve, this symbol has no declaration in the capability; it must still get a
    // record, with an empty meaning.
    a.values.push_back({"extra", JsonValue::boolean(true), ""});
    const std::vector<OutputRecord> records = output_records(ee::subject_model(), "voltage_divider", a);
    // Also guards records[0] and back() below: the entry just added means that the list can't be
    // empty.
    ASSERT_EQ(records.size(), a.values.size());
    EXPECT_EQ(records[0].symbol, "Vout");
    EXPECT_EQ(records[0].unit, "V");
    EXPECT_FALSE(records[0].meaning.empty());
    EXPECT_EQ(json_write(records[0].value), json_write(a.values[0].value));
    EXPECT_EQ(records.back().meaning, "");  // no declaration of that symbol
}

TEST(FigureReaders, OutputRecordsOfAnotherKeyComeFromThePrimaryValue) {
    Answer a;
    a.target = "P";
    a.unit = "W";
    a.value = 2.5;
    std::vector<OutputRecord> records = output_records(ee::subject_model(), "no_such_relation", a);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].symbol, "P");
    EXPECT_EQ(records[0].unit, "W");
    EXPECT_EQ(records[0].meaning, "");
    EXPECT_EQ(json_finite_number(records[0].value), 2.5);

    // A NaN and a missing value differ: the NaN keeps its record with a null in it, while the
    // missing value leaves no record at all.
    a.value = std::nan("");
    records = output_records(ee::subject_model(), "no_such_relation", a);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].value.is_null());
    a.value.reset();
    EXPECT_TRUE(output_records(ee::subject_model(), "no_such_relation", a).empty());
}

// A re-solve's readings are its records without meanings, for a procedure's
// answer (a value without a declaration among them) and for a relation's.
TEST(FigureReaders, OutputReadingsAreTheRecordsWithoutMeanings) {
    std::vector<std::pair<std::string, Answer>> cases;
    {
        Answer a = divider_answer();
        ASSERT_EQ(a.outcome, outcome::solved);
        a.values.push_back({"extra", JsonValue::string("a text long enough to be kept apart"), "m"});
        cases.emplace_back("voltage_divider", a);
    }
    {
        Answer a;
        a.target = "P";
        a.unit = "W";
        a.value = 2.5;
        cases.emplace_back("no_such_relation", a);
        // The second case reuses the answer without its value, so that both functions are also
        // compared where they give empty lists.
        a.value.reset();
        cases.emplace_back("no_such_relation", a);
    }
    for (const auto& [key, answer] : cases) {
        SCOPED_TRACE(key);
        const std::vector<OutputRecord> records = output_records(ee::subject_model(), key, answer);
        // output_readings is handed an answer to move from, and the loop's answer is const, so a
        // copy is given away. The records above were taken from the untouched original.
        Answer moved = answer;
        const std::vector<OutputRecord> readings =
            output_readings(ee::subject_model(), key, std::move(moved));
        ASSERT_EQ(readings.size(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(readings[i].symbol, records[i].symbol);
            EXPECT_EQ(readings[i].unit, records[i].unit);
            EXPECT_EQ(readings[i].meaning, "");
            EXPECT_EQ(json_write(readings[i].value), json_write(records[i].value));
        }
    }
}

// Inputs read through a context as the capability declares them.
struct InputsFixture {
    std::string key;
    std::vector<NamedInput> inputs;
    Answer answer;
    // Built from the three members above, which are initialised in declaration order, so it must
    // stay last. The answer is whatever the test passes in; nothing is solved here.
    FigureContext context{ee::subject_model(), key, inputs, answer, std::nullopt};
};

TEST(FigureReaders, UnitsAndMeaningsOfTheDeclarations) {
    InputsFixture f{"adc_conversion", {}, {}};
    EXPECT_EQ(input_unit(f.context, "Vin"), "V");
    EXPECT_EQ(input_unit(f.context, "bits"), "");  // a plain number's kind has no unit
    EXPECT_EQ(input_unit(f.context, "code"), "");  // an output, not an input
    // Each lookup keeps to its own side of the declarations: code is found as an output but has no
    // input unit, and Vin the other way round. An unknown capability behaves as one that declares
    // neither.
    EXPECT_EQ(output_meaning(f.context, "code"), "output code");
    EXPECT_FALSE(output_meaning(f.context, "Vin"));
    InputsFixture unknown{"no_such_capability", {}, {}};
    EXPECT_EQ(input_unit(unknown.context, "Vin"), "");
    EXPECT_FALSE(output_meaning(unknown.context, "code"));
}

TEST(FigureReaders, InputsThroughTheDeclarations) {
    InputsFixture f{"voltage_divider", {}, {}};
    f.inputs.push_back({"Vin", InputValue::text("12 mV")});
    f.inputs.push_back({"R1", InputValue::integer(8)});
    f.inputs.push_back({"R2", InputValue::text("2 V")});
    f.inputs.push_back({"X", InputValue::integer(1)});
    // Needed after every push_back: the vector has grown and may have moved its elements, and the
    // context would still look at the old range.
    f.context.inputs = f.inputs;
    // Converted to SI units, 12 mV is 0.012. A single value is read as a list of one.
    EXPECT_EQ(input_numbers(f.context, "Vin"), std::vector<double>{0.012});
    EXPECT_EQ(input_numbers(f.context, "R1"), std::vector<double>{8.0});
    EXPECT_FALSE(input_numbers(f.context, "R2"));  // a voltage is no resistance
    EXPECT_FALSE(coerced_input(f.context, "X"));   // not declared
    // Vin was entered as a text, but the declared kind decides: it is a quantity, so it has no
    // text. The expression further down is the reverse, a text without numbers.
    EXPECT_FALSE(input_text(f.context, "Vin"));
    EXPECT_FALSE(input_matrix_a(f.context));  // the capability has no input A

    InputsFixture v{"series_resistance", {}, {}};
    v.inputs.push_back({"R", InputValue::text("1, 2, 3")});
    v.context.inputs = v.inputs;
    // One text with commas holds the whole list for this input.
    EXPECT_EQ(input_numbers(v.context, "R"), (std::vector<double>{1.0, 2.0, 3.0}));

    InputsFixture t{"boolean_evaluate", {}, {}};
    t.inputs.push_back({"expression", InputValue::text("A and B")});
    t.context.inputs = t.inputs;
    EXPECT_EQ(input_text(t.context, "expression"), "A and B");
    EXPECT_FALSE(input_text(t.context, "values"));  // not entered
    EXPECT_FALSE(input_numbers(t.context, "expression"));

    InputsFixture c{"adc_conversion", {}, {}};
    c.inputs.push_back({"bits", InputValue::integer(8)});
    c.context.inputs = c.inputs;
    // Fatal, since the next line dereferences the result. There std::get throws unless the input
    // was coerced to a 64-bit integer; input_numbers gives the same value as a double.
    ASSERT_TRUE(coerced_input(c.context, "bits"));
    EXPECT_EQ(std::get<std::int64_t>(*coerced_input(c.context, "bits")), 8);
    EXPECT_EQ(input_numbers(c.context, "bits"), std::vector<double>{8.0});

    InputsFixture k{"no_such_capability", {}, {}};
    k.inputs.push_back({"bits", InputValue::integer(8)});
    k.context.inputs = k.inputs;
    // The name bits was declared in the case before; under an unknown key there is no declaration
    // to coerce it by.
    EXPECT_FALSE(coerced_input(k.context, "bits"));
}

TEST(FigureReaders, MatrixInputA) {
    InputsFixture f{"nodal_voltages", {}, {}};
    f.inputs.push_back({"A", InputValue::text("1 2; 3 4")});
    f.context.inputs = f.inputs;
    // Semicolons part the rows and blanks the entries within a row.
    EXPECT_EQ(input_matrix_a(f.context), (TypedMatrix{{1.0, 2.0}, {3.0, 4.0}}));

    // Rows of unequal length, an empty text and an entry that is no number: each refuses the whole
    // matrix instead of giving a part of it.
    for (const std::string_view refused : {"1 2; 3", "", "1 x; 3 4"}) {
        SCOPED_TRACE(refused);
        // Changed in place without a new assignment to the context. The test relies on the context
        // seeing the vector's own elements; a copy would still hold the valid matrix, and the
        // check below would fail.
        f.inputs[0].value = InputValue::text(std::string(refused));
        EXPECT_FALSE(input_matrix_a(f.context));
    }
    f.inputs.clear();
    // Clearing changed the size, so the context needs the now empty range before it is read again.
    f.context.inputs = f.inputs;
    EXPECT_FALSE(input_matrix_a(f.context));  // not entered
}

}  // namespace
}  // namespace tn
