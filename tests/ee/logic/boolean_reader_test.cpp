// The Boolean expression reader: precedence, the operator spellings and complements, refusals that
// name what stops them, bad bytes and a bound on nesting; truth tables against python3's evaluation
// of random expressions, and the reader of 0/1 assignments.
#include <gtest/gtest.h>

#include <string>

#include "logic/boolean_expression.hpp"

namespace {

using ee::BoolKind;
using ee::BoolNode;

// and(A, not(B)): variables by name, constants by digit.
std::string tree_text(const BoolNode& node) {
    // Leaves return at once; the operator kinds break out to the shared code below. Naming them
    // instead of using a default lets a compiler that warns about unhandled enumerators point here
    // when a kind is added.
    switch (node.kind) {
        case BoolKind::Var: return node.name;
        case BoolKind::Const: return std::to_string(node.constant);
        case BoolKind::Not:
        case BoolKind::And:
        case BoolKind::Xor:
        case BoolKind::Or: break;
    }
    // The last branch is the fallback, so only Or may reach it: a new operator kind without a
    // branch of its own would print as "or" and make a wrong tree look right.
    const char* kind = node.kind == BoolKind::Not   ? "not"
                       : node.kind == BoolKind::And ? "and"
                       : node.kind == BoolKind::Xor ? "xor"
                                                    : "or";
    std::string text = std::string(kind) + "(";
    // The operands are printed in stored order and each group keeps its own brackets, so the text
    // shows grouping as well as meaning: A & B & C prints and(A, B, C), while A AND (B AND C)
    // prints and(A, and(B, C)).
    for (std::size_t k = 0; k < node.operands.size(); ++k)
        text += (k ? ", " : "") + tree_text(node.operands[k]);
    return text + ")";
}

// The tree, or the refusal's message.
std::string read_tree(std::string_view text) {
    // Trees and refusals share one string, so a single table can expect either. The "refused: "
    // prefix keeps them apart, since tree_text writes no colon around the names and digits it
    // prints.
    auto tree = ee::parse_boolean_expression(text);
    if (!tree) return "refused: " + tree.error().message;
    return tree_text(*tree);
}

// One row serves both the expression reader and the assignment reader; what expected means depends
// on the function handed to expect_each.
struct ReadCase {
    const char* text;
    const char* expected;
};

// Taking the reader as a function pointer lets read_tree and assignments share this loop. A
// mismatch is recorded without ending the loop, and the trace names the input it came from.
void expect_each(std::span<const ReadCase> cases, std::string (*reader)(std::string_view)) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reader(c.text), c.expected);
    }
}

TEST(BooleanReader, PrecedenceRunsAndComplements) {
    // NOT binds tighter than AND, then XOR, then OR: "A + B ⊕ C · D" groups C · D first, then the
    // XOR, then the OR. A run of one operator makes one node even when its spellings differ, but
    // written parentheses keep their own node. Double complements are kept, not cancelled. Word
    // operators must stand alone, so ANDY is a name, and AB is one name rather than a product.
    const ReadCase cases[] = {
        {"A AND (B OR NOT C)", "and(A, or(B, not(C)))"},
        {"a and b", "and(a, b)"},
        {"A·B' + C", "or(and(A, not(B)), C)"},
        {"(A XOR B)'", "not(xor(A, B))"},
        {"A + B ⊕ C · D", "or(A, xor(B, and(C, D)))"},
        {"A & B && C * D", "and(A, B, C, D)"},
        {"A | B || C OR D", "or(A, B, C, D)"},
        {"A ^ B xor C ⊕ D", "xor(A, B, C, D)"},
        {"A AND (B AND C)", "and(A, and(B, C))"},
        {"NOT A'", "not(not(A))"},
        {"A''", "not(not(A))"},
        {"A' '", "not(not(A))"},
        {"NOT NOT A", "not(not(A))"},
        {"~A · !B · ¬C", "and(not(A), not(B), not(C))"},
        {"AB", "AB"},
        {"ANDY + NOTX", "or(ANDY, NOTX)"},
        {"Nota OR OR2 XOR xor_", "or(Nota, xor(OR2, xor_))"},
        {"1 ^ 0", "xor(1, 0)"},
        {"  \t A \u00A0", "A"},
        {"_x1 + x_2", "or(_x1, x_2)"},
        {"(((A)))", "A"},
    };
    expect_each(cases, read_tree);
}

