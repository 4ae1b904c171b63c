// The window start: tries the renderers in turn, in the order that the
// preference (--renderer, else TORVEN_RENDERER) and the renderer memory give,
// until one runs the window to its close.
#pragma once
#include <optional>
#include <string>

#include "command_line.hpp"
#include "renderer.hpp"
#include "tn/result.hpp"

namespace torven {

// The preferred renderer: a --renderer text decides alone (one that names no
// renderer means no preference); without one, the environment's text.
std::optional<Renderer> preferred_renderer(const std::optional<std::string>& option,
                                           const std::optional<std::string>& environment);

// Success when the window ran and was closed; else the last renderer's error.
tn::Result<void, std::string> start_window(const LaunchOptions& options);

}  // namespace torven
