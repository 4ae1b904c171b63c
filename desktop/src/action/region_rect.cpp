// Every float that becomes a whole number here goes through one saturating
// conversion: a rectangle written as "nan" or "1e30" must not reach a cast
// whose result is undefined.
#include "action/region_rect.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <vector>

#include "action/action_args.hpp"

namespace torven {

// A known region name wins over the reading as four numbers. Drawn regions are in points and are
// scaled to pixels, while typed numbers are taken as pixels already. Either way the result is
// clipped to the window.
tn::Result<PixelRect, std::string> region_rect_in(const std::map<std::string, DrawnRect>& regions,
                                                  std::string_view name, float pixels_per_point,
                                                  std::uint32_t width, std::uint32_t height) {
    double x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    if (const auto found = regions.find(std::string(name)); found != regions.end()) {
        const DrawnRect& r = found->second;
        const double s = pixels_per_point;
        // Rounds to the nearest pixel: at 1.5 pixels per point, an x of 10.3 is 15.45 and becomes
        // 15.
        x0 = std::round(s * r.x);
        y0 = std::round(s * r.y);
        w0 = std::round(s * r.width);
        h0 = std::round(s * r.height);
    } else {
        std::vector<double> numbers;
        std::string_view rest = name;
        for (;;) {
            const auto comma = rest.find(',');
            // NaN counts as no number, so "nan,0,10,10" names no rectangle.
            if (const auto number = read_float(trim_white(rest.substr(0, comma)));
                number && !std::isnan(*number))
                numbers.push_back(*number);
            // Tested after the number is read, because the last piece has no comma behind it and
            // would otherwise be lost.
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (numbers.size() != 4) {
            std::string names;
            for (const auto& [known, rect] : regions) {
                if (!names.empty()) names += ", ";
                names += known;
            }
            return tn::unexpected(
                fmt::format("no region \"{}\" on screen: give x,y,w,h in pixels or one of {}", name, names));
        }
        x0 = numbers[0], y0 = numbers[1], w0 = numbers[2], h0 = numbers[3];
    }
    const std::uint32_t x = saturate_u32(std::max(x0, 0.0)).value_or(0);
    const std::uint32_t y = saturate_u32(std::max(y0, 0.0)).value_or(0);
    // A size below one pixel is raised to 1, so a very thin region still gives a rectangle.
    std::uint32_t w = saturate_u32(std::max(w0, 1.0)).value_or(1);
    std::uint32_t h = saturate_u32(std::max(h0, 1.0)).value_or(1);
    // The edge is tested first because width - x is unsigned and would wrap. In a window 800 wide,
    // x 700 with w 200 is cut to 100, and x 800 gives 0, which is refused below.
    w = x >= width ? 0 : std::min(w, width - x);
    h = y >= height ? 0 : std::min(h, height - y);
    if (w == 0 || h == 0) return tn::unexpected(fmt::format("the region \"{}\" is outside the window", name));
    return PixelRect{x, y, w, h};
}

}  // namespace torven
