// The two text pieces that figure labels and captions are built from, shared by
// the schematics and the charts: a number with 4 significant digits, and texts
// joined by a separator. Quantities with units are the figure kit's.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ee {

std::string sig4(double x);
std::string joined(const std::vector<std::string>& texts, std::string_view separator);

}  // namespace ee
