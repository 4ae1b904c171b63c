// The product of two sums of monomials (a rational coefficient times symbols to
// positive integer powers), multiplied out term by term on exponent vectors and
// merged before any node is built: the same canonical sum as the products of
// every pair of terms through sym_mul and sym_sum, which the expansion builds for
// any other operands.
#pragma once
#include <cstdint>
#include <span>

#include "pysym/sym_expr.hpp"

namespace tn {

enum class MonomialProduct : std::uint8_t {
    Built,         // the product is in out
    NotMonomials,  // some term is no such monomial, or there are too many symbols: nothing built
    WorkLimit,     // counted, a tick (one for each pair of terms) passed the thread's limit
};
MonomialProduct sym_monomial_product(std::span<const SymExpr> a, std::span<const SymExpr> b, bool counted,
                                     SymExpr& out);

}  // namespace tn
