// format(value, spec) for the runtime, in the manner of Python's builtin: the
// reader of the format-spec mini-language, the padding every number shares,
// integers of any size in every base, floats in fixed, exponent, percent and
// general notation, complex numbers part by part and exact Fraction fixed
// point. Locale-free: every digit comes from std::to_chars or GMP.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tn/format.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

class BigInt;
class Rational;

// Bounds, which keep every text within a few megabytes. A longer width makes a
// format spec invalid, and the formatters refuse it with Value "width too big";
// a longer precision is refused with Value "precision too big".
inline constexpr std::uint32_t format_width_max = 1'048'576;     // code points
inline constexpr std::uint64_t significant_digits_max = 65'536;  // 'g', 'G' and no type
inline constexpr std::uint64_t fraction_digits_max = 65'535;     // 'e', 'E', 'f', 'F', '%' and Fractions
inline constexpr char32_t format_no_type = 0xFFFF'FFFF;          // not a code point

// A parsed format spec: [[fill]align][sign][z][#][0][width][grouping][.precision][type]
struct FormatSpec {
    char32_t fill = U' ';
    char align = 0;          // '<', '>', '=', '^', or 0 when none was given
    char sign = '-';         // '+', '-' or ' '
    bool alternate = false;  // '#'
    bool zero = false;       // '0'; with no alignment it sets fill '0' and alignment '='
    std::uint32_t width = 0;
    char grouping = 0;  // ',', '_', or 0
    std::optional<std::uint64_t> precision;
    char32_t type = format_no_type;
};
std::optional<FormatSpec> parse_format_spec(std::string_view spec);  // nullopt: the format spec is invalid
bool format_width_too_big(std::string_view spec);  // a width beyond format_width_max or 64 bits

// Sign, prefix and digits padded to the format spec's width with its fill, by its
// alignment or else default_align.
std::string pad_number(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                       std::string_view digits, char default_align);

// Integers: the text, a refusal whose message the caller turns into a Value
// error, or a hand-over to the float formatter (float types, 's', unreadable specs).
enum class IntFormatStatus : std::uint8_t { Text, Refused, HandOver };
struct IntFormatOutcome {
    IntFormatStatus status;
    std::string text;  // the result, or the refusal message
};
IntFormatOutcome format_int(std::int64_t n, std::string_view spec);
IntFormatOutcome format_int(const BigInt& n, std::string_view spec);

// Floats
// %g-style text with n significant digits (n = 0 counts as 1); "nan" whatever its sign.
// Like the formatters below, it refuses a precision beyond the bounds above.
Result<std::string, RuntimeError> format_significant(double x, std::uint64_t n);
Result<std::string, RuntimeError> format_float(double x, std::string_view spec);
// Every integer digit and exactly p decimals; grouping is ',', '_' or 0 for none.
Result<std::string, RuntimeError> format_fixed(double x, std::uint64_t p, char grouping = 0);
// ',' between the groups of three digits of the leading digit run, after an optional '-'.
std::string insert_comma_groups(std::string_view text);

// Fractions: the exact text for a format spec of the form '.{n}f', nullopt for any other format spec.
Result<std::optional<std::string>, RuntimeError> format_fraction_fixed(const Rational& q,
                                                                       std::string_view spec);

}  // namespace tn
