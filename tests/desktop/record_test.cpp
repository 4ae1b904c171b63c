// The recorder in process: the frame count rule, the frame hash, the bilinear
// rule, both outputs with the all-or-nothing emit, overlays' ramps and zooms,
// captions and title cards, cues and side files, and the finish's report.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "automation/automation_run.hpp"
#include "cards/cards.hpp"
#include "child_process.hpp"
#include "platform/files.hpp"
#include "record/recorder.hpp"
#include "record/side_files.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;
using torven_test::fresh_folder;
using torven_test::lines_of;
using torven_test::read_text;

// A picture of one colour, four bytes a pixel. Its alpha of 7 is deliberately wrong, so a test can
// see that the recorder sets its own.
FigureRaster solid(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g = 0, std::uint8_t b = 0) {
    FigureRaster p;
    p.width = w;
    p.height = h;
    // Starting from size_t makes the whole product 64 bits wide on the usual desktop platforms,
    // where 32-bit factors alone could wrap.
    p.pixels.resize(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < p.pixels.size(); i += 4) {
        p.pixels[i] = r;
        p.pixels[i + 1] = g;
        p.pixels[i + 2] = b;
        p.pixels[i + 3] = 7;  // forced to 255 by the recorder
    }
    return p;
}

// A recorder with an empty output path: frames are counted and hashed but nothing is written. The
// picture has the size of the video, so the view needs no scaling.
Recorder counting(std::uint32_t w = 16, std::uint32_t h = 16, std::uint32_t fps = 30) {
    auto r = start_recording({"", fps, 1.2f, true, false}, false, solid(w, h, 10));
    // EXPECT and not ASSERT, since googletest's ASSERT macros return without a value and so cannot
    // be used in a function that returns one.
    EXPECT_TRUE(r);
    return std::move(*r);
}

TEST(Recorder, FramesForRoundsHalfAwayFromZero) {
    struct Case {
        float seconds;
        std::uint64_t frames;
    };
    // 0.25 s is 7.5 frames and gives 8. 0.35f lies just under 0.35, but its float product with 30
    // rounds to 10.5 and gives 11; worked in double it would stay below 10.5 and give 10. Negative
    // and NaN times give no frames, and a huge time stops at the largest count instead of
    // overflowing.
    const Case cases[] = {
        {1.5f, 45}, {0.25f, 8}, {0.35f, 11},        {0.5f, 15},
        {0, 0},     {-1, 0},    {std::nanf(""), 0}, {1e30f, std::numeric_limits<std::uint64_t>::max()}};
    for (const Case& c : cases) EXPECT_EQ(frames_for(30, c.seconds), c.frames) << c.seconds;
}

// Values from python3 on the hash's own formula.
TEST(Recorder, FrameHashVectors) {
    struct Case {
        std::string bytes;
        std::uint64_t hash;
    };
    // All byte values three times over, 768 bytes, so the long case also has bytes above 127,
    // which must be read as unsigned.
    std::string ramp;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 256; ++i) ramp += static_cast<char>(i);
    // The lengths are 0, 1, 8, 11 and 768: nothing, a single byte, exactly eight, eight and a
    // remainder, and a long run. A change to any of these hashes also changes the digests that
    // recordings report.
    const Case cases[] = {{"", 0x9e3779b97f4a7c15ull},
                          {"a", 0x22c04b334b917acfull},
                          {"abcdefgh", 0x81136f665a59a24full},
                          {"hello world", 0xf0d3e19be4d50984ull},
                          {ramp, 0xaf805b51b0f5bbc5ull}};
    for (const Case& c : cases)
        EXPECT_EQ(frame_hash(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()), c.hash)
            << c.bytes.size();
}

