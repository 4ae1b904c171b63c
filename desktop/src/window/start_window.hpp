// The window start: tries the renderers in turn, in the order that the
// preference (--renderer, else TORVEN_RENDERER) and the renderer memory give,
// until one runs the window to its close.
#pragma once
#include <optional>
#include <string>
#include <utility>

#include "program/command_line.hpp"
#include "program/renderer.hpp"
#include "tn/result.hpp"

namespace torven {

// The preferred renderer: a --renderer text decides alone (one that names no
// renderer means no preference); without one, the environment's text.
std::optional<Renderer> preferred_renderer(const std::optional<std::string>& option,
                                           const std::optional<std::string>& environment);

// The window's inner size in points for a --size value: none, a side that is not a
// positive finite number, gives the default 1320 x 860; sides are kept within
// 640 x 480 (the smallest window) and 16384.
std::pair<int, int> window_inner_size(const std::optional<std::pair<float, float>>& size);

// Success when the window ran and was closed; else the last renderer's error.
tn::Result<void, std::string> start_window(const LaunchOptions& options);

}  // namespace torven
