// The built torven in course mode, as a user runs it: a two-lesson course
// rendered headless and every file of its lesson folders checked (ffprobe for
// the videos, the pictures decoded), then the courses that fail and how.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "child_process.hpp"
#include "figures/figure_raster.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven_test;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Fixed paths, not a search of PATH: probe starts /usr/bin/ffprobe by that same path.
bool has_ffmpeg() {
    return fs::exists("/usr/bin/ffmpeg") && fs::exists("/usr/bin/ffprobe");
}

// A macro because GTEST_SKIP returns from the function it stands in. Inside a helper it would
// leave only the helper and the test would go on, so this belongs directly in the test body.
#define TN_NEED_FFMPEG() \
    if (!has_ffmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are missing: run scripts/install-deps"

// Throws on text that is not JSON, which GoogleTest reports as a failure of the running test, so
// callers can use the value without checking it.
tn::JsonValue json_file(const fs::path& file) {
    auto value = tn::json_parse(read_text(file));
    if (!value) throw std::runtime_error("not JSON: " + file.string());
    return *value;
}

// Strings keep their quotes in this form, so expected texts have to carry them too. "(none)" is
// not valid JSON and so cannot be mistaken for the text of a real value.
std::string compact(const tn::JsonValue* value) {
    return value != nullptr ? tn::json_compact(*value) : "(none)";
}

// The folder of one course and the runs made in it. The output folder is deliberately not created
// here: CourseThatCannotStart checks that a refused course leaves none behind.
struct Course {
    fs::path folder = fresh_folder("course");
    fs::path out = folder / "OUT";

    ~Course() { fs::remove_all(folder); }

    Finished run(std::vector<std::string> extra = {}, EnvChanges env = {},
                 const std::string& file = "c.json") {
        std::vector<std::string> args = {"--course", (folder / file).string(), "--out", out.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.emplace_back("--headless");
        fs::create_directories(folder / "data");
        // emplace keeps an entry that is already there, so what a test passes in env wins over all
        // the defaults below. CrashedLessonGivesItsSignal relies on this: its TORVEN_CRASH_TEST
        // stays "native" although the loop offers the same name without a value.
        env.emplace("LOCALAPPDATA", (folder / "data").string());
        for (const char* name :
             {"APPDATA", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TORVEN_FRAME_RECORD",
              "TORVEN_FFMPEG", "TORVEN_CRASH_TEST", "TORVEN_PIPER", "TORVEN_PIPER_VOICE", "TORVEN_TTS_CACHE"})
            env.emplace(name, std::nullopt);
        env.emplace("TORVEN_RENDERER", "opengl");
        auto done = run_to_end(torven_program(), args, env, folder, milliseconds(600000));
        // A run without a result becomes status -1, which no test expects, with the reason in err
        // where the failure messages print it.
        if (!done) return Finished{-1, "", "the course did not end"};
        return *done;
    }
};

// The course of the two-lesson run. The narrated form speaks through the tests' stand-in for
// piper, named relative to the course folder as the voice is.
std::string two_lesson_course(bool narrated) {
    // The text goes through fmt::format, so each brace of the JSON is doubled and the one single
    // pair takes the narrate step. That step brings its own trailing comma, which keeps the list
    // valid both with it and without it.
    return fmt::format(
        R"({{"course": "Circuits", "description": "Two short lessons", "footer": "Made with TORVEN",
 "defaults": {{"size": "1280x800", "theme": "light", "narration": {{"piper": "piper-stand-in", "voice": "voice.onnx"}}}},
 "lessons": [
  {{"id": "Ohm's law", "title": "Ohm's law", "description": " The divider, step by step. ", "steps": [
    "open electrical_engineering/voltage_divider",
    {}
    {{"action": "caption", "text": "Two resistors share the source voltage.", "seconds": 2}},
    "chapter Inputs", "wait 1000", "chapter Answer", "wait 1000", "chapter Figures", "wait 1000"]}},
  {{"id": "divider", "script": "lessons/divider.json"}}]}})",
        narrated ? R"({"action": "narrate", "text": "A divider of two resistors."},)" : "");
}

