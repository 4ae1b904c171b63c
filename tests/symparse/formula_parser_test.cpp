// The tokeniser and the parser on their own: trees and sizes of Python's
// expression forms, the number literals, and the texts that do not tokenise.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "pyfrac/bigint.hpp"
#include "symparse/formula_node.hpp"
#include "symparse/formula_token.hpp"
#include "tn/format.hpp"

namespace tn {
namespace {

// Turns parse trees and token lists into short texts, so that tables of formulas can be compared
// by string. A formula passes through the tokeniser, then through the parser on a cursor over
// those tokens, and the tree is printed together with its size. The token tables stop after the
// first step. Forms that keep no structure print only their size, so for them the size is the
// whole check.
std::string describe(const FormulaNode& n) {
    switch (n.kind) {
        case FormulaKind::Int: return "Int(" + bigint_to_decimal(n.integer) + ")";
        case FormulaKind::Float: return "Float(" + float_repr(n.real) + ")";
        // Prints no value, so strings, complex literals, True, None and the ellipsis all look
        // alike in the table.
        case FormulaKind::Const: return "Const";
        case FormulaKind::Name: return "Name(" + n.name + ")";
        case FormulaKind::Binary:
            // The operator is stored as one character, with ^ for the power written ** in the
            // source. A ^ in the source itself is a different operator and becomes Opaque.
            return "Binary(" + std::string(1, static_cast<char>(n.op)) + ", " + describe(*n.left) + ", " +
                   describe(*n.right) + ")";
        case FormulaKind::Unary:
            return "Unary(" + std::string(1, static_cast<char>(n.op)) + ", " + describe(*n.left) + ")";
        // Keyword arguments are not kept as nodes, only their summed size: y=1 adds 2, one for the
        // keyword and one for its integer.
        case FormulaKind::Call: {
            std::string out = "Call(" + n.name + ", [";
            for (std::size_t i = 0; i < n.args.size(); ++i) out += (i ? ", " : "") + describe(*n.args[i]);
            return out + "], " + std::to_string(n.keyword_size) + ")";
        }
        case FormulaKind::Opaque: return "Opaque(" + std::to_string(n.opaque_size) + ")";
    }
    return "?";
}

// The tree and its size, or "fails"; the whole token sequence must be read.
std::string parse_text(std::string_view formula) {
    // Kept apart from a parse failure: an open bracket, as in (x, already stops the tokeniser,
    // while x + gives tokens that the parser then rejects.
    const auto tokens = formula_tokenize(formula);
    if (!tokens) return "no tokens";
    FormulaCursor cursor{*tokens};
    const auto tree = parse_named_expr(cursor);
    // The parser may stop early with a good tree. For x y it can read x and leave y, so the cursor
    // must stand on End for the text to count as read.
    if (!tree || (*tokens)[cursor.pos].kind != FormulaTokenKind::End) return "fails";
    return describe(**tree) + " size " + std::to_string(tree_size(**tree));
}

struct ParseCase {
    std::string_view formula;
    std::string_view tree;
};
// Sizes add up from the parts: a name counts 2, a number 1, and a binary or unary operation 2
// more, so a + b * c is 3*2 + 2*2 = 10. A comparison chain adds 1 for itself and 1 per operator,
// making a < b <= c 9, while a or b or c shares one operator and is 8. Literals beyond the double
// range still parse: 1e400 becomes inf and 1e-400 becomes 0.0. Zeros alone may repeat, as in 000,
// but 007 fails.
constexpr ParseCase parse_cases[] = {
    {"x", "Name(x) size 2"},
    {"2", "Int(2) size 1"},
    {"2.5", "Float(2.5) size 1"},
    {"1e3", "Float(1000.0) size 1"},
    {".5", "Float(0.5) size 1"},
    {"5.", "Float(5.0) size 1"},
    {"1E5", "Float(100000.0) size 1"},
    {"1_e5", "Float(100000.0) size 1"},
    {"1e-5", "Float(1e-05) size 1"},
    {"1e400", "Float(inf) size 1"},
    {"1e-400", "Float(0.0) size 1"},
    {"0x1F", "Int(31) size 1"},
    {"0X1f", "Int(31) size 1"},
    {"0x_ff", "Int(255) size 1"},
    {"0o17", "Int(15) size 1"},
    {"0b101", "Int(5) size 1"},
    {"000", "Int(0) size 1"},
    {"1_000", "Int(1000) size 1"},
    {"123456789012345678901234567890", "Int(123456789012345678901234567890) size 1"},
    {"2j", "Const size 1"},
    {"1.5e3j", "Const size 1"},
    {"2J", "Const size 1"},
    {"True", "Const size 1"},
    {"None", "Const size 1"},
    {"'text'", "Const size 1"},
    {"'a' 'b'", "Const size 1"},
    {"r'a\\'b' b\"c\" '''x'y''' \"\"\"\"\"\"", "Const size 1"},
    {"...", "Const size 1"},
    {"a + b * c", "Binary(+, Name(a), Binary(*, Name(b), Name(c))) size 10"},
    {"a - b - c", "Binary(-, Binary(-, Name(a), Name(b)), Name(c)) size 10"},
    {"a / b * c", "Binary(*, Binary(/, Name(a), Name(b)), Name(c)) size 10"},
    {"2**3**2", "Binary(^, Int(2), Binary(^, Int(3), Int(2))) size 7"},
    {"2**-1", "Binary(^, Int(2), Unary(-, Int(1))) size 6"},
    {"-x**2", "Unary(-, Binary(^, Name(x), Int(2))) size 7"},
    {"(x)", "Name(x) size 2"},
    {"a ^ b", "Opaque(6) size 6"},
    {"a // b", "Opaque(6) size 6"},
    {"a % b", "Opaque(6) size 6"},
    {"a @ b", "Opaque(6) size 6"},
    {"a | b", "Opaque(6) size 6"},
    {"a & b", "Opaque(6) size 6"},
    {"a << b", "Opaque(6) size 6"},
    {"~a", "Opaque(4) size 4"},
    {"a < b", "Opaque(6) size 6"},
    {"a < b <= c", "Opaque(9) size 9"},
    {"a not in b", "Opaque(6) size 6"},
    {"a is not b", "Opaque(6) size 6"},
    {"a and b", "Opaque(6) size 6"},
    {"a or b or c", "Opaque(8) size 8"},
    {"not a", "Opaque(4) size 4"},
    {"a if b else c", "Opaque(7) size 7"},
    {"sin(x)", "Call(sin, [Name(x)], 0) size 5"},
    {"sin(x, y=1)", "Call(sin, [Name(x)], 2) size 7"},
    {"f(x, y,)", "Call(f, [Name(x), Name(y)], 0) size 7"},
    {"(f)(x)", "Call(f, [Name(x)], 0) size 5"},
    {"f(if=1)", "Call(f, [], 2) size 5"},
    {"sin(*x)", "Opaque(7) size 7"},
    {"f(**x)", "Opaque(6) size 6"},
    {"f(x for x in y)", "Opaque(11) size 11"},
    {"f(x)(y)", "Opaque(8) size 8"},
    {"2(x)", "Opaque(4) size 4"},
    {"a.b", "Opaque(4) size 4"},
    {"a[1:2]", "Opaque(7) size 7"},
    {"a[1]", "Opaque(5) size 5"},
    {"a[]", "Opaque(4) size 4"},
    {"a[::, 1]", "Opaque(6) size 6"},
    {"()", "Opaque(2) size 2"},
    {"(1,)", "Opaque(3) size 3"},
    {"(1, x)", "Opaque(5) size 5"},
    {"[]", "Opaque(2) size 2"},
    {"[1, 2,]", "Opaque(4) size 4"},
    {"{}", "Opaque(1) size 1"},
    {"{1: 2}", "Opaque(3) size 3"},
    {"{1, **d}", "Opaque(4) size 4"},
    {"[x for x in y]", "Opaque(10) size 10"},
    {"[x for x in y if x for z in y]", "Opaque(17) size 17"},
    {"{k: v for k in y}", "Opaque(11) size 11"},
    {"(x for x in y)", "Opaque(8) size 8"},
    {"lambda x: x", "Opaque(6) size 6"},
    {"lambda *a, b, **c: 1", "Opaque(9) size 9"},
    {"x := 1", "Opaque(4) size 4"},
    {"*x", "Opaque(4) size 4"},
    {"1.2.3", "fails"},
    {"1e", "fails"},
    {"1e+", "fails"},
    {"12a", "fails"},
    {"0b", "fails"},
    {"0b_", "fails"},
    {"0b2", "fails"},
    {"0x__1", "fails"},
    {"007", "fails"},
    {"1__0", "fails"},
    {"1_", "fails"},
    {"if", "fails"},
    {"x +", "fails"},
    {"(x", "no tokens"},
    {"x if y", "fails"},
    {"x not y", "fails"},
    {"await x", "fails"},
    {"f(y=1, x)", "fails"},
    {"f(**y, x)", "fails"},
    {"a.if", "fails"},
    {"lambda x=1: x", "fails"},
    {"lambda if: 1", "fails"},
    {"[x for a, b in y]", "fails"},
    {"[x for (a, b) in y]", "Opaque(14) size 14"},
    {"(1 2)", "fails"},
    {"x y", "fails"},
    {"", "fails"},
};

TEST(FormulaParser, ReadsPythonExpressions) {
    for (const auto& c : parse_cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(parse_text(c.formula), c.tree);
    }
}

struct TokenCase {
    std::string_view text;
    std::string_view tokens;  // kind letter and text of each token before End, or "error"
};
// The longest operator wins, so **= is one token. In 1e-5 the minus belongs to the exponent, but
// in 0x1e-5 the e is a hex digit and the minus is an operator. Line breaks are skipped inside
// brackets and at the end, and are errors between tokens elsewhere unless a backslash joins the
// lines. Brackets must balance in number, not in kind: (] gives tokens and leaves the mismatch to
// the parser, while a lone ) is an error.
constexpr TokenCase token_cases[] = {
    {"x**=2", "Nx O**= #2"},
    {"a...b", "Na O... Nb"},
    {"1e-5+x", "#1e-5 O+ Nx"},
    {"0x1e-5", "#0x1e O- #5"},
    {"1.5e+3j", "#1.5e+3j"},
    {"θ2 + ñ", "Nθ2 O+ Nñ"},
    {"x²", "Nx²"},
    {"rb'x' f\"y\" ab'z'", "S S Nab S"},
    {"# only a comment", ""},
    {"x # comment", "Nx"},
    {"x\n  \n# more\r\n", "Nx"},
    {"(x\n+ 1)", "O( Nx O+ #1 O)"},
    {"x \\\r\n+ 1", "Nx O+ #1"},
    {"x \\\r+ 1", "Nx O+ #1"},
    {"x \\\n\n+ 1", "error"},
    {"x\ny", "error"},
    {"x\n y # no", "error"},
    {"x\\ y", "error"},
    {"x\\", "error"},
    {"x\x0by", "error"},
    {"x!y", "error"},
    {"x $", "error"},
    {"x ?", "error"},
    {"`x`", "error"},
    {"√x", "error"},
    {"x\u00a0y", "error"},
    {"'abc", "error"},
    {"'a\nb'", "error"},
    {"'''ab", "error"},
    {"'''abc", "error"},
    {"'''a\\'''b'''", "S"},
    {"(]", "O( O]"},
    {")", "error"},
    {"((x)", "error"},
};

std::string token_text(std::string_view text) {
    const auto tokens = formula_tokenize(text);
    if (!tokens) return "error";
    std::string out;
    for (const FormulaToken& t : *tokens) {
        // Leaves the loop, so End adds nothing to the text; a text holding only a comment
        // therefore gives an empty string rather than an error.
        if (t.kind == FormulaTokenKind::End) break;
        if (!out.empty()) out += ' ';
        switch (t.kind) {
            case FormulaTokenKind::Number: out += "#" + t.text; break;
            case FormulaTokenKind::Name: out += "N" + t.text; break;
            // Only the letter is printed, so these rows check where a string begins and ends, not
            // its contents.
            case FormulaTokenKind::String: out += "S"; break;
            case FormulaTokenKind::Op: out += "O" + t.text; break;
            case FormulaTokenKind::End: break;
        }
    }
    return out;
}

TEST(FormulaTokens, SplitsPythonTokens) {
    for (const auto& c : token_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(token_text(c.text), c.tokens);
    }
}

TEST(FormulaTokens, EndWithOneEnd) {
    const auto tokens = formula_tokenize("x + 1\n\n# tail");
    ASSERT_TRUE(tokens);
    // The three tokens x, + and 1, plus End: the blank line and the closing comment add none.
    EXPECT_EQ(tokens->size(), 4u);
    EXPECT_EQ(tokens->back().kind, FormulaTokenKind::End);
}

}  // namespace
}  // namespace tn
