// Screenshots are written at zlib's fastest level with the Sub filter alone: a
// window's flat panels compress well even so, and a picture of the whole window
// is then written within a frame or two rather than in a tenth of a second.
#include <png.h>
#include <csetjmp>
#include <optional>
#include <string>

#include "figures/figure_raster.hpp"

namespace torven {

namespace {

void append_bytes(png_structp png, png_bytep bytes, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), length);
}

void no_flush(png_structp) {}

}  // namespace

std::optional<std::string> encode_png_fast(const FigureRaster& image) {
    if (image.width == 0 || image.height == 0 || image.pixels.size() / 4 / image.width < image.height)
        return std::nullopt;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    std::string out;
    // libpng reports its errors by a long jump; nothing with a destructor is made after this point.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return std::nullopt;
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The window is opaque: its alpha byte is left out, as the figures' PNGs leave it.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    const std::uint8_t* rows = image.pixels.data();
    for (std::uint32_t y = 0; y < image.height; ++y)
        png_write_row(png, rows + static_cast<std::size_t>(y) * image.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace torven
