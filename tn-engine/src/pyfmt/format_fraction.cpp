// Fractions in fixed point, exactly: '.{n}f' rounds the rational itself, half
// to even, where the float route would round twice.
#include <charconv>

#include "pyfmt/format.hpp"
#include "pyfmt/format_append.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"

namespace tn {
namespace {

// The digit count of a format spec '.', an optional '+', digits fitting 64 bits, 'f'; nullopt for any other
// format spec.
std::optional<std::uint64_t> fraction_spec_digits(std::string_view spec) {
    if (spec.size() < 3 || spec.front() != '.' || spec.back() != 'f') return std::nullopt;
    std::string_view digits = spec.substr(1, spec.size() - 2);
    if (digits.front() == '+') digits.remove_prefix(1);
    std::uint64_t n = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (res.ec != std::errc{} || res.ptr != digits.data() + digits.size()) return std::nullopt;
    return n;
}

// q × 10^n rounded to an integer, ties to even.
BigInt scaled_round_half_even(const Rational& q, std::uint64_t n) {
    const BigInt scaled = bigint_mul(q.numerator(), int_pow(BigInt(10), n));
    const BigInt den = q.denominator();
    BigInt k = bigint_div_floor(scaled, den);
    const BigInt r = bigint_mod_floor(scaled, den);  // 0 <= r < den, so the fraction part is r / den
    const int against_half = bigint_cmp(bigint_add(r, r), den);
    if (against_half > 0 || (against_half == 0 && k.is_odd())) k = bigint_add(k, BigInt(1));
    return k;
}

}  // namespace

Result<std::optional<std::string>, RuntimeError> format_fraction_fixed(const Rational& q,
                                                                       std::string_view spec) {
    const std::optional<std::uint64_t> n = fraction_spec_digits(spec);
    if (!n) return std::optional<std::string>();
    if (*n > fraction_digits_max) return tn::unexpected(precision_too_big());
    const BigInt k = scaled_round_half_even(q, *n);
    const bool minus = k.sign() < 0 || (k.is_zero() && q.sign() < 0);
    std::string digits = bigint_to_decimal(bigint_abs(k));
    if (digits.size() <= *n) digits.insert(0, *n + 1 - digits.size(), '0');
    const std::size_t point_at = digits.size() - *n;
    std::string out;
    out.reserve(digits.size() + 2);
    if (minus) out += '-';
    out.append(digits, 0, point_at);
    if (*n > 0) {
        out += '.';
        out.append(digits, point_at);
    }
    return std::optional<std::string>(std::move(out));
}

}  // namespace tn
