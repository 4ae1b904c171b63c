// The answer builders: the residual that decides between solved and a failed check, what a failed
// answer keeps to say which computation it was, the primary value, the order of the rows, and the
// refusal messages with an overlong unit cut at 200 code points.
#include "engine/answer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "solve_test_pack.hpp"

namespace tn {
namespace {

using test::make_test_pack;

// The reference points into the pack, so the pack must outlive every use of it; front() also needs
// at least one procedure there.
const Procedure& divider(const Pack& pack) {
    return pack.procedures.front();
}

// Puts a text value ahead of Vout, so a builder that took the first value as the primary, instead
// of the one the procedure names, would fail the tests below.
std::vector<AnswerValue> divider_values(JsonValue primary) {
    std::vector<AnswerValue> v;
    v.push_back(AnswerValue{"ratio", JsonValue::string("two thirds"), ""});
    v.push_back(AnswerValue{"Vout", std::move(primary), "V"});
    return v;
}

// Fixes everything but the primary value and the residual. The single input Vin goes in as an SI
// value, as an entry of the row order and as a row's number, which is why the tests expect exactly
// one si entry and one row.
Answer solved_with(const Pack& pack, const Procedure& p, JsonValue primary, double residual) {
    return solved_answer(p, divider_values(std::move(primary)), residual, {{"Vin", 12.0}}, {"Vin"},
                         {{"Vin", 12.0}}, {}, pack);
}

struct ResidualCase {
    const char* label;
    double residual;
    bool solved;
};

TEST(SolvedAnswer, ResidualDecidesOutcome) {
    const Pack pack = make_test_pack();
    // The limit is inclusive: 1e-9 still passes and 1.0000000001e-9 does not. NaN compares false
    // with everything, so a check written as "fail if residual > 1e-9" would let it through; this
    // case holds the builder to accepting only what is known to be within the limit.
    const ResidualCase cases[] = {
        {"zero", 0.0, true},
        {"exactly 1e-9", 1e-9, true},
        {"just above", 1.0000000001e-9, false},
        {"nan", std::numeric_limits<double>::quiet_NaN(), false},
        {"infinity", std::numeric_limits<double>::infinity(), false},
    };
    for (const ResidualCase& c : cases) {
        SCOPED_TRACE(c.label);
        Answer a = solved_with(pack, divider(pack), JsonValue::number(61), c.residual);
        EXPECT_EQ(a.outcome, c.solved ? "SOLVED" : "INTERNAL_ERROR");
        EXPECT_EQ(a.message, c.solved ? "" : failed_check_message);
        // After a failed check both the primary value and the list of values are withheld, so a
        // number that did not pass cannot reach the user.
        EXPECT_EQ(a.value, c.solved ? std::optional<double>(61.0) : std::nullopt);
        EXPECT_EQ(a.values.size(), c.solved ? 2u : 0u);
        // What describes the computation stays, so the user sees which one failed.
        EXPECT_EQ(a.unit, "V");
        EXPECT_EQ(a.solved_for, "Vout");
        EXPECT_EQ(a.target, "Vout");
        EXPECT_EQ(a.name, "Voltage divider");
        EXPECT_EQ(a.phrase, "output voltage");
        EXPECT_EQ(a.assumptions, std::vector<std::string>{"no load"});
        ASSERT_EQ(a.si.size(), 1u);
        ASSERT_EQ(a.rows.size(), 1u);
        EXPECT_EQ(a.rows[0].unit, "V");
    }
}

struct PrimaryCase {
    const char* label;
    JsonValue primary;
};

// The residual is 0 throughout, so only the type or size of the primary is at stake. 1e999 is a
// valid JSON number by its text but becomes infinity as a double. In each case value stays empty
// while both entries remain in values, and the outcome is still SOLVED.
TEST(SolvedAnswer, PrimaryValueCountsOnlyWhenFiniteNumber) {
    const Pack pack = make_test_pack();
    const PrimaryCase cases[] = {
        {"text", JsonValue::string("8")},
        {"bool", JsonValue::boolean(true)},
        {"list", JsonValue::array({JsonValue::number(8)})},
        {"past the range", JsonValue::number_text("1e999")},
    };
    for (const PrimaryCase& c : cases) {
        SCOPED_TRACE(c.label);
        Answer a = solved_with(pack, divider(pack), c.primary, 0.0);
        EXPECT_EQ(a.outcome, "SOLVED");
        EXPECT_FALSE(a.value.has_value());
        EXPECT_EQ(a.values.size(), 2u);
    }
}

TEST(SolvedAnswer, MissingPrimaryAndUnitOfKind) {
    const Pack pack = make_test_pack();
    // A copy, because the kind and the primary are changed below and the pack's own procedure must
    // stay as it was.
    Procedure p = divider(pack);
    // An empty list of values is no error: the residual alone makes this SOLVED, just without a
    // primary value.
    Answer missing = solved_answer(p, {}, 0.0, {}, {}, {}, {}, pack);
    EXPECT_EQ(missing.outcome, "SOLVED");
    EXPECT_FALSE(missing.value.has_value());

    p.outputs[0].kind = "number";
    EXPECT_EQ(solved_answer(p, {}, 0.0, {}, {}, {}, {}, pack).unit, "");
    p.primary = "ratio";  // kind "text": the pack lists no such kind
    Answer text = solved_answer(p, {}, 0.0, {}, {}, {}, {}, pack);
    EXPECT_EQ(text.unit, "");
    EXPECT_EQ(text.phrase, "output voltage");  // the first output's meaning, not the primary's
}

TEST(SolvedAnswer, RowsNumbersThenDeclaredTextsThenSortedRest) {
    const Pack pack = make_test_pack();
    const Procedure& p = divider(pack);
    // The texts arrive as zeta, Alpha, mode, beta. The numbers come first, in the order of the
    // list {"R2", "zz"}; mode then moves ahead of the other texts because it is declared, and the
    // rest are sorted by name.
    Answer a = solved_answer(p, {}, 0.0, {}, {"R2", "zz"}, {{"R2", 2000.0}, {"zz", 3.0}},
                             {{"zeta", "z"}, {"Alpha", "a"}, {"mode", "Ideal"}, {"beta", "b"}}, pack);
    const char* order[] = {"R2", "zz", "mode", "Alpha", "beta", "zeta"};
    // Stops the test here on a wrong count, since the loop and the checks after it index rows up
    // to 5.
    ASSERT_EQ(a.rows.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.rows[i].symbol, order[i]);
    }
    EXPECT_EQ(a.rows[0].unit, "ohm");
    EXPECT_EQ(a.rows[0].value, 2000.0);
    EXPECT_EQ(a.rows[1].unit, "");  // no declared input
    EXPECT_EQ(a.rows[2].text, "Ideal");
    // A text row carries NaN as its number; isnan is needed because NaN never equals itself.
    EXPECT_TRUE(std::isnan(a.rows[2].value));
}

TEST(AnswerBuilders, Messages) {
    const Pack pack = make_test_pack();
    Answer unreadable =
        unreadable_quantity_answer(InputValue::text("abc"), pack.kinds.at("resistance"), "R1");
    // Text input is quoted in the message, while the integer in the next case appears bare as
    // dT=5.
    EXPECT_EQ(unreadable.outcome, "INVALID_INPUT");
    EXPECT_EQ(unreadable.message,
              "cannot read R1='abc': give a number and a unit of resistance (e.g. '3 ohm').");
    // The kind's underscore is printed as a space: temperature_difference reads "temperature
    // difference".
    Answer spaced =
        unreadable_quantity_answer(InputValue::integer(5), pack.kinds.at("temperature_difference"), "dT");
    EXPECT_EQ(spaced.message,
              "cannot read dT=5: give a number and a unit of temperature difference (e.g. '3 K').");

    // One character over the limit of 200: the first 200 are kept and an ellipsis takes the place
    // of the last.
    Answer long_unit = wrong_unit_answer("R1", pack.kinds.at("resistance"), std::string(201, 'A'));
    EXPECT_EQ(long_unit.message,
              "R1 is a resistance: its unit must be like ohm, not '" + std::string(200, 'A') + "\u2026'.");

    // The caller passes only the bare reason; the builder puts the procedure's name in front and
    // the full stop at the end.
    Answer refused = invalid_input_answer(divider(pack), {{"Vin", 12.0}}, "R2 must be positive");
    EXPECT_EQ(refused.outcome, "INVALID_INPUT");
    EXPECT_EQ(refused.message, "Voltage divider: R2 must be positive.");
    EXPECT_EQ(refused.solved_for, "Vout");
    EXPECT_EQ(refused.si.size(), 1u);
    // Unlike solved_answer, which fills both, a refusal sets solved_for but leaves target empty.
    EXPECT_FALSE(refused.target.has_value());

    Answer internal = internal_error_answer();
    EXPECT_EQ(internal.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(internal.message,
              "Internal error: this is a defect in the engine, not a property of your question. Please "
              "report it with "
              "the question.");
}

TEST(AnswerBuilders, ValuesFromOutputsTakeUnitOfDeclaredKind) {
    const Pack pack = make_test_pack();
    std::vector<OutputEntry> entries;
    entries.push_back({"Vout", JsonValue::number(8)});
    // An output without a known unit is kept with an empty one, not dropped, so the result has as
    // many values as there were entries.
    entries.push_back({"extra", JsonValue::number(1)});
    auto values = answer_values_from_outputs(std::move(entries), divider(pack), pack);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].symbol, "Vout");
    EXPECT_EQ(values[0].unit, "V");
    // Compares the number's JSON text, so a change of form such as 8.0 would fail here too.
    EXPECT_EQ(values[0].value.number_text(), "8");
    EXPECT_EQ(values[1].unit, "");
}

}  // namespace
}  // namespace tn
