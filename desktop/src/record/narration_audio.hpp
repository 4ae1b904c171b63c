// The recording's sound: the spoken clips mixed into one mono track as long as
// the video, and that track put under the picture as stereo AAC, normalised to
// the loudness target in two loudnorm passes and measured once more at the end.
#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/recorder.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

// None when the recording holds no clips; else the WAV written beside the video.
tn::Result<std::optional<std::filesystem::path>, std::string> write_narration_track(
    const Recorder& recorder, const std::filesystem::path& video);
std::filesystem::path narration_track_path(const std::filesystem::path& video);  // {stem}.narration.wav

// The loudness of the result when a target is given (LUFS).
tn::Result<std::optional<double>, std::string> mux_narration(const std::string& ffmpeg,
                                                             const std::filesystem::path& video,
                                                             const std::filesystem::path& track,
                                                             std::optional<float> target);
// ffmpeg's standard error on success.
tn::Result<std::string, std::string> run_ffmpeg(const std::string& ffmpeg,
                                                const std::vector<std::string>& args);
// The object that starts at the first line that is "{" alone, as loudnorm prints it.
std::optional<tn::JsonValue> find_json_object(std::string_view text);
std::optional<double> measured_value(const tn::JsonValue& object, std::string_view key);
std::filesystem::path mux_temporary_path(const std::filesystem::path& video);  // lesson.mux.mp4

// The mux command of a recording made of PNG frames, with absolute paths.
std::string mux_command(const std::filesystem::path& video, const std::filesystem::path& track);

constexpr std::chrono::seconds mux_run_limit{600};

}  // namespace torven
