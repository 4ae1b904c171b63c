// Integer literals as int() reads them: base 10 with "_" between digits, or a
// base from 2 to 36 with its optional 0b/0o/0x prefix, under the 4300-digit
// limit of decimal text. builtin_int and builtin_int_base (tn/builtins.hpp)
// hand their Str arguments here.
#pragma once
#include <string_view>

#include "pyfrac/bigint.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

// int(text): the text's errors quote the text as given.
ValueResult int_from_decimal_text(std::string_view text);
// int(text, base) once base has been read as a machine integer.
ValueResult int_from_text_in_base(std::string_view text, std::int64_t base);

// digits: one or more digits of the base (2 to 36; letters of either case), no sign.
BigInt digits_to_bigint(std::string_view digits, int base);

}  // namespace tn
