// Values as text: Python's str(), repr() and format(value, spec), and the one
// way the engine writes a number inside a sentence (refusals, explanations,
// value lists, figure labels): printf's %.{n}g text, except that a NaN is
// "nan" whatever its sign bit. The sentence digits come from the runtime's
// formatter, so format() and the engine's sentences never disagree.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tn/runtime_value.hpp"

namespace tn {

// Python's text forms
std::string value_str(const RuntimeValue& v);
std::string value_repr(const RuntimeValue& v);
std::vector<std::string> repr_each(std::span<const RuntimeValue> values);
// The same texts for a program, which may build them from values of any size: a text that would pass
// the runtime's output bound is Overflow, found before the bound is passed by much.
Result<std::string, RuntimeError> value_str_checked(const RuntimeValue& v);
Result<std::string, RuntimeError> value_repr_checked(const RuntimeValue& v);
std::string i64_to_decimal(std::int64_t n);
std::string float_repr(double x);
std::string complex_repr(double re, double im);
std::string str_repr(std::string_view text);

// format(value, spec): a new Str value
ValueResult format_value(const RuntimeValue& v, std::string_view spec);

// Numbers in sentences
inline constexpr unsigned number_text_refusal_digits = 4;   // refusals, figure labels, a value with its unit
inline constexpr unsigned number_text_value_digits = 6;     // explanations and lists of values
inline constexpr unsigned number_text_digits_max = 65'536;  // larger counts are clamped to this

// %.{digits}g of x: "1235", "1.235e+05", "0.000123", "-0", "inf", "nan"; digits 0 counts as 1
std::string number_text(double x, unsigned digits);
void number_text_append(std::string& out, double x, unsigned digits);

}  // namespace tn
