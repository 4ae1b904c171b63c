// The built torven recording scripts without a display: the report, the side
// files and the video checked with ffprobe; one digest from every run and from
// either output; PNG frames and frames.txt without ffmpeg, and make_video run on
// them; an ffmpeg that stops part way.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>

#include "child_process.hpp"
#include "figures/figure_raster.hpp"
#include "narrate/spoken_clip.hpp"
#include "record/recorder.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven_test;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Each test makes one of these, or a Spoken that holds one, and its play writes the script to a
// file, runs the program to its end and hands back status and output. report_of and step_line then
// pick JSON lines out of that output, text_at turns their values into text, and ffprobe or the PNG
// frames give a second account of the same recording. The folder is shared by script, output, logs
// and helper scripts, and goes when the object does, so files must be read before that. out is
// built from folder and has to stay declared after it.
struct Recording {
    fs::path folder = fresh_folder("recording");
    fs::path out = folder / "out";

    ~Recording() { fs::remove_all(folder); }

    // Runs one script and returns what the program printed. env holds the caller's variables,
    // extra goes after the standard arguments, and before_again is handed on to run_to_end. It may
    // be called more than once on one object: s.json is then overwritten, while out and anything
    // cached in it stay.
    Finished play(const std::string& script, EnvChanges env = {}, std::vector<std::string> extra = {},
                  const std::function<void()>& before_again = {}) {
        // The stream below lives in a block of its own, so the text is flushed and the file closed
        // before the program opens it.
        const fs::path file = folder / "s.json";
        { std::ofstream(file) << script; }
        std::vector<std::string> args = {"--script",   file.string(), "--out", out.string(),
                                         "--headless", "--renderer",  "opengl"};
        args.insert(args.end(), extra.begin(), extra.end());
        fs::create_directories(folder / "data");
        // emplace adds a name only if the caller has not set it, so a test's own value wins over
        // the defaults here and below. The data folder lies inside the test's folder and is
        // removed with it.
        env.emplace("LOCALAPPDATA", (folder / "data").string());
        for (const char* name :
             {"APPDATA", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TORVEN_FRAME_RECORD"})
            env.emplace(name, std::nullopt);
        // By default no ffmpeg is named by the environment; tests that need a wrapper or a wrong
        // path pass their own entry, which this line leaves alone.
        env.emplace("TORVEN_FFMPEG", std::nullopt);
        auto done = run_to_end(torven_program(), args, env, folder, milliseconds(300000), before_again);
        // Status -1 matches none of the statuses the tests expect (0, 1 or 2), so a run that hangs
        // past 300 seconds fails at the status check, with this text shown where the test prints
        // the output.
        if (!done) return Finished{-1, "", "the run did not end"};
        return *done;
    }
};

// The report of the record-stop line.
std::optional<tn::JsonValue> report_of(const std::string& out) {
    // Lines that are not JSON objects are skipped. A stop line without a "recording" value, as a
    // failed recording prints, is passed over too, so the result is then empty. The value is
    // returned as a copy because the parsed line ends with the loop pass.
    for (const std::string& line : lines_of(out)) {
        auto value = tn::json_parse(line);
        if (!value || !value->is_object()) continue;
        const auto* action = value->find("action");
        if (action && action->is_string() && action->as_string() == "record stop" && value->find("recording"))
            return *value->find("recording");
    }
    return std::nullopt;
}

// Gives any value as text so that checks can compare strings: a string comes back without quotes,
// other values as compact JSON, so 1080 gives "1080", an empty array "[]" and a null value "null".
// An absent key gives "(none)", which differs from null and makes std::stod throw.
std::string text_at(const tn::JsonValue& report, const char* key) {
    const tn::JsonValue* value = report.find(key);
    if (value == nullptr) return "(none)";
    return value->is_string() ? value->as_string() : tn::json_compact(*value);
}

// ffprobe's answers kept as text. All fields stay empty when the probe fails, so a comparison with
// an expected value fails as well.
struct Probe {
    std::string codec, pix_fmt, rate;
    std::string width, height, frames, duration, streams;
};

Probe probe(const fs::path& video, const fs::path& folder) {
    // With -count_frames ffprobe decodes the stream and counts what comes out, so nb_read_frames
    // is the number of pictures really in the file and not a figure from its header.
    auto done = run_to_end("/usr/bin/ffprobe",
                           {"-v", "error", "-count_frames", "-show_entries",
                            "stream=codec_name,codec_type,pix_fmt,width,height,r_frame_rate,nb_read_frames",
                            "-show_entries", "format=duration", "-of", "json", video.string()},
                           {}, folder, milliseconds(120000));
    Probe p;
    if (!done) return p;
    auto json = tn::json_parse(done->out);
    if (!json || json->find("streams") == nullptr) {
        // This marks the test as failed but lets it go on, so the checks after it still report
        // their empty fields.
        ADD_FAILURE() << "ffprobe could not read " << video << ": " << done->out << done->err;
        return p;
    }
    const auto& streams = json->find("streams")->items();
    // The number of streams is taken before the first one is read: a silent video must have
    // exactly one, and an empty list has no first element.
    p.streams = std::to_string(streams.size());
    if (streams.empty()) return p;
    const tn::JsonValue& s = streams[0];
    p.codec = text_at(s, "codec_name");
    p.pix_fmt = text_at(s, "pix_fmt");
    p.rate = text_at(s, "r_frame_rate");
    p.width = text_at(s, "width");
    p.height = text_at(s, "height");
    p.frames = text_at(s, "nb_read_frames");
    // The length comes from the container, not from the stream, as text with six decimals such as
    // "36.000000".
    p.duration = text_at(*json->find("format"), "duration");
    return p;
}

// These are the same fixed paths that the probes and helper scripts run, so PATH plays no part in
// the answer.
bool has_ffmpeg() {
    return fs::exists("/usr/bin/ffmpeg") && fs::exists("/usr/bin/ffprobe");
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and from a helper
// function it would leave only the helper while the test ran on.
#define TN_NEED_FFMPEG() \
    if (!has_ffmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are missing: run scripts/install-deps"

// The title and the waits alone move the time on: 3 + 12 + 11 + 10 = 36 seconds. A caption starts
// and lets the next step follow at once, so the second one begins at 3 + 12 = 15 seconds, together
// with the chapter "Result".
constexpr const char* cards_script = R"({"size": "1280x800", "record": {"file": "cards.mp4"}, "steps": [
  {"action": "title", "text": "Voltage divider", "chapter": "Intro", "seconds": 3},
  {"action": "caption", "text": "Two resistors share the source voltage.", "seconds": 2},
  "wait 12000",
  {"action": "chapter", "title": "Result"},
  {"action": "caption", "text": "The output is the source voltage times R2 over the sum of both resistors. With equal resistors, it is half the source.", "seconds": 6},
  "wait 11000",
  {"action": "chapter", "title": "Summary"},
  "wait 10000"]})";

// Every frame of this script is fixed by the steps alone; the texts are worked by hand.
TEST(RecordingRun, TitleCaptionsAndChapters) {
    TN_NEED_FFMPEG();
    Recording run;
    const Finished done = run.play(cards_script);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const auto report = report_of(done.out);
    ASSERT_TRUE(report) << done.out;
    // 36 seconds at 30 frames a second are 1080 frames; ffprobe must count the same number further
    // down.
    EXPECT_EQ(text_at(*report, "frames"), "1080");
    EXPECT_EQ(std::stod(text_at(*report, "seconds")), 36);
    EXPECT_EQ(text_at(*report, "width"), "1280");
    EXPECT_EQ(text_at(*report, "height"), "800");
    // The long caption runs 6 seconds from 0:15 and is cut into two cues at the sentence end. The
    // times follow the lengths: 73 characters and 44, a line break counting as one, so the first
    // cue gets 6 * 73 / 117 = 3.744 seconds and ends at 18.744.
    EXPECT_EQ(lines_of(read_text(run.out / "cards.srt")),
              (std::vector<std::string>{
                  "1", "00:00:03,000 --> 00:00:05,000", "Two resistors share the source voltage.", "", "2",
                  "00:00:15,000 --> 00:00:18,744", "The output is the source voltage times",
                  "R2 over the sum of both resistors.", "", "3", "00:00:18,744 --> 00:00:21,000",
                  "With equal resistors,", "it is half the source.", ""}));
    // The same cues and times as in the SRT file, but WebVTT has a point before the milliseconds,
    // and these cues carry no numbers.
    EXPECT_EQ(lines_of(read_text(run.out / "cards.vtt")),
              (std::vector<std::string>{
                  "WEBVTT", "", "00:00:03.000 --> 00:00:05.000", "Two resistors share the source voltage.",
                  "", "00:00:15.000 --> 00:00:18.744", "The output is the source voltage times",
                  "R2 over the sum of both resistors.", "", "00:00:18.744 --> 00:00:21.000",
                  "With equal resistors,", "it is half the source.", ""}));
    // Title chapter at 0, then 3 + 12 = 15 and 15 + 11 = 26 seconds. The chapters last 15, 11 and
    // 10 seconds, so the last one just reaches the 10 seconds YouTube asks for; a shorter last
    // wait would change the next two checks.
    EXPECT_EQ(read_text(run.out / "cards.chapters.txt"), "0:00 Intro\n0:15 Result\n0:26 Summary\n");
    EXPECT_EQ(text_at(*report->find("chapters"), "youtube_ok"), "true");
    EXPECT_EQ(text_at(*report->find("chapters"), "problems"), "[]");
    const Probe p = probe(run.out / "cards.mp4", run.folder);
    // A single stream: a script without narration gets no audio track.
    EXPECT_EQ(p.streams, "1");
    EXPECT_EQ(p.codec, "h264");
    EXPECT_EQ(p.pix_fmt, "yuv420p");
    EXPECT_EQ(p.width + "x" + p.height, "1280x800");
    EXPECT_EQ(p.rate, "30/1");
    EXPECT_EQ(p.frames, "1080");
    EXPECT_EQ(p.duration, "36.000000");
}

// Only the tail of a script: it closes the array and the outer object, which tour opens. A zoom
// step without a region follows the one on the figure.
constexpr const char* tour_steps = R"("steps": [
  "open electrical_engineering/voltage_divider",
  {"action": "highlight", "region": "input:R1", "seconds": 1},
  {"action": "zoom", "region": "figure:1", "seconds": 0.5},
  "set R2 2 kohm",
  {"action": "zoom", "seconds": 0.5},
  {"action": "caption", "text": "R2 is now 2 kohm.", "seconds": 1}]})";

