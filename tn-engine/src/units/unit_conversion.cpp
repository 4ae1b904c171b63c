// Values into SI (or another unit of their dimension). A power-of-ten scale is
// folded into the decimal exponent of the number as typed and the sum read once:
// 100 * 1e-9 in doubles is 1.0000000000000001e-07, while "100" in nF is the
// decimal 100e-9, whose nearest double is 1e-07. Other scales (hours, degrees,
// feet) have no power to fold in and multiply, as they always did.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "tn/ascii_text.hpp"
#include "tn/decimal_text.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

// Only the side of the range matters past this, as in decimal_beyond_range.
constexpr std::int64_t exponent_saturation = std::int64_t{1} << 40;

// The powers of ten that a double holds exactly: 10^22 is the last.
constexpr std::array<double, 23> exact_powers = [] {
    std::array<double, 23> p{};
    p[0] = 1.0;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10.0;
    return p;
}();

std::int64_t saturated(std::int64_t e) {
    return std::clamp(e, -exponent_saturation, exponent_saturation);
}

// The integer of the digit string times 10^exponent, rounded once. Digits are ASCII
// digits only (leading zeros allowed), never empty.
double scaled_digits(bool negative, std::string_view digits, std::int64_t exponent) {
    // Up to 15 digits and 10^22 both hold exactly, so one multiplication or division
    // rounds once: the result is the correctly rounded decimal.
    if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
        double m = 0.0;
        for (const char c : digits) m = m * 10.0 + (c - '0');
        const std::size_t k = static_cast<std::size_t>(exponent < 0 ? -exponent : exponent);
        const double x = exponent < 0 ? m / exact_powers[k] : m * exact_powers[k];
        return negative ? -x : x;
    }
    // "digits" "e" exponent for from_chars; a double's 17 digits fit the buffer on the stack.
    std::array<char, 48> buffer{};
    std::string long_text;
    char* first = buffer.data();
    if (digits.size() + 16 > buffer.size()) {
        long_text.resize(digits.size() + 16);
        first = long_text.data();
    }
    char* last = std::copy(digits.begin(), digits.end(), first);
    *last++ = 'e';
    last = std::to_chars(last, first + digits.size() + 16, saturated(exponent)).ptr;
    double x = 0.0;
    const auto [end, ec] = std::from_chars(first, last, x, std::chars_format::general);
    if (ec == std::errc::result_out_of_range)
        x = decimal_beyond_range(std::string_view(first, static_cast<std::size_t>(last - first)));
    return negative ? -x : x;
}

// The exponent digits after "e", saturated; none when there are none or other characters.
std::optional<std::int64_t> exponent_value(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t e = 0;
    for (const char c : text) {
        if (!ascii_is_digit(static_cast<unsigned char>(c))) return std::nullopt;
        e = std::min(e * 10 + (c - '0'), exponent_saturation);
    }
    return negative ? -e : e;
}

// Both scales powers of ten: the power that takes a number in `from` to one in `to`.
std::optional<std::int64_t> power_between(const Unit& from, const Unit& to) {
    if (!from.power_of_ten || !to.power_of_ten) return std::nullopt;
    return std::int64_t{*from.power_of_ten} - *to.power_of_ten;
}

}  // namespace

std::optional<int> scale_power_of_ten(double scale) {
    // 10^-22 to 10^22, ascending; 1 / 10^k is one division of exact operands, so the double
    // nearest 10^-k.
    static constexpr std::array<double, 45> powers = [] {
        std::array<double, 45> p{};
        for (std::size_t k = 0; k < exact_powers.size(); ++k) {
            p[22 + k] = exact_powers[k];
            p[22 - k] = 1.0 / exact_powers[k];
        }
        return p;
    }();
    const auto* at = std::lower_bound(powers.begin(), powers.end(), scale);
    if (at == powers.end() || *at != scale) return std::nullopt;
    return static_cast<int>(at - powers.begin()) - 22;
}

double decimal_text_times_power(std::string_view number, std::int64_t power) {
    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    const std::size_t marker = number.find_first_of("eE");
    std::string_view mantissa = number.substr(0, marker);
    std::int64_t exponent = 0;
    if (marker != std::string_view::npos) {
        const auto e = exponent_value(number.substr(marker + 1));
        if (!e) return std::numeric_limits<double>::quiet_NaN();
        exponent = *e;
    }
    const std::size_t point = mantissa.find('.');
    std::string joined;
    if (point != std::string_view::npos) {
        const std::string_view fraction = mantissa.substr(point + 1);
        joined.reserve(mantissa.size());
        joined.append(mantissa.substr(0, point));
        joined.append(fraction);
        exponent -= static_cast<std::int64_t>(fraction.size());
        mantissa = joined;
    }
    if (mantissa.empty() || !std::ranges::all_of(mantissa, [](char c) { return ascii_is_digit(c); }))
        return std::numeric_limits<double>::quiet_NaN();
    return scaled_digits(negative, mantissa, saturated(exponent) + saturated(power));
}

double shortest_digits_times_power(double x, std::int64_t power) {
    // A zero keeps its sign and an infinity its side, whatever the power.
    if (power == 0 || x == 0.0 || !std::isfinite(x)) return x;
    // Scientific form of the shortest round-trip digits: "2.2e+00", "1e-07".
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                                         std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t marker = text.find('e');
    std::array<char, 20> digits{};
    std::size_t count = 0;
    for (const char c : text.substr(0, marker))
        if (c != '.') digits[count++] = c;
    const std::int64_t exponent = exponent_value(text.substr(marker + 1)).value_or(0);
    return scaled_digits(x < 0.0, std::string_view(digits.data(), count),
                         exponent - static_cast<std::int64_t>(count - 1) + saturated(power));
}

double unit_to_si(double v, const Unit& u, bool difference) {
    const double x = !u.power_of_ten ? v * u.scale : shortest_digits_times_power(v, *u.power_of_ten);
    return difference ? x : x + u.offset;
}

double unit_text_to_si(std::string_view number, const Unit& u, bool difference) {
    const double x = !u.power_of_ten ? decimal_text_times_power(number, 0) * u.scale
                                     : decimal_text_times_power(number, *u.power_of_ten);
    return difference ? x : x + u.offset;
}

// One scale on both sides leaves the number as it is: -30° into degrees through pi / 180 and back would
// be -29.999999999999996.
double unit_convert(double v, const Unit& from, const Unit& to) {
    if (const auto power = power_between(from, to)) return shortest_digits_times_power(v, *power);
    if (from.scale == to.scale) return v;
    return v * from.scale / to.scale;
}

double unit_text_convert(std::string_view number, const Unit& from, const Unit& to) {
    if (const auto power = power_between(from, to)) return decimal_text_times_power(number, *power);
    if (from.scale == to.scale) return decimal_text_times_power(number, 0);
    return decimal_text_times_power(number, 0) * from.scale / to.scale;
}

}  // namespace tn
