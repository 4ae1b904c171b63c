// The built torven playing scripts without a display: standard output byte for
// byte, the exit status, the files it writes, and the scripts that do not read,
// which end before any window opens.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "bridge/capability_search.hpp"
#include "child_process.hpp"
#include "draw/rgba.hpp"
#include "figures/figure_raster.hpp"
#include "tn/json_text.hpp"
#include "x_server.hpp"

namespace {

using namespace torven_test;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

// One run of the program in a folder of its own. The order of the fields matters, since out and
// data are built from folder. The folder goes when the object does, so a test reads screenshots
// and the log while it is still in scope.
struct ScriptRun {
    fs::path folder = fresh_folder("script");
    fs::path out = folder / "out";
    fs::path data = folder / "data";

    ~ScriptRun() { fs::remove_all(folder); }

    Finished play(const std::string& script, std::vector<std::string> extra = {}) {
        // The stream is written in a block of its own below, so that it is flushed and closed
        // before the child process opens the file.
        const fs::path file = folder / "s.json";
        { std::ofstream(file) << script; }
        std::vector<std::string> args = {"--script", file.string(), "--out", out.string(), "--headless"};
        // OpenGL is named only when the caller names no renderer, so the option is never given
        // twice.
        if (std::find(extra.begin(), extra.end(), "--renderer") == extra.end())
            args.insert(args.end(), {"--renderer", "opengl"});
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }
    // The same in a window on the shared X server.
    Finished play_in_window(const std::string& script, const std::string& renderer) {
        const fs::path file = folder / "s.json";
        { std::ofstream(file) << script; }
        // run leaves the child without a display by default, so the shared server's display has to
        // be put back here.
        EnvChanges env = {{"DISPLAY", XServer::shared().display()}, {"SDL_VIDEODRIVER", "x11"}};
        // The Vulkan loader takes its driver from this variable. Lavapipe draws on the processor,
        // so no graphics card is needed.
        if (renderer == "vulkan") env["VK_ICD_FILENAMES"] = lavapipe_driver.string();
        return run({"--script", file.string(), "--out", out.string(), "--renderer", renderer}, env);
    }
    Finished run(const std::vector<std::string>& args, const EnvChanges& display = {}) {
        fs::create_directories(data);
        // The child's surroundings are fixed: its data goes into this run's folder, and display or
        // test settings of the machine running the tests do not reach it.
        EnvChanges env = {{"LOCALAPPDATA", data.string()},
                          {"APPDATA", std::nullopt},
                          {"DISPLAY", std::nullopt},
                          {"WAYLAND_DISPLAY", std::nullopt},
                          {"SDL_VIDEODRIVER", std::nullopt},
                          {"TORVEN_CRASH_TEST", std::nullopt},
                          {"TORVEN_FRAME_RECORD", std::nullopt}};
        // The caller's changes go in last, so a DISPLAY given by play_in_window replaces the empty
        // entry above.
        for (const auto& [name, value] : display) env[name] = value;
        auto done = run_to_end(torven_program(), args, env, folder, milliseconds(180000));
        // A run that does not end within three minutes reads as status -1, which none of the tests
        // expects, with the reason in the error text.
        if (!done) return Finished{-1, "", "the run did not end"};
        return *done;
    }
    bool window_opened() const {
        // The log lies below the folder that run passes as LOCALAPPDATA.
        return read_text(data / "TORVEN" / "torven.log").find("window open") != std::string::npos;
    }
};

std::string line(std::string_view json) {
    return std::string(json) + "\n";
}

TEST(ScriptRun, StepsAndTheDoneLine) {
    // The count comes from the same search made in this process, so the expected line follows the
    // index and not a number written here.
    const std::size_t results = torven::search_capabilities("divider", 60).size();
    const std::string open = R"({"step":1,"action":"open electrical_engineering/voltage_divider","ok":true})"
                             "\n";
    struct Case {
        std::string script, out;
        int status;
    };
    // A script stops at its first failing step and ends with status 1: after "set R9 5" fails,
    // "compute" gives no line and the done line says step 2. An action given as an object is
    // echoed in the short form, with the number as it was written, 2.50 and not 2.5. A caption
    // outside a recording succeeds with a note.
    const Case cases[] = {
        {"[]", line(R"({"done":true,"step":0,"ok":true})"), 0},
        {R"(["search divider"])",
         line(fmt::format(R"({{"step":1,"action":"search divider","ok":true,"results":{}}})", results)) +
             line(R"({"done":true,"step":1,"ok":true})"),
         0},
        {R"(["open electrical_engineering/voltage_divider","set R9 5","compute"])",
         open +
             line(
                 R"({"step":2,"action":"set R9 5","ok":false,"error":"the open capability has no input \"R9\""})") +
             line(R"({"done":true,"step":2,"ok":false})"),
         1},
        {R"(["open electrical_engineering/voltage_divider",{"action":"set","symbol":"R1","value":2.50,"unit":"kohm"}])",
         open + line(R"({"step":2,"action":"set R1 2.50 kohm","ok":true})") +
             line(R"({"done":true,"step":2,"ok":true})"),
         0},
        {R"(["resize 1600x1000"])",
         line(R"({"step":1,"action":"resize 1600x1000","ok":true,"width":1600.0,"height":1000.0})") +
             line(R"({"done":true,"step":1,"ok":true})"),
         0},
        {R"(["caption \"Hi\" 2s"])",
         line(
             R"({"step":1,"action":"caption \"Hi\" 2s","ok":true,"note":"not recording: this shows only in a video"})") +
             line(R"({"done":true,"step":1,"ok":true})"),
         0},
        {R"(["record stop","home"])",
         line(R"({"step":1,"action":"record stop","ok":false,"error":"nothing is being recorded"})") +
             line(R"({"done":true,"step":1,"ok":false})"),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case gets a new folder, so nothing written by one script can be seen by the next.
        ScriptRun run;
        const Finished done = run.play(c.script);
        EXPECT_EQ(done.out, c.out) << done.err;
        EXPECT_EQ(done.status, c.status);
    }
}

