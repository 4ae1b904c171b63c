// The log is created before the child starts and a child without an output
// pipe is killed and reaped: a lesson that fails at either point must not leave
// its child running into the next lesson.
#include "course/lesson_run.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>

#include "automation/automation_run.hpp"
#include "course/course_members.hpp"
#include "course/lesson_pictures.hpp"
#include "course/lesson_script.hpp"
#include "platform/arguments.hpp"
#include "platform/child_process.hpp"
#include "platform/files.hpp"
#include "record/recorder.hpp"
#include "record/side_files.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using Clock = std::chrono::steady_clock;

// A read size only: a line may be longer, and it is kept whole.
constexpr std::size_t read_bytes = 8192;

// A unique_ptr calls its deleter only for a non-null pointer, so a failed fopen in create_log
// never gets as far as fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { (void)std::fclose(file); }
};
using LogFile = std::unique_ptr<std::FILE, FileCloser>;

std::string system_text(int error) {
    return std::generic_category().message(error);
}

// Each line is logged before it is looked at, bad bytes replaced so that the
// rest of the log still reads.
class LogLines {
  public:
    // Both the log and the watch are borrowed, so they must outlive this object. The caller still
    // closes the log.
    LogLines(std::FILE* log, LessonLogWatch& watch) : log_(log), watch_(watch) {}
    void take(std::string_view bytes) {
        // A read may end in the middle of a line, so the unfinished tail waits here for the next
        // read. After `{"ok":` and then `true}` with a newline and `{"st`, one whole line has been
        // handed on and `{"st` is left pending.
        pending_.append(bytes);
        std::size_t begin = 0;
        for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n', begin)) {
            line(std::string_view(pending_).substr(begin, end - begin));
            begin = end + 1;
        }
        // Erased once, after the loop: the views given to line() point into pending_, and begin
        // and end are offsets into it, so removing bytes earlier would shift both.
        pending_.erase(0, begin);
    }
    // The child's last line may come without a newline. It is still logged and watched, since it
    // could be the one that carries the report.
    void finish() {
        if (!pending_.empty()) line(pending_);
        pending_.clear();
    }

  private:
    void line(std::string_view raw) {
        if (raw.ends_with('\r')) raw.remove_suffix(1);
        // The newline goes in with the text so that both reach the file in one write. The flush
        // after it puts each line in the file while the child is still running.
        const std::string text = valid_utf8(raw) + '\n';
        (void)std::fwrite(text.data(), 1, text.size(), log_);
        (void)std::fflush(log_);
        // The watch gets the same repaired text as the log, less the newline added above.
        watch_.take_line(std::string_view(text).substr(0, text.size() - 1));
    }
    std::FILE* log_;
    LessonLogWatch& watch_;
    std::string pending_;
};

tn::Result<void, std::string> write_script(const std::filesystem::path& path, const tn::JsonValue& script) {
    if (auto written = write_text_file(path, tn::json_pretty(script) + "\n"); !written)
        return tn::unexpected(write_error_message(path, written.error()));
    return {};
}

tn::Result<LogFile, std::string> create_log(const std::filesystem::path& path) {
    // "wb" empties the log of an earlier run, which is why clear_lesson_outputs need not list it.
    LogFile log(std::fopen(path.c_str(), "wb"));
    if (!log) return tn::unexpected(write_error_message(path, system_text(errno)));
    return log;
}

double report_seconds(const tn::JsonValue& report) {
    const tn::JsonValue* seconds = member_of(report, "seconds");
    return seconds != nullptr && seconds->is_number() ? tn::json_number_to_double(seconds->number_text())
                                                      : 0.0;
}

// 0 stands for unknown: a missing member, one that is not a number, one that does not convert to a
// whole number, or one that is zero or negative. last_frame_moment answers 0 with none, and
// run_lesson then falls back to the video's length.
std::uint64_t report_count(const tn::JsonValue& report, std::string_view key) {
    const tn::JsonValue* count = member_of(report, key);
    const auto whole =
        count != nullptr && count->is_number() ? tn::json_number_to_i64(count->number_text()) : std::nullopt;
    return whole && *whole > 0 ? static_cast<std::uint64_t>(*whole) : 0;
}

