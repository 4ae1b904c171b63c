// What the chart kit's drawings share: the widening of an empty, reversed or
// infinite range, whether values are all whole, the classes by series index, and fixed number forms other
// than one decimal.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tn::chart {

// Opens the group whose lines and dots are cut off at the plot area.
inline constexpr std::string_view plot_clip_group =
    R"svg(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)svg"
    R"svg(<g clip-path="url(#CLIPID)">)svg";

// Widened by 1 on each side when lo is 0, else by a tenth of |lo|.
void widen_degenerate_range(double& lo, double& hi);
// Some values, every one finite and whole (counts, ranks, codes).
bool all_whole(const std::vector<double>& values);
// "tnp-c", "tnp-c2", "tnp-c3", "tnp-c4" for i mod 4 = 0 .. 3 (stem "tnp-c").
std::string indexed_class(std::string_view stem, std::size_t i);
// Fixed notation with that many digits after the point (font sizes 0, opacities 2).
std::string fixed_text(double v, int digits);

}  // namespace tn::chart