TEST(ScriptRun, AScreenshotOfARegion) {
    ScriptRun run;
    const Finished done =
        run.play(R"(["open electrical_engineering/voltage_divider","screenshot c.png compute_button"])");
    ASSERT_EQ(done.status, 0) << done.err << done.out;
    // The first line answers the open action, so the screenshot's reply starts after the first
    // newline.
    const std::string second = done.out.substr(done.out.find('\n') + 1);
    const auto reply = tn::json_parse(second.substr(0, second.find('\n')));
    ASSERT_TRUE(reply) << done.out;
    const fs::path file = run.out / "c.png";
    EXPECT_EQ(tn::json_string_member(*reply, "file"), file.string());
    EXPECT_EQ(tn::json_string_member(*reply, "renderer"), "opengl");
    const auto png = torven::decode_png(read_text(file));
    ASSERT_TRUE(png);
    // The number is compared as text, so the reply must give whole pixels: 120 would match and
    // 120.0 would not.
    EXPECT_EQ(reply->find("width")->number_text(), std::to_string(png->width));
    EXPECT_EQ(reply->find("height")->number_text(), std::to_string(png->height));
    EXPECT_LT(png->width, 400u);  // the button, not the window
    // Pixels are four bytes each and the first three are compared with the button's accent colour.
    // More than a third must match: a picture of 100 by 30 has 12000 bytes, and 12000 / 4 / 3 asks
    // for more than 1000 such pixels.
    std::size_t accent = 0;
    for (std::size_t i = 0; i + 3 < png->pixels.size(); i += 4)
        if (png->pixels[i] == 0xe0 && png->pixels[i + 1] == 0x2a && png->pixels[i + 2] == 0x6f) ++accent;
    EXPECT_GT(accent, png->pixels.size() / 4 / 3);
}

// Every renderer plays a script of page actions to the same lines: only the
// renderer's own name may differ.
TEST(ScriptRun, EveryRendererGivesTheSameLines) {
    if (!fs::exists(xvfb_program) || !XServer::shared().is_running()) GTEST_SKIP() << "no Xvfb";
    const std::string script = R"([
        "search divider", "choose 1", "set R1 2 kohm", "compute", "theme dark",
        "enlarge 1", "next figure", "previous figure", "close", "about", "close",
        "resize 1000x700", "tab figures", "screenshot c.png copy_button",
        "screenshot w.png", "theme light", "copy answer", "home", "wait idle"])";
    std::vector<std::string> renderers = {"opengl", "gl"};
    if (fs::exists(lavapipe_driver)) renderers.push_back("vulkan");
    std::vector<std::string> first;
    for (const std::string& renderer : renderers) {
        SCOPED_TRACE(renderer);
        ScriptRun run;
        const Finished done = run.play_in_window(script, renderer);
        ASSERT_EQ(done.status, 0) << done.err << done.out;
        std::vector<std::string> lines = lines_of(done.out);
        // The script has 19 actions, and the done line makes 20.
        ASSERT_EQ(lines.size(), 20u) << done.out;
        const std::string named = fmt::format(R"("renderer":"{}")", renderer);
        // Each line is changed in place, since the folder differs from run to run and the
        // renderer's name by design. Both are masked before the lines are compared.
        for (std::string& line : lines) {
            SCOPED_TRACE(line);
            EXPECT_TRUE(tn::json_parse(line));
            if (const std::size_t at = line.find(named); at != std::string::npos)
                line.replace(at, named.size(), R"("renderer":"-")");
            if (const std::size_t at = line.find(run.out.string()); at != std::string::npos)
                line.replace(at, run.out.string().size(), "OUT");
            EXPECT_EQ(line.find(R"("ok":false)"), std::string::npos);
        }
        // The first renderer's lines become the measure for the others. Both lists have passed the
        // count of 20 above, so first[i] is in range below.
        if (first.empty()) {
            first = lines;
            continue;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], first[i]) << "line " << i + 1;
    }
}

