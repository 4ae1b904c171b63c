// The runtime values at the borders of the digital-logic procedures: output
// dicts built in order, items read back by the checks, and the digit texts
// that several number-system procedures write and read.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tn/result.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

using LogicItem = std::pair<std::string_view, tn::RuntimeValue>;
tn::RuntimeValue logic_dict(std::initializer_list<LogicItem> items);

// d[key], and the same as a text, a double or a 64-bit integer (int() first), with the runtime's errors.
tn::ValueResult logic_item(const tn::RuntimeValue& dict, std::string_view key);
tn::Result<std::string, tn::RuntimeError> logic_text_item(const tn::RuntimeValue& dict, std::string_view key);
tn::Result<double, tn::RuntimeError> logic_number_item(const tn::RuntimeValue& dict, std::string_view key);
tn::Result<std::int64_t, tn::RuntimeError> logic_integer(const tn::RuntimeValue& v);
tn::Result<std::string, tn::RuntimeError> logic_text(const tn::RuntimeValue& v);

bool logic_is_binary(std::string_view digits);  // only 0 and 1, also when empty
// "A, B, C"
std::string logic_joined(std::span<const std::string> names);
// The digits of u in base 2, 8 or 16 (upper case), zero-padded on the left to width.
std::string logic_digits(std::uint64_t u, unsigned base, std::size_t width = 1);
// A text of digits of base, read exactly; nothing past 64 bits or for a character that is no digit.
tn::Result<std::uint64_t, tn::RuntimeError> logic_read_digits(std::string_view digits, unsigned base);

}  // namespace ee
