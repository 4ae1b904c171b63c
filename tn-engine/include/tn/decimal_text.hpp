// Decimal number text beyond the double's range. from_chars reports such a text as out of
// range without saying on which side; every reader of numbers (JSON, the pack, inputs,
// figures, the desktop's actions) asks here what it stands for.
#pragma once
#include <string_view>

namespace tn {

// The text is an optional sign, digits with at most one ".", and an optional exponent ("e" or
// "E", an optional sign, digits): +-infinity above the range, +-0 below it, told by the power of
// ten of the leading non-zero digit.
double decimal_beyond_range(std::string_view text);

}  // namespace tn
