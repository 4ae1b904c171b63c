// The operator entries: one per Python operator, each a fixed sequence of
// steps with Python's promotion rules. Operands are borrowed and unchanged;
// the result is a new value or a RuntimeError. Back-ends for mpf, symbolic
// and set/dict operands are tried first inside the runtime.
#pragma once
#include <cstdint>

#include "tn/runtime_value.hpp"

namespace tn {

// Arithmetic
ValueResult value_add(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_sub(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_mul(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_truediv(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_floordiv(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_mod(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_neg(const RuntimeValue& x);
ValueResult value_pow(const RuntimeValue& base, const RuntimeValue& exponent);

// Bitwise and shifts
ValueResult value_or(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_and(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_xor(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_invert(const RuntimeValue& x);
ValueResult value_lshift(const RuntimeValue& count);  // 1 << count
ValueResult value_rshift(const RuntimeValue& x, const RuntimeValue& count);

// Ordering (Bool results) and equality, which never fails
ValueResult value_lt(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_le(const RuntimeValue& a, const RuntimeValue& b);
bool value_eq(const RuntimeValue& a, const RuntimeValue& b);

// The general three-way ordering behind <, sorted, min and max
enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1 };
Result<Ordering, RuntimeError> value_compare(const RuntimeValue& a, const RuntimeValue& b);

}  // namespace tn
