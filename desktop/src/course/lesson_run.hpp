// One lesson of a course: its script written into the lesson folder, played by
// the program itself in a child process whose output lines are kept as the
// lesson log, then the thumbnail, the contact sheet and the upload material.
// A lesson's child has always ended before run_lesson returns.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "course/lesson_material.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

// The program that plays the lesson's script, and whether it hides its window.
struct LessonChild {
    std::string program;  // empty: this program's own file
    bool headless = false;
};

// The summary of a lesson that rendered, or the one message that says what went wrong.
tn::Result<tn::JsonValue, std::string> run_lesson(const tn::JsonValue& course, const tn::JsonValue& lesson,
                                                  LessonPlace place,
                                                  const std::filesystem::path& course_folder,
                                                  const std::filesystem::path& output_folder,
                                                  const LessonChild& child);

// "--script {script} --out {folder}", then "--headless" when asked.
std::vector<std::string> lesson_child_arguments(const std::filesystem::path& script,
                                                const std::filesystem::path& lesson_folder, bool headless);

// What the lesson run keeps of the child's log: the first failed step and the last report.
struct LessonLogWatch {
    std::optional<std::string> failure_note;  // "step {step}: {action} ({error})"
    std::optional<tn::JsonValue> report;      // the last "recording" that has "frames"
    void take_line(std::string_view line);
};

// Where the thumbnail's frame is taken: /thumbnail/at, else 0.4 of the video, kept inside it.
double thumbnail_moment(const tn::JsonValue& lesson, double video_seconds);

// Removes what an earlier run of the lesson left that this run writes again, so
// that nothing stale is offered with the new video.
void clear_lesson_outputs(const std::filesystem::path& lesson_folder, const std::string& slug);

}  // namespace torven
