// Missing or mistyped members are never errors here: each takes its default,
// so a lesson with only an id and steps still gets complete metadata.
#include "course/lesson_material.hpp"

#include <fmt/format.h>
#include <cmath>

#include "action/action_args.hpp"
#include "automation/automation_run.hpp"
#include "course/course_members.hpp"
#include "platform/files.hpp"
#include "program/identity.hpp"
#include "record/side_files.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

// Turns a finished recording into the lesson's metadata file and the shorter summary for the
// course run. write_lesson_material builds the metadata from the course, the lesson, the recording
// report and the files found in the lesson folder, saves it, and then derives the summary from
// that same value. The small helpers replace absent members, and in the text fields mistyped ones
// too, with defaults, so the set and order of members stay the same.
tn::JsonValue copy_or(const tn::JsonValue* value, tn::JsonValue fallback) {
    return value != nullptr ? *value : std::move(fallback);
}

// A member of another type counts as absent: a number under "language" gives the fallback.
tn::JsonValue text_or(const tn::JsonValue& value, std::string_view key, std::string_view fallback) {
    const tn::JsonValue* member = member_of(value, key);
    return tn::JsonValue::string(member != nullptr && member->is_string() ? member->as_string()
                                                                          : std::string(fallback));
}

// Keeps leading white space, so the first chapter line stays as it was written. For "  a b \n" the
// trimmed part starts at 2 and is 3 long, so the first 5 characters are returned. trim_white has
// to return a view into the same text for the subtraction to hold.
std::string_view trim_white_end(std::string_view text) {
    const std::string_view trimmed = trim_white(text);
    if (trimmed.empty()) return {};
    return text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
}

// The recorder's chapter list; empty when it is missing or not UTF-8.
std::string chapters_text(const std::filesystem::path& file) {
    auto text = read_whole_file(file.string());
    // The text ends up in a JSON string, so a list that is not UTF-8 is left out whole.
    if (!text || !is_valid_utf8(*text)) return {};
    return std::move(*text);
}

// A file that is missing or cannot be examined counts as 0 bytes.
std::int64_t file_bytes(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

tn::JsonValue lesson_files(const std::filesystem::path& folder, const std::string& slug) {
    constexpr std::pair<std::string_view, std::string_view> names[] = {
        {"video", ".mp4"},
        {"subtitles_srt", ".srt"},
        {"subtitles_vtt", ".vtt"},
        {"chapters", ".chapters.txt"},
        {"narration_script", ".narration.txt"},
        {"thumbnail", ".thumbnail.png"},
        {"contact_sheet", ".contact.png"},
        {"script", ".script.json"},
        {"log", ".log.jsonl"},
    };
    tn::JsonValue files = tn::JsonValue::object({});
    // file_entry looks at the disk at this moment, so the files must be in place before the
    // metadata is built; one that arrives later is listed as null.
    for (const auto& [key, suffix] : names)
        files.append_member(std::string(key), file_entry(folder, slug + std::string(suffix)));
    return files;
}

tn::JsonValue video_members(const tn::JsonValue& report) {
    tn::JsonValue video = tn::JsonValue::object({});
    // Each of these keys is written even when the report lacks it, with null as its value.
    for (std::string_view key : {"width", "height", "fps", "frames", "digest"})
        video.append_member(std::string(key), copy_or(member_of(report, key), tn::JsonValue::null()));
    return video;
}

tn::JsonValue metadata(const tn::JsonValue& course, const tn::JsonValue& lesson, const std::string& slug,
                       const std::filesystem::path& folder, LessonPlace place,
                       const LessonRecording& recording) {
    const tn::JsonValue& report = recording.report;
    const tn::JsonValue* youtube_ok = member_at(report, "chapters", "youtube_ok");
    // Only a JSON true counts; a missing member or a text "true" leaves the chapters out of the
    // description.
    const bool chapters_ok = youtube_ok != nullptr && youtube_ok->is_bool() && youtube_ok->as_bool();
    const std::string description = build_lesson_description(
        tn::json_string_member(lesson, "description"), chapters_text(folder / (slug + ".chapters.txt")),
        chapters_ok, tn::json_string_member(course, "footer"));
    const tn::JsonValue* tags = member_of(lesson, "tags");
    // The course's tags serve only when the lesson has no such member. An empty list on the lesson
    // therefore means no tags, not the course's.
    if (tags == nullptr) tags = member_of(course, "tags");
    // "description" is the composed text with chapters and footer, while "summary" is the lesson's
    // own description unchanged.
    return tn::JsonValue::object({
        {"course", text_or(course, "course", "")},
        {"lesson", tn::JsonValue::number(static_cast<std::int64_t>(place.position))},
        {"of", tn::JsonValue::number(static_cast<std::int64_t>(place.count))},
        {"id", tn::JsonValue::string(slug)},
        {"title", tn::JsonValue::string(lesson_title(lesson, slug))},
        {"description", tn::JsonValue::string(description)},
        {"summary", text_or(lesson, "description", "")},
        {"tags", copy_or(tags, tn::JsonValue::array({}))},
        {"language", text_or(course, "language", "en")},
        {"category_id", text_or(course, "category_id", "27")},
        {"privacy", tn::JsonValue::string("private")},
        {"made_for_kids", tn::JsonValue::boolean(false)},
        {"duration_seconds", tn::JsonValue::number_or_null(recording.seconds)},
        {"files", lesson_files(folder, slug)},
        {"thumbnail_bytes", tn::JsonValue::number(file_bytes(folder / (slug + ".thumbnail.png")))},
        {"chapters", copy_or(member_at(report, "chapters", "list"), tn::JsonValue::array({}))},
        {"chapters_youtube_ok", tn::JsonValue::boolean(chapters_ok)},
        {"chapter_problems", copy_or(member_at(report, "chapters", "problems"), tn::JsonValue::array({}))},
        {"narration", copy_or(member_of(report, "narration"), tn::JsonValue::null())},
        {"audio", copy_or(member_of(report, "audio"), tn::JsonValue::null())},
        {"video", video_members(report)},
        {"render_seconds", tn::JsonValue::number_or_null(render_seconds(recording.run_time))},
        {"made_with", tn::JsonValue::string(fmt::format("{} {}", app_title(), version))},
    });
}

// The metadata must come from metadata() above: title, chapters_youtube_ok and render_seconds are
// dereferenced without a check. Reading them from there keeps the summary in agreement with the
// saved file.
tn::JsonValue summary(const tn::JsonValue& metadata, const std::string& slug,
                      const LessonRecording& recording) {
    const tn::JsonValue& report = recording.report;
    return tn::JsonValue::object({
        {"id", tn::JsonValue::string(slug)},
        {"title", *metadata.find("title")},
        {"seconds", tn::JsonValue::number_or_null(recording.seconds)},
        {"metadata", tn::JsonValue::string(fmt::format("{}/{}.metadata.json", slug, slug))},
        {"chapters_youtube_ok", *metadata.find("chapters_youtube_ok")},
        {"spoken", copy_or(member_at(report, "narration", "spoken"), tn::JsonValue::null())},
        {"loudness_lufs", copy_or(member_at(report, "audio", "loudness_lufs"), tn::JsonValue::null())},
        {"digest", copy_or(member_of(report, "digest"), tn::JsonValue::null())},
        {"render_seconds", *metadata.find("render_seconds")},
    });
}

}  // namespace

