// The driver frame by frame on the real App with a clock the test moves: the
// strict and the quick wait, the timeouts of the idle wait, of the picture and
// of a resize, sleeping, the frame between a reply and the next step, the reply
// lines with their keys, and saving pictures.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

#include "app/app.hpp"
#include "automation/automation_run.hpp"
#include "child_process.hpp"
#include "program/exit_status.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Builds a step from one line of the script language. With `wait` left true the step gets the
// strict wait of six frames and 120 ms before its reply; false gives the quick wait, which replies
// on the next frame. Use it only with lines that parse, since the action is dereferenced even
// after the expectation has failed.
ScriptStep step(std::string_view line, bool wait = true) {
    auto action = parse_action(line);
    EXPECT_TRUE(action) << line;
    return ScriptStep{*action, std::nullopt, wait};
}

// Runs a script on a bare App, without window or page code, so whatever the app would do between
// frames has to be done by the test. The clock and the reply sink capture `this`, so a Driven must
// stay where it was built.
struct Driven {
    App app;
    Instant now = Instant{} + 3h;
    std::vector<std::string> lines;
    std::size_t frames = 0;

    explicit Driven(std::deque<ScriptStep> steps, fs::path out = ".") {
        app.toolkit.now = [this] { return now; };
        app.automation = script_run(std::move(steps), std::move(out));
        // The sink is set by a free function and belongs to no particular run: the Driven built
        // last receives the replies. When two are alive at once, step only the newer one. The
        // destructor clears the sink, so that no reply reaches a `lines` that is gone.
        set_reply_sink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~Driven() { set_reply_sink(nullptr); }
    Automation& run() { return *app.automation; }

    // One frame, then the clock moves on.
    void frame(std::chrono::milliseconds step = 16ms,
               const std::optional<WindowPicture>& picture = std::nullopt) {
        // The driver sees one fixed time during the whole frame, because the clock moves only
        // afterwards. With equal steps, the nth frame after the one that performed a step
        // therefore runs exactly n steps of time later, which is what the frame counts below rest
        // on.
        automation_frame(run(), app, picture);
        ++frames;
        now += step;
    }
    // Frames until a new line arrives; the number of frames it took.
    std::size_t frames_until_line(std::chrono::milliseconds step, std::size_t limit = 100000) {
        // Counts lines rather than looking for a certain one, so a frame that writes two lines
        // ends the search just as one line does. The frame that performed the step is not in the
        // count when the caller ran it beforehand.
        const std::size_t had = lines.size();
        for (std::size_t n = 1; n <= limit; ++n) {
            frame(step);
            if (lines.size() > had) return n;
        }
        // Zero stands for no line within the limit; a real count starts at 1, so the two cannot be
        // confused.
        return 0;
    }
};

// The lines of a script whose first step starts a recording and whose window gives a picture without pixels.
std::vector<std::string> lines_of_a_recording_that_cannot_start(const ScriptStep& start) {
    // The second step is there to show that it is not reached. Twenty frames of 50 ms carry the
    // start past its strict wait but make only one second, far below the 20 s after which a
    // missing picture fails. The picture then has a size of 4 by 4 and an empty pixel buffer,
    // which is what the start must refuse.
    Driven d({start, step("about")});
    d.frame();
    d.frames_until_line(50ms, 20);
    WindowPicture shot;
    shot.image.width = shot.image.height = 4;
    d.frame(16ms, shot);
    return d.lines;
}

TEST(AutomationDriver, AStrictWaitReportsOnTheSixthFrameAndNotBefore120Ms) {
    struct Case {
        std::chrono::milliseconds frame;
        std::size_t frames;  // from the frame that performed the step to the reply
    };
    // Fast frames wait for the 120 ms; slow frames for the sixth frame.
    const Case cases[] = {{100ms, 6}, {50ms, 6}, {10ms, 12}, {1ms, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.count());
        Driven d({step("home")});
        d.frame(c.frame);  // performs
        // Both conditions must hold, so the later one decides. At 10 ms the sixth frame comes
        // after only 60 ms, and the reply waits for frame 12 (12 × 10 = 120 ms). At 50 ms the time
        // is over by the third frame, and the reply still waits for the sixth.
        EXPECT_EQ(d.frames_until_line(c.frame), c.frames);
        EXPECT_EQ(d.lines.back(), R"({"step":1,"action":"home","ok":true})"
                                  "\n");
    }
}

// Traced frame by frame: the first performs home, the second replies, the third performs about,
// the fourth replies and the fifth writes the done line and closes. After a step that succeeds,
// the done line thus has a frame of its own.
TEST(AutomationDriver, AQuickStepRepliesOnTheNextFrameAndTheNextStepBeginsOneFrameLater) {
    Driven d({step("home", false), step("about", false)});
    d.frame();
    EXPECT_EQ(d.run().step_count, 1u);
    EXPECT_TRUE(d.lines.empty());
    d.frame();
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.run().step_count, 1u);  // the reply's frame begins no step
    d.frame();
    EXPECT_EQ(d.run().step_count, 2u);
    EXPECT_TRUE(d.app.about_open);
    d.frame();
    ASSERT_EQ(d.lines.size(), 2u);
    d.frame();
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_EQ(d.lines[2], R"({"done":true,"step":2,"ok":true})"
                          "\n");
    EXPECT_TRUE(d.run().close_window);
    EXPECT_EQ(exit_status.load(), 0u);
    EXPECT_TRUE(std::holds_alternative<DriverDone>(d.run().state));
}

