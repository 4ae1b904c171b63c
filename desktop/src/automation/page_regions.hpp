// Places on the window by name: the region an action uses, and a region's
// rectangle in pixels of a picture of the window, from the names the last
// frame recorded or from a rectangle written as numbers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "action/action.hpp"
#include "action/region_rect.hpp"
#include "tn/result.hpp"

namespace torven {

struct App;

// The region the action's control was drawn as in the last frame, if it was.
std::optional<std::string> action_region(const App& app, const Action& action);
// Inside a picture of width by height pixels, at least one pixel each way, or the message.
tn::Result<PixelRect, std::string> region_rect(std::string_view name, const App& app, float pixels_per_point,
                                               std::uint32_t width, std::uint32_t height);
// The same for the window as it is now.
tn::Result<PixelRect, std::string> region_pixel_rect(const App& app, std::string_view name);

}  // namespace torven
