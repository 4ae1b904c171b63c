// A picture of one frame of a toolkit session, drawn by the program's own
// OpenGL renderer on SDL's offscreen driver (EGL, no display needed), for the
// tests that check colours by pixel and keep pictures a person can open.
#pragma once
#include <filesystem>
#include <functional>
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

// Runs one frame of `draw` in the session and draws it.
tn::Result<FramePicture, std::string> picture_frame(ToolkitSession& session,
                                                    const std::function<void()>& draw);
tn::Result<void, std::string> save_picture(const FramePicture& picture, const std::filesystem::path& file);

}  // namespace torven
