// The built torven recording scripts without a display: the report, the side
// files and the video checked with ffprobe; one digest from every run and from
// either output; PNG frames and frames.txt without ffmpeg, and make_video run on
// them; an ffmpeg that stops part way.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "child_process.hpp"
#include "figures/figure_raster.hpp"
#include "record/recorder.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven_test;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

struct Recording {
    fs::path folder = fresh_folder("recording");
    fs::path out = folder / "out";

    ~Recording() { fs::remove_all(folder); }

    Finished play(const std::string& script, EnvChanges env = {}, std::vector<std::string> extra = {}) {
        const fs::path file = folder / "s.json";
        { std::ofstream(file) << script; }
        std::vector<std::string> args = {"--script",   file.string(), "--out", out.string(),
                                         "--headless", "--renderer",  "opengl"};
        args.insert(args.end(), extra.begin(), extra.end());
        fs::create_directories(folder / "data");
        env.emplace("LOCALAPPDATA", (folder / "data").string());
        for (const char* name :
             {"APPDATA", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TORVEN_FRAME_RECORD"})
            env.emplace(name, std::nullopt);
        env.emplace("TORVEN_FFMPEG", std::nullopt);
        auto done = run_to_end(torven_program(), args, env, folder, milliseconds(300000));
        if (!done) return Finished{-1, "", "the run did not end"};
        return *done;
    }
};

// The report of the record-stop line.
std::optional<tn::JsonValue> report_of(const std::string& out) {
    for (const std::string& line : lines_of(out)) {
        auto value = tn::json_parse(line);
        if (!value || !value->is_object()) continue;
        const auto* action = value->find("action");
        if (action && action->is_string() && action->as_string() == "record stop" && value->find("recording"))
            return *value->find("recording");
    }
    return std::nullopt;
}

std::string text_at(const tn::JsonValue& report, const char* key) {
    const tn::JsonValue* value = report.find(key);
    if (value == nullptr) return "(none)";
    return value->is_string() ? value->as_string() : tn::json_compact(*value);
}

struct Probe {
    std::string codec, pix_fmt, rate;
    std::string width, height, frames, duration, streams;
};

Probe probe(const fs::path& video, const fs::path& folder) {
    auto done = run_to_end("/usr/bin/ffprobe",
                           {"-v", "error", "-count_frames", "-show_entries",
                            "stream=codec_name,codec_type,pix_fmt,width,height,r_frame_rate,nb_read_frames",
                            "-show_entries", "format=duration", "-of", "json", video.string()},
                           {}, folder, milliseconds(120000));
    Probe p;
    if (!done) return p;
    auto json = tn::json_parse(done->out);
    if (!json) return p;
    const auto& streams = json->find("streams")->items();
    p.streams = std::to_string(streams.size());
    if (streams.empty()) return p;
    const tn::JsonValue& s = streams[0];
    p.codec = text_at(s, "codec_name");
    p.pix_fmt = text_at(s, "pix_fmt");
    p.rate = text_at(s, "r_frame_rate");
    p.width = text_at(s, "width");
    p.height = text_at(s, "height");
    p.frames = text_at(s, "nb_read_frames");
    p.duration = text_at(*json->find("format"), "duration");
    return p;
}

bool has_ffmpeg() {
    return fs::exists("/usr/bin/ffmpeg") && fs::exists("/usr/bin/ffprobe");
}

#define TN_NEED_FFMPEG() \
    if (!has_ffmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are missing: run scripts/install-deps"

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
    EXPECT_EQ(text_at(*report, "frames"), "1080");
    EXPECT_EQ(std::stod(text_at(*report, "seconds")), 36);
    EXPECT_EQ(text_at(*report, "width"), "1280");
    EXPECT_EQ(text_at(*report, "height"), "800");
    EXPECT_EQ(lines_of(read_text(run.out / "cards.srt")),
              (std::vector<std::string>{
                  "1", "00:00:03,000 --> 00:00:05,000", "Two resistors share the source voltage.", "", "2",
                  "00:00:15,000 --> 00:00:18,744", "The output is the source voltage times",
                  "R2 over the sum of both resistors.", "", "3", "00:00:18,744 --> 00:00:21,000",
                  "With equal resistors,", "it is half the source.", ""}));
    EXPECT_EQ(lines_of(read_text(run.out / "cards.vtt")),
              (std::vector<std::string>{
                  "WEBVTT", "", "00:00:03.000 --> 00:00:05.000", "Two resistors share the source voltage.",
                  "", "00:00:15.000 --> 00:00:18.744", "The output is the source voltage times",
                  "R2 over the sum of both resistors.", "", "00:00:18.744 --> 00:00:21.000",
                  "With equal resistors,", "it is half the source.", ""}));
    EXPECT_EQ(read_text(run.out / "cards.chapters.txt"), "0:00 Intro\n0:15 Result\n0:26 Summary\n");
    EXPECT_EQ(text_at(*report->find("chapters"), "youtube_ok"), "true");
    EXPECT_EQ(text_at(*report->find("chapters"), "problems"), "[]");
    const Probe p = probe(run.out / "cards.mp4", run.folder);
    EXPECT_EQ(p.streams, "1");
    EXPECT_EQ(p.codec, "h264");
    EXPECT_EQ(p.pix_fmt, "yuv420p");
    EXPECT_EQ(p.width + "x" + p.height, "1280x800");
    EXPECT_EQ(p.rate, "30/1");
    EXPECT_EQ(p.frames, "1080");
    EXPECT_EQ(p.duration, "36.000000");
}

constexpr const char* tour_steps = R"("steps": [
  "open electrical_engineering/voltage_divider",
  {"action": "highlight", "region": "input:R1", "seconds": 1},
  {"action": "zoom", "region": "figure:1", "seconds": 0.5},
  "set R2 2 kohm",
  {"action": "zoom", "seconds": 0.5},
  {"action": "caption", "text": "R2 is now 2 kohm.", "seconds": 1}]})";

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
        if (line.starts_with("file '")) file = line.substr(6, line.size() - 7);
        if (!line.starts_with("duration ")) continue;
        const auto repeats = static_cast<std::uint64_t>(std::llround(std::stod(line.substr(9)) * fps));
        const auto image = torven::decode_png(read_text(folder / file));
        if (!image) return 0;
        const std::uint64_t h = torven::frame_hash(image->pixels.data(), image->pixels.size());
        for (std::uint64_t i = 0; i < repeats; ++i) digest = (digest ^ h) * torven::fnv_prime;
        frames += repeats;
    }
    return digest;
}

