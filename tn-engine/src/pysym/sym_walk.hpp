// Walks over expressions for the text form and the numeric conversions: the
// display order of a sum's terms, the texts of a product's factors, and the
// evaluation to a double. Pure functions; none produces an error value.
#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pysym/sym_expr.hpp"

namespace tn {

// Display order of a sum's terms (the node keeps its canonical order)
Rational sym_term_degree(const SymExpr& term);
bool term_display_order(const SymExpr& a, const SymExpr& b);  // a is shown before b
// Stable: terms of equal rank keep their canonical order. The pointers refer into `terms`.
std::vector<const SymExpr*> sort_terms_for_display(std::span<const SymExpr> terms);
// Each factor's text, a sum's in parentheses.
std::vector<std::string> factor_texts(std::span<const SymExpr> factors);

// Numeric evaluation. The lookup gives a symbol's value or nothing; the
// runtime's own callers pass one that knows no symbol.
using SymbolLookup = std::function<std::optional<double>(std::string_view)>;
std::optional<double> sym_to_f64(const SymExpr& x, const SymbolLookup& lookup);

}  // namespace tn
