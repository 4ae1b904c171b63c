// Subtitle cues cut from a recording's timed texts, and the side files written
// beside the video at its stop: .srt, .vtt and the checked chapter list, with
// their keys in the report. Lengths count Unicode scalar values.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "record/recorder.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

struct Cue {
    std::string text;
    double start = 0, end = 0;  // seconds
};

// Cues of at most 84 characters, each input's time shared out by length.
std::vector<Cue> split_cues(const std::vector<Cue>& inputs);
std::vector<std::string> split_at_marks(std::string_view text, std::u32string_view marks);
// Two lines at the space nearest the middle when the text is longer than 42 characters.
std::string break_caption_line(const std::string& text);

std::filesystem::path side_file_path(const std::filesystem::path& video, std::string_view suffix);
std::string subtitle_time(double seconds, char separator);  // 00:01:23,500
std::string clock_text(double seconds);                     // 0:05, 12:34, 1:02:03

tn::Result<void, std::string> write_side_files(const Recorder& recorder, const std::filesystem::path& video,
                                               tn::JsonValue& report);

// The file in one write, replacing one of that name; the error is the system's reason.
tn::Result<void, std::string> write_text_file(const std::filesystem::path& path, std::string_view text);

}  // namespace torven
