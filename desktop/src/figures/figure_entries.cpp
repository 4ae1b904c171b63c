// The figures' library's table. The library binds its own functions to itself
// (-Bsymbolic-functions), so the addresses taken here are its definitions, not
// the program's forwarding ones of the same names.
#include "figures/figure_entries.hpp"

#include <new>

namespace torven {

namespace {

const FigureEntries entries{
    .size = sizeof(FigureEntries),
    .rasterise_figure = &rasterise_figure,
    .font_list = &font_list,
    .warm_up_figure_fonts = &warm_up_figure_fonts,
    .decode_png = &decode_png,
    .encode_png = &encode_png,
    .encode_png_fast = &encode_png_fast,
    .rasterise_svg_canvas = &rasterise_svg_canvas,
    .svg_content_right_edge = &svg_content_right_edge,
    .open_canvas =
        [](FrameCanvas* canvas, std::vector<std::uint8_t>& frame, std::uint32_t width, std::uint32_t height) {
            ::new (static_cast<void*>(canvas)) FrameCanvas(frame, width, height);
        },
    .close_canvas = [](FrameCanvas* canvas) { canvas->~FrameCanvas(); },
    .stroke_rounded_rect = &FrameCanvas::stroke_rounded_rect,
    .stroke_circle = &FrameCanvas::stroke_circle,
    .fill_polygon = &FrameCanvas::fill_polygon,
    .stroke_polygon = &FrameCanvas::stroke_polygon,
    .blend = &FrameCanvas::blend,
};

}  // namespace

}  // namespace torven

const torven::FigureEntries* torven_figure_entries() {
    return &torven::entries;
}
