// A rendered lesson's upload material: the metadata file beside the video, with
// the description built from the lesson's text, its chapters and the course's
// footer, and the summary the course run lists. Member orders are fixed.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

struct LessonPlace {
    std::uint64_t position = 1, count = 1;  // counted over the course's whole lessons list
};

// The lesson's "title" when it is a text, else the slug.
std::string lesson_title(const tn::JsonValue& lesson, std::string_view slug);
// The trimmed description, then "Chapters" and the chapter lines when they are
// acceptable, then the trimmed footer, the parts apart by a blank line.
std::string build_lesson_description(std::string_view description, std::string_view chapters,
                                     bool chapters_acceptable, std::string_view footer);
// The file's name when the folder holds something of that name, else null.
tn::JsonValue file_entry(const std::filesystem::path& lesson_folder, const std::string& name);
// Seconds to one decimal, halves away from zero.
double render_seconds(std::chrono::nanoseconds run_time);

struct LessonRecording {
    tn::JsonValue report;  // the child's recording report
    double seconds = 0;    // the video's length
    std::chrono::nanoseconds run_time{0};
};

// Writes "{slug}.metadata.json" and gives the lesson's summary, or "could not write {path}: {error}".
tn::Result<tn::JsonValue, std::string> write_lesson_material(
    const tn::JsonValue& course, const tn::JsonValue& lesson, const std::string& slug,
    const std::filesystem::path& lesson_folder, LessonPlace place, const LessonRecording& recording);

}  // namespace torven
