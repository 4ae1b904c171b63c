// A cairo image surface laid over the frame's own bytes, so nothing is copied:
// the frame is drawn on where it lies.
#include "figures/frame_canvas.hpp"

#include <cairo.h>

namespace torven {

namespace {

// The header keeps the handles as void pointers, which spares its users the cairo header.
cairo_t* context(void* cr) {
    return static_cast<cairo_t*>(cr);
}

// The frame's R and B trade places in cairo's view of it.
void set_colour(cairo_t* cr, CanvasColour c) {
    // On a little-endian machine ARGB32 lies in memory as B, G, R, A. Pure red therefore goes in
    // as cairo's blue and lands in the first byte, which the frame reads as red.
    cairo_set_source_rgba(cr, c.b, c.g, c.r, c.a);
}

// Strokes the current path and clears it. Every stroke setting is set anew, since the context
// keeps them from one call to the next.
void stroke_with(cairo_t* cr, double line_width, cairo_line_join_t join, CanvasColour colour) {
    cairo_set_line_width(cr, line_width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, join);
    // Corners sharper than about 29 degrees are cut off flat instead of running out to a long
    // point.
    cairo_set_miter_limit(cr, 4);
    set_colour(cr, colour);
    cairo_stroke(cr);
}

void polygon_path(cairo_t* cr, const std::vector<CanvasPoint>& points) {
    // Drops any path left on the context, which would otherwise be drawn along with this one.
    cairo_new_path(cr);
    for (std::size_t i = 0; i < points.size(); ++i)
        (i == 0 ? cairo_move_to : cairo_line_to)(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
}

}  // namespace

// The frame must hold width × height × 4 bytes in rows without padding, and must neither be
// resized nor freed while the canvas exists, because cairo keeps the bare pointer.
FrameCanvas::FrameCanvas(std::vector<std::uint8_t>& frame, std::uint32_t width, std::uint32_t height) {
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(frame.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                            static_cast<int>(height), static_cast<int>(width * 4));
    surface_ = surface;
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cr_ = cr;
}

FrameCanvas::~FrameCanvas() {
    cairo_destroy(context(cr_));
    cairo_surface_t* surface = static_cast<cairo_surface_t*>(surface_);
    // Finishes any pending drawing into the frame's bytes, so they should be read after the canvas
    // is gone. Destroying the surface leaves the bytes themselves to their owner.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

void FrameCanvas::stroke_rounded_rect(double x, double y, double w, double h, double r, double line_width,
                                      CanvasColour colour) {
    cairo_t* cr = context(cr_);
    // Distance of the Bézier control points from the ends of each corner that brings the curve
    // close to a quarter circle; a radius of 10 gives about 5.52. The radius should be at most
    // half the shorter side, or the straight edges run backwards.
    const double k = 0.5522848 * r;
    cairo_new_path(cr);
    cairo_move_to(cr, x + r, y);
    cairo_line_to(cr, x + w - r, y);
    cairo_curve_to(cr, x + w - r + k, y, x + w, y + r - k, x + w, y + r);
    cairo_line_to(cr, x + w, y + h - r);
    cairo_curve_to(cr, x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
    cairo_line_to(cr, x + r, y + h);
    cairo_curve_to(cr, x + r - k, y + h, x, y + h - r + k, x, y + h - r);
    cairo_line_to(cr, x, y + r);
    cairo_curve_to(cr, x, y + r - k, x + r - k, y, x + r, y);
    cairo_close_path(cr);
    stroke_with(cr, line_width, CAIRO_LINE_JOIN_MITER, colour);
}

void FrameCanvas::stroke_circle(CanvasPoint centre, double radius, double line_width, CanvasColour colour) {
    cairo_t* cr = context(cr_);
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 6.283185307179586);
    // Joins the end to the start, so that no butt caps meet at angle 0.
    cairo_close_path(cr);
    stroke_with(cr, line_width, CAIRO_LINE_JOIN_MITER, colour);
}

void FrameCanvas::fill_polygon(const std::vector<CanvasPoint>& points, CanvasColour colour) {
    cairo_t* cr = context(cr_);
    polygon_path(cr, points);
    // Parts of the outline that overlap in the same direction are filled, not left as holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void FrameCanvas::stroke_polygon(const std::vector<CanvasPoint>& points, double line_width, CanvasJoin join,
                                 CanvasColour colour) {
    cairo_t* cr = context(cr_);
    polygon_path(cr, points);
    stroke_with(cr, line_width, join == CanvasJoin::Round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER,
                colour);
}

void FrameCanvas::blend(const FigureRaster& bitmap, std::int32_t x, std::int32_t y, double opacity) {
    if (bitmap.width == 0 || bitmap.height == 0 || opacity <= 0) return;
    cairo_t* cr = context(cr_);
    // cairo only reads the bitmap; it needs a mutable pointer all the same.
    auto* data = const_cast<unsigned char*>(bitmap.pixels.data());
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        data, CAIRO_FORMAT_ARGB32, static_cast<int>(bitmap.width), static_cast<int>(bitmap.height),
        static_cast<int>(bitmap.width * 4));
    cairo_set_source_surface(cr, source, x, y);
    // The filter belongs to the pattern that the line above has just made, so it has to be set
    // after it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Paints the whole frame, but outside the bitmap the source is transparent and changes
    // nothing.
    cairo_paint_with_alpha(cr, opacity > 1 ? 1 : opacity);
    // Makes the context let go of the bitmap's surface. Otherwise it would still hold a surface
    // over pixels that the caller may free after this call.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_surface_destroy(source);
}

}  // namespace torven
