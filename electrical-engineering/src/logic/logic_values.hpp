// The runtime values at the borders of the digital-logic procedures: a value
// read as a text, a double or a whole number, and the digit texts that several
// number-system procedures write and read.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tn/result.hpp"
#include "tn/runtime_value.hpp"

namespace tn {
class ValueExpr;
}  // namespace tn

namespace ee {

// A formula's value as a text, a double or a 64-bit integer (int() first): its own error, else the
// runtime's: logic_text(dict_item(outputs, "pattern")).
tn::Result<std::string, tn::RuntimeError> logic_text(const tn::ValueExpr& v);
tn::Result<double, tn::RuntimeError> logic_number(const tn::ValueExpr& v);
tn::Result<std::int64_t, tn::RuntimeError> logic_integer(const tn::ValueExpr& v);

bool logic_is_binary(std::string_view digits);  // only 0 and 1, also when empty
// The digits of u in base 2, 8 or 16 (upper case), zero-padded on the left to width.
std::string logic_digits(std::uint64_t u, unsigned base, std::size_t width = 1);
// A text of digits of base, read exactly; nothing past 64 bits or for a character that is no digit.
tn::Result<std::uint64_t, tn::RuntimeError> logic_read_digits(std::string_view digits, unsigned base);

}  // namespace ee
