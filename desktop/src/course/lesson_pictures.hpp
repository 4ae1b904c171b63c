// A lesson's two pictures beside its video: the thumbnail (one frame under a
// dark gradient with the kicker, the title and the brand line) and the contact
// sheet (24 frames spread over the video, each labelled with its time). Frames
// come from ffmpeg, one run a frame; the texts are SVG drawn with the cards' fonts.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure_raster.hpp"
#include "tn/result.hpp"

namespace torven {

using PictureResult = tn::Result<void, std::string>;

// ffmpeg's 13 arguments for one frame at the moment, scaled by the filter.
std::vector<std::string> frame_grab_arguments(double moment, const std::filesystem::path& video,
                                              std::string_view scale_filter,
                                              const std::filesystem::path& frame);
// Runs ffmpeg on them, stopped past the limit; "ffmpeg failed: {its last error line}" on a non-zero exit.
constexpr std::chrono::seconds frame_grab_limit{60};
PictureResult run_frame_grab(const std::string& ffmpeg, const std::vector<std::string>& arguments,
                             std::chrono::seconds limit = frame_grab_limit);
// An opaque RGBA picture as a PNG file, replacing one of that name.
PictureResult save_png(const FigureRaster& picture, const std::filesystem::path& path);

// The title's lines and the size they fit at: 84 down to 44 in steps of 4,
// at most 3 lines of at most 700 px; at 44 the lines are taken as they come.
struct ThumbnailTitle {
    float size = 84;
    std::vector<std::string> lines;
};
ThumbnailTitle fit_thumbnail_title(std::string_view title);
// Where the thumbnail's texts go, in pixels (baselines), before rounding.
struct ThumbnailLayout {
    float block = 0, top = 0, kicker_y = 0, title_y = 0, bar_y = 0;  // title_y: the first line's
};
ThumbnailLayout thumbnail_layout(const ThumbnailTitle& title);
// The overlay drawn over the frame, on one line.
std::string thumbnail_document(std::string_view kicker, const ThumbnailTitle& title);

// The middle of each twenty-fourth of the video, to the millisecond, none later
// than the last frame's start: ffmpeg finds no frame past it and writes none,
// which a video of fewer than 48 frames would otherwise meet at its last tiles.
std::array<double, 24> contact_sheet_moments(double video_seconds, double last_frame);
// Where the last of `frames` frames at `fps` starts, to the millisecond below;
// none when the count or the rate is not known (0).
std::optional<double> last_frame_moment(std::uint64_t frames, std::uint64_t fps);
// "1:15.2" for 75.25 s: minutes, seconds and tenths.
std::string contact_label(double moment);

PictureResult make_thumbnail(const std::string& ffmpeg, const std::filesystem::path& video, double moment,
                             std::string_view title, std::string_view kicker,
                             const std::filesystem::path& lesson_folder, const std::filesystem::path& output);
PictureResult make_contact_sheet(const std::string& ffmpeg, const std::filesystem::path& video,
                                 double video_seconds, double last_frame,
                                 const std::filesystem::path& lesson_folder,
                                 const std::filesystem::path& output);

}  // namespace torven
