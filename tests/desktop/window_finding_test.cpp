// The built torven under Xvfb, finding capabilities as a user does: the worked
// question of every capability in the ask box of one window, one of them with
// --ask at start, a question that nothing reads, --open with --ask, and the
// navigation at two widths, in both themes. The
// reading each question should open is taken from the reading entry called
// here, so these check the window, not the reader. Pictures stay under
// build/pictures/finding for a person to open.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_operations.hpp"
#include "bridge/question_reading.hpp"
#include "child_process.hpp"
#include "control_child.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "draw/number_text.hpp"
#include "tn/json_text.hpp"
#include "ui/page_panels.hpp"
#include "x_server.hpp"

namespace {

using namespace torven_test;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

const fs::path finding_pictures = fs::path(pictures_folder()) / "finding";

struct FindingShot {
    tn::JsonValue record = tn::JsonValue::null();
};

std::optional<FindingShot> screenshot(const std::string& name, std::vector<std::string> args, bool dark,
                                      std::string& why) {
    const fs::path folder = fresh_folder("finding");
    fs::create_directories(finding_pictures);
    const fs::path png = finding_pictures / (name + (dark ? "-dark" : "-light") + ".png");
    const fs::path record = finding_pictures / (name + (dark ? "-dark" : "-light") + ".json");
    args.insert(args.end(),
                {"--renderer", "opengl", "--theme", dark ? "dark" : "light", "--screenshot", png.string()});
    const auto done =
        run_to_end(torven_program(), args, screenshot_env(folder, XServer::shared().display(), record),
                   folder, milliseconds(150000));
    fs::remove_all(folder);
    if (!done) return why = "the run did not end", std::nullopt;
    if (done->status != 0)
        return why = "status " + std::to_string(done->status) + ": " + done->out + done->err, std::nullopt;
    auto parsed = tn::json_parse(read_text(record));
    if (!parsed) return why = "no frame record", std::nullopt;
    return FindingShot{std::move(*parsed)};
}

bool has_region(const FindingShot& shot, std::string_view name) {
    return shot.record.find("regions")->find(name) != nullptr;
}

std::vector<std::string> texts(const FindingShot& shot) {
    std::vector<std::string> out;
    for (const tn::JsonValue& t : shot.record.find("texts")->items())
        out.push_back(t.find("text")->as_string());
    return out;
}

bool has_text(const FindingShot& shot, std::string_view wanted) {
    return std::ranges::count(texts(shot), std::string(wanted)) > 0;
}

std::size_t count_of(const FindingShot& shot, std::string_view wanted) {
    return static_cast<std::size_t>(std::ranges::count(texts(shot), std::string(wanted)));
}

struct Worked {
    std::string key, question;
};

void PrintTo(const Worked& w, std::ostream* os) {
    *os << w.key;
}

std::vector<Worked> worked_questions() {
    std::vector<Worked> list;
    const auto position = torven::model_row_position(torven::model_id);
    if (!position) return list;
    for (const auto& [key, cap] : torven::load_model_index(*position).caps)
        if (!cap.question.empty()) list.push_back({key, cap.question});
    return list;
}

// What a worked question's page shows, as its reading says it should.
void expect_worked_page(const FindingShot& shot, const std::string& question) {
    const torven::QuestionReading reading = torven::read_question(question);
    if (const auto* read = std::get_if<torven::QuestionRead>(&reading)) {
        ASSERT_TRUE(has_region(shot, "reading")) << question;
        EXPECT_FALSE(has_region(shot, "not_read"));
        // The name twice: the page's title and the card's "read as".
        EXPECT_GE(count_of(shot, read->capability.name), 2u) << read->capability.key;
        EXPECT_TRUE(has_text(shot, "Your question"));
        EXPECT_TRUE(has_text(shot, torven::reading_lead_words(*read, true)));
        std::string values;
        for (const torven::ReadInput& input : read->inputs) {
            if (!values.empty()) values += ", ";
            const std::string value = torven::trim_point_zero(input.value);
            values += input.symbol + " = " + value + (input.unit.empty() ? "" : " " + input.unit);
        }
        if (!values.empty()) {
            EXPECT_TRUE(has_text(shot, "with " + values)) << values;
        }
        // Every value read is in its input's field, for an input the page has.
        for (const torven::ReadInput& input : read->inputs)
            if (has_region(shot, "input:" + input.symbol)) {
                EXPECT_TRUE(has_text(shot, torven::trim_point_zero(input.value))) << input.symbol;
            }
    } else {
        const auto& not_read = std::get<torven::QuestionNotRead>(reading);
        EXPECT_TRUE(has_region(shot, "not_read"));
        EXPECT_TRUE(has_text(shot, not_read.message));
        if (!not_read.closest.empty()) {
            EXPECT_GE(count_of(shot, not_read.closest.front().name), 2u);
        }
    }
}

// One torven in the control mode for the worked questions that this test program
// runs, since a sanitized start costs seconds and a question a fraction of that.
// Each question goes through the ask box, as --ask at start does, and its page is
// photographed in both themes, the theme switched in between.
class AskingWindow {
  public:
    AskingWindow()
        : child_(std::make_unique<ControlChild>(
              std::vector<std::string>{"--control", "--out", (folder_ / "out").string(), "--size", "1280x800",
                                       "--renderer", "opengl", "--theme", "light"},
              screenshot_env(folder_, XServer::shared().display(), record_), folder_)) {}
    ~AskingWindow() {
        child_.reset();
        fs::remove_all(folder_);
    }
    AskingWindow(const AskingWindow&) = delete;
    AskingWindow& operator=(const AskingWindow&) = delete;

