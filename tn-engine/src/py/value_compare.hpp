// The exact comparisons behind ==, < and the general ordering, and the exact
// numeric views of a value. The entries themselves (value_eq, value_compare,
// value_to_f64, value_iter) are in tn/operators.hpp and tn/builtins.hpp.
#pragma once
#include <optional>
#include <vector>

#include "tn/builtins.hpp"
#include "tn/operators.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

class Rational;
class SymExpr;

enum class PartialOrdering : std::int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };

// Equality and ordering
// For a big integer or Fraction operand: exact, through rationals; a float NaN is unordered.
Result<PartialOrdering, RuntimeError> exact_compare(const RuntimeValue& a, const RuntimeValue& b);

// Exact comparison of an integer and a double: past 2**53 a double cannot tell
// neighbouring integers apart, so no conversion to double is involved.
PartialOrdering compare_i64_f64(std::int64_t a, double b) noexcept;

// Numeric views
std::optional<Rational> value_to_rational(const RuntimeValue& v);
Result<Rational, RuntimeError> rational_from_f64(double x);
std::optional<SymExpr> sym_from_value(const RuntimeValue& v);

}  // namespace tn
