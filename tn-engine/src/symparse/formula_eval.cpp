// Every node is built through the canonical constructors, so a formula comes
// out simplified the way every other expression value is.
#include "symparse/formula_eval.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "pymath/number_readers.hpp"
#include "pysym/sym_walk.hpp"
#include "tn/format.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

using Evaluated = Result<SymExpr, std::string>;

// The refusals, worded once.
Unexpected<std::string> unsupported_syntax(std::string_view text) {
    // The whole formula is quoted, not the construct that failed, so callers hand down the
    // original text unchanged through the recursion.
    return tn::unexpected("unsupported syntax in " + str_repr(text));
}
Unexpected<std::string> unknown_name(std::string_view name) {
    return tn::unexpected("unknown name " + str_repr(name) + " (this capability uses x, y, z, t)");
}
constexpr std::string_view division_by_zero = "division by zero in the expression";
constexpr std::string_view exponent_too_large = "exponents are limited to 64 in size";

Evaluated eval_float(double value, std::string_view text) {
    // An infinity or NaN has no exact fraction, so it is refused before its decimal form is taken.
    if (!std::isfinite(value)) return unsupported_syntax(text);
    // The shortest decimal that reads back to the double: a typed 0.1 is exactly 1/10.
    auto exact = fraction_from_decimal(float_repr(value));
    if (!exact) return unsupported_syntax(text);
    return sym_number(std::move(*exact));
}

// Matching is exact and case-sensitive: e and pi become constants rather than symbols, so they
// never count as free symbols in constant_magnitude, while E or a is refused by name.
Evaluated eval_name(const std::string& name) {
    if (name == "x" || name == "y" || name == "z" || name == "t") return sym_symbol(name);
    if (name == "e") return sym_e();
    if (name == "pi") return sym_pi();
    return unknown_name(name);
}

Evaluated eval_binary(char32_t op, SymExpr left, SymExpr right) {
    switch (op) {
        case '+': return sym_add(std::move(left), std::move(right));
        case '-': return sym_sub(std::move(left), std::move(right));
        case '*': return sym_mul(std::move(left), std::move(right));
        case '/':
            // The divisor is already evaluated here, so 1/(2 - 2) is refused just as 1/0 is.
            if (right.is_number() && right.number().is_zero())
                return tn::unexpected(std::string(division_by_zero));
            return sym_div(std::move(left), std::move(right));
        case '^':
            // The limit applies to the evaluated exponent and is tested before sym_pow, so an
            // oversized power is never built. In x**(2*40) the magnitude is 80 and the formula is
            // refused; 64 and -64 still pass. An exponent with a symbol, as in 2**x, has no
            // magnitude and goes through.
            if (const auto magnitude = constant_magnitude(right);
                magnitude && *magnitude > formula_exponent_max)
                return tn::unexpected(std::string(exponent_too_large));
            return sym_pow(std::move(left), std::move(right));
        default: throw Panic("eval_binary: an operator the parser never builds");
    }
}

Evaluated eval_call(const FormulaNode& call, std::string_view text) {
    // Each keyword argument adds at least 1 to keyword_size, so a nonzero value means that some
    // keyword was given, even though the arguments themselves are not kept.
    if (call.args.size() != 1 || call.keyword_size != 0) return unsupported_syntax(text);
    const auto f = std::ranges::find(formula_functions, call.name, &FormulaFunction::name);
    if (f == formula_functions.end()) return unsupported_syntax(text);
    TN_TRY(auto argument, eval_symbolic_tree(*call.args[0], text));
    // The table entry without a SymFunc is sqrt, which is built as a power instead.
    if (!f->func) return sym_sqrt(std::move(argument));
    return sym_func(*f->func, std::move(argument));
}

}  // namespace

// Recurses with operands first, left before right, and stops at the first refusal, so of two bad
// operands the left one supplies the message.
Evaluated eval_symbolic_tree(const FormulaNode& node, std::string_view text) {
    switch (node.kind) {
        case FormulaKind::Int: return sym_number(rational_from_bigint(node.integer));
        case FormulaKind::Float: return eval_float(node.real, text);
        case FormulaKind::Const:
        case FormulaKind::Opaque: return unsupported_syntax(text);
        case FormulaKind::Name: return eval_name(node.name);
        case FormulaKind::Unary: {
            TN_TRY(auto operand, eval_symbolic_tree(*node.left, text));
            // A unary plus has no node in the result: its operand is returned as it is.
            if (node.op == '-') return sym_neg(std::move(operand));
            return operand;
        }
        case FormulaKind::Binary: {
            TN_TRY(auto left, eval_symbolic_tree(*node.left, text));
            TN_TRY(auto right, eval_symbolic_tree(*node.right, text));
            return eval_binary(node.op, std::move(left), std::move(right));
        }
        case FormulaKind::Call: return eval_call(node, text);
    }
    throw Panic("eval_symbolic_tree: invalid FormulaKind");  // only a corrupted tag gets here
}

// Nothing means either that a symbol occurs or that no number could be computed; eval_binary
// treats both as no limit to apply.
std::optional<double> constant_magnitude(const SymExpr& e) {
    std::vector<SymExpr> symbols;
    sym_free_symbols(e, symbols);
    if (!symbols.empty()) return std::nullopt;
    const std::optional<double> value = sym_constant_to_f64(e);
    if (!value) return std::nullopt;
    return std::fabs(*value);
}

}  // namespace tn
