// Walks over expressions for the text form and the numeric conversions: the
// display order of a sum's terms, the texts of a product's factors, and the
// evaluation to a double, also in MPFR where doubles lose the value. Pure
// functions; none produces an error value.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pysym/sym_expr.hpp"
#include "tn/result.hpp"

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

// Why an expression has no real value.
enum class RealEvalFailure : std::uint8_t {
    Pole,     // a division by zero: 0 to a negative power, csc or cot where the sine is 0
    NoValue,  // a symbol the lookup does not know, zoo or nan
    NotReal,  // a root or non-integral power of a negative number, asin or acos beyond 1, log below 0
};

// The value of an expression without symbols as MPFR settles it, walked at
// 128 bits and at doublings up to 4096 until two walks agree to 2**-64 (when
// none do, the walks at 2048 and 4096 bits are tried once more with a sum that
// cancels all but 64 of their bits taken as exactly 0, and an arc sine's or a
// logarithm's argument that close to 1 as 1, so that sqrt(sin(1)**2 +
// cos(1)**2 - 1) is 0; a value still unsettled and below 2**-2048 is terms
// that cancel exactly: 0):
// the double nearest to it and the sign of the value itself, or why it has
// none. Nothing for an expression with a symbol, one whose walks never settle,
// or a sine of a number past 2**65536.
struct SettledValue {
    double nearest;
    int sign;  // -1, 0 or 1; 0 for NaN
};
std::optional<Result<SettledValue, RealEvalFailure>> sym_settled_value(const SymExpr& x);
// A double that agrees with the settled value to 2**-40, in sign and finite.
bool sym_double_is_close(double walked, const SettledValue& settled);
// sym_to_f64 with no symbol known, corrected by the settled value where the
// doubles lose it (log(10**400), a difference that cancels); an infinite
// settled value leaves the doubles' answer.
std::optional<double> sym_constant_to_f64(const SymExpr& x);

}  // namespace tn
