// The automation's own costs: reading and writing action lines, reading a long
// script before the window opens, the driver's frames per step of page actions
// on the real App (without the strict waits and the computes), and a window
// picture from its arrival to the reply with the PNG written.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "action/action.hpp"
#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "automation/automation_run.hpp"
#include "automation/script_reader.hpp"
#include "data/model_id.hpp"
#include "tn/json_text.hpp"
#include "ui/figure_texture.hpp"
#include "ui/frame_update.hpp"
#include "ui/theme.hpp"
#include "ui/toolkit_session.hpp"
#include "window_bench.hpp"
#include "workers/workers.hpp"

namespace {

using namespace torven;

// The examples of docs/DESKTOP_AUTOMATION.md, one for each action word.
const std::vector<std::string> examples = {"home",
                                           "search divider",
                                           "choose 1",
                                           "open electrical_engineering/voltage_divider",
                                           "ask What is the output voltage of a divider?",
                                           "set R1 = 2 kohm",
                                           "find R2",
                                           "compute",
                                           "reset",
                                           "tab figures",
                                           "nav hide",
                                           "say Here is the divider.",
                                           "figure 2",
                                           "enlarge 1",
                                           "reading 2",
                                           "next figure",
                                           "previous figure",
                                           "copy answer",
                                           "close reading",
                                           "about",
                                           "theme light",
                                           "toggle theme",
                                           "scroll inputs down",
                                           "resize 1600x1000",
                                           "wait 2s",
                                           "quit",
                                           "do open the divider",
                                           "plan open the divider",
                                           "state window.json",
                                           "screenshot divider.png compute_button",
                                           "record start \"my tour.mp4\" 30fps",
                                           "caption \"Hi\" 2s",
                                           "title Ohm's law | V = I R 3s",
                                           "chapter Dividers",
                                           "zoom out 2s",
                                           "highlight compute_button 1.5s"};

// Takes the examples through a round trip, from line to action and back to line, and reports the
// time per line, since one pass of the loop covers the whole table.
void parse_and_write_a_line(benchmark::State& state) {
    std::size_t lines = 0;
    for (auto _ : state) {
        for (const std::string& line : examples) {
            // The result is dereferenced just below without a test, so an example added to the
            // table has to be a line that parse_action accepts.
            auto action = parse_action(line);
            benchmark::DoNotOptimize(action);
            std::string text = action_text(*action);
            benchmark::DoNotOptimize(text);
        }
        lines += examples.size();
    }
    // The rate flag divides the line count by the elapsed seconds and the invert flag turns that
    // into seconds per line: 1000 passes over 36 lines in 72 ms give 500,000 lines a second, shown
    // as 2 microseconds.
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(parse_and_write_a_line);

// Builds the script once, outside the loop, so that the reading alone is timed. Steps alternate
// between the two forms a step can take here: an action line as a JSON string and an object with
// named fields.
void parse_a_script_of_1000_steps(benchmark::State& state) {
    std::string script = R"({"size":"1600x1000","theme":"dark","steps":[)";
    for (int i = 0; i < 1000; ++i) {
        // The comma goes before a step rather than after it, so the list has no trailing comma.
        if (i > 0) script += ",";
        // The even i picks the example at i modulo 36, so the even places of the table are used in
        // turn: step 38 takes place 2, "choose 1". Going through the JSON writer escapes the
        // quotes that the "record start" example holds.
        script += i % 2 == 0 ? tn::json_compact(tn::JsonValue::string(
                                   examples[static_cast<std::size_t>(i) % examples.size()]))
                             : R"({"action":"set","symbol":"R1","value":2.50,"unit":"kohm","hold":1})";
    }
    script += "]}";
    for (auto _ : state) {
        auto read = parse_script(script);
        // A script that is refused shows up as a failed benchmark with the reader's message
        // instead of a misleadingly short time.
        if (!read) state.SkipWithError(read.error().c_str());
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(parse_a_script_of_1000_steps)->Unit(benchmark::kMillisecond);

// Twenty page actions on the divider's page, each told not to wait, so that what
// is left is the driver's own rhythm: a step, its reply, and the next step.
void twenty_page_steps(benchmark::State& state) {
    ToolkitSession session(1320, 860);
    // Declared outside the App's scope because the texture maker is kept as a plain pointer to it:
    // it must outlive the App and stay until the pointer is cleared at the end.
    bench::NumberedTextures textures;
    set_texture_maker(&textures);
    // Replies are swallowed, so writing them out does not enter the measurement.
    set_reply_sink([](std::string_view) {});
    std::uint64_t frames = 0, steps = 0;
    {
        // The inner scope destroys the App while the texture maker and the reply sink are still
        // set; both are taken away after it.
        App app;
        bench::prepare_quiet_app(app);
        open_capability(app, model_id, "voltage_divider", true);
        const auto frame = [&] { session.run_bare_frame([&] { update_frame(app, {}); }); };
        // Opening the page is brought to rest before the loop, so its frames are neither timed nor
        // counted.
        if (!bench::settle(app, frame)) state.SkipWithError("the divider's page did not settle");
        // Order matters, as the steps build on one another: "about" and "enlarge 1" are followed
        // by a "close" before the next tab step, and "nav hide" by "nav show". This lets the same
        // twenty lines run again on the next pass.
        const char* lines[] = {"tab figures", "figure 2",    "next",       "previous",        "about",
                               "close",       "tab details", "tab inputs", "enlarge 1",       "next figure",
                               "close",       "nav hide",    "nav show",   "figure 1",        "tab figures",
                               "about",       "close",       "tab inputs", "previous figure", "tab details"};
        for (auto _ : state) {
            // Made anew in the loop because script_run takes the steps by move; parsing the twenty
            // lines is therefore part of the measured time.
            std::deque<ScriptStep> script;
            for (const char* line : lines)
                script.push_back(ScriptStep{*parse_action(line), std::nullopt, false});
            app.automation = script_run(std::move(script), std::filesystem::temp_directory_path());
            // The run signals its end through close_window; until then the loop draws frames
            // without pause and counts them for the ratio below.
            while (!app.automation->close_window) {
                frame();
                ++frames;
            }
            steps += std::size(lines);
            // Drops the finished run, whose close_window is set, before the next pass starts.
            app.automation.reset();
        }
    }
    set_reply_sink(nullptr);
    // The pointer refers to a local of this function, so it must not stay set after the return.
    set_texture_maker(nullptr);
    (void)wait_for_workers(std::chrono::seconds(60));
    // Three passes with 120 frames in all give 120 / 60 = 2 frames per step. When the page did not
    // settle the loop does not run, and the lower bound of 1 keeps the division from being zero by
    // zero.
    state.counters["frames_per_step"] =
        static_cast<double>(frames) / static_cast<double>(std::max<std::uint64_t>(steps, 1));
}
BENCHMARK(twenty_page_steps)->Unit(benchmark::kMillisecond);

// From the picture's arrival to the reply: the copy, the PNG and its file.
void screenshot_from_picture_to_reply(benchmark::State& state) {
    WindowPicture picture;
    picture.image.width = 1320;
    picture.image.height = 860;
    // Four bytes per pixel, 4,540,800 in all; the std::size_t factor makes the product a
    // std::size_t from the start.
    picture.image.pixels.resize(std::size_t{1320} * 860 * 4);
    // A window's picture: flat panels with some detail, not noise.
    for (std::size_t i = 0; i < picture.image.pixels.size(); i += 4) {
        // i counts bytes, so i / 4 is the pixel's number: byte 5288 is pixel 1322, which lies at x
        // = 2, y = 1.
        const std::size_t x = (i / 4) % 1320, y = (i / 4) / 1320;
        // Dark marks 3 pixels wide and at most 7 high, one in eleven across, in the top 14 rows of
        // each band of 40. At y = 0 they cover x = 0 to 2 and 33 to 35; at y = 20 there are none.
        const bool text = (x / 3 + y / 7) % 11 == 0 && y % 40 < 14;
        // y / 40 reaches 21 at most, so the shade runs from 240 down to 219 and fits a byte.
        picture.image.pixels[i] = text ? 30 : static_cast<std::uint8_t>(240 - y / 40);
        picture.image.pixels[i + 1] = text ? 30 : 242;
        picture.image.pixels[i + 2] = text ? 40 : static_cast<std::uint8_t>(245 - x / 100);
        picture.image.pixels[i + 3] = 255;
    }
    const auto folder = std::filesystem::temp_directory_path() / "torven-bench-shots";
    set_reply_sink([](std::string_view) {});
    App app;
    Instant now = Instant{} + std::chrono::hours(1);
    // The App reads its time from this variable, which the loop below moves by hand, so waits pass
    // without real waiting.
    app.toolkit.now = [&] { return now; };
    for (auto _ : state) {
        // Getting a fresh run to the point where it expects a picture is left out of the time.
        state.PauseTiming();
        app.automation =
            script_run({ScriptStep{act::Screenshot{"shot.png", std::nullopt}, std::nullopt, true}}, folder);
        // Through the strict wait and the request, to the frame where the picture arrives.
        while (!std::holds_alternative<AwaitPicture>(app.automation->state) ||
               !std::get<AwaitPicture>(app.automation->state).requested) {
            // No picture is handed over yet. The loop condition tests the state's type before
            // std::get, which would throw on another state.
            automation_frame(*app.automation, app, std::nullopt);
            now += std::chrono::milliseconds(50);
        }
        state.ResumeTiming();
        // The one call that is timed: it receives the picture the run has asked for.
        automation_frame(*app.automation, app, picture);
    }
    set_reply_sink(nullptr);
    // The folder belongs to this benchmark alone, so it is removed whole along with the picture
    // written there.
    std::filesystem::remove_all(folder);
}
BENCHMARK(screenshot_from_picture_to_reply)->Unit(benchmark::kMillisecond);

}  // namespace