TEST(BooleanReader, RefusalsNameWhatStopsThem) {
    // An unexpected name or constant is shown with its kind, as in ('v', 'B'), and an operator by
    // one common word, so both & and * are reported as 'AND'. For unreadable text the excerpt
    // starts at the blank before it and stops after 12 characters: ' #bcdefghijk' is one space,
    // the # and ten letters. The é row shows that characters are counted, not bytes. A digit next
    // to another digit, a letter or a point is no constant, so "10" is unreadable as a whole.
    const ReadCase cases[] = {
        {"A B", "refused: unexpected ('v', 'B') in the Boolean expression"},
        {"A (B)", "refused: unexpected '(' in the Boolean expression"},
        {"A)", "refused: unexpected ')' in the Boolean expression"},
        {"()", "refused: unexpected ')' in the Boolean expression"},
        {"AND A", "refused: unexpected 'AND' in the Boolean expression"},
        {"A & & B", "refused: unexpected 'AND' in the Boolean expression"},
        {"A + * B", "refused: unexpected 'AND' in the Boolean expression"},
        {"'A", "refused: unexpected \"'\" in the Boolean expression"},
        {"A 1", "refused: unexpected ('c', 1) in the Boolean expression"},
        {"A ^ NOT", "refused: the Boolean expression ends too early"},
        {"A AND", "refused: the Boolean expression ends too early"},
        {"(A", "refused: the Boolean expression ends too early"},
        {"NOT", "refused: the Boolean expression ends too early"},
        {"(A B)", "refused: unbalanced parentheses"},
        {"", "refused: the expression is empty"},
        {" \t\n ", "refused: the expression is empty"},
        {"A ∧ B", "refused: cannot read the Boolean expression at ' ∧ B'"},
        {"A ∨ B", "refused: cannot read the Boolean expression at ' ∨ B'"},
        {"10", "refused: cannot read the Boolean expression at '10'"},
        {"1.0", "refused: cannot read the Boolean expression at '1.0'"},
        {"1A", "refused: cannot read the Boolean expression at '1A'"},
        {"A + 2", "refused: cannot read the Boolean expression at ' 2'"},
        {"A = B", "refused: cannot read the Boolean expression at ' = B'"},
        {"A + #bcdefghijklmnop", "refused: cannot read the Boolean expression at ' #bcdefghijk'"},
        {"A + éééééééééééééééé", "refused: cannot read the Boolean expression at ' ééééééééééé'"},
        // Tokenizing comes first: the unreadable tail wins over the earlier grammar fault.
        {") A $", "refused: cannot read the Boolean expression at ' $'"},
    };
    expect_each(cases, read_tree);
}

// A bad byte reads as one replacement character instead of stopping the reader.
TEST(BooleanReader, BadBytesAreUnreadableCharacters) {
    // The byte ff cannot occur in UTF-8. In the next case c3 opens a two-byte character that the
    // end of the text cuts off. There the name A has already been read, so the excerpt holds the
    // replacement character alone, without a leading blank.
    EXPECT_EQ(read_tree("A + \xff"), "refused: cannot read the Boolean expression at ' \uFFFD'");
    EXPECT_EQ(read_tree("A\xc3"), "refused: cannot read the Boolean expression at '\uFFFD'");
}

// Deep nesting is refused with a sentence before it can exhaust the stack.
TEST(BooleanReader, NestingDepthIsBounded) {
    // Parentheses add no node to the tree, so an accepted nesting of any depth still reads as
    // plain "A".
    const auto nested = [](int depth) { return std::string(depth, '(') + "A" + std::string(depth, ')'); };
    const std::string too_deep = "refused: the Boolean expression nests more than 100 levels deep";
    // 100 is the last depth accepted and 101 the first refused; 5000 shows that the same message
    // comes far beyond the limit.
    EXPECT_EQ(read_tree(nested(100)), "A");
    EXPECT_EQ(read_tree(nested(101)), too_deep);
    EXPECT_EQ(read_tree(nested(5000)), too_deep);
    std::string nots;
    // Each "NOT " is four characters long, so the substr(4) calls below drop exactly one and leave
    // 100 of the 101.
    for (int k = 0; k < 101; ++k) nots += "NOT ";
    EXPECT_EQ(read_tree(nots + "A"), too_deep);
    // 100 complements are accepted. The first eight characters are enough to tell a tree from a
    // refusal, which would begin with "refused:".
    EXPECT_EQ(read_tree(nots.substr(4) + "A").substr(0, 8), "not(not(");
    // Complements written after the operand count towards the depth just as NOT does.
    EXPECT_EQ(read_tree("A" + std::string(101, '\'')), too_deep);
    // Parentheses and complements share one count: one bracket and 100 NOTs make 101 levels,
    // though each kind alone would pass.
    EXPECT_EQ(read_tree("(" + nots.substr(4) + "A)"), too_deep);
}