// Doubled braces come out as single ones. tour_steps goes in as an argument, so fmt does not read
// the braces inside it, and its last brace closes the object begun here.
std::string tour(const char* file) {
    return fmt::format(R"({{"size": "1280x800", "record": {{"file": "{}", "hold": 0.3}}, {})", file,
                       tour_steps);
}

// The PNG files, each repeated by its duration line, folded as the recorder folds frames.
std::uint64_t digest_of_frames(const fs::path& folder, std::uint32_t fps, std::uint64_t& frames) {
    std::uint64_t digest = torven::fnv_offset;
    std::string file;
    frames = 0;
    for (const std::string& line : lines_of(read_text(folder / "frames.txt"))) {
        // The 6 leading characters and the closing quote are cut off: "file 'f000001.png'" has 18
        // characters, and substr(6, 11) leaves f000001.png. The name is kept until a duration line
        // uses it, so a last file line with no duration after it adds nothing.
        if (line.starts_with("file '")) file = line.substr(6, line.size() - 7);
        if (!line.starts_with("duration ")) continue;
        // Durations are written with six decimals, so the product falls a little beside a whole
        // number: 0.033333 * 30 = 0.99999. Rounding gives 1 where cutting off would give 0.
        const auto repeats = static_cast<std::uint64_t>(std::llround(std::stod(line.substr(9)) * fps));
        const auto image = torven::decode_png(read_text(folder / file));
        if (!image) return 0;
        // The decoded pixels are hashed, not the PNG bytes, so how the file was compressed has no
        // effect on the digest.
        const std::uint64_t h = torven::frame_hash(image->pixels.data(), image->pixels.size());
        // One picture shown for 5 frames must be folded in 5 times, since the digest counts frames
        // and each fold changes it. The order of the pictures matters for the same reason.
        for (std::uint64_t i = 0; i < repeats; ++i) digest = (digest ^ h) * torven::fnv_prime;
        frames += repeats;
    }
    return digest;
}

