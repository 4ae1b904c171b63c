// The one way the engine writes a number inside a sentence (refusals,
// explanations, value lists, figure labels): printf's %.{n}g text, except that
// a NaN is "nan" whatever its sign bit. The digits come from the runtime's
// formatter (pyfmt), so format() and the engine's sentences never disagree.
#pragma once
#include <cstdint>
#include <string>

namespace tn {

// Precisions the engine's sentences use
inline constexpr unsigned number_text_refusal_digits = 4;   // refusals, figure labels, a value with its unit
inline constexpr unsigned number_text_value_digits = 6;     // explanations and lists of values
inline constexpr unsigned number_text_digits_max = 65'536;  // larger counts are clamped to this

// %.{digits}g of x: "1235", "1.235e+05", "0.000123", "-0", "inf", "nan"; digits 0 counts as 1
std::string number_text(double x, unsigned digits);
void number_text_append(std::string& out, double x, unsigned digits);

}  // namespace tn
