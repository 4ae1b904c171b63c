// float() and Fraction() text, read with Python's rules, and the wording of an
// input that is not a number.
#include "pymath/number_readers.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "py/unicode_props.hpp"
#include "py/value_text.hpp"
#include "pymath/int_text.hpp"
#include "tn/ascii_text.hpp"
#include "tn/decimal_text.hpp"
#include "tn/json_value.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

// Turns user text into a double or an exact rational. Both entry points trim white space, take off
// one sign, parse the unsigned rest and apply the sign at the end, so the inner readers must
// reject a sign they still find. Doubles go through the special names, then underscore removal,
// then from_chars. Rationals split on "/" or become an integer mantissa times a power of ten.
// Syntax failures come back as an empty optional or an error carrying the untrimmed text, and no
// state is kept between calls.
constexpr std::int64_t max_decimal_exponent = 100000;

// True for an empty view too, which is what lets "5." and ".5" through as mantissas; use
// is_digit_run where a digit is required.
bool all_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), ascii_is_digit);
}
bool is_digit_run(std::string_view s) {
    return !s.empty() && all_digits(s);
}
// UTF-8 bytes after the lead byte have the form 10xxxxxx.
bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

std::optional<double> special_float(std::string_view s) {
    if (ascii_equal_folded(s, "inf") || ascii_equal_folded(s, "infinity"))
        return std::numeric_limits<double>::infinity();
    if (ascii_equal_folded(s, "nan")) return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

// "_" is allowed only with a digit on each side.
bool underscores_between_digits(std::string_view s) {
    // In "1__0" the first underscore has another underscore on its right, so doubled ones fail as
    // well as leading and trailing ones; "1_.5" fails because of the point.
    for (std::size_t i = s.find('_'); i != std::string_view::npos; i = s.find('_', i + 1))
        if (i == 0 || i + 1 == s.size() || !ascii_is_digit(s[i - 1]) || !ascii_is_digit(s[i + 1]))
            return false;
    return true;
}

// s: no underscores, no sign, not empty.
std::optional<double> read_decimal_float(std::string_view s) {
    bool has_digit = false;
    for (const char c : s) {
        // The filter keeps out the names of infinities and NaNs, which from_chars would otherwise
        // accept itself.
        if (ascii_is_digit(c))
            has_digit = true;
        else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
            return std::nullopt;
    }
    // from_chars takes a leading "-", so without this test "--5" would pass once the caller had
    // removed the first sign. Testing has_digit first also keeps s[0] from being read on an empty
    // view.
    if (!has_digit || s[0] == 'e' || s[0] == 'E' || s[0] == '+' || s[0] == '-') return std::nullopt;
    double x = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x, std::chars_format::general);
    // A partial match such as "1e" or "1.2.3" stops early and is refused. This comes before the
    // range test, so only text that is a complete number can count as out of range.
    if (end != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc()) return x;
    if (ec == std::errc::result_out_of_range) return decimal_beyond_range(s);
    return std::nullopt;
}

RuntimeError invalid_fraction(std::string_view text) {
    return RuntimeError::value("Invalid literal for Fraction: " + str_repr(text));
}

// s must contain a "/", as the caller has checked. Each side is bare digits, so "3/-4" and "1/2/3"
// are invalid literals.
Result<Rational, RuntimeError> fraction_from_ratio(std::string_view s, std::string_view text) {
    const std::size_t slash = s.find('/');
    const std::string_view num = s.substr(0, slash);
    const std::string_view den = s.substr(slash + 1);
    if (!is_digit_run(num) || !is_digit_run(den)) return tn::unexpected(invalid_fraction(text));
    // Runs after the syntax check: "x/0" is an invalid literal, while "1/000" is a division by
    // zero.
    if (den.find_first_not_of('0') == std::string_view::npos)
        return tn::unexpected(RuntimeError::zero_division());
    return rational_from_bigints(digits_to_bigint(num, 10), digits_to_bigint(den, 10));
}

// An optional sign and one or more digits, fitting a signed 64-bit integer.
std::optional<std::int64_t> exponent_value(std::string_view e) {
    std::string_view digits = e;
    // At most one sign goes; "+-5" leaves "-5", which is not a digit run.
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
    if (!is_digit_run(digits)) return std::nullopt;
    // from_chars takes a "-" but not a "+", and checks the range.
    const std::string_view number = !e.empty() && e[0] == '-' ? e : digits;
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return n;
}

// The integer of the digits of whole then frac; leading zeros need no digits.
BigInt mantissa_value(std::string_view whole, std::string_view frac) {
    // For an all-zero whole the search gives npos, and min turns that into the full length,
    // leaving it empty.
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    // Zeros of frac may go only when whole has nothing left: "0" and "05" give 5, but "7" and "05"
    // must give 705. The caller's shift still counts the full length of frac, so the value is
    // unchanged.
    if (whole.empty()) frac.remove_prefix(std::min(frac.find_first_not_of('0'), frac.size()));
    if (whole.empty()) return digits_to_bigint(frac, 10);
    if (frac.empty()) return digits_to_bigint(whole, 10);
    std::string digits;
    digits.reserve(whole.size() + frac.size());
    digits.append(whole).append(frac);
    return digits_to_bigint(digits, 10);
}