// A 2 x 2 picture stretched over a 4 x 4 video, worked by hand: red 0, 100 on the
// top row, 200, 40 below. Column 1 and row 1 sit at 0.25, row 2 at 0.75.
TEST(Recorder, BilinearRuleOnATwoByTwoPicture) {
    Recorder r = counting(4, 4);
    // The picture is replaced directly, so the video stays 4 x 4 while the picture is 2 x 2.
    r.picture = solid(2, 2, 0);
    // Pixels take four bytes, row by row, so 4 is the red of the top right, 8 of the bottom left
    // and 12 of the bottom right.
    r.picture.pixels[4] = 100;
    r.picture.pixels[8] = 200;
    r.picture.pixels[12] = 40;
    const auto frame = resample_view(r);
    ASSERT_EQ(frame.size(), 64u);
    const auto red = [&](int row, int column) {
        return frame[static_cast<std::size_t>(row * 4 + column) * 4];
    };
    // The centres of the outer pixels fall outside the picture's own centres, at -0.25 and 1.25,
    // and are held to the edge. The corners therefore keep the picture's values unmixed.
    EXPECT_EQ(red(0, 0), 0);
    EXPECT_EQ(red(0, 3), 100);
    EXPECT_EQ(red(3, 0), 200);
    EXPECT_EQ(red(3, 3), 40);
    // The 25 is the top row at a quarter of the way, 0 x 0.75 + 100 x 0.25, and the 160 is the
    // bottom row, 200 x 0.75 + 40 x 0.25. The sum of 59.25 is then cut to 59.
    EXPECT_EQ(red(1, 1), 59);   // (160 x 0.25 + 25 x 0.75) + 0.5
    EXPECT_EQ(red(2, 1), 126);  // (160 x 0.75 + 25 x 0.25) + 0.5
    EXPECT_EQ(red(1, 2), 76);   // ((40 x 0.75 + 200 x 0.25) x 0.25 + 75 x 0.75) + 0.5
    // The picture's alpha was 7, so the 255 is the recorder's own.
    EXPECT_EQ(frame[3], 255);
}

TEST(Recorder, APictureWithoutPixelsIsRefused) {
    FigureRaster empty;
    // One side of zero is enough to be refused. Here it is the width, and further down it is the
    // height.
    empty.width = 0;
    empty.height = 800;
    auto started = start_recording({"", 30, 1.2f, true, false}, false, empty);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "the picture has no pixels");
    Recorder r = counting();
    auto taken = take_window_picture(r, solid(1280, 0, 0));
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), "the picture has no pixels");
    // The refused picture is not counted.
    EXPECT_EQ(r.pictures_taken, 0u);
}

TEST(Recorder, FramesFolderNames) {
    struct Case {
        const char *output, *folder;
    };
    // Only the last extension is dropped. A name that is nothing but a dot and letters counts as
    // having none, and a path that ends in a slash gets the name video.
    const Case cases[] = {{"out/clip.final.mp4", "out/clip.final_frames"},
                          {"out/.mp4", "out/.mp4_frames"},
                          {"out/", "out/video_frames"},
                          {"cards.mp4", "cards_frames"},
                          {"noext", "noext_frames"}};
    for (const Case& c : cases) EXPECT_EQ(frames_folder_for(c.output).string(), c.folder) << c.output;
}

TEST(Recorder, CountsDigestsAndHoldsWithoutOutput) {
    Recorder r = counting();
    // A second recorder is finished here because finishing takes its recorder over; r is still
    // needed below. With no frames, the digest is still its starting value, fnv_offset.
    const auto done = finish_recording(counting());
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(
        tn::json_compact(*done),
        R"({"frames":0,"fps":30,"seconds":0.0,"width":16,"height":16,"distinct_frames":0,"digest":"cbf29ce484222325"})");
    // Zero, negative and NaN times are accepted and simply write nothing.
    for (float s : {0.0f, -2.0f, std::nanf("")}) ASSERT_TRUE(hold_frames(r, s));
    EXPECT_EQ(r.frames_written, 0u);
    ASSERT_TRUE(hold_frames(r, 1.5f));
    EXPECT_EQ(r.frames_written, 45u);
    // 45 frames of one unchanged picture are a single distinct frame.
    EXPECT_EQ(r.distinct_frames, 1u);
    // The digest folds the one frame's hash 45 times.
    const auto frame = resample_view(r);
    const std::uint64_t h = frame_hash(frame.data(), frame.size());
    std::uint64_t digest = fnv_offset;
    // The hash is folded in once for each frame and not once for each picture, so the digest
    // depends on how long a picture is held as well as on what it shows.
    for (int i = 0; i < 45; ++i) digest = (digest ^ h) * fnv_prime;
    EXPECT_EQ(r.digest, digest);
    ASSERT_TRUE(hold_milliseconds(r, 500));
    // 500 ms at 30 fps are 15 frames on top of the 45.
    EXPECT_EQ(r.frames_written, 60u);
}