TEST(ScriptRun, SettingsAndTheCommandLineGiveTheWindow) {
    struct Case {
        std::string script;
        std::vector<std::string> args;
        std::string size;  // in pixels
    };
    // The size is multiplied by the scale to give pixels: 1000x700 at 2 gives 2000x1400. An option
    // replaces only its own setting, so --size 800x600 keeps the script's scale of 2 and gives
    // 1600x1200.
    const Case cases[] = {
        {R"({"size":"1000x700","steps":["screenshot s.png"]})", {}, "1000x700"},
        {R"({"size":"1000x700","scale":2,"steps":["screenshot s.png"]})", {}, "2000x1400"},
        {R"({"size":"1000x700","scale":2,"steps":["screenshot s.png"]})", {"--size", "800x600"}, "1600x1200"},
        {R"({"size":"1000x700","scale":2,"steps":["screenshot s.png"]})", {"--scale", "1"}, "1000x700"},
        {R"({"steps":["screenshot s.png"]})", {"--size", "900x650"}, "900x650"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + " " + ::testing::PrintToString(c.args));
        ScriptRun run;
        const Finished done = run.play(c.script, c.args);
        ASSERT_EQ(done.status, 0) << done.err << done.out;
        const auto png = torven::decode_png(read_text(run.out / "s.png"));
        ASSERT_TRUE(png);
        EXPECT_EQ(fmt::format("{}x{}", png->width, png->height), c.size);
    }
    // The theme: the script's, unless the command line gives one.
    const auto corner = [](const std::string& script, std::vector<std::string> args) {
        ScriptRun run;
        const Finished done = run.play(script, std::move(args));
        const auto png = torven::decode_png(read_text(run.out / "s.png"));
        // The red byte of the top left pixel stands for the theme's background, and -1 means that
        // no picture could be read.
        return png ? int{png->pixels[0]} : -1;
    };
    const int dark = corner(R"({"theme":"dark","steps":["screenshot s.png"]})", {});
    const int light = corner(R"({"theme":"Light","steps":["screenshot s.png"]})", {});
    // Without these two checks a missing dark picture, at -1, would count as darker than the light
    // one.
    ASSERT_GE(dark, 0);
    ASSERT_GE(light, 0);
    EXPECT_LT(dark, light);
    EXPECT_EQ(corner(R"({"theme":"dark","steps":["screenshot s.png"]})", {"--theme", "light"}), light);
}

TEST(ScriptRun, ScriptsThatDoNotReadEndBeforeAnyWindow) {
    ScriptRun run;
    const std::string file = (run.folder / "s.json").string();
    struct Case {
        std::string script, err;
    };
    // A comment entry still counts as a step, so "x" is step 2. The other cases are a scale
    // outside its range, JSON that is neither list nor object, and a byte that cannot occur in
    // UTF-8.
    const Case cases[] = {
        {R"(["# a comment","x"])",
         file + ": step 2: unknown action \"x\" (docs/DESKTOP_AUTOMATION.md lists them)\n"},
        {R"({"steps":[],"scale":9})",
         file + ": \"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)\n"},
        {"3", file + ": a script is a list of actions or an object with \"steps\"\n"},
        {"[\"home\xff\"]", "could not read the script " + file + ": the file is not UTF-8 text\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Finished done = run.play(c.script);
        // Status 2 sets a script that cannot be read apart from status 1, a step that failed.
        EXPECT_EQ(done.status, 2);
        EXPECT_EQ(done.out, "");
        EXPECT_EQ(done.err, c.err);
        EXPECT_FALSE(run.window_opened());
    }
    const std::string missing = (run.folder / "none.json").string();
    // run is called directly, because play would first write a script file.
    const Finished done = run.run({"--script", missing, "--headless"});
    EXPECT_EQ(done.status, 2);
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(done.err, "could not read the script " + missing + ": No such file or directory\n");
    EXPECT_FALSE(run.window_opened());
}

}  // namespace
