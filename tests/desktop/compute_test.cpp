// A capability computed as the window computes it: the worked example's fields, the request built
// from trimmed entries, explanation entries as python3's json.dumps writes them, the engine's answer
// read back into rows or into a refusal, and the outcomes' titles.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "data/model_index.hpp"
#include "on_worker.hpp"
#include "tn/json_text.hpp"
#include "workers/workers.hpp"

namespace {

using torven::CapabilityRecord;
using torven::ComputeResult;

using torven_test::on_worker;

// A loaded record already holds its example as the entered values, so it can be computed without
// any typing. The last test of the solved path relies on this.
TEST(CapabilityRecord, VoltageDividerHasItsWorkedExample) {
    const auto record = torven::load_capability("voltage_divider");
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->is_formula);
    EXPECT_FALSE(record->target);
    EXPECT_EQ(record->model_id, "electrical_engineering");
    struct Expected {
        std::string_view symbol, value, unit;
    };
    const Expected expected[] = {{"Vin", "12", "V"}, {"R1", "1000", "ohm"}, {"R2", "2000", "ohm"}};
    // The loop below indexes the record's inputs by position, so a shorter list has to stop the
    // test here instead of being read past its end. The order of the fields is checked along with
    // their number.
    ASSERT_EQ(record->inputs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const torven::InputField& f = record->inputs[i];
        SCOPED_TRACE(f.symbol);
        EXPECT_EQ(f.symbol, expected[i].symbol);
        EXPECT_EQ(f.value, expected[i].value);
        EXPECT_EQ(f.unit, expected[i].unit);
        // unit belongs to the field and value_unit goes with the entered value; they start out
        // equal, as do value and example_value, and can differ once an entry is edited.
        EXPECT_EQ(f.value_unit, expected[i].unit);
        EXPECT_EQ(f.example_value, f.value);
        EXPECT_EQ(f.type, "number");
        EXPECT_TRUE(f.required);
    }
}

