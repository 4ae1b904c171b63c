// The numeric constructors int(), float(), complex() and Fraction() and abs(),
// with Python's rules and the 4300-digit limit on decimal integer text. The
// text readers behind them are pymath/number_text.hpp and pymath/int_text.hpp.
#pragma once
#include "py/runtime_value.hpp"

namespace tn {

// Constructors
ValueResult builtin_int(const RuntimeValue& x);                                 // Int or BigInt
ValueResult builtin_int_base(const RuntimeValue& x, const RuntimeValue& base);  // x must be a Str
ValueResult builtin_float(const RuntimeValue& x);
ValueResult builtin_complex(const RuntimeValue& re);
// Python's rule for two parts, which keeps the sign of zeros that a + b*1j would lose.
ValueResult builtin_complex(const RuntimeValue& a, const RuntimeValue& b);
ValueResult builtin_fraction(const RuntimeValue& x);

// Magnitude: Int, Float, Fraction or Mpf by kind; a Complex gives a Float, Overflow past the double range.
ValueResult builtin_abs(const RuntimeValue& x);

// A double truncated toward zero as an exact Int or BigInt (shared with math's floor,
// ceil and trunc): Value "cannot convert float NaN to integer", Overflow for an infinity.
ValueResult int_from_f64(double x);

}  // namespace tn
