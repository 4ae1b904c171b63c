// Evaluating a Boolean expression and the equivalence of two: values and refusals in the order they
// are met, the first row where two expressions differ (up to the last of 4096 rows at twelve
// variables), and checks that test a claimed answer instead of trusting it.
#include <gtest/gtest.h>

#include <string>

#include "logic/logic_procedures.hpp"
#include "logic_test_support.hpp"
#include "support/procedure_support.hpp"

namespace {

using logic_test::AnswerCase;
using logic_test::expect_answers;

// Expands to two initialisers, the outcome and the message, so one use fills the last two places
// of a table row. The message is built by joining adjacent literals, so the argument must itself
// be a string literal, without the closing full stop that the macro adds.
#define EVALUATE_REFUSED(text) "INVALID_INPUT", "Evaluate a Boolean expression: " text "."

// Rows with two faults pin which one is reported: an unreadable expression hides the bad A=7, and
// A=3 is refused before the missing B is noticed. Range checks cover names the expression never
// uses, so Z=5 is refused while Z=0 is ignored. The parity rows also show that commas, semicolons
// and plain spaces all separate assignments.
TEST(BooleanEvaluate, ValuesAndRefusalsInOrder) {
    // Each row holds a label, the JSON members of the inputs, the expected outcome and the
    // expected values or message. The inputs need the j delimiter wherever a closing parenthesis
    // is directly followed by a quote, as in the first row, because a plain raw string would end
    // there.
    const AnswerCase cases[] = {
        {"worked", R"j("expression":"A AND (B OR NOT C)","values":"A=1, B=0, C=0")j", "SOLVED", "value=1.0"},
        {"postfix", R"("expression":"A·B' + C","values":"A=1, B=0, C=0")", "SOLVED", "value=1.0"},
        {"complemented xor", R"("expression":"(A XOR B)'","values":"A=1, B=1")", "SOLVED", "value=1.0"},
        {"odd parity of three", R"("expression":"A ^ B ^ C","values":"A=1; B=1; C=1")", "SOLVED",
         "value=1.0"},
        {"even parity", R"("expression":"A ^ B ^ C","values":"A=1 B=1 C=0")", "SOLVED", "value=0.0"},
        {"unused name ignored", R"("expression":"A","values":"A=1, Z=0")", "SOLVED", "value=1.0"},
        {"constants need no values", R"("expression":"1 AND 0","values":"x=1")", "SOLVED", "value=0.0"},
        {"last value counts", R"("expression":"A","values":"A=1, A=0")", "SOLVED", "value=0.0"},
        {"missing value", R"("expression":"A AND B","values":"A=1")", EVALUATE_REFUSED("give a value for B")},
        {"two missing, sorted", R"("expression":"C AND B AND A","values":"A=1")",
         EVALUATE_REFUSED("give a value for B, C")},
        {"bad value", R"("expression":"A AND B","values":"A=1, B=2")", EVALUATE_REFUSED("B must be 0 or 1")},
        {"unused bad value", R"("expression":"A","values":"A=1, Z=5")", EVALUATE_REFUSED("Z must be 0 or 1")},
        {"expression before values", R"("expression":"A $","values":"A=7")",
         EVALUATE_REFUSED("cannot read the Boolean expression at ' $'")},
        {"bad value before missing", R"("expression":"A AND B","values":"A=3")",
         EVALUATE_REFUSED("A must be 0 or 1")},
    };
    expect_answers("boolean_evaluate", cases);
}

#define EQUIVALENCE_REFUSED(text) "INVALID_INPUT", "Equivalence of two Boolean expressions: " text "."

// Rows count up with the first sorted name as the highest bit, and the lowest differing row is the
// one reported. For A against B that is row 1, A=0, B=1, not row 2, A=1, B=0. Names are pooled
// from both expressions: A against A AND B still assigns B, and seven names plus six others exceed
// the limit of twelve although neither side does alone.
TEST(BooleanEquivalence, FirstDifferingRow) {
    const AnswerCase cases[] = {
        {"De Morgan", R"("expression1":"(A·B)'","expression2":"A' + B'")", "SOLVED",
         R"(equivalent=true counterexample="none")"},
        {"absorption", R"("expression1":"A + A'·B","expression2":"A + B")", "SOLVED",
         R"(equivalent=true counterexample="none")"},
        {"or against xor", R"("expression1":"A + B","expression2":"A XOR B")", "SOLVED",
         R"(equivalent=false counterexample="A=1, B=1")"},
        {"two names", R"("expression1":"A","expression2":"B")", "SOLVED",
         R"(equivalent=false counterexample="A=0, B=1")"},
        {"a name of one side only", R"("expression1":"A","expression2":"A AND B")", "SOLVED",
         R"(equivalent=false counterexample="A=1, B=0")"},
        {"tautology inside", R"j("expression1":"A","expression2":"A AND (B OR NOT B)")j", "SOLVED",
         R"(equivalent=true counterexample="none")"},
        {"constants", R"("expression1":"1","expression2":"0")", "SOLVED",
         R"(equivalent=false counterexample="")"},
        {"constant and its complement", R"("expression1":"1","expression2":"NOT 0")", "SOLVED",
         R"(equivalent=true counterexample="none")"},
        {"upper case first", R"("expression1":"a","expression2":"B")", "SOLVED",
         R"(equivalent=false counterexample="B=0, a=1")"},
        {"first unreadable", R"("expression1":"A $","expression2":"B #")",
         EQUIVALENCE_REFUSED("cannot read the Boolean expression at ' $'")},
        {"second unreadable", R"("expression1":"A","expression2":"B +")",
         EQUIVALENCE_REFUSED("the Boolean expression ends too early")},
        {"thirteen names", R"("expression1":"A+B+C+D+E+F+G","expression2":"H+I+J+K+L+M")",
         EQUIVALENCE_REFUSED("at most 12 variables")},
    };
    expect_answers("boolean_equivalence", cases);
}

// Twelve names are allowed: the whole table of 4096 rows is compared, and the
// difference in the last row is found.
TEST(BooleanEquivalence, TwelveVariablesToTheLastRow) {
    // OR and NAND of the same names disagree at both ends of the table: row 0 gives 0 and 1, row
    // 4095 gives 1 and 0. Expecting all zeros shows that the earliest difference wins.
    const logic_test::Answer answer = logic_test::solve(
        "boolean_equivalence",
        R"("expression1":"A+B+C+D+E+F+G+H+I+J+K+L","expression2":"(A·B·C·D·E·F·G·H·I·J·K·L)' ")");
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
    EXPECT_EQ(
        answer.values,
        R"(equivalent=false counterexample="A=0, B=0, C=0, D=0, E=0, F=0, G=0, H=0, I=0, J=0, K=0, L=0")");
    // The AND is 1 only when all twelve names are 1, so it differs from the constant 0 in row 4095
    // alone; a scan stopping even one row short would call the two equivalent.
    const logic_test::Answer last = logic_test::solve(
        "boolean_equivalence", R"("expression1":"A·B·C·D·E·F·G·H·I·J·K·L","expression2":"0")");
    EXPECT_EQ(
        last.values,
        R"(equivalent=false counterexample="A=1, B=1, C=1, D=1, E=1, F=1, G=1, H=1, I=1, J=1, K=1, L=1")");
}

// Builds the inputs the check receives. The result of named_dict is dereferenced untested, so this
// relies on the dictionary being built.
tn::RuntimeValue pair(std::string_view first, std::string_view second) {
    return *ee::named_dict({{"expression1", tn::make_str(first)}, {"expression2", tn::make_str(second)}});
}

// The first argument is a runtime value rather than a bool so that a case can also claim something
// that is no truth value, such as a string.
tn::RuntimeValue claim(tn::RuntimeValue equivalent, std::string_view counterexample) {
    return *ee::named_dict(
        {{"equivalent", std::move(equivalent)}, {"counterexample", tn::make_str(counterexample)}});
}

// A wrong claim of either kind fails the check; a counterexample that lacks a variable too.
TEST(BooleanEquivalence, CheckTestsTheClaim) {
    const auto yes = tn::RuntimeValue::boolean(true);
    const auto no = tn::RuntimeValue::boolean(false);
    struct Case {
        const char* name;
        tn::RuntimeValue inputs, outputs;
        double residual;
    };
    // A residual of 0 accepts the claim and 1 rejects it. At A=1, B=1 the OR gives 1 and the XOR
    // 0, so that counterexample holds; at A=1, B=0 both give 1, so it proves nothing. The string
    // "true" is rejected even though A and A are equivalent.
    const Case cases[] = {
        {"true difference", pair("A + B", "A ^ B"), claim(no, "A=1, B=1"), 0},
        {"a row where they agree", pair("A + B", "A ^ B"), claim(no, "A=1, B=0"), 1},
        {"a variable missing", pair("A + B", "A ^ B"), claim(no, "A=1"), 1},
        {"false equivalence", pair("A + B", "A ^ B"), claim(yes, "none"), 1},
        {"true equivalence", pair("(A·B)'", "A' + B'"), claim(yes, "none"), 0},
        {"no truth value", pair("A", "A"), claim(tn::make_str("true"), "none"), 1},
        {"constants differ", pair("1", "0"), claim(no, ""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calling the check directly, without a solve, is what lets wrong answers reach it. A
        // wrong claim must come back as a residual, not as an error, hence the assertion before
        // the value is read.
        const auto residual = ee::boolean_equivalence_check(c.inputs, c.outputs);
        ASSERT_TRUE(residual) << residual.error().message;
        EXPECT_EQ(residual->float_value(), c.residual);
    }
}

// A·B at A=1, B=1 evaluates to 1, so claiming 1 leaves a residual of 0 and claiming 0 leaves 1,
// which is 1 minus the claim in both passes.
TEST(BooleanEvaluate, CheckRunsTheBodyAgain) {
    const auto inputs =
        *ee::named_dict({{"expression", tn::make_str("A·B")}, {"values", tn::make_str("A=1, B=1")}});
    for (const double value : {1.0, 0.0}) {
        const auto residual = ee::boolean_evaluate_check(
            inputs, *ee::named_dict({{"value", tn::RuntimeValue::floating(value)}}));
        ASSERT_TRUE(residual);
        EXPECT_EQ(residual->float_value(), 1.0 - value);
    }
}

}  // namespace
