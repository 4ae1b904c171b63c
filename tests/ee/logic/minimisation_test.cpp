// The minimal sum of products: the tie order between covers of equal size, random functions against
// an exhaustive reference written in python3, the size bound, the check that counts the rows a sum
// gets wrong, and the minterm and truth-table capabilities with their refusals and checks.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "logic/logic_procedures.hpp"
#include "logic/sop_minimiser.hpp"
#include "logic/sop_verification.hpp"
#include "logic_test_support.hpp"
#include "support/procedure_support.hpp"

// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace minimisation_test {
namespace {

// Reads numbers split by one character each: "0,2" gives 0 and 2, and empty text gives no rows.
// The lists must be written without spaces, because from_chars does not skip them. Order and
// repeats are kept, so that a case can hand the minimiser "7,6,5,2,1,0,0,1" just as it stands.
std::vector<std::uint32_t> rows_of(std::string_view text) {
    std::vector<std::uint32_t> rows;
    while (!text.empty()) {
        std::uint32_t row = 0;
        // from_chars returns where the number ended, and that position tells how much text to drop
        // before the separator.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
        rows.push_back(row);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        // The last number has no separator after it, hence the test for empty text.
        if (!text.empty()) text.remove_prefix(1);
    }
    return rows;
}

// For n = 3 this gives A, B, C. The first letter stands for the highest bit of a row number, so
// row 1 of three variables is A'·B'·C. The names stay letters only up to n = 26.
std::vector<std::string> letters(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.emplace_back(1, static_cast<char>('A' + i));
    return names;
}

// Both row lists use the format of rows_of. The counts follow the text: "0" has no terms, while
// "1" is one term without literals.
struct MinimalCase {
    int n;
    const char* minterms;
    const char* dont_cares;
    const char* sop;
    int terms;
    int literals;
};

// The text is compared exactly, so the order of terms and the choice between equal covers are
// tested along with the size.
void expect_minimal(std::span<const MinimalCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.minterms) + " d " + c.dont_cares);
        const auto sop = ee::minimal_sop(c.n, letters(c.n), rows_of(c.minterms), rows_of(c.dont_cares));
        // ASSERT leaves only this helper: a refusal skips the remaining cases of the table, and
        // the test that called it carries on.
        ASSERT_TRUE(sop) << sop.error().message;
        EXPECT_EQ(sop->text, c.sop);
        EXPECT_EQ(sop->terms, c.terms);
        EXPECT_EQ(sop->literals, c.literals);
    }
}

