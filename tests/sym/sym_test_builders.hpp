// Expressions for the algebra's tables: operators over the canonical
// constructors, so that a row reads as the formula it builds.
#pragma once
#include <cstdint>
#include <string_view>

#include "pysym/sym_expr.hpp"
#include "pysym/sym_text.hpp"

namespace tn::test {

// Gives table rows infix notation over the canonical constructors: an operator or helper hands its
// operands to the matching sym_ function, so simplification happens while the row is built,
// innermost part first. Plain integers enter through num, whose denominator is unsigned, so a
// minus sign belongs in the numerator.
inline SymExpr num(std::int64_t n, std::uint64_t d = 1) {
    return sym_number(rational_new(n, d));
}
inline SymExpr sym(std::string_view name) {
    return sym_symbol(name);
}
inline SymExpr x() {
    return sym_symbol("x");
}
inline SymExpr y() {
    return sym_symbol("y");
}
inline SymExpr pi() {
    return sym_pi();
}
inline SymExpr f(SymFunc fn, SymExpr a) {
    return sym_func(fn, std::move(a));
}
inline SymExpr pw(SymExpr b, SymExpr e) {
    return sym_pow(std::move(b), std::move(e));
}
inline SymExpr operator+(SymExpr a, SymExpr b) {
    return sym_add(std::move(a), std::move(b));
}
inline SymExpr operator-(SymExpr a, SymExpr b) {
    return sym_sub(std::move(a), std::move(b));
}
inline SymExpr operator*(SymExpr a, SymExpr b) {
    return sym_mul(std::move(a), std::move(b));
}
inline SymExpr operator/(SymExpr a, SymExpr b) {
    return sym_div(std::move(a), std::move(b));
}
inline SymExpr operator-(SymExpr a) {
    return sym_neg(std::move(a));
}
// Only Expr + n, Expr - n and n * Expr take a plain integer here; other mixes, such as 1 - x, wrap
// it in num first.
inline SymExpr operator+(SymExpr a, std::int64_t n) {
    return std::move(a) + num(n);
}
inline SymExpr operator-(SymExpr a, std::int64_t n) {
    return std::move(a) - num(n);
}
inline SymExpr operator*(std::int64_t n, SymExpr a) {
    return num(n) * std::move(a);
}

}  // namespace tn::test