TEST(AutomationDriver, AnEmptyScriptGivesOnlyTheDoneLine) {
    Driven d({});
    d.frame();
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0], R"({"done":true,"step":0,"ok":true})"
                          "\n");
}

TEST(AutomationDriver, ABusyWindowFailsTheStepAfter120Seconds) {
    Driven d({step("home"), step("about")});
    d.app.asking = true;  // a question that is never read
    const Instant start = d.now;
    d.frame(1s);
    d.frames_until_line(1s);
    // A failing step ends the script in the frame of its reply: the search above stops at the
    // first frame with news, and both lines are already there.
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_EQ(d.lines[0],
              R"({"step":1,"action":"home","ok":false,"error":"the window did not become idle within 120 s"})"
              "\n");
    EXPECT_EQ(d.lines[1], R"({"done":true,"step":1,"ok":false})"
                          "\n");
    EXPECT_EQ(exit_status.load(), 1u);
    EXPECT_FALSE(d.app.about_open);  // the steps after a failure are not performed
    // The span is read after the failing frame has moved the clock on, so it is a second longer
    // than what the driver itself measured. The upper bound leaves room for that and for the frame
    // that performed the step.
    EXPECT_GT(d.now - start, 120s);
    EXPECT_LT(d.now - start, 124s);
}

TEST(AutomationDriver, APictureThatNeverComesFailsAfter20Seconds) {
    Driven d({step("screenshot a.png")});
    d.frame(1s);
    // One frame is one second here, so the count can be read as seconds. The strict wait still
    // takes its six frames, although its 120 ms are over after the first.
    const std::size_t frames = d.frames_until_line(1s);
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_EQ(
        d.lines[0],
        R"({"step":1,"action":"screenshot a.png","ok":false,"error":"the renderer gave no picture of the window"})"
        "\n");
    // Six frames of strict waiting, then just over 20 s from the asking.
    EXPECT_EQ(frames, 6u + 21u);
}

TEST(AutomationDriver, AResizeThatIsRefusedGivesUpWithTheNote) {
    struct Case {
        std::chrono::milliseconds frame;
        std::size_t size_frames;  // frames spent waiting for the size
    };
    // Two limits are at work, and the one reached first ends the wait. At 20 ms a frame, 501
    // frames make 10.02 s, so time decides. At 1 ms, 602 frames are only about 0.6 s, so the
    // number of frames decides.
    const Case cases[] = {{1ms, 602}, {20ms, 501}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.count());
        Driven d({step("resize 1600x1000")});
        d.app.screen_width = 1280;
        d.app.screen_height = 800;
        d.frame(c.frame);
        std::size_t waited = 0;
        // The state is checked before each frame, so `waited` counts just the frames spent in the
        // size wait. The strict wait and the reply come after it and are left to the search below.
        while (std::holds_alternative<AwaitSize>(d.run().state)) {
            d.frame(c.frame);
            ++waited;
        }
        EXPECT_EQ(waited, c.size_frames);
        d.frames_until_line(c.frame);
        // A refused size is no failure: the step stays ok, gives the size the window really has,
        // and the note tells the reader why it differs from the one asked for.
        EXPECT_EQ(d.lines.at(0),
                  R"({"step":1,"action":"resize 1600x1000","ok":true,"width":1280.0,"height":800.0,)"
                  R"x("note":"the window could not take that size here (the screen may be smaller)"})x"
                  "\n");
    }
}