// Keys match exactly: a capital letter or a trailing blank is enough to miss, and the empty key
// finds nothing.
TEST(CapabilityRecord, UnknownKeysGiveNone) {
    for (std::string_view key : {"Voltage_divider", "", "voltage_divider ", "no_such_capability"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(torven::load_capability(key));
    }
}

struct EntryValue {
    std::string_view text, type, json;
};

// The field's type decides first: "TRUE" becomes a JSON boolean only under "boolean" and stays a
// string under "text". Whole numbers keep their digits, since a double could not hold the
// thirty-digit one, while "1e3" reads as a float and is written 1000.0. "1e999" overflows to
// infinity, which JSON cannot express, so the text itself is kept.
TEST(ComputeRequest, ExplanationEntriesBecomeNumbersWhereTheyReadAsOne) {
    const EntryValue cases[] = {
        // python3: json.dumps of int(text) or float(text); exact integer digits are kept
        {"007", "number", "7"},
        {"-0", "number", "-0"},
        {"+5", "number", "5"},
        {"123456789012345678901234567890", "number", "123456789012345678901234567890"},
        {"1e3", "number", "1000.0"},
        {".5", "number", "0.5"},
        {"-2.50", "number", "-2.5"},
        {"1e999", "number", "\"1e999\""},
        {"3, 6", "vector", "\"3, 6\""},
        {"1e", "number", "\"1e\""},
        {"e1", "number", "\"e1\""},
        {"TRUE", "boolean", "true"},
        {"False", "boolean", "false"},
        {"TRUE", "text", "\"TRUE\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tn::json_compact(torven::explanation_value(c.text, c.type)), c.json);
    }
}

// Each field covers one rule. a is trimmed on both sides to "12 mV"; b has the unit "1" and c has
// none, so their entered units are dropped; d is blank and left out altogether; e has a blank
// entered unit and goes as a bare "5".
TEST(ComputeRequest, SendsTrimmedValuesWithUnitsOnlyWhereTheKindHasOne) {
    CapabilityRecord record;
    record.key = "k";
    // The two units are easily swapped: the second argument is the field's own unit, the fourth
    // the one entered beside the value.
    auto field = [](std::string symbol, std::string unit, std::string value, std::string value_unit) {
        torven::InputField f;
        f.symbol = std::move(symbol);
        f.unit = std::move(unit);
        f.value = std::move(value);
        f.value_unit = std::move(value_unit);
        f.type = "number";
        return f;
    };
    record.inputs = {field("a", "V", " 12 ", " mV "), field("b", "1", "3", "ohm"), field("c", "", "4", "V"),
                     field("d", "A", "  ", "A"), field("e", "A", "5", " ")};
    const auto built = torven::build_request(record);
    EXPECT_EQ(built.text, R"({"key":"k","inputs":{"a":"12 mV","b":"3","c":"4","e":"5"},"target":null})");
    // The same four fields go to the explanation, but with value and unit apart and the value as a
    // JSON number. A dropped unit is present as an empty string here, whereas the request simply
    // omits it.
    EXPECT_EQ(tn::json_compact(built.explain_inputs),
              R"({"a":{"value":12,"unit":"mV"},"b":{"value":3,"unit":""},"c":{"value":4,"unit":""},)"
              R"("e":{"value":5,"unit":""}})");
    // The target is what the engine solves for, so a disappears from the inputs even though its
    // field still holds 12.
    record.target = "a";
    EXPECT_EQ(torven::build_request(record).text,
              R"({"key":"k","inputs":{"b":"3","c":"4","e":"5"},"target":"a"})");
}

TEST(Compute, VoltageDividerSolvesOnAWorkerWithItsExplanation) {
    const auto record = torven::load_capability("voltage_divider");
    ASSERT_TRUE(record);
    const ComputeResult r =
        on_worker([&] { return torven::compute_capability(torven::model_rows()[0], *record); });
    EXPECT_EQ(
        r.request_text,
        R"({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1000 ohm","R2":"2000 ohm"},"target":null})");
    // The rows and the explanation below mean nothing for a refused run, so the test stops here
    // and prints the engine's own words.
    ASSERT_TRUE(r.solved) << r.outcome << ": " << r.message;
    EXPECT_EQ(r.outcome, "SOLVED");
    // 12 V * 2000 / 3000 = 8 V; 12 V / 3000 ohm = 4 mA
    ASSERT_EQ(r.rows.size(), 2U);
    EXPECT_EQ(r.rows[0].symbol, "Vout");
    EXPECT_EQ(r.rows[0].meaning, "output voltage across R2 (unloaded)");
    // raw carries the number as the answer wrote it, while display is the form for reading: "8.0"
    // here is shown as "8", as the last check confirms.
    EXPECT_EQ(r.rows[0].raw, "8.0");
    EXPECT_EQ(r.rows[0].unit, "V");
    EXPECT_EQ(r.rows[1].symbol, "I");
    EXPECT_EQ(r.rows[1].raw, "0.004");
    EXPECT_EQ(r.rows[1].unit, "A");
    ASSERT_TRUE(r.explanation);
    // The standard template with the quantities put in by hand.
    EXPECT_EQ(*r.explanation,
              "This calculation determines the voltage at the node between two series resistors connected "
              "across an input source. Using the input voltage of 12 V and resistor values of 1000 ohm for "
              "the top element and 2000 ohm for the bottom element, the resulting output voltage is 8 V. The "
              "total current flowing through this path is 0.004 A. This result assumes no external load is "
              "connected to the output node, meaning the measured voltage represents the ideal potential "
              "difference across the lower resistor.");
    // The time differs from run to run, so only its sign can be checked.
    EXPECT_GE(r.elapsed_ms, 0.0);
    EXPECT_EQ(r.equation_line, "Voltage divider: Vout = Vin R2 / (R1 + R2)");
    EXPECT_EQ(r.rows[0].display, "8");
}

TEST(Compute, RefusalsKeepTheEnginesOutcomeAndMessage) {
    auto record = torven::load_capability("voltage_divider");
    ASSERT_TRUE(record);
    // Index 1 is R1 in the order of the worked example. The same record serves both runs: the
    // blank set later replaces "-5", so the second run sees a missing value and not a negative
    // one.
    record->inputs[1].value = "-5";
    const ComputeResult refused =
        on_worker([&] { return torven::compute_capability(torven::model_rows()[0], *record); });
    EXPECT_FALSE(refused.solved);
    EXPECT_EQ(refused.outcome, "INVALID_INPUT");
    EXPECT_FALSE(refused.message.empty());
    EXPECT_TRUE(refused.rows.empty());
    EXPECT_FALSE(refused.explanation);
    record->inputs[1].value = " ";
    const ComputeResult missing =
        on_worker([&] { return torven::compute_capability(torven::model_rows()[0], *record); });
    EXPECT_FALSE(missing.solved);
    // A blank entry leaves its key out of the request entirely, which is why the engine answers
    // NEEDS_INPUT instead of INVALID_INPUT.
    EXPECT_EQ(missing.request_text.find("R1"), std::string::npos);
    EXPECT_EQ(refused.message, "Voltage divider: R1 must be positive.");
    EXPECT_EQ(missing.outcome, "NEEDS_INPUT");
}

