// The narration track under the picture: the picture copied, the sound made
// stereo AAC at 48 kHz, and with a loudness target, loudnorm's first pass
// measured and its values fed to the second. No shell: each path is one argument.
#include <fmt/format.h>
#include <charconv>
#include <cmath>

#include "cards/cards.hpp"
#include "platform/child_process.hpp"
#include "record/narration_audio.hpp"
#include "tn/ascii_text.hpp"
#include "tn/json_text.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// Runs ffmpeg as a child process to put a narration track under a finished video. With a target,
// mux_narration measures the track, reads loudnorm's JSON from ffmpeg's error text and builds the
// second pass's filter from it; without one it only resamples. The result goes to a temporary file
// beside the video and replaces it by rename, and with a target the new video is measured once
// more. mux_command runs nothing and only returns a command as text.
constexpr float true_peak = -1.5f, loudness_range = 11.0f, measure_target = -16.0f;

// Trimming comes before the search, so a line break at the end of the text does not yield an empty
// last line.
std::string last_line(const std::string& text) {
    const std::string decoded = tn::utf8_replace_invalid(text);
    const std::string_view trimmed = tn::ascii_trim(decoded);
    const std::size_t end = trimmed.find_last_of("\r\n");
    return std::string(end == std::string_view::npos ? trimmed : tn::ascii_trim(trimmed.substr(end + 1)));
}

std::string measure_filter(float target) {
    return fmt::format("loudnorm=I={}:TP={}:LRA={}:print_format=json", float_text(target),
                       float_text(true_peak), float_text(loudness_range));
}

// Normalising works on the text alone and follows no symbolic links; if no absolute path can be
// had, the path comes back as given.
std::filesystem::path absolute_path(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal();
}

}  // namespace

// Standard input is null, so ffmpeg cannot wait for a key or an answer. Not starting, running past
// mux_run_limit and a failing exit status each give their own message, the last with ffmpeg's
// final error line.
tn::Result<std::string, std::string> run_ffmpeg(const std::string& ffmpeg,
                                                const std::vector<std::string>& args) {
    ChildSpec spec{{ffmpeg}, ChildStream::Null, ChildStream::Null, ChildStream::Pipe};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    auto ran = run_child(spec, "", mux_run_limit);
    if (!ran) return tn::unexpected("could not start ffmpeg: " + ran.error());
    if (ran->timed_out)
        return tn::unexpected(
            fmt::format("ffmpeg did not end within {} s; it was stopped", mux_run_limit.count()));
    if (!ran->status.success())
        return tn::unexpected(
            fmt::format("ffmpeg failed ({}): {}", exit_status_text(ran->status), last_line(ran->error)));
    return tn::utf8_replace_invalid(ran->error);
}

// ffmpeg names its input before loudnorm prints, and a path may hold braces.
std::optional<tn::JsonValue> find_json_object(std::string_view text) {
    std::size_t start = std::string_view::npos;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (tn::ascii_trim(text.substr(at, end - at)) == "{") {
            start = text.find('{', at);
            break;
        }
        at = end + 1;
    }
    if (start == std::string_view::npos) return std::nullopt;
    // The first closing brace ends the object, which fits loudnorm's flat list of values; a nested
    // object would be cut short and not parse.
    const std::size_t close = text.find('}', start);
    if (close == std::string_view::npos) return std::nullopt;
    auto value = tn::json_parse(text.substr(start, close - start + 1));
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

// loudnorm prints its numbers as JSON strings, so both strings and numbers are read. The whole
// text must be a number: "-23.61" is taken, "-23.61 LUFS" is not.
std::optional<double> measured_value(const tn::JsonValue& object, std::string_view key) {
    const tn::JsonValue* value = object.find(key);
    if (value == nullptr) return std::nullopt;
    if (value->is_number()) return tn::json_finite_number(*value);
    if (!value->is_string()) return std::nullopt;
    std::string_view text = tn::ascii_trim(value->as_string());
    // from_chars takes no leading plus, so "+0.05" loses it; "+-1" keeps it and is refused.
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
    double x = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), x);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return x;
}

// Stays in the video's folder, so the later rename does not have to move data between file
// systems, and ends in .mp4, from which ffmpeg picks the container.
std::filesystem::path mux_temporary_path(const std::filesystem::path& video) {
    std::filesystem::path temporary = video;
    return temporary.replace_extension("mux.mp4");
}

