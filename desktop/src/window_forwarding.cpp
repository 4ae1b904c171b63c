// The program's definitions of the window library's entries (window/window_entries.hpp):
// each loads the library on first use and calls its definition. The library is
// loaded once, by whichever thread comes first; a library that will not load is
// an error of the window's start, and a broken installation anywhere else.
#include <fmt/format.h>

#include "platform/loaded_library.hpp"
#include "tn/panic.hpp"
#include "window/window_entries.hpp"

namespace torven {

namespace {

tn::Result<const WindowEntries*, std::string> load_window_entries() {
    auto library = load_library_beside_program(window_library_file);
    if (!library)
        return tn::unexpected(
            fmt::format("{} could not be loaded: {}", window_library_file, library.error()));
    auto symbol = library_symbol(*library, window_entries_symbol);
    if (!symbol)
        return tn::unexpected(fmt::format("{} has no entries: {}", window_library_file, symbol.error()));
    using EntriesCall = const WindowEntries* (*)();
    const WindowEntries* entries = reinterpret_cast<EntriesCall>(*symbol)();
    if (entries == nullptr || entries->size != sizeof(WindowEntries))
        return tn::unexpected(fmt::format("{} is of another build of the program", window_library_file));
    // A library linked without binding its functions to itself would have taken the addresses of
    // the forwarders below, and every call would come back here until the stack ran out.
    if (entries->start_window == &start_window || entries->rasterise_figure == &rasterise_figure)
        return tn::unexpected(
            fmt::format("{} calls the program's entries in place of its own", window_library_file));
    return entries;
}

const tn::Result<const WindowEntries*, std::string>& loaded_window() {
    static const tn::Result<const WindowEntries*, std::string> loaded = load_window_entries();
    return loaded;
}

const WindowEntries& window() {
    const auto& loaded = loaded_window();
    if (!loaded) throw tn::Panic(loaded.error());
    return **loaded;
}

}  // namespace

std::optional<FigureRaster> rasterise_figure(std::string_view svg, bool dark, float scale) {
    return window().rasterise_figure(svg, dark, scale);
}

const SvgFontSettings& font_list() {
    return window().font_list();
}

void warm_up_figure_fonts() {
    window().warm_up_figure_fonts();
}

std::optional<FigureRaster> decode_png(std::string_view png) {
    return window().decode_png(png);
}

std::optional<std::string> encode_png(const FigureRaster& image) {
    return window().encode_png(image);
}

std::optional<std::string> encode_png_fast(const FigureRaster& image) {
    return window().encode_png_fast(image);
}

std::optional<FigureRaster> rasterise_svg_canvas(std::string_view text, const SvgFontSettings& fonts,
                                                 std::uint32_t width, std::uint32_t height) {
    return window().rasterise_svg_canvas(text, fonts, width, height);
}

std::optional<double> svg_content_right_edge(std::string_view text, const SvgFontSettings& fonts,
                                             double width, double height) {
    return window().svg_content_right_edge(text, fonts, width, height);
}

FrameCanvas::FrameCanvas(std::vector<std::uint8_t>& frame, std::uint32_t width, std::uint32_t height) {
    window().open_canvas(this, frame, width, height);
}

FrameCanvas::~FrameCanvas() {
    window().close_canvas(this);
}

void FrameCanvas::stroke_rounded_rect(double x, double y, double w, double h, double radius,
                                      double line_width, CanvasColour colour) {
    (this->*window().stroke_rounded_rect)(x, y, w, h, radius, line_width, colour);
}

void FrameCanvas::stroke_circle(CanvasPoint centre, double radius, double line_width, CanvasColour colour) {
    (this->*window().stroke_circle)(centre, radius, line_width, colour);
}

void FrameCanvas::fill_polygon(const std::vector<CanvasPoint>& points, CanvasColour colour) {
    (this->*window().fill_polygon)(points, colour);
}

void FrameCanvas::stroke_polygon(const std::vector<CanvasPoint>& points, double line_width, CanvasJoin join,
                                 CanvasColour colour) {
    (this->*window().stroke_polygon)(points, line_width, join, colour);
}

void FrameCanvas::blend(const FigureRaster& bitmap, std::int32_t x, std::int32_t y, double opacity) {
    (this->*window().blend)(bitmap, x, y, opacity);
}

std::unique_ptr<FontMeasure> open_font_measure(float width, float height) {
    return window().open_font_measure(width, height);
}

tn::Result<void, std::string> start_window(const LaunchOptions& options) {
    const auto& loaded = loaded_window();
    if (!loaded) return tn::unexpected(loaded.error());
    return (*loaded)->start_window(options);
}

}  // namespace torven