TEST(Recorder, PngOutputWritesOneFileAPicture) {
    const auto folder = fresh_folder("record-png");
    auto started =
        start_recording({(folder / "clip.mp4").string(), 30, 1.2f, true, true}, false, solid(8, 6, 1));
    ASSERT_TRUE(started) << started.error();
    Recorder r = std::move(*started);
    ASSERT_TRUE(hold_frames(r, 1.5f));
    ASSERT_TRUE(take_window_picture(r, solid(8, 6, 2)));
    ASSERT_TRUE(hold_frames(r, 1.0f));
    // The same pixels as the first picture. They still make a third PNG and a third distinct
    // frame, since a change from the frame before is what counts, not whether the content was seen
    // earlier.
    ASSERT_TRUE(take_window_picture(r, solid(8, 6, 1)));
    ASSERT_TRUE(composite_frame(r));
    EXPECT_EQ(r.distinct_frames, 3u);
    // Kept now, because r is moved into finish_recording on the next line.
    const std::uint64_t digest = r.digest;
    auto done = finish_recording(std::move(r));
    ASSERT_TRUE(done) << done.error();
    const auto frames = folder / "clip_frames";
    // The holds of 45, 30 and 1 frames become durations of 1.5, 1 and 1/30 s. The last file is
    // listed again without a duration, the usual way to make ffmpeg's concat reader respect the
    // last duration.
    EXPECT_EQ(lines_of(read_text(frames / "frames.txt")),
              (std::vector<std::string>{"ffconcat version 1.0", "file 'f000001.png'", "duration 1.500000",
                                        "file 'f000002.png'", "duration 1.000000", "file 'f000003.png'",
                                        "duration 0.033333", "file 'f000003.png'"}));
    for (const char* name : {"f000001.png", "f000002.png", "f000003.png"})
        EXPECT_TRUE(std::filesystem::exists(frames / name)) << name;
    EXPECT_EQ(done->find("frames_written")->number_text(), "3");
    // 45 + 30 + 1 frames of video from the three PNGs.
    EXPECT_EQ(done->find("frames")->number_text(), "76");
    EXPECT_EQ(done->find("digest")->as_string(), fmt::format("{:016x}", digest));
    EXPECT_EQ(done->find("note")->as_string(),
              "frames were asked for: the frames and frames.txt are written; run make_video in that folder");
    // The pad filter rounds both sides up to even numbers, which yuv420p needs in libx264. The
    // frame limit of 76 holds the video to the recorder's own count.
    EXPECT_EQ(
        done->find("make_video")->as_string(),
        "ffmpeg -f concat -safe 0 -i frames.txt -vf \"fps=30,pad=ceil(iw/2)*2:ceil(ih/2)*2\" -frames:v 76 "
        "-c:v libx264 -crf 18 -pix_fmt yuv420p -movflags +faststart \"" +
            (folder / "clip.mp4").string() + "\"");
    EXPECT_TRUE(make_video_command(30, "/tmp/out/", 5).ends_with("\"/tmp/out/video.mp4\""));
}

// A frame that could not be written leaves the recorder as it was: no hash in
// the digest, no count, no duration line for the pending PNG.
TEST(Recorder, AFailedEmitChangesNothing) {
    const auto folder = fresh_folder("record-fail");
    auto started =
        start_recording({(folder / "v.mp4").string(), 30, 1.2f, true, true}, false, solid(8, 6, 1));
    ASSERT_TRUE(started) << started.error();
    Recorder r = std::move(*started);
    // 0.1 s is 3 frames of f000001.png. They are still pending, since a duration is only written
    // once the next picture arrives.
    ASSERT_TRUE(hold_frames(r, 0.1f));
    std::filesystem::remove_all(folder / "v_frames");
    // With a plain file where the folder was, no PNG can be created below that path.
    std::ofstream(folder / "v_frames") << "in the way";
    // A new colour makes the next frame a new picture. The old one would only be repeated and
    // would not touch the disk.
    ASSERT_TRUE(take_window_picture(r, solid(8, 6, 9)));
    const std::uint64_t digest = r.digest, frames = r.frames_written, distinct = r.distinct_frames;
    // A copy and not a reference, so that it keeps the state from before the failure.
    const PngOutput before = std::get<PngOutput>(r.output);
    auto failed = composite_frame(r);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().starts_with("could not write f000002.png: ")) << failed.error();
    const PngOutput& after = std::get<PngOutput>(r.output);
    EXPECT_EQ(r.digest, digest);
    EXPECT_EQ(r.frames_written, frames);
    EXPECT_EQ(r.distinct_frames, distinct);
    // The first PNG's duration line must not be added until the second PNG is written. Otherwise a
    // retry would add it twice.
    EXPECT_EQ(after.concat, before.concat);
    EXPECT_EQ(after.written, before.written);
    ASSERT_TRUE(after.pending);
    // The pending picture still has its 3 repeats, so the recording could go on from here.
    EXPECT_EQ(after.pending->repeats, before.pending->repeats);

    // The pipe of an ffmpeg that has ended: the frame fails with the pipe's reason.
    ignore_broken_pipe();
    // A frame is 256 x 256 x 4 = 262144 bytes, more than a pipe holds by default on Linux, so a
    // frame cannot just vanish into the buffer of a process that reads nothing.
    Recorder piped = counting(256, 256);
    // The command true ends at once without reading its input.
    auto child = ChildProcess::start({{"true"}, ChildStream::Pipe});
    ASSERT_TRUE(child);
    piped.output = FfmpegOutput{std::move(*child), "x.mp4"};
    tn::Result<void, std::string> frame;
    // When the child ends is a race, so the loop tries up to 100 frames and stops at the first
    // failure. A fresh Result counts as success, which lets the loop begin.
    for (int i = 0; i < 100 && frame; ++i) frame = composite_frame(piped);
    ASSERT_FALSE(frame);
    EXPECT_EQ(frame.error(), "ffmpeg stopped taking frames: Broken pipe");
    std::uint64_t expect = fnv_offset;
    const auto bytes = resample_view(piped);
    // Only the frames that were counted as written may be in the digest. The one that failed must
    // not be.
    for (std::uint64_t i = 0; i < piped.frames_written; ++i)
        expect = (expect ^ frame_hash(bytes.data(), bytes.size())) * fnv_prime;
    EXPECT_EQ(piped.digest, expect);
}