TEST(AutomationDriver, AResizeThatIsTakenRepliesWithTheSizeAsFloats) {
    Driven d({step("resize 1600.4x999.6")});
    std::pair<float, float> asked;
    // Plays a window that rounds to whole points: 1600.4 becomes 1600 and 999.6 becomes 1000. The
    // driver must hand over the unrounded size, accept a result that is a fraction of a point
    // away, and report the real size without the note of a refusal.
    d.app.toolkit.set_window_size = [&](float w, float h) {
        asked = {w, h};
        d.app.screen_width = 1600;
        d.app.screen_height = 1000;
    };
    d.frame();
    d.frames_until_line(50ms);
    EXPECT_EQ(asked, (std::pair{1600.4f, 999.6f}));
    EXPECT_EQ(d.lines.at(0),
              R"({"step":1,"action":"resize 1600.4x999.6","ok":true,"width":1600.0,"height":1000.0})"
              "\n");
}

TEST(AutomationDriver, AWaitRepliesWhenItsTimeHasPassed) {
    Driven d({step("wait 500"), step("home", false)});
    const Instant start = d.now;
    d.frame(100ms);
    d.frames_until_line(100ms);
    // Measured after the replying frame has moved the clock, so with frames of 100 ms a wait that
    // ends right on time already reads as 600 ms.
    const auto waited = d.now - start;
    EXPECT_GE(waited, 500ms);
    EXPECT_LE(waited, 700ms);
    EXPECT_EQ(d.lines.at(0), R"({"step":1,"action":"wait 500","ok":true})"
                             "\n");
}

TEST(AutomationDriver, VideoOnlyActionsAndRecordingWithoutARecorder) {
    struct Case {
        std::string_view line, reply;
    };
    const Case cases[] = {
        {"caption \"Hi\" 2s",
         R"({"step":1,"action":"caption \"Hi\" 2s","ok":true,"note":"not recording: this shows only in a video"})"},
        {"zoom out",
         R"({"step":1,"action":"zoom out","ok":true,"note":"not recording: this shows only in a video"})"},
        {"record stop",
         R"({"step":1,"action":"record stop","ok":false,"error":"nothing is being recorded"})"},
        {"quit", R"({"step":1,"action":"quit","ok":true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Driven d({step(c.line), step("about")});
        d.frame();
        // One frame is enough for these replies, as none of them goes through the strict wait. The
        // count is a lower bound because a step that fails, such as stopping a recording that does
        // not exist, adds the done line in the same frame.
        ASSERT_GE(d.lines.size(), 1u);
        EXPECT_EQ(d.lines[0], std::string(c.reply) + "\n");
    }
    // A recording that cannot start ends the script at its first step.
    const std::vector<std::string> lines = lines_of_a_recording_that_cannot_start(step("record start v.mp4"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              R"({"step":1,"action":"record start v.mp4","ok":false,"error":"the picture has no pixels"})"
              "\n");
    EXPECT_EQ(lines[1], R"({"done":true,"step":1,"ok":false})"
                        "\n");
}

// The steps a script's record setting adds around its own have no number: the
// script's first step is still step 1, and the done line counts the script's steps.
TEST(AutomationDriver, AnAddedStepTakesNoNumber) {
    // Makes a step like those the driver adds by itself: it is performed and answered as usual,
    // but its reply has no step key and the count does not move.
    const auto added = [](std::string_view line) {
        ScriptStep made = step(line);
        made.counted = false;
        return made;
    };
    const std::vector<std::string> failed =
        lines_of_a_recording_that_cannot_start(added("record start v.mp4"));
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0], R"({"action":"record start v.mp4","ok":false,"error":"the picture has no pixels"})"
                         "\n");
    EXPECT_EQ(failed[1], R"({"done":true,"step":0,"ok":false})"
                         "\n");

    Driven d({added("about"), step("home"), added("home")});
    for (int n = 0; n < 4 && d.lines.size() < 4; ++n) d.frames_until_line(50ms, 200);
    EXPECT_EQ(d.lines, (std::vector<std::string>{R"({"action":"about","ok":true})"
                                                 "\n",
                                                 R"({"step":1,"action":"home","ok":true})"
                                                 "\n",
                                                 R"({"action":"home","ok":true})"
                                                 "\n",
                                                 R"({"done":true,"step":1,"ok":true})"
                                                 "\n"}));
}

