// The shortest decimal digits of a double that read back to it exactly: the
// common step of every float-to-text rule (Python's repr, the answer numbers,
// 'g' formatting). Locale-free, through std::to_chars.
#pragma once
#include <string>

namespace tn {

// |x| == d1.d2d3... × 10^exponent, with digits holding d1d2d3...
// digits has no leading or trailing zero; x must be finite and non-zero.
struct FloatDigits {
    std::string digits;
    int exponent = 0;
};
FloatDigits float_shortest_digits(double x);

// Lays out digits and exponent in fixed notation: "123.456", "0.001234", "1000.0"
// (integral values end in ".0"); the caller adds the sign.
std::string float_digits_fixed(const FloatDigits& d);

}  // namespace tn
