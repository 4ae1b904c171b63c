// The built torven run as a user runs it: its texts, its exit statuses, the
// renderer order seen through the log, and the crash reports of its crash test.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "child_process.hpp"

namespace {

using namespace torven_test;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Standard output is compared with this text byte for byte, so the closing line break is part of
// it.
const std::string version_out = "TORVEN Electrical Engineering 1.5.0 (model electrical_engineering)\n";
// Adjacent literals join without a break, so a line of the usage ends only where \n is written.
// The splits in the middle of an option are just source wrapping.
const std::string usage_out =
    "usage: torven-electrical-engineering [--open <model>/<capability>] [--theme dark|light] [--ask "
    "\"question\"] "
    "[--size WxH] [--renderer dx12|vulkan|gl|opengl] [--screenshot file.png [--enlarge N]]\n"
    "       torven-electrical-engineering --script tour.json [--out <folder>] [--headless] [--record "
    "video.mp4 "
    "[--fps N] [--frames]]\n"
    "       torven-electrical-engineering --do \"open the BJT and set R1 to 120 ohm\" [--plan] [--open "
    "<model>/<capability>] [--headless]\n"
    "       torven-electrical-engineering --control [--out <folder>] [--headless]\n"
    "       torven-electrical-engineering --course course.json --out <folder> [--headless] [--only <lesson "
    "id>]\n"
    "       torven-electrical-engineering --selftest | --version\n";

// One run of torven in a data folder of its own. Without a display driver every
// renderer fails at once, which shows the order without opening a window.
class ProgramRun {
  public:
    // Points LOCALAPPDATA at the fresh folder, so the program's data folder becomes
    // <folder>/TORVEN. An entry of nullopt takes the variable away from the child, which keeps the
    // settings of whoever runs the tests from choosing a renderer, a display or a crash. The
    // driver name matches nothing in SDL, which is what makes a window start fail.
    explicit ProgramRun(const std::string& tag) : folder_(fresh_folder(tag)) {
        env_ = {{"LOCALAPPDATA", folder_.string()},
                {"APPDATA", std::nullopt},
                {"TORVEN_RENDERER", std::nullopt},
                {"TORVEN_CRASH_TEST", std::nullopt},
                {"DISPLAY", std::nullopt},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"SDL_VIDEODRIVER", "no-such-driver"}};
        // Made before the program runs, because tests put renderer.txt here first and
        // crash_reports() lists the folder, which would throw if it did not exist.
        fs::create_directories(data());
    }
    // The overload with an error code reports a failed removal instead of throwing; an exception
    // leaving a destructor would end the whole test program.
    ~ProgramRun() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Replaces the value the constructor or an earlier call gave, and nullopt unsets the variable.
    // It must come before run() or the making of a Child, as the environment is handed over there.
    // Returning the object lets calls be chained.
    ProgramRun& set(const std::string& name, std::optional<std::string> value) {
        env_[name] = std::move(value);
        return *this;
    }
    // Derived from the test's folder alone: it does not follow a later set("LOCALAPPDATA", ...),
    // so tests that move the data folder build the path themselves.
    fs::path data() const { return folder_ / "TORVEN"; }
    fs::path folder() const { return folder_; }
    const EnvChanges& env() const { return env_; }
    // Starts the program and waits for its end, at most start_limit. The checks are EXPECT because
    // ASSERT needs a function that returns void; after a timeout the caller gets a default
    // Finished and its own checks go on from there.
    Finished run(const std::vector<std::string>& args) const {
        Child child(torven_program(), args, env_, folder_);
        EXPECT_TRUE(child.started());
        auto finished = child.wait(start_limit);
        EXPECT_TRUE(finished) << "torven did not end";
        return finished.value_or(Finished{});
    }
    // Collects by the name's prefix alone. The order of a directory listing is unspecified, so
    // tests count the reports or use the single one, and do not rely on which comes first.
    std::vector<fs::path> crash_reports() const {
        std::vector<fs::path> reports;
        for (const auto& entry : fs::directory_iterator(data()))
            if (entry.path().filename().string().starts_with("crash-")) reports.push_back(entry.path());
        return reports;
    }

  private:
    fs::path folder_;
    EnvChanges env_;
};

struct TextCase {
    std::vector<std::string> args;
    // Refers to one of the two constants above, which live as long as the test program.
    const std::string& out;
};

