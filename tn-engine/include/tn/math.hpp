// Python's math and cmath module functions, called by name with runtime values,
// with Python's error kinds and texts. Real functions are the platform's double
// functions; gamma and lgamma are our own Lanczos sums and the complex functions
// our own branch-cut formulas, so the last bit does not depend on std::complex.
#pragma once
#include <span>
#include <string_view>

#include "tn/runtime_value.hpp"

namespace tn {

// Calls by name. An unknown name (or a wrong argument count) is Unsupported "math.{}" / "cmath.{}".
ValueResult math_call(std::string_view name, const RuntimeValue& x);
ValueResult math_call(std::string_view name, std::span<const RuntimeValue> args);  // exactly one argument
// Every function takes one argument except "rect" (two) and "log" (one or two; more are ignored).
ValueResult cmath_call(std::string_view name, std::span<const RuntimeValue> args);

// Gamma and its logarithm of a double: Value "math domain error" at the poles, Overflow past the range.
Result<double, RuntimeError> math_gamma(double x);
Result<double, RuntimeError> math_lgamma(double x);

// The accurate Euclidean norm of non-negative doubles (scaled in place): max is
// the largest of them that is not NaN, found_nan whether any is NaN. An infinity
// wins over NaN; nothing overflows or underflows on the way.
double vector_norm(std::span<double> magnitudes, double max, bool found_nan);
// vector_norm of (|x|, |y|): the modulus of a complex and Python's hypot.
double math_hypot(double x, double y);

}  // namespace tn
