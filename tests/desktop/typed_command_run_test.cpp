// The built torven carrying out and planning typed sentences without a
// display: `--do` and `--plan` with their standard output byte for byte and
// the exit status, a carried-out sentence photographed with its frame record,
// and `do` and `plan` lines in the control mode.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "child_process.hpp"
#include "control_child.hpp"
#include "intent/tokens.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven_test;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Runs the built program in a folder of its own, with its data kept there and no display, and
// hands back its output and exit status. The tests compare that output with lines put together by
// the small helpers below: one JSON line for each step, then a closing line with the last step and
// the overall result. Plans must leave nothing behind, while carried-out sentences report the
// commands they were turned into as further steps. The control test starts the program itself and
// uses only the folder and environment from here.
struct TypedRun {
    // Must stay declared before the data path, which is built from it when the object is made.
    fs::path folder = fresh_folder("typed");
    fs::path data = folder / "data";

    // Runs also when a failed ASSERT leaves the test early, so the folder goes in that case too.
    ~TypedRun() { fs::remove_all(folder); }

    // The settings every run starts from. The variables without a value keep the caller's own
    // display, crash test and frame record settings from reaching the program.
    EnvChanges environment(EnvChanges more = {}) const {
        EnvChanges env = {{"LOCALAPPDATA", data.string()},
                          {"APPDATA", std::nullopt},
                          {"DISPLAY", std::nullopt},
                          {"WAYLAND_DISPLAY", std::nullopt},
                          {"SDL_VIDEODRIVER", std::nullopt},
                          {"TORVEN_CRASH_TEST", std::nullopt},
                          {"TORVEN_FRAME_RECORD", std::nullopt}};
        // The caller's entries replace the ones above. A plain insert would keep the existing
        // entry, and a frame record path passed by a test would be lost.
        for (auto& [name, value] : more) env.insert_or_assign(name, std::move(value));
        return env;
    }
    // Waits up to 180 seconds. A run that does not end comes back as status -1 with empty output,
    // so the caller's comparisons fail and print the reason from the error text.
    Finished run(std::vector<std::string> args, EnvChanges more = {}) {
        fs::create_directories(data);
        args.insert(args.end(), {"--headless", "--renderer", "opengl"});
        auto done =
            run_to_end(torven_program(), args, environment(std::move(more)), folder, milliseconds(180000));
        if (!done) return Finished{-1, "", "the run did not end"};
        return *done;
    }
};

// The line of a plan that succeeded, as step 1. The sentence goes in unescaped, so it must hold no
// quote or backslash; the rest is ready JSON fields without the closing brace. Doubled braces
// stand for single ones in the format string.
std::string plan_line(std::string_view sentence, std::string_view rest) {
    return fmt::format(R"({{"step":1,"action":"plan {}","ok":true,{}}})", sentence, rest) + "\n";
}

// The closing line. Its step is the number of the last step, so a lone plan gives 1 and a sentence
// with two commands and a picture gives 4.
std::string done_line(bool ok, int step = 1) {
    return fmt::format(R"({{"done":true,"step":{},"ok":{}}})", step, ok ? "true" : "false") + "\n";
}

// Quotes and escapes a text as the JSON writer does, so that expected lines can hold the help text
// whatever characters it has.
std::string json_string(std::string_view text) {
    return tn::json_compact(tn::JsonValue::string(std::string(text)));
}