// The rate of 24 is set here while the other lesson sets none, so the two videos must come out at
// different rates. This text is not formatted, so its braces are single.
constexpr std::string_view divider_lesson =
    R"({"record": {"fps": 24}, "narration": {"pronunciations": "words.json"},
 "steps": ["open electrical_engineering/voltage_divider", "chapter Result",
           {"action": "caption", "text": "The output is 8 V.", "seconds": 1}, "wait 1000"]})";
constexpr std::string_view narrated_divider_lesson =
    R"({"record": {"fps": 24}, "narration": {"pronunciations": "words.json"},
 "steps": ["open electrical_engineering/voltage_divider", "chapter Result", "narrate The output is 8 V across 2 kohm.",
           "wait 500"]})";

// Lays out the files so that relative names have different bases: words.json lies beside the
// lesson script in lessons, while the voice and the speech program lie beside the course.
// check_two_lesson_run then compares the full paths made from them.
void write_two_lesson_course(const Course& course, bool narrated) {
    write_file(course.folder / "c.json", two_lesson_course(narrated));
    write_file(course.folder / "lessons" / "divider.json",
               narrated ? narrated_divider_lesson : divider_lesson);
    write_file(course.folder / "lessons" / "words.json", R"({"kohm": "kilo-ohm"})");
    write_file(course.folder / "voice.onnx", "");
    // The tests' one speech stand-in does the speaking: it starts espeak-ng as the sanitizers allow.
    write_file(course.folder / "piper-stand-in",
               fmt::format("#!/bin/sh\nexec '{}' \"$@\"\n", speech_stand_in()));
    fs::permissions(course.folder / "piper-stand-in", fs::perms::owner_all);
}

// Kept as the texts that ffprobe prints, the rate being a fraction such as "30/1". A field that
// was not found stays empty and fails its comparison.
struct Probe {
    std::string video_frames, rate, audio_codec;
};

// With -count_frames ffprobe reads through the video and counts, so nb_read_frames is the number
// of frames really there and not a figure taken from the header.
Probe probe(const fs::path& video, const fs::path& folder) {
    auto done = run_to_end(
        "/usr/bin/ffprobe",
        {"-v", "error", "-count_frames", "-show_entries",
         "stream=codec_type,codec_name,r_frame_rate,nb_read_frames", "-of", "json", video.string()},
        {}, folder, milliseconds(120000));
    Probe p;
    auto json = done ? tn::json_parse(done->out) : std::nullopt;
    // No result, output that is not JSON or a missing stream list all give the empty Probe, and
    // the caller's comparisons report it.
    if (!json || json->find("streams") == nullptr) return p;
    for (const tn::JsonValue& stream : json->find("streams")->items()) {
        // Whatever is not video is taken as the audio stream; a file without one leaves
        // audio_codec empty.
        if (tn::json_string_member(stream, "codec_type") == "video") {
            p.video_frames = tn::json_string_member(stream, "nb_read_frames");
            p.rate = tn::json_string_member(stream, "r_frame_rate");
        } else {
            p.audio_codec = tn::json_string_member(stream, "codec_name");
        }
    }
    return p;
}

// A file that cannot be decoded gives a default raster, so the size has to be compared before any
// pixel is read.
torven::FigureRaster picture(const fs::path& file) {
    return torven::decode_png(read_text(file)).value_or(torven::FigureRaster{});
}

// Rows follow one another with four bytes per pixel, of which the fourth is ignored. In a sheet
// 2360 wide, the pixel (2, 2) starts at (2 * 2360 + 2) * 4 = 18888. There is no range check: the
// point must lie inside the picture. The widening to size_t comes before the multiplication so
// that it cannot overflow in 32 bits.
std::array<int, 3> rgb_at(const torven::FigureRaster& p, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{y} * p.width + x) * 4;
    return {p.pixels[at], p.pixels[at + 1], p.pixels[at + 2]};
}

// The recording report of the lesson's log: the last "recording" with "frames".
tn::JsonValue report_in_log(const fs::path& log) {
    tn::JsonValue report = tn::JsonValue::null();
    for (const std::string& line : lines_of(read_text(log))) {
        auto value = tn::json_parse(line);
        // Lines that are not JSON objects are passed over. The pointer leads into value, which
        // lives for one turn of the loop, so a match is copied into report.
        const tn::JsonValue* recording = value && value->is_object() ? value->find("recording") : nullptr;
        if (recording != nullptr && recording->is_object() && recording->find("frames") != nullptr)
            report = *recording;
    }
    // Still null when no line matched; the caller has to check for an object before looking
    // anything up.
    return report;
}

