// The application creator that the GUI platform calls once the window and its
// renderer exist: prepares the toolkit, logs the open window, runs the crash
// test when asked, builds the App and starts the warm-up.
#pragma once
#include <memory>

#include "program/command_line.hpp"
#include "program/renderer.hpp"

namespace torven {

struct App;
struct ToolkitLink;

std::unique_ptr<App> create_app(const LaunchOptions& options, Renderer renderer, ToolkitLink toolkit);

}  // namespace torven