// The tie order decides between covers of equal size: the cyclic row's second cover
// A'·C' + A·B + B'·C, and A'·C for minterm 1 with don't-cares 0 and 3, must lose.
TEST(MinimalSop, FewestTermsThenLiteralsThenImplicantOrder) {
    // Don't-cares may enlarge a term but need no cover: without minterms the answer is "0" even
    // when rows 1 and 2 are free. For minterms 2, 3, 5 with 1, 4, 7 free, C takes rows 1, 3, 5, 7
    // and A'·B takes 2 and 3, while row 4 stays 0. The parity case has no two rows that differ in
    // a single bit, so nothing merges and 8 terms of 4 literals give 32.
    const MinimalCase cases[] = {
        {3, "", "", "0", 0, 0},
        {3, "", "1,2", "0", 0, 0},
        {2, "0,2", "1,3", "1", 1, 0},
        {1, "0", "", "A'", 1, 1},
        {1, "1", "", "A", 1, 1},
        {1, "0,1", "", "1", 1, 0},
        {3, "0,1,2,5,6,7", "", "A'·B' + A·C + B·C'", 3, 6},
        {3, "7,6,5,2,1,0,0,1", "", "A'·B' + A·C + B·C'", 3, 6},
        {3, "2,3,5", "1,4,7", "A'·B + C", 2, 3},
        {3, "1", "0,3", "A'·B'", 1, 2},
        {3, "1,3,5", "", "A'·C + B'·C", 2, 4},
        {4, "1,3,7,11,15", "0,2,5", "A'·B' + C·D", 2, 4},
        {4, "0,2,5,7,8,10,13,15", "", "B'·D' + B·D", 2, 4},
        {4, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14", "", "A' + B' + C' + D'", 4, 4},
        {3, "0,3,5,6", "", "A'·B'·C' + A'·B·C + A·B'·C + A·B·C'", 4, 12},
        {4, "1,2,4,7,8,11,13,14", "",
         "A'·B'·C'·D + A'·B'·C·D' + A'·B·C'·D' + A'·B·C·D + A·B'·C'·D' + A·B'·C·D + "
         "A·B·C'·D + A·B·C·D'",
         8, 32},
        {3, "1", "1", "A'·B'·C", 1, 3},
        {2, "1,2,3", "", "A + B", 2, 2},
    };
    expect_minimal(cases);
}

// python3: a literal reading of the rules (all-pairs merging, the essential implicants, then every
// combination of the others by size) on random functions of 2 to 4 variables with don't-cares.
TEST(MinimalSop, AgreesWithAnExhaustiveReferenceOnRandomFunctions) {
    // In the first row A·B'·C covers 10 and 11 and B·C'·D' covers 4 and 12, so the free row 7 goes
    // unused. In {2, "3", "2"} the free row is used: it widens A·B to A and saves a literal.
    const MinimalCase cases[] = {
        {4, "4,10,11,12", "7", "A·B'·C + B·C'·D'", 2, 6},
        {3, "6", "0,7", "A·B", 1, 2},
        {2, "0,1,2", "", "A' + B'", 2, 2},
        {4, "2,5,8,11", "0,4,12,15", "A'·B'·D' + A'·B·C' + A·C·D + C'·D'", 4, 11},
        {2, "", "2", "0", 0, 0},
        {2, "3", "2", "A", 1, 1},
        {4, "1,5,7,8,10,11,14", "4,9,12", "A'·B·D + A'·C'·D + A·B' + A·D'", 4, 10},
        {2, "1", "3", "B", 1, 1},
        {4, "2,8,10,15", "0,1,11,12", "A·C·D + B'·D'", 2, 5},
        {2, "1", "", "A'·B", 1, 2},
        {3, "2,4,7", "", "A'·B·C' + A·B'·C' + A·B·C", 3, 9},
        {4, "2,7,13,14", "3,4,5,11", "A'·B'·C + A'·C·D + A·B·C·D' + B·C'·D", 4, 13},
        {2, "1,2,3", "", "A + B", 2, 2},
        {4, "3,4,6,13,15", "14", "A'·B'·C·D + A'·B·D' + A·B·D", 3, 10},
        {4, "1,2,6,8,14", "3,5,11,15", "A'·B'·C + A'·B'·D + A·B'·C'·D' + B·C·D'", 4, 13},
        {3, "3,5,6", "0", "A'·B·C + A·B'·C + A·B·C'", 3, 9},
        {3, "0,3", "2,5,6,7", "A'·C' + B", 2, 3},
        {3, "0,3,5", "2,4,6", "A'·B + A·B' + C'", 3, 5},
        {3, "0,1,7", "6", "A'·B' + A·B", 2, 4},
        {4, "0,2,3,7,12", "1,4,6,11,13,14", "A'·B' + A'·C + B·D'", 3, 6},
        {3, "0,3,4", "", "A'·B·C + B'·C'", 2, 5},
        {2, "0,2", "3", "B'", 1, 1},
        {4, "1,2,3,8,9,10,13,15", "7,12", "A'·B'·D + A·C' + B'·C·D' + B·C·D", 4, 11},
        {3, "0,2,5,6", "4,7", "A + C'", 2, 2},
        {3, "7", "3,4", "B·C", 1, 2},
        {4, "1,3,9,11,13", "12", "A·C'·D + B'·D", 2, 5},
        {3, "0,2,3", "", "A'·B + A'·C'", 2, 4},
        {2, "2,3", "", "A", 1, 1},
        {4, "1,3,10,13,14", "0,6,8,9,12,15", "A'·B'·D + A·C' + A·D'", 3, 7},
        {4, "4,6,7,9,10", "5,12,14", "A'·B + A·B'·C'·D + A·C·D'", 3, 9},
        {4, "0,2,6,8,10,13,15", "5", "A'·C·D' + A·B·D + B'·D'", 3, 8},
        {4, "1,2,3,5,10,11", "", "A'·C'·D + B'·C", 2, 5},
        {3, "3,5", "0,1", "A'·C + B'·C", 2, 4},
        {3, "0,1,2", "3", "A'", 1, 1},
        {3, "0,4,6,7", "", "A·B + B'·C'", 2, 4},
        {4, "1,13,15", "0,8", "A'·B'·C' + A·B·D", 2, 6},
        {2, "0", "", "A'·B'", 1, 2},
        {2, "0,3", "", "A'·B' + A·B", 2, 4},
        {3, "1,5", "4,6", "B'·C", 1, 2},
        {4, "2,3,4,7,14", "", "A'·B'·C + A'·B·C'·D' + A'·C·D + A·B·C·D'", 4, 14},
        {3, "0,1,3,5", "", "A'·B' + A'·C + B'·C", 3, 6},
        {3, "0,1,3,6,7", "", "A'·B' + A'·C + A·B", 3, 6},
        {2, "1,2,3", "", "A + B", 2, 2},
        {3, "1,2", "4,7", "A'·B'·C + A'·B·C'", 2, 6},
        {3, "5,7", "2,4", "A·C", 1, 2},
        {4, "4,6,12,14,15", "0,2,3,9,13", "A'·D' + A·B", 2, 4},
        {3, "6,7", "", "A·B", 1, 2},
        {4, "0,3,5,8,9,12", "2,6,7", "A'·B'·D' + A'·B·D + A'·C + A·B'·C' + A·C'·D'", 5, 14},
        {2, "1", "2", "A'·B", 1, 2},
        {2, "2", "3", "A", 1, 1},
        {2, "0,1,3", "", "A' + B", 2, 2},
        {3, "6", "3,5", "A·B·C'", 1, 3},
        {2, "1", "", "A'·B", 1, 2},
        {2, "", "1", "0", 0, 0},
        {3, "0,2", "3,7", "A'·C'", 1, 2},
        {2, "3", "1", "B", 1, 1},
        {2, "3", "", "A·B", 1, 2},
        {2, "2", "0", "B'", 1, 1},
        {4, "1,2,4,12", "6,11,13,14", "A'·B'·C'·D + A'·C·D' + B·D'", 3, 9},
        {3, "1,3,5", "0", "A'·C + B'·C", 2, 4},
        {3, "1,3,4,7", "2,5", "A·B' + C", 2, 3},
        {3, "4,5,6,7", "3", "A", 1, 1},
        {2, "1", "", "A'·B", 1, 2},
        {3, "3,7", "4,5,6", "B·C", 1, 2},
        {2, "", "1", "0", 0, 0},
        {4, "2,9,14,15", "4,5,8,11", "A'·B'·C·D' + A·B'·C' + A·B·C", 3, 10},
        {2, "0,3", "2", "A + B'", 2, 2},
        {4, "2,3,4,10,12,13,14", "1", "A'·B'·C + A·B·C' + A·C·D' + B·C'·D'", 4, 12},
        {2, "3", "0", "A·B", 1, 2},
        {3, "0", "", "A'·B'·C'", 1, 3},
        {3, "0,1,2,3,5,7", "", "A' + C", 2, 2},
        {3, "", "0,2,7", "0", 0, 0},
        {3, "0,4,6,7", "5", "A + B'·C'", 2, 3},
        {2, "0,2", "", "B'", 1, 1},
        {2, "0,3", "", "A'·B' + A·B", 2, 4},
        {2, "1,2", "0,3", "1", 1, 0},
        {4, "1,3,14,15", "0,10,11,13", "A'·B'·D + A·C", 2, 5},
        {2, "0,2", "1", "B'", 1, 1},
        {4, "2,3,5,8,13", "14", "A'·B'·C + A·B'·C'·D' + B·C'·D", 3, 10},
        {3, "5,6", "7", "A·B + A·C", 2, 4},
    };
    expect_minimal(cases);
}

TEST(MinimalSop, TermTextTakesItsBitsFromTheNames) {
    const std::vector<std::string> long_names{"x", "yy"};
    // The first number of a term holds the variable values and the second marks the variables that
    // drop out. With both of two bits marked nothing is left to multiply, and the text is "1". The
    // value 5 is binary 101, hence A·B'·C.
    EXPECT_EQ(ee::sop_term_text({0, 0}, long_names), "x'·yy'");
    EXPECT_EQ(ee::sop_term_text({0, 3}, long_names), "1");
    EXPECT_EQ(ee::sop_term_text({5, 0}, letters(3)), "A·B'·C");
    const auto sop = ee::minimal_sop(2, std::vector<std::string>{"x", "y"}, rows_of("1,2,3"), {});
    ASSERT_TRUE(sop);
    EXPECT_EQ(sop->text, "x + y");
    // The canonical form writes one full product per row without merging: row 1 is 01, so A'·B,
    // and row 2 is 10, so A·B'. No rows give "0", the empty sum.
    EXPECT_EQ(ee::canonical_sop_text(letters(2), rows_of("1,2")), "A'·B + A·B'");
    EXPECT_EQ(ee::canonical_sop_text(letters(3), rows_of("0,7")), "A'·B'·C' + A·B·C");
    EXPECT_EQ(ee::canonical_sop_text(letters(1), {}), "0");
}

// Past the size it solves exactly, the minimiser refuses; at the size it answers.
TEST(MinimalSop, SizeBound) {
    // Rows with an odd number of ones differ from each other in at least two bits, so no pair
    // merges and the smallest cover is the list of rows itself.
    const auto odd_rows = [](int n) {
        std::vector<std::uint32_t> rows;
        for (std::uint32_t row = 0; row < (1U << n); ++row)
            if (__builtin_popcount(row) % 2 == 1) rows.push_back(row);
        return rows;
    };
    const auto five = ee::minimal_sop(5, letters(5), odd_rows(5), {});
    ASSERT_TRUE(five);
    // Half of the 32 rows have odd parity, which makes 16 terms of 5 literals each, 80 in all.
    EXPECT_EQ(five->terms, 16);
    EXPECT_EQ(five->literals, 80);
    // Rows of two or three ones out of five: no essential implicant, many covers of equal size.
    std::vector<std::uint32_t> middle;
    // There are 10 rows with two ones and 10 with three, so the function has 20 minterms. Each row
    // with two ones merges only with rows that have three, and the other way round.
    for (std::uint32_t row = 0; row < 32; ++row)
        if (__builtin_popcount(row) == 2 || __builtin_popcount(row) == 3) middle.push_back(row);
    const auto cyclic = ee::minimal_sop(5, letters(5), middle, {});
    ASSERT_TRUE(cyclic) << cyclic.error().message;
    // Neither the text nor the counts are fixed for this function; reading the answer back shows
    // only that it is correct on each of the 32 rows.
    const auto agreement = ee::evaluate_sop(cyclic->text, letters(5), middle, {});
    ASSERT_TRUE(agreement);
    EXPECT_EQ(agreement->wrong, 0);
    // The size alone decides the refusal here. ASSERT_FALSE comes first because the message may be
    // read only when there is an error.
    const auto six = ee::minimal_sop(6, letters(6), odd_rows(6), {});
    ASSERT_FALSE(six);
    EXPECT_EQ(six.error().message, "exact minimization is offered for up to 5 variables");
}

// wrong counts the rows where the text and the lists disagree, leaving out the don't-cares. The
// terms and literals are those of the text as written, not of the smallest cover.
struct AgreementCase {
    const char* sop;
    int n;
    const char* minterms;
    const char* dont_cares;
    int wrong, terms, literals;
};

TEST(SopVerification, RowsThatDisagreeAndTheTextsOwnCounts) {
    // A'·B' + C·D is 1 on rows 0, 1, 2, 3, 7, 11 and 15; rows 0 and 2 are free, so none is wrong.
    // A + B is 1 on rows 1, 2 and 3, so against minterm 1 alone two rows are wrong. A term written
    // twice counts twice, which gives 2 terms and 6 literals although the function is unchanged.
    const AgreementCase cases[] = {
        {"0", 2, "", "", 0, 0, 0},
        {"0", 2, "3", "", 1, 0, 0},
        {"1", 2, "0,1,2,3", "", 0, 1, 0},
        {"1", 2, "0,1", "", 2, 1, 0},
        {"A'·B' + A·C + B·C'", 3, "0,1,2,5,6,7", "", 0, 3, 6},
        {"A'·B' + C·D", 4, "1,3,7,11,15", "0,2,5", 0, 2, 4},
        {"A'·B'·C + A'·B'·C", 3, "1", "", 0, 2, 6},
        {"A + B", 2, "1", "", 2, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sop);
        const auto agreement =
            ee::evaluate_sop(c.sop, letters(c.n), rows_of(c.minterms), rows_of(c.dont_cares));
        ASSERT_TRUE(agreement);
        EXPECT_EQ(agreement->wrong, c.wrong);
        EXPECT_EQ(agreement->terms, c.terms);
        EXPECT_EQ(agreement->literals, c.literals);
    }
    // Text that cannot be read gives the expression reader's own message instead of a count of
    // wrong rows.
    const auto unreadable = ee::evaluate_sop("A +", letters(1), {}, {});
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().message, "the Boolean expression ends too early");
}