// The first name is the high bit of the row number and the last name the low bit. With names "A,
// x1", row 2 is A=1, x1=0, so the table "1010" is the complement of x1. An expression without
// variables has empty names and a table of one digit.
struct TableCase {
    const char* text;
    const char* names;  // sorted, joined by ", "
    const char* table;  // the value of each row, row 0 first
};

// python3: random expressions in this notation, evaluated with Python's &, |, ^ and 1 - x.
const TableCase python_tables[] = {
    {R"t((((C)') + ((B) ^ (C) ^ (B))) OR (NOT (¬(C))) OR (1))t", "B, C", "1111"},
    {R"t((NOT (¬(B))) ^ ((B) && ((B) && (B) && (B))))t", "B", "00"},
    {R"t((!((x1) ^ (A))) XOR (A))t", "A, x1", "1010"},
    {R"t(¬(A))t", "A", "10"},
    {R"t((C) || (!((Y) & (B) & (C))) || ((Y)⊕(!(C))⊕((1) XOR (B) XOR (0))))t", "B, C, Y", "11111111"},
    {R"t(((0) ^ ((C) & (B) & (B))) || (((1)|(C)|(C))⊕((0)·(B))) || (((D) + (1))'))t", "B, C, D", "11111111"},
    {R"t(x1)t", "x1", "01"},
    {R"t(Y)t", "Y", "01"},
    {R"t((((B) XOR (Y) XOR (B))') AND (((Y)|(Y)|(B))'))t", "B, Y", "1000"},
    {R"t((1)·(B)·(((x1) AND (B) AND (x1))⊕((B) AND (B))⊕(!(x1))))t", "B, x1", "0000"},
    {R"t((x1)')t", "x1", "10"},
    {R"t(A)t", "A", "01"},
    {R"t(((D) XOR ((A) OR (A) OR (A)) XOR ((1)|(A)|(0))) XOR (((D) XOR (A) XOR (A)) OR ((D)') OR ((D)*(A))) XOR (A))t",
     "A, D", "0101"},
    {R"t((((B)')')')t", "B", "10"},
    {R"t((((x1)') && ((D) XOR (D)))·(x1))t", "D, x1", "0000"},
    {R"t((((0) ^ (Y) ^ (Y)) OR ((Y)⊕(D)⊕(D)) OR (Y)) XOR ((Y)') XOR (((D)')'))t", "D, Y", "1100"},
    {R"t((((B)⊕(B)) AND ((C) & (C) & (B)) AND ((C) || (C) || (C))) XOR ((C) AND (C) AND ((C) & (B) & (C))) XOR (((B) ^ (C))'))t",
     "B, C", "1000"},
    {R"t(C)t", "C", "01"},
    {R"t((~(Y))⊕((~(Y))')⊕((Y)'))t", "Y", "01"},
    {R"t(0)t", "", "0"},
    {R"t((C) && ((C)'))t", "C", "00"},
    {R"t(x1)t", "x1", "01"},
    {R"t(B)t", "B", "01"},
    {R"t(1)t", "", "1"},
    {R"t(!(!((1)·(A)·(B))))t", "A, B", "0001"},
    {R"t(C)t", "C", "01"},
    {R"t((((A)')') + (((x1)|(A)|(x1))') + (((x1) OR (A) OR (A)) XOR ((A)*(x1)*(x1)) XOR ((x1)*(x1)*(1))))t",
     "A, x1", "1011"},
    {R"t(Y)t", "Y", "01"},
    {R"t((B)')t", "B", "10"},
    {R"t((((D)|(D)|(D)) XOR (D))')t", "D", "11"},
    {R"t(¬((¬(C))'))t", "C", "10"},
    {R"t((NOT ((A)|(B)))*(((0) ^ (Y) ^ (Y)) ^ ((Y)⊕(A)⊕(A)) ^ (1)))t", "A, B, Y", "10000000"},
    {R"t(((!(A))*((0)⊕(B))*((B)')) && (((A)·(B)·(B))'))t", "A, B", "0000"},
    {R"t((((C)|(C)|(Y))⊕((C)'))')t", "C, Y", "0100"},
    {R"t((((x1)|(x1)|(x1)) OR ((x1) ^ (x1) ^ (x1)) OR ((1) + (x1) + (x1))) AND (((x1) OR (x1) OR (x1)) && ((x1)') && ((x1) & (x1) & (x1))))t",
     "x1", "00"},
    {R"t(Y)t", "Y", "01"},
    {R"t(B)t", "B", "01"},
    {R"t(¬(((A)⊕(x1)⊕(A)) + ((A)') + ((x1) XOR (x1) XOR (A))))t", "A, x1", "0000"},
    {R"t(((1)') && (((1) AND (D)) + ((D) AND (D))))t", "D", "00"},
    {R"t(((¬(x1))·(A)·((A) + (x1) + (A))) XOR ((A) & ((x1)|(x1)|(x1))))t", "A, x1", "0011"},
};

