// The number and text formatters behind str() and repr() (which are in
// tn/format.hpp). None of these fails except bigint_repr, whose 4300-digit
// limit value_repr turns into "<int of {} bits>".
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tn/format.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

class BigInt;
class JsonValue;

inline constexpr std::size_t int_max_str_digits = 4300;

Result<std::string, RuntimeError> bigint_repr(const BigInt& n);
RuntimeError int_str_limit_error();  // the Value error of the 4300-digit limit
std::string complex_part_repr(double x);
std::string input_value_repr(const JsonValue& v);

}  // namespace tn
