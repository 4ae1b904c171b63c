// A region's rectangle in pixels of a picture of the window, from the regions
// a frame recorded (in points) or from a rectangle written as x,y,w,h pixels.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "draw/drawing_record.hpp"
#include "tn/result.hpp"

namespace torven {

struct PixelRect {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Inside a picture of width by height pixels, at least one pixel each way, or the message.
tn::Result<PixelRect, std::string> region_rect_in(const std::map<std::string, DrawnRect>& regions,
                                                  std::string_view name, float pixels_per_point,
                                                  std::uint32_t width, std::uint32_t height);

}  // namespace torven