TEST(TypedCommandRun, PlansAreShownAndNothingRuns) {
    const std::string help = json_string(torven::help_text);
    const std::string open = "electrical_engineering/voltage_divider";
    struct Case {
        std::string sentence;
        std::vector<std::string> extra;
        std::string out;
        int status;
    };
    // Refused sentences are written out in full, because plan_line always says ok, and they end
    // with status 1. The numbers come from the divider as it opens: R1 doubles from 1000 to 2000
    // ohm, and 12 V x 2000 / 3000 gives the 8 V that is said.
    const Case cases[] = {
        {"open the voltage divider and set R1 to 120 ohm",
         {},
         plan_line(
             "open the voltage divider and set R1 to 120 ohm",
             R"("plan":["open electrical_engineering/voltage_divider","set R1 120 ohm"],"runs":false)") +
             done_line(true),
         0},
        {"help", {}, plan_line("help", R"("plan":[],"runs":false,"say":)" + help) + done_line(true), 0},
        {"what version is this",
         {},
         plan_line("what version is this", R"("plan":[],"runs":false,"say":"This is TORVEN 1.5.0.")") +
             done_line(true),
         0},
        {"switch to dark mode",
         {},
         plan_line("switch to dark mode", R"("plan":["theme dark"],"runs":false)") + done_line(true),
         0},
        {"open divider",
         {},
         plan_line(
             "open divider",
             R"("plan":["search divider"],"runs":false,"say":"Several capabilities match \"divider\": )"
             R"(Voltage divider; Current divider; DC operating point of a voltage-divider biased BJT. The search shows )"
             R"(them; say \"choose 1\" (or another number).")") +
             done_line(true),
         0},
        {"search for divider and choose 2",
         {},
         plan_line("search for divider and choose 2",
                   R"("plan":["search divider","choose 2"],"runs":false)") +
             done_line(true),
         0},
        {"what is the current through a 10 ohm resistor at 5 V?",
         {},
         plan_line("what is the current through a 10 ohm resistor at 5 V?",
                   R"("plan":["ask what is the current through a 10 ohm resistor at 5 V?"],"runs":false)") +
             done_line(true),
         0},
        {"compute",
         {},
         R"j({"step":1,"action":"plan compute","ok":false,"error":"no capability is open (open one first)"})j"
         "\n" +
             done_line(false),
         1},
        {"delete the answer",
         {},
         R"({"step":1,"action":"plan delete the answer","ok":false,"error":)" +
             json_string(
                 "\"delete\" is not something this app does: it computes and shows, offline, and changes "
                 "nothing on the computer. " +
                 std::string(torven::help_text)) +
             "}\n" + done_line(false),
         1},
        {"double R1",
         {"--open", open},
         plan_line("double R1", R"("plan":["set R1 2000 ohm"],"runs":false)") + done_line(true),
         0},
        {"take a screenshot of the figures",
         {"--open", open},
         plan_line("take a screenshot of the figures",
                   R"("plan":["screenshot screenshot-figures.png figures"],"runs":false)") +
             done_line(true),
         0},
        {"what is the output voltage",
         {"--open", open},
         plan_line("what is the output voltage",
                   R"("plan":[],"runs":false,"say":"Output voltage across R2 (unloaded) Vout is 8 V.")") +
             done_line(true),
         0},
        {"set R9 to 5",
         {"--open", open},
         R"({"step":1,"action":"plan set R9 to 5","ok":false,"error":"the open capability has no input \"R9\": )"
         R"(its inputs are Vin, R1, R2"})"
         "\n" +
             done_line(false),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        // A new folder for each sentence, so nothing that one run stores can change the next plan.
        TypedRun run;
        // A picture is asked for in every case, to show that planning also holds back the
        // screenshot. The name is relative and the program is started in the run's folder, which
        // is where the file is looked for afterwards.
        std::vector<std::string> args = {"--do", c.sentence, "--plan", "--screenshot", "never.png"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Finished done = run.run(args);
        EXPECT_EQ(done.out, c.out) << done.err;
        EXPECT_EQ(done.status, c.status);
        EXPECT_FALSE(fs::exists(run.folder / "never.png"));
    }
}