TEST(Recorder, FindsFfmpegByTheVariableOrThePath) {
    const char* old = std::getenv("TORVEN_FFMPEG");
    // The value is copied because setenv may make the pointer from getenv invalid. Afterwards old
    // is only tested for null.
    const std::string kept = old ? old : "";
    setenv("TORVEN_FFMPEG", "/bin/true", 1);
    EXPECT_EQ(find_ffmpeg(), std::optional<std::string>("/bin/true"));
    setenv("TORVEN_FFMPEG", "/nonexistent/ffmpeg", 1);
    // A missing file falls back to the search path.
    const auto found = find_ffmpeg();
    // The test machine may have no ffmpeg, so finding nothing is accepted too. If there is one,
    // the bare name is returned and not a path.
    if (found) {
        EXPECT_EQ(*found, "ffmpeg");
    }
    // The environment belongs to the whole process, so it is put back for the tests that follow,
    // and the variable is removed if it was not there before.
    if (old)
        setenv("TORVEN_FFMPEG", kept.c_str(), 1);
    else
        unsetenv("TORVEN_FFMPEG");
}

// Moves the recorder to a frame by setting its counter, without writing any. Asking for the key
// can also drop an overlay that has ended, as the fade test shows, so ask for frames in rising
// order.
std::string key_part(Recorder& r, std::uint64_t frame) {
    r.frames_written = frame;
    return overlay_key_parts(r);
}

// At 30 fps the ramp is 8 frames: 0 at the first frame, 1 at the ninth, then
// the last seven fall from 7/8 to 1/8.
TEST(Overlays, HighlightRampAtThirtyFps) {
    Recorder r = counting();
    // Runs from frame 100 up to but not including 145, which is why the key is empty at 99 and
    // again at 145.
    r.highlight = Highlight{{0.25f, 0.5f, 0.125f, 0.0625f}, 100, 145};
    EXPECT_EQ(key_part(r, 99), "");
    EXPECT_EQ(key_part(r, 100), ":ring0.25,0.5,0.125,0.0625:0.000");
    // (104 - 100) / 8 = 0.5 on the way up.
    EXPECT_EQ(key_part(r, 104), ":ring0.25,0.5,0.125,0.0625:0.500");
    EXPECT_EQ(key_part(r, 108), ":ring0.25,0.5,0.125,0.0625:1.000");
    // On the way down the distance to the end counts: (145 - 138) / 8 = 0.875.
    EXPECT_EQ(key_part(r, 138), ":ring0.25,0.5,0.125,0.0625:0.875");
    EXPECT_EQ(key_part(r, 144), ":ring0.25,0.5,0.125,0.0625:0.125");
    EXPECT_EQ(key_part(r, 145), "");
    Recorder zero = counting();
    // A highlight of no length succeeds and writes no frame, unlike a zoom of no length, which
    // writes one.
    ASSERT_TRUE(show_highlight(zero, {0, 0, 1, 1}, 0));
    EXPECT_EQ(zero.frames_written, 0u);
}