// The slug names both the folder and the start of each file name in it. out has to be the
// canonical path, since it is compared as text with paths the program wrote. The ASSERTs end only
// this check, so the next lesson is still examined.
void check_lesson_folder(const fs::path& out, const std::string& slug, std::string_view rate, bool narrated) {
    SCOPED_TRACE(slug);
    const fs::path folder = out / slug;
    const tn::JsonValue script = json_file(folder / (slug + ".script.json"));
    EXPECT_EQ(compact(script.find("record")->find("file")), fmt::format("\"{}.mp4\"", slug));
    // The speech cache lies directly in the output folder, so the lessons share one, and the
    // script names it even when nothing is narrated.
    EXPECT_EQ(compact(script.find("narration")->find("cache")),
              fmt::format("\"{}/tts-cache\"", out.string()));

    const std::vector<std::string> log = lines_of(read_text(folder / (slug + ".log.jsonl")));
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(log.back().starts_with(R"({"done":true,)")) << log.back();
    const tn::JsonValue report = report_in_log(folder / (slug + ".log.jsonl"));
    ASSERT_TRUE(report.is_object());

    const Probe p = probe(folder / (slug + ".mp4"), folder);
    // The frames counted in the file must match the number the recording reported. Both are plain
    // digits: a JSON number has no quotes in its compact form.
    EXPECT_EQ(p.video_frames, compact(report.find("frames")));
    EXPECT_EQ(p.rate, rate);
    if (narrated) {
        EXPECT_EQ(p.audio_codec, "aac");
    }
    // The narration text is required only of a narrated lesson; without narration its presence or
    // absence is not judged.
    for (std::string_view side : {".srt", ".vtt", ".chapters.txt", ".narration.txt"})
        if (narrated || side != ".narration.txt") {
            EXPECT_TRUE(fs::exists(folder / (slug + std::string(side)))) << side;
        }

    const torven::FigureRaster thumbnail = picture(folder / (slug + ".thumbnail.png"));
    EXPECT_EQ(fmt::format("{}x{}", thumbnail.width, thumbnail.height), "1280x720");
    const torven::FigureRaster sheet = picture(folder / (slug + ".contact.png"));
    // An ASSERT, because the points below are only inside the picture when it has this size.
    ASSERT_EQ(fmt::format("{}x{}", sheet.width, sheet.height), "2360x1024");
    const std::array<int, 3> gap = {11, 11, 16};
    // These points must show exactly the background colour; the first and the last lie close to
    // opposite corners. The two points tested after them must differ from it, which shows that
    // something is drawn there, not what it is.
    for (auto [x, y] :
         {std::pair{2u, 2u}, std::pair{394u, 100u}, std::pair{100u, 230u}, std::pair{2355u, 1020u}})
        EXPECT_EQ(rgb_at(sheet, x, y), gap) << x << "," << y;
    for (auto [x, y] : {std::pair{200u, 116u}, std::pair{2160u, 878u}}) EXPECT_NE(rgb_at(sheet, x, y), gap);

    const tn::JsonValue metadata = json_file(folder / (slug + ".metadata.json"));
    // Each entry must name a file as a string. Only narration_script may be something else, and
    // only when the lesson has no narration.
    for (const tn::JsonMember& file : metadata.find("files")->members())
        if (narrated || file.key != "narration_script") {
            EXPECT_TRUE(file.value.is_string()) << file.key;
        }
    EXPECT_EQ(compact(metadata.find("thumbnail_bytes")),
              std::to_string(fs::file_size(folder / (slug + ".thumbnail.png"))));
    // The metadata has to repeat the recording's own figures digit for digit, so the texts are
    // compared and no rounding is allowed for.
    for (std::string_view key : {"width", "height", "fps", "frames", "digest"})
        EXPECT_EQ(compact(metadata.find("video")->find(key)), compact(report.find(key))) << key;
    EXPECT_EQ(compact(metadata.find("made_with")), "\"TORVEN Electrical Engineering 1.5.0\"");
}

