// The built torven in the control mode, lines written to its standard input:
// each reply line parsed and compared key by key, the state report read by the
// paths that typed commands read, the files of the state step, the end of the
// run by quit and by the end of input, and the renderers under Xvfb.
#include <gtest/gtest.h>

#include "bridge/capability_search.hpp"
#include "control_child.hpp"
#include "tn/json_text.hpp"
#include "x_server.hpp"

namespace {

using namespace torven_test;
namespace fs = std::filesystem;
using std::chrono::milliseconds;
using tn::JsonValue;

// A deadline, not a delay: read_line returns as soon as a whole line is there, so the two minutes
// are used up only when the child stays silent.
constexpr milliseconds reply_timeout{120000};

// One child with a folder of its own. The order of the members matters: out and data are built
// from folder, so folder has to stay declared above them.
struct ControlRun {
    fs::path folder = fresh_folder("control");
    fs::path out = folder / "out";
    fs::path data = folder / "data";
    std::unique_ptr<ControlChild> child;

    explicit ControlRun(std::string renderer = "opengl", bool headless = true, bool reader_closes = false,
                        const EnvChanges& more_env = {}) {
        fs::create_directories(data);
        std::vector<std::string> args = {"--control", "--out", out.string(), "--renderer", renderer};
        EnvChanges env = {{"LOCALAPPDATA", data.string()},       {"APPDATA", std::nullopt},
                          {"WAYLAND_DISPLAY", std::nullopt},     {"TORVEN_CRASH_TEST", std::nullopt},
                          {"TORVEN_FRAME_RECORD", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
        if (headless) {
            args.push_back("--headless");
            env["DISPLAY"] = std::nullopt;
        } else {
            env["DISPLAY"] = XServer::shared().display();
            env["SDL_VIDEODRIVER"] = "x11";
            if (renderer == "vulkan") env["VK_ICD_FILENAMES"] = lavapipe_driver.string();
        }
        // Applied last, so an entry from the caller replaces a default of the same name set above.
        for (const auto& [name, value] : more_env) env[name] = value;
        child = std::make_unique<ControlChild>(args, env, folder, reader_closes);
    }
    ~ControlRun() {
        // The child has to go first. Its destructor kills and reaps a run that has not finished,
        // so nothing writes into the folder while it is removed; left to the normal destruction of
        // members, the child would outlive the folder.
        child.reset();
        fs::remove_all(folder);
    }
    // The reply to one line, parsed; a null value when none came.
    JsonValue ask(const std::string& line) {
        // send adds no line feed of its own, and without one the child could not tell that the
        // line is complete while its input stays open.
        EXPECT_TRUE(child->send(line + "\n"));
        return next_reply();
    }
    // Also used alone, when several lines were sent in one go. Failures are recorded with EXPECT
    // because a function that returns a value cannot use ASSERT; the test goes on with whatever is
    // returned here.
    JsonValue next_reply() {
        const auto line = child->read_line(reply_timeout);
        EXPECT_TRUE(line) << child->errors();
        if (!line) return JsonValue::null();
        auto value = tn::json_parse(*line);
        EXPECT_TRUE(value && value->is_object()) << *line;
        return value ? *value : JsonValue::null();
    }
    bool has_crash_report() const {
        for (const auto& entry : fs::recursive_directory_iterator(data))
            if (entry.path().filename().string().starts_with("crash-")) return true;
        return false;
    }
};

// The keys come in the order of the members, so a comparison of two lists checks the order too. A
// value that is not an object gives an empty list.
std::vector<std::string> reply_keys(const JsonValue& object) {
    std::vector<std::string> keys;
    if (object.is_object())
        for (const tn::JsonMember& member : object.members()) keys.push_back(member.key);
    return keys;
}

// A dotted path of the report; [] is not used here, lists are indexed by the caller.
const JsonValue* reply_path(const JsonValue& value, std::string_view dotted) {
    // Each turn takes one name off the front: "state.search.text" looks up state, then search,
    // then text. A missing name, or a value on the way that is not an object, ends the walk with
    // null, and an empty path gives the value itself. The result points into the value passed in,
    // so it must not be used after that reply is assigned again.
    const JsonValue* at = &value;
    while (at != nullptr && !dotted.empty()) {
        const auto dot = dotted.find('.');
        // For the last name dot is npos, and substr(0, npos) then takes all that is left.
        at = at->is_object() ? at->find(dotted.substr(0, dot)) : nullptr;
        dotted = dot == std::string_view::npos ? std::string_view() : dotted.substr(dot + 1);
    }
    return at;
}

// A missing or non-string value turns into a text such as "<state.view missing>", so the
// comparison fails with the path in its message and no null pointer is followed.
std::string reply_text(const JsonValue& value, std::string_view dotted) {
    const JsonValue* at = reply_path(value, dotted);
    return at != nullptr && at->is_string() ? at->as_string() : "<" + std::string(dotted) + " missing>";
}

// The head of a reply: its keys in order and the values of step, action and ok.
void expect_reply(const JsonValue& reply, std::int64_t step, const std::string& action, bool ok,
                  const std::vector<std::string>& middle) {
    // The middle keys stand between ok and state: {"error"} gives step, action, ok, error, state.
    // The whole list is compared, so an extra key or another order fails as well.
    std::vector<std::string> keys = {"step", "action", "ok"};
    keys.insert(keys.end(), middle.begin(), middle.end());
    keys.push_back("state");
    EXPECT_EQ(reply_keys(reply), keys) << tn::json_compact(reply).substr(0, 300);
    // Guards the dereference below. In a helper, ASSERT leaves only the helper, and the calling
    // test carries on.
    ASSERT_NE(reply.find("step"), nullptr);
    EXPECT_EQ(reply.find("step")->number_text(), std::to_string(step));
    EXPECT_EQ(reply_text(reply, "action"), action);
    EXPECT_EQ(reply.find("ok")->as_bool(), ok);
}

// One child serves the whole test and its step numbers run on from 1 to 10, so adding, removing or
// moving a request shifts the numbers expected after it.
TEST(ControlMode, AnExchangeOfLines) {
    ControlRun run;
    ASSERT_TRUE(run.child->started());
    // The expected count comes from the same search called in the test's own process, so it
    // follows the catalogue and needs no fixed number here.
    const std::size_t results = torven::search_capabilities("divider", 60).size();
    JsonValue reply = run.ask("search divider");
    expect_reply(reply, 1, "search divider", true, {"results"});
    EXPECT_EQ(reply.find("results")->number_text(), std::to_string(results));
    EXPECT_EQ(reply_text(reply, "state.search.text"), "divider");
    EXPECT_EQ(reply_path(reply, "state.search.results")->items().size(), results);
    EXPECT_EQ(reply_text(reply, "state.view"), "model");
    EXPECT_EQ(reply_text(reply, "state.model.id"), "electrical_engineering");
    EXPECT_EQ(reply_text(reply, "state.window.renderer"), "OpenGL");
    EXPECT_EQ(reply_text(reply, "state.app.version"), "1.5.0");

    // A blank line is no step: the next reply is step 2.
    ASSERT_TRUE(run.child->send("   \n"));
    // A line that cannot be parsed still takes a step number and gets a reply, with the line
    // itself as its action. The expected reason is asked of the parser, so its wording is not
    // repeated here.
    reply = run.ask(R"({"action":)");
    expect_reply(reply, 2, R"({"action":)", false, {"error"});
    EXPECT_EQ(reply_text(reply, "error"),
              "not valid JSON: " + tn::json_parse_described(R"({"action":)").error());
    reply = run.ask("next page");
    expect_reply(reply, 3, "next page", false, {"error"});
    EXPECT_EQ(reply_text(reply, "error"),
              R"(unknown action "next page" (docs/DESKTOP_AUTOMATION.md lists them))");

    reply = run.ask("open electrical_engineering/voltage_divider");
    expect_reply(reply, 4, "open electrical_engineering/voltage_divider", true, {});
    EXPECT_EQ(reply_text(reply, "state.view"), "capability");
    EXPECT_EQ(reply_text(reply, "state.capability.open"), "electrical_engineering/voltage_divider");
    EXPECT_EQ(reply_text(reply, "state.answer.state"), "answer");
    EXPECT_EQ(reply_path(reply, "state.path")->items().size(), 2u);
    ASSERT_NE(reply_path(reply, "state.rects.compute_button"), nullptr);

    reply = run.ask("state");
    expect_reply(reply, 5, "state", true, {});
    // A copy, because reply is assigned again by the next request while this report is still
    // needed for the comparison with the file.
    const JsonValue report = *reply.find("state");

    reply = run.ask("state s.json");
    expect_reply(reply, 6, "state s.json", true, {"file"});
    const fs::path file = run.out / "s.json";
    EXPECT_EQ(reply_text(reply, "file"), file.string());
    const std::string written = read_text(file);
    const auto parsed = tn::json_parse(written);
    ASSERT_TRUE(parsed) << written.substr(0, 200);
    // Parsing the file and printing it again must give the same bytes, which pins down the
    // indentation and the single line feed at the end.
    EXPECT_EQ(written, tn::json_pretty(*parsed) + "\n");
    EXPECT_EQ(written.substr(0, 12), "{\n  \"app\": {");
    // The compact form drops the layout, so only content and order count. It also requires that
    // nothing in the report changes between steps 5 and 6.
    EXPECT_EQ(tn::json_compact(*parsed), tn::json_compact(report));

    reply = run.ask("state new/deeper/t.json");
    expect_reply(reply, 7, "state new/deeper/t.json", true, {"file"});
    EXPECT_TRUE(fs::exists(run.out / "new" / "deeper" / "t.json"));
    // A folder that already has the name of the file makes the write fail; the check further down
    // makes sure that the failed write left the folder in place.
    fs::create_directories(run.out / "taken");
    reply = run.ask("state taken");
    expect_reply(reply, 8, "state taken", false, {"error"});
    EXPECT_EQ(reply_text(reply, "error"),
              "could not write " + (run.out / "taken").string() + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(run.out / "taken"));
    // No folder can be made under /proc, so this fails for any user. It is step 9, though only its
    // error is checked, which is why quit is step 10.
    reply = run.ask("state /proc/no-such-folder/x.json");
    EXPECT_EQ(reply_text(reply, "error"),
              "could not write /proc/no-such-folder/x.json: No such file or directory");

    // Quit ends the run while standard input stays open.
    reply = run.ask("quit");
    expect_reply(reply, 10, "quit", true, {});
    // A successful wait also reaps the child and marks it finished, so the destructor of
    // ControlChild has nothing left to kill.
    const auto status = run.child->wait(start_limit);
    ASSERT_TRUE(status) << "the run did not end after quit";
    EXPECT_EQ(*status, 0) << run.child->errors();
    EXPECT_FALSE(run.has_crash_report());
}

// All input is written and closed before the first reply is read. The second case ends without a
// line feed and its last line must still be answered; the third sends nothing and expects no
// reply, but still a normal exit.
TEST(ControlMode, InputThatEndsAtOnceLosesNoLine) {
    struct Case {
        std::string input;
        std::vector<std::string> actions;
    };
    const Case cases[] = {{"search divider\nquit\n", {"search divider", "quit"}},
                          {"search divider\nabout", {"search divider", "about"}},
                          {"", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ControlRun run;
        ASSERT_TRUE(run.child->send(c.input));
        run.child->close_input();
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            const JsonValue reply = run.next_reply();
            EXPECT_EQ(reply_text(reply, "action"), c.actions[i]);
            EXPECT_EQ(reply.find("step") ? reply.find("step")->number_text() : "", std::to_string(i + 1));
        }
        // read_line gives none at the end of output as well as after its timeout. The wait that
        // follows tells them apart, since a child that hangs has no exit status either.
        EXPECT_FALSE(run.child->read_line(milliseconds(30000))) << "no done line, nothing more";
        const auto status = run.child->wait(milliseconds(30000));
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 0) << run.child->errors();
    }
}

TEST(ControlMode, AReaderThatStopsReadingDoesNotStopTheRun) {
    // The last argument closes the test's end of the child's output, so no reply can be read in
    // this test; the state file and the exit status are the evidence.
    ControlRun run("opengl", true, true);
    const fs::path file = run.out / "after.json";
    ASSERT_TRUE(run.child->send("open electrical_engineering/voltage_divider\nhome\nstate after.json\n"));
    run.child->close_input();
    const auto status = run.child->wait(reply_timeout);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << run.child->errors();
    // The last step was still performed.
    EXPECT_NE(read_text(file).find("\"view\": \"model\""), std::string::npos);
}

TEST(ControlMode, EveryRendererNamesItselfAndTheRectanglesAgree) {
    // The program is looked for first, so the shared X server is not asked for on a machine
    // without Xvfb.
    if (!fs::exists(xvfb_program) || !XServer::shared().is_running()) GTEST_SKIP() << "no Xvfb";
    struct Case {
        std::string renderer, name;
    };
    std::vector<Case> cases = {{"opengl", "OpenGL"}, {"gl", "OpenGL ES"}};
    if (fs::exists(lavapipe_driver)) cases.push_back({"vulkan", "Vulkan"});
    // Filled by the first run that reports rectangles and compared with by each later one. It
    // holds a copy because the reply it comes from ends with its run.
    std::optional<JsonValue> first_rects;
    // One renderer's run; its exit status and standard error.
    const auto run_case = [&](const Case& c, const EnvChanges& more_env) {
        ControlRun run(c.renderer, false, false, more_env);
        (void)run.ask("open electrical_engineering/voltage_divider");
        const JsonValue reply = run.ask("state");
        EXPECT_EQ(reply_text(reply, "state.window.renderer"), c.name);
        const JsonValue* rects = reply_path(reply, "state.rects");
        EXPECT_TRUE(rects != nullptr && rects->is_object());
        if (rects != nullptr && rects->is_object()) {
            if (!first_rects) {
                first_rects = *rects;
            } else {
                EXPECT_EQ(reply_keys(*rects), reply_keys(*first_rects));
                for (const tn::JsonMember& member : rects->members()) {
                    const JsonValue* other = first_rects->find(member.key);
                    // A key missing from the first run has already failed the comparison of the
                    // key lists; skipping it here only avoids the null pointer.
                    if (other == nullptr) continue;
                    // Four numbers per rectangle, each allowed to differ by up to 1.0: 100.4
                    // against 101.2 passes, 100 against 102 does not.
                    for (std::size_t i = 0; i < 4; ++i)
                        EXPECT_NEAR(std::stod(member.value.items()[i].number_text()),
                                    std::stod(other->items()[i].number_text()), 1.0)
                            << member.key;
                }
            }
        }
        (void)run.ask("quit");
        const auto status = run.child->wait(reply_timeout);
        // The error text is read while run still exists, because its destructor removes the folder
        // that holds the file. A child that did not end in time counts as status -1.
        return std::pair{status.value_or(-1), run.child->errors()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        auto [status, errors] = run_case(c, {});
        // The leak checker's own thread can crash at exit while the driver's threads wind down;
        // that says nothing of the program, so such a run is made once more without it.
        if (status != 0 && leak_checker_failed(errors))
            std::tie(status, errors) = run_case(c, {{"ASAN_OPTIONS", "detect_leaks=0"}});
        // After a repeat, status and errors are those of the second run, so a failure that is not
        // the leak checker's still shows.
        EXPECT_EQ(status, 0) << errors;
    }
}

}  // namespace