// A carried-out plan goes before the steps after it, each step with its own reply; a plan only shows.
TEST(AutomationDriver, APlanRunsBeforeTheStepsAfterIt) {
    // The steps of a plan take numbers too. The sentence is step 1, its two actions become 2 and
    // 3, and the script's second and third lines move on to 4 and 5. The `plan` line lists what it
    // would do with runs set to false, and no step for home follows it.
    Driven d({step("do switch to dark mode and show the about box"), step("plan go home"), step("close")});
    while (d.lines.size() < 5 && d.frames < 2000) d.frames_until_line(16ms, 2000);
    ASSERT_EQ(d.lines.size(), 5u);
    EXPECT_EQ(d.lines[0], R"({"step":1,"action":"do switch to dark mode and show the about box","ok":true,)"
                          R"("plan":["theme dark","about"],"runs":true})"
                          "\n");
    EXPECT_EQ(d.lines[1], R"({"step":2,"action":"theme dark","ok":true})"
                          "\n");
    EXPECT_EQ(d.lines[2], R"({"step":3,"action":"about","ok":true})"
                          "\n");
    EXPECT_EQ(d.lines[3], R"({"step":4,"action":"plan go home","ok":true,"plan":["home"],"runs":false})"
                          "\n");
    EXPECT_EQ(d.lines[4], R"({"step":5,"action":"close","ok":true})"
                          "\n");
    EXPECT_TRUE(d.app.dark);
    // A sentence that is not understood fails its step, and a script ends there.
    Driven refused({step("do sett R1 to 5"), step("about")});
    while (refused.lines.size() < 2 && refused.frames < 2000) refused.frames_until_line(16ms, 2000);
    ASSERT_EQ(refused.lines.size(), 2u);
    EXPECT_TRUE(refused.lines[0].starts_with(
        R"({"step":1,"action":"do sett R1 to 5","ok":false,"error":"Not understood: \"sett R1 to 5\". It understands: )"))
        << refused.lines[0];
    EXPECT_EQ(refused.lines[1], R"({"done":true,"step":1,"ok":false})"
                                "\n");
}

TEST(AutomationDriver, AResultKeepsTheReplysOwnKeys) {
    Driven d({step("home"), step("about")});
    // Puts the run where it would be after performing its first step, so that the reply can be
    // written directly, without a frame. Both steps are still waiting, which is why the run must
    // go back to idle and not to done.
    d.run().step_count = 1;
    d.run().step_text = "home";
    // Every key the driver writes itself collides with one in this result. The step, action and ok
    // of the driver win, so 9, x and false disappear; the error is dropped, since this reply is a
    // success; only results passes through.
    const auto result = tn::json_parse(R"({"ok":false,"step":9,"results":3,"action":"x","error":"y"})");
    write_step_reply(d.run(), d.app, *result);
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0], R"({"step":1,"action":"home","ok":true,"results":3})"
                          "\n");
    EXPECT_TRUE(std::holds_alternative<DriverIdle>(d.run().state));  // the script goes on
    EXPECT_FALSE(d.run().failed);
}