// Without a text of its own the lesson is numbered, as in "Lesson 3 of 12". An empty string in the
// course counts as given and is used.
std::string kicker_of(const tn::JsonValue& lesson, LessonPlace place) {
    const tn::JsonValue* kicker = member_at(lesson, "thumbnail", "kicker");
    if (kicker != nullptr && kicker->is_string()) return kicker->as_string();
    return fmt::format("Lesson {} of {}", place.position, place.count);
}

std::string thumbnail_title(const tn::JsonValue& lesson, const std::string& slug) {
    const tn::JsonValue* title = member_at(lesson, "thumbnail", "title");
    if (title != nullptr && title->is_string()) return title->as_string();
    return lesson_title(lesson, slug);
}

// A child that ended badly is still a value here, not an error; run_lesson judges the watch and
// the status together.
struct ChildRun {
    LessonLogWatch watch;
    ExitStatus status;
};

// Starts the child, logs its output line by line, waits for its end.
tn::Result<ChildRun, std::string> play_script(const std::string& program,
                                              const std::vector<std::string>& arguments, std::FILE* log) {
    ChildSpec spec;
    spec.argv.push_back(program);
    spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
    spec.input = ChildStream::Null;
    spec.output = ChildStream::Pipe;
    // Only the standard output is piped, so what the child writes to its error stream goes where
    // this program's own does and is not in the lesson log.
    spec.error = ChildStream::Inherit;
    auto child = ChildProcess::start(spec);
    if (!child) return tn::unexpected(fmt::format("could not run the lesson's script: {}", child.error()));
    if (!child->has_output()) {
        child->kill_now();
        return tn::unexpected(std::string("no output"));
    }
    // Declared before lines, which writes into run.watch through a reference until finish() has
    // run.
    ChildRun run;
    LogLines lines(log, run.watch);
    char buffer[read_bytes];
    for (;;) {
        auto got = child->read_output(buffer, sizeof buffer);
        // A failed read ends the loop just as the end of the output does. Whether the lesson
        // succeeded is then decided by the report and the exit status.
        if (!got || *got == 0) break;
        lines.take(std::string_view(buffer, *got));
    }
    lines.finish();
    // Waited for only after the output has been read to its end: a child blocked on a full pipe
    // would never exit.
    auto ended = child->wait();
    if (!ended) return tn::unexpected(fmt::format("the lesson's script: {}", ended.error()));
    run.status = *ended;
    return run;
}

}  // namespace

void LessonLogWatch::take_line(std::string_view line) {
    // The child may print lines that are not JSON objects. They are already in the log and mean
    // nothing to the watch.
    const auto value = tn::json_parse(line);
    if (!value || !value->is_object()) return;
    if (const tn::JsonValue* recording = value->find("recording");
        recording != nullptr && member_of(*recording, "frames") != nullptr)
        report = *recording;
    const tn::JsonValue* ok = value->find("ok");
    // The first failure is kept, because later ones may only follow from it. A line counts as
    // failed only when "ok" is there and is false, not when it is missing.
    if (failure_note || ok == nullptr || !ok->is_bool() || ok->as_bool()) return;
    const tn::JsonValue* step = value->find("step");
    // For step 3, action "click" and error "not found" this gives "step 3: click (not found)".
    failure_note =
        fmt::format("step {}: {} ({})", step != nullptr ? tn::json_compact(*step) : "null",
                    tn::json_string_member(*value, "action"), tn::json_string_member(*value, "error"));
}

std::vector<std::string> lesson_child_arguments(const std::filesystem::path& script,
                                                const std::filesystem::path& lesson_folder, bool headless) {
    std::vector<std::string> arguments = {"--script", script.string(), "--out", lesson_folder.string()};
    if (headless) arguments.emplace_back("--headless");
    return arguments;
}

double thumbnail_moment(const tn::JsonValue& lesson, double video_seconds) {
    const tn::JsonValue* at = member_at(lesson, "thumbnail", "at");
    const double moment =
        at != nullptr && at->is_number() ? tn::json_number_to_double(at->number_text()) : 0.4 * video_seconds;
    // For 100 s the default is 40 s, and an asked 250 becomes 99.9. For a video of 0.05 s the max
    // keeps the upper bound at 0, as std::clamp needs a range that is not reversed.
    const double last = std::max(0.0, video_seconds - 0.1);
    return std::clamp(moment, 0.0, last);
}

