// The recorder: window pictures in, frames out. Each frame is composed from the
// latest picture (the camera's part of it, scaled to the video size, overlays
// on top), hashed into the recording's digest and piped to ffmpeg as raw RGBA,
// written as numbered PNG files, or only counted. Time is counted in frames.
// The automation driver owns the recorder and decides when frames are due.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "figures/figure_raster.hpp"
#include "narrate/spoken_clip.hpp"
#include "platform/child_process.hpp"
#include "program/command_line.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

// A window picture is a FigureRaster: width x height RGBA bytes, rows top to bottom.

struct NormRect {
    float x = 0, y = 0, width = 1, height = 1;  // fractions of the window picture
};
struct NormPoint {
    float x = 0, y = 0;
};
struct TimedText {
    std::uint64_t start = 0, end = 0;  // frames, end exclusive
    std::string text;
};
struct Chapter {
    std::uint64_t frame = 0;
    std::string title;
};

struct FfmpegOutput {
    ChildProcess child;
    std::filesystem::path path;
};
struct PendingPng {
    std::uint64_t hash = 0, repeats = 0;
};
struct PngOutput {
    std::filesystem::path folder, path;
    std::string concat;  // frames.txt so far, written at the finish
    std::uint64_t written = 0;
    std::optional<PendingPng> pending;
    bool asked = false;  // the frames flag chose PNG frames, not a missing ffmpeg
};
using FrameOutput = std::variant<std::monostate, FfmpegOutput, PngOutput>;

struct Highlight {
    NormRect rect;
    std::uint64_t start = 0, end = 0;
};
struct Click {
    NormPoint point;
    std::uint64_t frame = 0;
};
// Bitmaps are premultiplied, with red and blue swapped once when made, ready to
// blend onto the RGBA frame through the drawing canvas.
struct CaptionOverlay {
    FigureRaster bitmap;
    std::uint64_t start = 0, end = 0;
    std::int32_t x = 0, home_y = 0, away_y = 0;
    float slide = 0;
};
struct Fade {
    FigureRaster bitmap;
    std::uint64_t start = 0;
};
struct PlacedClip {
    std::uint64_t start = 0;  // the frame it begins at
    SpokenClip clip;
};
struct LastFrame {
    std::vector<std::uint8_t> bytes;
    std::uint64_t hash = 0;
    std::string key;
};

constexpr std::uint64_t fnv_offset = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnv_prime = 0x100000001b3ull;

struct Recorder {
    FrameOutput output;
    std::uint32_t fps = 30;
    bool draw_pointer = true;
    std::uint32_t video_width = 0, video_height = 0;
    bool dark = false;
    FigureRaster picture;  // alpha forced to 255; may differ in size from the video
    std::uint64_t pictures_taken = 0;
    NormRect camera;

    std::optional<Highlight> highlight;
    std::optional<Click> click;
    std::optional<NormPoint> pointer;
    std::optional<NormRect> pointer_target;
    std::optional<CaptionOverlay> caption_overlay;
    std::optional<Fade> fade;

    std::vector<TimedText> narration_texts, caption_texts;
    std::vector<Chapter> chapter_list;
    std::uint64_t narration_end_frame = 0;
    std::uint64_t unspoken_texts = 0;
    std::vector<PlacedClip> clips;
    NarrationSettings narration;  // the run's, copied at the start

    std::uint64_t frames_written = 0;
    std::uint64_t digest = fnv_offset;
    std::uint64_t distinct_frames = 0;
    std::optional<LastFrame> last_frame;
};

// Frames and their count
std::uint64_t frames_for(std::uint32_t fps, float seconds);  // fps x seconds, rounded half away from zero
std::uint64_t frame_hash(const std::uint8_t* bytes, std::size_t length);

// Starting, and the pictures the driver hands over; both refuse a picture without pixels.
// An empty file in the settings records without writing anything; the frames flag
// writes PNG frames even when ffmpeg is found.
tn::Result<Recorder, std::string> start_recording(const RecordSettings& settings, bool dark,
                                                  const FigureRaster& first);
std::optional<std::string> find_ffmpeg();  // TORVEN_FFMPEG when it exists, else "ffmpeg" when it runs
tn::Result<void, std::string> take_window_picture(Recorder& recorder, const FigureRaster& picture);
// A video's name without its extension ("video" for none): the name its side files and frames folder take.
std::string video_stem(const std::filesystem::path& video);
std::filesystem::path frames_folder_for(const std::filesystem::path& output);

// Frames
std::vector<std::uint8_t> resample_view(const Recorder& recorder);
tn::Result<void, std::string> emit_frame(Recorder& recorder, std::vector<std::uint8_t> bytes,
                                         std::string key);
tn::Result<void, std::string> composite_frame(Recorder& recorder);
tn::Result<void, std::string> hold_frames(Recorder& recorder, float seconds);
tn::Result<void, std::string> compose_until(Recorder& recorder, std::uint64_t frame);

// Overlays, zoom and chapters
tn::Result<void, std::string> show_highlight(Recorder& recorder, NormRect rect, float seconds);
tn::Result<void, std::string> animate_zoom(Recorder& recorder, std::optional<NormRect> rect, float seconds);
NormRect zoom_destination(std::optional<NormRect> rect);
tn::Result<void, std::string> mark_chapter(Recorder& recorder, const std::string& title);
void add_chapter(Recorder& recorder, const std::string& title);
// The key parts of the overlays visible at the next frame; building them advances their state.
std::string overlay_key_parts(Recorder& recorder);
void draw_overlays(const Recorder& recorder, std::vector<std::uint8_t>& frame);
// The caption box at its home place overlaps the pointer's target, grown by 12 s each side.
bool caption_under_target(const Recorder& recorder, std::int32_t x, std::int32_t home_y, std::uint32_t width,
                          std::uint32_t height);

// Captions and title cards
tn::Result<void, std::string> draw_caption(Recorder& recorder, const std::string& text, float seconds);
tn::Result<void, std::string> draw_title_card(Recorder& recorder, const std::string& title,
                                              const std::string& subtitle, float seconds,
                                              const std::optional<std::string>& chapter);

// Finishing: the report, or the first failure
tn::Result<tn::JsonValue, std::string> finish_recording(Recorder recorder);
std::string make_video_command(std::uint32_t fps, const std::filesystem::path& output, std::uint64_t frames);

// How long a frame write may stall, how long the encoder may take to end, and how long
// "ffmpeg -version" may take: on a busy machine it has taken 9 s, so only a hang ends it.
constexpr std::chrono::seconds ffmpeg_stall_limit{60};
constexpr std::chrono::seconds ffmpeg_end_limit{300};
constexpr std::chrono::seconds ffmpeg_probe_limit{60};

}  // namespace torven
