// int() of a str: the literal rules of Python's int(x) and int(x, base).
#include "pymath/int_text.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "py/operators.hpp"
#include "py/value_text.hpp"
#include "pyfrac/gmp_access.hpp"
#include "pymath/number_readers.hpp"

namespace tn {

namespace {

// 0-35 for a digit or letter, 36 (no digit of any base) otherwise.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 36;
}
bool is_digit_of(char c, int base) {
    return digit_value(c) < base;
}

// The number of digits of a literal whose every "_" stands between two digits
// of the base; nothing for an empty text or any other character.
std::optional<std::size_t> literal_digit_count(std::string_view s, int base) {
    if (s.empty()) return std::nullopt;
    std::size_t digits = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (is_digit_of(s[i], base)) {
            ++digits;
            continue;
        }
        if (s[i] != '_' || i == 0 || i + 1 == s.size() || !is_digit_of(s[i - 1], base) ||
            !is_digit_of(s[i + 1], base))
            return std::nullopt;
    }
    return digits;
}

// 2, 8 or 16 for a "0b", "0o" or "0x" prefix in either case.
int prefix_base(std::string_view s) {
    if (s.size() < 2 || s[0] != '0') return 0;
    switch (s[1]) {
        case 'b':
        case 'B': return 2;
        case 'o':
        case 'O': return 8;
        case 'x':
        case 'X': return 16;
        default: return 0;
    }
}

ValueResult signed_int(std::uint64_t magnitude, bool negative) {
    constexpr auto max_i64 = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative && magnitude <= max_i64) return RuntimeValue::integer(static_cast<std::int64_t>(magnitude));
    if (negative && magnitude <= max_i64 + 1)
        return RuntimeValue::integer(static_cast<std::int64_t>(0 - magnitude));
    const BigInt n = BigInt::from_u64(magnitude);
    return make_int(negative ? bigint_neg(n) : n);
}

// Refuses before converting a text whose value certainly passes the bit bound,
// so a long text in a small base costs no conversion.
bool certainly_beyond_bit_bound(std::size_t significant_digits, int base) {
    if (significant_digits == 0) return false;
    const double min_bits =
        static_cast<double>(significant_digits - 1) * std::log2(static_cast<double>(base));
    return min_bits * (1.0 - 1e-9) > static_cast<double>(max_exact_bits);
}

ValueResult big_int_of_digits(std::string_view s, int base, bool negative) {
    std::string digits;
    digits.reserve(s.size());
    for (const char c : s)
        if (c != '_' && (c != '0' || !digits.empty())) digits.push_back(c);
    if (certainly_beyond_bit_bound(digits.size(), base))
        return tn::unexpected(RuntimeError::unsupported(std::string(msg_beyond_64_bits)));
    BigInt n = digits_to_bigint(digits, base);
    if (negative) n = bigint_neg(n);
    return make_int_bounded(std::move(n));
}

// s: a literal already checked by literal_digit_count.
ValueResult int_of_digits(std::string_view s, int base, bool negative) {
    std::uint64_t magnitude = 0;
    for (const char c : s) {
        if (c == '_') continue;
        if (__builtin_mul_overflow(magnitude, static_cast<std::uint64_t>(base), &magnitude) ||
            __builtin_add_overflow(magnitude, static_cast<std::uint64_t>(digit_value(c)), &magnitude))
            return big_int_of_digits(s, base, negative);
    }
    return signed_int(magnitude, negative);
}

// Base 0 reads "010" as refused, as a Python literal would be, but "00" as 0.
bool has_leading_zero_before_digits(std::string_view s) {
    return s[0] == '0' && s.find_first_not_of("0_") != std::string_view::npos;
}

RuntimeError invalid_int_literal(std::int64_t base, std::string_view text) {
    return RuntimeError::value(
        fmt::format("invalid literal for int() with base {}: {}", base, str_repr(text)));
}

}  // namespace

BigInt digits_to_bigint(std::string_view digits, int base) {
    BigInt n;
    const std::string terminated(digits);
    mpz_set_str(mpz(n), terminated.c_str(), base);
    return n;
}

ValueResult int_from_decimal_text(std::string_view text) {
    std::string_view s = text_trim_white_space(text);
    const bool negative = text_take_sign(s);
    const auto digits = literal_digit_count(s, 10);
    if (!digits) return tn::unexpected(invalid_int_literal(10, text));
    if (*digits > int_max_str_digits) return tn::unexpected(int_digit_limit_error(*digits));
    return int_of_digits(s, 10, negative);
}

ValueResult int_from_text_in_base(std::string_view text, std::int64_t base) {
    if (base != 0 && (base < 2 || base > 36))
        return tn::unexpected(RuntimeError::value("int() base must be >= 2 and <= 36, or 0"));
    std::string_view s = text_trim_white_space(text);
    const bool negative = text_take_sign(s);
    if (s.empty()) return tn::unexpected(invalid_int_literal(base, text));
    int effective = static_cast<int>(base);
    bool decimal_by_default = false;
    if (const int prefixed = prefix_base(s); prefixed != 0 && (base == 0 || base == prefixed)) {
        effective = prefixed;
        s.remove_prefix(2);
        if (!s.empty() && s[0] == '_') s.remove_prefix(1);  // "0x_1f": one "_" may follow the prefix
    } else if (base == 0) {
        effective = 10;
        decimal_by_default = true;
    }
    const auto digits = literal_digit_count(s, effective);
    if (!digits || (decimal_by_default && has_leading_zero_before_digits(s)))
        return tn::unexpected(invalid_int_literal(base, text));
    if (effective == 10 && *digits > int_max_str_digits)
        return tn::unexpected(int_digit_limit_error(*digits));
    return int_of_digits(s, effective, negative);
}

}  // namespace tn
