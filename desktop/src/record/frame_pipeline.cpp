// Starting a recording, taking in pictures, and composing and emitting frames.
// An emit is all or nothing: the digest, the counters and the PNG queue change
// only once the frame's bytes are where they go.
#include <fmt/format.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "figures/figure_raster.hpp"
#include "platform/environment.hpp"
#include "record/recorder.hpp"

namespace torven {

namespace {

// Turns window pictures into a run of equally sized RGBA frames, sent to ffmpeg's standard input
// or to numbered PNG files with a concat list. start_recording fixes the frame size and rate and
// picks the output; take_window_picture later swaps the source picture. composite_frame describes
// the coming frame in a text key: if the last frame had the same key, its kept bytes go out again,
// otherwise the view is resampled, overlays are drawn and emit_frame sends the result.
// frames_written is the clock the overlays read, so it moves only after a frame is out.
constexpr std::string_view no_pixels = "the picture has no pixels";

// Dividing the byte count keeps huge sides from overflowing a product. A 3x2 picture needs 24
// bytes: with 23, 23 / 4 / 3 is 1, less than 2, and it is refused.
bool has_pixels(const FigureRaster& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.pixels.size() / 4 / picture.width >= picture.height;
}

// Needs has_pixels to hold, or the range would run past the pixels. Surplus bytes are left behind,
// so the copy is exactly one frame long.
FigureRaster opaque_copy(const FigureRaster& picture) {
    FigureRaster copy;
    copy.width = picture.width;
    copy.height = picture.height;
    copy.pixels.assign(picture.pixels.begin(),
                       picture.pixels.begin() +
                           static_cast<std::ptrdiff_t>(std::size_t{picture.width} * picture.height * 4));
    for (std::size_t i = 3; i < copy.pixels.size(); i += 4) copy.pixels[i] = 255;
    return copy;
}

// To ffmpeg, what stands before -i describes the raw input, which has no header to tell its size
// or rate, and what follows applies to the output. yuv420p needs even sides, so pad rounds up:
// 1279x719 becomes 1280x720.
std::vector<std::string> ffmpeg_arguments(const std::string& program, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t fps,
                                          const std::filesystem::path& path) {
    return {program,
            "-y",
            "-hide_banner",
            "-loglevel",
            "error",
            "-f",
            "rawvideo",
            "-pix_fmt",
            "rgba",
            "-s",
            fmt::format("{}x{}", width, height),
            "-framerate",
            std::to_string(fps),
            "-i",
            "-",
            "-vf",
            "pad=ceil(iw/2)*2:ceil(ih/2)*2",
            "-c:v",
            "libx264",
            "-preset",
            "medium",
            "-crf",
            "18",
            "-pix_fmt",
            "yuv420p",
            "-movflags",
            "+faststart",
            "-map_metadata",
            "-1",
            "-fflags",
            "+bitexact",
            "-flags:v",
            "+bitexact",
            path.string()};
}

// Leaves no partial file behind: a short write or a failed close removes it. The close counts too,
// because buffered bytes may be written only there.
tn::Result<void, std::string> write_frame_file(const std::filesystem::path& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return tn::unexpected(std::generic_category().message(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Taken before fclose, which may overwrite errno and hide why the write failed.
    const int error = errno;
    if (std::fclose(file) != 0 || !written) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return tn::unexpected(std::generic_category().message(written ? errno : error));
    }
    return {};
}

tn::Result<void, std::string> write_to_ffmpeg(FfmpegOutput& out, const std::vector<std::uint8_t>& bytes) {
    if (!out.child.input_open()) return tn::unexpected(std::string("ffmpeg is closed"));
    auto written = out.child.write_input(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), ffmpeg_stall_limit);
    if (!written) return tn::unexpected("ffmpeg stopped taking frames: " + written.error());
    return {};
}

// A repeat of the pending hash only raises its count. How long a file shows is known once a
// different picture follows, so its duration is added then: 45 repeats at 30 fps give "duration
// 1.500000". The newest file has none yet when this returns.
tn::Result<void, std::string> write_png_frame(const Recorder& recorder, PngOutput& out,
                                              const std::vector<std::uint8_t>& bytes, std::uint64_t hash) {
    if (out.pending && out.pending->hash == hash) {
        ++out.pending->repeats;
        return {};
    }
    const std::uint64_t number = out.written + 1;
    const std::string name = fmt::format("f{:06}.png", number);
    if (bytes.size() < std::size_t{recorder.video_width} * recorder.video_height * 4)
        return tn::unexpected(std::string("frame size"));
    FigureRaster image;
    image.width = recorder.video_width;
    image.height = recorder.video_height;
    image.pixels = bytes;
    const auto png = encode_png_fast(image);
    if (!png)
        return tn::unexpected(fmt::format("could not write {}: the picture could not be encoded", name));
    if (auto written = write_frame_file(out.folder / name, *png); !written)
        return tn::unexpected(fmt::format("could not write {}: {}", name, written.error()));
    if (out.pending)
        out.concat += fmt::format("duration {:.6f}\n", static_cast<double>(out.pending->repeats) /
                                                           static_cast<double>(recorder.fps));
    // Number, list and pending entry change only after the file is saved, so a failed frame's
    // number is used again.
    out.written = number;
    out.concat += fmt::format("file '{}'\n", name);
    out.pending = PendingPng{hash, 1};
    return {};
}

}  // namespace

// Halves round up: 0.25 s at 30 fps is 7.5, so 8 frames. Zero, negative and NaN lengths give 0.
std::uint64_t frames_for(std::uint32_t fps, float seconds) {
    const float frames = static_cast<float>(fps) * std::max(0.0f, seconds);
    if (std::isnan(seconds) || !(frames > 0)) return 0;
    const float rounded = std::round(frames);
    // Converting a float of 2^64 or more to a 64-bit integer is undefined, so such lengths,
    // infinity included, stop at the largest count.
    if (rounded >= 18446744073709551616.0f) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(rounded);
}

// Mixes eight bytes a step and the rest singly: 20 bytes make two words and four single bytes.
std::uint64_t frame_hash(const std::uint8_t* bytes, std::size_t length) {
    std::uint64_t h = static_cast<std::uint64_t>(length) ^ 0x9e3779b97f4a7c15ull;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        h = std::rotl((h ^ w) * fnv_prime, 23);
    }
    for (; i < length; ++i) h = (h ^ bytes[i]) * fnv_prime;
    return h;
}