using logic_test::expect_answers;
using SolveCase = logic_test::AnswerCase;

// Refusals from the capability itself begin with its title. The bound on variables is reported
// without it, as the five-variable case shows.
constexpr std::string_view minterms_name = "Minimal sum of products from minterms (with don't-cares): ";

TEST(MintermsToSop, AnswersAndRefusals) {
    // The upper limit in the message is 2^n - 1: 7 for three variables, 15 for four, 3 for two.
    // These strings are named locals because the cases keep only their c_str() pointers, which
    // must stay valid until the table has been run.
    const std::string range7 =
        std::string(minterms_name) + "minterm numbers must be whole numbers from 0 to 7.";
    const std::string range15 =
        std::string(minterms_name) + "minterm numbers must be whole numbers from 0 to 15.";
    const std::string range3 =
        std::string(minterms_name) + "minterm numbers must be whole numbers from 0 to 3.";
    const std::string both = std::string(minterms_name) + "a row cannot be both a minterm and a don't-care.";
    // The row lists are sent as text and the variable count as a number or as text. Whole numbers
    // may be written as 3.0, but 2.5 and -1 get the range message. A minterm given twice changes
    // nothing, whereas a row in both lists is refused here, unlike in minimal_sop, which takes it
    // as a minterm.
    const SolveCase cases[] = {
        {"cyclic", R"("minterms":"0, 1, 2, 5, 6, 7","variables":"3")", "SOLVED",
         R"(minimal_sop="A'·B' + A·C + B·C'" terms=3.0 literals=6.0 variables="A, B, C")"},
        {"don't-cares", R"("minterms":"1, 3, 7, 11, 15","dont_cares":"0, 2, 5","variables":4)", "SOLVED",
         R"(minimal_sop="A'·B' + C·D" terms=2.0 literals=4.0 variables="A, B, C, D")"},
        {"repeated minterm", R"("minterms":"0, 2, 2, 5, 6, 7","variables":3)", "SOLVED",
         R"(minimal_sop="A'·C' + A·C + B·C'" terms=3.0 literals=6.0 variables="A, B, C")"},
        {"no minterm", R"("minterms":"","dont_cares":"1, 2","variables":3)", "SOLVED",
         R"(minimal_sop="0" terms=0.0 literals=0.0 variables="A, B, C")"},
        {"every row", R"("minterms":"0, 1, 2, 3, 4, 5, 6, 7","variables":3)", "SOLVED",
         R"(minimal_sop="1" terms=1.0 literals=0.0 variables="A, B, C")"},
        {"one variable", R"("minterms":"1","variables":1)", "SOLVED",
         R"(minimal_sop="A" terms=1.0 literals=1.0 variables="A")"},
        {"empty don't-cares", R"("minterms":"1, 3, 5","dont_cares":"","variables":3)", "SOLVED",
         R"(minimal_sop="A'·C + B'·C" terms=2.0 literals=4.0 variables="A, B, C")"},
        {"whole float", R"("minterms":"3.0","variables":2)", "SOLVED",
         R"(minimal_sop="A·B" terms=1.0 literals=2.0 variables="A, B")"},
        {"row 9 of three variables", R"("minterms":"0, 1, 9","variables":3)", "INVALID_INPUT",
         range7.c_str()},
        {"minterm 8", R"("minterms":"0, 1, 2, 5, 6, 8","variables":3)", "INVALID_INPUT", range7.c_str()},
        {"minterm 16", R"("minterms":"1, 3, 7, 11, 16","dont_cares":"0, 2, 5","variables":4)",
         "INVALID_INPUT", range15.c_str()},
        {"don't-care out of range", R"("minterms":"1","dont_cares":"0, 20","variables":4)", "INVALID_INPUT",
         range15.c_str()},
        {"negative", R"("minterms":"-1","variables":2)", "INVALID_INPUT", range3.c_str()},
        {"fraction", R"("minterms":"2.5","variables":2)", "INVALID_INPUT", range3.c_str()},
        {"row in both lists", R"("minterms":"1, 3, 7, 11, 15","dont_cares":"1, 2, 5","variables":4)",
         "INVALID_INPUT", both.c_str()},
        {"five variables", R"("minterms":"1","variables":5)", "INVALID_INPUT",
         "variables: must be at most 4, got 5."},
    };
    expect_answers("minterms_to_sop", cases);
}

// Bodies can be called with what the engine's input bounds keep away.
TEST(MintermsToSop, BodyRefusesVariableCountsOutsideItsRange) {
    // 5 reaches the body only by this direct call: through the engine it is stopped earlier with a
    // different message. 0 and -3 test the lower end, where no row table can be built. The last
    // argument, none, stands for don't-cares that were not given.
    for (const std::int64_t n : {0, 5, -3}) {
        const auto result = ee::minterms_to_sop_body(tn::make_float_list(std::vector<double>{1.0}),
                                                     tn::RuntimeValue::integer(n), tn::RuntimeValue::none());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "minimization is offered for 1 to 4 variables");
    }
}

// The rows are those of the cyclic function, which has two smallest covers of 3 terms and 6
// literals. The don't-cares are left out of the inputs altogether.
tn::RuntimeValue minterms_inputs() {
    return *ee::named_dict({{"minterms", tn::make_float_list(std::vector<double>{0, 1, 2, 5, 6, 7})},
                            {"variables", tn::RuntimeValue::integer(3)}});
}

// The counts are passed apart from the text, so a case can state numbers that do not fit its own
// sum. The variables are fixed to the three that minterms_inputs asks for.
tn::RuntimeValue sop_answer(std::string_view text, double terms, double literals) {
    return *ee::named_dict({{"minimal_sop", tn::make_str(text)},
                            {"terms", tn::RuntimeValue::floating(terms)},
                            {"literals", tn::RuntimeValue::floating(literals)},
                            {"variables", tn::make_str("A, B, C")}});
}

// terms and literals are what the answer claims; residual is the sum of faults that the check must
// return for that claim.
struct CheckCase {
    const char* name;
    const char* sop;
    double terms, literals;
    double residual;
};

// A residual of 0 shows the answer; each fault adds at least 1.
TEST(MintermsToSop, CheckCountsEveryFault) {
    // Stating 4 terms costs 2: one against the text's own 3 and one against the smallest cover.
    // Adding A·B covers no wrong row but gives one term and two literals too many, so 3. With B in
    // place of B·C' row 3 is wrong, and 5 literals instead of 6 add another 1, as a shortfall
    // counts like an excess. The canonical form is 3 terms and 12 literals over. The second
    // smallest cover scores 0, because the tie order is not checked.
    const CheckCase cases[] = {
        {"correct", "A'·B' + A·C + B·C'", 3, 6, 0},
        {"the other cover of equal size", "A'·C' + A·B + B'·C", 3, 6, 0},
        {"terms stated as 4", "A'·B' + A·C + B·C'", 4, 6, 2},
        {"a term too many", "A'·B' + A·C + B·C' + A·B", 4, 8, 3},
        {"a row outside the minterms", "A'·B' + A·C + B", 3, 5, 2},
        {"canonical form", "A'·B'·C' + A'·B'·C + A'·B·C' + A·B'·C + A·B·C' + A·B·C", 6, 18, 0 + 3 + 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto residual =
            ee::minterms_to_sop_check(minterms_inputs(), sop_answer(c.sop, c.terms, c.literals));
        ASSERT_TRUE(residual) << residual.error().message;
        // The faults are small whole numbers, which a double holds exactly, so a plain equality is
        // enough.
        EXPECT_EQ(residual->float_value(), c.residual);
    }
}

constexpr std::string_view truth_name = "Truth table and minimal sum of products of a Boolean expression: ";

TEST(TruthTableSop, AnswersAndRefusals) {
    const std::string five = std::string(truth_name) + "minimization is offered for up to 4 variables.";
    const std::string constant = std::string(truth_name) + "the expression has no variables.";
    // Rows are numbered over the sorted names, so "b + A + a" takes A as its high bit. The
    // maxterms are the rows that are not minterms. A variable that cancels still counts: A·A' has
    // the variable A and two rows, whereas 1 + 0 has none and is refused. Reading comes before the
    // size limit, so the last case reports the $ and not its five variables. The j delimiter is
    // needed where an expression ends in a bracket before its quote, since that pair would
    // otherwise close the raw string.
    const SolveCase cases[] = {
        {"three terms", R"("expression":"A·B + A·B' + A'·B")", "SOLVED",
         R"(variables="A, B" minterms=[1.0,2.0,3.0] maxterms=[0.0] canonical_sop="A'·B + A·B' + A·B" )"
         R"(minimal_sop="A + B" terms=2.0 literals=2.0)"},
        {"product of sums", R"j("expression":"(A + B)·(A + C)")j", "SOLVED",
         R"(variables="A, B, C" minterms=[3.0,4.0,5.0,6.0,7.0] maxterms=[0.0,1.0,2.0] )"
         R"(canonical_sop="A'·B·C + A·B'·C' + A·B'·C + A·B·C' + A·B·C" minimal_sop="A + B·C" terms=2.0 literals=3.0)"},
        {"always true", R"("expression":"A + A'")", "SOLVED",
         R"(variables="A" minterms=[0.0,1.0] maxterms=[] canonical_sop="A' + A" minimal_sop="1" terms=1.0 literals=0.0)"},
        {"never true", R"("expression":"A·A'")", "SOLVED",
         R"(variables="A" minterms=[] maxterms=[0.0,1.0] canonical_sop="0" minimal_sop="0" terms=0.0 literals=0.0)"},
        {"names as text", R"("expression":"b + A + a")", "SOLVED",
         R"(variables="A, a, b" minterms=[1.0,2.0,3.0,4.0,5.0,6.0,7.0] maxterms=[0.0] )"
         R"(canonical_sop="A'·a'·b + A'·a·b' + A'·a·b + A·a'·b' + A·a'·b + A·a·b' + A·a·b" minimal_sop="A + a + b" )"
         R"(terms=3.0 literals=3.0)"},
        {"numbered names", R"("expression":"x2·x10")", "SOLVED",
         R"(variables="x10, x2" minterms=[3.0] maxterms=[0.0,1.0,2.0] canonical_sop="x10·x2" minimal_sop="x10·x2" )"
         R"(terms=1.0 literals=2.0)"},
        {"absorbed", R"("expression":"A·B + A")", "SOLVED",
         R"(variables="A, B" minterms=[2.0,3.0] maxterms=[0.0,1.0] canonical_sop="A·B' + A·B" minimal_sop="A" )"
         R"(terms=1.0 literals=1.0)"},
        {"five variables", R"("expression":"A·B·C·D·E + A'")", "INVALID_INPUT", five.c_str()},
        {"constant", R"("expression":"1 + 0")", "INVALID_INPUT", constant.c_str()},
        {"unreadable and long", R"("expression":"A·B·C·D·E + $")", "INVALID_INPUT",
         "Truth table and minimal sum of products of a Boolean expression: cannot read the Boolean "
         "expression at ' $'."},
    };
    expect_answers("truth_table_sop", cases);
}

TEST(TruthTableSop, ParityOfFourHasEightTerms) {
    const logic_test::Answer answer = logic_test::solve("truth_table_sop", R"("expression":"A ^ B ^ C ^ D")");
    ASSERT_EQ(answer.outcome, "SOLVED");
    // Only the decisive parts are searched for, which spares spelling out the long sums. The
    // minterms are the rows with an odd number of ones; none of them merge, so the minimal sum
    // keeps all 8 with 4 literals each.
    EXPECT_NE(answer.values.find("minterms=[1.0,2.0,4.0,7.0,8.0,11.0,13.0,14.0]"), std::string::npos);
    EXPECT_NE(answer.values.find("terms=8.0 literals=32.0"), std::string::npos);
}

// The maxterms are always the single row 5, which does not exist for two variables. The case
// "correct, maxterms wrong" still expects 0, which pins down that the check leaves that output
// out.
tn::RuntimeValue truth_outputs(std::string_view minimal, std::string_view canonical, double terms,
                               double literals, std::vector<double> minterms, std::string_view variables) {
    return *ee::named_dict({{"variables", tn::make_str(variables)},
                            {"minterms", tn::make_float_list(minterms)},
                            {"maxterms", tn::make_float_list(std::vector<double>{5.0})},
                            {"canonical_sop", tn::make_str(canonical)},
                            {"minimal_sop", tn::make_str(minimal)},
                            {"terms", tn::RuntimeValue::floating(terms)},
                            {"literals", tn::RuntimeValue::floating(literals)}});
}

TEST(TruthTableSop, CheckCountsEveryFault) {
    // The check gets the expression alone as input, so it has to derive the expected names and
    // rows from that text.
    const auto inputs = *ee::named_dict({{"expression", tn::make_str("A·B + A·B' + A'·B")}});
    const std::string canonical = "A'·B + A·B' + A·B";
    // The outputs are complete values built per case, because the faults lie in different members
    // and not just in the sum and its counts.
    struct Case {
        const char* name;
        tn::RuntimeValue outputs;
        double residual;
    };
    // A canonical sum without A·B misses row 3 and costs 1, and so does a minterm list without 3.
    // Stating 3 terms costs 2, once against the text and once against the smallest sum. A·B' + B
    // is correct on each row and has the least number of terms, but its 3 literals are one more
    // than A + B needs.
    const Case cases[] = {
        {"correct, maxterms wrong", truth_outputs("A + B", canonical, 2, 2, {1, 2, 3}, "A, B"), 0},
        {"canonical misses a minterm", truth_outputs("A + B", "A'·B + A·B'", 2, 2, {1, 2, 3}, "A, B"), 1},
        {"terms off by one", truth_outputs("A + B", canonical, 3, 2, {1, 2, 3}, "A, B"), 2},
        {"minterm list", truth_outputs("A + B", canonical, 2, 2, {1, 2}, "A, B"), 1},
        {"variable order", truth_outputs("A + B", canonical, 2, 2, {1, 2, 3}, "B, A"), 1},
        {"not minimal", truth_outputs("A·B' + B", canonical, 2, 3, {1, 2, 3}, "A, B"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto residual = ee::truth_table_sop_check(inputs, c.outputs);
        // A check that fails to run is different from one that finds faults: faults come back as a
        // positive number, so an error here ends the test.
        ASSERT_TRUE(residual) << residual.error().message;
        EXPECT_EQ(residual->float_value(), c.residual);
    }
}

}  // namespace
}  // namespace minimisation_test
