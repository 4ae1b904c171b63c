// Each grab first removes a frame file left by an earlier run: ffmpeg can end
// with status 0 without writing (a moment past the end), and a stale frame
// would then be read as this one.
#include "course/lesson_pictures.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "action/action_args.hpp"
#include "cards/cards.hpp"
#include "platform/arguments.hpp"
#include "platform/child_process.hpp"
#include "platform/files.hpp"
#include "record/side_files.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// Makes a lesson's two pictures from its video: a thumbnail with the title over one frame, and a
// contact sheet of 24 labelled frames. Both take frames through grab_frame, which runs ffmpeg into
// a temporary PNG, reads it back opaque and deletes it. Text is drawn separately as a transparent
// SVG raster, blended on with lay_over, and the result goes out through save_png. The first step
// that fails ends the picture with its message.
constexpr std::string_view text_family = "Liberation Sans";
constexpr std::string_view sheet_colour = "#0b0b10";
// The same colour as sheet_colour, in bytes: 0x0b is 11 and 0x10 is 16. Change the two together to
// keep them equal.
constexpr std::uint8_t sheet_rgb[3] = {11, 11, 16};

constexpr std::uint32_t thumb_width = 1280, thumb_height = 720;
// From 84 to 44 in steps of 4 is ten steps and lands exactly on the least size. Title lines start
// at x 64, so a width of 700 ends at 764 of the 1280 pixels.
constexpr float title_start_size = 84, title_least_size = 44, title_size_step = 4, title_width = 700;
constexpr std::size_t title_most_lines = 3;

// Six tiles of 384 set 392 apart from x 8 end at 2352, which leaves 8 on the right. The fourth row
// starts at 770 and ends at 986, with its label baseline at 1008.
constexpr std::uint32_t sheet_width = 2360, sheet_height = 1024;
constexpr std::uint32_t tile_width = 384, tile_height = 216;
constexpr std::size_t sheet_tiles = 24, sheet_columns = 6;

std::string last_line(std::string_view text) {
    // Trimmed first, since output normally ends in a newline and the part after it would be empty.
    const std::string_view trimmed = trim_white(text);
    const auto cut = trimmed.rfind('\n');
    return std::string(cut == std::string_view::npos ? trimmed : trimmed.substr(cut + 1));
}

void remove_quietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// The frame ffmpeg wrote, opaque, then deleted; it stays when it does not read.
tn::Result<FigureRaster, std::string> read_frame(const std::filesystem::path& frame) {
    auto bytes = read_whole_file(frame.string());
    if (!bytes) return tn::unexpected(fmt::format("could not read {}: {}", frame.string(), bytes.error()));
    auto picture = decode_png(*bytes);
    if (!picture)
        return tn::unexpected(
            fmt::format("could not read {}: the file is not a PNG picture", frame.string()));
    if (picture->width == 0 || picture->height == 0) return tn::unexpected(std::string("empty picture"));
    // lay_over and the loop below index by width, height and four bytes per pixel, so the buffer
    // has to match exactly.
    if (picture->pixels.size() != std::size_t{picture->width} * picture->height * 4)
        return tn::unexpected(std::string("picture"));
    // lay_over never blends alpha; it relies on the base being opaque already.
    for (std::size_t at = 3; at < picture->pixels.size(); at += 4) picture->pixels[at] = 255;
    remove_quietly(frame);
    return std::move(*picture);
}

tn::Result<FigureRaster, std::string> grab_frame(const std::string& ffmpeg,
                                                 const std::filesystem::path& video, double moment,
                                                 std::string_view filter,
                                                 const std::filesystem::path& frame) {
    remove_quietly(frame);
    TN_TRY(run_frame_grab(ffmpeg, frame_grab_arguments(moment, video, filter, frame)));
    return read_frame(frame);
}