// "a.b.mp4" gives "a.b", and ".hidden" stays whole, as its only dot comes first. A path ending in
// a slash has no file name and gives "video".
std::string video_stem(const std::filesystem::path& video) {
    const std::string name = video.filename().string();
    if (name.empty()) return "video";
    const auto dot = name.rfind('.');
    if (name == ".." || dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

// out/lesson.mp4 gives out/lesson_frames.
std::filesystem::path frames_folder_for(const std::filesystem::path& output) {
    return output.parent_path() / (video_stem(output) + "_frames");
}

// TORVEN_FFMPEG is read anew at each call and wins if its path exists, without a trial run;
// otherwise the search by name decides.
std::optional<std::string> find_ffmpeg() {
    if (auto named = env_value("TORVEN_FFMPEG")) {
        std::error_code error;
        if (!named->empty() && std::filesystem::exists(*named, error)) return *named;
    }
    // One probe a process: a course asks for each of its lessons.
    static const bool on_path = [] {
        auto probe =
            run_child({{"ffmpeg", "-version"}, ChildStream::Null, ChildStream::Null, ChildStream::Null}, "",
                      ffmpeg_probe_limit);
        return probe && !probe->timed_out && probe->status.success();
    }();
    if (on_path) return std::string("ffmpeg");
    return std::nullopt;
}

// The first picture sets the video size; later pictures of another size are resampled to it. It
// does not raise pictures_taken.
tn::Result<Recorder, std::string> start_recording(const RecordSettings& settings, bool dark,
                                                  const FigureRaster& first) {
    if (!has_pixels(first)) return tn::unexpected(std::string(no_pixels));
    Recorder recorder;
    recorder.fps = std::clamp<std::uint32_t>(settings.fps, 1, 120);
    recorder.draw_pointer = settings.pointer;
    recorder.dark = dark;
    recorder.picture = opaque_copy(first);
    recorder.video_width = first.width;
    recorder.video_height = first.height;
    if (settings.file.empty()) return recorder;
    const std::filesystem::path path = settings.file;
    const auto ffmpeg = find_ffmpeg();
    if (ffmpeg && !settings.frames) {
        ChildSpec spec{ffmpeg_arguments(*ffmpeg, first.width, first.height, recorder.fps, path),
                       ChildStream::Pipe, ChildStream::Null, ChildStream::Inherit};
        auto child = ChildProcess::start(spec);
        if (!child) return tn::unexpected("could not start ffmpeg: " + child.error());
        recorder.output = FfmpegOutput{std::move(*child), path};
        return recorder;
    }
    PngOutput png;
    png.folder = frames_folder_for(path);
    png.path = path;
    png.concat = "ffconcat version 1.0\n";
    // With ffmpeg present, only settings.frames leads here, so true means PNG frames by choice and
    // false means no ffmpeg was found, whatever the setting.
    png.asked = ffmpeg.has_value();
    std::error_code error;
    std::filesystem::create_directories(png.folder, error);
    if (error || !std::filesystem::is_directory(png.folder))
        return tn::unexpected(fmt::format("could not make {}: {}", png.folder.string(),
                                          error ? error.message() : std::string("it is not a folder")));
    recorder.output = std::move(png);
    return recorder;
}

// The video size stays as it was. pictures_taken is part of the composition key, so raising it
// makes the next frame be composed anew, even from equal pixels.
tn::Result<void, std::string> take_window_picture(Recorder& recorder, const FigureRaster& picture) {
    if (!has_pixels(picture)) return tn::unexpected(std::string(no_pixels));
    recorder.picture = opaque_copy(picture);
    ++recorder.pictures_taken;
    // A highlight whose frames were not all shown does not survive a change of the window.
    if (recorder.highlight && recorder.pictures_taken >= 2 &&
        recorder.highlight->end > recorder.frames_written)
        recorder.highlight.reset();
    return {};
}

// Scales the part of the picture under the camera to the video size, blending four neighbouring
// pixels for each output pixel.
std::vector<std::uint8_t> resample_view(const Recorder& recorder) {
    const FigureRaster& picture = recorder.picture;
    const std::uint32_t pw = picture.width, ph = picture.height;
    const std::uint32_t W = recorder.video_width, H = recorder.video_height;
    const NormRect& view = recorder.camera;
    std::vector<std::uint8_t> out(std::size_t{W} * H * 4, 0);
    if (pw == 0 || ph == 0 || W == 0 || H == 0) return out;
    // The comparison is exact, so a camera that is off by a rounding error takes the blending path
    // below.
    if (view.x == 0 && view.y == 0 && view.width == 1 && view.height == 1 && pw == W && ph == H) {
        std::copy(picture.pixels.begin(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(out.size()),
                  out.begin());
        return out;
    }
    struct Tap {
        std::uint32_t i0, i1;
        float w;
    };
    // For each output column or row, the two source positions to blend and the weight of the
    // second. Pixel centres lie at halves: 8 source pixels onto 4 make the step 2, and k = 0 gives
    // 0.5 * 2 - 0.5 = 0.5, an even mix of pixels 0 and 1. Clamping repeats the edge pixel where
    // the view reaches past the picture.
    const auto taps = [](std::uint32_t count, std::uint32_t source, float start, float extent) {
        std::vector<Tap> table(count);
        const float step = extent * static_cast<float>(source) / static_cast<float>(count);
        const float offset = start * static_cast<float>(source);
        const float last = static_cast<float>(source - 1);
        for (std::uint32_t k = 0; k < count; ++k) {
            const float f = std::clamp((static_cast<float>(k) + 0.5f) * step + offset - 0.5f, 0.0f, last);
            const auto i0 = static_cast<std::uint32_t>(std::floor(f));
            table[k] = {i0, std::min(i0 + 1, source - 1), f - static_cast<float>(i0)};
        }
        return table;
    };
    const std::vector<Tap> columns = taps(W, pw, view.x, view.width);
    const std::vector<Tap> rows = taps(H, ph, view.y, view.height);
    const std::uint8_t* p = picture.pixels.data();
    std::uint8_t* o = out.data();
    for (std::uint32_t j = 0; j < H; ++j) {
        const Tap& r = rows[j];
        const std::uint8_t* row0 = p + std::size_t{r.i0} * pw * 4;
        const std::uint8_t* row1 = p + std::size_t{r.i1} * pw * 4;
        const float wy = r.w, vy = 1 - r.w;
        for (std::uint32_t i = 0; i < W; ++i, o += 4) {
            const Tap& c = columns[i];
            const float wx = c.w, vx = 1 - c.w;
            const std::uint8_t *a = row0 + c.i0 * 4, *b = row0 + c.i1 * 4;
            const std::uint8_t *d = row1 + c.i0 * 4, *e = row1 + c.i1 * 4;
            for (int ch = 0; ch < 3; ++ch) {
                // The added 0.5 turns the truncating cast into rounding.
                const float v = ((e[ch] * wx + d[ch] * vx) * wy + (b[ch] * wx + a[ch] * vx) * vy) + 0.5f;
                o[ch] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
            o[3] = 255;
        }
    }
    return out;
}

namespace {

// With neither kind of output this succeeds without writing, so the counters and the digest still
// run.
tn::Result<void, std::string> output_frame(Recorder& recorder, const std::vector<std::uint8_t>& bytes,
                                           std::uint64_t hash) {
    if (auto* ffmpeg = std::get_if<FfmpegOutput>(&recorder.output)) return write_to_ffmpeg(*ffmpeg, bytes);
    if (auto* png = std::get_if<PngOutput>(&recorder.output))
        return write_png_frame(recorder, *png, bytes, hash);
    return {};
}

// Has to run before last_frame is replaced, as it compares with the frame before. distinct_frames
// counts changes, not different pictures: A, B, A makes 3.
void count_frame(Recorder& recorder, std::uint64_t hash) {
    recorder.digest = (recorder.digest ^ hash) * fnv_prime;
    if (!recorder.last_frame || recorder.last_frame->hash != hash) ++recorder.distinct_frames;
    ++recorder.frames_written;
}

// The last frame once more, written from where it is kept: an unchanged frame costs only its write.
tn::Result<void, std::string> emit_last_frame(Recorder& recorder, std::string key) {
    LastFrame& last = *recorder.last_frame;
    if (auto written = output_frame(recorder, last.bytes, last.hash); !written) return written;
    count_frame(recorder, last.hash);
    last.key = std::move(key);
    return {};
}

}  // namespace

// Equal keys must mean equal bytes: for a repeated key the stored hash is used and the new bytes
// are not hashed.
tn::Result<void, std::string> emit_frame(Recorder& recorder, std::vector<std::uint8_t> bytes,
                                         std::string key) {
    const bool same_key = recorder.last_frame && recorder.last_frame->key == key;
    const std::uint64_t h = same_key ? recorder.last_frame->hash : frame_hash(bytes.data(), bytes.size());
    if (auto written = output_frame(recorder, bytes, h); !written) return written;
    count_frame(recorder, h);
    recorder.last_frame = LastFrame{std::move(bytes), h, std::move(key)};
    return {};
}

tn::Result<void, std::string> composite_frame(Recorder& recorder) {
    const NormRect& v = recorder.camera;
    // Whatever can change the picture has to be in the key, or a stale frame would be sent again.
    std::string key = fmt::format("{}:{},{},{},{}:", recorder.pictures_taken, v.x, v.y, v.width, v.height);
    if (recorder.pointer)
        key += fmt::format("{},{}", recorder.pointer->x, recorder.pointer->y);
    else
        key += "-";
    // Has to run for every frame, also a repeated one: it moves the caption slide on and drops a
    // finished fade, and draw_overlays relies on both.
    key += overlay_key_parts(recorder);
    key += recorder.dark ? ":d" : ":l";
    if (recorder.last_frame && recorder.last_frame->key == key)
        return emit_last_frame(recorder, std::move(key));
    std::vector<std::uint8_t> frame = resample_view(recorder);
    draw_overlays(recorder, frame);
    return emit_frame(recorder, std::move(frame), std::move(key));
}

// Composes frame by frame, since overlays may move during the hold. It stops at the first error,
// and the frames before it stay counted.
tn::Result<void, std::string> hold_frames(Recorder& recorder, float seconds) {
    const std::uint64_t count = frames_for(recorder.fps, seconds);
    for (std::uint64_t i = 0; i < count; ++i)
        if (auto frame = composite_frame(recorder); !frame) return frame;
    return {};
}

// frame is a position in the recording, not a number of frames to add: with 90 written, 100 adds
// ten and 80 adds none.
tn::Result<void, std::string> compose_until(Recorder& recorder, std::uint64_t frame) {
    while (recorder.frames_written < frame)
        if (auto composed = composite_frame(recorder); !composed) return composed;
    return {};
}

}  // namespace torven
