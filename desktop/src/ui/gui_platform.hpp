// The GUI platform: one window on SDL2 with Dear ImGui, drawn by one of the
// renderers. It calls the application creator once the window, the renderer
// and the fonts exist, then the App's frame whenever input, a worker message
// or a timed repaint arrives, until the window closes.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "program/renderer.hpp"
#include "tn/result.hpp"

namespace torven {

struct App;
struct ToolkitLink;

struct WindowSettings {
    std::string title;
    std::string app_id;
    int width = 1320, height = 860;  // inner size in points
    float pixels_per_point = 1;      // --scale
    bool headless = false;           // SDL's offscreen video driver
};

using AppCreator = std::function<std::unique_ptr<App>(ToolkitLink toolkit)>;

// Success once the window has run and closed; the error says why it could not start or went on.
tn::Result<void, std::string> run_gui(const WindowSettings& settings, Renderer renderer,
                                      const AppCreator& create);
// Asks the GUI thread for a frame; safe from any thread.
void request_repaint();

}  // namespace torven