TEST(Program, PrintsItsVersionAndUsageByteForByte) {
    // With both flags given, the first one decides: "-V --help" prints the version and so does
    // "--help --version", where --help comes first but --version still wins. So the version
    // outranks the usage, whatever the order.
    const TextCase cases[] = {
        {{"--version"}, version_out},    {{"-V"}, version_out},
        {{"--help"}, usage_out},         {{"-h"}, usage_out},
        {{"-V", "--help"}, version_out}, {{"--help", "--version"}, version_out},
        {{"--open", "-V"}, version_out},  // a flag counts even where it is an option's value
    };
    // One data folder serves all the cases, so the check for a log after the loop covers every run
    // at once.
    ProgramRun run("texts");
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Finished done = run.run(c.args);
        EXPECT_EQ(done.status, 0);
        EXPECT_EQ(done.out, c.out);
        EXPECT_EQ(done.err, "");
    }
    // The console modes print and exit before anything is logged.
    EXPECT_FALSE(fs::exists(run.data() / "torven.log"));
}

// The loader names each file it maps (LD_DEBUG=files): the console modes map none of the
// window's libraries; a window's start maps the window's library and SDL with it, but not the
// figures' SVG renderer until something needs it (here the screenshot's PNG).
TEST(Program, OnlyAWindowsStartLoadsTheWindowsLibraries) {
    struct Case {
        std::vector<std::string> args;
        bool window, figures;
    };
    ProgramRun run("loaded");
    // Inside the test's folder, so it is removed with it.
    const fs::path shot = run.folder() / "shot.png";
    const Case cases[] = {{{"--version"}, false, false},
                          {{"--help"}, false, false},
                          {{"--renderer", "opengl"}, true, false},
                          {{"--headless", "--screenshot", shot.string()}, true, true}};
    // The loader writes its trace to standard error, which is why the names are looked for in
    // done.err. The exit status is not checked: the run with a visible window still meets the
    // driver that does not exist, but by then its libraries are mapped.
    run.set("LD_DEBUG", "files");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Finished done = run.run(c.args);
        const std::vector<std::string> lines = lines_of(done.err);
        // The name has to follow "file=" on the same line, so a line that mentions a library
        // without that mark does not count. It is matched as a part of the text, which lets
        // "libSDL2" fit whatever version suffix the system's file has.
        const auto mapped = [&](std::string_view file) {
            return std::ranges::any_of(lines, [&](const std::string& line) {
                const auto at = line.find("file=");
                return at != std::string::npos && line.find(file, at) != std::string::npos;
            });
        };
        // Guards the checks for absence below: without any loader output they would pass for the
        // wrong reason, while libc is mapped in all these runs.
        EXPECT_TRUE(mapped("libc.so.6")) << "the loader named nothing: " << done.err.substr(0, 400);
        // Comparing with the flag tests both directions: the library must be there when c.window
        // is true and must be missing when it is false.
        for (const char* file : {"torven_window.so", "libSDL2", "libvulkan"})
            EXPECT_EQ(mapped(file), c.window) << file;
        for (const char* file : {"torven_figures.so", "librsvg", "libpango", "libcairo"})
            EXPECT_EQ(mapped(file), c.figures) << file;
    }
    // Written by the last case, which shows that this run got as far as drawing and did not merely
    // load the libraries.
    EXPECT_TRUE(fs::exists(shot));
}

