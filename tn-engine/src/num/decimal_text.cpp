// The side of the range that an out-of-range decimal text lies on.
#include "tn/decimal_text.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "tn/ascii_text.hpp"

namespace tn {

// The text must already be known to be out of range: an ordinary "25" has a leading power of 1 and
// would come back as infinity.
double decimal_beyond_range(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    const std::size_t marker = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, marker);
    // Only the sign of the leading digit's power matters, so a huge exponent saturates.
    constexpr std::int64_t saturation = std::int64_t{1} << 40;
    std::int64_t exponent = 0;
    if (marker != std::string_view::npos) {
        std::string_view digits = text.substr(marker + 1);
        const bool exponent_negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        // Capping at 2^40 on each step keeps exponent * 10 + 9 well inside int64, however many
        // digits follow.
        for (const char c : digits)
            if (ascii_is_digit(c)) exponent = std::min(exponent * 10 + (c - '0'), saturation);
        if (exponent_negative) exponent = -exponent;
    }
    // Without a point, find gives npos and the minimum places the point at the mantissa's end.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t lead = mantissa.find_first_not_of("0.");
    double magnitude = 0.0;
    // A mantissa of zeros alone has no leading digit and stays zero whatever its exponent.
    if (lead != std::string_view::npos) {
        // In "1234.5" the point is at 4 and the lead at 0, giving power 3; in "0.0012" they are at
        // 1 and 4, giving -3.
        const auto lead_power = lead < point ? static_cast<std::int64_t>(point - lead - 1)
                                             : -static_cast<std::int64_t>(lead - point);
        if (lead_power + exponent > 0) magnitude = std::numeric_limits<double>::infinity();
    }
    // Negating zero keeps the sign, so a tiny negative gives -0.0.
    return negative ? -magnitude : magnitude;
}

}  // namespace tn
