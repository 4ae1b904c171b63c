// The one text rule for numbers that the panels share.
#pragma once
#include <string>
#include <string_view>

namespace torven {

// "12.0" gives "12", "-12.0" gives "-12"; anything but an ASCII whole number with ".0" stays.
std::string trim_point_zero(std::string_view text);

}  // namespace torven