// The video holds as many frames as the report says, and the PNG frames of a
// run with --frames, each repeated by its duration line, give back its digest,
// which is that of every other run.
TEST(RecordingRun, ATourOfTheDividersPage) {
    TN_NEED_FFMPEG();
    std::vector<std::string> digests;
    // Two runs write a video and the third PNG frames. Each pass has its own Recording, so nothing
    // from an earlier run can feed a later one.
    for (const bool frames : {false, false, true}) {
        SCOPED_TRACE(frames);
        Recording run;
        std::vector<std::string> extra;
        if (frames) extra = {"--record", "tour.mp4", "--frames"};
        const Finished done = run.play(tour("tour.mp4"), {}, extra);
        ASSERT_EQ(done.status, 0) << done.out << done.err;
        const auto report = report_of(done.out);
        ASSERT_TRUE(report) << done.out;
        digests.push_back(text_at(*report, "digest"));
        if (!frames) {
            const Probe p = probe(run.out / "tour.mp4", run.folder);
            EXPECT_EQ(p.frames, text_at(*report, "frames"));
            // ffprobe prints six decimals, so the two lengths may differ by the rounding of the
            // last one.
            EXPECT_NEAR(std::stod(p.duration), std::stod(text_at(*report, "seconds")), 1e-6);
            continue;
        }
        std::uint64_t count = 0;
        // The pictures lie in a folder named after the video without its extension; 30 is the
        // frame rate of these runs.
        const std::uint64_t digest = digest_of_frames(run.out / "tour_frames", 30, count);
        // The report gives the digest as 16 hex digits with leading zeros, so the number is
        // written the same way before the two are compared.
        EXPECT_EQ(fmt::format("{:016x}", digest), text_at(*report, "digest"));
        EXPECT_EQ(std::to_string(count), text_at(*report, "frames"));
        EXPECT_EQ(
            text_at(*report, "note"),
            "frames were asked for: the frames and frames.txt are written; run make_video in that folder");
    }
    // The page's frames are the same in every run: the first after the opening waits for its figures.
    EXPECT_EQ(digests[0], digests[1]);
    // This ties the two outputs together: the frames run must have drawn the very pictures that
    // the video runs sent to ffmpeg.
    EXPECT_EQ(digests[0], digests[2]);
}

// Frames that the steps alone fix: one digest in every run and from either output.
TEST(RecordingRun, OneScriptGivesOneDigest) {
    TN_NEED_FFMPEG();
    // The smallest window: three runs of it, and the digests' agreement does not hang on the size.
    constexpr const char* script = R"({"size": "640x480", "record": {"file": "c.mp4"}, "steps": [
      {"action": "title", "text": "Voltage divider", "subtitle": "two resistors", "seconds": 1},
      {"action": "caption", "text": "Two resistors share the source voltage.", "seconds": 1},
      {"action": "zoom", "region": "0,0,320,240", "seconds": 0.3}, "wait 500"]})";
    std::vector<std::string> digests;
    // The third pass asks for PNG frames. Unlike the tour, this script opens no page, so no figure
    // can hold a frame back.
    for (const bool frames : {false, false, true}) {
        Recording run;
        std::vector<std::string> extra;
        if (frames) extra = {"--record", "c.mp4", "--frames"};
        const Finished done = run.play(script, {}, extra);
        ASSERT_EQ(done.status, 0) << done.out << done.err;
        const auto report = report_of(done.out);
        ASSERT_TRUE(report) << done.out;
        digests.push_back(text_at(*report, "digest"));
    }
    EXPECT_EQ(digests[0], digests[1]);
    EXPECT_EQ(digests[0], digests[2]);
}

// The words of a command text, double quotes grouping.
std::vector<std::string> command_words(const std::string& command) {
    // Quotes may open in the middle of a word and are dropped, so a"b c"d is the one word ab cd. A
    // backslash is an ordinary character, and a quote left open takes in the rest of the text.
    std::vector<std::string> words;
    std::string word;
    // any tells an empty quoted word from no word at all: "" gives an empty word, while two spaces
    // in a row give nothing.
    bool quoted = false, any = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    // The last word has no space after it to push it, so it is added here.
    if (any) words.push_back(word);
    return words;
}