// Makes a picture of four bytes a pixel with a fixed pattern, so that each run compares the same
// data. The factor leaves 138 when divided by 251, so the first pixel is 0, 138, 25, and its
// fourth byte, which would be 163, is then set to 255 like that of every pixel.
WindowPicture picture(std::uint32_t w, std::uint32_t h) {
    WindowPicture p;
    p.image.width = w;
    p.image.height = h;
    p.image.pixels.resize(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < p.image.pixels.size(); ++i)
        p.image.pixels[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    for (std::size_t i = 3; i < p.image.pixels.size(); i += 4) p.image.pixels[i] = 255;
    return p;
}

// Takes a one-step script through a screenshot and returns its first reply. The loop also ends on
// a line, so a step answered before it asks for a picture does not hang the test. The picture is
// given one frame after the request, as the answer to it.
std::string shoot(Driven& d, const WindowPicture& shot) {
    d.frame();
    while (!std::holds_alternative<AwaitPicture>(d.run().state) && d.lines.empty()) d.frame(50ms);
    d.frame();  // the request
    d.frame(16ms, shot);
    return d.lines.empty() ? std::string() : d.lines[0];
}

TEST(AutomationDriver, ScreenshotsAreSavedWholeOrCutToARegion) {
    const fs::path out = torven_test::fresh_folder("shots");
    // A width of 0 marks a case that must fail, and the checks of the saved file are skipped for
    // it.
    struct Case {
        std::string line, reply;
        std::uint32_t width = 0, height = 0;
    };
    const std::string dir = out.string();
    // A region is cut to the window: 50 by 50 from 30,20 in a picture of 40 by 30 leaves 10 by 10.
    // One that begins at x = 50 has nothing left and is refused. With nan among its numbers the
    // text does not count as a rectangle and is looked up as the name of a region instead.
    const Case cases[] = {
        {"screenshot a.png",
         R"({"step":1,"action":"screenshot a.png","ok":true,"file":")" + dir +
             R"(/a.png","width":40,"height":30,"renderer":"opengl"})",
         40, 30},
        {"screenshot sub/B.PNG 30,20,50,50",
         R"({"step":1,"action":"screenshot sub/B.PNG 30,20,50,50","ok":true,"file":")" + dir +
             R"(/sub/B.PNG","width":10,"height":10,"renderer":"opengl"})",
         10, 10},
        {"screenshot c.jpg", R"({"step":1,"action":"screenshot c.jpg","ok":false,"error":"could not save )" +
                                 dir + R"(/c.jpg: pictures are written as .png files"})"},
        {"screenshot d.png 50,0,5,5",
         R"({"step":1,"action":"screenshot d.png 50,0,5,5","ok":false,"error":"the region \"50,0,5,5\" is outside the window"})"},
        {"screenshot e.png nan,0,10,10",
         R"({"step":1,"action":"screenshot e.png nan,0,10,10","ok":false,"error":"no region \"nan,0,10,10\" on screen: give x,y,w,h in pixels or one of "})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Driven d({step(c.line)}, out);
        EXPECT_EQ(shoot(d, picture(40, 30)), c.reply + "\n");
        if (c.width == 0) continue;
        // The path is taken from the reply, not put together again here, so the test also proves
        // that the reply names the file that was written.
        const auto file = fs::path(tn::json_string_member(*tn::json_parse(d.lines[0]), "file"));
        const auto png = decode_png(torven_test::read_text(file));
        ASSERT_TRUE(png);
        EXPECT_EQ(png->width, c.width);
        EXPECT_EQ(png->height, c.height);
        // Appending to a copy of the path gives a.png.part, a name beside the picture, and leaves
        // `file` itself as it was.
        EXPECT_FALSE(fs::exists(fs::path(file) += ".part"));
    }
    // A picture shorter than its size.
    Driven d({step("screenshot f.png")}, out);
    WindowPicture short_one = picture(40, 30);
    // The size asks for 40 × 30 × 4 = 4800 bytes and 100 are there. The save has to notice this
    // from the buffer's length before it reads any row.
    short_one.image.pixels.resize(100);
    EXPECT_EQ(shoot(d, short_one),
              R"({"step":1,"action":"screenshot f.png","ok":false,"error":"the picture has no pixels"})"
              "\n");
    fs::remove_all(out);
}

TEST(AutomationDriver, AScreenshotThatFailsHalfWayLeavesTheOldFileWhole) {
    const fs::path out = torven_test::fresh_folder("inplace");
    const fs::path file = out / "x.png";
    { std::ofstream(file) << "the old picture"; }
    Driven d({step("screenshot x.png")}, out);
    // Files beyond 200 bytes cannot be written: the PNG stops half-way.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the file size limit raises SIGXFSZ, whose default action ends the process.
    // Ignored, it lets the write fail with an error that the driver can report.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit goes down. A process without privileges could not raise the hard limit
    // again, and the limit holds for every file the test program writes.
    small.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string reply = shoot(d, picture(64, 64));
    // The limit goes back before the handler, so there is no moment when a long write could end
    // the process. Both are restored before the checks, whose own output may go to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(reply.find(R"("ok":false,"error":"could not save )" + file.string() + ": ") !=
                std::string::npos)
        << reply;
    // The old text can survive only if the new picture is not written straight over it; the next
    // check makes sure that the half-written file beside it is removed as well.
    EXPECT_EQ(torven_test::read_text(file), "the old picture");
    EXPECT_FALSE(fs::exists(fs::path(file) += ".part"));
    fs::remove_all(out);
}

}  // namespace

