// The course's pieces in process: the lesson script, the upload material, the
// totals and times, the pictures' geometry, the lesson log, and the lesson run
// against small stand-in programs (shell scripts) in place of the lesson child
// and of ffmpeg. Expected numbers were worked by hand and checked in python3.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fmt/format.h>
#include <algorithm>

#include "cards/cards.hpp"
#include "child_process.hpp"
#include "course/course_run.hpp"
#include "course/lesson_material.hpp"
#include "course/lesson_pictures.hpp"
#include "course/lesson_run.hpp"
#include "course/lesson_script.hpp"
#include "figures/figure_raster.hpp"
#include "tn/json_text.hpp"

// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace course_parts_test {
namespace {

using namespace torven;
using torven_test::fresh_folder;
using torven_test::read_text;
using torven_test::write_file;
namespace fs = std::filesystem;

// Throws on malformed text, so a mistyped JSON literal in a table fails its test with the text
// shown instead of an empty result being dereferenced.
tn::JsonValue json_of(std::string_view text) {
    auto value = tn::json_parse(text);
    if (!value) throw std::runtime_error("not JSON: " + std::string(text));
    return *value;
}

// A shell script standing in for a program.
fs::path stand_in(const fs::path& folder, const std::string& name, const std::string& body) {
    const fs::path path = folder / name;
    // The interpreter line has to be the very first bytes of the file, and the added newline ends
    // the last command of the body.
    write_file(path, "#!/bin/sh\n" + body + "\n");
    // Sets the execute bit for the owner, without which starting the script would fail with a
    // permission error instead of running its body.
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// The search goes on behind the inserted text, so a replacement that itself contains the mark is
// not replaced again. The mark must not be empty, since an empty one is found at every position
// and the loop would not end.
std::string replaced(std::string text, std::string_view mark, const std::string& by) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

// A temporary folder tied to a scope: the destructor removes it with everything inside, also when
// a failed ASSERT returns from the test early.
struct Folder {
    fs::path path = fresh_folder("course-parts");
    ~Folder() { fs::remove_all(path); }
};

// {C} is the course folder, {O} the output folder.
struct ScriptCase {
    // Both are JSON texts. Their placeholders are filled while the test runs, because the
    // temporary folder's path is not known when the table is built.
    std::string_view name, course, lesson;
    // Written to disk before the script is assembled. Only the names are placed under {C}; the
    // contents go out as they stand, so a placeholder inside them would stay unfilled.
    std::vector<std::pair<std::string_view, std::string_view>> files;  // relative to {C}
    std::string_view expected;  // the assembled script in compact JSON, or the message
};

const ScriptCase script_cases[] = {
    {"an id that is a number", "{}", R"({"id":3,"steps":[]})", {}, R"(a lesson has no "id")"},
    {"no id", "{}", R"({"steps":[]})", {}, R"(a lesson has no "id")"},
    {"inline steps",
     "{}",
     R"({"id":"Ohm's law","steps":["wait 1"]})",
     {},
     R"({"record":{"file":"ohm-s-law.mp4"},"narration":{"cache":"{O}/tts-cache"},"steps":["wait 1"]})"},
    {"a relative script file holding a bare array",
     "{}",
     R"({"id":"a","script":"intro.json"})",
     {{"intro.json", R"(["wait 1"])"}},
     R"({"record":{"file":"a.mp4"},"narration":{"cache":"{O}/tts-cache"},"steps":["wait 1"]})"},
    {"an absolute script file",
     "{}",
     R"({"id":"a","script":"{C}/elsewhere/s.json","steps":["ignored"]})",
     {{"elsewhere/s.json", R"({"steps":["wait 2"]})"}},
     R"({"record":{"file":"a.mp4"},"narration":{"cache":"{O}/tts-cache"},"steps":["wait 2"]})"},
    {"an object without steps",
     "{}",
     R"({"id":"a","script":"s.json"})",
     {{"s.json", R"({"theme":"dark"})"}},
     R"(lesson a: the script has no "steps")"},
    {"a JSON string",
     "{}",
     R"({"id":"a","script":"s.json"})",
     {{"s.json", R"("wait 1")"}},
     R"(lesson a: the script has no "steps")"},
    {"script 5 with steps",
     "{}",
     R"({"id":"a","script":5,"steps":[]})",
     {},
     R"({"record":{"file":"a.mp4"},"narration":{"cache":"{O}/tts-cache"},"steps":[]})"},
    {"script 5 without steps",
     "{}",
     R"({"id":"a","script":5})",
     {},
     R"(lesson a: give "script" (a file) or "steps" (a list))"},
    {"size, theme and scale in their order",
     R"({"defaults":{"theme":"dark","scale":1.5}})",
     R"({"id":"a","script":"s.json"})",
     {{"s.json", R"({"theme":"light","size":"1280x720","steps":[]})"}},
     R"({"size":"1280x720","theme":"light","scale":1.5,"record":{"file":"a.mp4"},)"
     R"("narration":{"cache":"{O}/tts-cache"},"steps":[]})"},
    {"a null setting is copied",
     R"({"defaults":{"renderer":null}})",
     R"({"id":"a","steps":[]})",
     {},
     R"({"renderer":null,"record":{"file":"a.mp4"},"narration":{"cache":"{O}/tts-cache"},"steps":[]})"},
    {"other members dropped",
     R"({"defaults":{"fps":30,"hold":2,"worked_example":true}})",
     R"({"id":"a","script":"s.json"})",
     {{"s.json", R"({"fps":60,"hold":1,"worked_example":false,"steps":[]})"}},
     R"({"record":{"file":"a.mp4"},"narration":{"cache":"{O}/tts-cache"},"steps":[]})"},
    {"record: fps then file",
     R"({"defaults":{"record":{"fps":30,"file":"x.mp4"}}})",
     R"({"id":"a","script":"s.json"})",
     {{"s.json", R"({"record":{"fps":60},"steps":[]})"}},
     R"({"record":{"fps":60,"file":"a.mp4"},"narration":{"cache":"{O}/tts-cache"},"steps":[]})"},
    {"record: file then fps",
     R"({"defaults":{"record":{"file":"x.mp4","fps":30}}})",
     R"({"id":"a","script":"s.json"})",
     {{"s.json", R"({"record":{"fps":60},"steps":[]})"}},
     R"({"record":{"file":"a.mp4","fps":60},"narration":{"cache":"{O}/tts-cache"},"steps":[]})"},
    {"a record given as a text",
     R"({"defaults":{"record":{"fps":24}}})",
     R"({"id":"a","script":"s.json"})",
     {{"s.json", R"({"record":"mine.mp4","steps":[]})"}},
     R"({"record":{"fps":24,"file":"a.mp4"},"narration":{"cache":"{O}/tts-cache"},"steps":[]})"},
    {"narration paths per side, the cache appended",
     R"({"defaults":{"narration":{"voice":"v.onnx","pad":0.3}}})",
     R"({"id":"a","script":"sub/l.json"})",
     {{"sub/l.json",
       R"({"narration":{"pronunciations":"p.json","piper":"/opt/piper","cache":7},"steps":[]})"}},
     R"({"record":{"file":"a.mp4"},"narration":{"voice":"{C}/v.onnx","pad":0.3,"pronunciations":"{C}/sub/p.json",)"
     R"("piper":"/opt/piper","cache":7},"steps":[]})"},
    {"a relative cache of the lesson",
     "{}",
     R"({"id":"a","script":"sub/l.json"})",
     {{"sub/l.json", R"({"narration":{"cache":"clips"},"steps":[]})"}},
     R"({"record":{"file":"a.mp4"},"narration":{"cache":"{C}/sub/clips"},"steps":[]})"},
    {"a cache of null",
     R"({"defaults":{"narration":{"cache":null}}})",
     R"({"id":"a","steps":[]})",
     {},
     R"({"record":{"file":"a.mp4"},"narration":{"cache":null},"steps":[]})"},
    {"narration that is not an object",
     R"({"defaults":{"narration":"loud"}})",
     R"({"id":"a","script":"s.json"})",
     {{"s.json", R"({"narration":[1],"steps":[]})"}},
     R"({"record":{"file":"a.mp4"},"narration":{"cache":"{O}/tts-cache"},"steps":[]})"},
    {"defaults given as a list",
     R"({"defaults":[{"theme":"dark"}]})",
     R"({"id":"a","steps":[]})",
     {},
     R"({"record":{"file":"a.mp4"},"narration":{"cache":"{O}/tts-cache"},"steps":[]})"},
    {"a lesson's own defaults are not read",
     "{}",
     R"({"id":"a","defaults":{"theme":"dark"},"steps":[]})",
     {},
     R"({"record":{"file":"a.mp4"},"narration":{"cache":"{O}/tts-cache"},"steps":[]})"},
};

TEST(LessonScript, AssemblesTheLessonsScriptOverTheDefaults) {
    for (const ScriptCase& c : script_cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, since many cases use the name s.json and must not find the
        // one of the case before.
        Folder folder;
        const fs::path course_folder = folder.path / "course", output = folder.path / "out";
        // Applied to the inputs and to the expected text alike, so absolute paths agree on both
        // sides wherever the temporary folder lies.
        const auto fill = [&](std::string_view text) {
            return replaced(replaced(std::string(text), "{C}", course_folder.string()), "{O}",
                            output.string());
        };
        for (const auto& [name, text] : c.files) write_file(course_folder / name, text);
        auto assembled =
            assemble_lesson_script(json_of(fill(c.course)), json_of(fill(c.lesson)), course_folder, output);
        // The table has no flag for success or failure. A case that ends the wrong way still
        // fails, because a JSON script is then compared with a message or a message with a script.
        if (assembled)
            EXPECT_EQ(tn::json_compact(assembled->script), fill(c.expected));
        else
            EXPECT_EQ(assembled.error(), fill(c.expected));
    }
}

TEST(LessonScript, NamesTheScriptFileThatDoesNotRead) {
    Folder folder;
    // The list and the object are left open, so the file can be read but not parsed. The check
    // below takes only the start of the message, up to the file's path, and leaves the parser's
    // own wording free.
    write_file(folder.path / "bad.json", "{\"steps\": [");
    auto bad = assemble_lesson_script(json_of("{}"), json_of(R"({"id":"x","script":"bad.json"})"),
                                      folder.path, "out");
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().starts_with(fmt::format("lesson x: {}: ", (folder.path / "bad.json").string())))
        << bad.error();
    // With an empty course folder the relative name stays as it is and is looked up from the
    // working directory, which is why the message shows none.json without a folder.
    auto missing =
        assemble_lesson_script(json_of("{}"), json_of(R"({"id":"x","script":"none.json"})"), "", "out");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "lesson x: could not read none.json: No such file or directory");
    // An absolute path ignores the base. With an empty base, as in the next check, a relative path
    // must not gain a leading slash, which would turn it into an absolute one.
    EXPECT_EQ(resolve_against("/c", "/abs/v.onnx"), "/abs/v.onnx");
    EXPECT_EQ(resolve_against("", "v.onnx"), "v.onnx");
}