void clear_lesson_outputs(const std::filesystem::path& lesson_folder, const std::string& slug) {
    const std::filesystem::path video = lesson_folder / (slug + ".mp4");
    // A file that is not there is no error, and other failures to remove are passed over too, so
    // clearing never stops a lesson.
    std::error_code ignored;
    for (std::string_view suffix : {".mp4", ".srt", ".vtt", ".chapters.txt", ".narration.txt",
                                    ".narration.wav", ".thumbnail.png", ".contact.png", ".metadata.json"})
        std::filesystem::remove(lesson_folder / (slug + std::string(suffix)), ignored);
    std::filesystem::remove_all(frames_folder_for(video), ignored);
}

tn::Result<tn::JsonValue, std::string> run_lesson(const tn::JsonValue& course, const tn::JsonValue& lesson,
                                                  LessonPlace place,
                                                  const std::filesystem::path& course_folder,
                                                  const std::filesystem::path& output_folder,
                                                  const LessonChild& child) {
    // Assembled before anything on disk is touched, so a lesson with a bad script leaves its
    // earlier outputs in place.
    TN_TRY(const LessonScript assembled,
           assemble_lesson_script(course, lesson, course_folder, output_folder));
    const std::string& slug = assembled.slug;
    const std::filesystem::path folder = output_folder / slug;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // The error code is checked and not the returned bool, which is also false when the folder
    // already exists.
    if (made) return tn::unexpected(fmt::format("could not make {}: {}", folder.string(), made.message()));
    const std::filesystem::path script = folder / (slug + ".script.json");
    TN_TRY(write_script(script, assembled.script));
    std::string program = child.program;
    if (program.empty()) {
        auto own = own_program_path();
        if (!own) return tn::unexpected(fmt::format("where is this program? {}", own.error()));
        program = std::move(*own);
    }
    // Comes after the steps above that can fail and before the child starts, so that it cannot
    // delete what the child writes.
    clear_lesson_outputs(folder, slug);
    const std::filesystem::path log_path = folder / (slug + ".log.jsonl");
    TN_TRY(LogFile log, create_log(log_path));

    const Clock::time_point started = Clock::now();
    TN_TRY(const ChildRun run,
           play_script(program, lesson_child_arguments(script, folder, child.headless), log.get()));
    log.reset();
    // Asked before the exit status, since it names the step that failed. It fails the lesson even
    // if the child exited with success.
    if (run.watch.failure_note)
        return tn::unexpected(
            fmt::format("lesson {}: {}; the log is {}", slug, *run.watch.failure_note, log_path.string()));
    // Both are required: a clean exit without a report gives no length or frame count to work
    // from.
    if (!run.status.success() || !run.watch.report)
        return tn::unexpected(fmt::format("lesson {}: the script did not finish ({}); the log is {}", slug,
                                          exit_status_text(run.status), log_path.string()));
    // Taken before the pictures are made, so it covers the child's run and not the ffmpeg work.
    const auto run_time = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - started);

    const LessonRecording recording{*run.watch.report, report_seconds(*run.watch.report), run_time};
    const auto ffmpeg = find_ffmpeg();
    if (!ffmpeg)
        return tn::unexpected(std::string("ffmpeg is needed for a course (thumbnails, contact sheets)"));
    const std::filesystem::path video = folder / (slug + ".mp4");
    // No grab may ask for a moment past the last frame: ffmpeg would find none and write none.
    const double last_frame =
        last_frame_moment(report_count(recording.report, "frames"), report_count(recording.report, "fps"))
            .value_or(recording.seconds);
    // thumbnail_moment stops 0.1 s before the end, which can still be past the last frame's start.
    // With 20 frames at 2 fps that frame starts at 9.5 s, so a moment of 9.9 becomes 9.5.
    TN_TRY(make_thumbnail(*ffmpeg, video, std::min(thumbnail_moment(lesson, recording.seconds), last_frame),
                          thumbnail_title(lesson, slug), kicker_of(lesson, place), folder,
                          folder / (slug + ".thumbnail.png")));
    TN_TRY(make_contact_sheet(*ffmpeg, video, recording.seconds, last_frame, folder,
                              folder / (slug + ".contact.png")));
    return write_lesson_material(course, lesson, slug, folder, place, recording);
}

}  // namespace torven