namespace {

// Steps while a recording runs: waits add frames at once, every step is held
// for its hold, and the video-only actions act on the recording.
TEST(AutomationDriver, StepsWhileRecording) {
    // Five steps on a recording of 30 frames a second, where video time is counted in frames and
    // not by the test's clock. The positions build on one another: 45 frames after the wait, 81
    // after home, 156 when the caption ends.
    Driven d({step("wait 1500"), step("home"), step("chapter Intro"), step("caption \"Two words\""),
              step("narrate \"hello\"")});
    FigureRaster first;
    first.width = first.height = 4;
    first.pixels.assign(64, 200);
    auto recorder = start_recording({"", 30, 1.2f, true, false}, false, first);
    ASSERT_TRUE(recorder);
    // The recorder is put into the run directly, so no record start step takes part and the wait
    // is step 1.
    d.run().recorder = std::move(*recorder);
    d.frame();
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0], R"({"step":1,"action":"wait 1500","ok":true,"video_seconds":1.5})"
                          "\n");
    // 1.5 s × 30 = 45 frames, written in the very frame that performs the wait; the test's clock
    // has moved by only 16 ms.
    EXPECT_EQ(d.run().recorder->frames_written, 45u);
    d.frame();  // home, then the strict wait and the picture
    WindowPicture shot;
    shot.image = first;
    for (int i = 0; i < 200 && d.lines.size() < 2; ++i) d.frame(50ms, shot);
    ASSERT_EQ(d.lines.size(), 2u);
    // The 1.5 s of the wait and the 1.2 s for which home is held make 2.7 s, or 81 frames. The
    // chapter below begins at that frame and adds no time of its own.
    EXPECT_EQ(d.lines[1], R"({"step":2,"action":"home","ok":true,"video_seconds":2.7})"
                          "\n");
    EXPECT_EQ(d.run().recorder->pictures_taken, 1u);
    for (int i = 0; i < 10 && d.lines.size() < 4; ++i) d.frame();
    ASSERT_EQ(d.lines.size(), 4u);
    EXPECT_EQ(d.lines[2], R"({"step":3,"action":"chapter Intro","ok":true,"video_seconds":2.7})"
                          "\n");
    ASSERT_TRUE(d.run().recorder);
    ASSERT_EQ(d.run().recorder->chapter_list.size(), 1u);
    EXPECT_EQ(d.run().recorder->chapter_list[0].frame, 81u);
    // Two words read for 2.5 s: 75 frames from the caption's start.
    ASSERT_EQ(d.run().recorder->caption_texts.size(), 1u);
    EXPECT_EQ(d.run().recorder->caption_texts[0].end - d.run().recorder->caption_texts[0].start, 75u);
    // Without a speech program the narration is silent: it waits out the caption (frame 156)
    // and lasts 0.8 s for its one word, and the pad.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 10 && d.lines.size() < 5; ++i) d.frame();
    ASSERT_GE(d.lines.size(), 5u);
    EXPECT_EQ(
        d.lines[4],
        R"({"step":5,"action":"narrate \"hello\"","ok":true,"seconds":1.25,"spoken":false,"note":"no text-to-speech program: the video stays silent here; the text goes into the subtitles and the narration script","video_seconds":5.2})"
        "\n");
    // The end of the script stops the recording, which owes the narration's last frames.
    for (int i = 0; i < 10 && d.lines.size() < 7; ++i) d.frame();
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "narration: no text-to-speech program; the video is made silent, with subtitles and a narration "
        "script\n");
    // Seven lines: one for each of the five steps, the stop that the driver adds, and done. The
    // 194 frames are the 156 up to the narration plus its 1.25 s, which is 37.5 frames, so 193.5
    // is rounded up to a whole frame.
    ASSERT_EQ(d.lines.size(), 7u);
    EXPECT_TRUE(d.lines[5].starts_with(R"({"action":"record stop","ok":true,"recording":{"frames":194,)"))
        << d.lines[5];
    EXPECT_EQ(d.lines[6], R"({"done":true,"step":5,"ok":true})"
                          "\n");
}

// A recorded set whose input is not on screen first marks it and holds 0.4 s of
// video once the window has settled; the same step then runs under the same number.
TEST(AutomationDriver, ARecordedSetRevealsItsInputFirst) {
    // The page is built by hand and never drawn, so R1 has no place on screen and the driver has
    // to reveal it before setting it.
    Driven d({step("set R1 2 kohm")});
    CapabilityPage page;
    page.key = "voltage_divider";
    InputField r1;
    r1.symbol = "R1";
    r1.unit = "ohm";
    r1.value = "1";
    r1.value_unit = "kohm";
    page.record.inputs = {r1};
    d.app.page = std::move(page);
    FigureRaster first;
    first.width = first.height = 4;
    first.pixels.assign(64, 200);
    auto recorder = start_recording({"", 30, 1.2f, true, false}, false, first);
    ASSERT_TRUE(recorder);
    d.run().recorder = std::move(*recorder);
    // Without a hold for the step itself, the frames in the recording are those of the reveal
    // alone: 0.4 s × 30 = 12.
    d.run().hold = 0;
    d.frame();
    // Marked, put back in front, not reported and not counted.
    EXPECT_TRUE(d.lines.empty());
    EXPECT_EQ(capability_page(d.app)->marked_input, "R1");
    // The step waits in the queue again and the count is still 0, so its second run becomes step 1
    // and the reader of the replies sees a single step.
    ASSERT_EQ(d.run().pending.size(), 1u);
    EXPECT_EQ(d.run().step_count, 0u);
    EXPECT_EQ(capability_page(d.app)->record.inputs[0].value, "1");
    WindowPicture shot;
    shot.image = first;
    for (int i = 0; i < 400 && d.lines.empty(); ++i) {
        d.app.compute_due.reset();  // the window would start the compute here
        d.frame(50ms, shot);
    }
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_TRUE(d.lines[0].starts_with(R"({"step":1,"action":"set R1 2 kohm","ok":true)")) << d.lines[0];
    EXPECT_EQ(capability_page(d.app)->record.inputs[0].value, "2");
    // The reveal's 0.4 s, then the set's own hold of none.
    EXPECT_EQ(d.run().recorder->frames_written, 12u);
}

}  // namespace

