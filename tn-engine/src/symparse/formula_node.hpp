// The formula parser: Python's whole expression grammar read over formula
// tokens into a FormulaNode tree. Only the constructs the evaluator knows get
// nodes of their own (numbers, names, + - * / **, signs, calls of a name);
// every other construct is read to its end and kept as an Opaque node that
// carries only its size. The parser writes no messages: the reader words them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pyfrac/bigint.hpp"
#include "symparse/formula_token.hpp"
#include "tn/result.hpp"

namespace tn {

// Position is the tag: do not reorder.
enum class FormulaKind : std::uint8_t { Int, Float, Const, Name, Binary, Unary, Call, Opaque };

struct FormulaNode;
using FormulaNodePtr = std::unique_ptr<FormulaNode>;

// One record for every kind; each field is valid only for the kinds named beside it.
struct FormulaNode {
    FormulaKind kind;
    BigInt integer;                    // Int: zero or positive
    double real = 0;                   // Float
    std::string name;                  // Name; Call: the function
    FormulaNodePtr left;               // Binary; Unary: the operand
    FormulaNodePtr right;              // Binary
    char32_t op = 0;                   // Binary: '+', '-', '*', '/', '^' (for **); Unary: '+', '-'
    std::vector<FormulaNodePtr> args;  // Call: the positional arguments in source order
    std::uint64_t keyword_size = 0;    // Call: sum of size(value) + 1 over the keyword arguments
    std::uint64_t opaque_size = 0;     // Opaque
};

// Why a parse stopped: a token it cannot read, or nesting past formula_depth_max.
enum class FormulaParseFailure : std::uint8_t { Unreadable, TooDeep };

// Typed formulas are short; a bound on nesting keeps every walk over a tree,
// here and in the symbolic algebra, within a small stack.
inline constexpr unsigned formula_depth_max = 256;

struct FormulaCursor {
    std::span<const FormulaToken> tokens;  // ends with End
    std::size_t pos = 0;
    unsigned depth = 0;  // nesting of the construct being read
};

// Construction
FormulaNodePtr formula_int(BigInt value);
FormulaNodePtr formula_float(double value);
FormulaNodePtr formula_const();
FormulaNodePtr formula_name(std::string name);
FormulaNodePtr formula_binary(char32_t op, FormulaNodePtr left, FormulaNodePtr right);
FormulaNodePtr formula_unary(char32_t op, FormulaNodePtr operand);
FormulaNodePtr formula_opaque(std::uint64_t size);

// One named expression from the cursor, which is left on the token after it.
Result<FormulaNodePtr, FormulaParseFailure> parse_named_expr(FormulaCursor& cursor);
// A Number token's text: Int, Float, or Const for an imaginary literal; nothing when malformed.
FormulaNodePtr read_number_literal(std::string_view text);

// The size the reader bounds: a leaf counts 1 (a Name 2) and every level adds at
// least 2, so the size bound also bounds the tree's depth.
std::uint64_t tree_size(const FormulaNode& node);

}  // namespace tn
