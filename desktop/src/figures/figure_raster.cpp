// Rendering keeps its state per thread: a thread's font map is pointed at the
// wanted fonts only when they change, and its last canvas is reused at the same
// size.
#include "figures/figure_raster.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>

#include "embed/font_dejavu_sans.hpp"
#include "embed/font_dejavu_sans_bold.hpp"
#include "embed/font_dejavu_sans_mono.hpp"
#include "embed/font_liberation_sans.hpp"
#include "embed/font_liberation_sans_bold.hpp"
#include "figures/figure_rewrite.hpp"
#include "platform/memory_file.hpp"

namespace torven {

// Turns SVG text into RGBA pixels with librsvg and cairo, measures laid-out SVG content, and reads
// and writes PNG. An SVG call first points the calling thread's font map at the wanted font set,
// then parses the text, and a drawing call goes on to settle the document's size, render to a
// cairo surface and copy the pixels out. Pixels leave as straight alpha, except from
// rasterise_svg_canvas, which keeps them premultiplied. The two font sets are built once and
// shared by all threads, while the font map's current set and the reused canvas belong to one
// thread each. Input that cannot be read or drawn gives nullopt.
struct SvgFontSettings {
    FcConfig* config = nullptr;  // only the built-in fonts, with the generic families' aliases
};

namespace {

// Generic families and the default: text that names no family asks for the
// renderer's initial family, which is not loaded, so it falls to the last entry.
constexpr const char* figure_font_rules = R"(<?xml version="1.0"?>
<fontconfig>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern"><edit name="family" mode="append_last"><string>DejaVu Sans</string></edit></match>
</fontconfig>
)";
// The cards name sans-serif only; serif and monospace keep what the font database makes of them.
constexpr const char* card_font_rules = R"(<?xml version="1.0"?>
<fontconfig>
  <alias binding="same"><family>sans-serif</family><prefer><family>Liberation Sans</family></prefer></alias>
  <match target="pattern"><edit name="family" mode="append_last"><string>Liberation Sans</string></edit></match>
</fontconfig>
)";

struct FontFile {
    const char* name;
    std::string_view bytes;
};

// Starts from an empty configuration, so no font installed on the system can slip into a drawing.
// The rules and files go in before FcConfigBuildFonts, because fontconfig leaves the effect of
// later changes open. A font that gets no memory file is skipped without an error, and its text
// then falls to the faces that did load. The returned struct holds a bare handle, which its copies
// share.
SvgFontSettings build_font_settings(const char* rules, std::initializer_list<FontFile> fonts) {
    SvgFontSettings settings;
    settings.config = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(settings.config, reinterpret_cast<const FcChar8*>(rules), FcFalse);
    for (const FontFile& font : fonts)
        if (const auto path = memory_file_path(font.name, font.bytes))
            FcConfigAppFontAddFile(settings.config, reinterpret_cast<const FcChar8*>(path->c_str()));
    FcConfigBuildFonts(settings.config);
    return settings;
}

// The renderer lays text out on its thread's default font map; the map is pointed
// at the settings' fonts when they differ from the ones it used last.
void use_fonts_on_this_thread(const SvgFontSettings& settings) {
    // Comparing the pointer is enough, as each font set is built once and keeps its configuration.
    // Null makes the first call on a thread set the map.
    thread_local const FcConfig* current = nullptr;
    if (current == settings.config) return;
    current = settings.config;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    // The cast is valid only for a fontconfig-backed map; a map of another backend is left with
    // its own fonts.
    if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), settings.config);
}

// Takes the size from width and height where they resolve to pixels, and otherwise from the
// viewBox. So width="64" height="16" gives 64 by 16, and a document with only viewBox="0 0 300
// 150" gives 300 by 150. With neither there is no size, and the caller decides what that means.
std::optional<std::pair<double, double>> document_size(RsvgHandle* handle) {
    double w = 0.0, h = 0.0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) return std::pair{w, h};
    gboolean has_viewbox = FALSE;
    RsvgRectangle viewbox{};
    rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &has_viewbox, &viewbox);
    if (has_viewbox) return std::pair{viewbox.width, viewbox.height};
    return std::nullopt;
}

// Divides the opacity back out and rounds half up: 64 at alpha 128 is 127.5, plus 0.5, so 128. The
// alpha must not be 0, which copy_straight_rgba rules out before calling. The upper clamp catches
// a channel larger than its alpha, which would otherwise pass 255 and not fit the byte.
std::uint8_t unpremultiply(std::uint32_t c, std::uint32_t a) {
    const double straight = static_cast<double>(c) * 255.0 / static_cast<double>(a) + 0.5;
    return static_cast<std::uint8_t>(std::min(255.0, std::max(0.0, straight)));
}

