// A lesson's pictures and metadata after its child has run, on a 60 s video
// (1280 x 800 at 30 fps, made once by ffmpeg before timing): the thumbnail, the
// contact sheet of 24 grabs and the metadata, against one frame grab of the same
// video timed beside it in each iteration. The goal is under 28 grabs: 25 grabs
// plus the drawing. "grabs" is the pictures' time over the grab's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "course/lesson_material.hpp"
#include "course/lesson_pictures.hpp"
#include "platform/child_process.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Compares the cost of producing a lesson's thumbnail, contact sheet and metadata with that of a
// single frame grab from the same video. The video is generated on first use in a folder under the
// system's temporary directory and reused by later repetitions. Each iteration times the lone grab
// first and the three products after it, reports only the latter as its time, and adds both to
// running sums from which the counters are worked out.
constexpr double video_seconds = 60;

// The static initialiser runs ffmpeg once per process, allowing it up to ten minutes. Its result
// is ignored here; the benchmark checks that the file exists instead.
const fs::path& lesson_folder() {
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / "torven-bench-lesson-pictures";
        fs::create_directories(made);
        ChildSpec spec;
        // With -y ffmpeg overwrites the video of an earlier run instead of stopping at the
        // existing file.
        spec.argv = {"ffmpeg",
                     "-y",
                     "-hide_banner",
                     "-loglevel",
                     "error",
                     "-f",
                     "lavfi",
                     "-i",
                     "testsrc2=size=1280x800:rate=30:duration=60",
                     "-c:v",
                     "libx264",
                     "-preset",
                     "ultrafast",
                     "-pix_fmt",
                     "yuv420p",
                     (made / "bench.mp4").string()};
        (void)run_child(spec, "", std::chrono::minutes(10));
        return made;
    }();
    return folder;
}

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void lesson_pictures(benchmark::State& state) {
    const fs::path& folder = lesson_folder();
    const fs::path video = folder / "bench.mp4";
    if (!fs::exists(video)) {
        state.SkipWithError("ffmpeg could not make the video");
        return;
    }
    const tn::JsonValue course = tn::json_parse(R"({"course":"Bench","footer":"Made with TORVEN"})").value();
    const tn::JsonValue lesson = tn::json_parse(R"({"id":"bench","title":"Maximum power transfer"})").value();
    // These facts must match the generated video: 60 s at 30 frames a second is 1800 frames. A
    // change to the ffmpeg source has to be repeated here, in video_seconds and in the
    // last_frame_moment call.
    const LessonRecording recording{tn::json_parse(R"({"seconds":60.0,"frames":1800})").value(),
                                    video_seconds, std::chrono::seconds(75)};
    const double last_frame = last_frame_moment(1800, 30).value_or(video_seconds);
    double grab_seconds = 0, picture_seconds = 0;
    for (auto _ : state) {
        // The lone grab is timed afresh in each iteration, so a change in the machine's load tends
        // to affect both sides of the ratio.
        const Clock::time_point grab_start = Clock::now();
        const auto grabbed =
            run_frame_grab("ffmpeg", frame_grab_arguments(24, video, "scale=1280:720", folder / "one.png"));
        const double grab = since(grab_start);
        const Clock::time_point start = Clock::now();
        const auto thumbnail = make_thumbnail("ffmpeg", video, 24, "Maximum power transfer", "Lesson 3 of 8",
                                              folder, folder / "bench.thumbnail.png");
        const auto sheet = make_contact_sheet("ffmpeg", video, video_seconds, last_frame, folder,
                                              folder / "bench.contact.png");
        const auto material = write_lesson_material(course, lesson, "bench", folder, {3, 8}, recording);
        const double pictures = since(start);
        // The results are checked after both times are taken, and a failure leaves before anything
        // is added to the sums.
        if (!grabbed || !thumbnail || !sheet || !material) {
            state.SkipWithError("a picture failed");
            return;
        }
        // UseManualTime makes this the iteration's reported time, which keeps the comparison grab
        // out of it.
        state.SetIterationTime(pictures);
        grab_seconds += grab;
        picture_seconds += pictures;
    }
    // The library divides grab_ms by the iterations, but grabs is already a ratio of two sums and
    // needs no averaging: 15 s of pictures over 0.6 s of grabs gives 25.
    state.counters["grab_ms"] = benchmark::Counter(grab_seconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["grabs"] = picture_seconds / grab_seconds;
}
// Three iterations in each of three repetitions make nine rounds, a fixed number because each one
// starts ffmpeg many times.
BENCHMARK(lesson_pictures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace
