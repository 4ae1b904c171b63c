// Python's == on every pair of kinds, the general three-way ordering behind
// <, sorted, min and max, the numeric views of a value, and collection and
// stepwise iteration of iterables. Equality never fails.
#pragma once
#include <optional>
#include <vector>

#include "py/runtime_value.hpp"

namespace tn {

class Rational;
class SymExpr;

enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1 };
enum class PartialOrdering : std::int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };

// Equality and ordering
bool value_eq(const RuntimeValue& a, const RuntimeValue& b);
Result<Ordering, RuntimeError> value_compare(const RuntimeValue& a, const RuntimeValue& b);
// For a big integer or Fraction operand: exact, through rationals; a float NaN is unordered.
Result<PartialOrdering, RuntimeError> exact_compare(const RuntimeValue& a, const RuntimeValue& b);

// Exact comparison of an integer and a double: past 2**53 a double cannot tell
// neighbouring integers apart, so no conversion to double is involved.
PartialOrdering compare_i64_f64(std::int64_t a, double b) noexcept;

// Numeric views
struct ComplexParts {
    double re;
    double im;
};
Result<double, RuntimeError> value_to_f64(const RuntimeValue& v);
std::optional<ComplexParts> value_as_complex(const RuntimeValue& v);
std::optional<Rational> value_to_rational(const RuntimeValue& v);
Result<Rational, RuntimeError> rational_from_f64(double x);
std::optional<SymExpr> sym_from_value(const RuntimeValue& v);

// Collection and iteration
Result<std::vector<RuntimeValue>, RuntimeError> value_collect(const RuntimeValue& v);

// A list is walked live (elements appended during the walk are reached); any
// other iterable is collected when the iterator is made.
class ValueIterator {
public:
    static Result<ValueIterator, RuntimeError> over(const RuntimeValue& iterable);
    std::optional<RuntimeValue> next();  // nothing at the end

private:
    RuntimeValue list_;  // None unless walking a list
    std::vector<RuntimeValue> items_;
    std::size_t index_ = 0;
};
inline Result<ValueIterator, RuntimeError> value_iter(const RuntimeValue& iterable) {
    return ValueIterator::over(iterable);
}
inline std::optional<RuntimeValue> value_iter_next(ValueIterator& it) { return it.next(); }

}  // namespace tn