// R G B A in memory order, as one word: a pixel is one store, not four.
std::uint32_t rgba_word(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    // The lowest byte comes first in memory on a little-endian machine, so red sits in the low
    // bits there: 1, 2, 3, 4 becomes 0x04030201 and is stored as 01 02 03 04.
    if constexpr (std::endian::native == std::endian::little)
        return r | g << 8 | b << 16 | a << 24;
    else
        return r << 24 | g << 16 | b << 8 | a;
}

// cairo's ARGB32 is premultiplied, one native-endian word a pixel.
void copy_straight_rgba(cairo_surface_t* surface, FigureRaster& raster) {
    // Drawing that cairo still holds back must reach the image before its bytes are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The caller has set width and height to the surface's own. Widening to size_t first keeps the
    // product out of 32-bit arithmetic.
    raster.pixels.resize(std::size_t{raster.width} * raster.height * 4);
    std::uint8_t* out = raster.pixels.data();
    for (std::uint32_t y = 0; y < raster.height; ++y) {
        // Rows are found by the stride, since cairo may pad a row beyond its pixels.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (std::uint32_t x = 0; x < raster.width; ++x, out += 4) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            std::uint32_t word = 0;  // a transparent pixel has no colour
            // At full opacity premultiplied and straight values are equal, so the common opaque
            // pixel skips three divisions. A half-transparent 0x80400000 goes the other way: red
            // 64 at alpha 128 is written as 128, 0, 0, 128.
            if (a == 255)
                word = rgba_word(r, g, b, a);
            else if (a != 0)
                word = rgba_word(unpremultiply(r, a), unpremultiply(g, a), unpremultiply(b, a), a);
            // The output is a byte array, and memcpy stores the word without assuming alignment or
            // breaking the aliasing rules.
            std::memcpy(out, &word, 4);
        }
    }
}

// A transparent canvas of that size. Each thread keeps its last one: a figure
// redrawn at the same size then costs no fresh pages of a few megabytes.
cairo_surface_t* canvas(std::uint32_t width, std::uint32_t height) {
    // Owns the thread's surface and frees it when the thread ends. Callers of canvas() must not
    // destroy what they get, nor hold it past the next call on the same thread, which clears or
    // replaces it.
    struct Kept {
        cairo_surface_t* surface = nullptr;
        ~Kept() {
            if (surface != nullptr) cairo_surface_destroy(surface);
        }
    };
    thread_local Kept kept;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (kept.surface == nullptr || cairo_image_surface_get_width(kept.surface) != w ||
        cairo_image_surface_get_height(kept.surface) != h) {
        if (kept.surface != nullptr) cairo_surface_destroy(kept.surface);
        kept.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        // A new cairo image surface starts out transparent, so only a reused one needs the
        // clearing below.
        return kept.surface;
    }
    cairo_t* cr = cairo_create(kept.surface);
    // The default operator would paint over the old picture and leave it standing; CLEAR sets
    // every pixel to transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    return kept.surface;
}

}  // namespace

const SvgFontSettings& figure_font_list() {
    static std::once_flag once;
    static SvgFontSettings settings;
    // Threads that arrive during the build wait here, and then all see the finished settings.
    std::call_once(once, [] {
        settings = build_font_settings(figure_font_rules,
                                       {
                                           {"DejaVuSans.ttf", tn::embedded::font_dejavu_sans()},
                                           {"DejaVuSans-Bold.ttf", tn::embedded::font_dejavu_sans_bold()},
                                           {"DejaVuSansMono.ttf", tn::embedded::font_dejavu_sans_mono()},
                                       });
    });
    return settings;
}

const SvgFontSettings& font_list() {
    static std::once_flag once;
    static SvgFontSettings settings;
    std::call_once(once, [] {
        // DejaVu Sans is loaded beside Liberation Sans, though the rules do not name it, so it can
        // supply characters the Liberation faces lack.
        settings = build_font_settings(
            card_font_rules, {
                                 {"LiberationSans-Regular.ttf", tn::embedded::font_liberation_sans()},
                                 {"LiberationSans-Bold.ttf", tn::embedded::font_liberation_sans_bold()},
                                 {"DejaVuSans.ttf", tn::embedded::font_dejavu_sans()},
                                 {"DejaVuSans-Bold.ttf", tn::embedded::font_dejavu_sans_bold()},
                             });
    });
    return settings;
}

// The line mixes plain, bold and monospace text so that each of the three figure fonts is looked
// up once. The picture and any failure are dropped; the calling thread keeps the figure fonts
// selected.
void warm_up_figure_fonts() {
    constexpr std::string_view text_line =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="16"><text x="0" y="12" font-size="11">)"
        R"(V = 8 V<tspan font-weight="bold"> R1</tspan><tspan font-family="monospace"> 01</tspan></text></svg>)";
    (void)rasterise_svg(text_line, figure_font_list(), 1.0f);
}