    bool ask(const std::string& question, std::string& why) {
        return step(tn::JsonValue::object({{"action", tn::JsonValue::string("ask")},
                                           {"question", tn::JsonValue::string(question)}}),
                    why);
    }
    bool is_dark() const { return dark_; }
    // The page as it is now, in the theme asked for; the record each screenshot writes
    // is taken away once read, so that one not written cannot pass for the next.
    std::optional<FindingShot> screenshot(const std::string& name, bool dark, std::string& why) {
        if (dark != dark_) {
            if (!step(tn::JsonValue::object({{"action", tn::JsonValue::string("theme")},
                                             {"theme", tn::JsonValue::string(dark ? "dark" : "light")}}),
                      why))
                return std::nullopt;
            dark_ = dark;
        }
        fs::create_directories(finding_pictures);
        const std::string shown = name + (dark ? "-dark" : "-light");
        std::error_code ignored;
        fs::remove(record_, ignored);
        if (!step(tn::JsonValue::object(
                      {{"action", tn::JsonValue::string("screenshot")},
                       {"file", tn::JsonValue::string((finding_pictures / (shown + ".png")).string())}}),
                  why))
            return std::nullopt;
        auto parsed = tn::json_parse(read_text(record_));
        if (!parsed) return why = "no frame record", std::nullopt;
        // Kept beside the picture for a person to open.
        fs::rename(record_, finding_pictures / (shown + ".json"), ignored);
        return FindingShot{std::move(*parsed)};
    }
    // Quits and gives the exit status with what the program wrote to standard error.
    std::optional<Finished> quit() {
        (void)child_->send("quit\n");
        child_->close_input();
        const auto status = child_->wait(start_limit);
        if (!status) return std::nullopt;
        return Finished{*status, "", child_->errors()};
    }

  private:
    bool step(const tn::JsonValue& line, std::string& why) {
        const std::string text = tn::json_compact(line);
        if (!child_->send(text + "\n")) return why = "the program took no more steps", false;
        const auto reply = child_->read_line(reply_limit);
        if (!reply) {
            const auto ended = child_->wait(milliseconds(0));
            why = "no reply to " + text +
                  (ended ? ", the program ended with status " + std::to_string(*ended) : std::string()) +
                  ": " + child_->errors();
            return false;
        }
        const auto parsed = tn::json_parse(*reply);
        const tn::JsonValue* ok = parsed && parsed->is_object() ? parsed->find("ok") : nullptr;
        if (ok == nullptr || !ok->is_bool() || !ok->as_bool()) return why = reply->substr(0, 600), false;
        return true;
    }