// Uses a single loudnorm pass at measure_target, without the measured values mux_narration feeds
// in. The output name is relative, so narrated.mp4 lands in the folder where the command is run.
std::string mux_command(const std::filesystem::path& video, const std::filesystem::path& track) {
    return fmt::format(
        "ffmpeg -i \"{}\" -i \"{}\" -map 0:v -map 1:a -c:v copy -af loudnorm=I={}:TP={}:LRA={},aresample=48000 "
        "-c:a aac -b:a 160k -ac 2 -shortest narrated.mp4",
        absolute_path(video).string(), absolute_path(track).string(), float_text(measure_target),
        float_text(true_peak), float_text(loudness_range));
}

tn::Result<std::optional<double>, std::string> mux_narration(const std::string& ffmpeg,
                                                             const std::filesystem::path& video,
                                                             const std::filesystem::path& track,
                                                             std::optional<float> target) {
    const std::filesystem::path temporary = mux_temporary_path(video);
    std::string filter = "aresample=48000";
    if (target) {
        // There is no "-loglevel error" here: loudnorm reports at info level, and its JSON would
        // be lost. The null output discards the sound.
        auto pass1 = run_ffmpeg(ffmpeg, {"-hide_banner", "-nostats", "-i", track.string(), "-af",
                                         measure_filter(*target), "-f", "null", "-"});
        if (!pass1) return tn::unexpected(pass1.error());
        const auto object = find_json_object(*pass1);
        if (!object) return tn::unexpected(std::string("loudnorm gave no measurement"));
        double measured[5];
        // The order is that of the measured values in the filter below. One missing value ends the
        // mux before the video is touched.
        const char* keys[5] = {"input_i", "input_tp", "input_lra", "input_thresh", "target_offset"};
        for (int k = 0; k < 5; ++k) {
            const auto value = measured_value(*object, keys[k]);
            if (!value) return tn::unexpected(fmt::format("loudnorm gave no {}", keys[k]));
            measured[k] = *value;
        }
        // aresample follows loudnorm because that filter may give out 192 kHz sound.
        filter = fmt::format(
            "loudnorm=I={}:TP={}:LRA={}:measured_I={:.2f}:measured_TP={:.2f}:measured_LRA={:.2f}:"
            "measured_thresh={:.2f}:offset={:.2f}:linear=true,aresample=48000",
            float_text(*target), float_text(true_peak), float_text(loudness_range), measured[0], measured[1],
            measured[2], measured[3], measured[4]);
    }
    auto muxed = run_ffmpeg(ffmpeg, {"-y",         "-hide_banner",
                                     "-loglevel",  "error",
                                     "-i",         video.string(),
                                     "-i",         track.string(),
                                     "-map",       "0:v",
                                     "-map",       "1:a",
                                     "-c:v",       "copy",
                                     "-af",        filter,
                                     "-c:a",       "aac",
                                     "-b:a",       "160k",
                                     "-ar",        "48000",
                                     "-ac",        "2",
                                     "-shortest",  "-map_metadata",
                                     "-1",         "-fflags",
                                     "+bitexact",  "-flags:a",
                                     "+bitexact",  "-movflags",
                                     "+faststart", temporary.string()});
    if (!muxed) return tn::unexpected(muxed.error());
    std::error_code renamed;
    // Until here the video is as it was, so a failed mux leaves it unchanged. Afterwards, an error
    // from the last measurement comes back with the narrated video already in place.
    std::filesystem::rename(temporary, video, renamed);
    if (renamed)
        return tn::unexpected(fmt::format("could not replace {}: {}", video.string(), renamed.message()));
    if (!target) return std::optional<double>{};
    // input_i is the loudness of what goes in and does not depend on the filter's own target, so
    // the fixed measure_target serves here.
    auto final_pass = run_ffmpeg(ffmpeg, {"-hide_banner", "-nostats", "-i", video.string(), "-vn", "-af",
                                          measure_filter(measure_target), "-f", "null", "-"});
    if (!final_pass) return tn::unexpected(final_pass.error());
    const auto object = find_json_object(*final_pass);
    const auto loudness = object ? measured_value(*object, "input_i") : std::nullopt;
    if (!loudness) return tn::unexpected(std::string("loudnorm gave no measurement"));
    return std::optional<double>{*loudness};
}

}  // namespace torven
