// Typed formula reading: a formula as a user types it (2x^2 + 3x - 1, sin²(θ),
// (x+1)(x-1)) rewritten into Python syntax, tokenised, parsed, measured and
// evaluated into a canonical expression, or refused with one short message.
// The runtime reaches it through the function S (formula_reader_install.hpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pysym/sym_expr.hpp"
#include "tn/result.hpp"

namespace tn {

// Limits of a typed formula
inline constexpr std::size_t formula_length_max = 300;          // code points, before trimming
inline constexpr unsigned formula_function_power_rewrites = 4;  // sin^2(x) and the like
inline constexpr std::uint64_t formula_size_limit = 160;        // tree_size from here on is refused

// The expression, or a lower-case message without a final period.
Result<SymExpr, std::string> parse_symbolic_input(std::string_view text);

// Helpers of the reading, for its tests
// Every non-overlapping match replaced through the runtime's re.sub ("\1" names a
// group); the text unchanged when the substitution fails.
std::string regex_replace_all(std::string_view text, std::string_view pattern, std::string_view replacement);
// The text after the notation rewrites, as the tokeniser receives it.
std::string rewrite_typed_notation(std::string_view trimmed);
bool sym_is_undefined(const SymExpr& e);  // holds zoo or nan somewhere

}  // namespace tn
