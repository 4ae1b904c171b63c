// What the operator entries share inside the runtime: integers made from
// big-integer results, the exact power helpers and complex division. The
// entries themselves are in tn/operators.hpp.
#pragma once
#include <cstdint>

#include "pyfrac/bigint.hpp"
#include "tn/operators.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

class Rational;

// Integers from big-integer arithmetic: an Int when the number fits in 64 bits, else a BigInt.
RuntimeValue make_int(BigInt n);
// The exact result of 64-bit arithmetic that overflowed; no allocation in the common case.
RuntimeValue make_int_i128(Int128 n);
// The same, after refusing a magnitude beyond max_exact_bits with Unsupported "an integer beyond 64 bits".
ValueResult make_int_bounded(BigInt n);
inline constexpr std::uint64_t max_exact_bits = 4194304;  // 2**22

// Power helpers
ValueResult float_pow(double x, double y);
ValueResult complex_pow(double a, double b, double c, double d);
ValueResult bigint_pow_bounded(const BigInt& base, std::uint64_t e);
Result<Rational, RuntimeError> rational_pow_exact(const Rational& r, std::int64_t e);
Result<std::int64_t, RuntimeError> exponent_to_i64(const BigInt& n);

// Complex division by Smith's method, shared with complex powers.
Result<std::pair<double, double>, RuntimeError> complex_div(double p, double q, double r, double s);

}  // namespace tn