TEST(TypedCommandRun, ACarriedOutSentenceIsPhotographed) {
    TypedRun run;
    const fs::path picture = run.folder / "divider.png", record = run.folder / "record.json";
    const Finished done =
        run.run({"--do", "open the voltage divider and set R1 to 120 ohm", "--screenshot", picture.string()},
                {{"TORVEN_FRAME_RECORD", record.string()}});
    const std::vector<std::string> lines = lines_of(done.out);
    // Five lines: the sentence, its two commands, the screenshot and the closing line. The check
    // comes first because the reads below index into them.
    ASSERT_EQ(lines.size(), 5u) << done.out << done.err;
    EXPECT_EQ(lines[0],
              R"({"step":1,"action":"do open the voltage divider and set R1 to 120 ohm","ok":true,)"
              R"("plan":["open electrical_engineering/voltage_divider","set R1 120 ohm"],"runs":true})");
    EXPECT_EQ(lines[1], R"({"step":2,"action":"open electrical_engineering/voltage_divider","ok":true})");
    EXPECT_EQ(lines[2], R"({"step":3,"action":"set R1 120 ohm","ok":true})");
    // Only the start is compared, since the rest of the action depends on the folder of this run.
    EXPECT_TRUE(lines[3].starts_with(R"({"step":4,"action":"screenshot )")) << lines[3];
    EXPECT_EQ(lines[4], R"({"done":true,"step":4,"ok":true})");
    EXPECT_EQ(done.status, 0);
    ASSERT_TRUE(fs::exists(picture));
    // The frame that was photographed shows the new R1 and the Vout it gives: 12 V x 2000 / 2120.
    const std::string frame = read_text(record);
    EXPECT_NE(frame.find("\"120\""), std::string::npos);
    EXPECT_NE(frame.find("11.3208"), std::string::npos) << frame.substr(0, 2000);
}

TEST(TypedCommandRun, ControlLinesPlanAndCarryOut) {
    TypedRun run;
    // Made here because this test starts the program without run, which otherwise creates the
    // folder.
    fs::create_directories(run.data);
    ControlChild child({"--control", "--headless", "--renderer", "opengl"}, run.environment(), run.folder);
    ASSERT_TRUE(child.started());
    // Takes the next line, waiting up to 120 seconds. With none, the text in its place makes the
    // comparison fail instead of reading an empty result.
    const auto reply = [&] { return child.read_line(milliseconds(120000)).value_or("(no line)"); };
    // Cuts a reply where its state begins, which takes the closing brace along; the expected texts
    // below therefore end without one. A reply that has no state is compared whole.
    const auto before_state = [](const std::string& line) {
        return line.substr(0, line.find(",\"state\":"));
    };

    ASSERT_TRUE(child.send("plan open the voltage divider\n"));
    EXPECT_EQ(before_state(reply()),
              R"({"step":1,"action":"plan open the voltage divider","ok":true,)"
              R"("plan":["open electrical_engineering/voltage_divider"],"runs":false)");
    ASSERT_TRUE(child.send("do open the voltage divider and double R1\n"));
    // Kept whole, because the view is looked up in its state after the first part has been
    // compared.
    const std::string did = reply();
    EXPECT_EQ(before_state(did),
              R"({"step":2,"action":"do open the voltage divider and double R1","ok":true,)"
              R"("plan":["open electrical_engineering/voltage_divider","set R1 2000 ohm"],)"
              R"("runs":true)");
    // A plan changes nothing: the window was still on the model page when step 2 was read.
    EXPECT_NE(did.find(R"("view":"model")"), std::string::npos);
    // The one sentence sent gives three replies: its plan, then one for each command. Each must be
    // read in turn, or later checks would meet the wrong line.
    EXPECT_EQ(before_state(reply()),
              R"({"step":3,"action":"open electrical_engineering/voltage_divider","ok":true)");
    EXPECT_EQ(before_state(reply()), R"({"step":4,"action":"set R1 2000 ohm","ok":true)");
    // Step numbers run on through the session, so this is step 5. A sentence that is not
    // understood gets a single reply with the error and no commands after it.
    ASSERT_TRUE(child.send("do sett R1\n"));
    EXPECT_EQ(before_state(reply()),
              R"({"step":5,"action":"do sett R1","ok":false,"error":)" +
                  json_string("Not understood: \"sett R1\". " + std::string(torven::help_text)));
    child.close_input();
}

}  // namespace
