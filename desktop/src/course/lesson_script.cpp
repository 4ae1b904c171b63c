// Each side's narration paths are resolved against its own folder before the
// two are merged: a relative voice in the defaults is the course folder's, one
// in a lesson's script file that file's folder's.
#include "course/lesson_script.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <array>

#include "action/action_args.hpp"
#include "course/course_members.hpp"
#include "course/lesson_slug.hpp"
#include "platform/arguments.hpp"
#include "platform/files.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

// Each of these is taken whole from one side, the script's before the defaults'; they are not
// merged member by member.
constexpr std::array<std::string_view, 4> window_settings = {"size", "theme", "renderer", "scale"};
// The narration members that hold paths. resolve_narration_paths leaves the others as written, so
// a new path setting has to be added here to be resolved.
constexpr std::array<std::string_view, 4> narration_path_members = {"piper", "voice", "pronunciations",
                                                                    "cache"};

tn::JsonValue member_or_empty_object(const tn::JsonValue& value, std::string_view key) {
    const tn::JsonValue* member = member_of(value, key);
    return member != nullptr ? *member : tn::JsonValue::object({});
}

// The lesson's own script and the folder its relative paths are written against.
struct SourceScript {
    // For steps written in the course itself this holds "steps" and nothing else.
    tn::JsonValue script;
    std::filesystem::path folder;
};

tn::Result<SourceScript, std::string> read_script_file(const std::string& slug,
                                                       const std::filesystem::path& course_folder,
                                                       const std::string& named) {
    const std::string path = resolve_against(course_folder, named);
    auto text = read_whole_file(path);
    if (!text)
        return tn::unexpected(fmt::format("lesson {}: could not read {}: {}", slug, path, text.error()));
    // Checked before parsing, so that a file in another encoding gets this message and not one
    // about JSON syntax.
    if (!is_valid_utf8(*text))
        return tn::unexpected(
            fmt::format("lesson {}: could not read {}: the file is not UTF-8 text", slug, path));
    auto parsed = tn::json_parse_described(*text);
    if (!parsed) return tn::unexpected(fmt::format("lesson {}: {}: {}", slug, path, parsed.error()));
    // A file may be just the list of steps; it is wrapped so that the rest of the code meets one
    // shape.
    tn::JsonValue script =
        parsed->is_array() ? tn::JsonValue::object({{"steps", std::move(*parsed)}}) : std::move(*parsed);
    // With the course in /c and the script named "a/intro.json" the folder is /c/a, so a voice
    // "v.onnx" in that script becomes /c/a/v.onnx.
    return SourceScript{std::move(script), std::filesystem::path(path).parent_path()};
}

tn::Result<SourceScript, std::string> source_script(const std::string& slug, const tn::JsonValue& lesson,
                                                    const std::filesystem::path& course_folder) {
    // A lesson with both members is played from the file, and its "steps" are not looked at. A
    // "script" that is not a string is passed over.
    if (const tn::JsonValue* named = member_of(lesson, "script"); named != nullptr && named->is_string())
        return read_script_file(slug, course_folder, named->as_string());
    // Only the steps are carried over, so such a lesson gets its window, record and narration
    // settings from the defaults.
    if (const tn::JsonValue* steps = member_of(lesson, "steps"); steps != nullptr && steps->is_array())
        return SourceScript{tn::JsonValue::object({{"steps", *steps}}), course_folder};
    return tn::unexpected(fmt::format("lesson {}: give \"script\" (a file) or \"steps\" (a list)", slug));
}

// The defaults' record with the script's own laid over it, always filming into the lesson's video.
tn::JsonValue record_settings(const tn::JsonValue& defaults, const tn::JsonValue& script,
                              const std::string& slug) {
    // A "record" in the script that is not an object counts as an empty one, which leaves the
    // defaults' settings standing.
    const tn::JsonValue* own = member_of(script, "record");
    tn::JsonValue record =
        merge_objects(member_or_empty_object(defaults, "record"),
                      own != nullptr && own->is_object() ? *own : tn::JsonValue::object({}));
    // Laid on last, so a "file" from either side gives way to the slug's name. run_lesson looks
    // for the video under exactly that name.
    return merge_objects(record, tn::JsonValue::object({{"file", tn::JsonValue::string(slug + ".mp4")}}));
}

