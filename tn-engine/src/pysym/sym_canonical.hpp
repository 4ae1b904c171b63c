// The canonical-form check of expression nodes: the rules that the canonical
// constructors establish, read back from a built node. With TN_CHECK_CANONICAL
// (debug and sanitizer builds) the constructors check each node they build and
// throw Panic naming themselves; elsewhere sym_checked compiles to nothing.
//
// The rules, as the constructors make them:
// - Number: 0, 1 and -1 are the shared nodes; Pi, E, zoo and nan are the shared constants.
// - Add: two terms or more; none is an Add, nan or zoo; a Number only first and
//   not 0; terms strictly in canonical order; no two like terms (equal factors
//   after the coefficient).
// - Mul: two factors or more; none is a Mul, nan or zoo; a Number only first, as
//   the coefficient, and not 0 or 1; never a coefficient times one Add; factors
//   after the coefficient strictly in canonical order, except a root of a
//   fraction, Pow(n, r) Pow(d, -r) in that order; no two factors with one base
//   (exp(a) has base E).
// - Pow: no nan; base not E, zoo or 1, and 0 only under a symbolic exponent;
//   exponent not 0, and 1 only over a Number (one too large to fold into a
//   product's coefficient); over a Number the exact power was declined (a
//   negative base under a root, a root degree from 2**32, a size beyond the
//   bound) or the node is a radical n**r with 0 < |r| < 1 and no perfect power
//   left in n; no Abs(x)**(2k), no sqrt(x**(2k)) of a symbolic x, no integer
//   power of a Pow, a Mul or an exp.
// - Func: argument not zoo or nan; no exact value known (the sine table for the
//   trigonometric functions, the listed points for the rest, exp(log(x)),
//   log(exp(x)), Abs of a number, an Abs or an even power); an odd or even
//   function's argument does not give up a minus sign (sym_extract_minus).
// Nodes carry no hash, so there is none to compare.
#pragma once
#include <optional>
#include <string_view>

#include "pysym/sym_expr.hpp"

namespace tn {

// The first of its own rules that e breaks, or nothing; e's children are taken as checked.
std::optional<std::string_view> sym_node_fault(const SymExpr& e);
bool sym_is_canonical(const SymExpr& e);  // e and every node below it
[[noreturn]] void sym_canonical_panic(std::string_view constructor, const SymExpr& e, std::string_view fault);

// Hands e back; with TN_CHECK_CANONICAL, first throws Panic when e breaks one of its own rules.
inline SymExpr sym_checked(SymExpr e, [[maybe_unused]] std::string_view constructor) {
#ifdef TN_CHECK_CANONICAL
    if (const auto fault = sym_node_fault(e)) sym_canonical_panic(constructor, e, *fault);
#endif
    return e;
}

}  // namespace tn