// The control mode's channel as the test fills it: lines, then the end of input.
struct ControlDriven {
    App app;
    Instant now = Instant{} + 3h;
    // An entry without a value is the end of the input, which differs from an empty queue: that
    // only means no line has come yet. The channel below keeps the two apart by wrapping the entry
    // in a second optional.
    std::deque<ControlInput> sent;
    std::vector<std::string> lines;
    std::size_t repaints = 0;

    ControlDriven() {
        app.toolkit.now = [this] { return now; };
        app.toolkit.repaint = [this] { ++repaints; };
        app.automation = control_run(ControlChannel{[this]() -> std::optional<ControlInput> {
                                         if (sent.empty()) return std::nullopt;
                                         ControlInput line = std::move(sent.front());
                                         sent.pop_front();
                                         return line;
                                     }},
                                     ".");
        set_reply_sink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~ControlDriven() { set_reply_sink(nullptr); }
    void frames(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            automation_frame(*app.automation, app, std::nullopt);
            now += 30ms;
        }
    }
    // A line that is not JSON is recorded as a failure and read as null, so the caller gets a
    // value either way.
    tn::JsonValue reply(std::size_t i) const {
        auto value = tn::json_parse(lines.at(i));
        EXPECT_TRUE(value) << lines.at(i);
        return value ? *value : tn::JsonValue::null();
    }
};

// Keeps the order and any repeats, so comparing the result with a list checks the position of each
// key and also that none is written twice.
std::vector<std::string> member_keys(const tn::JsonValue& object) {
    std::vector<std::string> keys;
    for (const tn::JsonMember& member : object.members()) keys.push_back(member.key);
    return keys;
}

TEST(AutomationDriver, ControlLinesAreTakenOneAFrameAndEachReplyEndsWithTheReport) {
    ControlDriven d;
    // Every line and the end of input are there before the first frame: none is lost.
    d.sent = {"  search divider  ", "   ",   R"({"action":)", "next page",
              R"("state")",         "state", "about",         std::nullopt};
    // In control mode a step that fails does not end the run or change the exit status, so the
    // value from before the first frame must still be there at the end, whatever earlier tests
    // left in it.
    const std::uint32_t before = exit_status.load();
    d.frames(200);
    // Seven lines come before the end of input and six are answered: the one with only blanks is
    // skipped and takes no number. The spaces around the first are trimmed, and a JSON string is
    // read like the plain word, so both forms of state give the same reply.
    ASSERT_EQ(d.lines.size(), 6u);
    struct Expected {
        std::string prefix;
        std::vector<std::string> keys;
    };
    const Expected expected[] = {
        {R"({"step":1,"action":"search divider","ok":true,"results":)",
         {"step", "action", "ok", "results", "state"}},
        {R"({"step":2,"action":"{\"action\":","ok":false,"error":"not valid JSON: )",
         {"step", "action", "ok", "error", "state"}},
        {R"j({"step":3,"action":"next page","ok":false,"error":"unknown action \"next page\" (docs/DESKTOP_AUTOMATION.md lists them)","state":)j",
         {"step", "action", "ok", "error", "state"}},
        {R"({"step":4,"action":"state","ok":true,"state":{"app":)", {"step", "action", "ok", "state"}},
        {R"({"step":5,"action":"state","ok":true,"state":{"app":)", {"step", "action", "ok", "state"}},
        {R"({"step":6,"action":"about","ok":true,"state":{"app":)", {"step", "action", "ok", "state"}},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.lines[i].substr(0, expected[i].prefix.size()), expected[i].prefix);
        EXPECT_EQ(member_keys(d.reply(i)), expected[i].keys);
    }
    EXPECT_EQ(tn::json_compact(*d.reply(0).find("state")->find("search")->find("text")), R"("divider")");
    EXPECT_TRUE(d.reply(5).find("state")->find("about")->is_object());
    // The end of input ends the run without a done line, and leaves the exit status.
    EXPECT_TRUE(std::holds_alternative<DriverDone>(d.app.automation->state));
    EXPECT_TRUE(d.app.automation->close_window);
    EXPECT_EQ(exit_status.load(), before);
}

