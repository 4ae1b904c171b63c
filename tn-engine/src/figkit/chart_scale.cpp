// The chart kit's shared small rules: widening a degenerate range, whole values, class names
// by series index, fixed-point texts.
#include "figkit/chart_scale.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tn::chart {

void widen_degenerate_range(double& lo, double& hi) {
    if (lo < hi && std::isfinite(hi - lo)) return;
    const double t = lo == 0.0 ? 1.0 : 0.1 * std::fabs(lo);
    lo -= t;
    hi += t;
}

bool all_whole(const std::vector<double>& values) {
    return !values.empty() && std::all_of(values.begin(), values.end(),
                                          [](double v) { return std::isfinite(v) && std::floor(v) == v; });
}

std::string indexed_class(std::string_view stem, std::size_t i) {
    std::string name(stem);
    if (i % 4 != 0) name += static_cast<char>('1' + i % 4);
    return name;
}

std::string fixed_text(double v, int digits) {
    char buffer[400];  // the longest fixed form of a double with a few digits
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, digits);
    return std::string(buffer, result.ptr);
}

}  // namespace tn::chart