TEST(LessonMaterial, DescriptionJoinsTextChaptersAndFooter) {
    struct Case {
        std::string_view description, chapters;
        // Decides whether the chapters go in at all: the first two cases have the same chapters,
        // and with false the heading and the list are both left out.
        bool acceptable;
        std::string_view footer, expected;
    };
    // The description and the footer are trimmed at both ends, also of wide Unicode spaces such as
    // U+3000, but the chapters only at their end, so the indent of "  0:00 A" is kept. An empty
    // description still gets the blank line before the heading. Chapters of blanks alone bring no
    // heading even when acceptable, and a footer of blanks is dropped.
    const Case cases[] = {
        {" Intro \n", "0:00 Start\n0:10 Next\n", true, " Footer ",
         "Intro\n\nChapters\n0:00 Start\n0:10 Next\n\nFooter"},
        {" Intro \n", "0:00 Start\n0:10 Next\n", false, "Footer", "Intro\n\nFooter"},
        {"", "  0:00 A\n", true, "   ", "\n\nChapters\n  0:00 A"},
        {"x", " \n ", true, "", "x"},
        {"\u00a0x\u2003", "", false, "\u3000", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(build_lesson_description(c.description, c.chapters, c.acceptable, c.footer), c.expected);
    }
}

TEST(LessonMaterial, RunTimeAndTotalsRoundHalvesAwayFromZero) {
    using std::chrono::milliseconds;
    // 83250 ms is the telling case: 83.25 is exact in binary, so rounding halves to even would
    // give 83.2 and not 83.3. 40 ms lies below half a tenth and gives 0.0.
    const std::pair<milliseconds, double> runs[] = {{milliseconds(40), 0.0},
                                                    {milliseconds(450), 0.5},
                                                    {milliseconds(1050), 1.1},
                                                    {milliseconds(83250), 83.3},
                                                    {milliseconds(83240), 83.2}};
    for (const auto& [time, seconds] : runs) EXPECT_EQ(render_seconds(time), seconds) << time.count();

    // Sums are rounded to three decimals, which also hides the binary remainder of 0.1 + 0.2. A
    // text, a missing member and 1e999, which is beyond a double, add nothing, so that row gives
    // 2.0 from its last entry alone. Two finite values whose sum overflows give null, as JSON has
    // no infinity.
    const std::pair<std::string_view, std::string_view> totals[] = {
        {R"([{"seconds":0.1},{"seconds":0.2}])", "0.3"},
        {R"([{"seconds":12.3456}])", "12.346"},
        {R"([{"seconds":0.0005}])", "0.001"},
        {R"([{"seconds":"5"},{},{"seconds":1e999},{"seconds":2}])", "2.0"},
        {"[]", "0.0"},
        {R"([{"seconds":1.7e308},{"seconds":1.7e308}])", "null"},
    };
    for (const auto& [results, total] : totals) {
        SCOPED_TRACE(results);
        EXPECT_EQ(tn::json_compact(total_seconds(json_of(results).items())), total);
    }
}

TEST(LessonMaterial, MetadataTakesItsDefaults) {
    struct Case {
        // Only the members named in expected are compared, so a case can state just the ones it is
        // about.
        std::string_view name, course, lesson, expected;  // the members named in `expected`
    };
    // A value of the wrong type counts as absent: the number 28 falls back to "27", and the title
    // 7 falls back to the id. An empty tag list in the lesson is still a value and hides the
    // course's tags. The description is trimmed, while the summary that defaults to it keeps the
    // blanks.
    const Case cases[] = {
        {"nothing given", R"({})", R"({"id":"a","steps":[]})",
         R"({"course":"","title":"a","description":"","summary":"","tags":[],"language":"en","category_id":"27"})"},
        {"a category as a number", R"({"category_id":28})", R"({"id":"a"})", R"({"category_id":"27"})"},
        {"a category as a text", R"({"category_id":"28","language":"de"})", R"({"id":"a"})",
         R"({"language":"de","category_id":"28"})"},
        {"lesson tags over the course's", R"({"tags":["ee"]})", R"({"tags":[]})", R"({"tags":[]})"},
        {"course tags", R"({"tags":["ee"],"course":5})", R"({"title":7})",
         R"({"course":"","title":"a","tags":["ee"]})"},
        {"a trimmed description", R"({})", R"({"description":"  Words here  "})",
         R"({"description":"Words here","summary":"  Words here  "})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        // Five bytes that are no real picture: the metadata reports the file's size, 5, and does
        // not need it to decode.
        write_file(folder.path / "a.thumbnail.png", "12345");
        // An empty file is enough for the video to be listed, because the file list goes by
        // presence. The names that are not on disk come out as null.
        write_file(folder.path / "a.mp4", "");
        // The report leaves out height, fps and digest on purpose, and they must appear as null
        // below. The 1050 ms are the run time that the summary shows as 1.1.
        const LessonRecording recording{json_of(R"({"seconds":4.5,"width":1280,"frames":135})"), 4.5,
                                        std::chrono::milliseconds(1050)};
        // The pair {3, 5} is the lesson's place in the course and comes back as the members lesson
        // and of.
        auto summary =
            write_lesson_material(json_of(c.course), json_of(c.lesson), "a", folder.path, {3, 5}, recording);
        ASSERT_TRUE(summary) << summary.error();
        const tn::JsonValue metadata = json_of(read_text(folder.path / "a.metadata.json"));
        const tn::JsonValue expected = json_of(c.expected);
        for (const tn::JsonMember& want : expected.members())
            EXPECT_EQ(tn::json_compact(*metadata.find(want.key)), tn::json_compact(want.value)) << want.key;
        EXPECT_EQ(tn::json_compact(*metadata.find("lesson")), "3");
        EXPECT_EQ(tn::json_compact(*metadata.find("of")), "5");
        EXPECT_EQ(
            tn::json_compact(*metadata.find("files")),
            R"({"video":"a.mp4","subtitles_srt":null,"subtitles_vtt":null,"chapters":null,)"
            R"("narration_script":null,"thumbnail":"a.thumbnail.png","contact_sheet":null,"script":null,"log":null})");
        EXPECT_EQ(tn::json_compact(*metadata.find("thumbnail_bytes")), "5");
        EXPECT_EQ(tn::json_compact(*metadata.find("video")),
                  R"({"width":1280,"height":null,"fps":null,"frames":135,"digest":null})");
        EXPECT_EQ(metadata.find("made_with")->as_string(), "TORVEN Electrical Engineering 1.5.0");
        // The title is taken from the metadata because it differs between the cases. The path
        // a/a.metadata.json is built from the slug: here the files lie directly in the temporary
        // folder, with no folder a around them.
        EXPECT_EQ(tn::json_compact(*summary),
                  R"({"id":"a","title":")" + metadata.find("title")->as_string() +
                      R"(","seconds":4.5,"metadata":"a/a.metadata.json","chapters_youtube_ok":false,)"
                      R"("spoken":null,"loudness_lufs":null,"digest":null,"render_seconds":1.1})");
    }
}

