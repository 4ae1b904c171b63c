// The entries of the figures' library, torven_figures.so: the SVG renderer, PNG
// and the canvas with librsvg, cairo, pango, fontconfig and libpng behind them.
// The program loads it on the first call that needs one of them (a figure, a
// screenshot, a card), not with the window, whose first frame draws none. The
// table holds every call made from outside the library; the program's
// definitions of those names (figure_forwarding.cpp) call through it, and the
// tests link the library's objects directly instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "figures/figure_raster.hpp"
#include "figures/frame_canvas.hpp"

namespace torven {

struct FigureEntries {
    // sizeof(FigureEntries) of the library's build: a library of another build is refused.
    std::size_t size = sizeof(FigureEntries);
    decltype(&torven::rasterise_figure) rasterise_figure;
    decltype(&torven::font_list) font_list;
    decltype(&torven::warm_up_figure_fonts) warm_up_figure_fonts;
    decltype(&torven::decode_png) decode_png;
    decltype(&torven::encode_png) encode_png;
    decltype(&torven::encode_png_fast) encode_png_fast;
    decltype(&torven::rasterise_svg_canvas) rasterise_svg_canvas;
    decltype(&torven::svg_content_right_edge) svg_content_right_edge;
    // The canvas is built in and taken down from the caller's storage.
    void (*open_canvas)(FrameCanvas* canvas, std::vector<std::uint8_t>& frame, std::uint32_t width,
                        std::uint32_t height);
    void (*close_canvas)(FrameCanvas* canvas);
    decltype(&FrameCanvas::stroke_rounded_rect) stroke_rounded_rect;
    decltype(&FrameCanvas::stroke_circle) stroke_circle;
    decltype(&FrameCanvas::fill_polygon) fill_polygon;
    decltype(&FrameCanvas::stroke_polygon) stroke_polygon;
    decltype(&FrameCanvas::blend) blend;
};

inline constexpr const char* figure_library_file = "torven_figures.so";
inline constexpr const char* figure_entries_symbol = "torven_figure_entries";

}  // namespace torven

extern "C" const torven::FigureEntries* torven_figure_entries();
