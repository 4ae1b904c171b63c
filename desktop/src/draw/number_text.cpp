// A whole number that Python prints as "12.0" or "-3.0" is shown without its
// ".0"; any other text is left as it is written.
#include "draw/number_text.hpp"

#include <algorithm>

#include "tn/ascii_text.hpp"

namespace torven {

std::string trim_point_zero(std::string_view text) {
    if (text.size() < 3 || !text.ends_with(".0")) return std::string(text);
    std::string_view digits = text.substr(0, text.size() - 2);
    if (digits.starts_with('-')) digits.remove_prefix(1);
    const bool is_whole =
        !digits.empty() && std::ranges::all_of(digits, [](char c) { return tn::ascii_is_digit(c); });
    return std::string(is_whole ? text.substr(0, text.size() - 2) : text);
}

}  // namespace torven