TEST(CourseRun, OnlyIdsFollowEachOnly) {
    // Other options and their values are passed over, and a last --only with nothing behind it
    // adds no id.
    EXPECT_EQ(only_lesson_ids({"--course", "c.json", "--only", "a", "--only"}),
              std::vector<std::string>{"a"});
    // An id that was taken is not used up: each --only looks at its right neighbour, even when
    // that is another --only. The first gives "--only", the second again "--only", the third b and
    // the last b. Repeated ids are kept.
    EXPECT_EQ(only_lesson_ids({"--only", "--only", "--only", "b", "--only", "b"}),
              (std::vector<std::string>{"--only", "--only", "b", "b"}));
}

TEST(LessonPictures, ContactSheetMomentsAndLabels) {
    // With 24 tiles over 24 s each tile covers one second, so tile i has its middle at i + 0.5.
    // The last, 23.5, lies before the last frame at 23.966, so the limit does not come into play
    // here.
    const auto moments = contact_sheet_moments(24, 23.966);
    for (std::size_t i = 0; i < moments.size(); ++i) {
        EXPECT_EQ(moments[i], static_cast<double>(i) + 0.5);
        EXPECT_EQ(contact_label(moments[i]), fmt::format("0:{:02}.5", i));
    }
    // A video of no length must still give usable moments, all at the start.
    for (double moment : contact_sheet_moments(0, 0)) EXPECT_EQ(moment, 0.0);
    EXPECT_EQ(contact_sheet_moments(10, 9.966)[0], 0.208);  // round(0.5 * 10 / 24 * 1000) / 1000
    // The tenths are cut and not rounded, so 59.96 gives 0:59.9 and cannot become 0:60.0. The
    // value 0.0996 still gives 0:00.1, which fits a rounding to milliseconds (0.100) before the
    // cut. Negative moments count as 0, and minutes run past 59 without turning into hours.
    const std::pair<double, std::string_view> labels[] = {{75.25, "1:15.2"}, {0, "0:00.0"},
                                                          {-3, "0:00.0"},    {3600.05, "60:00.0"},
                                                          {59.96, "0:59.9"}, {0.0996, "0:00.1"}};
    for (const auto& [moment, label] : labels) EXPECT_EQ(contact_label(moment), label) << moment;
    // The order matters to ffmpeg: -ss before -i seeks in the input, while after it the option
    // would apply to the output. The -y lets it overwrite an existing picture without asking.
    const auto grab = frame_grab_arguments(4, "/v/a.mp4", "scale=1280:720", "/v/thumb-frame.png");
    EXPECT_EQ(grab, (std::vector<std::string>{"-y", "-hide_banner", "-loglevel", "error", "-ss", "4.000",
                                              "-i", "/v/a.mp4", "-frames:v", "1", "-vf", "scale=1280:720",
                                              "/v/thumb-frame.png"}));
}

