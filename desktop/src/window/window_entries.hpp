// The entries of the window's library, torven_window.so: everything that reaches
// SDL, the toolkit, the renderers and librsvg is built into it, and the program
// loads it on the first call that needs one of them, so that a run that opens no
// window (--version, --help) loads none of the window's libraries. The table holds
// what the program's own half calls, and the program's definitions of those names
// (window_forwarding.cpp) call through it; the tests link the library's objects
// directly instead.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "figures/frame_canvas.hpp"
#include "ui/font_measure.hpp"
#include "window/start_window.hpp"

namespace torven {

struct WindowEntries {
    // sizeof(WindowEntries) of the library's build: a library of another build is refused.
    std::size_t size = sizeof(WindowEntries);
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
    decltype(&torven::open_font_measure) open_font_measure;
    decltype(&torven::start_window) start_window;
};

inline constexpr const char* window_library_file = "torven_window.so";
inline constexpr const char* window_entries_symbol = "torven_window_entries";

}  // namespace torven

extern "C" const torven::WindowEntries* torven_window_entries();