TEST(Overlays, FadeAfterATitleCard) {
    Recorder r = counting();
    r.fade = Fade{solid(16, 16, 0), 30};
    // The card's opacity goes from 15/16 on the first frame to 1/16 on the fifteenth. It is never
    // quite 1 or 0, so each of the 15 frames differs from the plain card and from the plain view.
    for (std::uint64_t i = 0; i < 15; ++i)
        EXPECT_EQ(key_part(r, 30 + i), fmt::format(":fade{:.4f}", 1 - static_cast<float>(i + 1) / 16)) << i;
    EXPECT_EQ(key_part(r, 45), "");
    // Asking for the key at frame 45 also removed the finished fade.
    EXPECT_FALSE(r.fade);
    Recorder clicked = counting();
    // The key holds the number of frames since the click. The mark lasts 11 frames, 0 to 10, and
    // is gone at frame 21.
    clicked.click = Click{{0.5f, 0.5f}, 10};
    EXPECT_EQ(key_part(clicked, 10), ":click0");
    EXPECT_EQ(key_part(clicked, 20), ":click10");
    EXPECT_EQ(key_part(clicked, 21), "");
}

TEST(Overlays, ZoomDestinations) {
    struct Case {
        NormRect rect, view;
    };
    // The view is centred on the rectangle, at least 0.32 wide and never outside the picture. In
    // the first case the centre is 0.505, so x is 0.505 - 0.16 = 0.345. In the third the centre of
    // 0.95 would give 0.79, which is held back to 1 - 0.32 = 0.68. The second is too wide to
    // magnify and gets the whole picture.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.01f, 0.01f}, {0.345f, 0.345f, 0.32f, 0.32f}},
        {{0.0f, 0.0f, 0.9f, 0.2f}, {0, 0, 1, 1}},
        {{0.9f, 0.4f, 0.1f, 0.1f}, {0.68f, 0.29f, 0.32f, 0.32f}},
    };
    for (const Case& c : cases) {
        const NormRect v = zoom_destination(c.rect);
        EXPECT_NEAR(v.x, c.view.x, 1e-6);
        EXPECT_NEAR(v.y, c.view.y, 1e-6);
        EXPECT_FLOAT_EQ(v.width, c.view.width);
        EXPECT_FLOAT_EQ(v.height, c.view.height);
    }
    Recorder r = counting();
    ASSERT_TRUE(animate_zoom(r, NormRect{0.9f, 0.4f, 0.1f, 0.1f}, 0));
    // Even a zoom of no length writes one frame, and that frame is already at the destination.
    EXPECT_EQ(r.frames_written, 1u);
    EXPECT_FLOAT_EQ(r.camera.x, 1 - 0.32f);
    ASSERT_TRUE(animate_zoom(r, std::nullopt, 0.9f));
    // With no rectangle the camera goes back to the whole view: 0.9 s is 27 frames, plus the one
    // before.
    EXPECT_EQ(r.frames_written, 28u);
    EXPECT_EQ(r.camera.width, 1.0f);
}

TEST(Overlays, Chapters) {
    Recorder r = counting();
    // A blank title is not an error, but it makes no chapter.
    ASSERT_TRUE(mark_chapter(r, "   "));
    EXPECT_TRUE(r.chapter_list.empty());
    // No frame has been written yet, so the 40 below can only come from the end of the narration.
    r.narration_end_frame = 40;
    ASSERT_TRUE(mark_chapter(r, "  Result "));
    ASSERT_EQ(r.chapter_list.size(), 1u);
    EXPECT_EQ(r.chapter_list[0].frame, 40u);
    EXPECT_EQ(r.chapter_list[0].title, "Result");
}