std::uint32_t figure_side_px(double document_side, double scale) {
    // A width asked in whole pixels arrives as a float scale, whose rounding puts
    // 960 px at 960.00003: a thousandth of a pixel is no reason for one more column.
    constexpr double rounding_slack = 1e-3;
    // 960.00003 less the slack is 959.99903 and rounds up to 960, while 100.5 becomes 100.499 and
    // still gets its 101st pixel.
    const double side = std::ceil(document_side * scale - rounding_slack);
    // Written as a negation so that NaN lands here too, along with zero and negative sides.
    if (!(side > 0.0)) return 1;
    // The cap comes before the cast, because converting a double beyond the 32-bit range, infinity
    // included, is undefined.
    if (side >= static_cast<double>(figure_max_side_px)) return figure_max_side_px;
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(side));
}

std::optional<FigureRaster> rasterise_figure(std::string_view svg, bool dark, float scale) {
    if (svg.empty()) return std::nullopt;
    return rasterise_svg(rewrite_figure_svg(svg, dark), figure_font_list(), scale);
}

namespace {

// The bytes not yet read; the view shrinks from the front as cairo asks for more.
struct PngSource {
    std::string_view rest;
};

// cairo expects exactly the length it asked for. With fewer bytes left nothing is copied and the
// read fails, so a truncated PNG ends as an error instead of a picture with stale data in it.
cairo_status_t read_png_bytes(void* closure, unsigned char* data, unsigned int length) {
    auto& source = *static_cast<PngSource*>(closure);
    if (source.rest.size() < length) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(source.rest.data(), length, data);
    source.rest.remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// The buffer may be longer than the picture needs but not shorter, since the loop reads four bytes
// for each pixel without further checks. The alpha bytes are skipped, so a transparent pixel comes
// out in its full colour.
std::optional<std::string> encode_png(const FigureRaster& image) {
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() < std::size_t{image.width} * image.height * 4)
        return std::nullopt;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(image.width),
                                                          static_cast<int>(image.height));
    // cairo reports failure through a surface in an error state, not a null pointer, and that
    // surface is released like any other.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::uint8_t* in = image.pixels.data();
    for (std::uint32_t y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        // RGB24 ignores the top byte, which is filled with FF here: 10 20 30 80 in hex becomes
        // 0xFF102030.
        for (std::uint32_t x = 0; x < image.width; ++x, in += 4)
            row[x] = 0xFF000000u | std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
    }
    // The pixels were written behind cairo's back, so it must be told before it reads them again.
    cairo_surface_mark_dirty(surface);
    std::string png;
    // cairo delivers the PNG in pieces, and each is appended to the string passed as the closure.
    const auto write = [](void* closure, const unsigned char* bytes, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
        return CAIRO_STATUS_SUCCESS;
    };
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, write, &png);
    cairo_surface_destroy(surface);
    // A write that fails midway may have left part of a PNG in the string, so it is not returned.
    if (status != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return png;
}

std::optional<FigureRaster> decode_png(std::string_view png) {
    PngSource source{png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(read_png_bytes, &source);
    // The status is checked first, since an error surface has no picture to convert. A PNG without
    // alpha typically arrives as RGB24, which counts as opaque when used as a source, so its
    // pixels get alpha 255.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        // An image without alpha (or in grey) is drawn onto an opaque-capable canvas of the usual layout.
        cairo_surface_t* argb =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                       cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        // From here on a single surface is left to release, whether or not it was converted.
        surface = argb;
    }
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    // Tests the converted surface as well, so a failed conversion also ends in nullopt. The size
    // limit applies after decoding, to the real pixel size.
    const bool usable = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                        cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 && w > 0 && h > 0 &&
                        w <= static_cast<int>(figure_max_side_px) &&
                        h <= static_cast<int>(figure_max_side_px);
    std::optional<FigureRaster> image;
    if (usable) {
        image.emplace();
        image->width = static_cast<std::uint32_t>(w);
        image->height = static_cast<std::uint32_t>(h);
        image->size[0] = static_cast<float>(w);
        image->size[1] = static_cast<float>(h);
        copy_straight_rgba(surface, *image);
    }
    cairo_surface_destroy(surface);
    return image;
}

std::optional<FigureRaster> rasterise_svg(std::string_view text, const SvgFontSettings& fonts, float scale) {
    // Must come before the drawing, which resolves its text through this thread's font map.
    use_fonts_on_this_thread(fonts);
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    if (handle == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    const auto size = document_size(handle);
    if (!size) {
        g_object_unref(handle);
        return std::nullopt;
    }
    FigureRaster raster;
    // size stays in document units while width and height are pixels: 640 by 480 at scale 1.5
    // keeps 640 and 480 here and gets a raster of 960 by 720.
    raster.size[0] = static_cast<float>(size->first);
    raster.size[1] = static_cast<float>(size->second);
    raster.width = figure_side_px(size->first, scale);
    raster.height = figure_side_px(size->second, scale);

    cairo_surface_t* surface = canvas(raster.width, raster.height);
    cairo_t* cr = cairo_create(surface);
    // The scale sits on the context, so the viewport below is given in unscaled document units.
    cairo_scale(cr, scale, scale);
    const RsvgRectangle viewport{0.0, 0.0, size->first, size->second};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error) != FALSE;
    g_clear_error(&error);
    cairo_destroy(cr);
    // Copied out at once because the surface is the thread's shared canvas; for the same reason it
    // is not destroyed here.
    if (drawn) copy_straight_rgba(surface, raster);
    g_object_unref(handle);
    if (!drawn) return std::nullopt;
    return raster;
}

}  // namespace torven

namespace torven {

namespace {

// Returns null for text that does not parse; otherwise the caller owns the handle and must unref
// it. Clearing the error does nothing when none was set, so one call covers both outcomes.
RsvgHandle* read_svg(std::string_view text) {
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    g_clear_error(&error);
    return handle;
}

}  // namespace

// A side of 0 counts as 1. The pixel data may reach 2^31 bytes but not pass it: 16384 by 32768 is
// exactly that and is accepted. The width is tested first, which also keeps the 64-bit product
// from overflowing.
std::optional<FigureRaster> rasterise_svg_canvas(std::string_view text, const SvgFontSettings& fonts,
                                                 std::uint32_t width, std::uint32_t height) {
    width = std::max<std::uint32_t>(width, 1);
    height = std::max<std::uint32_t>(height, 1);
    // One row of 4-byte pixels must fit cairo's signed 32-bit stride.
    if (width > 536870911u || std::uint64_t{width} * height * 4 > (std::uint64_t{1} << 31))
        return std::nullopt;
    use_fonts_on_this_thread(fonts);
    RsvgHandle* handle = read_svg(text);
    if (handle == nullptr) return std::nullopt;
    const auto size = document_size(handle);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    cairo_t* cr = cairo_create(surface);
    GError* error = nullptr;
    // The viewport is the document's own size, so nothing is stretched: a 200 by 100 document on a
    // 300 by 300 canvas fills the top left corner. A document without a size is laid out to the
    // canvas instead.
    const RsvgRectangle viewport{0.0, 0.0, size ? size->first : width, size ? size->second : height};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error) != FALSE;
    g_clear_error(&error);
    cairo_destroy(cr);
    g_object_unref(handle);
    std::optional<FigureRaster> image;
    if (drawn) {
        image.emplace();
        image->width = width;
        image->height = height;
        image->size[0] = static_cast<float>(width);
        image->size[1] = static_cast<float>(height);
        image->pixels.resize(std::size_t{width} * height * 4);
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        std::uint8_t* out = image->pixels.data();
        for (std::uint32_t y = 0; y < height; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (std::uint32_t x = 0; x < width; ++x, out += 4) {
                // The channels are copied as cairo holds them, so 0x80400000 gives 64, 0, 0, 128,
                // where copy_straight_rgba would give a red of 128.
                const std::uint32_t p = row[x];
                out[0] = static_cast<std::uint8_t>(p >> 16);
                out[1] = static_cast<std::uint8_t>(p >> 8);
                out[2] = static_cast<std::uint8_t>(p);
                out[3] = static_cast<std::uint8_t>(p >> 24);
            }
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

// Lays the document out in the caller's viewport, not at its own size, and draws nothing. The null
// id asks for the whole document instead of one element.
std::optional<double> svg_content_right_edge(std::string_view text, const SvgFontSettings& fonts,
                                             double width, double height) {
    use_fonts_on_this_thread(fonts);
    RsvgHandle* handle = read_svg(text);
    if (handle == nullptr) return std::nullopt;
    const RsvgRectangle viewport{0.0, 0.0, width, height};
    RsvgRectangle ink{}, logical{};
    GError* error = nullptr;
    const bool measured =
        rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, &error) != FALSE;
    g_clear_error(&error);
    g_object_unref(handle);
    if (!measured) return std::nullopt;
    // The box need not start at 0, so its left edge counts too: x 10 and width 90 give 100.
    return logical.x + logical.width;
}

}  // namespace torven
