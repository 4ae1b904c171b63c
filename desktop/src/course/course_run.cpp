// A lesson whose slug an earlier lesson of this run already took is failed
// before it starts: the two would share one folder, and the later would replace
// the earlier's video while the summary still listed both.
#include "course/course_run.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <system_error>

#include "action/action_args.hpp"
#include "automation/automation_run.hpp"
#include "course/course_members.hpp"
#include "course/lesson_run.hpp"
#include "course/lesson_slug.hpp"
#include "platform/files.hpp"
#include "record/side_files.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

// Runs the chosen lessons of a course file in list order and reports them as JSON lines, a
// course.json summary and an exit status. run_course reads and checks the document and makes the
// output folder, and a failure up to there gives status 2. It then hands each lesson to run_lesson
// and gathers the outcomes in results and all_rendered, from which the summary, the total and the
// status are built. A failed lesson does not stop the ones after it.
constexpr int status_failed = 1;
constexpr int status_not_started = 2;

// Flushed after each line because stdout is normally block buffered when it goes to a pipe, and a
// reader would otherwise see the progress late.
void write_line(std::FILE* stream, std::string_view text) {
    const std::string line = std::string(text) + '\n';
    (void)std::fwrite(line.data(), 1, line.size(), stream);
    (void)std::fflush(stream);
}

std::filesystem::path canonical_or_as_written(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code overload does not throw; a folder that cannot be resolved is used as it was
    // written.
    std::filesystem::path canonical = std::filesystem::canonical(folder, error);
    return error ? folder : canonical;
}

// The course file's own folder; empty for a bare file name, so relative paths stay relative.
std::filesystem::path course_folder_of(const std::string& course_path) {
    const std::filesystem::path parent = std::filesystem::path(course_path).parent_path();
    if (parent.empty()) return parent;
    return canonical_or_as_written(parent);
}

tn::Result<tn::JsonValue, std::string> read_course(const std::string& path) {
    auto text = read_whole_file(path);
    if (!text) return tn::unexpected(fmt::format("could not read the course {}: {}", path, text.error()));
    // Checked before parsing, so that a wrongly encoded file is reported as such and not as a JSON
    // error.
    if (!is_valid_utf8(*text))
        return tn::unexpected(fmt::format("could not read the course {}: the file is not UTF-8 text", path));
    auto document = tn::json_parse_described(*text);
    if (!document)
        return tn::unexpected(fmt::format("could not read the course {}: {}", path, document.error()));
    return std::move(*document);
}

std::string lesson_slug_of(const tn::JsonValue& lesson) {
    const tn::JsonValue* id = member_of(lesson, "id");
    // A missing or non-string id is slugified as empty text and not refused here.
    return slugify(id != nullptr && id->is_string() ? id->as_string() : std::string());
}

bool is_chosen(const std::string& slug, const std::vector<std::string>& only_ids) {
    if (only_ids.empty()) return true;
    // Both sides are compared as slugs, so an --only value may be written just as the id stands in
    // the course file.
    return std::ranges::any_of(only_ids, [&](const std::string& id) { return slugify(id) == slug; });
}

// The document must be an object. run_course has made sure of that by finding "lessons" in it.
tn::JsonValue member_or_null(const tn::JsonValue& document, std::string_view key) {
    const tn::JsonValue* member = document.find(key);
    return member != nullptr ? *member : tn::JsonValue::null();
}

}  // namespace

std::vector<std::string> only_lesson_ids(const std::vector<std::string>& arguments) {
    std::vector<std::string> ids;
    // The bound i + 1 skips an "--only" at the very end, which has no value after it. {"--only",
    // "a", "--only", "b"} gives a and b.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--only") ids.push_back(arguments[i + 1]);
    return ids;
}

tn::JsonValue total_seconds(const std::vector<tn::JsonValue>& results) {
    double sum = 0;
    for (const tn::JsonValue& result : results)
        if (const auto seconds =
                tn::json_finite_number(result.is_object() ? result.find("seconds") : nullptr))
            sum += *seconds;
    // 12.3456 becomes 12345.6, rounds to 12346 and is returned as 12.346.
    return tn::JsonValue::number_or_null(std::round(sum * 1000) / 1000);
}

