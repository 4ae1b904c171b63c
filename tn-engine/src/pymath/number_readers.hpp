// Readers of number text with Python's rules: the text of float() and of
// Fraction().
// int() literals are read in pymath/int_text.cpp; it shares the trimming and
// the digit-limit error declared here.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pyfrac/rational.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

// Readers
// float() text: signs, "inf"/"infinity"/"nan" in any case, "_" only between
// digits; nothing for text that is not a float. Beyond the range gives ±inf, below it ±0.
std::optional<double> parse_float_text(std::string_view text);
// Fraction() text: "N/D" or a decimal with an optional exponent. Fails with Value
// "Invalid literal for Fraction: {repr}", ZeroDivision for N/0, Unsupported
// "a decimal exponent beyond 100000" for an effective exponent past ±100000.
Result<Rational, RuntimeError> fraction_from_decimal(std::string_view text);

// Shared with the int() readers
// The text without its leading and trailing Unicode White_Space.
std::string_view text_trim_white_space(std::string_view text);
// One leading "+" or "-" taken off the text; true for "-".
bool text_take_sign(std::string_view& text);
// Value "Exceeds the limit (4300 digits) for integer string conversion: value has {digits} digits; ..."
RuntimeError int_digit_limit_error(std::size_t digits);

}  // namespace tn