TEST(Captions, BoxSizeAndPlace) {
    Recorder r = counting(1920, 1080);
    ASSERT_TRUE(draw_caption(r, "Two resistors", 2));
    ASSERT_TRUE(r.caption_overlay);
    // This refers to the overlay inside the recorder, so it must not be used after the next
    // draw_caption replaces that overlay.
    const CaptionOverlay& c = *r.caption_overlay;
    EXPECT_EQ(c.bitmap.height, 80u);
    EXPECT_EQ(c.bitmap.width,
              static_cast<std::uint32_t>(std::ceil(60 + measure_text_width("Two resistors", 34, false))));
    // The gap below the box is 54 pixels, a twentieth of the height.
    EXPECT_EQ(1080 - (c.home_y + 80), 54);
    EXPECT_EQ(c.away_y, 65);
    EXPECT_EQ(c.end - c.start, 60u);
    // A second caption waits for the first; a blank one only ends it.
    ASSERT_TRUE(draw_caption(r, "next", 0));
    // The first caption's 60 frames were still owed, and the second call wrote them before it put
    // up its own text.
    EXPECT_EQ(r.frames_written, 60u);
    // A caption of 0 s still gets one frame, 60 to 61.
    EXPECT_EQ(r.caption_overlay->end, 61u);
    ASSERT_TRUE(draw_caption(r, "  ", 5));
    EXPECT_FALSE(r.caption_overlay);
    EXPECT_EQ(r.frames_written, 61u);
    // The blank caption wrote out the last frame and cleared the overlay, but left no text for the
    // subtitles.
    ASSERT_EQ(r.caption_texts.size(), 2u);
    Recorder small = counting(640, 360);
    ASSERT_TRUE(draw_caption(small, "x", 1));
    // Font 12 at H 360: ceil(2 x 6 + 16) = 28 high.
    EXPECT_EQ(small.caption_overlay->bitmap.height, 28u);
}

TEST(Captions, TitleCardFramesAndFade) {
    struct Case {
        float seconds;
        std::uint64_t frames;
    };
    for (const Case c : {Case{3, 90}, Case{0.1f, 3}}) {
        Recorder r = counting(320, 180);
        ASSERT_TRUE(draw_title_card(r, "Voltage divider", "", c.seconds, std::string("Intro")));
        EXPECT_EQ(r.frames_written, c.frames);
        ASSERT_TRUE(r.fade);
        // The fade starts on the first frame after the card, whatever the card's length.
        EXPECT_EQ(r.fade->start, c.frames);
        ASSERT_EQ(r.chapter_list.size(), 1u);
        // The chapter marks the beginning of the card and not its end.
        EXPECT_EQ(r.chapter_list[0].frame, 0u);
        // Both cards end at full opacity, even the one of 3 frames, which is shorter than the
        // 15-frame fade-in tested below.
        EXPECT_TRUE(r.last_frame->key.ends_with(":1000:true")) << r.last_frame->key;
    }
    // Fade-in of 15 frames: the 15th frame is the first at full opacity.
    Recorder r = counting(320, 180);
    r.output = std::monostate{};
    ASSERT_TRUE(draw_title_card(r, "T", "sub", 0.5f, std::nullopt));
    EXPECT_TRUE(r.last_frame->key.ends_with(":1000:true"));
    Recorder later = counting(320, 180);
    // With frames already in the video the card is no longer its opening, and its key ends in
    // false where the earlier ones end in true.
    ASSERT_TRUE(hold_frames(later, 0.1f));
    ASSERT_TRUE(draw_title_card(later, "T", "", 3, std::nullopt));
    EXPECT_TRUE(later.last_frame->key.ends_with(":false"));
}

TEST(Cards, EscapeMeasureWrap) {
    EXPECT_EQ(xml_escape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
    // The text is taken as plain and not as XML, so an entity in it is escaped again and shown as
    // typed.
    EXPECT_EQ(xml_escape("&lt;"), "&amp;lt;");
    EXPECT_EQ(measure_text_width("", 24, false), 0);
    EXPECT_EQ(measure_text_width(" \n ", 24, false), 0);
    // With a control character in the text, the width is an estimate of 0.55 of the font size for
    // each character: 4 characters at size 20 give 44.
    EXPECT_FLOAT_EQ(measure_text_width("a\x01 b", 20, false), 20.0f * 4 * 0.55f);
    const float one = measure_text_width("one", 30, false), both = measure_text_width("one two", 30, false);
    EXPECT_GT(one, 30);
    EXPECT_LT(one, both);
    EXPECT_TRUE(wrap_text(" \t ", 30, false, 100).empty());
    // A word that is too wide gets a line of its own and is not broken.
    EXPECT_EQ(wrap_text("one two", 30, false, 1), (std::vector<std::string>{"one", "two"}));
    // The width is exactly that of "one two", so a line that just fits is kept whole. The double
    // blank is reduced to one.
    EXPECT_EQ(wrap_text("one  two", 30, false, both), (std::vector<std::string>{"one two"}));
    EXPECT_EQ(float_text(24), "24");
    EXPECT_EQ(float_text(-14.5f), "-14.5");
    EXPECT_EQ(float_text(67.5f), "67.5");
    const auto empty =
        rasterise_svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)", 0, 0);
    ASSERT_TRUE(empty);
    // A requested size of 0 is raised to 1 pixel.
    EXPECT_EQ(empty->width, 1u);
    EXPECT_FALSE(rasterise_svg("<svg", 10, 10));
    // Unscaled and cut: the left half of a 1280-wide document, red on the left only.
    const auto half = rasterise_svg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="10"><rect x="0" y="0" width="640" height="10" fill="#ff0000"/><rect x="640" y="0" width="640" height="10" fill="#0000ff"/></svg>)",
        640, 10);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->pixels[0], 255);
    // This is the blue of the last column. Had the document been scaled down to 640, the blue half
    // would reach it.
    EXPECT_EQ(half->pixels[(639) * 4 + 2], 0);
}