// The video holds as many frames as the report says, and the PNG frames of a
// run with --frames, each repeated by its duration line, give back its digest.
TEST(RecordingRun, ATourOfTheDividersPage) {
    TN_NEED_FFMPEG();
    for (const bool frames : {false, true}) {
        SCOPED_TRACE(frames);
        Recording run;
        std::vector<std::string> extra;
        if (frames) extra = {"--record", "tour.mp4", "--frames"};
        const Finished done = run.play(tour("tour.mp4"), {}, extra);
        ASSERT_EQ(done.status, 0) << done.out << done.err;
        const auto report = report_of(done.out);
        ASSERT_TRUE(report) << done.out;
        if (!frames) {
            const Probe p = probe(run.out / "tour.mp4", run.folder);
            EXPECT_EQ(p.frames, text_at(*report, "frames"));
            EXPECT_NEAR(std::stod(p.duration), std::stod(text_at(*report, "seconds")), 1e-6);
            continue;
        }
        std::uint64_t count = 0;
        const std::uint64_t digest = digest_of_frames(run.out / "tour_frames", 30, count);
        EXPECT_EQ(fmt::format("{:016x}", digest), text_at(*report, "digest"));
        EXPECT_EQ(std::to_string(count), text_at(*report, "frames"));
        EXPECT_EQ(
            text_at(*report, "note"),
            "frames were asked for: the frames and frames.txt are written; run make_video in that folder");
    }
}

