// The built torven under Xvfb, finding capabilities as a user does: --ask with
// the worked question of every capability, a question that nothing reads,
// --open with --ask, and the navigation at two widths, in both themes. The
// reading each question should open is taken from the reading entry called
// here, so these check the window, not the reader. Pictures stay under
// build/pictures/finding for a person to open.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_operations.hpp"
#include "bridge/question_reading.hpp"
#include "child_process.hpp"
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
    bool dark = false;
};

void PrintTo(const Worked& w, std::ostream* os) {
    *os << w.key << (w.dark ? " dark" : " light");
}

std::vector<Worked> worked_questions() {
    std::vector<Worked> list;
    const auto position = torven::model_row_position(torven::model_id);
    if (!position) return list;
    for (const auto& [key, cap] : torven::load_model_index(*position).caps)
        if (!cap.question.empty())
            for (bool dark : {false, true}) list.push_back({key, cap.question, dark});
    return list;
}

class AskWorkedQuestion : public ::testing::TestWithParam<Worked> {};

TEST_P(AskWorkedQuestion, OpensWhatItIsReadAsWithTheValuesRead) {
    if (skip_without_x()) GTEST_SKIP() << "no X server (Debian's xvfb) for the window";
    const Worked& w = GetParam();
    const torven::QuestionReading reading = torven::read_question(w.question);
    std::string why;
    const auto shot = screenshot("ask-" + w.key, {"--size", "1280x800", "--ask", w.question}, w.dark, why);
    ASSERT_TRUE(shot) << why;
    if (const auto* read = std::get_if<torven::QuestionRead>(&reading)) {
        ASSERT_TRUE(has_region(*shot, "reading")) << w.question;
        EXPECT_FALSE(has_region(*shot, "not_read"));
        // The name twice: the page's title and the card's "read as".
        EXPECT_GE(count_of(*shot, read->capability.name), 2u) << read->capability.key;
        EXPECT_TRUE(has_text(*shot, "Your question"));
        EXPECT_TRUE(has_text(*shot, torven::reading_lead_words(*read, true)));
        std::string values;
        for (const torven::ReadInput& input : read->inputs) {
            if (!values.empty()) values += ", ";
            const std::string value = torven::trim_point_zero(input.value);
            values += input.symbol + " = " + value + (input.unit.empty() ? "" : " " + input.unit);
        }
        if (!values.empty()) {
            EXPECT_TRUE(has_text(*shot, "with " + values)) << values;
        }
        // Every value read is in its input's field, for an input the page has.
        for (const torven::ReadInput& input : read->inputs)
            if (has_region(*shot, "input:" + input.symbol)) {
                EXPECT_TRUE(has_text(*shot, torven::trim_point_zero(input.value))) << input.symbol;
            }
    } else {
        const auto& not_read = std::get<torven::QuestionNotRead>(reading);
        EXPECT_TRUE(has_region(*shot, "not_read"));
        EXPECT_TRUE(has_text(*shot, not_read.message));
        if (!not_read.closest.empty()) {
            EXPECT_GE(count_of(*shot, not_read.closest.front().name), 2u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCapability, AskWorkedQuestion, ::testing::ValuesIn(worked_questions()),
                         [](const ::testing::TestParamInfo<Worked>& p) {
                             return p.param.key + (p.param.dark ? "_dark" : "_light");
                         });

class Finding : public ::testing::TestWithParam<bool> {};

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
