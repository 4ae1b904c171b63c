// The ask box and its history with the real App, workers and fonts: where the
// card stands, how the field grows, how Up and Down browse the questions asked,
// what Enter sends, and how a question's reading reaches the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/app_operations.hpp"
#include "data/model_id.hpp"
#include "frame_harness.hpp"
#include "ui/page_panels.hpp"
#include "workers/workers.hpp"

namespace {

using namespace torven;
using namespace torven_test;

const DrawnRect& region(const App& app, const std::string& name) {
    return app.regions.regions.at(name);
}

// Frames until the ask field holds the keyboard, as it does at start.
void focus_ask_field(FrameHarness& h) {
    h.app->focus_ask = true;
    for (int i = 0; i < 4 && !h.app->ask_focused; ++i) h.frame();
    ASSERT_TRUE(h.app->ask_focused);
}

bool text_starting(const App& app, std::string_view start) {
    return std::ranges::any_of(app.drawn.texts,
                               [&](const DrawnText& t) { return t.text.starts_with(start); });
}

TEST(AskBox, CentresACardOfAtMost1040Points) {
    struct Case {
        float area_width;
        float card_left, card_width;
    };
    // The card's left edge: half of what the card leaves of the area.
    for (const Case c : {Case{1600, 280, 1040}, Case{1040, 0, 1040}, Case{900, 0, 900}, Case{400, 0, 400}}) {
        FrameHarness h(1700, 900);
        AskRegions regions;
        bool submit = false;
        h.session.run_frame([&] {
            show_ask_box({0, 100, c.area_width, 400}, false, theme_for(false), false, "What is it?", *h.app,
                         regions, submit);
        });
        const auto box = std::ranges::find(regions, std::string("ask_box"), &AskRegions::value_type::first);
        ASSERT_NE(box, regions.end());
        EXPECT_FLOAT_EQ(box->second.x, c.card_left) << c.area_width;
        EXPECT_FLOAT_EQ(box->second.width, c.card_width) << c.area_width;
        EXPECT_FALSE(submit);
    }
}

TEST(AskBox, ShortensTheExampleToWhatTheFieldHolds) {
    // limit = max(20, floor(width / 7.4) - 18), counted in characters; blanks before the cut go.
    const std::string example = "A 12 V source feeds R1 = 1 kΩ in series with R2 = 2 kΩ. What is Vout?";
    struct Case {
        float width;
        std::string shown;
    };
    const Case cases[] = {
        {100, "A 12 V source feeds…"},                   // 13 - 18 < 0: the limit is 20
        {0, "A 12 V source feeds…"},                     // nothing fits: still 20
        {-5, "A 12 V source feeds…"},                    // a negative width counts as 0
        {std::nanf(""), "A 12 V source feeds…"},         // so does an undefined one
        {400, "A 12 V source feeds R1 = 1 kΩ in ser…"},  // 54 - 18 = 36 characters
        {378, "A 12 V source feeds R1 = 1 kΩ in…"},      // 51 - 18 = 33, the blank before the cut dropped
        {1000, example},                                 // 117 - 18 = 99: the whole example
    };
    for (const Case& c : cases) EXPECT_EQ(shortened_example(example, c.width), c.shown) << c.width;
}

TEST(AskBox, AShortWindowHasAOneRowFieldAndNoHintRowUntilAQuestionIsRead) {
    FrameHarness tall(1280, 800), low(1280, 799);
    tall.frame();
    low.frame();
    const float tall_card = region(*tall.app, "ask_box").height;
    const float low_card = region(*low.app, "ask_box").height;
    EXPECT_TRUE(tall.has_text(
        "Enter to ask  ·  Shift+Enter for a new line  ·  ↑ ↓ earlier questions  ·  Ctrl+K search"));
    EXPECT_FALSE(text_starting(*low.app, "Enter to ask"));
    // The button's 42 points hold the card's row up in both; the field is under it.
    EXPECT_FLOAT_EQ(tall_card, 62);
    EXPECT_FLOAT_EQ(low_card, 62);
    // The example is cut in the short window only.
    const auto hint = [](const App& app) {
        const auto t = std::ranges::find_if(
            app.drawn.texts, [](const DrawnText& d) { return d.text.starts_with("Ask in words"); });
        return t == app.drawn.texts.end() ? std::string() : t->text;
    };
    EXPECT_TRUE(hint(*low.app).ends_with("…")) << hint(*low.app);
    // The tall window keeps the example but for what the field cannot hold.
    EXPECT_TRUE(
        hint(*tall.app).starts_with("Ask in words, e.g. " + example_question(*tall.app).substr(0, 60)));
    EXPECT_GT(hint(*tall.app).size(), hint(*low.app).size());
    // While a question is read the hint row comes back with its status.
    low.app->asking = true;
    low.frame();
    EXPECT_TRUE(low.has_text("Reading the question"));
    EXPECT_TRUE(low.has_text("Reading"));
}

TEST(AskBox, TheFieldGrowsLineByLineUpTo132Points) {
    FrameHarness h(1280, 900);
    float last = 0;
    std::vector<float> heights;
    for (int lines : {1, 2, 3, 5, 8, 9, 20, 40}) {
        std::string text = "line";
        for (int i = 1; i < lines; ++i) text += "\nline";
        h.app->ask_text = text;
        h.frame();
        const float card = region(*h.app, "ask_box").height;
        EXPECT_GE(card, last) << lines;
        last = card;
        heights.push_back(card);
    }
    // Three lines outgrow the button; past 132 points of field, further lines scroll inside it.
    EXPECT_GT(heights[2], heights[1]);
    EXPECT_FLOAT_EQ(heights.back(), 10 + 132 + 10);
    EXPECT_FLOAT_EQ(heights[6], 10 + 132 + 10);
}

TEST(AskBox, UpAndDownBrowseTheQuestionsAsked) {
    FrameHarness h;
    h.app->history = {"first", "second", "third"};
    focus_ask_field(h);
    const FrameKeys up{.up = true}, down{.down = true};
    struct Step {
        FrameKeys keys;
        std::string text;
        std::optional<std::size_t> cursor;
    };
    const Step steps[] = {
        {up, "third", 2},         {up, "second", 1},  {up, "first", 0},
        {up, "first", 0},                                                        // the oldest stays
        {down, "second", 1},      {down, "third", 2}, {down, "", std::nullopt},  // past the newest: empty
        {down, "", std::nullopt},                                                // not browsing: nothing
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        h.frame(steps[i].keys);
        EXPECT_EQ(h.app->ask_text, steps[i].text) << i;
        EXPECT_EQ(h.app->history_cursor, steps[i].cursor) << i;
        EXPECT_TRUE(h.app->ask_focused) << i;
    }
    // The field shows the entry it was given, not its own older copy.
    h.frame(up);
    h.frame();
    EXPECT_EQ(h.app->ask_text, "third");
    EXPECT_TRUE(h.has_text("third"));
}

TEST(AskBox, ALineBreakStopsUpButNotDown) {
    FrameHarness h;
    h.app->history = {"first", "second"};
    focus_ask_field(h);
    h.app->ask_text = "two\nlines";
    h.frame({.up = true});
    EXPECT_EQ(h.app->ask_text, "two\nlines");
    EXPECT_FALSE(h.app->history_cursor);
    // Browsing, with a line break in the entry shown: Down still moves on.
    h.app->history = {"one\nbreak", "second"};
    h.app->ask_text.clear();
    h.frame({.up = true});
    h.frame({.up = true});
    ASSERT_EQ(h.app->history_cursor, 0u);
    EXPECT_EQ(h.app->ask_text, "one\nbreak");
    h.frame({.up = true});
    EXPECT_EQ(h.app->history_cursor, 0u);
    h.frame({.down = true});
    EXPECT_EQ(h.app->ask_text, "second");
}

TEST(AskBox, TypingEndsBrowsing) {
    FrameHarness h;
    h.app->history = {"first", "second"};
    focus_ask_field(h);
    h.frame({.up = true});
    ASSERT_EQ(h.app->ask_text, "second");
    h.frame({}, {.typed = "!"});
    h.frame();
    EXPECT_EQ(h.app->ask_text, "second!");
    EXPECT_FALSE(h.app->history_cursor);
    // Up now needs an empty box again.
    h.frame({.up = true});
    EXPECT_EQ(h.app->ask_text, "second!");
}

TEST(AskBox, EnterAsksShiftEnterBreaksTheLineAndBlanksAskNothing) {
    FrameHarness h;
    focus_ask_field(h);
    {
        const ScopedWorkerRefusal no_workers;  // the reading itself is not looked at here
        h.app->ask_text = "   ";
        h.frame({.ask_enter = true});
        EXPECT_TRUE(h.app->history.empty());
        EXPECT_FALSE(h.app->asking);
        // A button on an empty box takes no click.
        h.app->ask_text.clear();
        h.frame();
        h.click("ask_button");
        EXPECT_TRUE(h.app->history.empty());
        EXPECT_EQ(h.app->ask_generation, 0u);

        focus_ask_field(h);
        h.app->ask_text = "what is V";
        h.frame();
        h.frame({}, {.keys = {SessionKey::Enter}, .shift = true});
        h.frame();
        EXPECT_EQ(h.app->ask_text, "what is V\n");
        EXPECT_TRUE(h.app->history.empty());
        h.frame({.ask_enter = true});
        ASSERT_EQ(h.app->history, std::vector<std::string>{"what is V"});
        EXPECT_TRUE(h.app->ask_text.empty());
        EXPECT_EQ(h.app->ask_generation, 1u);
    }
}

TEST(AskHistory, StoresTrimmedQuestionsWithoutRepeatsAndAtMost100) {
    FrameHarness h;
    const ScopedWorkerRefusal no_workers;
    h.app->ask_text = "  \tWhat is the current?\n ";
    submit_question(*h.app);
    EXPECT_EQ(h.app->history, std::vector<std::string>{"What is the current?"});
    EXPECT_TRUE(h.app->ask_text.empty());
    EXPECT_EQ(h.app->ask_generation, 1u);
    EXPECT_TRUE(h.app->asking);
    // The same again: no new entry, yet a new reading.
    h.app->ask_text = "What is the current?";
    submit_question(*h.app);
    EXPECT_EQ(h.app->history.size(), 1u);
    EXPECT_EQ(h.app->ask_generation, 2u);
    EXPECT_TRUE(h.app->asking);
    // A blank question does nothing at all.
    h.app->ask_text = " \n ";
    submit_question(*h.app);
    EXPECT_EQ(h.app->ask_generation, 2u);
    EXPECT_EQ(h.app->ask_text, " \n ");
    for (int i = 1; i <= 100; ++i) {
        h.app->ask_text = "question " + std::to_string(i);
        submit_question(*h.app);
    }
    ASSERT_EQ(h.app->history.size(), 100u);
    EXPECT_EQ(h.app->history.front(), "question 1");
    EXPECT_EQ(h.app->history.back(), "question 100");
    EXPECT_EQ(h.app->ask_generation, 102u);
}

TEST(AskHistory, AnAskWorkerThatCannotStartEndsTheReadingWithItsMessage) {
    FrameHarness h;
    {
        const ScopedWorkerRefusal no_workers;
        h.app->ask_text = "what is the gain of the amplifier";
        submit_question(*h.app);
    }
    EXPECT_TRUE(h.app->asking);
    h.frame();
    EXPECT_FALSE(h.app->asking);
    ASSERT_TRUE(h.app->unread);
    EXPECT_EQ(h.app->unread->message, "Reading this question stopped unexpectedly. Try other words.");
    EXPECT_EQ(h.app->asked_question, "what is the gain of the amplifier");
    h.frame();
    EXPECT_TRUE(h.has_text("This question was not read"));
    EXPECT_TRUE(h.has_text("Reading this question stopped unexpectedly. Try other words."));
    EXPECT_TRUE(h.has_text("Ask"));
}

TEST(AskHistory, OnlyTheNewestQuestionsReadingIsTaken) {
    FrameHarness h;
    h.app->ask_generation = 2;
    h.app->asking = true;
    QuestionRead first;
    first.capability = make_search_item(model_id, "current_divider", "", "", 0);
    (void)h.app->worker_tx.send(Read{first, "the first", 1});
    h.frame();
    EXPECT_TRUE(h.app->asking);
    EXPECT_FALSE(h.app->reading);
    EXPECT_TRUE(std::holds_alternative<HomePage>(h.app->page));
    QuestionRead second;
    second.capability = make_search_item(model_id, "voltage_divider", "", "", 0);
    (void)h.app->worker_tx.send(Read{second, "the second", 2});
    h.frame();
    EXPECT_FALSE(h.app->asking);
    EXPECT_EQ(h.app->asked_question, "the second");
    ASSERT_NE(capability_page(*h.app), nullptr);
    EXPECT_EQ(capability_page(*h.app)->key, "voltage_divider");
}

TEST(AskHistory, AWorkedQuestionIsReadAndOpensItsCapabilityWithTheValues) {
    FrameHarness h;
    focus_ask_field(h);
    h.app->ask_text = "A 12 V source drives a voltage divider with R1 = 1 kΩ and R2 = 2 kΩ. Find Vout.";
    h.frame({.ask_enter = true});
    EXPECT_TRUE(h.app->asking);
    ASSERT_TRUE(h.settle());
    EXPECT_FALSE(h.app->asking);
    const CapabilityPage* page = capability_page(*h.app);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->key, "voltage_divider");
    ASSERT_TRUE(h.app->chosen);
    EXPECT_TRUE(h.app->regions.regions.contains("reading"));
    EXPECT_TRUE(h.has_text("Your question"));
    EXPECT_TRUE(h.has_text("Voltage divider"));
    ASSERT_TRUE(page->answer && page->answer->solved);
}

}  // namespace
