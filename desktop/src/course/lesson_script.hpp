// A lesson's script: the course's defaults and the lesson's own script (a file
// or inline steps) assembled into the one automation script the lesson child
// plays. It records into "{slug}.mp4", carries only the settings a lesson may
// set, and has its narration paths resolved so that the child, which runs in
// the course run's folder, reads the same files; the clip cache is shared.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

struct LessonScript {
    std::string slug;
    tn::JsonValue script;  // size, theme, renderer, scale (each when given), record, narration, steps
};

// Reads the lesson's script file when it names one; touches no other file.
tn::Result<LessonScript, std::string> assemble_lesson_script(const tn::JsonValue& course,
                                                             const tn::JsonValue& lesson,
                                                             const std::filesystem::path& course_folder,
                                                             const std::filesystem::path& output_folder);

// The string members piper, voice, pronunciations and cache resolved against the
// folder; anything else, and a value that is not an object, copied as it is.
tn::JsonValue resolve_narration_paths(const tn::JsonValue& narration, const std::filesystem::path& folder);
// An absolute path as written; a relative one joined to the folder.
std::string resolve_against(const std::filesystem::path& folder, std::string_view path);

// The folder every lesson's spoken clips share: "{output folder}/tts-cache".
std::filesystem::path shared_clip_cache(const std::filesystem::path& output_folder);

}  // namespace torven