// PATH and TORVEN_FFMPEG both lead nowhere for the program, so it has to fall back to PNG frames.
// The test then makes the video itself with the command from the report, which shows that the
// command works as given.
TEST(RecordingRun, WithoutFfmpegTheFramesAreWritten) {
    TN_NEED_FFMPEG();
    Recording run;
    const Finished done = run.play(
        R"({"size": "640x480", "record": {"file": "clip.mp4"}, "steps": [{"action": "title", "text": "A", "seconds": 1}, "wait 2000"]})",
        {{"PATH", "/nonexistent"}, {"TORVEN_FFMPEG", (run.folder / "no-ffmpeg").string()}});
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const auto report = report_of(done.out);
    ASSERT_TRUE(report) << done.out;
    // One second of title and two of waiting are 3 seconds, 90 frames at 30 a second.
    EXPECT_EQ(text_at(*report, "frames"), "90");
    EXPECT_EQ(text_at(*report, "frames_folder"), (run.out / "clip_frames").string());
    EXPECT_EQ(text_at(*report, "note"),
              "ffmpeg was not found: the frames and frames.txt are written; run make_video in that folder");
    // The report names a video file only when one was written.
    EXPECT_EQ(report->find("file"), nullptr);
    // Fade-in over black of 10 frames, the card for 20, then 15 frames of fade and the window.
    const auto lines = lines_of(read_text(run.out / "clip_frames" / "frames.txt"));
    // Header, file, duration and the closing file line are the least a list can have; with fewer,
    // the indexes below would run past the ends.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "ffconcat version 1.0");
    EXPECT_EQ(lines[1], "file 'f000001.png'");
    EXPECT_EQ(lines[2], "duration 0.033333");
    // The list ends with file, duration and the same file again: ffmpeg's concat reader needs the
    // last picture named once more for its duration to count.
    EXPECT_EQ(lines.back(), lines[lines.size() - 3]);
    const std::string written = text_at(*report, "frames_written");
    // One header line, two lines for each picture and the closing file line make 2n + 2 lines, so
    // n = (lines - 2) / 2. A picture that stays the same for several frames is written once, so n
    // may be below 90.
    EXPECT_EQ(std::to_string((lines.size() - 2) / 2), written);
    // Pictures are numbered from 1 without gaps, so the last file carries the number of pictures
    // written.
    EXPECT_TRUE(fs::exists(run.out / "clip_frames" / fmt::format("f{:06}.png", std::stoi(written))));
    const std::string make = text_at(*report, "make_video");
    // -frames:v 90 holds the video to the reported length, whatever the repeated last picture
    // would add. The output path is quoted because it may contain spaces.
    EXPECT_TRUE(make.ends_with("-frames:v 90 -c:v libx264 -crf 18 -pix_fmt yuv420p -movflags +faststart \"" +
                               (run.out / "clip.mp4").string() + "\""))
        << make;
    auto words = command_words(make);
    ASSERT_EQ(words[0], "ffmpeg");
    // The program name goes, since make.sh calls ffmpeg by its full path. -y keeps ffmpeg from
    // asking before it overwrites a file, which would stall a run with nobody to answer.
    words.erase(words.begin());
    words.insert(words.begin(), {"-v", "error", "-y"});
    // Run inside the frames folder, as the note says; the video lands at the asked path.
    const fs::path script = run.folder / "make.sh";
    {
        // The names in frames.txt are relative, hence the cd. "$@" passes each word on unsplit,
        // and the block closes the script before the shell reads it.
        std::ofstream sh(script);
        sh << "cd '" << (run.out / "clip_frames").string() << "' && exec /usr/bin/ffmpeg \"$@\"\n";
    }
    // The shell takes the first word as the script to run, so "$@" inside it starts with the word
    // after that.
    words.insert(words.begin(), script.string());
    auto made = run_to_end("/bin/sh", words, {}, run.folder, milliseconds(120000));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->status, 0) << made->err;
    EXPECT_EQ(probe(run.out / "clip.mp4", run.folder).frames, "90");
}

// A stand-in ffmpeg that logs its arguments, takes ten frames and leaves.
TEST(RecordingRun, AnFfmpegThatStopsPartWay) {
    TN_NEED_FFMPEG();
    Recording run;
    const fs::path wrapper = run.folder / "ffmpeg-10";
    const fs::path log = run.folder / "args.txt";
    {
        // head reads 1280 * 800 pixels of 4 bytes for 10 frames, 40,960,000 bytes, and then the
        // script ends with status 1. Its end closes the pipe the program is still writing to. The
        // block closes the file, since Linux will not execute a file that is open for writing.
        std::ofstream sh(wrapper);
        sh << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << log.string() << "'\nhead -c " << 1280 * 800 * 4 * 10
           << " > /dev/null\nexit 1\n";
    }
    fs::permissions(wrapper, fs::perms::owner_all);
    const Finished done =
        run.play(R"({"size": "1280x800", "record": {"file": "v.mp4"}, "steps": ["wait 3000", "home"]})",
                 {{"TORVEN_FFMPEG", wrapper.string()}});
    EXPECT_EQ(done.status, 1) << done.err;
    const auto lines = lines_of(done.out);
    // Start, the failed step, the stop and the closing line: the run ends at the first failure, so
    // "home" prints nothing.
    ASSERT_EQ(lines.size(), 4u) << done.out;
    // The recording's start is no step of the script: "wait 3000" is its step 1.
    EXPECT_TRUE(lines[0].starts_with(R"({"action":"record start v.mp4 30","ok":true,)")) << lines[0];
    // Ten frames were taken before the pipe broke, and 10 / 30 gives 0.333 seconds of video. The
    // step itself asked for 90 frames.
    EXPECT_EQ(
        lines[1],
        R"({"step":1,"action":"wait 3000","ok":false,"error":"ffmpeg stopped taking frames: Broken pipe","video_seconds":0.333})");
    // The stop still prints its own line, now with ffmpeg's exit code. The raw string needs the
    // delimiter j because the text contains a closing bracket followed by a quote, which would end
    // a plain one.
    EXPECT_EQ(
        lines[2],
        fmt::format(
            R"j({{"action":"record stop","ok":false,"error":"ffmpeg could not write {} (exit code: 1)"}})j",
            (run.out / "v.mp4").string()));
    EXPECT_EQ(lines[3], R"({"done":true,"step":1,"ok":false})");
    // Order counts here: options before -i describe the raw frames on standard input, those after
    // it the output. The pad filter rounds odd sizes up to even ones, which yuv420p needs, and the
    // metadata and bitexact options keep varying tags such as the encoder's version out of the
    // file.
    EXPECT_EQ(lines_of(read_text(log)), (std::vector<std::string>{"-y",
                                                                  "-hide_banner",
                                                                  "-loglevel",
                                                                  "error",
                                                                  "-f",
                                                                  "rawvideo",
                                                                  "-pix_fmt",
                                                                  "rgba",
                                                                  "-s",
                                                                  "1280x800",
                                                                  "-framerate",
                                                                  "30",
                                                                  "-i",
                                                                  "-",
                                                                  "-vf",
                                                                  "pad=ceil(iw/2)*2:ceil(ih/2)*2",
                                                                  "-c:v",
                                                                  "libx264",
                                                                  "-preset",
                                                                  "medium",
                                                                  "-crf",
                                                                  "18",
                                                                  "-pix_fmt",
                                                                  "yuv420p",
                                                                  "-movflags",
                                                                  "+faststart",
                                                                  "-map_metadata",
                                                                  "-1",
                                                                  "-fflags",
                                                                  "+bitexact",
                                                                  "-flags:v",
                                                                  "+bitexact",
                                                                  (run.out / "v.mp4").string()}));
}

// ---------------------------------------------------------------- narration

// The step lines of a run, by their "action" text.
std::optional<tn::JsonValue> step_line(const std::string& out, std::string_view action) {
    for (const std::string& line : lines_of(out)) {
        auto value = tn::json_parse(line);
        if (value && value->is_object() && text_at(*value, "action") == action) return *value;
    }
    return std::nullopt;
}

// The tail of a script, closing the array and object that narrated opens. The second text blocks,
// so the script does not go on before it has ended.
constexpr const char* narrated_steps = R"(
  {"action": "narrate", "text": "Two resistors share the source voltage."},
  {"action": "narrate", "text": "With equal resistors the output is 8V.", "block": true}]})";

// narration and record are JSON text and go in as they are. first is put straight before the
// narrate steps, so it must be empty or end with its own comma, as title_step does.
std::string narrated(const std::string& narration, const std::string& record = R"({"file": "n.mp4"})",
                     const std::string& first = "") {
    return fmt::format(R"({{"size": "640x480", "record": {}, "narration": {}, "steps": [{}{})", record,
                       narration, first, narrated_steps);
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t count_of(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Without a speech program the video stays silent, with subtitles and the narration script.
TEST(RecordingRun, SilentNarration) {
    TN_NEED_FFMPEG();
    Recording run;
    const Finished done = run.play(narrated(R"({"piper": "missing/tts", "pronunciation": {"V": "volts"}})"));
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    // The relative path in the script comes back as a path under the run's folder, where s.json
    // lies.
    const std::string reason =
        fmt::format("the Piper program {} is not there", (run.folder / "missing/tts").string());
    const auto first = step_line(done.out, "narrate Two resistors share the source voltage.");
    ASSERT_TRUE(first) << done.out;
    // The time is estimated from the words: 2.7 seconds of speech, where the subtitle ends, and
    // 0.15 of pause after it.
    EXPECT_EQ(text_at(*first, "seconds"), "2.85");
    EXPECT_EQ(text_at(*first, "spoken"), "false");
    EXPECT_EQ(
        text_at(*first, "note"),
        reason + ": the video stays silent here; the text goes into the subtitles and the narration script");
    // Both texts go unspoken, yet the warning is printed once for the whole run.
    EXPECT_EQ(count_of(done.err, "narration: " + reason +
                                     "; the video is made silent, with subtitles and a narration script\n"),
              1u)
        << done.err;
    const auto report = report_of(done.out);
    ASSERT_TRUE(report) << done.out;
    // The first text takes 2.85 * 30 = 85.5 frames, rounded up to 86, so the second starts at 86 /
    // 30 = 2.867 seconds. That one takes 3.1 + 0.15 = 3.25 seconds, 97.5 frames, rounded up to 98,
    // and 86 + 98 = 184.
    EXPECT_EQ(text_at(*report, "frames"), "184");
    EXPECT_EQ(lines_of(read_text(run.out / "n.srt")),
              (std::vector<std::string>{
                  "1", "00:00:00,000 --> 00:00:02,700", "Two resistors share the source voltage.", "", "2",
                  "00:00:02,867 --> 00:00:05,967", "With equal resistors the output is 8V.", ""}));
    // Times here are cut to whole seconds, so 2.7 and 2.867 both show as 0:02. The "spoken" line
    // appears only where pronunciation changed the text; subtitles keep the written form.
    EXPECT_EQ(lines_of(read_text(run.out / "n.narration.txt")),
              (std::vector<std::string>{"[0:00 - 0:02] Two resistors share the source voltage.",
                                        "[0:02 - 0:05] With equal resistors the output is 8V.",
                                        "    spoken: With equal resistors the output is 8 volts."}));
    // The whole object is compared as text, so the order of its keys counts as well. voice is null
    // because no text was spoken.
    EXPECT_EQ(
        tn::json_compact(*report->find("narration")),
        fmt::format(
            R"({{"texts":2,"script":"{}","spoken":0,"voice":null,"note":"{}: 2 of 2 texts were not spoken (their time is estimated from the words); the subtitles and the narration script are written"}})",
            (run.out / "n.narration.txt").string(), reason));
    EXPECT_EQ(report->find("audio"), nullptr);
    // Only audio streams are asked for, so empty output means that the file has none.
    auto streams = run_to_end("/usr/bin/ffprobe",
                              {"-v", "error", "-select_streams", "a", "-show_entries", "stream=index", "-of",
                               "csv", (run.out / "n.mp4").string()},
                              {}, run.folder, milliseconds(60000));
    ASSERT_TRUE(streams);
    EXPECT_EQ(streams->out, "");
}

// Spoken through the stand-in: an ffmpeg wrapper logs every run and hands it to ffmpeg.
struct Spoken {
    // run comes first because the paths after it are built from its folder; it is also destroyed
    // last.
    Recording run;
    fs::path voice = run.folder / "voice-a.onnx", speech_log = run.folder / "speech.txt",
             ffmpeg_log = run.folder / "ffmpeg.txt", wrapper = run.folder / "ffmpeg";
    Spoken() {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before anything uses them. The report takes the voice's name from the file
        // name, here voice-a.
        std::ofstream(voice) << "model";
        // "$*" puts all arguments of a run on one line and >> appends, so the number of lines in
        // the log is the number of ffmpeg runs. exec hands over standard input and the exit
        // status, so the program deals with the real ffmpeg.
        std::ofstream(wrapper) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << ffmpeg_log.string()
                               << "'\nexec /usr/bin/ffmpeg \"$@\"\n";
        fs::permissions(wrapper, fs::perms::owner_all);
    }
    Finished play(const std::string& script, std::vector<std::string> extra = {}) {
        return run.play(script,
                        {{"TORVEN_PIPER", speech_stand_in()},
                         {"TORVEN_PIPER_VOICE", voice.string()},
                         {"TORVEN_TEST_SPEECH_LOG", speech_log.string()},
                         {"TORVEN_FFMPEG", wrapper.string()},
                         {"TORVEN_TTS_CACHE", std::nullopt}},
                        extra, [this] {
                            // A run made again counts its own calls only.
                            fs::remove(ffmpeg_log);
                            // Removing a file that is not there is no error, so it does not matter
                            // how far the first attempt came.
                            fs::remove(speech_log);
                        });
    }
    // The speech command as the program builds it, which is part of each clip's cache key. Words,
    // order and the literal {wav} must match the program's, or the clips are looked up under names
    // that do not exist.
    std::vector<std::string> command() const {
        return {speech_stand_in(), "--model", voice.string(), "--output_file", "{wav}", "--quiet"};
    }
};

struct AudioProbe {
    std::string video_codec, audio_codec, rate, channels, frames;
    double video_seconds = 0, audio_seconds = 0;
};

// Takes the length of each stream by itself, so that picture and sound can be compared. Any stream
// that is not video counts as audio. On failure the texts stay empty and the lengths 0.
AudioProbe probe_audio(const fs::path& video, const fs::path& folder) {
    auto done = run_to_end("/usr/bin/ffprobe",
                           {"-v", "error", "-count_frames", "-show_entries",
                            "stream=codec_type,codec_name,sample_rate,channels,nb_read_frames,duration",
                            "-of", "json", video.string()},
                           {}, folder, milliseconds(120000));
    AudioProbe p;
    if (!done) return p;
    auto json = tn::json_parse(done->out);
    if (!json || json->find("streams") == nullptr) return p;
    for (const tn::JsonValue& s : json->find("streams")->items()) {
        if (text_at(s, "codec_type") == "video") {
            p.video_codec = text_at(s, "codec_name");
            p.frames = text_at(s, "nb_read_frames");
            p.video_seconds = std::stod(text_at(s, "duration"));
        } else {
            p.audio_codec = text_at(s, "codec_name");
            p.rate = text_at(s, "sample_rate");
            p.channels = text_at(s, "channels");
            p.audio_seconds = std::stod(text_at(s, "duration"));
        }
    }
    return p;
}

// ffmpeg's own EBU R128 meter on the final file: the integrated loudness.
double ebur128_loudness(const fs::path& video, const fs::path& folder) {
    auto done = run_to_end(
        "/usr/bin/ffmpeg",
        {"-hide_banner", "-nostats", "-i", video.string(), "-vn", "-af", "ebur128", "-f", "null", "-"}, {},
        folder, milliseconds(120000));
    if (!done) return 0;
    // The filter also logs running values marked "I:" while it works, so the search starts at the
    // last summary heading. Without a summary the second search finds nothing and the result is 0,
    // far from any target the tests use.
    const std::size_t summary = done->err.rfind("Integrated loudness:");
    const std::size_t at = done->err.find("I:", summary);
    // stod skips the spaces after "I:" and stops at the unit behind the number.
    return at == std::string::npos ? 0 : std::stod(done->err.substr(at + 2));
}

constexpr const char* title_step =
    R"({"action": "title", "text": "Voltage divider", "narrate": "A voltage divider.", "seconds": 1},)";

TEST(RecordingRun, SpokenNarrationAtTheTargetLoudness) {
    TN_NEED_FFMPEG();
    Spoken s;
    const std::string script =
        narrated(R"({"pronunciation": {"V": "volts"}})", R"({"file": "n.mp4"})", title_step);
    const Finished done = s.play(script);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const auto report = report_of(done.out);
    ASSERT_TRUE(report) << done.out;
    const tn::JsonValue* narration = report->find("narration");
    ASSERT_TRUE(narration);
    // The title's own narration and the two narrate steps.
    EXPECT_EQ(text_at(*narration, "spoken"), "3");
    EXPECT_EQ(text_at(*narration, "voice"), "voice-a");
    EXPECT_EQ(narration->find("note"), nullptr);
    const tn::JsonValue* audio = report->find("audio");
    ASSERT_TRUE(audio) << tn::json_compact(*report);
    EXPECT_EQ(text_at(*audio, "codec"), "aac");
    EXPECT_EQ(text_at(*audio, "rate"), "48000");
    EXPECT_EQ(text_at(*audio, "loudness_target_lufs"), "-16");
    const double lufs = std::stod(text_at(*audio, "loudness_lufs"));
    EXPECT_NEAR(lufs, -16, 1.5);
    // The reported loudness is checked against a second meter, with far less room than the target
    // gets: the report must tell what is in the file even where the target is missed a little.
    EXPECT_NEAR(ebur128_loudness(s.run.out / "n.mp4", s.run.folder), lufs, 0.3);
    const AudioProbe p = probe_audio(s.run.out / "n.mp4", s.run.folder);
    EXPECT_EQ(p.video_codec, "h264");
    EXPECT_EQ(p.audio_codec, "aac");
    EXPECT_EQ(p.rate, "48000");
    EXPECT_EQ(p.channels, "2");
    EXPECT_EQ(p.frames, text_at(*report, "frames"));
    // AAC sound comes in blocks of 1024 samples, so at 48000 a second the track may differ from
    // the picture by one block, about 21 ms.
    EXPECT_NEAR(p.audio_seconds, p.video_seconds, 1024.0 / 48000 + 1e-6);
    // The WAV track is only a step on the way here; it is gone once the sound is in the video.
    EXPECT_FALSE(fs::exists(s.run.out / "n.narration.wav"));
    // The recording's run, then the two loudnorm passes and the final measurement.
    const auto runs = lines_of(read_text(s.ffmpeg_log));
    // The lines are indexed below, so a wrong count has to end the test at once.
    ASSERT_EQ(runs.size(), 4u) << read_text(s.ffmpeg_log);
    EXPECT_TRUE(runs[1].starts_with("-hide_banner -nostats -i " + (s.run.out / "n.narration.wav").string() +
                                    " -af loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json -f null -"))
        << runs[1];
    EXPECT_TRUE(runs[2].starts_with("-y -hide_banner -loglevel error -i " + (s.run.out / "n.mp4").string()))
        << runs[2];
    // The sound is joined into a second file. The last run measures n.mp4, the name under which
    // the joined video is then found.
    EXPECT_TRUE(runs[2].ends_with("-movflags +faststart " + (s.run.out / "n.mux.mp4").string())) << runs[2];
    EXPECT_EQ(runs[3], "-hide_banner -nostats -i " + (s.run.out / "n.mp4").string() +
                           " -vn -af loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json -f null -");
    // One clip a text under the key of its spoken form; a second run speaks nothing and films the same.
    for (const char* spoken : {"A voltage divider.", "Two resistors share the source voltage.",
                               "With equal resistors the output is 8 volts."})
        EXPECT_TRUE(
            fs::exists(s.run.out / "tts-cache" / (torven::clip_cache_key(s.command(), spoken) + ".wav")))
            << spoken;
    // Three entries and no more, so no partly written clip was left behind either.
    EXPECT_EQ(std::distance(fs::directory_iterator(s.run.out / "tts-cache"), fs::directory_iterator()), 3);
    EXPECT_EQ(lines_of(read_text(s.speech_log)).size(), 3u);
    // This run uses the same folder, so the clips are found in the cache and the speech log stays
    // at three lines.
    const Finished again = s.play(script);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(lines_of(read_text(s.speech_log)).size(), 3u);
    EXPECT_EQ(text_at(*report_of(again.out), "digest"), text_at(*report, "digest"));
}

TEST(RecordingRun, LoudnessOffAndAnotherTarget) {
    TN_NEED_FFMPEG();
    // Each pass starts with a fresh Spoken, so the logged runs belong to one setting alone.
    for (const char* loudness : {"false", "-23"}) {
        SCOPED_TRACE(loudness);
        Spoken s;
        const Finished done = s.play(narrated(fmt::format(R"({{"loudness": {}}})", loudness)));
        ASSERT_EQ(done.status, 0) << done.out << done.err;
        const auto report = report_of(done.out);
        ASSERT_TRUE(report && report->find("audio")) << done.out;
        const tn::JsonValue& audio = *report->find("audio");
        const auto runs = lines_of(read_text(s.ffmpeg_log));
        if (std::string(loudness) == "false") {
            // With loudness off, only the recording and the join run ffmpeg; the measuring pass
            // before the join and the one after it fall away, so there is no value to report.
            EXPECT_EQ(runs.size(), 2u);
            EXPECT_EQ(text_at(audio, "loudness_target_lufs"), "null");
            EXPECT_EQ(text_at(audio, "loudness_lufs"), "null");
        } else {
            EXPECT_EQ(runs.size(), 4u);
            EXPECT_EQ(text_at(audio, "loudness_target_lufs"), "-23");
            EXPECT_NEAR(std::stod(text_at(audio, "loudness_lufs")), -23, 1.5);
        }
    }
}

// In frames mode the track stays beside the frames, with the command that puts it under the video.
TEST(RecordingRun, NarrationTrackWithFrames) {
    TN_NEED_FFMPEG();
    Spoken s;
    // No pronunciation is set, so the second clip is spoken and cached under "8V" as written.
    const Finished done = s.play(narrated("{}"), {"--record", "n.mp4", "--frames"});
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const auto report = report_of(done.out);
    ASSERT_TRUE(report && report->find("audio")) << done.out;
    const fs::path track = s.run.out / "n.narration.wav";
    EXPECT_EQ(text_at(*report->find("audio"), "track"), track.string());
    const std::string bytes = read_text(track);
    ASSERT_GE(bytes.size(), 44u);
    // WAV numbers are stored with the lowest byte first, so the loop starts at the highest: 10 00
    // 00 00 in hex reads as 16. The cast to unsigned char keeps bytes from 0x80 up from turning
    // negative and filling the upper bits.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    };
    const std::uint64_t frames = std::stoull(text_at(*report, "frames"));
    // The track lasts as long as the video: 22050 / 30 = 735 samples for each frame.
    const auto n = static_cast<std::uint32_t>(std::ceil(static_cast<double>(frames) / 30 * 22050));
    // The chunk names of a plain 44-byte WAV header, at bytes 0, 8 and 36.
    EXPECT_EQ(bytes.substr(0, 4) + bytes.substr(8, 8) + bytes.substr(36, 4), "RIFFWAVEfmt data");
    // Some reads take two 16-bit fields at once: 0x10001 is format 1 (PCM) with 1 channel,
    // 0x100002 is 2 bytes a sample frame with 16 bits a sample. 44100 is 22050 * 2 bytes a second,
    // and the RIFF size is the 2n bytes of data plus the 36 header bytes that follow it.
    EXPECT_EQ(std::vector<std::uint32_t>({u32(4), u32(16), u32(20), u32(24), u32(28), u32(32), u32(40)}),
              std::vector<std::uint32_t>({36 + 2 * n, 16, 0x10001, 22050, 44100, 0x100002, 2 * n}));
    // The span further down reads 2n bytes from byte 44, so the size must be right before that.
    ASSERT_EQ(bytes.size(), 44u + 2 * n);
    // The two clips, trimmed, at their start frames (0 and the first's end); silence elsewhere.
    const auto first = step_line(done.out, "narrate Two resistors share the source voltage.");
    ASSERT_TRUE(first);
    std::vector<std::int16_t> expected(n, 0);
    // The step's seconds are turned into frames by the program's own function, so the second clip
    // is expected at a whole frame, as in the recording.
    const std::uint64_t second_start = torven::frames_for(30, std::stof(text_at(*first, "seconds")));
    std::uint64_t at_frame = 0;
    for (const char* spoken :
         {"Two resistors share the source voltage.", "With equal resistors the output is 8V."}) {
        const std::string clip =
            read_text(s.run.out / "tts-cache" / (torven::clip_cache_key(s.command(), spoken) + ".wav"));
        auto wav = torven::read_pcm16_wav({reinterpret_cast<const std::uint8_t*>(clip.data()), clip.size()});
        ASSERT_TRUE(wav);
        const auto samples = torven::trim_silence(torven::mono_samples(wav->data, wav->channels), wav->rate);
        // Frames become samples at 735 each, so frame 10 starts at sample 7350.
        const auto start = static_cast<std::size_t>(std::llround(static_cast<double>(at_frame) / 30 * 22050));
        // The second bound stops a clip that would run past the end of the track.
        for (std::size_t j = 0; j < samples.size() && start + j < n; ++j) expected[start + j] = samples[j];
        at_frame = second_start;
    }
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 44, 2 * n);
    EXPECT_TRUE(torven::mono_samples(data, 1) == expected);
    // make_video, then the mux command, as written.
    auto words = command_words(text_at(*report, "make_video"));
    // The video has to be made first, since the join takes it as its input. As before, make.sh
    // supplies the program name.
    words.erase(words.begin());
    words.insert(words.begin(), {"-v", "error", "-y"});
    const fs::path make = s.run.folder / "make.sh";
    std::ofstream(make) << "cd '" << (s.run.out / "n_frames").string()
                        << "' && exec /usr/bin/ffmpeg \"$@\"\n";
    words.insert(words.begin(), make.string());
    auto made = run_to_end("/bin/sh", words, {}, s.run.folder, milliseconds(120000));
    ASSERT_TRUE(made && made->status == 0) << (made ? made->err : "");
    // Its paths are absolute: it runs from any folder, here the one it writes narrated.mp4 in.
    auto mux = command_words(text_at(*report->find("audio"), "mux_command"));
    mux.erase(mux.begin());
    mux.insert(mux.begin(), {"-v", "error", "-y"});
    const fs::path in_folder = s.run.folder / "mux.sh";
    std::ofstream(in_folder) << "cd '" << s.run.folder.string() << "' && exec /usr/bin/ffmpeg \"$@\"\n";
    mux.insert(mux.begin(), in_folder.string());
    auto muxed = run_to_end("/bin/sh", mux, {}, s.run.folder, milliseconds(120000));
    ASSERT_TRUE(muxed && muxed->status == 0) << (muxed ? muxed->err : "");
    const AudioProbe p = probe_audio(s.run.folder / "narrated.mp4", s.run.folder);
    EXPECT_EQ(p.video_codec, "h264");
    EXPECT_EQ(p.audio_codec, "aac");
    // Joining the sound must neither drop nor add a picture.
    EXPECT_EQ(p.frames, text_at(*report, "frames"));
}

TEST(RecordingRun, FailingSpeech) {
    TN_NEED_FFMPEG();
    Recording run;
    // body is the speech program's script after its first line; error is how the step's message
    // must end, as some messages begin with a path that changes from run to run.
    struct Case {
        const char* body;
        std::string error;
    } cases[] = {
        {"cat > /dev/null\necho 'no voice here' >&2\necho second >&2\nexit 2\n",
         "the text-to-speech program failed (exit code: 2): no voice here"},
        {"kill -9 $$\n", "the text-to-speech program failed (signal: 9 (SIGKILL)): "},
        {"cat > /dev/null\necho garbage > \"$1\"\n", ".part.wav: not a WAV file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const fs::path program = run.folder / "tts";
        // Opening the file empties it, so each case replaces the program of the one before under
        // the same name.
        std::ofstream(program) << "#!/bin/sh\n" << c.body;
        fs::permissions(program, fs::perms::owner_all);
        const Finished done = run.play(
            narrated(fmt::format(R"({{"command": ["{}", "{{wav}}"], "cache": "clips"}})", program.string())));
        // A failed step gives status 1. The bad setting at the end of this test gives 2.
        EXPECT_EQ(done.status, 1) << done.err;
        const auto line = step_line(done.out, "narrate Two resistors share the source voltage.");
        ASSERT_TRUE(line) << done.out;
        EXPECT_EQ(text_at(*line, "ok"), "false");
        // The message of the last case starts with the full path of the part file, so only its end
        // can be fixed here.
        EXPECT_TRUE(text_at(*line, "error").ends_with(c.error)) << text_at(*line, "error");
        // No clip is kept from a failed run.
        for (const auto& entry : fs::directory_iterator(run.folder / "clips"))
            EXPECT_TRUE(entry.path().string().ends_with(".part.wav")) << entry.path();
    }
    // The value is refused while the script is read, before any step runs, so nothing reaches
    // standard output. The message names the script file, the section and the allowed range.
    const Finished pad = run.play(narrated(R"({"pad": 7})"));
    EXPECT_EQ(pad.status, 2);
    EXPECT_EQ(pad.out, "");
    EXPECT_EQ(pad.err, (run.folder / "s.json").string() + ": narration: \"pad\" is 0 to 5 seconds\n");
}

}  // namespace
