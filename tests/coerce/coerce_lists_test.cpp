// Vectors, matrices and edge lists coerced from JSON and from typed text: the separators, values
// with units in the list's unit, the length and size bounds, and every refusal compared whole.
#include <gtest/gtest.h>

#include "coerce_outcome.hpp"
#include "pack/procedure.hpp"

namespace tn {
namespace {

using coerce_test::Case;
using coerce_test::expect_all;
using coerce_test::outcome;
using coerce_test::spec_of;
using coerce_test::value_of;

// A bare JSON scalar other than text gives a mismatch with no message, while a bad entry inside a
// list is refused by name, as true and [true] show.
TEST(CoerceVector, TextAndJsonForms) {
    const Case cases[] = {
        {R"("1, 2, 3")", "vector [1.0, 2.0, 3.0]"},
        {R"(" [1 2 3] ")", "vector [1.0, 2.0, 3.0]"},
        {R"("1;2;3")", "vector [1.0, 2.0, 3.0]"},
        {R"("1\t2\t3")", "vector [1.0, 2.0, 3.0]"},
        {R"("1\u00a02\u20283")", "vector [1.0, 2.0, 3.0]"},
        {R"("1,000")", "vector [1.0, 0.0]"},
        {R"("−1e3 2.5")", "vector [-1000.0, 2.5]"},
        {R"("")", "vector []"},
        {R"("[]")", "vector []"},
        {R"([1, "2", 3.5])", "vector [1.0, 2.0, 3.5]"},
        {R"({"1": 0})", "vector [1.0]"},
        {R"({"a": 1})", "error: num: 'a' is not a number"},
        {R"("[1, x, y]")", "error: num: 'x' is not a number"},
        {"[[1]]", "error: num: [1] is not a number"},
        {"[true]", "error: num: expected a number, got True"},
        {"5", "mismatch"},
        {"2.5", "mismatch"},
        {"null", "mismatch"},
        {"true", "mismatch"},
    };
    expect_all(spec_of("num", "vector"), cases);
}

// Values typed with their units go into the list's unit; where the list's unit is not fixed only
// "and" is read as a separator, and a unit stays refused as before.
TEST(CoerceVector, ValuesWithUnitsInTheListsUnit) {
    InputSpec resistances = spec_of("R", "vector");
    // A unit after the last value also covers the bare values before it, so "1, 2.2 and 4.7 kohm"
    // is 1000, 2200 and 4700. It does not carry forward: in "1 kohm, 470" the 470 is in ohm.
    resistances.list_unit = "ohm";
    // Prefix case counts: 1 Mohm is 1000000 and 2 mohm is 0.002. A known unit of another kind has
    // its own message, but one entry that cannot be read with a unit sends the whole list back to
    // the plain number reading. The error then names the first piece that is no number, 'ohm' or
    // '1 kohm', and not 'q' or true.
    const Case in_ohm[] = {
        {R"("100 ohm, 2.5 kohm, 4 kohm")", "vector [100.0, 2500.0, 4000.0]"},
        {R"("100 ohm, 220 ohm and 330 ohm")", "vector [100.0, 220.0, 330.0]"},
        {R"("100, 220 and 470 ohm")", "vector [100.0, 220.0, 470.0]"},
        {R"("1, 2.2 and 4.7 kohm")", "vector [1000.0, 2200.0, 4700.0]"},
        {R"("1 kohm, 470")", "vector [1000.0, 470.0]"},
        {R"("4k7, 10k; 2R2 and 1M5")", "vector [4700.0, 10000.0, 2.2, 1500000.0]"},
        {R"("4.7 kilohms and 10 kΩ")", "vector [4700.0, 10000.0]"},
        {R"("−4.7 kΩ, 1 ohm")", "vector [-4700.0, 1.0]"},
        {R"(["1 kohm", "4k7", 100])", "vector [1000.0, 4700.0, 100.0]"},
        {R"("[1 Mohm, 2 mohm]")", "vector [1000000.0, 0.002]"},
        {R"("10 V, 20 V")", "error: R: '10 V' is not a value in ohm or another unit of its kind"},
        {R"("10 ohm, 20 degC")", "error: R: '20 degC' is not a value in ohm or another unit of its kind"},
        {R"("1e308 kohm, 1 ohm")", "error: R: '1e308 kohm' is not a finite number in ohm"},
        {R"("10 ohm, 20 q")", "error: R: 'ohm' is not a number"},
        {R"("4k7 V, 1 ohm")", "error: R: '4k7' is not a number"},
        {R"("10 ohm and")", "vector [10.0]"},
        {R"(["1 kohm", true])", "error: R: '1 kohm' is not a number"},
    };
    expect_all(resistances, in_ohm);
    // A prefix moves the typed decimal's point. python3: float(Decimal(v) * 10**k); the product
    // v * (scale / 1e-6) is 0.47000000000000003, 9.999999999999999e-05 and 2200.0000000000005.
    InputSpec capacitances = spec_of("C", "vector");
    capacitances.list_unit = "uF";
    // From nF to uF the factor is 10^-3, so 470 gives 0.47. Results are compared as printed text,
    // so an error in the last bit fails the row.
    const Case in_microfarads[] = {
        {R"("470 nF, 0.24 uF")", "vector [0.47, 0.24]"},
        {R"("100 pF and 2.2 mF")", "vector [0.0001, 2200.0]"},
        {R"(["470 nF", 2.2])", "vector [0.47, 2.2]"},
    };
    expect_all(capacitances, in_microfarads);
    // The separator "and" must be a whole word, so "band" stays one piece. Typed text is also cut
    // at spaces, which leaves 'V' to be refused; a JSON entry is not cut and is quoted whole.
    const Case plain[] = {
        {R"("0, 1, 2 and 5")", "vector [0.0, 1.0, 2.0, 5.0]"},
        {R"("1 and 2")", "vector [1.0, 2.0]"},
        {R"("1 V, 2 V")", "error: num: 'V' is not a number"},
        {R"(["1 V"])", "error: num: '1 V' is not a number"},
        {R"("1 band 2")", "error: num: 'band' is not a number"},
    };
    expect_all(spec_of("num", "vector"), plain);
}

TEST(CoerceVector, LengthBounds) {
    InputSpec spec = spec_of("num", "vector");
    spec.min_length = 1;
    spec.max_length = 12;
    const Case cases[] = {
        {R"("")", "error: num: needs at least 1 entries, got 0"},
        {R"("1 2 3 4 5 6 7 8 9 10 11 12 13")", "error: num: allows at most 12 entries, got 13"},
        {R"("x")", "error: num: 'x' is not a number"},
        {"[4]", "vector [4.0]"},
    };
    expect_all(spec, cases);
}

// Unlike a vector, an empty matrix is refused, with the same message as rows of unequal length.
TEST(CoerceMatrix, TextAndJsonForms) {
    // A string as a JSON row is read character by character, so "12" is the row 1, 2. A trailing
    // semicolon leaves an empty last row, which breaks the rectangle. An entry that is no row
    // gives a mismatch even after a bad number, and a bad number is reported before unequal
    // lengths.
    const Case cases[] = {
        {R"("[[1, 2], [3, 4]]")", "matrix [[1.0, 2.0], [3.0, 4.0]]"},
        {R"("[[1,2]\n ,\n [3,4]]")", "matrix [[1.0, 2.0], [3.0, 4.0]]"},
        {R"("[[1 2] [3 4]]")", "matrix [[1.0, 2.0], [3.0, 4.0]]"},
        {R"("1 2; 3 4")", "matrix [[1.0, 2.0], [3.0, 4.0]]"},
        {"[[1, 2], [3, 4]]", "matrix [[1.0, 2.0], [3.0, 4.0]]"},
        {R"(["12", "34"])", "matrix [[1.0, 2.0], [3.0, 4.0]]"},
        {R"({"12": 0})", "matrix [[1.0, 2.0]]"},
        {R"("5")", "matrix [[5.0]]"},
        {R"("[[1,2],[3]]")", "error: A: expected a rectangular matrix (rows of equal length)"},
        {R"("1 2; 3 4;")", "error: A: expected a rectangular matrix (rows of equal length)"},
        {R"("")", "error: A: expected a rectangular matrix (rows of equal length)"},
        {R"("[[]]")", "error: A: expected a rectangular matrix (rows of equal length)"},
        {"[]", "error: A: expected a rectangular matrix (rows of equal length)"},
        {"[[], []]", "error: A: expected a rectangular matrix (rows of equal length)"},
        {R"("1 2; 3 x; 5")", "error: A: 'x' is not a number"},
        {R"([[1, "x"], [2]])", "error: A: 'x' is not a number"},
        {R"([[1, "x"], 5])", "mismatch"},
        {"[5]", "mismatch"},
        {"5", "mismatch"},
    };
    expect_all(spec_of("A", "matrix"), cases);
}

// max_length bounds the rows and the columns, met in reading order and before
// any number is read; without it a matrix has no bound.
TEST(CoerceMatrix, MaxLengthBoundsRowsAndColumns) {
    InputSpec spec = spec_of("A", "matrix");
    spec.max_length = 2;
    constexpr const char* rows = "error: A: allows at most 2 rows and 2 columns, got more than 2 rows";
    constexpr const char* columns = "error: A: allows at most 2 rows and 2 columns, got more than 2 columns";
    // In "[[1, 2], [3, 4, 5], [6]]" the third column of row two is met before row three, so
    // columns are reported. The empty piece after a trailing semicolon counts as a row, but a
    // blank bracketed row is dropped, so "[[1], [ ], [2]]" has two.
    const Case cases[] = {
        {R"("1 2; 3 4")", "matrix [[1.0, 2.0], [3.0, 4.0]]"},
        {R"("[[1, 2], [3, 4]]")", "matrix [[1.0, 2.0], [3.0, 4.0]]"},
        {R"("1; 2; x")", rows},
        {R"("1; 2;")", rows},
        {R"("[[1], [2], [3]]")", rows},
        {R"("[[1], [ ], [2]]")", "matrix [[1.0], [2.0]]"},
        {R"("1 2 x; 4")", columns},
        {R"("[[1, 2], [3, 4, 5], [6]]")", columns},
        {R"("[[1, 2, 3]] ]")", columns},
        {R"([[1, 2], [3, 4], [5, 6]])", rows},
        {R"([[1, 2, 3], [4]])", columns},
        {R"([[1], "123"])", columns},
        {R"({"12": 0, "3": 1, "4": 2})", rows},
        {R"([[1], 2, [3]])", "mismatch"},
    };
    expect_all(spec, cases);
    // The text starts with a JSON quote and the first 1, the loop adds 39 rows, and the closing
    // quote is added at the call. A fresh spec is used because the one above still has its bound.
    std::string forty_rows = "\"1";
    for (int k = 1; k < 40; ++k) forty_rows += "; 1";
    EXPECT_TRUE(coerce_input(spec_of("A", "matrix"), value_of(forty_rows + "\"")));
}

TEST(SplitMatrixRows, CutsAtClosingThenOpeningBracket) {
    struct Row {
        const char* text;
        std::vector<std::string> rows;
    };
    // The texts lack their outermost brackets. A cut needs a closing bracket, at most one comma
    // among optional spaces, then an opening bracket, so two commas leave the text whole. Blank
    // pieces are dropped.
    const Row rows[] = {
        {"1, 2], [3, 4", {"1, 2", "3, 4"}},
        {"1]  ,  [2] [3", {"1", "2", "3"}},
        {"1],,[2", {"1],,[2"}},
        {"][ ] [", {}},
        {"", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(split_matrix_rows(r.text), r.rows);
    }
}

TEST(CoerceEdges, TextForms) {
    // Empty pieces between separators are skipped. A last word such as x joins a node name, but
    // 1.2.3 is taken as a weight and refused. The shape of the edges is checked before their
    // weights are converted, so "A-B 1.2.3; C D E F" is refused for its second edge.
    const Case cases[] = {
        {R"("A-B 4; B-C 2, C-A 1")", "edges A-B 4.0; B-C 2.0; C-A 1.0"},
        {R"("A–B")", "edges A-B"},
        {R"("A B")", "edges A-B"},
        {R"("  n1 - n2  3e2 ")", "edges n1-n2 300.0"},
        {R"("A-B −2")", "edges A-B -2.0"},
        {R"("A-B x")", "edges A-B-x"},
        {R"("A-B;")", "edges A-B"},
        {R"("A-B, ")", "edges A-B"},
        {R"("A-B;;B-C")", "edges A-B; B-C"},
        {R"("")", "edges"},
        {R"("A-B 4; B-C")", "error: g: give a weight for every edge or for none"},
        {R"("A B C D")", "error: g: cannot read the edge 'A B C D'; write 'A-B 4' or 'A B 4'"},
        {R"("A-B 1.2.3; C D E F")", "error: g: cannot read the edge 'C D E F'; write 'A-B 4' or 'A B 4'"},
        {R"("A-B 1.2.3")", "error: g: '1.2.3' is not a number"},
        {R"("AB")", "error: g: cannot read the edge 'AB'; write 'A-B 4' or 'A B 4'"},
    };
    expect_all(spec_of("g", "edges"), cases);
}

TEST(CoerceEdges, JsonForms) {
    // A string entry is unpacked by its characters and an object by its keys, so "AB5" is A, B and
    // the weight 5. Names are trimmed before the check for emptiness, yet the message quotes the
    // part as sent.
    const Case cases[] = {
        {R"([["A", "B", 2], ["B", "C", 3]])", "edges A-B 2.0; B-C 3.0"},
        {R"([[" A ", "B "]])", "edges A-B"},
        {R"(["AB", "BC"])", "edges A-B; B-C"},
        {R"(["AB5"])", "edges A-B 5.0"},
        {"[[1, 2]]", "edges 1-2"},
        {R"([{"A": 1, "B": 2}])", "edges A-B"},
        {R"([["A"]])", "error: g: each edge is (u, v) or (u, v, weight); got ['A']"},
        {R"(["ABCD"])", "error: g: each edge is (u, v) or (u, v, weight); got ['A', 'B', 'C', 'D']"},
        {R"([["A", " "]])", "error: g: an edge needs two node names; got ['A', ' ']"},
        {R"([["A", "B", "x"]])", "error: g: 'x' is not a number"},
        {R"([["A", "B", 1], ["B", "C"]])", "error: g: give a weight for every edge or for none"},
        {"[1, 2]", "mismatch"},
        {R"([["A", "B"], null])", "mismatch"},
        {"5", "mismatch"},
        {"null", "mismatch"},
    };
    expect_all(spec_of("g", "edges"), cases);
}

TEST(CoerceEdges, LengthBounds) {
    InputSpec spec = spec_of("g", "edges");
    spec.min_length = 2;
    spec.max_length = 2;
    // With both limits at 2, exactly two edges pass.
    const Case cases[] = {
        {R"("A-B")", "error: g: needs at least 2 entries, got 1"},
        {R"("A-B; B-C; C-A")", "error: g: allows at most 2 entries, got 3"},
        {R"("A-B; B-C")", "edges A-B; B-C"},
    };
    expect_all(spec, cases);
}

TEST(InputListText, QuotesTextsOnly) {
    const std::vector<InputValue> items = {InputValue::text("a'b"), InputValue::integer(3),
                                           InputValue::floating(2.0), InputValue::null()};
    EXPECT_EQ(input_list_text(items), R"(["a'b", 3, 2.0, None])");
    EXPECT_EQ(input_list_text({}), "[]");
}

}  // namespace
}  // namespace tn
