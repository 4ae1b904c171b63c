// The one-line text of an expression, as a computer-algebra printer writes it
// in Python operator syntax: pi, E, zoo, nan, sqrt(...), products as a signed
// fraction, sums by degree with " - " before negative terms. Never fails.
#pragma once
#include <string>

#include "pysym/sym_expr.hpp"

namespace tn {

std::string sym_to_text(const SymExpr& x);

}  // namespace tn
