// The route of a request that names a relation: one unknown solved from inputs with units, the
// refusals before solving, failures of the evaluation as sentences, defaults for symbols left out,
// a relation whose dimensions disagree never trusted, and a cancellation that leaves few digits.
#include "engine/relation_route.hpp"

#include <gtest/gtest.h>

#include "pack/pack.hpp"
#include "relation_fixtures.hpp"

namespace tn {
namespace {

using namespace tn::testing;

// Runs solve_relation_route on typed or floating inputs and checks the Answer it fills: outcome,
// message, value, SI inputs and display rows. The route resolves names to symbols, reads units
// through the pack, applies defaults, picks the unknown and then evaluates the relation. Refusals
// can come before the evaluation, from it, or from the checks on its result. Messages are mostly
// compared in full, so a changed description, unit or symbol order in the fixtures changes the
// expected text here.
std::vector<NamedInput> texts(std::initializer_list<std::pair<const char*, const char*>> items) {
    std::vector<NamedInput> out;
    for (const auto& [name, text] : items) out.push_back(NamedInput{name, InputValue::text(text)});
    return out;
}

// Starts from a fresh Answer on each call, so no field can be left over from an earlier case.
// Without a target the route itself has to find the unknown.
Answer route(const Relation& relation, const std::vector<NamedInput>& inputs,
             std::optional<std::string> target = std::nullopt) {
    Answer answer;
    solve_relation_route(answer, sample_pack(), relation, inputs, target);
    return answer;
}

// y = T, with T defaulted; T of the kind given (temperature or its difference).
Relation default_relation(const char* kind, std::optional<std::string> assumption) {
    Relation r;
    r.key = "copy";
    r.name = "Copy";
    r.lhs = "y";
    r.symbols = {symbol_of("y", kind), symbol_of("T", kind)};
    // The default is kept in its own unit, so the kind decides how 20 degC becomes kelvin. The
    // symbol T must stay at index 1 for this line to reach it.
    r.symbols[1].default_value = SymbolDefault{20.0, "degC", std::move(assumption), {}};
    r.forms["y"].push_back(form_of(var("T")));
    // The inverse form lets the same relation be solved for T, which shows that a default does not
    // take the target's place.
    r.forms["T"].push_back(form_of(var("y")));
    r.residual_terms = {var("y"), neg(var("T"))};
    r.dimensions_consistent = true;
    return r;
}

TEST(RelationRoute, SolvesForTheOneUnknown) {
    // The first input is named by its kind and the second by its symbol; both ways must lead to
    // the same relation symbols. In SI units the product is 0.002 * 4700 = 9.4.
    const Answer a = route(ohm_relation(), texts({{"current", "2 mA"}, {"R", "4.7 kohm"}}));
    EXPECT_EQ(a.outcome, "SOLVED");
    EXPECT_EQ(a.message, "");
    ASSERT_TRUE(a.value.has_value());
    EXPECT_DOUBLE_EQ(*a.value, 9.4);
    EXPECT_EQ(a.unit, "V");
    EXPECT_EQ(a.target, "V");
    EXPECT_EQ(a.solved_for, "V");
    ASSERT_EQ(a.si.size(), 2u);
    EXPECT_EQ(a.si[0].symbol, "I");  // stored under the symbol the kind names
    EXPECT_EQ(a.si[0].value, 0.002);
    EXPECT_EQ(a.si[1].symbol, "R");
    EXPECT_EQ(a.si[1].value, 4700.0);
    // The single result goes into value, and this list stays empty.
    EXPECT_TRUE(a.values.empty());
    EXPECT_EQ(a.phrase, "voltage");
    EXPECT_EQ(a.name, "Ohm's law");
    EXPECT_EQ(a.equation, "V = I*R");
    ASSERT_EQ(a.rows.size(), 2u);
    // Rows keep the text as typed, 2 mA, next to the SI unit A, while si holds the converted
    // 0.002.
    EXPECT_EQ(a.rows[0].text, "2 mA");
    EXPECT_EQ(a.rows[0].unit, "A");
    EXPECT_EQ(a.rows[1].text, "4.7 kohm");
}

// The inputs are the typed decimals: 10 * 1e-6 would be 9.999999999999999e-06 and I R then
// 4.699999999999999, where python3's Decimal("10e-6") * Decimal("0.47e6") is exactly 4.7.
TEST(RelationRoute, PrefixedInputsAreTheTypedDecimals) {
    const Answer a = route(ohm_relation(), texts({{"current", "10 uA"}, {"R", "0.47 Mohm"}}));
    EXPECT_EQ(a.outcome, "SOLVED");
    ASSERT_EQ(a.si.size(), 2u);
    // Compared exactly on purpose: a tolerant comparison would also accept the product of 10 and
    // 1e-6, which is one rounding step away from 1e-05.
    EXPECT_EQ(a.si[0].value, 1e-05);
    EXPECT_EQ(a.si[1].value, 470000.0);
    EXPECT_EQ(a.value, 4.7);
}

TEST(RelationRoute, NamedTarget) {
    // The target, too, may be given by its kind; solved_for then holds the symbol R, and 12 / 3
    // gives 4.
    const Answer a = route(ohm_relation(), texts({{"V", "12 V"}, {"I", "3 A"}}), "resistance");
    EXPECT_EQ(a.outcome, "SOLVED");
    EXPECT_EQ(a.solved_for, "R");
    EXPECT_DOUBLE_EQ(a.value.value_or(0.0), 4.0);
}

// One row of the refusal table. The outcome and message are views that own no text, so any string
// they refer to must outlive the table; the long messages are therefore named locals rather than
// temporaries.
struct RefusalCase {
    const char* name;
    std::vector<NamedInput> inputs;
    std::optional<std::string> target;
    std::string_view outcome;
    std::string_view message;
};

TEST(RelationRoute, RefusalsBeforeSolving) {
    // The name has 201 characters and the message shows 200 of them followed by an ellipsis, so an
    // overlong name cannot flood the answer.
    const std::string long_text(201, 'Q');
    const std::string cut = std::string(200, 'Q') + "\u2026";
    const std::string long_input_message =
        "'" + cut +
        "' is not an input of ohms_law. It takes: V (voltage, V), I (current, A), R (resistance, ohm).";
    const std::string long_target_message =
        "target '" + cut +
        "' is not a quantity of ohms_law. It has: V (voltage, V), I (current, A), R (resistance, "
        "ohm).";
    const RefusalCase cases[] = {
        {"unknown input of 201 characters", texts({{long_text.c_str(), "1 V"}}), std::nullopt,
         "INVALID_INPUT", long_input_message},
        {"unknown target of 201 characters", texts({{"I", "1 A"}}), long_text, "INVALID_INPUT",
         long_target_message},
        {"unknown input", texts({{"Z", "1 V"}}), std::nullopt, "INVALID_INPUT",
         "'Z' is not an input of ohms_law. It takes: V (voltage, V), I (current, A), R (resistance, ohm)."},
        {"unknown target", texts({{"I", "1 A"}}), "Q", "INVALID_INPUT",
         "target 'Q' is not a quantity of ohms_law. It has: V (voltage, V), I (current, A), R (resistance, "
         "ohm)."},
        {"target given", texts({{"V", "1 V"}}), "V", "INVALID_INPUT",
         "V is given as an input and asked for as the target."},
        {"all given", texts({{"V", "1 V"}, {"I", "1 A"}, {"R", "1 ohm"}}), std::nullopt, "INVALID_INPUT",
         "every quantity of ohms_law is given; leave out the one to compute (or pass target=)."},
        {"wrong unit", texts({{"resistance", "5 V"}}), std::nullopt, "INVALID_INPUT",
         "resistance is a resistance: its unit must be like ohm, not 'V'."},
        {"unreadable", texts({{"R", "abc"}}), std::nullopt, "INVALID_INPUT",
         "cannot read R='abc': give a number and a unit of resistance (e.g. '3 ohm')."},
        {"one missing, lhs chosen", texts({{"I", "1 A"}}), std::nullopt, "NEEDS_INPUT",
         "ohms_law needs R (resistance, ohm). Example: solve('ohms_law', I='... A', R='... ohm')."},
        {"two missing",
         {},
         std::nullopt,
         "NEEDS_INPUT",
         "ohms_law needs I (current, A), R (resistance, ohm). Example: solve('ohms_law', I='... A', R='... "
         "ohm')."},
        {"one missing besides the target", texts({{"V", "1 V"}}), "I", "NEEDS_INPUT",
         "ohms_law needs R (resistance, ohm). Example: solve('ohms_law', V='... V', R='... ohm')."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = route(ohm_relation(), c.inputs, c.target);
        EXPECT_EQ(a.outcome, c.outcome);
        EXPECT_EQ(a.message, c.message);
        // A refusal must leave the value unset, so that a caller cannot mistake a number for a
        // result.
        EXPECT_FALSE(a.value.has_value());
    }
}

TEST(RelationRoute, NoLhsAmongTheUnknownsAsksForAll) {
    Relation r = ohm_relation();
    // The lhs is now itself an input, so it cannot serve as the unknown. With two symbols open and
    // no target, the route cannot tell which one is wanted and lists both V and R.
    r.lhs = "I";
    const Answer a = route(r, texts({{"I", "1 A"}}));
    EXPECT_EQ(a.outcome, "NEEDS_INPUT");
    EXPECT_EQ(a.message,
              "ohms_law needs V (voltage, V), R (resistance, ohm). Example: solve('ohms_law', V='... V', "
              "R='... ohm').");
}

TEST(RelationRoute, FailuresOfTheEvaluation) {
    // The sign rule of R is broken by an input, so the message quotes it as typed, -5 kohm, rather
    // than as -5000 ohm.
    const Answer negative = route(ohm_relation(), texts({{"I", "1 A"}, {"R", "-5 kohm"}}));
    EXPECT_EQ(negative.outcome, "INVALID_INPUT");
    EXPECT_EQ(negative.message,
              "Ohm's law: resistance (R) must be greater than zero, but it was given as -5 kohm. "
              "Check this input.");
    // The unknown and the SI inputs are filled in even though the solve failed, so a caller can
    // show what was attempted.
    EXPECT_EQ(negative.solved_for, "V");
    ASSERT_EQ(negative.si.size(), 2u);
    EXPECT_EQ(negative.si[1].value, -5000.0);

    // A dimensionless input needs no unit. Both roots of x**2 = 9 are listed in the unit of x, in
    // the order of the forms.
    const Answer two = route(square_relation("any"), texts({{"a", "9"}}));
    EXPECT_EQ(two.outcome, "AMBIGUOUS");
    EXPECT_EQ(two.message,
              "Square: these inputs allow 2 values of voltage (x): 3 V, -3 V. The formula alone cannot "
              "choose between them; use a capability or a condition that tells them apart.");

    // The square root of -9 is not real, so neither form gives a value.
    const Answer none = route(square_relation("any"), texts({{"a", "-9"}}));
    EXPECT_EQ(none.outcome, "INVALID_INPUT");
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the sentence and leaves its ending free.
    EXPECT_EQ(none.message.rfind("Square: with these inputs, no real value of voltage (x) satisfies", 0), 0u);
}

TEST(RelationRoute, DefaultsFillTheSymbolsLeftOut) {
    struct Case {
        const char* kind;
        std::optional<std::string> assumption;
        double value;
        std::string_view assumption_text, raw;
    };
    // The same 20 degC becomes 20 + 273.15 = 293.15 K as a temperature but stays 20 K as a
    // difference, where the offset must not be added. Without an assumption text, the list falls
    // back to the symbol's name and the row shows the bare prefix.
    const Case cases[] = {
        {"temperature", std::string("room temperature"), 293.15, "room temperature",
         "default: room temperature"},
        {"temperature_difference", std::nullopt, 20.0, "default T", "default: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // No inputs at all: the default fills T, which leaves y as the one unknown.
        const Answer a = route(default_relation(c.kind, c.assumption), {});
        EXPECT_EQ(a.outcome, "SOLVED");
        EXPECT_DOUBLE_EQ(a.value.value_or(0.0), c.value);
        ASSERT_EQ(a.si.size(), 1u);
        EXPECT_EQ(a.si[0].symbol, "T");
        EXPECT_EQ(a.assumptions, std::vector<std::string>{std::string(c.assumption_text)});
        ASSERT_EQ(a.rows.size(), 1u);
        EXPECT_EQ(a.rows[0].text, c.raw);
    }
    // never to the target, nor over an input
    const Answer target = route(default_relation("temperature", std::nullopt), texts({{"y", "300 K"}}), "T");
    // T is the target here, so its default is set aside and T = y = 300. Filling it in would have
    // left nothing to solve.
    EXPECT_EQ(target.outcome, "SOLVED");
    EXPECT_DOUBLE_EQ(target.value.value_or(0.0), 300.0);
    EXPECT_TRUE(target.assumptions.empty());
    const Answer given = route(default_relation("temperature", std::nullopt), texts({{"T", "10 K"}}));
    // The typed 10 K wins over the default, which would have given 293.15.
    EXPECT_DOUBLE_EQ(given.value.value_or(0.0), 10.0);
}

TEST(RelationRoute, SituationAndTrust) {
    Relation r = ohm_relation();
    r.assumptions = {"ideal resistor"};
    // Requirements are joined into one assumption after the relation's own, with underscores shown
    // as spaces: series_circuit reads as series circuit.
    r.requirements = {"series_circuit", "dc"};
    const Answer a = route(r, texts({{"I", "1 A"}, {"R", "2 ohm"}}));
    EXPECT_EQ(a.assumptions,
              (std::vector<std::string>{"ideal resistor", "the situation is: series circuit, dc"}));

    // The inputs are the same as above, so the flag alone turns a solved answer into an error. The
    // value is withheld, while the unit of the unknown is still reported.
    r.dimensions_consistent = false;
    const Answer untrusted = route(r, texts({{"I", "1 A"}, {"R", "2 ohm"}}));
    EXPECT_EQ(untrusted.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(untrusted.message, "");
    EXPECT_FALSE(untrusted.value.has_value());
    EXPECT_EQ(untrusted.unit, "V");
}

// x = a - b for nearly equal a and b: only the leading digits of x survive.
Relation difference_relation(const char* kind) {
    Relation r;
    r.key = "difference";
    r.name = "Difference";
    r.lhs = "x";
    // The description gap is the word the messages use for x; a and b have none.
    r.symbols = {symbol_of("x", kind, "any", "gap"), symbol_of("a", kind), symbol_of("b", kind)};
    r.forms["x"].push_back(form_of(ExprNode::sum({var("a"), neg(var("b"))})));
    // The terms x, -a and b sum to zero when x = a - b.
    r.residual_terms = {var("x"), neg(var("a")), var("b")};
    r.dimensions_consistent = true;
    return r;
}

TEST(RelationRoute, CancellationLeavesFewCertainDigits) {
    struct Case {
        const char* kind;
        double a;
        std::string_view message;
    };
    // Near 1 a double is good to about 1e-16. A difference of 1e-12 stands some four powers of ten
    // above that and one of 1e-14 only two, so the first keeps a few digits that can be shown and
    // the other none worth showing. The middle row repeats the first with a dimensionless kind,
    // whose unit 1 is left out of the text.
    const Case cases[] = {
        {"voltage", 1.000000000001,
         "Difference: with these inputs only about 2 significant digits of gap (x) are certain (nearly equal "
         "quantities cancel in the formula): gap \u2248 1e-12 V. Give the inputs with more significant "
         "digits, or "
         "check that they are not almost equal by mistake."},
        {"dimensionless", 1.000000000001,
         "Difference: with these inputs only about 2 significant digits of gap (x) are certain (nearly equal "
         "quantities cancel in the formula): gap \u2248 1e-12. Give the inputs with more significant digits, "
         "or "
         "check that they are not almost equal by mistake."},
        {"voltage", 1.00000000000001,
         "Difference: with these inputs gap (x) cannot be computed reliably: nearly equal quantities cancel "
         "in the "
         "formula. Give the inputs with more significant digits, or check that they are not almost equal by "
         "mistake."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Floating inputs hand over the doubles directly, without a unit or any text to parse.
        const Answer a = route(difference_relation(c.kind), {NamedInput{"a", InputValue::floating(c.a)},
                                                             NamedInput{"b", InputValue::floating(1.0)}});
        EXPECT_EQ(a.outcome, "OUT_OF_SCOPE");
        EXPECT_EQ(a.message, c.message);
        EXPECT_EQ(a.solved_for, "x");
        EXPECT_EQ(a.si.size(), 2u);
        // The approximate figure appears in the message alone; value stays empty so that it is not
        // used as a full result.
        EXPECT_FALSE(a.value.has_value());
    }
    // Not dimensionally consistent: the digit check is skipped and the answer is never trusted.
    Relation r = difference_relation("voltage");
    r.dimensions_consistent = false;
    // Same numbers as the first case above, so the different outcome comes from the flag and not
    // from the cancellation.
    const Answer a = route(r, {NamedInput{"a", InputValue::floating(1.000000000001)},
                               NamedInput{"b", InputValue::floating(1.0)}});
    EXPECT_EQ(a.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(a.message, "");
}

}  // namespace
}  // namespace tn
