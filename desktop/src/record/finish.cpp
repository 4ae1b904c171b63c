// The stop of a recording: the frames still owed, the end of the output (ffmpeg's
// exit, or frames.txt), the side files, and the report in its key order.
#include <fmt/format.h>
#include <cmath>

#include "cards/cards.hpp"
#include "record/narration_audio.hpp"
#include "record/recorder.hpp"
#include "record/side_files.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

// Closes a recording and builds its JSON report. finish_recording composes the owed frames, writes
// the report's head from the final counts, then takes the output out of the recorder and passes it
// to finish_ffmpeg or finish_png, which append their own members. The first error ends the work
// and is returned as text in place of the report. Without either kind of output the report is the
// head alone.
tn::JsonValue count(std::uint64_t n) {
    return tn::JsonValue::number(static_cast<std::int64_t>(n));
}

// Must run after the owed frames are composed, since the counts and the digest are copied here.
// Seconds are rounded to thousandths, so 100 frames at 30 per second give 3.333; a rate of 0 gives
// no finite number and is reported as null.
tn::JsonValue report_head(const Recorder& r) {
    const double seconds = std::round(static_cast<double>(r.frames_written) / r.fps * 1000) / 1000;
    const auto seconds_text = std::isfinite(seconds) ? tn::json_double_text(seconds) : std::nullopt;
    return tn::JsonValue::object(
        {{"frames", count(r.frames_written)},
         {"fps", count(r.fps)},
         {"seconds", seconds_text ? tn::JsonValue::number_text(*seconds_text) : tn::JsonValue::null()},
         {"width", count(r.video_width)},
         {"height", count(r.video_height)},
         {"distinct_frames", count(r.distinct_frames)},
         {"digest", tn::JsonValue::string(fmt::format("{:016x}", r.digest))}});
}

// Runs to whichever ends later: with narration until frame 240 and a caption until 300, the
// recording goes on to 300.
tn::Result<void, std::string> owed_frames(Recorder& r) {
    std::uint64_t until = r.narration_end_frame;
    if (r.caption_overlay) until = std::max(until, r.caption_overlay->end);
    return compose_until(r, until);
}

tn::Result<void, std::string> finish_ffmpeg(Recorder& r, FfmpegOutput out, tn::JsonValue& report) {
    // The encoder has to end before anything else, because the narration is later muxed into the
    // file it writes.
    auto ended = out.child.finish("", ffmpeg_end_limit);
    if (!ended) return tn::unexpected("ffmpeg: " + ended.error());
    // Checked before the exit status, so a child stopped at the limit is reported as a timeout and
    // not as a failed write.
    if (ended->timed_out)
        return tn::unexpected(
            fmt::format("ffmpeg did not end within {} s; it was stopped", ffmpeg_end_limit.count()));
    if (!ended->status.success())
        return tn::unexpected(fmt::format("ffmpeg could not write {} ({})", out.path.string(),
                                          exit_status_text(ended->status)));
    report.append_member("file", tn::JsonValue::string(out.path.string()));
    if (auto sides = write_side_files(r, out.path, report); !sides) return sides;
    auto track = write_narration_track(r, out.path);
    if (!track) return tn::unexpected(track.error());
    // Three outcomes are told apart: an error was returned above, an empty result means there is
    // no narration and the silent video is final, and a path leads on to the mux.
    if (!*track) return {};
    const auto ffmpeg = find_ffmpeg();
    if (!ffmpeg) return tn::unexpected(std::string("ffmpeg went away"));
    auto loudness = mux_narration(*ffmpeg, out.path, **track, r.narration.loudness);
    if (!loudness) return tn::unexpected(loudness.error());
    // The track is only needed for the mux. A failed removal does not fail the recording, and a
    // failed mux returns earlier and leaves the track on disk.
    std::error_code ignored;
    std::filesystem::remove(**track, ignored);
    const auto target = r.narration.loudness;
    // Rounded to one decimal, so -14.27 is reported as -14.3; without a measured value the member
    // is null.
    const auto measured = *loudness ? tn::json_double_text(std::round(**loudness * 10) / 10) : std::nullopt;
    report.append_member(
        "audio",
        tn::JsonValue::object(
            {{"codec", tn::JsonValue::string("aac")},
             {"rate", tn::JsonValue::number(48000)},
             {"loudness_target_lufs",
              target ? tn::JsonValue::number_text(float_text(*target)) : tn::JsonValue::null()},
             {"loudness_lufs", measured ? tn::JsonValue::number_text(*measured) : tn::JsonValue::null()}}));
    return {};
}