void check_two_lesson_run(const Course& course, const Finished& done, bool narrated) {
    // Stops here when the run failed, so that its output is shown instead of a series of errors
    // about files that do not exist.
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const std::vector<std::string> lines = lines_of(done.out);
    // One line for each lesson in course order, then the closing line.
    ASSERT_EQ(lines.size(), 3u) << done.out;
    // The id "Ohm's law" has become lower case, with hyphens for the apostrophe and the space.
    EXPECT_TRUE(lines[0].starts_with(R"({"lesson":"ohm-s-law","ok":true,"result":{"id":"ohm-s-law",)"))
        << lines[0];
    EXPECT_TRUE(lines[1].starts_with(R"({"lesson":"divider","ok":true,"result":{"id":"divider",)"))
        << lines[1];
    // canonical resolves symbolic links, as the paths reported by the program are resolved, and it
    // fails for a path that does not exist. It can therefore only come after the run.
    const fs::path out = fs::canonical(course.out);
    check_lesson_folder(out, "ohm-s-law", "30/1", narrated);
    check_lesson_folder(out, "divider", "24/1", narrated);

    const tn::JsonValue divider_script = json_file(out / "divider" / "divider.script.json");
    const fs::path course_folder = fs::canonical(course.folder);
    // The lesson's narration is merged from two places: piper and voice come from the course
    // defaults and are resolved against the course folder, pronunciations comes from the lesson
    // script and is resolved against lessons. In the pattern {0} is the course folder and {1} the
    // output folder.
    EXPECT_EQ(
        compact(divider_script.find("narration")),
        fmt::format(
            R"({{"piper":"{0}/piper-stand-in","voice":"{0}/voice.onnx","pronunciations":"{0}/lessons/words.json","cache":"{1}/tts-cache"}})",
            course_folder.string(), out.string()));
    // The lesson script gives no size, so this one comes from the course defaults.
    EXPECT_EQ(compact(divider_script.find("size")), "\"1280x800\"");

    const tn::JsonValue summary = json_file(out / "course.json");
    std::vector<std::string> keys;
    for (const tn::JsonMember& member : summary.members()) keys.push_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"course", "description", "lessons", "total_seconds", "ok"}));
    double sum = 0;
    for (const tn::JsonValue& lesson : summary.find("lessons")->items())
        sum += tn::json_number_to_double(lesson.find("seconds")->number_text());
    // Rounded to thousandths so that the noise of adding doubles does not show: 0.1 + 0.2 gives
    // 0.30000000000000004, which becomes 300 and then 0.3. The summary and the closing line must
    // both print this same text.
    const auto total = tn::json_double_text(std::round(sum * 1000) / 1000).value();
    EXPECT_EQ(compact(summary.find("total_seconds")), total);
    EXPECT_EQ(lines[2], fmt::format(R"({{"done":true,"lessons":2,"total_seconds":{},"ok":true}})", total));
}

// Each render has a suite of its own: the sanitizer build runs a suite as one test, with one time limit.
TEST(CourseRender, TwoLessons) {
    TN_NEED_FFMPEG();
    Course course;
    write_two_lesson_course(course, false);
    const Finished done = course.run();
    check_two_lesson_run(course, done, false);
}

// Rendering one lesson alone must not renumber it: divider stays 2 of 2. The output has two lines,
// one for the lesson and the closing one.
TEST(CourseRenderOnly, OneLessonKeepsItsPlace) {
    TN_NEED_FFMPEG();
    Course course;
    write_two_lesson_course(course, false);
    const Finished only = course.run({"--only", "divider"});
    ASSERT_EQ(only.status, 0) << only.out << only.err;
    EXPECT_EQ(lines_of(only.out).size(), 2u) << only.out;
    EXPECT_FALSE(fs::exists(course.out / "ohm-s-law"));
    const tn::JsonValue metadata = json_file(course.out / "divider" / "divider.metadata.json");
    EXPECT_EQ(compact(metadata.find("lesson")) + " of " + compact(metadata.find("of")), "2 of 2");
}

TEST(CourseRenderNarrated, TwoLessons) {
    TN_NEED_FFMPEG();
    Course course;
    write_two_lesson_course(course, true);
    const Finished done = course.run();
    check_two_lesson_run(course, done, true);
    // The folder is looked for only after a narrated run, where speech was really made.
    EXPECT_TRUE(fs::is_directory(course.out / "tts-cache"));
}