Rational scaled_by_power_of_ten(const BigInt& m, std::int64_t shift) {
    // Zero skips computing a power of ten that could have 100000 digits.
    if (m.is_zero()) return Rational();
    if (shift >= 0)
        return rational_from_bigint(bigint_mul(m, int_pow(BigInt(10), static_cast<std::uint64_t>(shift))));
    return rational_from_bigints(m, int_pow(BigInt(10), static_cast<std::uint64_t>(-shift)));
}

// Reads the mantissa as one integer and moves the point into the exponent: "1.25e1" gives 125 with
// shift 1 - 2 = -1, hence 125/10.
Result<Rational, RuntimeError> fraction_from_scientific(std::string_view s, std::string_view text) {
    const std::size_t marker = s.find_first_of("eE");
    const std::string_view mantissa = s.substr(0, marker);
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view frac =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    // A lone "." has both parts empty and fails; a second point lands in frac and fails the digit
    // test.
    if ((whole.empty() && frac.empty()) || !all_digits(whole) || !all_digits(frac))
        return tn::unexpected(invalid_fraction(text));
    std::int64_t exponent = 0;
    if (marker != std::string_view::npos) {
        const auto e = exponent_value(s.substr(marker + 1));
        if (!e) return tn::unexpected(invalid_fraction(text));
        exponent = *e;
    }
    std::int64_t shift = 0;
    // The subtraction can overflow for an exponent near the 64-bit minimum. The limit applies to
    // the shift, not the written exponent, so "0.1e100001" passes with 100000. It also bounds the
    // work of int_pow and makes negating shift harmless.
    if (__builtin_sub_overflow(exponent, static_cast<std::int64_t>(frac.size()), &shift) ||
        shift < -max_decimal_exponent || shift > max_decimal_exponent)
        return tn::unexpected(RuntimeError::unsupported("a decimal exponent beyond 100000"));
    return scaled_by_power_of_ten(mantissa_value(whole, frac), shift);
}

}  // namespace

bool text_take_sign(std::string_view& text) {
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
    const bool negative = text[0] == '-';
    text.remove_prefix(1);
    return negative;
}

std::string_view text_trim_white_space(std::string_view text) {
    // ASCII is answered here; only other code points go to the Unicode tables.
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto b = static_cast<unsigned char>(text[begin]);
        if (b < 0x80) {
            if (!ascii_is_space(b)) break;
            ++begin;
            continue;
        }
        std::size_t next = begin;
        // utf8_next moves next past the code point, so begin advances by whole characters.
        if (!uni_is_white_space(utf8_next(text, next))) break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const auto b = static_cast<unsigned char>(text[end - 1]);
        if (b < 0x80) {
            if (!ascii_is_space(b)) break;
            --end;
            continue;
        }
        // Step back to the lead byte of the last code point (at most four bytes long).
        std::size_t start = end - 1;
        // For the bytes E3 80 80 (U+3000), start moves back two places to E3. Stopping at begin
        // keeps the scan out of the part already trimmed.
        while (start > begin && end - start < 4 && is_continuation(static_cast<unsigned char>(text[start])))
            --start;
        std::size_t next = start;
        const char32_t c = utf8_next(text.substr(0, end), next);
        // Decoding must end exactly at end; otherwise the tail is not one complete code point, and
        // it stays in the text.
        if (next != end || !uni_is_white_space(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

RuntimeError int_digit_limit_error(std::size_t digits) {
    return RuntimeError::value(
        fmt::format("Exceeds the limit ({} digits) for integer string conversion: value has {} "
                    "digits; use sys.set_int_max_str_digits() to increase the limit",
                    int_max_str_digits, digits));
}

// A space after the sign, as in "- 5", is not trimmed and makes the text invalid.
std::optional<double> parse_float_text(std::string_view text) {
    std::string_view s = text_trim_white_space(text);
    const bool negative = text_take_sign(s);
    if (s.empty()) return std::nullopt;
    if (const auto special = special_float(s)) {
        if (std::isnan(*special)) return special;  // a plain NaN, whatever the sign
        return negative ? -*special : *special;
    }
    std::optional<double> x;
    // Text without underscores is read in place; the copy is made only when there is something to
    // remove.
    if (s.find('_') == std::string_view::npos) {
        x = read_decimal_float(s);
    } else {
        if (!underscores_between_digits(s)) return std::nullopt;
        std::string cleaned;
        cleaned.reserve(s.size());
        std::copy_if(s.begin(), s.end(), std::back_inserter(cleaned), [](char c) { return c != '_'; });
        x = read_decimal_float(cleaned);
    }
    // Negating last gives "-0" its negative zero and carries the sign onto out-of-range results.
    if (x && negative) *x = -*x;
    return x;
}

Result<Rational, RuntimeError> fraction_from_decimal(std::string_view text) {
    std::string_view s = text_trim_white_space(text);
    const bool negative = text_take_sign(s);
    // Any slash selects the ratio form, so "1/2e3" fails there and is never tried as a decimal.
    // The original text goes along for the error message.
    auto q = s.find('/') != std::string_view::npos ? fraction_from_ratio(s, text)
                                                   : fraction_from_scientific(s, text);
    if (q && negative) *q = rational_neg(*q);
    return q;
}

}  // namespace tn
