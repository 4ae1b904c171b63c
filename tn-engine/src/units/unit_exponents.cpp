// Exact rational exponents: the ratio reader of dimension texts and the
// exponent arithmetic of products, quotients and powers. Intermediates are
// 128-bit and reduced before they are narrowed, so only a result that truly
// does not fit in 64 bits is refused ("m^(1/3037000500)*m^(1/3037000501)").
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "units/unit_white_space.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

__extension__ using Wide = __int128;
__extension__ using WideUnsigned = unsigned __int128;

WideUnsigned magnitude(Wide v) {
    return v < 0 ? WideUnsigned(0) - WideUnsigned(v) : WideUnsigned(v);
}

WideUnsigned wide_gcd(WideUnsigned a, WideUnsigned b) {
    while (b != 0) {
        const WideUnsigned r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// den != 0. Reduced, sign on the numerator, zero as 0/1; none when it does not fit.
std::optional<Ratio> ratio_reduced(Wide num, Wide den) {
    const Wide g = static_cast<Wide>(wide_gcd(magnitude(num), magnitude(den)));
    num /= g;
    den /= g;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (num < INT64_MIN || num > INT64_MAX || den > INT64_MAX) return std::nullopt;
    return Ratio{static_cast<std::int64_t>(num), static_cast<std::int64_t>(den)};
}

// An optional "+" or "-", then ASCII digits only, within 64 bits.
std::optional<std::int64_t> read_i64(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<Ratio> read_quotient(std::string_view text, std::size_t slash) {
    const auto num = read_i64(unit_trim_white_space(text.substr(0, slash)));
    const auto den = read_i64(unit_trim_white_space(text.substr(slash + 1)));
    if (!num || !den || *den == 0) return std::nullopt;
    return ratio_reduced(*num, *den);
}

constexpr std::size_t max_fraction_digits = 18;

// "1.5" is 3/2, "-0.25" is -1/4, "2." is 2/1; the sign is the text's first character.
std::optional<Ratio> read_decimal(std::string_view text, std::size_t dot) {
    std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = text.substr(dot + 1);
    if (fraction.size() > max_fraction_digits) return std::nullopt;
    const bool negative = text.front() == '-';
    while (!whole.empty() && (whole.front() == '+' || whole.front() == '-')) whole.remove_prefix(1);
    std::string joined;  // short in practice, so it stays in the string's inline buffer
    joined.reserve(whole.size() + fraction.size());
    joined.append(whole).append(fraction);
    const auto n = read_i64(joined);
    if (!n) return std::nullopt;
    std::int64_t den = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i) den *= 10;
    return ratio_reduced(negative ? -Wide(*n) : Wide(*n), den);
}

std::optional<Dimension> dim_combine(const Dimension& a, const Dimension& b, bool subtract) {
    Dimension out;
    for (std::size_t i = 0; i < base_dim_count; ++i) {
        const Ratio& x = a.exponents[i];
        const Ratio& y = b.exponents[i];
        const Wide left = Wide(x.num) * y.den;
        const Wide right = Wide(y.num) * x.den;
        const auto r = ratio_reduced(subtract ? left - right : left + right, Wide(x.den) * y.den);
        if (!r) return std::nullopt;
        out.exponents[i] = *r;
    }
    return out;
}

}  // namespace

std::optional<Ratio> parse_ratio(std::string_view text) {
    text = unit_trim_white_space(text);
    if (text.empty()) return std::nullopt;
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos)
        return read_quotient(text, slash);
    if (const std::size_t dot = text.find('.'); dot != std::string_view::npos) return read_decimal(text, dot);
    const auto n = read_i64(text);
    if (!n) return std::nullopt;
    return Ratio{*n, 1};
}

std::optional<Dimension> dim_pow(const Dimension& d, std::int64_t p, std::int64_t q) {
    if (q == 0) return std::nullopt;
    Dimension out;
    for (std::size_t i = 0; i < base_dim_count; ++i) {
        const auto r = ratio_reduced(Wide(d.exponents[i].num) * p, Wide(d.exponents[i].den) * q);
        if (!r) return std::nullopt;
        out.exponents[i] = *r;
    }
    return out;
}

std::optional<Dimension> dim_mul(const Dimension& a, const Dimension& b) {
    return dim_combine(a, b, false);
}
std::optional<Dimension> dim_div(const Dimension& a, const Dimension& b) {
    return dim_combine(a, b, true);
}

}  // namespace tn
