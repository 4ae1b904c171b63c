// A recorder's work per frame at 1280 x 800, 30 fps, against the 33.3 ms frame
// period: composing, hashing and writing into a pipe that a child drains at once
// (cat into the null device), so that the encoder's own pace is left out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/files.hpp"
#include "record/recorder.hpp"

namespace {

using namespace torven;

// The picture depends on x and y alone, so each recorder starts from the same 1280 * 800 * 4 =
// 4,096,000 bytes.
FigureRaster window_like_picture() {
    FigureRaster p;
    p.width = 1280;
    p.height = 800;
    p.pixels.resize(std::size_t{1280} * 800 * 4);
    for (std::uint32_t y = 0; y < 800; ++y)
        for (std::uint32_t x = 0; x < 1280; ++x) {
            // Rows lie end to end without padding: x = 2, y = 1 begins at (1280 + 2) * 4 = 5128.
            std::uint8_t* px = &p.pixels[(std::size_t{y} * 1280 + x) * 4];
            // Cells are 40 by 25 pixels; those whose column and row add up to a multiple of 7 form
            // diagonal bands.
            const bool panel = (x / 40 + y / 25) % 7 == 0;
            px[0] = static_cast<std::uint8_t>(panel ? 30 : (x * 255) / 1280);
            px[1] = static_cast<std::uint8_t>(panel ? 32 : (y * 255) / 800);
            // Blue ignores the panels, so even there neighbouring pixels in a row differ.
            px[2] = static_cast<std::uint8_t>((x ^ y) & 0x3F);
            px[3] = 255;
        }
    return p;
}

Recorder piped_recorder() {
    // Done before there is a pipe: by default, writing to one whose reader has gone kills the
    // process with SIGPIPE.
    ignore_broken_pipe();
    auto started = start_recording({"", 30, 1.2f, true, false}, true, window_like_picture());
    Recorder r = std::move(*started);
    auto child = ChildProcess::start({{"cat"}, ChildStream::Pipe, ChildStream::Null, ChildStream::Inherit});
    if (child) r.output = FfmpegOutput{std::move(*child), "bench.mp4"};
    return r;
}

void min_statistic(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min",
                         [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

// A failure before the loop marks the run as skipped, and the timed loop then makes no passes.
void check(benchmark::State& state, const tn::Result<void, std::string>& done) {
    if (!done) state.SkipWithError(done.error().c_str());
}

void BM_UnchangedFrame(benchmark::State& state) {
    Recorder r = piped_recorder();
    // The first frame is composed untimed, so each timed one follows a frame of the same scene.
    check(state, composite_frame(r));
    for (auto _ : state) check(state, composite_frame(r));
}
BENCHMARK(BM_UnchangedFrame)->Apply(min_statistic);

void BM_PointerHighlightCaptionFrame(benchmark::State& state) {
    Recorder r = piped_recorder();
    // The caption is drawn once, outside the timing; the loop pays only for frames that carry it.
    check(state,
          draw_caption(r, "The output is the source voltage times R2 over the sum of both resistors.", 600));
    r.highlight = Highlight{{0.3f, 0.4f, 0.2f, 0.05f}, 0, 1u << 30};
    float x = 0.2f;
    for (auto _ : state) {
        // The pointer moves on every pass, from 0.2 to just past 0.8 in about 600 steps, then
        // jumps back.
        x = x > 0.8f ? 0.2f : x + 0.001f;
        r.pointer = NormPoint{x, 0.5f};
        check(state, composite_frame(r));
    }
}
BENCHMARK(BM_PointerHighlightCaptionFrame)->Apply(min_statistic);

void BM_ZoomedFrame(benchmark::State& state) {
    Recorder r = piped_recorder();
    float v = 0.1f;
    for (auto _ : state) {
        // The camera changes on every pass too, taking about 2,000 steps of 0.0001 from 0.1 to
        // 0.3.
        v = v > 0.3f ? 0.1f : v + 0.0001f;
        r.camera = {v, v, 0.5f, 0.5f};
        check(state, composite_frame(r));
    }
}
BENCHMARK(BM_ZoomedFrame)->Apply(min_statistic);

// Hashes the same picture without recorder or pipe, to set beside the whole-frame times.
void BM_FrameHash(benchmark::State& state) {
    const FigureRaster p = window_like_picture();
    for (auto _ : state) benchmark::DoNotOptimize(frame_hash(p.pixels.data(), p.pixels.size()));
}
BENCHMARK(BM_FrameHash)->Apply(min_statistic);

}  // namespace