// Premultiplied RGBA laid over an opaque picture at (x, y), source over, clipped at its edges.
void lay_over(FigureRaster& base, const FigureRaster& overlay, std::uint32_t x, std::uint32_t y,
              bool is_premultiplied) {
    // Besides skipping an overlay that lies outside, this keeps the unsigned subtractions below
    // from wrapping.
    if (x >= base.width || y >= base.height) return;
    const std::uint32_t columns = std::min(overlay.width, base.width - x);
    const std::uint32_t rows = std::min(overlay.height, base.height - y);
    for (std::uint32_t row = 0; row < rows; ++row) {
        std::uint8_t* to = base.pixels.data() + (std::size_t{y + row} * base.width + x) * 4;
        const std::uint8_t* from = overlay.pixels.data() + std::size_t{row} * overlay.width * 4;
        // An overlay that is not premultiplied is copied row by row, alpha included, so it must be
        // opaque, as read_frame leaves it.
        if (!is_premultiplied) {
            std::memcpy(to, from, std::size_t{columns} * 4);
            continue;
        }
        for (std::uint32_t column = 0; column < columns; ++column, to += 4, from += 4) {
            const unsigned keep = 255u - from[3];
            if (keep == 255u) continue;
            // Adding 127 rounds the division to the nearest value. With alpha 128, keep is 127; a
            // premultiplied 100 over a base of 200 gives 100 + 25527 / 255 = 200. The minimum
            // stops a sum above 255 from wrapping in the byte.
            for (int c = 0; c < 3; ++c)
                to[c] = static_cast<std::uint8_t>(std::min(255u, from[c] + (to[c] * keep + 127u) / 255u));
        }
    }
}

bool fits(const std::vector<std::string>& lines, float size) {
    // The line count alone is not enough: wrap_text leaves an overlong word whole, so the widths
    // are checked as well.
    if (lines.size() > title_most_lines) return false;
    return std::ranges::all_of(
        lines, [&](const std::string& line) { return measure_text_width(line, size, true) <= title_width; });
}

std::string whole_px(float value) {
    return fmt::format("{:.0f}", value);
}

}  // namespace

std::vector<std::string> frame_grab_arguments(double moment, const std::filesystem::path& video,
                                              std::string_view scale_filter,
                                              const std::filesystem::path& frame) {
    // "-ss" stands before "-i" so that ffmpeg seeks in the input instead of decoding up to the
    // moment. "-y" is needed because standard input is null and a question about overwriting could
    // not be answered.
    return {"-y",
            "-hide_banner",
            "-loglevel",
            "error",
            "-ss",
            fmt::format("{:.3f}", moment),
            "-i",
            valid_utf8(video.string()),
            "-frames:v",
            "1",
            "-vf",
            std::string(scale_filter),
            valid_utf8(frame.string())};
}

PictureResult run_frame_grab(const std::string& ffmpeg, const std::vector<std::string>& arguments,
                             std::chrono::seconds limit) {
    ChildSpec spec;
    spec.argv.push_back(ffmpeg);
    spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
    spec.input = ChildStream::Null;
    spec.output = ChildStream::Null;
    // Only the error stream is captured; with "-loglevel error" its last line serves as the
    // failure message.
    spec.error = ChildStream::Pipe;
    auto ran = run_child(spec, "", limit);
    if (!ran) return tn::unexpected(fmt::format("could not start ffmpeg: {}", ran.error()));
    // The time limit is looked at before the status, so a child that was stopped is reported as
    // late and not as failed.
    if (ran->timed_out)
        return tn::unexpected(fmt::format("ffmpeg did not end within {} s; it was stopped", limit.count()));
    if (!ran->status.success())
        return tn::unexpected(fmt::format("ffmpeg failed: {}", last_line(valid_utf8(ran->error))));
    return {};
}

PictureResult save_png(const FigureRaster& picture, const std::filesystem::path& path) {
    std::size_t bytes = 0;
    // The byte count is computed with overflow checks and compared with the buffer before
    // encoding; a buffer shorter than width × height × 4 is refused.
    if (__builtin_mul_overflow(std::size_t{picture.width}, std::size_t{picture.height}, &bytes) ||
        __builtin_mul_overflow(bytes, std::size_t{4}, &bytes) || picture.pixels.size() < bytes)
        return tn::unexpected(std::string("picture size"));
    const auto encoded = encode_png(picture);
    if (!encoded)
        return tn::unexpected(
            fmt::format("could not write {}: the picture could not be encoded", path.string()));
    if (auto written = write_text_file(path, *encoded); !written)
        return tn::unexpected(fmt::format("could not write {}: {}", path.string(), written.error()));
    return {};
}

ThumbnailTitle fit_thumbnail_title(std::string_view title) {
    ThumbnailTitle fit;
    fit.lines = wrap_text(title, fit.size, true, title_width);
    // Line breaks depend on the size, so the title is wrapped again after each step. At the least
    // size the loop ends even when the title still does not fit, and that last wrapping is
    // returned.
    while (!fits(fit.lines, fit.size) && fit.size > title_least_size) {
        fit.size -= title_size_step;
        fit.lines = wrap_text(title, fit.size, true, title_width);
    }
    return fit;
}

// Two lines at size 80 have a line height of 88 and a block of 176, so top is 272 + 16 = 288, the
// kicker's baseline 254, the first title baseline 360 and the bar 490.
ThumbnailLayout thumbnail_layout(const ThumbnailTitle& title) {
    ThumbnailLayout layout;
    const float line_height = 1.1f * title.size;
    layout.block = static_cast<float>(title.lines.size()) * line_height;
    layout.top = (static_cast<float>(thumb_height) - layout.block) * 0.5f + 0.2f * title.size;
    layout.kicker_y = layout.top - 34;
    layout.title_y = layout.top + 0.9f * title.size;
    layout.bar_y = layout.top + layout.block + 26;
    return layout;
}

std::string thumbnail_document(std::string_view kicker, const ThumbnailTitle& title) {
    const ThumbnailLayout layout = thumbnail_layout(title);
    // The gradient comes first because SVG paints in document order and the text has to lie over
    // it. It fades to nothing at the right edge, where the frame shows through.
    std::string document = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\"><defs><linearGradient id=\"g\" "
        "x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" stop-color=\"{c}\" stop-opacity=\"0.96\"/><stop "
        "offset=\"0.55\" stop-color=\"{c}\" stop-opacity=\"0.88\"/><stop offset=\"0.8\" stop-color=\"{c}\" "
        "stop-opacity=\"0.25\"/><stop offset=\"1\" stop-color=\"{c}\" stop-opacity=\"0\"/></linearGradient></defs>"
        "<rect width=\"{}\" height=\"{}\" fill=\"url(#g)\"/>",
        thumb_width, thumb_height, thumb_width, thumb_height, fmt::arg("c", sheet_colour));
    // Upper case is applied before escaping; the other way round "&amp;" would become "&AMP;",
    // which XML does not define.
    document += fmt::format(
        "<text x=\"64\" y=\"{}\" font-family=\"{}\" font-size=\"32\" font-weight=\"700\" fill=\"#f0347a\" "
        "letter-spacing=\"1\">{}</text>",
        whole_px(layout.kicker_y), text_family, xml_escape(tn::uni_upper(kicker)));
    // Must stay the same factor as in thumbnail_layout, or the lines drift away from the block the
    // bar is placed under.
    const float line_height = 1.1f * title.size;
    for (std::size_t i = 0; i < title.lines.size(); ++i)
        document += fmt::format(
            "<text x=\"64\" y=\"{}\" font-family=\"{}\" font-size=\"{}\" font-weight=\"700\" "
            "fill=\"#ffffff\">{}</text>",
            whole_px(layout.title_y + static_cast<float>(i) * line_height), text_family,
            float_text(title.size), xml_escape(title.lines[i]));
    document += fmt::format("<rect x=\"64\" y=\"{}\" width=\"120\" height=\"8\" rx=\"4\" fill=\"#f0347a\"/>",
                            whole_px(layout.bar_y));
    document += fmt::format(
        "<text x=\"64\" y=\"664\" font-family=\"{}\" font-size=\"34\" font-weight=\"700\" "
        "fill=\"#eeedf3\">TORVEN</text></svg>",
        text_family);
    return document;
}

// The array length in the signature has to equal sheet_tiles.
std::array<double, 24> contact_sheet_moments(double video_seconds, double last_frame) {
    std::array<double, sheet_tiles> moments{};
    const double step = video_seconds / static_cast<double>(sheet_tiles);
    // Each moment is the middle of its share: 240 s gives steps of 10 and moments 5, 15 up to 235.
    // The cap at last_frame matters for short videos: in 1 s the last middle is 0.979, past a last
    // frame at 0.96.
    for (std::size_t i = 0; i < sheet_tiles; ++i)
        moments[i] = std::min(std::round((static_cast<double>(i) + 0.5) * step * 1000) / 1000, last_frame);
    return moments;
}

std::optional<double> last_frame_moment(std::uint64_t frames, std::uint64_t fps) {
    // Zero frames would wrap the unsigned subtraction, and zero fps would divide by zero. For 48
    // frames at 24 fps the result is 47000 / 24 = 1958 ms, so 1.958.
    if (frames == 0 || fps == 0) return std::nullopt;
    // Whole milliseconds counted down, so that rounding never passes the frame's own time.
    return static_cast<double>((frames - 1) * 1000 / fps) / 1000;
}

std::string contact_label(double moment) {
    const double rounded = std::round(moment * 1000);
    // A negative or NaN moment fails the comparison and reads 0:00.0, which avoids an undefined
    // conversion to unsigned.
    const std::uint64_t ms = rounded > 0 ? static_cast<std::uint64_t>(rounded) : 0;
    // Tenths are cut, not rounded: 83.46 s reads 1:23.4. Minutes run on past 59, so 3725 s reads
    // 62:05.0.
    return fmt::format("{}:{:02}.{}", ms / 60000, (ms / 1000) % 60, (ms / 100) % 10);
}

PictureResult make_thumbnail(const std::string& ffmpeg, const std::filesystem::path& video, double moment,
                             std::string_view title, std::string_view kicker,
                             const std::filesystem::path& lesson_folder,
                             const std::filesystem::path& output) {
    // The scale in the filter must equal thumb_width and thumb_height, since the overlay is drawn
    // at that size and laid on at the corner.
    TN_TRY(FigureRaster frame,
           grab_frame(ffmpeg, video, moment, "scale=1280:720", lesson_folder / "thumb-frame.png"));
    const auto overlay =
        rasterise_svg(thumbnail_document(kicker, fit_thumbnail_title(title)), thumb_width, thumb_height);
    if (!overlay) return tn::unexpected(std::string("the thumbnail could not be drawn"));
    lay_over(frame, *overlay, 0, 0, true);
    return save_png(frame, output);
}

PictureResult make_contact_sheet(const std::string& ffmpeg, const std::filesystem::path& video,
                                 double video_seconds, double last_frame,
                                 const std::filesystem::path& lesson_folder,
                                 const std::filesystem::path& output) {
    FigureRaster sheet;
    sheet.width = sheet_width;
    sheet.height = sheet_height;
    sheet.size[0] = static_cast<float>(sheet_width);
    sheet.size[1] = static_cast<float>(sheet_height);
    sheet.pixels.resize(std::size_t{sheet_width} * sheet_height * 4);
    for (std::size_t at = 0; at < sheet.pixels.size(); at += 4) {
        // The ground is made opaque here because lay_over leaves the base's alpha alone when it
        // blends the labels.
        std::memcpy(&sheet.pixels[at], sheet_rgb, 3);
        sheet.pixels[at + 3] = 255;
    }
    const std::string filter = fmt::format("scale={}:{}", tile_width, tile_height);
    std::string labels;
    const auto moments = contact_sheet_moments(video_seconds, last_frame);
    for (std::size_t i = 0; i < sheet_tiles; ++i) {
        // Tiles fill row by row: tile 8 is column 2, row 1, and lies at x 792, y 262, with its
        // label at 796, 500.
        const std::uint32_t column = static_cast<std::uint32_t>(i % sheet_columns);
        const std::uint32_t row = static_cast<std::uint32_t>(i / sheet_columns);
        // One failed grab gives up the whole sheet, and no output file is written.
        TN_TRY(const FigureRaster tile, grab_frame(ffmpeg, video, moments[i], filter,
                                                   lesson_folder / fmt::format("sheet{:02}.png", i)));
        lay_over(sheet, tile, 8 + 392 * column, 8 + 254 * row, false);
        // Labels are gathered and drawn once after the loop, so the text is rasterised a single
        // time. They need no escaping, as contact_label yields only digits, a colon and a point.
        labels += fmt::format(
            "<text x=\"{}\" y=\"{}\" font-family=\"{}\" font-size=\"20\" fill=\"#d6d4dd\">{}</text>",
            12 + 392 * column, 246 + 254 * row, text_family, contact_label(moments[i]));
    }
    const auto drawn = rasterise_svg(
        fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\">{}</svg>",
                    sheet_width, sheet_height, labels),
        sheet_width, sheet_height);
    if (!drawn) return tn::unexpected(std::string("the labels could not be drawn"));
    lay_over(sheet, *drawn, 0, 0, true);
    return save_png(sheet, output);
}

}  // namespace torven