TEST(BooleanEvaluation, AgreesWithPythonOnRandomExpressions) {
    for (const auto& c : python_tables) {
        SCOPED_TRACE(c.text);
        auto tree = ee::parse_boolean_expression(c.text);
        // This has to be an ASSERT: the lines below dereference the tree, which a refusal does not
        // hold.
        ASSERT_TRUE(tree) << tree.error().message;
        const std::vector<std::string> names = ee::boolean_sorted_variables(*tree);
        std::string joined;
        for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
        EXPECT_EQ(joined, c.names);
        // Binding comes before evaluation and uses the same sorted list whose size shapes the row
        // values; another order here would permute the columns and so the table.
        ee::bool_bind(*tree, names);
        std::string table;
        // With n names there are 2^n rows. No names still gives 1 << 0 = 1 row, which is how the
        // constants "0" and "1" get their one-digit tables.
        for (std::uint64_t row = 0; row < (std::uint64_t{1} << names.size()); ++row)
            table += std::to_string(ee::eval_boolean(*tree, ee::bool_row_values(row, names.size())));
        EXPECT_EQ(table, c.table);
    }
}

TEST(BooleanEvaluation, VariablesInOrderOfFirstAppearance) {
    // A and B come twice but are listed once, while a and A stay separate names. Sorting is by
    // character code, not by alphabet or number: capitals precede small letters, and x10 precedes
    // x2 because '1' is below '2'.
    auto tree = ee::parse_boolean_expression("B + A·B + a + b + A");
    ASSERT_TRUE(tree);
    std::vector<std::string> seen;
    ee::boolean_variables(*tree, seen);
    // The outer parentheses around the vector are needed: braces do not shield commas from the
    // preprocessor, which would split the list into extra macro arguments.
    EXPECT_EQ(seen, (std::vector<std::string>{"B", "A", "a", "b"}));
    EXPECT_EQ(ee::boolean_sorted_variables(*tree), (std::vector<std::string>{"A", "B", "a", "b"}));
    auto numbered = ee::parse_boolean_expression("x2·x10");
    ASSERT_TRUE(numbered);
    EXPECT_EQ(ee::boolean_sorted_variables(*numbered), (std::vector<std::string>{"x10", "x2"}));
}

// Pairs are printed in the order the reader returns them, which lets the table check position as
// well as value. An empty result means that nothing was read, which is distinct from a refusal.
std::string assignments(std::string_view text) {
    auto read = ee::read_assignments(text);
    if (!read) return "refused: " + read.error().message;
    std::string out;
    for (const auto& [name, bit] : *read) out += (out.empty() ? "" : " ") + name + "=" + std::to_string(bit);
    return out;
}

TEST(BooleanAssignments, SeparatorsRepeatsAndRefusals) {
    // A repeated name keeps its first place but takes its last value: "B=1, A=0, B=0" gives "B=0
    // A=0". Text that forms no assignment, such as "A:1", "A=" or the word "and", is passed over
    // without a refusal. A value is judged whole, so 01 and 1.0 are refused although they equal 1,
    // and the message names the first variable at fault.
    const ReadCase cases[] = {
        {"A=1, B=0, C=1", "A=1 B=0 C=1"},
        {"A = 1; B=0", "A=1 B=0"},
        {"A=1 B=0", "A=1 B=0"},
        {"A=1 and B=0", "A=1 B=0"},
        {"A=1, A=0", "A=0"},
        {"B=1, A=0, B=0", "B=0 A=0"},
        {"A:1", ""},
        {"", ""},
        {"x_1=1,yy=0", "x_1=1 yy=0"},
        {"1A=1", "A=1"},
        {"A=2", "refused: A must be 0 or 1"},
        {"A=1.0", "refused: A must be 0 or 1"},
        {"A=01", "refused: A must be 0 or 1"},
        {"A=true", "refused: A must be 0 or 1"},
        {"A==1", "refused: A must be 0 or 1"},
        {"A=1 B=2 C=x", "refused: B must be 0 or 1"},
        {"A=", ""},
    };
    expect_each(cases, assignments);
}

}  // namespace
