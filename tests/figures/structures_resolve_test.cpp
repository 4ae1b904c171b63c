// The structural figures that re-solve: the root tracks of the complex figure
// and the genotype bars and grid, on the fixture model. Expected roots and
// scores are computed here a second way (the quadratic formula in complex
// arithmetic, the score rule by hand).
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>

#include "figures/complex_figure.hpp"
#include "figures/genotype_figure.hpp"
#include "figures/sweep_inputs.hpp"
#include "structures_fixture.hpp"
#include "tn/chart_kit.hpp"

namespace tn {
namespace {

using test::SolvedRequest;

// Checks the figures that solve again with changed inputs, by predicting both the drawing and the
// number of solves it costs. Each test solves a request on the fixture model, takes a fresh
// budget, draws, and compares the result with values computed here independently. Bodies are
// compared with those the chart kit draws from the predicted values, so a wrong re-solved value
// shows as a markup difference. The budget is made after the first solve, so its count covers the
// figure's own solves alone.
std::vector<NamedInput> quadratic(double a, double b, double c) {
    return {{"a", InputValue::floating(a)}, {"b", InputValue::floating(b)}, {"c", InputValue::floating(c)}};
}

// Describes c as the input to sweep; the value is the one entered, around which the samples are
// laid.
SweepInput constant_term(double value) {
    SweepInput input;
    input.input_name = "c";
    input.label = "constant term";
    input.value = value;
    return input;
}

// The complex square root of a negative number with a +0.0 imaginary part lies on the positive
// imaginary axis, so the first root gets the plus sign, as r1 does in the fixture: 1, 2, 5 gives
// 4i and then (-2 + 4i) / 2 = -1 + 2i.
std::pair<std::complex<double>, std::complex<double>> roots_of(double a, double b, double c) {
    const std::complex<double> root = std::sqrt(std::complex<double>(b * b - 4 * a * c, 0.0));
    return {(-b + root) / (2 * a), (-b - root) / (2 * a)};
}

// Sweeps c with a = 1 and b = 2. The discriminant 4 - 4c stays negative from 1.25 to 8.75, so both
// tracks keep the real part -1 and run along ±sqrt(c - 1), from 0.5 to about 2.78.
TEST(StructuresComplexFigure, RootsWithTheirTracks) {
    SolvedRequest request;
    test::solve_and_plan(request, test::structures_model(), "quadratic_roots", quadratic(1, 2, 5));
    ASSERT_EQ(request.answer.outcome, "SOLVED");
    SolveBudget budget = test::unlimited_budget(request);
    const SweepInput input = constant_term(5);
    auto figure = draw_complex_figure(budget, request.plan, &input);
    ASSERT_TRUE(figure);

    // 400 solves left: m = min(max(9, 120), 31) = 31 samples over 1.25 .. 8.75.
    const std::vector<double> samples = sweep_samples(input, 31);
    ASSERT_EQ(samples.size(), 31u);
    // One solve for each sample and none beyond: the marked roots come from the answer already in
    // the plan.
    EXPECT_EQ(budget.solves, 31u);
    std::vector<XYSeries> tracks{{"r1", {}}, {"r2", {}}};
    for (double c : samples) {
        const auto [r1, r2] = roots_of(1, 2, c);
        tracks[0].points.emplace_back(r1.real(), r1.imag());
        tracks[1].points.emplace_back(r2.real(), r2.imag());
    }
    // The roots at the entered c = 5, where sqrt(5 - 1) = 2.
    const std::vector<ChartMark> marks{{"r1", -1, 2}, {"r2", -1, -2}};
    // Compared as whole markup, so the order of the tracks, their points and the marks all count.
    ASSERT_EQ(figure->body, draw_roots_plane(tracks, marks, true, request.plan.phrase));
    EXPECT_EQ(figure->title, "The roots in the complex plane as c varies");
    EXPECT_EQ(
        figure->caption,
        "Your inputs give r1 = -1 + 2i, r2 = -1 - 2i. The lines trace each root as c runs from 1.25 to 8.75 "
        "(the other inputs as entered). Dashed: the unit circle.");
    EXPECT_TRUE(test::is_clean_svg_body(figure->body));
}

// The figure is drawn even when the budget runs dry; only the number of samples shrinks. With 200
// solves the count still reaches its cap of 31.
TEST(StructuresComplexFigure, SampleCountFollowsTheBudget) {
    struct Case {
        std::uint64_t max_solves;
        std::uint64_t solves;  // spent on the tracks
    };
    // 20 left: m = 9 (5 is among the samples); 2 left: m = 2, and the user's
    // value added between the ends finds the budget spent.
    const Case cases[] = {{20, 9}, {2, 2}, {200, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max_solves);
        // A new record for each case, since the plan points into its own request and the budget is
        // counted from zero.
        SolvedRequest request;
        test::solve_and_plan(request, test::structures_model(), "quadratic_roots", quadratic(1, 2, 5));
        SolveBudget budget = test::unlimited_budget(request, c.max_solves);
        const SweepInput input = constant_term(5);
        ASSERT_TRUE(draw_complex_figure(budget, request.plan, &input));
        EXPECT_EQ(budget.solves, c.solves);
    }
}

// Without an input to sweep the figure shows the roots alone. Here the discriminant is 9 - 8 = 1,
// so the roots are (3 + 1) / 2 = 2 and (3 - 1) / 2 = 1.
TEST(StructuresComplexFigure, WithoutARankedInputOrRoots) {
    SolvedRequest request;
    test::solve_and_plan(request, test::structures_model(), "quadratic_roots", quadratic(1, -3, 2));
    SolveBudget budget = test::unlimited_budget(request);
    auto figure = draw_complex_figure(budget, request.plan, nullptr);
    ASSERT_TRUE(figure);
    // A null sweep input means no tracks, so nothing is solved again.
    EXPECT_EQ(budget.solves, 0u);
    EXPECT_EQ(figure->title, "The roots in the complex plane");
    // Real roots are written without their zero imaginary part.
    EXPECT_EQ(figure->caption, "Your inputs give r1 = 2, r2 = 1. Dashed: the unit circle.");

    // The checksum gives one plain number and no "re" and "im" pair, so there are no roots to
    // draw.
    SolvedRequest other;
    test::solve_and_plan(other, test::structures_model(), "checksum", {{"values", InputValue::text("A=1")}});
    EXPECT_FALSE(draw_complex_figure(budget, other.plan, nullptr));
}

// The fixture's rule: upper-case letters of P1 once, of P2 twice, and 20 more
// when P2 starts with an upper-case letter.
double cross_score(const std::string& p1, const std::string& p2) {
    auto uppers = [](const std::string& s) {
        return static_cast<double>(
            std::count_if(s.begin(), s.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }));
    };
    // Lower-case letters add nothing, so AaBb with aabb scores 2 + 0 + 0 = 2, and with aaBB 2 + 4
    // + 0 = 6.
    return uppers(p1) + 2 * uppers(p2) + (!p2.empty() && p2[0] >= 'A' && p2[0] <= 'Z' ? 20.0 : 0.0);
}

std::vector<NamedInput> parents(const char* p1, const char* p2) {
    return {{"P1", InputValue::text(p1)}, {"P2", InputValue::text(p2)}};
}

// Two genes in P2 give six bars, and the first genes of both parents give a grid of nine cells.
// The entered pair has its place in both figures.
TEST(StructuresGenotypeFigure, BarsOfTheLastParentAndTheGrid) {
    SolvedRequest request;
    test::solve_and_plan(request, test::structures_model(), "cross", parents("AaBb", "aabb"));
    ASSERT_EQ(request.answer.outcome, "SOLVED");
    SolveBudget budget = test::unlimited_budget(request);
    const auto figures = draw_punnett_figures(budget, request.plan);
    ASSERT_EQ(figures.size(), 2u);
    // The entered genotype needs no new solve. It stands once under each gene, leaving 6 - 2 = 4
    // bars, and once in the grid, leaving 9 - 1 = 8 cells.
    EXPECT_EQ(budget.solves, 4u + 8u);
    ASSERT_TRUE(figures[0] && figures[1]);

    const std::vector<std::string> genotypes{"AA", "Aa", "aa", "BB", "Bb", "bb"};
    // One gene changes at a time: the first three texts vary gene A and keep bb, the last three
    // vary gene B and keep aa. The entered aabb therefore appears at indices 2 and 5, the two
    // highlighted bars. The scores are 26, 24, 2, 6, 4 and 2.
    const std::vector<std::string> p2_texts{"AAbb", "Aabb", "aabb", "aaBB", "aaBb", "aabb"};
    BarSeries bars{"", {}};
    for (const std::string& p2 : p2_texts) bars.values.emplace_back(cross_score("AaBb", p2));
    EXPECT_EQ(figures[0]->body, draw_bar_chart(genotypes, {bars}, {2, 5}, "Genotype of one gene of P2",
                                               "Dominant score", request.plan.phrase));
    EXPECT_EQ(figures[0]->title, "Dominant score for each genotype of each gene of P2");
    EXPECT_EQ(
        figures[0]->caption,
        "Each bar: dominant score with one gene of P2 changed to the genotype under it, every other gene and "
        "input as you entered them. Highlighted: your P2 = aabb, which gives score = 2.");

    const std::vector<std::string> first{"AA", "Aa", "aa"};
    std::vector<std::vector<double>> cells;
    for (const std::string& r : first) {
        cells.emplace_back();
        // Rows vary P1 and columns P2, while the second genes stay Bb and bb as entered. The
        // corner AA by AA is 3 + 4 + 20 = 27; Aa by aa is the entered pair with 2.
        for (const std::string& c : first) cells.back().push_back(cross_score(r + "Bb", c + "bb"));
    }
    EXPECT_EQ(figures[1]->body, draw_heat_map(cells, {"P1 AA", "P1 Aa", "P1 aa"}, {"P2 AA", "P2 Aa", "P2 aa"},
                                              request.plan.phrase));
    EXPECT_EQ(figures[1]->title, "Dominant score for every genotype of the first gene of P1 and P2");
    EXPECT_EQ(figures[1]->caption,
              "Each cell: dominant score with the first gene of P1 (row) and of P2 (column) as labelled, "
              "every other "
              "gene and input as you entered them (your P1 = AaBb, P2 = aabb; score = 2).");
}

TEST(StructuresGenotypeFigure, AnEntryOfAListAsTheOutput) {
    SolvedRequest request;
    test::solve_and_plan(request, test::structures_model(), "cross", parents("Aa", "aa"));
    // Replaces the planned target after planning. The index counts from 0, while title and caption
    // count from 1, so index 1 reads as entry 2 and scores[2].
    request.plan.targets = {PlotTarget::element("scores", 1)};
    SolveBudget budget = test::unlimited_budget(request);
    const auto figures = draw_punnett_figures(budget, request.plan);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0]->title, "The score and its double, entry 2 for each genotype of each gene of P2");
    // The entered pair scores 1 for the capital in P1; the second entry doubles it to 2.
    EXPECT_TRUE(figures[0]->caption.ends_with("Highlighted: your P2 = aa, which gives scores[2] = 2."))
        << figures[0]->caption;
    // P2's AA and Aa: (1 + 2 x 2 + 20) x 2 and (1 + 2 + 20) x 2.
    EXPECT_NE(figures[0]->body.find(">50</text>"), std::string::npos);
    EXPECT_NE(figures[0]->body.find(">46</text>"), std::string::npos);
}