// A lesson under 48 frames has its last tiles' middles past its last frame,
// where ffmpeg finds nothing: those tiles show the last frame instead.
TEST(LessonPictures, ContactSheetMomentsStopAtTheLastFrame) {
    // The moment is (frames - 1) / fps, cut to milliseconds. For 1800 frames at 30 fps that is
    // 1799 / 30 = 59.9666..., cut to 59.966; rounding up to 59.967 would land behind the start of
    // the last frame and find nothing. No frames or a rate of 0 gives no moment, as there is
    // nothing to subtract from or divide by.
    const std::tuple<std::uint64_t, std::uint64_t, std::optional<double>> lasts[] = {
        {10, 30, 0.3},      {1, 30, 0.0},          {47, 30, 1.533},       {48, 24, 1.958},
        {1800, 30, 59.966}, {0, 30, std::nullopt}, {10, 0, std::nullopt},
    };
    for (const auto& [frames, fps, last] : lasts)
        EXPECT_EQ(last_frame_moment(frames, fps), last) << frames << " at " << fps;
    // 10 frames at 30 fps: 0.333 s, the last frame from 0.3 s; python3 gave the middles.
    const auto moments = contact_sheet_moments(0.333, 0.3);
    // Half a tile is 0.5 * 0.333 / 24 = 0.0069, rounded to 0.007. Tile 21 has its middle at 21.5 *
    // 0.333 / 24 = 0.298, still before the last frame. Tile 22 would be at 0.312 and is the first
    // one held back to 0.3.
    EXPECT_EQ(moments[0], 0.007);
    EXPECT_EQ(moments[21], 0.298);
    EXPECT_EQ(moments[22], 0.3);
    EXPECT_EQ(moments[23], 0.3);
    EXPECT_EQ(contact_label(moments[23]), "0:00.3");
}

