// The operator entries: one per Python operator, each a fixed sequence of
// steps with Python's promotion rules. Operands are borrowed and unchanged;
// the result is a new value or a RuntimeError. Back-ends for mpf, symbolic
// and set/dict operands are tried first (py/operator_backends.hpp).
#pragma once
#include <cstdint>

#include "py/runtime_value.hpp"
#include "pyfrac/bigint.hpp"

namespace tn {

class Rational;

// Integers from big-integer arithmetic: an Int when the number fits in 64 bits, else a BigInt.
RuntimeValue make_int(BigInt n);
// The exact result of 64-bit arithmetic that overflowed; no allocation in the common case.
RuntimeValue make_int_i128(Int128 n);
// The same, after refusing a magnitude beyond max_exact_bits with Unsupported "an integer beyond 64 bits".
ValueResult make_int_bounded(BigInt n);
inline constexpr std::uint64_t max_exact_bits = 4194304;  // 2**22

// Arithmetic
ValueResult value_add(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_sub(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_mul(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_truediv(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_floordiv(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_mod(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_neg(const RuntimeValue& x);

// Power
ValueResult value_pow(const RuntimeValue& base, const RuntimeValue& exponent);
ValueResult float_pow(double x, double y);
ValueResult complex_pow(double a, double b, double c, double d);
ValueResult bigint_pow_bounded(const BigInt& base, std::uint64_t e);
Result<Rational, RuntimeError> rational_pow_exact(const Rational& r, std::int64_t e);
Result<std::int64_t, RuntimeError> exponent_to_i64(const BigInt& n);

// Bitwise and shifts
ValueResult value_or(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_and(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_xor(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_invert(const RuntimeValue& x);
ValueResult value_lshift(const RuntimeValue& count);  // 1 << count
ValueResult value_rshift(const RuntimeValue& x, const RuntimeValue& count);

// Ordering operators (Bool results); equality is value_eq in py/value_compare.hpp
ValueResult value_lt(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_le(const RuntimeValue& a, const RuntimeValue& b);

// Complex division by Smith's method, shared with complex powers.
Result<std::pair<double, double>, RuntimeError> complex_div(double p, double q, double r, double s);

}  // namespace tn
