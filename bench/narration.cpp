// Narration's own costs: a narrate step on a cache hit (one query and one read
// of a 3 s clip) and on a miss through the tests' stand-in speech program; the
// track of a video with a clip every 5 s, by video length; and, beside the
// ffmpeg runs of a mux at the -16 LUFS target, the program's own share of the
// finish (the track, loudnorm's output read back, the rename).
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "automation/automation_run.hpp"
#include "platform/child_process.hpp"
#include "record/narration_audio.hpp"

namespace {

using namespace torven;
namespace fs = std::filesystem;

void min_statistic(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min",
                         [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

fs::path bench_folder() {
    const fs::path folder = fs::temp_directory_path() / fmt::format("torven-bench-narration-{}", ::getpid());
    fs::create_directories(folder);
    return folder;
}

// A voiced-like clip: a 220 Hz tone with a slow swell.
std::vector<std::int16_t> tone(std::size_t samples, std::uint32_t rate) {
    std::vector<std::int16_t> out(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / rate;
        out[i] = static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * 220 * t) * (0.6 + 0.4 * std::sin(t)));
    }
    return out;
}

std::string wav_file(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
    std::string bytes;
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto u16 = [&](std::uint16_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    bytes = "RIFF";
    u32(static_cast<std::uint32_t>(36 + 2 * samples.size()));
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(2 * rate);
    u16(2);
    u16(16);
    bytes += "data";
    u32(static_cast<std::uint32_t>(2 * samples.size()));
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return bytes;
}

Automation narrating_run(NarrationSettings settings) {
    Automation run;
    FigureRaster picture;
    picture.width = picture.height = 16;
    picture.pixels.assign(16 * 16 * 4, 200);
    auto r = start_recording({"", 30, 1.2f, true, false}, false, picture);
    run.recorder = std::move(*r);
    run.recorder->narration = settings;
    run.narration = std::move(settings);
    return run;
}

// The step alone: the narration placed before is taken back, so no frames are owed.
void forget_narration(Recorder& r) {
    r.narration_end_frame = r.frames_written;
    r.narration_texts.clear();
    r.clips.clear();
}

void BM_NarrateCacheHit(benchmark::State& state) {
    const fs::path folder = bench_folder();
    NarrationSettings settings;
    settings.command = std::vector<std::string>{"/bin/false", "{wav}"};
    settings.cache = folder / "cache";
    fs::create_directories(*settings.cache);
    const std::string text = "With equal resistors the output is half the source.";
    std::ofstream(*settings.cache / (clip_cache_key(*settings.command, text) + ".wav"), std::ios::binary)
        << wav_file(tone(3 * 22050, 22050), 22050);
    Automation run = narrating_run(settings);
    for (auto _ : state) {
        auto reply = speak_to_wav(run, text, std::nullopt, false);
        if (!reply) state.SkipWithError(reply.error().c_str());
        forget_narration(*run.recorder);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_NarrateCacheHit)->Apply(min_statistic);

// Each pass speaks into an empty cache: the stand-in (espeak-ng) runs every time.
void BM_NarrateCacheMiss(benchmark::State& state) {
    const fs::path folder = bench_folder();
    NarrationSettings settings;
    const fs::path voice = folder / "voice.onnx";
    std::ofstream(voice) << "model";
    settings.command = std::vector<std::string>{TN_SOURCE_ROOT "/tests/support/speech_stand_in",
                                                "--model",
                                                voice.string(),
                                                "--output_file",
                                                "{wav}",
                                                "--quiet"};
    settings.cache = folder / "cache";
    Automation run = narrating_run(settings);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(*settings.cache);
        state.ResumeTiming();
        auto reply =
            speak_to_wav(run, "With equal resistors the output is half the source.", std::nullopt, false);
        if (!reply) state.SkipWithError(reply.error().c_str());
        forget_narration(*run.recorder);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_NarrateCacheMiss)->Apply(min_statistic);

// A clip of 3 s every 5 s of video, a tenth of them at 16000 Hz (resampled).
Recorder narrated_recorder(std::uint64_t minutes) {
    Recorder r;
    r.fps = 30;
    r.frames_written = minutes * 60 * 30;
    const auto same = tone(3 * 22050, 22050), other = tone(3 * 16000, 16000);
    for (std::uint64_t at = 0, k = 0; at < r.frames_written; at += 150, ++k)
        r.clips.push_back({at, {k % 10 == 9 ? other : same, k % 10 == 9 ? 16000u : 22050u}});
    return r;
}

void BM_NarrationTrack(benchmark::State& state) {
    const fs::path folder = bench_folder();
    const Recorder r = narrated_recorder(static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state) {
        auto track = write_narration_track(r, folder / "v.mp4");
        if (!track) state.SkipWithError(track.error().c_str());
    }
    state.counters["clips"] = static_cast<double>(r.clips.size());
    fs::remove_all(folder);
}
BENCHMARK(BM_NarrationTrack)->Arg(1)->Arg(10)->Arg(30)->Apply(min_statistic);

// A 20 s narrated video: the ffmpeg runs of the mux (two loudnorm passes, the
// mux and the final measurement), against the program's own part of the finish.
struct MuxScene {
    fs::path folder = bench_folder();
    fs::path video = folder / "v.mp4", made = folder / "made.mp4";
    Recorder recorder = narrated_recorder(1);
    std::string loudnorm_text;
    MuxScene() {
        recorder.frames_written = 20 * 30;
        (void)run_child(
            {{"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=640x480:rate=30", "-t", "20",
              "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", made.string()},
             ChildStream::Null,
             ChildStream::Null,
             ChildStream::Inherit},
            "", std::chrono::seconds(120));
        auto track = write_narration_track(recorder, video);
        auto measured =
            run_ffmpeg("ffmpeg", {"-hide_banner", "-nostats", "-i", (*track)->string(), "-af",
                                  "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json", "-f", "null", "-"});
        if (measured) loudnorm_text = *measured;
    }
    ~MuxScene() { fs::remove_all(folder); }
};

void BM_MuxWithFfmpeg(benchmark::State& state) {
    MuxScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(scene.made, scene.video, fs::copy_options::overwrite_existing);
        auto track = write_narration_track(scene.recorder, scene.video);
        state.ResumeTiming();
        auto muxed = mux_narration("ffmpeg", scene.video, **track, -16.0f);
        if (!muxed) state.SkipWithError(muxed.error().c_str());
    }
}
BENCHMARK(BM_MuxWithFfmpeg)->Apply(min_statistic)->Iterations(1)->Repetitions(3);

// The finish's own work on the same scene: the track, two measurements read back, a rename.
void BM_MuxOwnShare(benchmark::State& state) {
    MuxScene scene;
    for (auto _ : state) {
        auto track = write_narration_track(scene.recorder, scene.video);
        for (int pass = 0; pass < 2; ++pass) {
            const auto object = find_json_object(scene.loudnorm_text);
            if (!object) {
                state.SkipWithError("no measurement");
                break;
            }
            for (const char* key : {"input_i", "input_tp", "input_lra", "input_thresh", "target_offset"})
                benchmark::DoNotOptimize(measured_value(*object, key));
        }
        const fs::path moved = scene.folder / "moved.wav";
        fs::rename(**track, moved);
        fs::remove(moved);
    }
}
BENCHMARK(BM_MuxOwnShare)->Apply(min_statistic);

}  // namespace