// Frames that the steps alone fix: one digest in every run and from either output.
TEST(RecordingRun, OneScriptGivesOneDigest) {
    TN_NEED_FFMPEG();
    constexpr const char* script = R"({"size": "1280x800", "record": {"file": "c.mp4"}, "steps": [
      {"action": "title", "text": "Voltage divider", "subtitle": "two resistors", "seconds": 1},
      {"action": "caption", "text": "Two resistors share the source voltage.", "seconds": 1},
      {"action": "zoom", "region": "0,0,640,400", "seconds": 0.3}, "wait 500"]})";
    std::vector<std::string> digests;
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
    std::vector<std::string> words;
    std::string word;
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
    if (any) words.push_back(word);
    return words;
}

TEST(RecordingRun, WithoutFfmpegTheFramesAreWritten) {
    TN_NEED_FFMPEG();
    Recording run;
    const Finished done = run.play(
        R"({"size": "1280x800", "record": {"file": "clip.mp4"}, "steps": [{"action": "title", "text": "A", "seconds": 1}, "wait 2000"]})",
        {{"PATH", "/nonexistent"}, {"TORVEN_FFMPEG", (run.folder / "no-ffmpeg").string()}});
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const auto report = report_of(done.out);
    ASSERT_TRUE(report) << done.out;
    EXPECT_EQ(text_at(*report, "frames"), "90");
    EXPECT_EQ(text_at(*report, "frames_folder"), (run.out / "clip_frames").string());
    EXPECT_EQ(text_at(*report, "note"),
              "ffmpeg was not found: the frames and frames.txt are written; run make_video in that folder");
    EXPECT_EQ(report->find("file"), nullptr);
    // Fade-in over black of 10 frames, the card for 20, then 15 frames of fade and the window.
    const auto lines = lines_of(read_text(run.out / "clip_frames" / "frames.txt"));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "ffconcat version 1.0");
    EXPECT_EQ(lines[1], "file 'f000001.png'");
    EXPECT_EQ(lines[2], "duration 0.033333");
    EXPECT_EQ(lines.back(), lines[lines.size() - 3]);
    const std::string written = text_at(*report, "frames_written");
    EXPECT_EQ(std::to_string((lines.size() - 2) / 2), written);
    EXPECT_TRUE(fs::exists(run.out / "clip_frames" / fmt::format("f{:06}.png", std::stoi(written))));
    const std::string make = text_at(*report, "make_video");
    EXPECT_TRUE(make.ends_with("-frames:v 90 -c:v libx264 -crf 18 -pix_fmt yuv420p -movflags +faststart \"" +
                               (run.out / "clip.mp4").string() + "\""))
        << make;
    auto words = command_words(make);
    ASSERT_EQ(words[0], "ffmpeg");
    words.erase(words.begin());
    words.insert(words.begin(), {"-v", "error", "-y"});
    // Run inside the frames folder, as the note says; the video lands at the asked path.
    const fs::path script = run.folder / "make.sh";
    {
        std::ofstream sh(script);
        sh << "cd '" << (run.out / "clip_frames").string() << "' && exec /usr/bin/ffmpeg \"$@\"\n";
    }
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
    ASSERT_EQ(lines.size(), 4u) << done.out;
    EXPECT_EQ(
        lines[1],
        R"({"step":2,"action":"wait 3000","ok":false,"error":"ffmpeg stopped taking frames: Broken pipe","video_seconds":0.333})");
    EXPECT_EQ(
        lines[2],
        fmt::format(
            R"j({{"action":"record stop","ok":false,"error":"ffmpeg could not write {} (exit code: 1)"}})j",
            (run.out / "v.mp4").string()));
    EXPECT_EQ(lines[3], R"({"done":true,"step":2,"ok":false})");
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

}  // namespace
