// Boolean expressions as users type them: the reader (tokens, then a recursive
// descent with OR loosest, then XOR, AND, prefix NOT and the postfix
// complement), the evaluation of a tree under an assignment, its variables,
// and the reader of texts such as "A=1, B=0". Every refusal is a Value error
// whose message the user sees; the capabilities that use these live elsewhere.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tn/result.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// Tokens
enum class BoolTokenKind : std::uint8_t { And, Or, Xor, Not, Open, Close, Complement, Variable, Constant };
struct BoolToken {
    BoolTokenKind kind = BoolTokenKind::And;
    std::string name{};  // a variable's name as written
    int constant = 0;    // a constant's 0 or 1
};
// The token as a refusal shows it: 'AND', '(', "'", ('v', 'B'), ('c', 1).
std::string bool_token_text(const BoolToken& token);

// Trees. An operator node has two or more operands in the order written; nothing is merged or simplified.
enum class BoolKind : std::uint8_t { Var, Const, Not, And, Xor, Or };
struct BoolNode {
    BoolKind kind = BoolKind::Const;
    std::string name{};  // Var
    int constant = 0;    // Const
    int variable = -1;   // Var: its place in the names that bool_bind was given
    std::vector<BoolNode> operands{};
};

// Brackets, prefix NOTs and postfix complements on one path of the tree, at most.
inline constexpr int bool_max_nesting = 100;

using BoolTokens = std::vector<BoolToken>;
tn::Result<BoolTokens, tn::RuntimeError> tokenize_boolean(std::string_view text);  // never empty
tn::Result<BoolNode, tn::RuntimeError> parse_boolean_expression(std::string_view text);

// Variables: each name once, in order of first appearance (depth first, left to right).
void boolean_variables(const BoolNode& node, std::vector<std::string>& names);
std::vector<std::string> boolean_sorted_variables(const BoolNode& node);  // by code point
// Sets each Var node's place in names; every name of the tree must be there.
void bool_bind(BoolNode& node, std::span<const std::string> names);
// The value, 0 or 1, with values[i] the bit of names[i] of the last bind. Every operand is evaluated.
int eval_boolean(const BoolNode& node, std::span<const std::uint8_t> values);
// The values of the row: names[i] takes bit n - 1 - i of row, the first name most significant.
std::vector<std::uint8_t> bool_row_values(std::uint64_t row, std::size_t n);

// Assignments "A=1, B=0; C=1": names in order of first appearance, a repeated name keeps its last value.
using BoolAssignment = std::vector<std::pair<std::string, int>>;
// Value "{} must be 0 or 1" for the first value that is neither, named by its variable.
tn::Result<BoolAssignment, tn::RuntimeError> read_assignments(std::string_view text);

}  // namespace ee