TEST(Subtitles, CuesShareTheirTime) {
    const std::string fifty = std::string(49, 'a') + ".";
    const std::string forty = std::string(39, 'b') + ".";
    const auto cues = split_cues({{fifty + " " + forty, 10, 16}});
    ASSERT_EQ(cues.size(), 2u);
    // The 6 s are shared by length, 50 of 90 characters to the first cue, so it ends at about
    // 13.33. The blank between the sentences is not counted.
    EXPECT_DOUBLE_EQ(cues[0].end, 10 + 50.0 * 6 / 90);
    // The last cue ends exactly at the caption's end, with no rounding left over, hence EXPECT_EQ.
    EXPECT_EQ(cues[1].end, 16);
    EXPECT_EQ(split_cues({{std::string(84, 'x'), 0, 1}}).size(), 1u);
    // 42 + 1 + 42 = 85 characters, one more than the 84 that fit a single cue just above.
    EXPECT_EQ(split_cues({{std::string(42, 'x') + " " + std::string(42, 'y'), 0, 1}}).size(), 2u);
    const auto blank = split_cues({{" \t ", 2, 3}});
    // A blank caption is not dropped here but gives one cue with empty text.
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(blank[0].text, "");
    // A mark ends a piece only when a blank follows it, so 3.5 stays whole and the three dots stay
    // together. The rule knows no abbreviations and also splits after "e.g.". What follows the
    // last mark is kept as a piece.
    EXPECT_EQ(split_at_marks("It is 3.5 V... then e.g. more. End", U".!?"),
              (std::vector<std::string>{"It is 3.5 V...", "then e.g.", "more.", "End"}));
    // At 90 characters the word is longer than a cue may be. It must come out whole, in a cue of
    // its own.
    const std::string word(90, 'w');
    const std::string long_text = "start of a clause " + word + " and the end of it goes on for a while here";
    // The caption starts and ends at 5, so there is no time to share and each cue must get 5 for
    // both ends.
    const auto pieces = split_cues({{long_text, 5, 5}});
    std::string joined;
    for (const Cue& c : pieces) {
        joined += (joined.empty() ? "" : " ") + c.text;
        EXPECT_EQ(c.start, 5);
        EXPECT_EQ(c.end, 5);
    }
    EXPECT_EQ(joined, long_text);
    EXPECT_TRUE(std::ranges::any_of(pieces, [&](const Cue& c) { return c.text == word; }));
    // Without a blank there is nowhere to break, so the line comes back as it is. In the case
    // below two blanks are equally far from the middle, and the earlier one is taken.
    EXPECT_EQ(break_caption_line(std::string(43, 'x')), std::string(43, 'x'));
    // 45 characters, half 22: the spaces after 20 and 24 characters are equally far.
    EXPECT_EQ(break_caption_line("aaaaaaaaaaaaaaaaaaaa bbb cccccccccccccccccccc"),
              "aaaaaaaaaaaaaaaaaaaa\nbbb cccccccccccccccccccc");
}