TEST(StructuresGenotypeFigure, WhatIsNoGenotypePair) {
    // Against AaBb these are, in order, two different letters, an odd length, a digit, nine genes,
    // and one gene where the first parent has two.
    const char* second[] = {"AB", "Aab", "A1", "AaBbCcDdEeFfGgHhIi", "Aa"};
    for (const char* p2 : second) {
        SCOPED_TRACE(p2);
        SolvedRequest request;
        test::solve_and_plan(request, test::structures_model(), "cross", parents("AaBb", p2));
        SolveBudget budget = test::unlimited_budget(request);
        EXPECT_TRUE(draw_punnett_figures(budget, request.plan).empty());
        // The texts are judged before any re-solve, so a refusal costs nothing.
        EXPECT_EQ(budget.solves, 0u);
    }
}

// Five genes have 15 genotypes, 5 of them as entered, so the bars need 10 solves, one more than
// the budget holds. They are left out whole rather than drawn in part, and the grid still fits.
TEST(StructuresGenotypeFigure, ShortBudgetLeavesTheGridAlone) {
    SolvedRequest request;
    test::solve_and_plan(request, test::structures_model(), "cross", parents("AaBbCcDdEe", "aabbCCddee"));
    SolveBudget budget = test::unlimited_budget(request, 9);  // 5 genes need 10; the grid needs 8
    const auto figures = draw_punnett_figures(budget, request.plan);
    // The list holds just the figures drawn; a missing one leaves no empty entry, so the grid
    // moves to the front.
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0]->title, "Dominant score for every genotype of the first gene of P1 and P2");
}

}  // namespace
}  // namespace tn