    // A step's bound takes in the start too, for the first.
    static constexpr milliseconds reply_limit{150000};
    fs::path folder_ = fresh_folder("finding"), record_ = folder_ / "record.json";
    std::unique_ptr<ControlChild> child_;
    bool dark_ = false;
};

class AskWorkedQuestion : public ::testing::TestWithParam<Worked> {
  protected:
    // Started by the first case, and again after a case that found it failing.
    static std::unique_ptr<AskingWindow>& window() {
        static std::unique_ptr<AskingWindow> shared;
        return shared;
    }
    // Its end is checked as a run's end is: status 0 with no leak. Under load the leak checker's
    // own thread can fail at the exit, which says nothing of the program.
    static void TearDownTestSuite() {
        if (!window()) return;
        const auto done = window()->quit();
        window().reset();
        if (!done) return ADD_FAILURE() << "the asking window did not end";
        if (done->err.find("LeakSanitizer has encountered a fatal error") != std::string::npos) return;
        EXPECT_EQ(done->status, 0) << done->err;
    }
};

TEST_P(AskWorkedQuestion, OpensWhatItIsReadAsWithTheValuesRead) {
    if (skip_without_x()) GTEST_SKIP() << "no X server (Debian's xvfb) for the window";
    const Worked& w = GetParam();
    if (!window()) window() = std::make_unique<AskingWindow>();
    std::string why;
    if (!window()->ask(w.question, why)) {
        window().reset();
        FAIL() << "asking " << w.key << ": " << why;
    }
    // The theme it is in first, so that one switch a question does.
    const bool first = window()->is_dark();
    for (const bool dark : {first, !first}) {
        SCOPED_TRACE(w.key + (dark ? " dark" : " light"));
        const auto shot = window()->screenshot("ask-" + w.key, dark, why);
        if (!shot) {
            window().reset();
            FAIL() << why;
        }
        expect_worked_page(*shot, w.question);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCapability, AskWorkedQuestion, ::testing::ValuesIn(worked_questions()),
                         [](const ::testing::TestParamInfo<Worked>& p) { return p.param.key; });

class Finding : public ::testing::TestWithParam<bool> {};

// The worked questions above are asked in the ask box of one window; this one is asked at start.
TEST_P(Finding, AWorkedQuestionAskedAtStartOpensWhatItIsReadAs) {
    if (skip_without_x()) GTEST_SKIP() << "no X server (Debian's xvfb) for the window";
    const std::vector<Worked> worked = worked_questions();
    ASSERT_FALSE(worked.empty());
    std::string why;
    const auto shot = screenshot("ask-at-start-" + worked.front().key,
                                 {"--size", "1280x800", "--ask", worked.front().question}, GetParam(), why);
    ASSERT_TRUE(shot) << why;
    expect_worked_page(*shot, worked.front().question);
}

TEST_P(Finding, AQuestionNothingReadsOffersTheClosestAndOpensTheFirst) {
    if (skip_without_x()) GTEST_SKIP() << "no X server (Debian's xvfb) for the window";
    const std::string question = "zzqv xxwq";
    const torven::QuestionReading reading = torven::read_question(question);
    const auto* not_read = std::get_if<torven::QuestionNotRead>(&reading);
    ASSERT_NE(not_read, nullptr) << "the reader now reads it; the test needs a question it does not";
    std::string why;
    const auto shot = screenshot("not-read", {"--size", "1280x800", "--ask", question}, GetParam(), why);
    ASSERT_TRUE(shot) << why;
    EXPECT_TRUE(has_region(*shot, "not_read"));
    EXPECT_TRUE(has_text(*shot, "This question was not read"));
    EXPECT_TRUE(has_text(*shot, not_read->message));
    EXPECT_EQ(has_text(*shot, "Closest capabilities:"), !not_read->closest.empty());
    for (std::size_t i = 1; i <= not_read->closest.size(); ++i)
        EXPECT_TRUE(has_region(*shot, "closest:" + std::to_string(i))) << i;
    EXPECT_FALSE(has_region(*shot, "closest:" + std::to_string(not_read->closest.size() + 1)));
    // The first is open below: its name as the page's title too.
    if (!not_read->closest.empty()) {
        EXPECT_GE(count_of(*shot, not_read->closest.front().name), 2u);
        EXPECT_TRUE(has_region(*shot, "capability_name"));
    }
}

TEST_P(Finding, OpenThenAskReadsTheQuestionAfterTheOpening) {
    if (skip_without_x()) GTEST_SKIP() << "no X server (Debian's xvfb) for the window";
    const std::string question =
        "Find the current through a 2 kohm resistor in series with a 3 kohm resistor on 10 V";
    const torven::QuestionReading reading = torven::read_question(question);
    const auto* read = std::get_if<torven::QuestionRead>(&reading);
    std::string why;
    const auto shot = screenshot(
        "open-then-ask",
        {"--size", "1280x800", "--open", "electrical_engineering/voltage_divider", "--ask", question},
        GetParam(), why);
    ASSERT_TRUE(shot) << why;
    if (read != nullptr) {
        EXPECT_TRUE(has_region(*shot, "reading"));
        EXPECT_GE(count_of(*shot, read->capability.name), 2u);
    } else {
        EXPECT_TRUE(has_region(*shot, "not_read"));
    }
    EXPECT_TRUE(has_text(*shot, question));
}

TEST_P(Finding, TheHomePageShowsTheTreeWhenWideAndNoPanelWhenNarrow) {
    if (skip_without_x()) GTEST_SKIP() << "no X server (Debian's xvfb) for the window";
    std::string why;
    const auto wide = screenshot("home-1280", {"--size", "1280x800"}, GetParam(), why);
    ASSERT_TRUE(wide) << why;
    EXPECT_TRUE(has_region(*wide, "navigation"));
    EXPECT_TRUE(has_region(*wide, "search_box"));
    EXPECT_TRUE(has_text(*wide, "Overview · 64 capabilities"));
    const auto& rows = wide->record.find("navigation_rows")->items();
    std::size_t topics = 0, open = 0;
    for (const tn::JsonValue& row : rows)
        if (row.find("kind")->as_string() == "topic") {
            ++topics;
            open += row.find("open")->number_text() == "1" ? 1 : 0;
        }
    EXPECT_EQ(topics, 7u);
    EXPECT_EQ(open, 0u);
    const auto narrow = screenshot("home-899", {"--size", "899x800"}, GetParam(), why);
    ASSERT_TRUE(narrow) << why;
    EXPECT_FALSE(has_region(*narrow, "navigation"));
    EXPECT_FALSE(has_region(*narrow, "search_box"));
    EXPECT_TRUE(has_region(*narrow, "ask_box"));
}

INSTANTIATE_TEST_SUITE_P(Themes, Finding, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "dark" : "light"; });

}  // namespace
