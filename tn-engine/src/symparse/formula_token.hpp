// The tokens of a typed formula: Python's expression tokens, enough to read any
// well-formed expression to its end. The tokeniser keeps the text of numbers,
// names and operators and drops the text of string literals; what the tokens
// mean is the parser's concern (formula_node.hpp).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tn {

enum class FormulaTokenKind : std::uint32_t { Number, Name, String, Op, End };

struct FormulaToken {
    FormulaTokenKind kind;
    std::string text;  // Number, Name and Op only
};

// Ends with exactly one End token; nothing for text that does not tokenise
// (an unknown character, an unclosed string or bracket, a second logical line).
std::optional<std::vector<FormulaToken>> formula_tokenize(std::string_view utf8);

}  // namespace tn