TEST(AutomationDriver, AControlLineThatIsNotUtf8IsRefusedAndTheRunGoesOn) {
    ControlDriven d;
    // The replacement character is itself valid UTF-8, so the text alone would pass. The false
    // beside it tells the driver that the bytes received were not.
    d.sent = {ControlText("search div\uFFFDider", false), "about", std::nullopt};
    d.frames(100);
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_TRUE(d.lines[0].starts_with(
        R"({"step":1,"action":"search div)"
        "\uFFFD"
        R"j(ider","ok":false,"error":"the line is not UTF-8 text (lines are read as UTF-8)","state":{)j"))
        << d.lines[0];
    EXPECT_EQ(tn::json_compact(*d.reply(0).find("state")->find("search")->find("text")), R"("")")
        << "nothing of the line is performed";
    EXPECT_TRUE(d.lines[1].starts_with(R"({"step":2,"action":"about","ok":true,)")) << d.lines[1];
}

TEST(AutomationDriver, AnIdleControlRunAsksForNoFrames) {
    ControlDriven d;
    d.frames(1);
    // The test calls the driver whether or not it asked for a frame. The repaint count shows what
    // it asked for, and standing still means that an idle window would not be redrawn for its
    // sake.
    const std::size_t repaints = d.repaints;
    d.frames(50);
    EXPECT_EQ(d.repaints, repaints);
    EXPECT_TRUE(d.lines.empty());
    // A line that comes is taken in the next frame, and frames go on until it is answered.
    d.sent = {"home"};
    d.frames(1);
    EXPECT_EQ(d.app.automation->step_count, 1u);
    EXPECT_GT(d.repaints, repaints);
    d.frames(20);
    ASSERT_EQ(d.lines.size(), 1u);
    const std::size_t answered = d.repaints;
    d.frames(50);
    // One more request is allowed after the reply, for the frame in which the run returns to idle;
    // fifty further frames must not add a second.
    EXPECT_LE(d.repaints, answered + 1);
    // Quit ends the run with its own line.
    d.sent = {"quit", "about"};
    d.frames(20);
    // Home and quit are the only replies: the about that was queued behind quit is dropped, and no
    // done line follows.
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_TRUE(d.lines[1].starts_with(R"({"step":2,"action":"quit","ok":true,"state":{)")) << d.lines[1];
    EXPECT_FALSE(d.app.about_open);
    EXPECT_TRUE(std::holds_alternative<DriverDone>(d.app.automation->state));
}

TEST(AutomationDriver, AScriptsStateStepRepliesWithTheReportOnce) {
    const fs::path folder = torven_test::fresh_folder("state-step");
    // The relative path is placed under the output folder, and its missing sub folder is created.
    // The absolute one is used as it stands, and since /proc takes no new folders the write must
    // fail. That failure is the last step, so its reply and the done line bring the count to four.
    Driven d({step("state"), step("state sub/s.json"), step("state /proc/no/s.json")}, folder);
    for (int i = 0; i < 100 && d.lines.size() < 4; ++i) d.frame(30ms);
    ASSERT_EQ(d.lines.size(), 4u);
    const auto first = tn::json_parse(d.lines[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(member_keys(*first), (std::vector<std::string>{"step", "action", "ok", "state"}));
    // First and last place are the same only when the key occurs once: the report is the step's
    // own result here and must not be added a second time.
    EXPECT_EQ(d.lines[0].find("\"state\":"), d.lines[0].rfind("\"state\":"));
    const fs::path file = folder / "sub" / "s.json";
    EXPECT_EQ(d.lines[1], fmt::format(R"({{"step":2,"action":"state sub/s.json","ok":true,"file":{}}})"
                                      "\n",
                                      tn::json_compact(tn::JsonValue::string(file.string()))));
    const std::string written = torven_test::read_text(file);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n');
    EXPECT_EQ(written.find("\n\n"), std::string::npos);
    EXPECT_EQ(written.substr(0, 12), "{\n  \"app\": {");
    const auto parsed = tn::json_parse(written);
    ASSERT_TRUE(parsed);
    // Parsing the file and printing it again must give the same bytes, which fixes the
    // indentation, the order of the keys and the single line break at the end.
    EXPECT_EQ(tn::json_pretty(*parsed) + "\n", written);
    EXPECT_EQ(
        d.lines[2],
        R"({"step":3,"action":"state /proc/no/s.json","ok":false,"error":"could not write /proc/no/s.json: No such file or directory"})"
        "\n");
    fs::remove_all(folder);
}