struct AnswerCase {
    std::string_view answer;
    std::string_view outcome, message;
    std::vector<std::array<std::string_view, 4>> rows;  // symbol, display, raw, unit
    std::string_view equation_line;
};

// An answer carries either a single "value" or a list of "values" triples. A single value without
// a target gets the symbol "value", and the unit "1" becomes empty. In the list, null shows as
// "none" but stays "null" in raw, and the stray 7 still yields a row, with empty names. A value
// beside NEEDS_INPUT gives no row. The equation line is written once when name and equation are
// equal, and keeps its ": " when the name is absent.
TEST(Compute, AnswersReadBackIntoRows) {
    const AnswerCase cases[] = {
        {R"({"outcome":"SOLVED","message":"","value":2.5,"unit":"V","target":"Vout","name":"N","equation":"N"})",
         "SOLVED",
         "",
         {{"Vout", "2.5", "2.5", "V"}},
         "N"},
        {R"({"outcome":"SOLVED","value":3,"unit":"1"})", "SOLVED", "", {{"value", "3", "3", ""}}, ""},
        {R"({"outcome":"SOLVED","values":[["a",true,"1"],["b",null,"A"],["c","x y",""],7],"equation":"a = b"})",
         "SOLVED",
         "",
         {{"a", "true", "true", ""},
          {"b", "none", "null", "A"},
          {"c", "x y", "x y", ""},
          {"", "none", "null", ""}},
         ": a = b"},
        {R"({"outcome":"NEEDS_INPUT","message":"more","value":1})", "NEEDS_INPUT", "more", {}, ""},
        // An answer that cannot be read says that the computation stopped.
        {"not json", "INTERNAL_ERROR", "This computation stopped unexpectedly. Try other inputs.", {}, ""},
        {R"({"outcome":5})",
         "INTERNAL_ERROR",
         "This computation stopped unexpectedly. Try other inputs.",
         {},
         ""},
    };
    // The record needs no inputs, because symbols, values and units are all taken from the
    // answer's text.
    CapabilityRecord record;
    record.key = "no_such_key";
    const torven::BuiltRequest request = torven::build_request(record);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const ComputeResult r = torven::read_answer(c.answer, torven::model_rows()[0], record, request);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.solved, c.outcome == "SOLVED");
        // The row checks index both lists, so their sizes must agree before the loop starts.
        ASSERT_EQ(r.rows.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(r.rows[i].symbol, c.rows[i][0]);
            EXPECT_EQ(r.rows[i].display, c.rows[i][1]);
            EXPECT_EQ(r.rows[i].raw, c.rows[i][2]);
            EXPECT_EQ(r.rows[i].unit, c.rows[i][3]);
        }
        EXPECT_EQ(r.equation_line, c.equation_line);
        EXPECT_FALSE(r.explanation);
    }
}

// Codes are matched with their case, so "solved" falls through to the same "Not computed" that
// INTERNAL_ERROR gets. MISSING_INPUT and NEEDS_INPUT share one title on purpose of the table: both
// tell the reader that a value is missing.
TEST(Compute, OutcomeTitles) {
    const std::pair<std::string_view, std::string_view> titles[] = {
        {"SOLVED", "Answer"},
        {"AMBIGUOUS", "More than one reading"},
        {"NO_SOLUTION", "No admissible answer"},
        {"OUT_OF_SCOPE", "Outside this model"},
        {"MISSING_INPUT", "A value is missing"},
        {"INVALID_INPUT", "An input cannot be used"},
        {"UNRECOGNIZED_FORMAT", "Not understood"},
        {"NEEDS_INPUT", "A value is missing"},
        {"INTERNAL_ERROR", "Not computed"},
        {"solved", "Not computed"},
    };
    for (const auto& [code, title] : titles) EXPECT_EQ(torven::outcome_title(code), title) << code;
}

}  // namespace