TEST(LessonPictures, ThumbnailTitleFitsFrom84DownTo44) {
    // A title that fits on one line keeps the largest size.
    const ThumbnailTitle short_title = fit_thumbnail_title("Ohm's law");
    EXPECT_EQ(short_title.size, 84);
    ASSERT_EQ(short_title.lines.size(), 1u);
    // One line of 84 takes 84 * 1.1 = 92.4. From the top at 330.6 the block ends at 423, and the
    // bar in the document below is drawn at 449, 26 further down.
    const ThumbnailLayout layout = thumbnail_layout(short_title);
    EXPECT_FLOAT_EQ(layout.block, 92.4f);
    EXPECT_FLOAT_EQ(layout.top, 330.6f);
    // The kicker has to be put in capitals before it is escaped: the other way round &lt; would
    // become &LT;, which is no XML entity. The title keeps its own case.
    const std::string document = thumbnail_document("Lesson 2 of 7 <&>", short_title);
    for (
        std::string_view part :
        {R"(<text x="64" y="297" font-family="Liberation Sans" font-size="32" font-weight="700" fill="#f0347a" )"
         R"(letter-spacing="1">LESSON 2 OF 7 &lt;&amp;&gt;</text>)",
         R"(<text x="64" y="406" font-family="Liberation Sans" font-size="84" font-weight="700" )"
         R"(fill="#ffffff">Ohm's law</text>)",
         R"(<rect x="64" y="449" width="120" height="8" rx="4" fill="#f0347a"/>)",
         R"(fill="#eeedf3">TORVEN</text></svg>)"})
        EXPECT_NE(document.find(part), std::string::npos) << part;

    // An empty title has nothing to shrink for, so it stays at 84 and has no lines to draw.
    EXPECT_EQ(fit_thumbnail_title("").size, 84);
    EXPECT_TRUE(fit_thumbnail_title("").lines.empty());
    // Three lines at 44 but four at 48: set at 44.
    const std::string only_at_44 =
        "Maximum power transfer from a Thevenin source into a matched resistive load at every band";
    // Guards the sample text itself: if it ever fitted in three lines at 48, the check for 44
    // would no longer show that the next smaller size was needed.
    ASSERT_GT(wrap_text(only_at_44, 48, true, 700).size(), 3u);
    const ThumbnailTitle fitted = fit_thumbnail_title(only_at_44);
    EXPECT_EQ(fitted.size, 44);
    EXPECT_LE(fitted.lines.size(), 3u);
    // Longer still: the lines at 44 are used though they do not fit.
    const ThumbnailTitle overlong = fit_thumbnail_title(only_at_44 + " " + only_at_44);
    // 44 is the floor, so a title that is too long is neither shrunk further nor cut.
    EXPECT_EQ(overlong.size, 44);
    EXPECT_GT(overlong.lines.size(), 3u);
}

TEST(LessonLog, KeepsTheFirstFailureAndTheLastReport) {
    struct Case {
        std::string_view name;
        // Fed to one watch in this order, which matters because the first failure and the last
        // report are the ones kept.
        std::vector<std::string_view> lines;
        std::string_view note, report;  // "" for none
    };
    // Lines that are not JSON are passed over. Only the boolean false marks a failure, so "false"
    // and 0 do not count. The step is printed as JSON, which is why a text keeps its quotes and a
    // missing one reads null, while an action or error that is missing or not a text is left
    // empty. A report whose frames are null still replaces an earlier one.
    const Case cases[] = {
        {"step 3",
         {"not JSON", R"({"step":3,"action":"set R1 x","ok":false,"error":"bad value"})",
          R"({"step":4,"action":"wait 1","ok":false,"error":"second"})"},
         "step 3: set R1 x (bad value)",
         ""},
        {"a missing step",
         {R"({"action":"record stop","ok":false,"error":"ffmpeg failed: x"})"},
         "step null: record stop (ffmpeg failed: x)",
         ""},
        {"a step as a text", {R"({"step":"3","action":5,"ok":false})"}, R"(step "3":  ())", ""},
        {"reports",
         {R"({"recording":{"frames":1,"seconds":1}})", R"({"recording":{"seconds":9}})",
          R"({"action":"record stop","ok":true,"recording":{"frames":null,"seconds":2}})"},
         "",
         R"({"frames":null,"seconds":2})"},
        {"ok that is not a boolean", {R"({"ok":"false","step":1})", R"({"ok":0})"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The watch gathers state from line to line, so each case needs its own.
        LessonLogWatch watch;
        for (std::string_view line : c.lines) watch.take_line(line);
        EXPECT_EQ(watch.failure_note.value_or(""), c.note);
        EXPECT_EQ(watch.report ? tn::json_compact(*watch.report) : "", c.report);
    }
}

TEST(LessonRun, ThumbnailMomentStaysInsideTheVideo) {
    // An "at" beyond the end is held at 0.1 s before it, so 60 in a 10 s video gives 9.9. One
    // below 0 gives 0, and so does a video of length 0, where the upper limit would otherwise be
    // negative. A text is not taken as a number and leaves the default, 4 for this length.
    const std::tuple<std::string_view, double, double> cases[] = {
        {R"({})", 10, 4},
        {R"({"thumbnail":{"at":60}})", 10, 9.9},
        {R"({"thumbnail":{"at":-5}})", 10, 0},
        {R"({"thumbnail":{"at":3}})", 0, 0},
        {R"({"thumbnail":{"at":"3"}})", 10, 4},
        {R"({"thumbnail":{"at":2.5}})", 10, 2.5},
    };
    for (const auto& [lesson, length, moment] : cases)
        EXPECT_EQ(thumbnail_moment(json_of(lesson), length), moment) << lesson;
    EXPECT_EQ(lesson_child_arguments("s.json", "f", true).back(), "--headless");
    EXPECT_EQ(lesson_child_arguments("s.json", "f", false),
              (std::vector<std::string>{"--script", "s.json", "--out", "f"}));
}

// The lesson run against a stand-in child that plays nothing and prints the given lines.
struct LessonWithStandIn {
    // Declared before out, whose initial value is built from it; members are initialised in the
    // order of their declaration.
    Folder folder;
    fs::path out = folder.path / "out";
    tn::Result<tn::JsonValue, std::string> run(const std::string& child_body,
                                               std::string_view lesson = R"({"id":"a","steps":[]})") {
        // Makes only the output folder. The lesson's own folder inside it is left to run_lesson
        // unless a test has put it there first.
        fs::create_directories(out);
        const fs::path child = stand_in(folder.path, "child", child_body);
        // An empty course, so no defaults mix into the result, and a lesson that is number 1 of 1.
        return run_lesson(json_of("{}"), json_of(lesson), {1, 1}, folder.path, out, {child.string(), false});
    }
};

TEST(LessonRun, FailsWithTheFirstFailedStepAndKeepsTheWholeLog) {
    LessonWithStandIn lesson;
    // A line that is not UTF-8, one ending in CR LF, a failed step, a report, and exit 1.
    auto ran =
        lesson.run(R"(printf 'not \377 json\n{"step":3,"action":"set R1 x","ok":false,"error":"bad"}\r\n'
printf '{"action":"record stop","ok":true,"recording":{"frames":3}}\n{"done":true,"step":3,"ok":false}'
exit 1)");
    const fs::path log = lesson.out / "a" / "a.log.jsonl";
    ASSERT_FALSE(ran);
    // The failed step is named in preference to the exit status 1, and the report that came after
    // it does not turn the run into a success.
    EXPECT_EQ(ran.error(), fmt::format("lesson a: step 3: set R1 x (bad); the log is {}", log.string()));
    // The byte \377 becomes U+FFFD (ef bf bd), so the log is valid UTF-8. The CR before the LF is
    // dropped, and the last line, printed without a newline, gets one. The line that is not JSON
    // is logged like the others.
    EXPECT_EQ(read_text(log),
              "not \xef\xbf\xbd json\n"
              R"({"step":3,"action":"set R1 x","ok":false,"error":"bad"})"
              "\n"
              R"({"action":"record stop","ok":true,"recording":{"frames":3}})"
              "\n"
              R"({"done":true,"step":3,"ok":false})"
              "\n");
}

TEST(LessonRun, ChildThatDidNotFinishGivesItsStatus) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(printf '{"done":true,"step":0,"ok":true}\n')", "exit code: 0"},  // no report
        {R"(printf '{"recording":{"frames":1}}\n'; exit 3)", "exit code: 3"},
        {"kill -SEGV $$", "signal: 11 (SIGSEGV)"},
    };
    for (const auto& [body, status] : cases) {
        SCOPED_TRACE(body);
        LessonWithStandIn lesson;
        auto ran = lesson.run(std::string(body));
        ASSERT_FALSE(ran);
        EXPECT_EQ(ran.error(), fmt::format("lesson a: the script did not finish ({}); the log is {}", status,
                                           (lesson.out / "a" / "a.log.jsonl").string()));
    }
}

TEST(LessonRun, EarlierRunsFilesAreNotOfferedAgain) {
    LessonWithStandIn lesson;
    const fs::path folder = lesson.out / "a";
    // The last name also creates a folder, so clearing has to cope with a directory that has files
    // in it and not just with single files.
    for (std::string_view name :
         {"a.mp4", "a.srt", "a.vtt", "a.chapters.txt", "a.narration.txt", "a.narration.wav",
          "a.thumbnail.png", "a.contact.png", "a.metadata.json", "a_frames/frame-000001.png"})
        write_file(folder / name, "old");
    // Not a name the lesson produces, so it has to survive the clearing.
    write_file(folder / "notes.txt", "the user's own");
    // The child ends at once without writing, so whatever is in the folder afterwards was either
    // left standing or written by run_lesson itself.
    auto ran = lesson.run("exit 1");
    ASSERT_FALSE(ran);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{"a.log.jsonl", "a.script.json", "notes.txt"}));
}

