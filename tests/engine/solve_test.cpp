// Solving a capability of the test pack: each outcome and its message, the fields of a solved
// answer, inputs in SI, procedures before relations, the checks on a formula's value, and the first
// refusing stage's answer when a request would fail two.
#include "engine/solve.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <span>

#include "solve_test_pack.hpp"

namespace tn {
namespace {

using test::make_test_model;

// Requests are written as lists of name and value, turned by run_solve into the inputs of one
// solve call, and judged by the Answer that call fills in. Most tests read the one shared test
// model, while those that need a different pack or run entry alter a copy of their own. Tables of
// cases hold the outcomes and the exact message texts, so rewording a message in the engine means
// editing the rows here. The order of the inputs in a request matters, since it decides both the
// order of the SI values in the answer and which refusal comes first.
struct In {
    const char* name;
    InputValue value;
};

// Keeps the tables short: a quantity written as text, such as "12 V", is the usual form of an
// input.
InputValue t(const char* s) {
    return InputValue::text(s);
}

// The list is taken by value so that its values can be moved out. Order and repeated names are
// passed on unchanged, because tests depend on both. The answer starts out default-constructed, so
// what a test finds in it was put there by this one solve.
Answer run_solve(const SubjectModel& model, std::string_view key, std::vector<In> given,
                 std::optional<std::string> target = std::nullopt) {
    std::vector<NamedInput> inputs;
    for (In& in : given) inputs.push_back(NamedInput{in.name, std::move(in.value)});
    Answer a;
    solve(a, model, key, inputs, target);
    return a;
}

// Built on the first call and then shared, hence const. A test that has to change the model calls
// make_test_model for its own copy.
const SubjectModel& model() {
    static const SubjectModel m = make_test_model();
    return m;
}

// The texts are plain pointers, so a string whose c_str() is put in a row has to outlive the
// table.
struct MessageCase {
    const char* label;
    const char* key;
    std::vector<In> inputs;
    const char* outcome;
    const char* message;
};

// Each request's outcome and message; a refused request carries no value.
void expect_outcomes(std::span<const MessageCase> cases) {
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The rows are const and run_solve consumes its list, so it is given a copy.
        std::vector<In> inputs = c.inputs;
        Answer a = run_solve(model(), c.key, std::move(inputs));
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, with the label
        // in the trace naming the row that failed.
        EXPECT_EQ(a.outcome, c.outcome);
        EXPECT_EQ(a.message, c.message);
        // A solved row is checked for outcome and message alone; its numbers are the business of
        // the field tests below.
        if (a.outcome != "SOLVED") {
            EXPECT_FALSE(a.value.has_value());
            EXPECT_TRUE(a.values.empty());
        }
    }
}

TEST(Solve, OutcomesAndMessages) {
    // These copies live until the end of the test, which keeps the c_str() pointers in the table
    // valid.
    const std::string internal(internal_error_message);
    const std::string failed(failed_check_message);
    // Several rows leave out required inputs on purpose: a null Vin with no R1 or R2 must be
    // reported as unreadable, not as two missing inputs. The two overflow rows fail at different
    // points. 1e999 is already too large as a number, while 1e306 fits in a double and overflows
    // when kV becomes V, giving 1e309 against a limit of about 1.8e308. The vector row is refused
    // because ohm is a formula procedure; the native procedure summed does read a vector.
    const MessageCase cases[] = {
        {"solved", "divider", {{"Vin", t("12 V")}, {"R1", t("1 kohm")}, {"R2", t("2 kohm")}}, "SOLVED", ""},
        {"refusal",
         "divider",
         {{"Vin", t("12 V")}, {"R1", t("1 kohm")}, {"R2", t("0 ohm")}},
         "INVALID_INPUT",
         "Voltage divider: R2 must be positive."},
        {"one missing",
         "divider",
         {{"Vin", t("12 V")}, {"R1", t("1 kohm")}},
         "NEEDS_INPUT",
         "divider needs R2 (bottom resistor). Example: Vin=12 V, R1=1 kohm, R2=2 kohm."},
        {"two missing",
         "divider",
         {{"Vin", t("12 V")}},
         "NEEDS_INPUT",
         "divider needs R1, R2 (top resistor; bottom resistor). Example: Vin=12 V, R1=1 kohm, R2=2 kohm."},
        {"unknown input by case",
         "divider",
         {{"r1", t("1 kohm")}},
         "INVALID_INPUT",
         "'r1' is not an input of divider. It takes: Vin (input voltage), R1 (top resistor), R2 (bottom "
         "resistor), "
         "mode (mode), bad (forces a failed check)."},
        {"wrong unit kind",
         "divider",
         {{"R1", t("5 V")}},
         "INVALID_INPUT",
         "R1 is a resistance: its unit must be like ohm, not 'V'."},
        {"unreadable number",
         "divider",
         {{"R1", t("abc")}},
         "INVALID_INPUT",
         "cannot read R1='abc': give a number and a unit of resistance (e.g. '3 ohm')."},
        {"unreadable unit",
         "divider",
         {{"R1", t("5 qqq")}},
         "INVALID_INPUT",
         "cannot read R1='5 qqq': give a number and a unit of resistance (e.g. '3 ohm')."},
        {"unreadable before missing",
         "divider",
         {{"Vin", InputValue::null()}},
         "INVALID_INPUT",
         "cannot read Vin=None: give a number and a unit of voltage (e.g. '3 V')."},
        {"overflowing text",
         "divider",
         {{"Vin", t("1e999 V")}},
         "INVALID_INPUT",
         "Vin: '1e999 V' is not a finite number."},
        {"overflowing scale",
         "divider",
         {{"Vin", t("1e306 kV")}},
         "INVALID_INPUT",
         "Vin: '1e306 kV' in V is beyond the range of numbers this program can represent (about 1.8e308)."},
        {"nan float",
         "divider",
         {{"Vin", InputValue::floating(std::nan(""))}},
         "INVALID_INPUT",
         "Vin: nan is not a finite number."},
        {"choice message",
         "divider",
         {{"mode", t("x")}},
         "INVALID_INPUT",
         "mode: one of Ideal, Loaded; got 'x'."},
        {"unknown capability", "nope", {{"zzz", t("x")}}, "INVALID_INPUT", "unknown capability 'nope'"},
        {"key is case-sensitive", "Divider", {}, "INVALID_INPUT", "unknown capability 'Divider'"},
        {"not handled", "unhandled", {}, "INTERNAL_ERROR", internal.c_str()},
        {"failed check",
         "divider",
         {{"Vin", t("12 V")}, {"R1", t("1 kohm")}, {"R2", t("2 kohm")}, {"bad", InputValue::integer(1)}},
         "INTERNAL_ERROR",
         failed.c_str()},
        {"formula", "ohm", {{"V", t("10 V")}, {"R", t("5 ohm")}}, "SOLVED", ""},
        {"condition",
         "ohm",
         {{"V", t("10 V")}, {"R", t("0 ohm")}},
         "INVALID_INPUT",
         "Ohm's law: the condition R > 0 does not hold for these inputs."},
        {"whole number",
         "ohm",
         {{"V", t("10 V")}, {"R", t("5 ohm")}, {"n", InputValue::floating(2.5)}},
         "INVALID_INPUT",
         "Ohm's law: n must be a whole number."},
        {"plain not a number", "ohm", {{"k", t("abc")}}, "INVALID_INPUT", "k='abc' is not a number."},
        {"plain division by zero", "ohm", {{"k", t("3/0")}}, "INVALID_INPUT", "k='3/0' is not a number."},
        {"plain list",
         "ohm",
         {{"k", InputValue::list(JsonValue::array({}))}},
         "INVALID_INPUT",
         "k=[] is not a number."},
        {"plain infinite", "ohm", {{"k", t("inf/2")}}, "INVALID_INPUT", "k: 'inf/2' is not a finite number."},
        {"unsupported type",
         "ohm",
         {{"v", t("1, 2")}},
         "INVALID_INPUT",
         "v: a vector input is not supported by this build."},
    };
    expect_outcomes(cases);
}

TEST(Solve, DividerAnswerFields) {
    // The mode is typed "loaded" and must come back in the spelling of the declared choice,
    // "Loaded". The target passed along names no output, and the answer still reports the
    // procedure's primary output.
    Answer a =
        run_solve(model(), "divider",
                  {{"Vin", t("12 V")}, {"R1", t("1 kohm")}, {"R2", t("2 kohm")}, {"mode", t("loaded")}},
                  std::string("ignored"));
    ASSERT_EQ(a.outcome, "SOLVED");
    // 12 * 2000 / (1000 + 2000) is exactly 8, so no tolerance is needed.
    EXPECT_EQ(a.value, 8.0);
    EXPECT_EQ(a.unit, "V");
    EXPECT_EQ(a.solved_for, "Vout");
    EXPECT_EQ(a.target, "Vout");
    // Three entries for four inputs: mode is a choice and has no SI number. It does appear among
    // the rows below, with its text and NaN as its value.
    ASSERT_EQ(a.si.size(), 3u);
    EXPECT_EQ(a.si[1].symbol, "R1");
    EXPECT_EQ(a.si[1].value, 1000.0);
    ASSERT_EQ(a.values.size(), 2u);
    EXPECT_EQ(a.values[0].unit, "V");
    EXPECT_EQ(a.values[1].unit, "");  // kind "text" is no kind of the pack
    EXPECT_EQ(a.phrase, "output voltage");
    EXPECT_EQ(a.name, "Voltage divider");
    EXPECT_EQ(a.equation, "Vout = Vin*R2/(R1+R2)");
    ASSERT_EQ(a.rows.size(), 4u);
    EXPECT_EQ(a.rows[3].symbol, "mode");
    EXPECT_EQ(a.rows[3].text, "Loaded");
    // NaN compares unequal to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(a.rows[3].value));
}

// R2 comes first as 1 kohm and last as 2 kohm. The later value has to win, giving 8 V where the
// earlier one would give 6 V, and the entry stays at index 0, where R2 was first named.
TEST(Solve, RepeatedInputKeepsLastValueAtFirstPlace) {
    Answer a = run_solve(model(), "divider",
                         {{"R2", t("1 kohm")}, {"Vin", t("12 V")}, {"R1", t("1 kohm")}, {"R2", t("2 kohm")}});
    ASSERT_EQ(a.outcome, "SOLVED");
    EXPECT_EQ(a.value, 8.0);
    ASSERT_EQ(a.si.size(), 3u);
    EXPECT_EQ(a.si[0].symbol, "R2");
    EXPECT_EQ(a.si[0].value, 2000.0);
}

// The bare 12 and "1e3" carry no unit and are taken as SI values. R2 = -1 reads without trouble
// and is refused later by the run entry, so the answer already holds all three SI values and the
// procedure's primary output.
TEST(Solve, RefusalCarriesProcedureAndSiValues) {
    Answer a =
        run_solve(model(), "divider", {{"Vin", InputValue::integer(12)}, {"R1", t("1e3")}, {"R2", t("-1")}});
    EXPECT_EQ(a.solved_for, "Vout");
    ASSERT_EQ(a.si.size(), 3u);
    EXPECT_EQ(a.si[0].value, 12.0);
    EXPECT_EQ(a.si[2].value, -1.0);
}

struct NumberCase {
    const char* label;
    const char* symbol;
    InputValue value;
    double si;
};

TEST(Solve, NumberInputsInSi) {
    // 20 degC gives two results depending on the kind: a temperature is shifted to 293.15 K, while
    // a difference stays 20 K.
    const NumberCase cases[] = {
        {"celsius", "T", t("20 degC"), 293.15},
        {"celsius difference", "dT", t("20 degC"), 20.0},
        {"bare number in SI unit", "T", InputValue::integer(300), 300.0},
        {"plain with spaces", "k", t("1 000"), 1000.0},
        {"plain fraction", "k", t("3/4"), 0.75},
        {"plain exponent", "k", t("2e3"), 2000.0},
        {"plain bool", "k", InputValue::boolean(true), 1.0},
        {"integer kind whole", "n", InputValue::floating(3.0), 3.0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.label);
        // V and R are there so that the request solves; the input under test is given third, which
        // is why it is looked up at index 2.
        Answer a = run_solve(model(), "ohm", {{"V", t("10 V")}, {"R", t("5 ohm")}, {c.symbol, c.value}});
        ASSERT_EQ(a.outcome, "SOLVED") << a.message;
        // ASSERT guards the index below, at the price of ending the whole test at the first row
        // that fails.
        ASSERT_EQ(a.si.size(), 3u);
        EXPECT_EQ(a.si[2].symbol, c.symbol);
        EXPECT_DOUBLE_EQ(a.si[2].value, c.si);
    }
}

// A prefix folds into the typed decimal, text or number alike. python3: float(Decimal("0.47e-6"))
// and float(Decimal("10e-6")), where 0.47 * 1e-6 and 10 * 1e-6 are 4.6999999999999995e-07 and
// 9.999999999999999e-06.
TEST(Solve, PrefixedInputsAreTheTypedDecimals) {
    const Answer a = run_solve(model(), "ohm", {{"V", t("0.47 uV")}, {"R", t("10 uohm")}});
    ASSERT_EQ(a.outcome, "SOLVED") << a.message;
    ASSERT_EQ(a.si.size(), 2u);
    // Compared exactly on purpose: a tolerance would also accept 0.47 * 1e-6, the neighbouring
    // double that this test is meant to rule out.
    EXPECT_EQ(a.si[0].value, 4.7e-07);
    EXPECT_EQ(a.si[1].value, 1e-05);
}

// The solve keeps the quantity texts it last read; one text read before as a
// resistance is refused as a voltage, and read again after as a resistance.
TEST(Solve, TextReadAsOneKindIsReadAfreshAsAnother) {
    const auto divider = [](const char* vin) {
        return run_solve(model(), "divider", {{"Vin", t(vin)}, {"R1", t("1 kohm")}, {"R2", t("2 kohm")}});
    };
    // The order of the three calls is the test. The first reads "1 kohm" as R1, the second offers
    // the same text as Vin, and the third shows that the refusal did not spoil the reading of R1,
    // still 1000.
    ASSERT_EQ(divider("12 V").outcome, "SOLVED");
    const Answer wrong = divider("1 kohm");
    EXPECT_EQ(wrong.outcome, "INVALID_INPUT");
    EXPECT_EQ(wrong.message, "Vin is a voltage: its unit must be like V, not 'kohm'.");
    const Answer again = divider("12 V");
    ASSERT_EQ(again.si.size(), 3u);
    EXPECT_EQ(again.si[1].value, 1000.0);
}

TEST(Solve, FormulaOutput) {
    // The run entry does not handle this key, so the value comes from the output's expression: 10
    // * 5^-1 = 2. It also satisfies the procedure's equation, as 2 * 5 = 10. The unit comes from
    // the output's kind.
    Answer a = run_solve(model(), "ohm", {{"V", t("10 V")}, {"R", t("5 ohm")}});
    ASSERT_EQ(a.outcome, "SOLVED");
    EXPECT_EQ(a.value, 2.0);
    EXPECT_EQ(a.unit, "A");
    ASSERT_EQ(a.values.size(), 1u);
    EXPECT_EQ(a.values[0].unit, "A");
}

TEST(Solve, MissingRunEntryIsDefect) {
    SubjectModel m = make_test_model();
    // The divider is native and has no expression to fall back on, so inputs that normally solve
    // end in an internal error.
    m.run = nullptr;
    Answer a = run_solve(m, "divider", {{"Vin", t("12 V")}, {"R1", t("1 kohm")}, {"R2", t("2 kohm")}});
    EXPECT_EQ(a.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(a.message, internal_error_message);
}

}  // namespace
}  // namespace tn

