// The program's definitions of the figures library's entries (figures/figure_entries.hpp):
// each loads the library on first use, on whichever thread asks first (a worker
// drawing an answer's figures, the window taking a screenshot), and calls its
// definition; the others wait for that load. A library that will not load is a
// broken installation.
#include "figures/figure_entries.hpp"
#include "module_entries.hpp"
#include "tn/panic.hpp"

namespace torven {

namespace {

// Passes the program's figure, PNG and canvas calls on to the table that the loaded figures
// library hands over. figures() loads that table once and keeps the outcome, and each definition
// below fetches it and calls the matching entry. Free functions go through plain function
// pointers, while the FrameCanvas methods go through member pointers applied to this, so the
// library works on the caller's own object. A table whose rasterise_figure or decode_png is the
// program's own definition is refused, since such a call would come straight back here without
// end.
tn::Result<const FigureEntries*, std::string> load_figure_entries() {
    auto entries = load_module_entries<FigureEntries>(figure_library_file, figure_entries_symbol);
    if (entries &&
        ((*entries)->rasterise_figure == &rasterise_figure || (*entries)->decode_png == &decode_png))
        return tn::unexpected(unbound_module_message(figure_library_file));
    return entries;
}

const FigureEntries& figures() {
    // A failed load is kept as well: the library is not tried again, and each later call throws
    // the same message.
    static const tn::Result<const FigureEntries*, std::string> loaded = load_figure_entries();
    if (!loaded) throw tn::Panic(loaded.error());
    return **loaded;
}

}  // namespace

std::optional<FigureRaster> rasterise_figure(std::string_view svg, bool dark, float scale) {
    return figures().rasterise_figure(svg, dark, scale);
}

// SvgFontSettings is an incomplete type here, so the program can only hand the reference back, as
// to rasterise_svg_canvas.
const SvgFontSettings& font_list() {
    return figures().font_list();
}

void warm_up_figure_fonts() {
    figures().warm_up_figure_fonts();
}

std::optional<FigureRaster> decode_png(std::string_view png) {
    return figures().decode_png(png);
}

std::optional<std::string> encode_png(const FigureRaster& image) {
    return figures().encode_png(image);
}

std::optional<std::string> encode_png_fast(const FigureRaster& image) {
    return figures().encode_png_fast(image);
}

std::optional<FigureRaster> rasterise_svg_canvas(std::string_view text, const SvgFontSettings& fonts,
                                                 std::uint32_t width, std::uint32_t height) {
    return figures().rasterise_svg_canvas(text, fonts, width, height);
}

std::optional<double> svg_content_right_edge(std::string_view text, const SvgFontSettings& fonts,
                                             double width, double height) {
    return figures().svg_content_right_edge(text, fonts, width, height);
}

// open_canvas runs the library's constructor by placement new in this very storage, so the
// library's methods find the state their own constructor set up.
FrameCanvas::FrameCanvas(std::vector<std::uint8_t>& frame, std::uint32_t width, std::uint32_t height) {
    figures().open_canvas(this, frame, width, height);
}

FrameCanvas::~FrameCanvas() {
    // The constructor needed the table too, so it is loaded by now and figures() does not throw
    // out of this destructor.
    figures().close_canvas(this);
}

void FrameCanvas::stroke_rounded_rect(double x, double y, double w, double h, double radius,
                                      double line_width, CanvasColour colour) {
    (this->*figures().stroke_rounded_rect)(x, y, w, h, radius, line_width, colour);
}

void FrameCanvas::stroke_circle(CanvasPoint centre, double radius, double line_width, CanvasColour colour) {
    (this->*figures().stroke_circle)(centre, radius, line_width, colour);
}

void FrameCanvas::fill_polygon(const std::vector<CanvasPoint>& points, CanvasColour colour) {
    (this->*figures().fill_polygon)(points, colour);
}

void FrameCanvas::stroke_polygon(const std::vector<CanvasPoint>& points, double line_width, CanvasJoin join,
                                 CanvasColour colour) {
    (this->*figures().stroke_polygon)(points, line_width, join, colour);
}

void FrameCanvas::blend(const FigureRaster& bitmap, std::int32_t x, std::int32_t y, double opacity) {
    (this->*figures().blend)(bitmap, x, y, opacity);
}

}  // namespace torven