// A stand-in child that films 10 frames at 30 fps with ffmpeg: the lesson still
// gets its pictures, where grabs at the middles of the last tiles would find no frame.
TEST(LessonRun, ShortLessonStillGetsItsContactSheet) {
    // This test needs the real program, so a machine without it skips the test instead of failing
    // it.
    if (!fs::exists("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg is missing: run scripts/install-deps";
    LessonWithStandIn lesson;
    // The child writes its film to the lesson's folder, $4, under the name the run looks for. The
    // reported numbers have to match that film, because 10 frames at 30 fps are what puts the last
    // frame at 0.3 s. A failing ffmpeg shows up as exit status 9.
    auto ran =
        lesson.run(R"(/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=size=320x200:rate=30 -frames:v 10 \
  -pix_fmt yuv420p "$4/a.mp4" || exit 9
printf '{"action":"record stop","ok":true,"recording":{"frames":10,"fps":30,"seconds":0.333}}\n')");
    ASSERT_TRUE(ran) << ran.error();
    const fs::path folder = lesson.out / "a";
    const auto sheet = decode_png(read_text(folder / "a.contact.png"));
    ASSERT_TRUE(sheet);
    // The sheet has its full size even for so short a film. The width fits six tiles of 384, which
    // make 2304, with 56 left for the space around them.
    EXPECT_EQ(sheet->width, 2360u);
    EXPECT_EQ(sheet->height, 1024u);
    EXPECT_TRUE(fs::exists(folder / "a.thumbnail.png"));
    // Tiles count from 0, so this is the picture of the last of the 24. The single frames must not
    // stay behind once the sheet is made.
    EXPECT_FALSE(fs::exists(folder / "sheet23.png"));
    // Tile 22's own middle, 0.312 s, lies past the last frame: ffmpeg ends well and writes nothing.
    const fs::path frame = folder / "late.png";
    // A good result says only that ffmpeg ended with status 0, so a caller has to check for the
    // picture itself.
    EXPECT_TRUE(run_frame_grab("/usr/bin/ffmpeg",
                               frame_grab_arguments(0.312, folder / "a.mp4", "scale=384:216", frame)));
    EXPECT_FALSE(fs::exists(frame));
}

TEST(LessonRun, NoChildStartsWhenTheLogCannotBeMade) {
    LessonWithStandIn lesson;
    // A folder in the log's place makes opening it for writing fail for every user, which taking
    // away permissions would not do for root.
    fs::create_directories(lesson.out / "a" / "a.log.jsonl");
    // The child would leave a mark in the lesson's folder, so the missing file at the end proves
    // that it was never started.
    auto ran = lesson.run("touch \"$4/started\"");
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error(),
              fmt::format("could not write {}: Is a directory", (lesson.out / "a" / "a.log.jsonl").string()));
    EXPECT_FALSE(fs::exists(lesson.out / "a" / "started"));
}

TEST(CourseRun, LessonsWithOneSlugDoNotShareAFolder) {
    Folder folder;
    // $$ differs between processes, so each start leaves its own file and the files can be
    // counted.
    const fs::path child = stand_in(folder.path, "child", "touch \"$4/ran-$$\"; exit 1");
    // "A b" and "a-b" both become the slug a-b. The lesson x stands between them, so the clash has
    // to be found against all earlier lessons and not just the one before.
    write_file(folder.path / "c.json",
               R"({"lessons":[{"id":"A b","steps":[]},{"id":"x","steps":[]},{"id":"a-b","steps":[]}]})");
    CourseRequest request;
    request.course_path = (folder.path / "c.json").string();
    request.output_folder = (folder.path / "out").string();
    request.program = child.string();
    // run_course prints its results to standard output. The capture has to start before the call
    // and is ended by GetCapturedStdout, which hands over the text.
    testing::internal::CaptureStdout();
    const int status = run_course(request);
    const std::vector<std::string> lines = torven_test::lines_of(testing::internal::GetCapturedStdout());
    EXPECT_EQ(status, 1);
    // Three lessons give one line each, in course order, and one more line follows. The third
    // lesson is therefore at index 2, and its message counts lessons from 1.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(
        lines[2],
        R"({"lesson":"a-b","ok":false,"error":"lesson a-b: lesson 1 of this course has the same slug"})");
    std::size_t runs = 0;
    for (const auto& entry : fs::directory_iterator(folder.path / "out" / "a-b"))
        runs += entry.path().filename().string().starts_with("ran-");
    // Only the first lesson's child ran in the shared folder; the third was refused before its own
    // could start.
    EXPECT_EQ(runs, 1u);
}