TEST(Program, AScriptThatCannotBeReadEndsWithStatusTwo) {
    ProgramRun run("script");
    const std::string missing = (run.folder() / "missing.json").string();
    const std::string folder = run.folder().string();
    struct Case {
        std::string file, reason;
    };
    // The reasons are the system's own error texts. A folder is the second case because Linux lets
    // it be opened for reading and refuses only the read itself, so both steps must report.
    const Case cases[] = {{missing, "No such file or directory"}, {folder, "Is a directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // --control comes along to show that an unreadable script ends the run before the control
        // mode says anything: standard output must stay empty.
        const Finished done = run.run({"--script", c.file, "--control"});
        EXPECT_EQ(done.status, 2);
        EXPECT_EQ(done.err, "could not read the script " + c.file + ": " + c.reason + "\n");
        EXPECT_EQ(done.out, "");
    }
}

// One start with its preferences and the outcome: option is passed to --renderer, environment
// becomes TORVEN_RENDERER and memory is the text of renderer.txt before the run. An empty optional
// leaves that source out altogether.
struct OrderCase {
    std::string name;
    std::optional<std::string> option, environment, memory;
    std::vector<std::string> order;
    std::optional<std::string> memory_after;  // none: the file stays as it was
};

TEST(Program, TriesTheRenderersInTheOrderOfPreferenceAndMemory) {
    // The "avoid lines add up" case shows the reading of the memory: vk stands for vulkan and
    // d3d12 for dx12, a carriage return and the missing last line break do no harm, and "other" is
    // skipped. That avoids all three, so the default order is tried and the file becomes "avoid=".
    // In the last case vk and dx12 are avoided, wgl is dropped, and only opengl is left.
    const OrderCase cases[] = {
        {"no preference, no memory", {}, {}, {}, {"dx12", "vulkan", "opengl"}, {}},
        {"preference in any case and blanks", " OpenGL ", {}, {}, {"opengl", "dx12", "vulkan"}, {}},
        {"gl only when preferred", "gl", {}, {}, {"gl", "dx12", "vulkan", "opengl"}, {}},
        {"an unknown option outranks the environment", "bogus", "vk", {}, {"dx12", "vulkan", "opengl"}, {}},
        {"the environment's preference beats the memory",
         {},
         "vk",
         "avoid=vulkan\n",
         {"vulkan", "dx12", "opengl"},
         "avoid=vulkan\n"},
        {"an avoided default is skipped", {}, {}, "avoid=dx12\n", {"vulkan", "opengl"}, "avoid=dx12\n"},
        {"avoiding all three clears the memory",
         {},
         {},
         "avoid=dx12,vulkan,opengl\n",
         {"dx12", "vulkan", "opengl"},
         "avoid=\n"},
        {"avoid lines add up",
         {},
         {},
         "avoid=vk\r\navoid=d3d12\nother\navoid=opengl",
         {"dx12", "vulkan", "opengl"},
         "avoid=\n"},
        {"only exact prefixes count",
         {},
         {},
         " avoid=dx12\nAVOID=vulkan\n",
         {"dx12", "vulkan", "opengl"},
         " avoid=dx12\nAVOID=vulkan\n"},
        {"names are trimmed, unknown ones dropped",
         {},
         {},
         "avoid=vk, dx12,wgl\n",
         {"opengl"},
         "avoid=vk, dx12,wgl\n"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, so no log or memory is carried over from the case before.
        ProgramRun run("order");
        if (c.environment) run.set("TORVEN_RENDERER", c.environment);
        // Binary mode keeps the \r\n of a case as written. The stream is a temporary, closed at
        // the end of the statement, so the text is on disk before the program starts.
        if (c.memory) std::ofstream(run.data() / "renderer.txt", std::ios::binary) << *c.memory;
        std::vector<std::string> args;
        if (c.option) args = {"--renderer", *c.option};
        const Finished done = run.run(args);
        EXPECT_EQ(done.status, 1);

        std::string joined;
        for (const auto& r : c.order) joined += (joined.empty() ? "" : ", ") + r;
        const auto messages = log_messages(run.data() / "torven.log");
        // One start line, one line per renderer and one closing line: three renderers give five
        // messages. This is an ASSERT because the indexes below rely on the count.
        ASSERT_EQ(messages.size(), c.order.size() + 2);
        EXPECT_EQ(messages[0], "start TORVEN Electrical Engineering 1.5.0; renderers to try: " + joined);
        for (std::size_t i = 0; i < c.order.size(); ++i)
            EXPECT_TRUE(messages[i + 1].starts_with("renderer " + c.order[i] + " did not start: "))
                << messages[i + 1];
        // With three renderers messages[3] is the last failure. Cutting after the first ": "
        // removes "renderer opengl did not start: " and keeps any later colon in the error itself.
        // The same text must then close the log and appear on standard error.
        const std::string last_error =
            messages[c.order.size()].substr(messages[c.order.size()].find(": ") + 2);
        EXPECT_EQ(messages.back(), "the window could not open: " + last_error);
        EXPECT_EQ(done.err, "TORVEN could not open its window: " + last_error + "\n");
        // Without an expected text the file must not exist, so a run that had no memory may not
        // create one. The cases that write a memory all name the text expected afterwards, changed
        // or not.
        if (c.memory_after)
            EXPECT_EQ(read_text(run.data() / "renderer.txt"), *c.memory_after);
        else
            EXPECT_FALSE(fs::exists(run.data() / "renderer.txt"));
    }
}

TEST(Program, WithoutADisplayItSaysSoRatherThanDrawNowhere) {
    ProgramRun run("no-display");
    // Lets SDL choose a driver by itself. DISPLAY and WAYLAND_DISPLAY are already unset by the
    // constructor, so there is nothing for it to find.
    run.set("SDL_VIDEODRIVER", std::nullopt);
    const Finished done = run.run({"--renderer", "opengl"});
    EXPECT_EQ(done.status, 1);
    // The Wayland library may first say why it found no compositor; the last line is ours.
    const auto lines = lines_of(done.err);
    // back() on an empty vector is undefined, so the test has to stop here if nothing was printed.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "TORVEN could not open its window: there is no display to show the window on (DISPLAY and "
              "WAYLAND_DISPLAY are not set); use --headless to run without one");
}

TEST(Program, AnXDisplayThatDoesNotOpenIsNamed) {
    constexpr std::string_view display = ":77";
    // An X server for display :77 listens on the socket X77 in this folder. If one is there, the
    // display could open and the expected error would not come.
    if (fs::exists("/tmp/.X11-unix/X77")) GTEST_SKIP() << "an X server answers on " << display << " here";
    ProgramRun run("dead-display");
    // Without a runtime folder the Wayland library would say so, were Wayland probed.
    run.set("SDL_VIDEODRIVER", std::nullopt)
        .set("DISPLAY", std::string(display))
        .set("XDG_RUNTIME_DIR", std::nullopt);
    const Finished done = run.run({"--renderer", "opengl"});
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(
        done.err,
        "TORVEN could not open its window: there is no display to show the window on (the display named by "
        "DISPLAY=\":77\" could not be opened); use --headless to run without one\n");
}

TEST(Program, Dx12ReportsAtOnceThatItIsNotAvailable) {
    ProgramRun run("dx12");
    const Finished done = run.run({"--renderer", "directx"});
    EXPECT_EQ(done.status, 1);
    // "directx" is accepted as another name, yet the log says dx12. Message 0 is the start line,
    // so 1 is the first renderer tried; at() throws on a shorter log, which fails the test instead
    // of reading past the end.
    EXPECT_EQ(log_messages(run.data() / "torven.log").at(1),
              "renderer dx12 did not start: Direct3D 12 is not available on this system");
}

// The crash test runs once the window is open; SDL's offscreen driver needs no display.
ProgramRun& headless(ProgramRun& run) {
    // Replaces the failing driver set by the constructor, so the window does open. It hands back
    // the same run for further set() calls.
    return run.set("SDL_VIDEODRIVER", "offscreen");
}

// Checks the three lines that both kinds of report begin with. A failed ASSERT leaves this
// function only, not the test that called it, so callers check the size again before they read
// further lines.
void expect_header(const std::vector<std::string>& report, const std::string& renderer) {
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(report[0], "TORVEN Electrical Engineering 1.5.0 (linux x86_64)");
    EXPECT_EQ(report[1], "renderer: " + renderer);
    EXPECT_TRUE(std::regex_match(report[2], std::regex(R"(time: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC)")))
        << report[2];
}

TEST(Program, APanicLeavesAReportAndALogLine) {
    ProgramRun run("panic");
    headless(run).set("TORVEN_CRASH_TEST", "panic");
    const Finished done = run.run({"--renderer", "opengl"});
    // A run ended by a signal is expected as 128 plus its number: SIGABRT is 6 on Linux, which
    // gives 134.
    EXPECT_EQ(done.status, 128 + SIGABRT);
    const auto reports = run.crash_reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(std::regex_match(reports[0].filename().string(), std::regex(R"(crash-\d{14}\.log)")));
    const auto report = lines_of(read_text(reports[0]));
    expect_header(report, "opengl");
    ASSERT_GE(report.size(), 10u);
    EXPECT_EQ(report[3], "kind: panic");
    EXPECT_EQ(report[4], "thread: main");
    EXPECT_EQ(report[5], "message: crash test (TORVEN_CRASH_TEST=panic)");
    EXPECT_EQ(report[8], "backtrace:");
    EXPECT_EQ(log_messages(run.data() / "torven.log").back(),
              "panic in thread main: crash test (TORVEN_CRASH_TEST=panic) (unknown); report " +
                  reports[0].string());
    EXPECT_FALSE(fs::exists(run.data() / "renderer.txt")) << "only native crashes mark a renderer";
}

TEST(Program, ANativeCrashLeavesAReportAndMarksTheRenderer) {
    ProgramRun run("native");
    headless(run).set("TORVEN_CRASH_TEST", "native");
    // A mark from an earlier run, to show that the crash adds its renderer to the list and keeps
    // what was there.
    std::ofstream(run.data() / "renderer.txt") << "avoid=dx12\n";
    const Finished done = run.run({"--renderer", "opengl"});
    EXPECT_EQ(done.status, 128 + SIGSEGV);
    const auto reports = run.crash_reports();
    ASSERT_EQ(reports.size(), 1u);
    const auto report = lines_of(read_text(reports[0]));
    expect_header(report, "opengl");
    // The exact size: three header lines, then kind, signal, address and module. Unlike a panic, a
    // native crash has no backtrace in its report.
    ASSERT_EQ(report.size(), 7u);
    EXPECT_EQ(report[3], "kind: native crash");
    EXPECT_EQ(report[4], "signal: SIGSEGV (access violation)");
    EXPECT_TRUE(std::regex_match(report[5], std::regex("address: 0x[0-9a-f]+"))) << report[5];
    EXPECT_TRUE(std::regex_match(report[6], std::regex("module: .*torven \\(offset 0x[0-9a-f]+\\)")))
        << report[6];
    // "module: " is eight characters long, so substr(8) leaves the path and the offset, which the
    // log must repeat exactly as the report has them.
    EXPECT_EQ(log_messages(run.data() / "torven.log").back(),
              "native crash SIGSEGV in " + report[6].substr(8) + "; report " + reports[0].string());
    EXPECT_EQ(read_text(run.data() / "renderer.txt"), "avoid=dx12,opengl\n");
}

TEST(Program, ACrashWhoseReportCannotBeWrittenPutsItOnStandardError) {
    struct Case {
        std::string test;
        int status;
        std::string kind, detail;  // the report's fourth and fifth lines
    };
    const Case cases[] = {
        {"panic", 128 + SIGABRT, "kind: panic", "thread: main"},
        {"native", 128 + SIGSEGV, "kind: native crash", "signal: SIGSEGV (access violation)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        ProgramRun run("unwritten");
        // An ordinary file used as LOCALAPPDATA: no folder TORVEN can be made beneath it, whatever
        // rights the tests run with.
        const fs::path in_the_way = run.folder() / "file";
        std::ofstream(in_the_way) << "not a folder";
        headless(run).set("LOCALAPPDATA", in_the_way.string()).set("TORVEN_CRASH_TEST", c.test);
        const Finished done = run.run({"--renderer", "opengl"});
        EXPECT_EQ(done.status, c.status);
        const auto lines = lines_of(done.err);
        const std::string notice = "TORVEN could not write a crash report into " +
                                   (in_the_way / "TORVEN").string() + "; the report follows";
        // Other lines may come before the notice, so it is searched for. All that follows it is
        // taken as the report, with its header expected at once.
        const auto at = std::find(lines.begin(), lines.end(), notice);
        ASSERT_NE(at, lines.end()) << done.err;
        const std::vector<std::string> report(at + 1, lines.end());
        expect_header(report, "opengl");
        ASSERT_GE(report.size(), 5u) << done.err;
        EXPECT_EQ(report[3], c.kind);
        EXPECT_EQ(report[4], c.detail);
    }
}

TEST(Program, TwoCrashesAtOnceLeaveTwoReports) {
    ProgramRun run("twice");
    headless(run).set("TORVEN_CRASH_TEST", "native");
    fs::create_directories(run.folder() / "first");
    fs::create_directories(run.folder() / "second");
    // Both are started before either is waited for, so that they overlap. They share one
    // environment and with it the data folder, where the reports and renderer.txt could collide.
    Child first(torven_program(), {"--renderer", "opengl"}, run.env(), run.folder() / "first");
    Child second(torven_program(), {"--renderer", "opengl"}, run.env(), run.folder() / "second");
    ASSERT_TRUE(first.wait(start_limit));
    ASSERT_TRUE(second.wait(start_limit));
    EXPECT_EQ(run.crash_reports().size(), 2u);
    // Both runs mark the same renderer in the same file, and it must be listed once, not as
    // "opengl,opengl".
    EXPECT_EQ(read_text(run.data() / "renderer.txt"), "avoid=opengl\n");
}

TEST(Program, TheCrashTestValueIsComparedExactly) {
    ProgramRun run("exact");
    // Differs from "panic" only in its capital letter, so no crash may be set off and the window
    // has to stay open.
    headless(run).set("TORVEN_CRASH_TEST", "Panic");
    // Started directly, since run() waits for the end and this program goes on until it is told to
    // close.
    Child child(torven_program(), {"--renderer", "opengl"}, run.env(), run.folder());
    // The signal must wait for this line: before SDL has its handler in place, SIGTERM would
    // simply end the process and no normal close would be logged. The streamed part is evaluated
    // only on failure, so the child is killed only then.
    ASSERT_TRUE(wait_for_text(run.data() / "torven.log", "window open (renderer opengl)", start_limit))
        << child.kill_for_its_errors();
    child.signal(SIGTERM);  // SDL turns it into the window's close
    const auto done = child.wait(start_limit);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, 0) << done->err;
    EXPECT_TRUE(run.crash_reports().empty());
    EXPECT_EQ(log_messages(run.data() / "torven.log").back(), "closed normally (renderer opengl)");
}

}  // namespace

