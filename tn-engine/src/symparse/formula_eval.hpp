// Formula evaluation: a parsed formula tree into a canonical expression. This
// is where the typed-formula language is narrowed to the symbols x, y, z, t,
// the constants e and pi, + - * / ** and nineteen function names; every other
// construct the parser read is refused with a message for the user.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "pysym/sym_expr.hpp"
#include "symparse/formula_node.hpp"
#include "tn/result.hpp"

namespace tn {

// The functions a formula may call, longest name first, so that an alternation
// of the names never stops at a shorter one; sqrt has no SymFunc: it is a power.
struct FormulaFunction {
    std::string_view name;
    std::optional<SymFunc> func;
};
// clang-format off
inline constexpr std::array<FormulaFunction, 19> formula_functions = {{
    {"arcsin", SymFunc::Asin}, {"arccos", SymFunc::Acos}, {"arctan", SymFunc::Atan},
    {"sinh", SymFunc::Sinh},   {"cosh", SymFunc::Cosh},   {"tanh", SymFunc::Tanh},
    {"asin", SymFunc::Asin},   {"acos", SymFunc::Acos},   {"atan", SymFunc::Atan},
    {"sqrt", std::nullopt},
    {"sin", SymFunc::Sin},     {"cos", SymFunc::Cos},     {"tan", SymFunc::Tan},
    {"sec", SymFunc::Sec},     {"csc", SymFunc::Csc},     {"cot", SymFunc::Cot},
    {"exp", SymFunc::Exp},     {"log", SymFunc::Log},     {"ln", SymFunc::Log},
}};
// clang-format on

// An exponent whose constant value exceeds this in magnitude is refused.
inline constexpr double formula_exponent_max = 64;

// text is the formula as the user typed it, quoted in "unsupported syntax in {}".
Result<SymExpr, std::string> eval_symbolic_tree(const FormulaNode& node, std::string_view text);
// |value| of an expression without symbols, when it evaluates to a number.
std::optional<double> constant_magnitude(const SymExpr& e);

}  // namespace tn