tn::JsonValue narration_settings(const tn::JsonValue& defaults, const SourceScript& source,
                                 const std::filesystem::path& course_folder,
                                 const std::filesystem::path& output_folder) {
    tn::JsonValue narration = merge_objects(
        resolve_narration_paths(member_or_empty_object(defaults, "narration"), course_folder),
        resolve_narration_paths(member_or_empty_object(source.script, "narration"), source.folder));
    // Used only when neither side names a cache. The folder hangs on the output folder and not on
    // the lesson, so all lessons of a course share it.
    if (narration.find("cache") == nullptr)
        narration.append_member("cache", tn::JsonValue::string(shared_clip_cache(output_folder).string()));
    return narration;
}

}  // namespace

std::string resolve_against(const std::filesystem::path& folder, std::string_view path) {
    const std::filesystem::path written(path);
    if (written.is_absolute()) return std::string(path);
    // The joined path goes into JSON text, hence the repair of bad bytes. The join does not tidy
    // the path: "../v" against /c stays /c/../v.
    return valid_utf8((folder / written).string());
}

tn::JsonValue resolve_narration_paths(const tn::JsonValue& narration, const std::filesystem::path& folder) {
    // Anything but an object comes back as it is, as does a path member below whose value is not a
    // string.
    if (!narration.is_object()) return narration;
    std::vector<tn::JsonMember> members = narration.members();
    for (tn::JsonMember& member : members) {
        const bool is_path =
            std::ranges::find(narration_path_members, member.key) != narration_path_members.end();
        if (is_path && member.value.is_string())
            member.value = tn::JsonValue::string(resolve_against(folder, member.value.as_string()));
    }
    return tn::JsonValue::object(std::move(members));
}

std::filesystem::path shared_clip_cache(const std::filesystem::path& output_folder) {
    return output_folder / "tts-cache";
}

tn::Result<LessonScript, std::string> assemble_lesson_script(const tn::JsonValue& course,
                                                             const tn::JsonValue& lesson,
                                                             const std::filesystem::path& course_folder,
                                                             const std::filesystem::path& output_folder) {
    const tn::JsonValue* id = member_of(lesson, "id");
    // Checked first because the slug made from it appears in every later message and in the
    // video's name. An "id" of another type is reported as missing.
    if (id == nullptr || !id->is_string()) return tn::unexpected(std::string("a lesson has no \"id\""));
    const std::string slug = slugify(id->as_string());
    const tn::JsonValue* given_defaults = member_of(course, "defaults");
    const tn::JsonValue defaults = given_defaults != nullptr ? *given_defaults : tn::JsonValue::object({});
    TN_TRY(const SourceScript source, source_script(slug, lesson, course_folder));

    // Built up from nothing, so a top-level member of the source that is not copied below does not
    // reach the child.
    tn::JsonValue script = tn::JsonValue::object({});
    for (std::string_view key : window_settings) {
        const tn::JsonValue* value = member_of(source.script, key);
        // With a size and a theme in the defaults and only a theme in the script, the result has
        // the defaults' size and the script's theme. A setting that neither side gives is left
        // out.
        if (value == nullptr) value = member_of(defaults, key);
        if (value != nullptr) script.append_member(std::string(key), *value);
    }
    script.append_member("record", record_settings(defaults, source.script, slug));
    script.append_member("narration", narration_settings(defaults, source, course_folder, output_folder));
    const tn::JsonValue* steps = member_of(source.script, "steps");
    // Only a script file can get here without steps, as source_script puts them in for a lesson
    // that lists its own.
    if (steps == nullptr) return tn::unexpected(fmt::format("lesson {}: the script has no \"steps\"", slug));
    script.append_member("steps", *steps);
    return LessonScript{slug, std::move(script)};
}

}  // namespace torven