namespace {

TEST(Program, LogsIntoTheDataFolderThatTheVariablesName) {
    struct Case {
        std::string name;
        EnvChanges env;   // with "{}" standing for the test's folder
        std::string log;  // under the test's folder
    };
    // The cases go down the order of choice: LOCALAPPDATA, APPDATA, XDG_DATA_HOME, then
    // .local/share in the home folder. An empty value counts as unset. The folder is TORVEN under
    // the first two and torven under the others. The last case does not name APPDATA because
    // ProgramRun has already unset it.
    const Case cases[] = {
        {"LOCALAPPDATA first",
         {{"LOCALAPPDATA", "{}/local"}, {"APPDATA", "{}/roaming"}},
         "local/TORVEN/torven.log"},
        {"an empty LOCALAPPDATA is unset",
         {{"LOCALAPPDATA", ""}, {"APPDATA", "{}/roaming"}},
         "roaming/TORVEN/torven.log"},
        {"then the XDG data home",
         {{"LOCALAPPDATA", ""}, {"APPDATA", ""}, {"XDG_DATA_HOME", "{}/xdg"}, {"HOME", "{}/home"}},
         "xdg/torven/torven.log"},
        {"then the home folder",
         {{"LOCALAPPDATA", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", "{}/home"}},
         "home/.local/share/torven/torven.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run("folder");
        // Taken by value, as the cases are const and the placeholder is replaced in the copy.
        for (auto [name, value] : c.env) {
            // Drops the two characters "{}" and puts the folder in front: "{}/xdg" becomes
            // <folder>/xdg. Empty and unset values pass through unchanged.
            if (value && value->starts_with("{}")) value = run.folder().string() + value->substr(2);
            run.set(name, value);
        }
        const Finished done = run.run({"--renderer", "dx12"});
        EXPECT_EQ(done.status, 1);
        // ProgramRun made only <folder>/TORVEN, so the program itself must have created the
        // folders on this path.
        EXPECT_TRUE(fs::exists(run.folder() / c.log));
    }
}

TEST(Program, AFolderThatCannotBeMadeStopsNothing) {
    ProgramRun run("blocked");
    const fs::path in_the_way = run.folder() / "file";
    std::ofstream(in_the_way) << "not a folder";
    run.set("LOCALAPPDATA", in_the_way.string());
    const Finished done = run.run({"--renderer", "dx12"});
    EXPECT_EQ(done.status, 1);
    // With dx12 preferred the order ends with opengl, so the error shown is SDL's complaint about
    // the driver and not the one about Direct3D. The log that could not be written adds nothing to
    // it, as the whole of standard error is compared.
    EXPECT_EQ(
        done.err,
        "TORVEN could not open its window: the video system could not start: no-such-driver not available\n")
        << "the last renderer's error, unchanged";
}

}  // namespace
