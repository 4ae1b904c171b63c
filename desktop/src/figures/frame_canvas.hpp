// Drawing on an opaque RGBA video frame in place: rings, filled and stroked
// outlines, and premultiplied RGBA bitmaps blended at a point. cairo reads the
// frame's bytes as its own B, G, R, A, so colours go in with red and blue swapped
// and a premultiplied RGBA bitmap blends without any conversion.
#pragma once
#include <cstdint>
#include <vector>

#include "figures/figure_raster.hpp"

namespace torven {

struct CanvasColour {
    double r = 0, g = 0, b = 0, a = 1;  // 0 .. 1 each
};
struct CanvasPoint {
    double x = 0, y = 0;
};
enum class CanvasJoin : std::uint8_t { Miter, Round };

class FrameCanvas {
  public:
    FrameCanvas(std::vector<std::uint8_t>& frame, std::uint32_t width, std::uint32_t height);
    ~FrameCanvas();
    FrameCanvas(const FrameCanvas&) = delete;
    FrameCanvas& operator=(const FrameCanvas&) = delete;

    // A rounded rectangle of quarter-circle Bézier corners, stroked with butt caps.
    void stroke_rounded_rect(double x, double y, double w, double h, double radius, double line_width,
                             CanvasColour colour);
    void stroke_circle(CanvasPoint centre, double radius, double line_width, CanvasColour colour);
    void fill_polygon(const std::vector<CanvasPoint>& points, CanvasColour colour);
    void stroke_polygon(const std::vector<CanvasPoint>& points, double line_width, CanvasJoin join,
                        CanvasColour colour);
    // Source-over with that opacity, nearest-pixel; the bitmap is premultiplied RGBA.
    void blend(const FigureRaster& bitmap, std::int32_t x, std::int32_t y, double opacity);

  private:
    void* surface_ = nullptr;
    void* cr_ = nullptr;
};

}  // namespace torven