// Nothing is encoded here: the narration track stays on disk, and the report carries the commands
// that make the video and add the sound.
tn::Result<void, std::string> finish_png(Recorder& r, PngOutput out, tn::JsonValue& report) {
    if (auto sides = write_side_files(r, out.path, report); !sides) return sides;
    auto track = write_narration_track(r, out.path);
    if (!track) return tn::unexpected(track.error());
    if (*track)
        report.append_member(
            "audio",
            tn::JsonValue::object({{"track", tn::JsonValue::string((*track)->string())},
                                   {"mux_command", tn::JsonValue::string(mux_command(out.path, **track))}}));
    // The last picture's duration is known only at the stop. In a concat list a duration belongs
    // to the file line before it, so 45 repeats at 30 per second add "duration 1.500000". The
    // closing file line is there so that this last duration is honoured.
    if (out.pending) {
        out.concat += fmt::format("duration {:.6f}\n", static_cast<double>(out.pending->repeats) / r.fps);
        out.concat += fmt::format("file 'f{:06}.png'\n", out.written);
    }
    if (auto written = write_text_file(out.folder / "frames.txt", out.concat); !written)
        return tn::unexpected("could not write frames.txt: " + written.error());
    report.append_member("frames_folder", tn::JsonValue::string(out.folder.string()));
    report.append_member("frames_written", count(out.written));
    report.append_member("make_video",
                         tn::JsonValue::string(make_video_command(r.fps, out.path, r.frames_written)));
    report.append_member(
        "note",
        tn::JsonValue::string(
            out.asked ? "frames were asked for: the frames and frames.txt are written; run make_video in "
                        "that folder"
                      : "ffmpeg was not found: the frames and frames.txt are written; run make_video in "
                        "that folder"));
    return {};
}

}  // namespace

// The video goes where the recording was asked to go, whatever folder the command
// is run in, and it has exactly the recording's frames: the concat list's last
// file line would otherwise add a frame of its own.
std::string make_video_command(std::uint32_t fps, const std::filesystem::path& output, std::uint64_t frames) {
    std::error_code error;
    // An output that ends in a separator names a folder, so "clips/" becomes "clips/video.mp4".
    std::filesystem::path target = output.has_filename() ? output : output / "video.mp4";
    const std::filesystem::path absolute = std::filesystem::absolute(target, error);
    // If the absolute path cannot be found, the path stays as it was given.
    if (!error) target = absolute.lexically_normal();
    // The pad filter rounds both sides up to even numbers, 1281 to 1282, because yuv420p with
    // libx264 needs even sizes.
    return fmt::format(
        "ffmpeg -f concat -safe 0 -i frames.txt -vf \"fps={},pad=ceil(iw/2)*2:ceil(ih/2)*2\" -frames:v {} "
        "-c:v libx264 -crf 18 -pix_fmt yuv420p -movflags +faststart \"{}\"",
        fps, frames, target.string());
}

tn::Result<tn::JsonValue, std::string> finish_recording(Recorder recorder) {
    // This comes while the recorder still holds its output, which the exchange below takes away.
    if (auto owed = owed_frames(recorder); !owed) return tn::unexpected(owed.error());
    tn::JsonValue report = report_head(recorder);
    // Taking the output out lets the finishers own it while they read the rest of the recorder by
    // reference.
    FrameOutput output = std::exchange(recorder.output, std::monostate{});
    if (auto* ffmpeg = std::get_if<FfmpegOutput>(&output)) {
        if (auto done = finish_ffmpeg(recorder, std::move(*ffmpeg), report); !done)
            return tn::unexpected(done.error());
    } else if (auto* png = std::get_if<PngOutput>(&output)) {
        if (auto done = finish_png(recorder, std::move(*png), report); !done)
            return tn::unexpected(done.error());
    }
    return report;
}

}  // namespace torven