// The third step of the first lesson fails. The second lesson must still be rendered, while the
// exit status and the summary report the failure.
TEST(CourseRenderFailure, FailedStepFailsItsLessonOnly) {
    TN_NEED_FFMPEG();
    Course course;
    write_file(course.folder / "c.json", R"({"lessons": [
      {"id": "bad", "steps": ["open electrical_engineering/voltage_divider", "wait 100", "set NOPE 3"]},
      {"id": "good", "steps": ["wait 2000"]}]})");
    const Finished done = course.run();
    EXPECT_EQ(done.status, 1) << done.err;
    const std::vector<std::string> lines = lines_of(done.out);
    ASSERT_EQ(lines.size(), 3u) << done.out;
    const tn::JsonValue failed = tn::json_parse(lines[0]).value();
    const std::string error = tn::json_string_member(failed, "error");
    // Numbered as the lesson gives its steps: the recording's start before them takes no number.
    EXPECT_TRUE(error.starts_with("lesson bad: step 3: set NOPE 3 (")) << error;
    const std::vector<std::string> log = lines_of(read_text(course.out / "bad" / "bad.log.jsonl"));
    // Six lines: the start of the recording, the three steps, one line that is not examined, and
    // the closing line. The start carries no step number, so the failed step is 3 both there and
    // in the error.
    ASSERT_EQ(log.size(), 6u) << read_text(course.out / "bad" / "bad.log.jsonl");
    EXPECT_TRUE(log[0].starts_with(R"({"action":"record start bad.mp4 30","ok":true,)")) << log[0];
    EXPECT_TRUE(log[1].starts_with(R"({"step":1,"action":"open electrical_engineering/voltage_divider",)"))
        << log[1];
    EXPECT_TRUE(log[5].starts_with(R"({"done":true,"step":3,"ok":false})")) << log[5];
    EXPECT_TRUE(error.ends_with(
        fmt::format("); the log is {}/bad/bad.log.jsonl", fs::canonical(course.out).string())))
        << error;
    EXPECT_TRUE(lines[1].starts_with(R"({"lesson":"good","ok":true,)")) << lines[1];
    // lessons counts those that succeeded: 1 of the 2 here.
    EXPECT_TRUE(lines[2].starts_with(R"({"done":true,"lessons":1,)")) << lines[2];
    EXPECT_TRUE(lines[2].ends_with(R"("ok":false})")) << lines[2];
    EXPECT_EQ(compact(json_file(course.out / "course.json").find("ok")), "false");
}

// Status 2 stands for a course that never began, unlike the 1 of a course whose lesson failed.
// Nothing may go to standard output and no output folder may appear.
TEST(CourseMode, CourseThatCannotStart) {
    struct Case {
        std::string_view name, text;  // no text: no file
        std::string_view message;     // {} is the course path; ... ends a prefix
    };
    // The byte 0xFF cannot occur in UTF-8, which is what the third case uses. The last is valid
    // JSON but no object, and gets the same message as a list of the wrong type.
    const Case cases[] = {
        {"a missing course", "", "could not read the course {}: No such file or directory"},
        {"not JSON", "{\"lessons\": [", "could not read the course {}: ..."},
        {"not UTF-8", "{\"course\": \"\xff\"}", "could not read the course {}: the file is not UTF-8 text"},
        {"no lessons list", R"({"lessons": {}})", R"({}: the course has no "lessons" list)"},
        {"an array", R"([{"id": "a"}])", R"({}: the course has no "lessons" list)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Course course;
        if (!c.text.empty()) write_file(course.folder / "c.json", c.text);
        const Finished done = course.run();
        EXPECT_EQ(done.status, 2);
        EXPECT_EQ(done.out, "");
        // fmt::runtime is needed because the pattern comes from the table and is not a
        // compile-time constant.
        std::string expected = fmt::format(fmt::runtime(c.message), (course.folder / "c.json").string());
        if (expected.ends_with("...")) {
            // Takes the three dots off and compares the rest as a prefix, since the parser's own
            // words follow. Counting the line feeds makes sure that the message is still a single
            // line.
            expected.resize(expected.size() - 3);
            EXPECT_TRUE(done.err.starts_with(expected)) << done.err;
            EXPECT_EQ(std::ranges::count(done.err, '\n'), 1) << done.err;
        } else {
            EXPECT_EQ(done.err, expected + "\n");
        }
        EXPECT_FALSE(fs::exists(course.out));
    }
}

TEST(CourseMode, SummaryIsWrittenOrItsFailureSaid) {
    // An empty course succeeds. In the second turn a folder occupies the path of course.json, so
    // only the writing of the summary can fail, and that alone has to turn ok to false and the
    // status to 1.
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "course.json is a folder" : "an empty course");
        Course course;
        write_file(course.folder / "c.json", R"({"course": "C", "lessons": []})");
        if (blocked) fs::create_directories(course.out / "course.json");
        const Finished done = course.run();
        EXPECT_EQ(done.status, blocked ? 1 : 0);
        EXPECT_EQ(done.out, fmt::format(R"({{"done":true,"lessons":0,"total_seconds":0.0,"ok":{}}})"
                                        "\n",
                                        blocked ? "false" : "true"));
        if (blocked) {
            EXPECT_EQ(done.err, fmt::format("could not write {}/course.json: Is a directory\n",
                                            fs::canonical(course.out).string()));
        } else {
            // The exact text of the file: a description that the course does not give is written
            // as null, not left out.
            EXPECT_EQ(
                read_text(course.out / "course.json"),
                "{\n  \"course\": \"C\",\n  \"description\": null,\n  \"lessons\": [],\n  \"total_seconds\": "
                "0.0,\n  \"ok\": true\n}\n");
        }
    }
}