int run_course(const CourseRequest& request) {
    auto document = read_course(request.course_path);
    if (!document) {
        write_line(stderr, document.error());
        return status_not_started;
    }
    const std::filesystem::path course_folder = course_folder_of(request.course_path);
    const tn::JsonValue* listed = document->is_object() ? document->find("lessons") : nullptr;
    if (listed == nullptr || !listed->is_array()) {
        write_line(stderr, fmt::format("{}: the course has no \"lessons\" list", request.course_path));
        return status_not_started;
    }
    const std::vector<tn::JsonValue> lessons = listed->items();
    std::error_code made;
    std::filesystem::create_directories(request.output_folder, made);
    if (made) {
        write_line(stderr, fmt::format("could not make {}: {}", request.output_folder, made.message()));
        return status_not_started;
    }
    // Resolved only after create_directories, since canonical fails on a path that does not exist.
    const std::filesystem::path output_folder = canonical_or_as_written(request.output_folder);

    std::vector<tn::JsonValue> results;
    bool all_rendered = true;
    std::map<std::string, std::size_t> slug_taken_by;
    const LessonChild child{request.program, request.headless};
    for (std::size_t i = 0; i < lessons.size(); ++i) {
        const std::string slug = lesson_slug_of(lessons[i]);
        if (!is_chosen(slug, request.only_ids)) continue;
        // The place counts the whole list, not the chosen part: the third of five lessons is 3 of
        // 5 even when it is the only one run.
        const LessonPlace place{i + 1, lessons.size()};
        // A placeholder that both branches below replace.
        tn::Result<tn::JsonValue, std::string> rendered = tn::unexpected(std::string());
        if (auto taken = slug_taken_by.find(slug); taken != slug_taken_by.end())
            rendered = tn::unexpected(
                fmt::format("lesson {}: lesson {} of this course has the same slug", slug, taken->second));
        else
            rendered = run_lesson(*document, lessons[i], place, course_folder, output_folder, child);
        // emplace keeps an existing entry, so with lessons 2, 4 and 6 on one slug both later
        // errors name lesson 2. The slug stays taken even when the first lesson failed.
        slug_taken_by.emplace(slug, i + 1);
        tn::JsonValue line = tn::JsonValue::object({{"lesson", tn::JsonValue::string(slug)}});
        line.append_member("ok", tn::JsonValue::boolean(rendered.has_value()));
        if (rendered) {
            // The copy for the summary must be taken first, because the next line moves the value
            // away.
            results.push_back(*rendered);
            line.append_member("result", std::move(*rendered));
        } else {
            all_rendered = false;
            line.append_member("error", tn::JsonValue::string(rendered.error()));
        }
        write_line(stdout, tn::json_compact(line));
    }

    const tn::JsonValue total = total_seconds(results);
    const tn::JsonValue summary =
        tn::JsonValue::object({{"course", member_or_null(*document, "course")},
                               {"description", member_or_null(*document, "description")},
                               {"lessons", tn::JsonValue::array(results)},
                               {"total_seconds", total},
                               {"ok", tn::JsonValue::boolean(all_rendered)}});
    const std::filesystem::path summary_path = output_folder / "course.json";
    // Kept apart from all_rendered: the "ok" inside course.json is fixed before the file is
    // written, while the closing line and the status also count a failed write.
    bool ok = all_rendered;
    if (auto written = write_text_file(summary_path, tn::json_pretty(summary) + "\n"); !written) {
        write_line(stderr, write_error_message(summary_path, written.error()));
        ok = false;
    }
    // "lessons" here is the number of lessons rendered, not the length of the course's list.
    write_line(stdout, tn::json_compact(tn::JsonValue::object(
                           {{"done", tn::JsonValue::boolean(true)},
                            {"lessons", tn::JsonValue::number(static_cast<std::int64_t>(results.size()))},
                            {"total_seconds", total},
                            {"ok", tn::JsonValue::boolean(ok)}})));
    return ok ? 0 : status_failed;
}

}  // namespace torven
