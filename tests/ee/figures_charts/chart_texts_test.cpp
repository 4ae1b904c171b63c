// The label texts the charts share and the gate reader, against hand-worked
// and python3-computed texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "figures_charts/figure_charts.hpp"
#include "figures_charts/gate_diagram.hpp"
#include "tn/json_text.hpp"

namespace {

// Pins the exact strings that charts print for polynomials, numbers, bit weights and variable
// names, and then the reader behind the gate diagrams. That reader works in steps: text to tokens,
// tokens to a tree, and the tree to its depth and leaf count. Each step can refuse its input, and
// the tests keep the refusals apart. The assignment texts such as "A=1, B=1" are read on their
// own.
TEST(ChartTexts, PolynomialText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Coefficients run from the highest power down to the constant. Zero terms are dropped, a
    // factor of 1 is written only for the constant, and a polynomial with nothing left is "0".
    // Numbers are rounded to four digits, and a NaN stays visible instead of being dropped.
    const struct {
        std::vector<double> coefficients;
        std::string text;
    } cases[] = {
        {{1, -3, 0, 2}, "s³ - 3s² + 2"},
        {{1, 0, -3, 2}, "s³ - 3s + 2"},
        {{0, 0}, "0"},
        {{}, "0"},
        {{-1, 0}, "-s"},
        {{2.5}, "2.5"},
        {{1, 1, 1}, "s² + s + 1"},
        {{-2, 0, -1}, "-2s² - 1"},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "s¹¹"},
        {{10}, "10"},
        {{1, 3, 2}, "s² + 3s + 2"},
        {{0.333333, -1}, "0.3333s - 1"},
        {{nan, 1}, "nans + 1"},
        {{-1}, "-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ee::polynomial_text(c.coefficients), c.text);
}

TEST(ChartTexts, NumberLabels) {
    EXPECT_EQ(ee::complex_text(3, -4), "3 - 4j");
    EXPECT_EQ(ee::complex_text(3, 0), "3");
    // A zero real part is kept but a zero imaginary part is dropped, and a factor of 1 before j is
    // written, unlike in a polynomial.
    EXPECT_EQ(ee::complex_text(0, 1), "0 + 1j");
    EXPECT_EQ(ee::complex_text(-0.5, 1.23456), "-0.5 + 1.235j");
    EXPECT_EQ(ee::decibel_label(-3.0103), "-3.01 dB");
    EXPECT_EQ(ee::degree_label(45), "45°");
    EXPECT_EQ(ee::degree_label(-135.00001), "-135°");
    EXPECT_EQ(ee::index_labels(3), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(ee::index_labels(0).empty());
}

TEST(ChartTexts, BitWeightLabels) {
    // With a sign bit the top weight is negative, as in two's complement: 8 bits start at -2^7 =
    // -128, the rest stay positive.
    EXPECT_EQ(ee::bit_weight_labels(8, true),
              (std::vector<std::string>{"-128", "64", "32", "16", "8", "4", "2", "1"}));
    EXPECT_EQ(ee::bit_weight_labels(4, false), (std::vector<std::string>{"8", "4", "2", "1"}));
    EXPECT_EQ(ee::bit_weight_labels(1, true), (std::vector<std::string>{"-1"}));
    EXPECT_EQ(ee::bit_weight_labels(12, false).front(), "2048");
    EXPECT_EQ(ee::bit_weight_labels(12, false).size(), 12U);
    // Twelve bits is the widest that gets labels; wider words and a width of zero give an empty
    // list.
    EXPECT_TRUE(ee::bit_weight_labels(13, false).empty());
    EXPECT_TRUE(ee::bit_weight_labels(16, true).empty());
    EXPECT_TRUE(ee::bit_weight_labels(0, true).empty());
}

TEST(ChartTexts, NumbersAsInputsAreShortestJson) {
    const tn::InputValue v = ee::numbers_as_inputs({1, 0.1, -2.5e-7, 1e300, std::nan(""), 3});
    ASSERT_EQ(v.kind(), tn::InputValue::Kind::List);
    // Each number takes the fewest digits that read back as the same double, and NaN becomes null
    // because JSON has no such number.
    EXPECT_EQ(tn::json_compact(v.as_json()), "[1,0.1,-2.5e-07,1e+300,null,3]");
}

TEST(ChartTexts, ExpressionVariables) {
    // Names come out once each in byte order, so capitals precede small letters. Case matters for
    // variables, as x and X are two, but not for operator and constant words.
    const struct {
        const char* expression;
        std::vector<std::string> names;
    } cases[] = {
        {"b AND a OR b'", {"a", "b"}},
        {"x or X", {"X", "x"}},
        {"b & A", {"A", "b"}},
        {"and Or not true FALSE xnor Nand nor xor", {}},
        {"A1 + a_2 * (B)", {"A1", "B", "a_2"}},
        {"A·B + ¬C", {"A", "B", "C"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ee::expression_variables(c.expression), c.names) << c.expression;
}

// Names the step that failed. The table below expects "no tree" for its bad expressions, so those
// must still pass the tokenizer.
std::string tree_text(const char* expression) {
    const auto tokens = ee::gate_tokens(expression);
    if (!tokens) return "no tokens";
    const auto tree = ee::parse_gate_expression(*tokens);
    if (!tree) return "no tree";
    return ee::gate_expression_text(*tree);
}

TEST(GateReader, Tokens) {
    EXPECT_EQ(*ee::gate_tokens("A·B + ¬C"), (std::vector<std::string>{"A", "·", "B", "+", "¬", "C"}));
    // A digit that does not continue a name is a constant of its own, so "10" is two tokens; 2 is
    // no constant and is refused.
    EXPECT_EQ(*ee::gate_tokens("x_1\u00a0&10"), (std::vector<std::string>{"x_1", "&", "1", "0"}));
    EXPECT_FALSE(ee::gate_tokens("A + 2"));
    EXPECT_FALSE(ee::gate_tokens("A % B"));
    EXPECT_FALSE(ee::gate_tokens("_A"));
}

TEST(GateReader, TreesByPrecedence) {
    const struct {
        const char* expression;
        const char* text;
    } cases[] = {
        {"A AND B OR C", "((A) AND (B)) OR (C)"},
        {"a and b", "(a) AND (b)"},
        {"A + B | C", "(A) OR (B) OR (C)"},
        {"(A + B) + C", "((A) OR (B)) OR (C)"},
        {"NOT NOT A", "NOT (NOT (A))"},
        {"A''", "NOT (NOT (A))"},
        {"A ^ B & C", "(A) XOR ((B) AND (C))"},
        {"TRUE * 1 ∧ 0", "(TRUE) AND (1) AND (0)"},
        {"!(A ⊕ B)'", "NOT (NOT ((A) XOR (B)))"},
        {"((((((((((A))))))))))", "A"},
        {"(((((((((((A)))))))))))", "no tree"},
        {"A B", "no tree"},
        {"A AND", "no tree"},
        {"AND B", "no tree"},
        {"(A", "no tree"},
        {"", "no tree"},
    };
    // NOT binds tightest, then AND, then XOR and OR. A chain of one operator is one gate with many
    // inputs, but parentheses keep a gate of their own: (A + B) + C has two. A prefix ! and a
    // postfix ' on one operand both count.
    for (const auto& c : cases) EXPECT_EQ(tree_text(c.expression), c.text) << c.expression;
}

TEST(GateReader, Measures) {
    const struct {
        const char* expression;
        std::uint64_t depth;
        std::uint64_t leaves;
    } cases[] = {
        {"A", 0, 1}, {"A + B + C", 1, 3}, {"NOT NOT A", 2, 1}, {"(A + B) * A'", 2, 3}, {"A·B + ¬C", 2, 3},
    };
    // A leaf has depth 0 and a gate is one deeper than its deepest input. (A + B) * A' has depth 2
    // and 3 leaves, as a repeated variable counts again.
    for (const auto& c : cases) {
        const auto tree = ee::parse_gate_expression(*ee::gate_tokens(c.expression));
        ASSERT_TRUE(tree) << c.expression;
        EXPECT_EQ(ee::gate_tree_depth(*tree), c.depth) << c.expression;
        EXPECT_EQ(ee::gate_leaf_count(*tree), c.leaves) << c.expression;
    }
}

TEST(GateReader, Assignments) {
    using Map = std::map<std::string, std::string>;
    EXPECT_EQ(ee::gate_assignments("A=1, B=1; C=0"), (Map{{"A", "1"}, {"B", "1"}, {"C", "0"}}));
    // The later value of a repeated name wins, and an item without = is ignored.
    EXPECT_EQ(ee::gate_assignments("A=1, A=0; D"), (Map{{"A", "0"}}));
    EXPECT_EQ(ee::gate_assignments(" x = true ;"), (Map{{"x", "true"}}));
    EXPECT_TRUE(ee::gate_assignments("").empty());
}

}  // namespace
