// Python's str() and repr() of every kind of value, and the number and text
// formatters behind them. None of these fails except bigint_repr, whose
// 4300-digit limit value_repr turns into "<int of {} bits>".
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "py/runtime_value.hpp"

namespace tn {

class BigInt;
class JsonValue;

inline constexpr std::size_t int_max_str_digits = 4300;

std::string value_str(const RuntimeValue& v);
std::string value_repr(const RuntimeValue& v);
std::vector<std::string> repr_each(std::span<const RuntimeValue> values);

std::string i64_to_decimal(std::int64_t n);
Result<std::string, RuntimeError> bigint_repr(const BigInt& n);
RuntimeError int_str_limit_error();  // the Value error of the 4300-digit limit
std::string float_repr(double x);
std::string complex_part_repr(double x);
std::string complex_repr(double re, double im);
std::string str_repr(std::string_view text);
std::string input_value_repr(const JsonValue& v);

}  // namespace tn
