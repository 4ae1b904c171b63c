// A picture of one frame of a toolkit session, drawn by the program's own
// OpenGL renderer on SDL's offscreen driver (EGL, no display needed), for the
// tests that check colours by pixel and keep pictures a person can open.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "draw/rgba.hpp"
#include "figures/figure_raster.hpp"
#include "tn/result.hpp"

namespace torven {

class ToolkitSession;

struct FramePicture {
    FigureRaster image;  // pixels at the session's pixels per point
    float pixels_per_point = 1;
    Rgba pixel_at(float x, float y) const;  // x, y in points
};

class TextureMaker;

// A hidden offscreen window of the session's size, drawn by the program's OpenGL
// renderer frame after frame; while it is open, its renderer makes the textures.
class OffscreenWindow {
  public:
    static tn::Result<std::unique_ptr<OffscreenWindow>, std::string> open(ToolkitSession& session);
    ~OffscreenWindow();
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    // Before each frame of the session: the renderer's own frame start.
    void begin_frame();
    // Draws the session's last frame, and waits until the renderer has finished it.
    tn::Result<void, std::string> draw();
    // Draws the session's last frame and reads it back.
    tn::Result<FramePicture, std::string> picture();
    TextureMaker& textures();

  private:
    struct Run;
    explicit OffscreenWindow(ToolkitSession& session);
    ToolkitSession& session_;
    std::unique_ptr<Run> run_;
};

// Runs one frame of `draw` in the session and draws it.
tn::Result<FramePicture, std::string> picture_frame(ToolkitSession& session,
                                                    const std::function<void()>& draw);
tn::Result<void, std::string> save_picture(const FramePicture& picture, const std::filesystem::path& file);

}  // namespace torven