TEST(Subtitles, TimeTexts) {
    struct Case {
        double seconds;
        const char *srt, *clock;
    };
    // Subtitle times round to the millisecond, so 0.0005 becomes 001, while clock texts drop the
    // fraction, so 3599.9 stays at 59:59. Hours appear in the clock only from 3600 s and may grow
    // past two digits. Negative times count as zero.
    const Case cases[] = {{0.0005, "00:00:00,001", "0:00"},       {83.5, "00:01:23,500", "1:23"},
                          {360000, "100:00:00,000", "100:00:00"}, {3599.9, "00:59:59,900", "59:59"},
                          {3600, "01:00:00,000", "1:00:00"},      {754, "00:12:34,000", "12:34"},
                          {3723, "01:02:03,000", "1:02:03"},      {-3, "00:00:00,000", "0:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(subtitle_time(c.seconds, ','), c.srt) << c.seconds;
        EXPECT_EQ(clock_text(c.seconds), c.clock) << c.seconds;
    }
    EXPECT_EQ(subtitle_time(83.5, '.'), "00:01:23.500");
    // The video's extension is replaced, not added to.
    EXPECT_EQ(side_file_path("a/lesson.mp4", "chapters.txt").string(), "a/lesson.chapters.txt");
    EXPECT_EQ(side_file_path("a/", "srt").string(), "a/video.srt");
}

TEST(Subtitles, SideFilesAndChapterRules) {
    const auto folder = fresh_folder("record-sides");
    Recorder r = counting();
    r.frames_written = 35 * 30;
    // At 30 fps the video is 35 s long, so the chapters last 8, 22 and 5 s. A chapter runs to the
    // start of the next one, and the last to the end of the video.
    r.chapter_list = {{0, "Intro"}, {8 * 30, "Setup"}, {30 * 30, "Result"}};
    // Frames 30 to 60 are seconds 1 to 2. The second caption has no text and gives no cue, so the
    // report counts one.
    r.caption_texts = {{30, 60, "first"}, {60, 70, ""}};
    tn::JsonValue report = tn::JsonValue::object({});
    ASSERT_TRUE(write_side_files(r, folder / "v.mp4", report));
    EXPECT_EQ(read_text(folder / "v.srt"), "1\n00:00:01,000 --> 00:00:02,000\nfirst\n\n");
    EXPECT_EQ(read_text(folder / "v.vtt"), "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nfirst\n\n");
    EXPECT_EQ(read_text(folder / "v.chapters.txt"), "0:00 Intro\n0:08 Setup\n0:30 Result\n");
    EXPECT_EQ(report.find("subtitles")->find("cues")->number_text(), "1");
    EXPECT_EQ(tn::json_compact(*report.find("chapters")->find("problems")),
              R"(["\"Intro\" is shorter than 10 s","\"Result\" is shorter than 10 s"])");
    EXPECT_FALSE(report.find("chapters")->find("youtube_ok")->as_bool());

    Recorder one = counting();
    // 150 frames are 5 s, so the only chapter is too short as well as alone, and both problems are
    // listed.
    one.frames_written = 150;
    one.chapter_list = {{0, "Only"}};
    tn::JsonValue single = tn::JsonValue::object({});
    ASSERT_TRUE(write_side_files(one, folder / "one.mp4", single));
    EXPECT_EQ(tn::json_compact(*single.find("chapters")->find("problems")),
              R"(["1 chapters; YouTube shows chapters from three","\"Only\" is shorter than 10 s"])");

    // The .vtt cannot be written: the .srt stays, the report has no subtitles.
    std::filesystem::create_directory(folder / "w.vtt");
    tn::JsonValue failed = tn::JsonValue::object({});
    auto written = write_side_files(r, folder / "w.mp4", failed);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().starts_with("could not write " + (folder / "w.vtt").string() + ": "));
    EXPECT_TRUE(std::filesystem::exists(folder / "w.srt"));
    EXPECT_EQ(failed.find("subtitles"), nullptr);
}

TEST(DriverRecording, ReadingTimesAndTypedPrefixes) {
    // Two words would give 2 / 2.6 + 1, about 1.8 s, so the shortest time of 2.5 s applies.
    // Thirteen words give 6 s.
    EXPECT_FLOAT_EQ(caption_seconds("two words"), 2.5f);
    EXPECT_FLOAT_EQ(
        caption_seconds("one two three four five six seven eight nine ten eleven twelve thirteen"),
        13 / 2.6f + 1);
    EXPECT_EQ(typing_prefixes("find the gain"),
              (std::deque<std::string>{"find", "find the", "find the gain"}));
    std::string twenty;
    for (int i = 1; i <= 20; ++i) twenty += (i > 1 ? " w" : "w") + std::to_string(i);
    std::vector<std::size_t> words;
    for (const std::string& p : typing_prefixes(twenty))
        words.push_back(static_cast<std::size_t>(std::ranges::count(p, ' ') + 1));
    // Twenty words are typed in 14 steps, not 20. Step k shows k x 20 / 14 words, rounded up: 1.43
    // gives 2, 2.86 gives 3, 4.29 gives 5, and the last step has all 20.
    EXPECT_EQ(words, (std::vector<std::size_t>{2, 3, 5, 6, 8, 9, 10, 12, 13, 15, 16, 18, 19, 20}));
    // An empty text still gives one prefix, so there is always a last step to show.
    EXPECT_EQ(typing_prefixes("").size(), 1u);
}

}  // namespace