namespace tn {
namespace {

TEST(Solve, ProceduresBeforeRelations) {
    SubjectModel m = make_test_model();
    Relation shadowed;
    shadowed.key = "divider";
    Relation own;
    own.key = "rel";
    // The model holds its pack as const, so the pack is copied, changed and put back as a new
    // shared object. The first relation takes the divider's key and must not hide the procedure;
    // the second has a key of its own.
    Pack pack = *m.pack;
    pack.relations = {shadowed, own};
    m.pack = std::make_shared<const Pack>(std::move(pack));
    Answer procedure =
        run_solve(m, "divider", {{"Vin", t("12 V")}, {"R1", t("1 kohm")}, {"R2", t("2 kohm")}});
    EXPECT_EQ(procedure.outcome, "SOLVED");
    EXPECT_EQ(procedure.value, 8.0);
    Answer relation = run_solve(m, "rel", {});
    // The relation is empty, so its result is left open. The check is just that the key was found.
    EXPECT_NE(relation.message, "unknown capability 'rel'");
}

}  // namespace
}  // namespace tn

namespace tn {
namespace {

struct FormulaCase {
    const char* key;
    double x;
    const char* outcome;
    const char* message;
};

TEST(Solve, FormulaOutputChecks) {
    const std::string internal(internal_error_message);
    const std::string failed(failed_check_message);
    // Traced by row: -1 * 0 gives -0.0; 3 * 1e-200 * 1e-200 is 3e-400, which underflows to zero,
    // and the message names the power of ten; the square root of -4 is not real; 0^-1 has no
    // finite value; and y = 5 fails an equation that demands 6.
    const FormulaCase cases[] = {
        {"negated", 0.0, "SOLVED", ""},
        {"tiny", 3.0, "INVALID_INPUT",
         "tiny: with these inputs, y comes out at about 1e-400, smaller than the smallest number this "
         "program can "
         "represent (about 1e-308): it is effectively zero."},
        {"root", -4.0, "INVALID_INPUT", "root: y has no real value for these inputs."},
        {"reciprocal", 0.0, "INTERNAL_ERROR", internal.c_str()},
        {"no_formula", 0.0, "INTERNAL_ERROR", internal.c_str()},
        {"off_by_one", 5.0, "INTERNAL_ERROR", failed.c_str()},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(c.key);
        Answer a = run_solve(model(), c.key, {{"x", InputValue::floating(c.x)}});
        EXPECT_EQ(a.outcome, c.outcome);
        EXPECT_EQ(a.message, c.message);
        if (a.outcome == "SOLVED") {
            ASSERT_TRUE(a.value.has_value());
            // -0.0 == 0.0 is true, so this line alone would not notice a negative zero; the sign
            // bit has to be checked as well.
            EXPECT_EQ(*a.value, 0.0);
            EXPECT_FALSE(std::signbit(*a.value));  // -0.0 is stored as 0
        }
    }
}

}  // namespace
}  // namespace tn

namespace tn {
namespace {

// Each stage of a procedure's solve refuses before the next one runs: every
// request here would fail two stages, and the earlier stage's answer is the one given.
TEST(Solve, FirstRefusingStageAnswers) {
    // The first two rows hold the same pair of bad inputs in opposite order, and the answer
    // follows the order: an input's name check and its reading are done before the next input is
    // looked at. In the last row the internal error shows that the vector was read, since it is
    // the run entry that does not handle the key.
    const MessageCase cases[] = {
        {"not an input before an unreadable one",
         "divider",
         {{"zz", t("1")}, {"R1", t("abc")}},
         "INVALID_INPUT",
         "'zz' is not an input of divider. It takes: Vin (input voltage), R1 (top resistor), R2 (bottom "
         "resistor), mode (mode), bad (forces a failed check)."},
        {"unreadable before not an input",
         "divider",
         {{"R1", t("abc")}, {"zz", t("1")}},
         "INVALID_INPUT",
         "cannot read R1='abc': give a number and a unit of resistance (e.g. '3 ohm')."},
        {"missing before a fraction",
         "ohm",
         {{"V", t("10 V")}, {"n", InputValue::floating(2.5)}},
         "NEEDS_INPUT",
         "ohm needs R (resistance). Example: ."},
        {"fraction before a failed condition",
         "ohm",
         {{"V", t("10 V")}, {"R", t("0 ohm")}, {"n", InputValue::floating(2.5)}},
         "INVALID_INPUT",
         "Ohm's law: n must be a whole number."},
        {"a type the coercion cannot read",
         "summed",
         {{"v", InputValue::integer(5)}},
         "INVALID_INPUT",
         "v: expected a vector, got 5."},
        {"read vector, then the run",
         "summed",
         {{"v", t("1, 2")}},
         "INTERNAL_ERROR",
         internal_error_message.data()},
    };
    expect_outcomes(cases);
}

TEST(Solve, ModelWithoutPackKnowsNoCapability) {
    const SubjectModel empty;
    // The test pack has both keys, so it is the absent pack that makes them unknown here.
    for (const char* key : {"divider", "ohm"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(run_solve(empty, key, {}).message, fmt::format("unknown capability '{}'", key));
        Answer a;
        // Called directly as well, so that its own handling of a model without a pack is covered
        // and not just the answer given by solve.
        solve_procedure(a, empty, key, {});
        EXPECT_EQ(a.outcome, "INVALID_INPUT");
        EXPECT_EQ(a.message, fmt::format("unknown capability '{}'", key));
    }
}

}  // namespace
}  // namespace tn