std::string lesson_title(const tn::JsonValue& lesson, std::string_view slug) {
    const tn::JsonValue* title = member_of(lesson, "title");
    // An empty text is still a text and is kept; the slug stands in only for a missing or mistyped
    // title.
    return title != nullptr && title->is_string() ? title->as_string() : std::string(slug);
}

std::string build_lesson_description(std::string_view description, std::string_view chapters,
                                     bool chapters_acceptable, std::string_view footer) {
    std::string text(trim_white(description));
    // Both conditions are needed, otherwise the heading could stand over nothing. "Intro." with
    // the chapters "0:00 Start\n" and the footer "Bye" gives "Intro.\n\nChapters\n0:00
    // Start\n\nBye".
    if (chapters_acceptable && !trim_white(chapters).empty()) {
        text += "\n\nChapters\n";
        text += trim_white_end(chapters);
    }
    if (const std::string_view trimmed = trim_white(footer); !trimmed.empty()) {
        text += "\n\n";
        text += trimmed;
    }
    return text;
}

tn::JsonValue file_entry(const std::filesystem::path& lesson_folder, const std::string& name) {
    std::error_code error;
    // The error_code overload gives false when the lookup itself fails, so that also ends as null.
    // A folder of this name counts as present.
    if (std::filesystem::exists(lesson_folder / name, error)) return tn::JsonValue::string(name);
    return tn::JsonValue::null();
}

double render_seconds(std::chrono::nanoseconds run_time) {
    // Whole seconds and the remainder are converted separately, so a long run does not lose
    // precision in one large nanosecond count. 12 s and 360 ms become 12.36, then 123.6, 124 and
    // 12.4.
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(run_time);
    const double seconds =
        static_cast<double>(whole.count()) + static_cast<double>((run_time - whole).count()) / 1e9;
    return std::round(seconds * 10) / 10;
}

tn::Result<tn::JsonValue, std::string> write_lesson_material(
    const tn::JsonValue& course, const tn::JsonValue& lesson, const std::string& slug,
    const std::filesystem::path& lesson_folder, LessonPlace place, const LessonRecording& recording) {
    const tn::JsonValue written = metadata(course, lesson, slug, lesson_folder, place, recording);
    const std::filesystem::path path = lesson_folder / (slug + ".metadata.json");
    // The summary is returned only once the file is saved, so the "metadata" path in it names a
    // file that was written.
    if (auto saved = write_text_file(path, tn::json_pretty(written) + "\n"); !saved)
        return tn::unexpected(write_error_message(path, saved.error()));
    return summary(written, slug, recording);
}

}  // namespace torven