TEST(LessonPictures, FrameGrabFailuresSayWhatHappened) {
    Folder folder;
    const auto grab = [&](const std::string& body, std::chrono::seconds limit = frame_grab_limit) {
        const fs::path ffmpeg = stand_in(folder.path, "ffmpeg", body);
        return run_frame_grab(ffmpeg.string(), frame_grab_arguments(1, "v.mp4", "scale=1:1", "f.png"), limit);
    };
    // Only the last line of the error output that is not blank is reported, so both "first" and
    // the closing line of two blanks are left out. The byte that is not UTF-8 becomes U+FFFD.
    auto failed = grab("printf 'first\\nlast words \\377\\n  \\n' >&2; exit 1");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "ffmpeg failed: last words \xef\xbf\xbd");
    // With no error output there is nothing to quote, and the message ends after the colon.
    auto silent = grab("exit 1");
    ASSERT_FALSE(silent);
    EXPECT_EQ(silent.error(), "ffmpeg failed: ");
    // exec puts sleep in the shell's place, so the process that is stopped is the one that waits.
    // Otherwise stopping the shell could leave sleep running for the full 30 seconds.
    auto stopped = grab("exec sleep 30", std::chrono::seconds(1));
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), "ffmpeg did not end within 1 s; it was stopped");
    // A program that cannot be started gets a message of its own, apart from one that ran and
    // failed.
    auto missing = run_frame_grab((folder.path / "none").string(), {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "could not start ffmpeg: No such file or directory");
}