TEST(CourseMode, LogThatCannotBeMadeStartsNoChild) {
    Course course;
    write_file(course.folder / "c.json", R"({"lessons": [{"id": "a", "steps": ["wait 100"]}]})");
    // A folder in the place of the log makes opening it fail before the lesson starts; that no
    // video and no speech cache exist afterwards is the sign that no child ran.
    fs::create_directories(course.out / "a" / "a.log.jsonl");
    const Finished done = course.run();
    EXPECT_EQ(done.status, 1);
    const std::string log = fs::canonical(course.out).string() + "/a/a.log.jsonl";
    EXPECT_EQ(
        lines_of(done.out).at(0),
        fmt::format(R"({{"lesson":"a","ok":false,"error":"could not write {}: Is a directory"}})", log));
    EXPECT_FALSE(fs::exists(course.out / "a" / "a.mp4"));
    EXPECT_FALSE(fs::exists(course.out / "tts-cache"));
}

TEST(CourseMode, CrashedLessonGivesItsSignal) {
    Course course;
    write_file(course.folder / "c.json", R"({"lessons": [{"id": "a", "steps": ["wait 100"]}]})");
    // The variable makes the lesson's process crash, not the course: the course still prints its
    // line, naming the signal and the log, and ends with status 1.
    const Finished done = course.run({}, {{"TORVEN_CRASH_TEST", "native"}});
    EXPECT_EQ(done.status, 1);
    const tn::JsonValue line = tn::json_parse(lines_of(done.out).at(0)).value();
    EXPECT_EQ(
        tn::json_string_member(line, "error"),
        fmt::format("lesson a: the script did not finish (signal: 11 (SIGSEGV)); the log is {}/a/a.log.jsonl",
                    fs::canonical(course.out).string()));
}

TEST(CourseMode, FfmpegIsNeededOnceTheChildHasRun) {
    Course course;
    write_file(course.folder / "c.json", R"({"lessons": [{"id": "a", "steps": ["wait 200"]}]})");
    // With this PATH ffmpeg cannot be found by name, so the test also works on a machine that has
    // none and needs no skip.
    const Finished done = course.run({}, {{"PATH", "/nonexistent"}});
    EXPECT_EQ(done.status, 1) << done.err;
    // The raw string has the delimiter j because the text itself contains a closing parenthesis
    // followed by a quote, which would end a plain one.
    EXPECT_EQ(
        lines_of(done.out).at(0),
        R"j({"lesson":"a","ok":false,"error":"ffmpeg is needed for a course (thumbnails, contact sheets)"})j");
    // The script, the log and the list of frames come from the lesson's own run, so finding them
    // shows that it ran before the lack of ffmpeg was reported.
    for (std::string_view name : {"a.script.json", "a.log.jsonl", "a_frames/frames.txt"})
        EXPECT_TRUE(fs::exists(course.out / "a" / name)) << name;
}

}  // namespace
