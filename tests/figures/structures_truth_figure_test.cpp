// The truth figure on real capabilities: boolean_evaluate (assignment mode),
// boolean_equivalence (formula mode), and the fixture's checksum, which shows
// exactly which texts the re-solves were given. Expected values come from
// evaluating the expressions by brute force here.
#include <gtest/gtest.h>

#include <functional>

#include "ee/subject.hpp"
#include "figures/figure_texts.hpp"
#include "figures/truth_figure.hpp"
#include "structures_fixture.hpp"
#include "tn/chart_kit.hpp"
#include "tn/truth_chart.hpp"

namespace tn {
namespace {

using test::SolvedRequest;

// The two names must match the inputs that boolean_evaluate declares.
std::vector<NamedInput> evaluate_inputs(const char* expression, const char* values) {
    return {{"expression", InputValue::text(expression)}, {"values", InputValue::text(values)}};
}

// Row r gives the first variable the most significant bit.
std::vector<std::optional<double>> brute_force(std::size_t n,
                                               const std::function<bool(std::vector<bool>)>& f) {
    // The element type is the one a BarSeries takes, where a row may lack a value. Here each row
    // is filled.
    std::vector<std::optional<double>> rows;
    // There are 2 to the power n rows, so n must stay below the bit width of std::size_t for the
    // shift to be defined.
    for (std::size_t r = 0; r < (std::size_t{1} << n); ++r) {
        std::vector<bool> bits;
        // Variable j reads bit n - 1 - j. For n = 3, row 5 is 101 in binary and gives the first
        // variable 1, the second 0 and the third 1.
        for (std::size_t j = 0; j < n; ++j) bits.push_back(((r >> (n - 1 - j)) & 1U) != 0);
        rows.emplace_back(f(bits) ? 1.0 : 0.0);
    }
    return rows;
}

TEST(StructuresTruthFigure, AssignmentModeTabulatesEveryRow) {
    SolvedRequest request;
    test::solve_and_plan(request, ee::subject_model(), "boolean_evaluate",
                         evaluate_inputs("A & B | C", "A=1, B=0, C=1"));
    ASSERT_EQ(request.answer.outcome, "SOLVED");
    SolveBudget budget = test::unlimited_budget(request);
    auto figure = draw_truth_figure(budget, request.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(budget.solves, 7u);  // the user's row comes from the answer itself
    // The third variable alone makes rows 1, 3, 5 and 7 true, and the first two together add row
    // 6. That gives the "5 of 8" in the caption.
    const auto expected = brute_force(3, [](std::vector<bool> v) { return (v[0] && v[1]) || v[2]; });
    // The whole drawing is compared with one made from the expected values, so a swapped row or a
    // misplaced ring fails. The argument 5 is the ringed row, since A=1, B=0, C=1 reads as binary
    // 101. It is not the count of true rows, which happens to be 5 as well.
    EXPECT_EQ(figure->body,
              draw_truth_table({"A", "B", "C"}, {BarSeries{"value", expected}}, 5, request.plan.phrase));
    EXPECT_EQ(figure->title, "Truth table: value for every value of A, B, C");
    EXPECT_EQ(figure->caption,
              "Value of the expression for each of the 8 assignments of 0 and 1 to A, B, C, each computed "
              "with that "
              "assignment as values and your other inputs as entered; 5 of 8 give a nonzero value. Ringed "
              "row: your "
              "values (A=1, B=0, C=1) gives value = 1.");
    EXPECT_TRUE(test::is_clean_svg_body(figure->body));
}

TEST(StructuresTruthFigure, FiveVariablesGiveAKarnaughMap) {
    SolvedRequest request;
    // The assignments are separated by spaces alone here, while the test above uses commas. Both
    // forms are accepted.
    test::solve_and_plan(request, ee::subject_model(), "boolean_evaluate",
                         evaluate_inputs("A ^ B ^ C ^ D ^ E", "A=0 B=1 C=1 D=0 E=1"));
    ASSERT_EQ(request.answer.outcome, "SOLVED");
    SolveBudget budget = test::unlimited_budget(request);
    auto figure = draw_truth_figure(budget, request.plan);
    ASSERT_TRUE(figure);
    // A chain of exclusive ors is true when an odd number of variables is 1, which holds for half
    // of the 32 rows, hence 16 in the caption.
    const auto expected =
        brute_force(5, [](std::vector<bool> v) { return v[0] ^ v[1] ^ v[2] ^ v[3] ^ v[4]; });
    // The values are passed in plain row order, and placing them in map order is left to the
    // drawing function. The ringed index 0b01101 spells the user's values from A to E.
    EXPECT_EQ(figure->body,
              draw_karnaugh_map({"A", "B", "C", "D", "E"}, expected, 0b01101, request.plan.phrase));
    EXPECT_NE(figure->caption.find("to A, B, C, D, E (cells ordered as a Karnaugh map), each"),
              std::string::npos);
    // The map says "Ringed cell" where the table says "Ringed row".
    EXPECT_NE(figure->caption.find("16 of 32 give a nonzero value. Ringed cell: "), std::string::npos);
}

// Adds up the character codes, so "A=1" gives 65 + 61 + 49 = 175. Reading the characters as
// unsigned keeps codes above 127 from counting as negative, and the cast to long drops the
// decimals that std::to_string would print for a double.
std::string sum_text(const std::string& text) {
    double sum = 0.0;
    for (unsigned char ch : text) sum += ch;
    return std::to_string(static_cast<long>(sum));
}

TEST(StructuresTruthFigure, OtherRowsAreSpelledLikeTheUser) {
    struct Case {
        const char* values;
        std::vector<std::string> rows;  // the text each row is solved with
    };
    // Each variable keeps its own style: TRUE turns into FALSE, True into False, f into t and 1
    // into 0, while separators and spacing stay as typed. The rows are listed in table order, so
    // the user's own text is the third, the fourth and the third entry of the three cases.
    const Case cases[] = {
        {"A=TRUE, B=f", {"A=FALSE, B=f", "A=FALSE, B=t", "A=TRUE, B=f", "A=TRUE, B=t"}},
        {"x: True; y = 1", {"x: False; y = 0", "x: False; y = 1", "x: True; y = 0", "x: True; y = 1"}},
        {"p=T q=false", {"p=F q=false", "p=F q=true", "p=T q=false", "p=T q=true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        SolvedRequest request;
        test::solve_and_plan(request, test::structures_model(), "checksum",
                             {{"values", InputValue::text(c.values)}});
        ASSERT_EQ(request.answer.outcome, "SOLVED");
        SolveBudget budget = test::unlimited_budget(request);
        auto figure = draw_truth_figure(budget, request.plan);
        ASSERT_TRUE(figure);
        // The closing tag and the bracket before the number make it match a whole text element and
        // not part of a longer number. The check asks only that the sum is present, not in which
        // row it stands.
        for (const std::string& row : c.rows)
            EXPECT_NE(figure->body.find(">" + sum_text(row) + "</text>"), std::string::npos) << row;
    }
}

TEST(StructuresTruthFigure, FormulaModeShowsTheFormulasThatMatterAndTheAnswer) {
    SolvedRequest request;
    // The table runs over the variables of both formulas together, so C gets a column although
    // expression1 does not use it.
    test::solve_and_plan(
        request, ee::subject_model(), "boolean_equivalence",
        {{"expression1", InputValue::text("A & B")}, {"expression2", InputValue::text("B & A | C")}});
    ASSERT_EQ(request.answer.outcome, "SOLVED");
    SolveBudget budget = test::unlimited_budget(request);
    // No row equals the request as entered, so the answer column needs all 8 solves, where
    // assignment mode saves one. The total is 1 + 2 + 2 * 8 + 8 = 27.
    auto figure = draw_truth_figure(budget, request.plan);
    ASSERT_TRUE(figure);
    // One probe, two tests, 8 rows for each formula column and 8 for the answer.
    EXPECT_EQ(budget.solves, 27u);
    const auto first = brute_force(3, [](std::vector<bool> v) { return v[0] && v[1]; });
    const auto second = brute_force(3, [](std::vector<bool> v) { return (v[1] && v[0]) || v[2]; });
    // The formulas differ only where C is 1 and A and B are not both 1, in rows 1, 3 and 5. The
    // other 8 - 3 = 5 rows give true.
    const auto same =
        brute_force(3, [](std::vector<bool> v) { return (v[0] && v[1]) == ((v[1] && v[0]) || v[2]); });
    // The missing row index means that no row is ringed.
    EXPECT_EQ(figure->body,
              draw_truth_table({"A", "B", "C"},
                               {BarSeries{"expression1", first}, BarSeries{"expression2", second},
                                BarSeries{"equivalent", same}},
                               std::nullopt, request.plan.phrase));
    EXPECT_EQ(figure->title, "Truth table of expression1 and expression2 over A, B, C");
    // The label is taken from the plan, so the test does not depend on how the capability words
    // the meaning of its output.
    EXPECT_EQ(
        figure->caption,
        "Every assignment of true (1) and false (0) to A, B, C (8 rows), each computed with the variables of "
        "expression1 and expression2 replaced by those values. Columns expression1, expression2: each "
        "formula's value in that row; column equivalent (" +
            output_label(request.plan.outputs, "equivalent") +
            "): the answer for that row's values alone; 5 of 8 rows give true.");
}

TEST(StructuresTruthFigure, OneFormulaThatMattersWithARing) {
    SolvedRequest request;
    test::solve_and_plan(request, test::structures_model(), "all_ones", {{"f", InputValue::text("A & B")}});
    ASSERT_EQ(request.answer.outcome, "SOLVED");
    SolveBudget budget = test::unlimited_budget(request);
    auto figure = draw_truth_figure(budget, request.plan);
    ASSERT_TRUE(figure);
    // "other" names C, which is no variable; "witness" rings A = 1, B = 0.
    const auto expected = brute_force(2, [](std::vector<bool> v) { return v[0] && v[1]; });
    // The ring is on row 2 because A = 1, B = 0 reads as binary 10. Only f has a column, since it
    // is the one formula drawn.
    EXPECT_EQ(figure->body, draw_truth_table({"A", "B"}, {BarSeries{"f", expected}}, 2, request.plan.phrase));
    EXPECT_EQ(
        figure->caption,
        "Every assignment of true (1) and false (0) to A, B (4 rows), each computed with the variables of f "
        "replaced by those values. Column f: the formula's value in that row; 1 of 4 rows make it true. "
        "Ringed: witness (A = 1, B = 0).");
    EXPECT_EQ(budget.solves, 1u + 1u + 4u);  // probe, test, one column
}

TEST(StructuresTruthFigure, NoFigureWithoutBooleanTextsOrBudget) {
    {
        // Numbers only and a formula, but no Boolean output: no formula figure, no solve.
        SolvedRequest request;
        test::solve_and_plan(request, ee::subject_model(), "truth_table_sop",
                             {{"expression", InputValue::text("A & B | C")}});
        SolveBudget budget = test::unlimited_budget(request);
        EXPECT_FALSE(draw_truth_figure(budget, request.plan));
        EXPECT_EQ(budget.solves, 0u);
    }
    {
        // 8 rows need 7 re-solves.
        SolvedRequest request;
        test::solve_and_plan(request, ee::subject_model(), "boolean_evaluate",
                             evaluate_inputs("A & B | C", "A=1, B=0, C=1"));
        // The limit is one below the 7 that are needed, so this is the largest budget that must
        // still be refused.
        SolveBudget budget = test::unlimited_budget(request, 6);
        EXPECT_FALSE(draw_truth_figure(budget, request.plan));
        // The cost is weighed before the first solve. A table that cannot be finished uses up
        // nothing of the budget.
        EXPECT_EQ(budget.solves, 0u);
    }
}

}  // namespace
}  // namespace tn