// ffmpeg can end with status 0 without writing the frame; an old frame of that name must not stand in for it.
TEST(LessonPictures, StaleFrameIsNotTakenForANewOne) {
    Folder folder;
    FigureRaster old;
    old.width = 1280;
    old.height = 720;
    // Four bytes for each pixel, all 255. The old frame is a valid picture of full size, so
    // nothing but its removal can make the thumbnail fail.
    old.pixels.assign(std::size_t{1280} * 720 * 4, 255);
    write_file(folder.path / "thumb-frame.png", encode_png(old).value());
    // Ends with success and writes nothing, so the exit status gives no hint that the frame is
    // missing.
    const fs::path ffmpeg = stand_in(folder.path, "ffmpeg", "exit 0");
    auto made =
        make_thumbnail(ffmpeg.string(), "v.mp4", 1, "Title", "Kicker", folder.path, folder.path / "t.png");
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), fmt::format("could not read {}: No such file or directory",
                                        (folder.path / "thumb-frame.png").string()));
    EXPECT_FALSE(fs::exists(folder.path / "t.png"));
}

TEST(LessonPictures, SavePngRefusesTooFewPixels) {
    Folder folder;
    FigureRaster picture;
    picture.width = 4;
    picture.height = 4;
    // A 4 by 4 picture needs 4 * 4 * 4 = 64 bytes, so 63 is the nearest size that is too small. It
    // has to be refused before the encoder reads past the end.
    picture.pixels.resize(63);
    auto saved = save_png(picture, folder.path / "p.png");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "picture size");
    // Adds the one missing byte; the same picture and path now succeed.
    picture.pixels.resize(64, 255);
    EXPECT_TRUE(save_png(picture, folder.path / "p.png"));
    // The folder none does not exist and save_png does not create it. Only the start of the
    // message is checked, since the rest holds the path and the system's reason.
    auto refused = save_png(picture, folder.path / "none" / "p.png");
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("could not write ")) << refused.error();
}

}  // namespace
}  // namespace course_parts_test
