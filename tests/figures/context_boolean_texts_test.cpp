// The scanners that recognise Boolean expressions and values texts.
#include <gtest/gtest.h>

#include "figures/figure_texts.hpp"

namespace tn {
namespace {

// Two tables of texts drive the scanners for Boolean expressions and for assigned truth values. A
// row without names is a text that the scanner must refuse as a whole; otherwise the row lists the
// names to be found. Each loop first requires the scanner and the row to agree on acceptance, and
// reads the result after that. The tests beside the tables pin down what names alone can't show:
// byte offsets into the text and the length limit.
struct ExpressionCase {
    std::string_view text;
    std::optional<std::vector<std::string>> names;
};
const ExpressionCase expression_cases[] = {
    {"A and not B", std::vector<std::string>{"A", "B"}},
    {"A", std::nullopt},  // no operator
    {"not A", std::vector<std::string>{"A"}},
    {"A & B | C & D & E & F", std::vector<std::string>{"A", "B", "C", "D", "E", "F"}},
    {"A & B | C & D & E & F & G", std::nullopt},  // seven variables
    {"x -> y", std::vector<std::string>{"x", "y"}},
    {"x => y", std::vector<std::string>{"x", "y"}},
    {"x <-> y", std::vector<std::string>{"x", "y"}},
    {"x <=> (y)", std::vector<std::string>{"x", "y"}},
    {"x - y", std::nullopt},
    {"x = y", std::nullopt},
    {"x < y", std::nullopt},
    {"x <- y", std::nullopt},
    {"b \u2295 a", std::vector<std::string>{"a", "b"}},
    {"B and b", std::vector<std::string>{"B", "b"}},
    {"\u00acp \u2227 q \u2228 r \u2192 s \u2194 t \u21d2 p \u21d4 q",
     std::vector<std::string>{"p", "q", "r", "s", "t"}},
    {"2x + 1", std::nullopt},
    {"A\u00b7B", std::nullopt},
    {"A + B", std::nullopt},
    {"A * B", std::nullopt},
    {"A' & B", std::nullopt},
    {"TRUE or A", std::vector<std::string>{"A"}},
    {"true or false", std::nullopt},  // no variable
    {"A xor 1", std::vector<std::string>{"A"}},
    {"A xor 10", std::nullopt},
    {"A and 1a", std::nullopt},
    {"A and 0.5", std::nullopt},
    {"A and 1_b", std::vector<std::string>{"A", "_b"}},
    {"A IMPLIES b_2 Nand c", std::vector<std::string>{"A", "b_2", "c"}},
    {"A and \u00e9", std::nullopt},
    {"(A\u3000and\tB)", std::vector<std::string>{"A", "B"}},  // Unicode white space
    {"A and B and A", std::vector<std::string>{"A", "B"}},
    {"", std::nullopt},
};

TEST(BooleanTexts, ExpressionVariables) {
    for (const ExpressionCase& c : expression_cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ExpressionVariables> found = expression_variables(c.text);
        // Fatal on a mismatch, so the rows after it are not tried. Past this line a found result
        // means that c.names holds a value, which the dereference below needs.
        ASSERT_EQ(found.has_value(), c.names.has_value());
        if (found) {
            EXPECT_EQ(found->names, *c.names);
        }
    }
}

TEST(BooleanTexts, ExpressionUsesAreByteSpansInOrder) {
    const std::string_view text = "\u00acab \u2227 B \u2228 ab";
    const std::optional<ExpressionVariables> found = expression_variables(text);
    ASSERT_TRUE(found);
    // Uses are not merged as names are: ab counts twice here.
    ASSERT_EQ(found->uses.size(), 3u);
    for (const VariableUse& use : found->uses)
        EXPECT_EQ(text.substr(use.start, use.end - use.start), use.name);
    EXPECT_EQ(found->uses[0].start, 2u);  // after the two bytes of U+00AC
    EXPECT_EQ(found->uses[1].name, "B");
    EXPECT_EQ(found->uses[2].end, text.size());
}

TEST(BooleanTexts, LengthLimitIsInBytes) {
    std::string text = "A and B";
    // 7 bytes of expression and 393 blanks make 400. Trailing blanks count towards the limit
    // although they mean nothing to the scanner.
    text.append(400 - text.size(), ' ');
    EXPECT_TRUE(expression_variables(text));
    EXPECT_TRUE(parse_assignments("A=1" + std::string(397, ' ')));
    text += ' ';
    EXPECT_FALSE(expression_variables(text));
    EXPECT_FALSE(parse_assignments("A=1" + std::string(398, ' ')));
}

struct AssignmentCase {
    std::string_view text;
    std::optional<std::vector<std::string>> names;
};
// A repeated name refuses the whole text, and case tells names apart, so "A=1 a=0" passes.
// Separators may be missing: in "A=1_B=0" the value ends at 1 and the name _B begins. Separators
// alone are refused like an empty text, and \v is no blank here although \t, \n and \r are.
const AssignmentCase assignment_cases[] = {
    {"A=1, B=0; C:true", std::vector<std::string>{"A", "B", "C"}},
    {"a = T", std::vector<std::string>{"a"}},
    {" ,;\tx\n:\rFALSE ;", std::vector<std::string>{"x"}},
    {"A=1, A=0", std::nullopt},
    {"A=1 a=0", std::vector<std::string>{"A", "a"}},
    {"A=1 B=1 C=1 D=1 E=1 F=1", std::vector<std::string>{"A", "B", "C", "D", "E", "F"}},
    {"A=1 B=1 C=1 D=1 E=1 F=1 G=1", std::nullopt},
    {"A=2", std::nullopt},
    {"A=1.5", std::nullopt},
    {"A=1_B=0", std::vector<std::string>{"A", "_B"}},
    {"1A=0", std::nullopt},
    {"A 1", std::nullopt},
    {"A=", std::nullopt},
    {"A", std::nullopt},
    {"A=yes", std::nullopt},
    {"A=1\v", std::nullopt},
    {"", std::nullopt},
    {" ,; ", std::nullopt},
};

TEST(BooleanTexts, ParseAssignments) {
    for (const AssignmentCase& c : assignment_cases) {
        SCOPED_TRACE(c.text);
        const std::optional<std::vector<ValueAssignment>> entries = parse_assignments(c.text);
        ASSERT_EQ(entries.has_value(), c.names.has_value());
        if (!entries) continue;
        std::vector<std::string> names;
        for (const ValueAssignment& e : *entries) names.push_back(e.name);
        EXPECT_EQ(names, *c.names);
    }
}

TEST(BooleanTexts, AssignmentValuesAreByteSpans) {
    const std::string_view text = "A = true,B:0";
    const auto entries = parse_assignments(text);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ(text.substr((*entries)[0].value_start, (*entries)[0].value_end - (*entries)[0].value_start),
              "true");
    // Bytes 4-7 hold true, 8 the comma, 9 the B and 10 the colon, so the 0 spans 11 to 12, the end
    // being exclusive.
    EXPECT_EQ((*entries)[1].value_start, 11u);
    EXPECT_EQ((*entries)[1].value_end, 12u);
}

}  // namespace
}  // namespace tn
