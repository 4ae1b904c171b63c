// The cards of a question's reading and of a question nothing read, and the
// choosing of a reading, with the real App, catalogue and fonts. Readings are
// made by hand, so each case holds exactly the outcome it is about.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_operations.hpp"
#include "automation/perform_action.hpp"
#include "bridge/capability_search.hpp"
#include "data/model_id.hpp"
#include "frame_harness.hpp"
#include "ui/page_panels.hpp"
#include "workers/workers.hpp"

namespace {

using namespace torven;
using namespace torven_test;

// The tests take the expected chip texts from item(key).name, so no display name is spelled out
// twice.
SearchItem item(std::string_view key) {
    return make_search_item(model_id, key, "", "", 0);
}

// The starting point that most tests alter: one input short of solved, with two alternatives. Vin
// is written as 120.0 so the tests can tell that it is shown and filled in as 120.
QuestionRead divider_reading() {
    QuestionRead r;
    r.capability = item("voltage_divider");
    r.inputs = {{"Vin", "120.0", "V"}, {"R1", "1.5", "kΩ"}};
    r.alternatives = {item("current_divider"), item("series_resistance")};
    r.outcome = "NEEDS_INPUT";
    r.message = "Give R2 as well.";
    r.needs = {"R2"};
    return r;
}

// The App as a reading leaves it: the reading held and its capability chosen, without workers.
void take_reading(FrameHarness& h, const QuestionRead& reading, std::string_view question = "the question") {
    const ScopedWorkerRefusal no_workers;
    // The reading must be in place before the choice: choose_reading is given only a model and a
    // key, so the values it fills in come from app.reading.
    h.app->reading = reading;
    h.app->asked_question = std::string(question);
    choose_reading(*h.app, reading.capability.model_id, reading.capability.key);
}

// Finds the first drawn text that equals the given one in full, or null. The pointer goes into
// app.drawn.texts, which the next frame draws anew, so use it before calling frame() again.
const DrawnText* drawn(const App& app, std::string_view text) {
    for (const DrawnText& t : app.drawn.texts)
        if (t.text == text) return &t;
    return nullptr;
}

TEST(Readings, TheLeadWordsFollowTheOutcomeAndTheAnswer) {
    struct Case {
        std::string outcome;
        bool has_answer, own;
        std::string_view lead;
    };
    // "Closest match" needs three things together: the capability is the reading's own, there is
    // no answer, and the outcome is NEEDS_INPUT, AMBIGUOUS or empty. Changing one of them, as the
    // NEEDS_INPUT rows do, gives "Read as".
    const Case cases[] = {
        {"SOLVED", true, true, "Read as"},
        {"SOLVED", false, true, "Read as"},
        {"NEEDS_INPUT", false, true, "Closest match"},
        {"NEEDS_INPUT", true, true, "Read as"},
        {"AMBIGUOUS", false, true, "Closest match"},
        {"", false, true, "Closest match"},
        {"NEEDS_INPUT", false, false, "Read as"},
        {"REFUSED", false, true, "Read as"},
    };
    for (const Case& c : cases) {
        QuestionRead r;
        r.outcome = c.outcome;
        r.has_answer = c.has_answer;
        // The failure text runs the outcome and both flags together, so NEEDS_INPUT01 means no
        // answer, own capability.
        EXPECT_EQ(reading_lead_words(r, c.own), c.lead) << c.outcome << c.has_answer << c.own;
    }
}

TEST(Readings, ASolvedReadingShowsItsValuesAndNoMessage) {
    FrameHarness h;
    QuestionRead r = divider_reading();
    r.outcome = "SOLVED";
    r.has_answer = true;
    r.needs.clear();
    // R2 goes in last, and the expected line lists the values in this order.
    r.inputs.push_back({"R2", "3", "kΩ"});
    take_reading(h, r);
    h.frame();
    EXPECT_TRUE(h.has_text("Read as"));
    EXPECT_TRUE(h.has_text("with Vin = 120 V, R1 = 1.5 kΩ, R2 = 3 kΩ"));
    // The message is still set in the reading, so its absence comes from the reading being solved
    // and not from an empty text.
    EXPECT_FALSE(h.has_text("Give R2 as well."));
    EXPECT_TRUE(h.app->regions.regions.contains("reading"));
}

TEST(Readings, TheMessageLineIsHiddenWhenTheAnswerAlreadySaysIt) {
    FrameHarness h;
    take_reading(h, divider_reading());
    h.frame();
    EXPECT_TRUE(h.has_text("Closest match"));
    const DrawnText* message = drawn(*h.app, "Give R2 as well.");
    ASSERT_NE(message, nullptr);
    // The message is drawn in the theme's colour for something wrong. This has to be checked here,
    // since the next frame replaces the texts that the pointer goes into.
    EXPECT_EQ(message->colour, theme_for(false).bad);
    // An unsolved answer with the same message, blanks aside.
    ComputeResult unsolved;
    unsolved.outcome = "NEEDS_INPUT";
    unsolved.message = "  Give R2 as well.\n";
    capability_page(*h.app)->answer = unsolved;
    h.frame();
    // The text must be gone from the whole frame, not only from the card, so every drawn text is
    // counted.
    EXPECT_EQ(std::ranges::count(h.app->drawn.texts, std::string("Give R2 as well."), &DrawnText::text), 0);
    // A solved answer does not say it.
    capability_page(*h.app)->answer->solved = true;
    h.frame();
    // The answer still holds the same message and outcome. Only its solved flag has changed, and
    // that alone brings the line back.
    EXPECT_NE(drawn(*h.app, "Give R2 as well."), nullptr);
}

TEST(Readings, AnotherReadingIsYourChoice) {
    FrameHarness h;
    take_reading(h, divider_reading());
    h.frame();
    ASSERT_TRUE(h.app->regions.regions.contains("reading:2"));
    {
        const ScopedWorkerRefusal no_workers;
        // Readings are numbered from 1 in the order of the alternatives, so number 1 is
        // current_divider and not the reading's own voltage_divider.
        ASSERT_TRUE(perform_action(*h.app, act::Reading{ItemRef{std::uint64_t{1}}}));
    }
    h.frame();
    ASSERT_NE(capability_page(*h.app), nullptr);
    EXPECT_EQ(capability_page(*h.app)->key, "current_divider");
    EXPECT_TRUE(h.has_text("Read as"));
    EXPECT_TRUE(h.has_text("(your choice)"));
    // The message is about the reading's own capability, so it does not follow the user to another
    // one.
    EXPECT_FALSE(h.has_text("Give R2 as well."));
    // The reading's own capability is now first among the others.
    EXPECT_TRUE(h.has_text(item("voltage_divider").name));
    // The list keeps its length of two: current_divider has left it by being chosen, and
    // voltage_divider has taken a place in it.
    EXPECT_TRUE(h.app->regions.regions.contains("reading:1"));
    EXPECT_TRUE(h.app->regions.regions.contains("reading:2"));
}

TEST(Readings, OtherReadingsAreChipsWhileTheyFitElseOneMenu) {
    struct Case {
        float width;
        bool chips;
    };
    // The same three alternatives are drawn at two widths, so the room on the line is all that
    // differs between the cases.
    for (const Case c : {Case{1600, true}, Case{700, false}}) {
        FrameHarness h(c.width, 900);
        QuestionRead r = divider_reading();
        r.alternatives = {item("current_divider"), item("series_resistance"), item("wheatstone_bridge")};
        take_reading(h, r);
        h.frame();
        // The chip of the third alternative stands for the whole row. The next two checks are its
        // opposite, so a frame that shows both forms, or neither, fails.
        EXPECT_EQ(h.app->regions.regions.contains("reading:3"), c.chips) << c.width;
        EXPECT_EQ(h.app->regions.regions.contains("readings_menu"), !c.chips) << c.width;
        EXPECT_EQ(h.has_text("3 more ▾"), !c.chips) << c.width;
    }
}

TEST(Readings, AnEntryOfAnotherModelNamesItsModel) {
    QuestionRead r = divider_reading();
    // The item keeps its key, but its model and name are replaced, so the expected text can only
    // come from these fields and not from a lookup by key.
    SearchItem other = item("current_divider");
    other.model_id = "mechanics";
    other.model = "Mechanics";
    other.name = "Work and energy";
    r.alternatives = {other, item("series_resistance")};
    FrameHarness h(1600, 900);
    take_reading(h, r);
    h.frame();
    EXPECT_TRUE(h.has_text("Work and energy · Mechanics"));
    // An entry of the model in use is drawn with its bare name. Only the foreign one gets the
    // model after the dot.
    EXPECT_TRUE(h.has_text(item("series_resistance").name));
}

TEST(Readings, SixClosestCapabilitiesWithTheOpenOneSelected) {
    FrameHarness h(1600, 900);
    const char* keys[] = {"current_divider",   "voltage_divider", "series_resistance",
                          "wheatstone_bridge", "diode_circuit",   "phasor_sum"};
    // An unread question holds its message and the list of closest capabilities. No reading is set
    // in this test.
    UnreadQuestion unread{"No model reads this question.", {}};
    for (const char* key : keys) unread.closest.push_back(item(key));
    h.app->unread = unread;
    h.app->asked_question = "what about the thing";
    {
        const ScopedWorkerRefusal no_workers;
        // Opens the second of the six, so the selected chip is neither the first nor the last.
        open_capability(*h.app, model_id, "voltage_divider", false);
    }
    h.frame();
    EXPECT_TRUE(h.has_text("This question was not read"));
    EXPECT_TRUE(h.app->regions.regions.contains("not_read"));
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(h.app->regions.regions.contains("closest:" + std::to_string(i))) << i;
    EXPECT_FALSE(h.app->regions.regions.contains("closest:7"));
    const Theme theme = theme_for(false);
    for (const char* key : keys) {
        // The open capability's name may also be drawn elsewhere on the page, so the size of 13
        // picks out the chip's own text.
        const auto chip = std::ranges::find_if(
            h.app->drawn.texts, [&](const DrawnText& t) { return t.text == item(key).name && t.size == 13; });
        ASSERT_NE(chip, h.app->drawn.texts.end()) << key;
        // Comparing two truths checks both directions: the open capability's chip has the accent
        // colour, and the other five must not have it.
        EXPECT_EQ(chip->colour == theme.accent, std::string_view(key) == "voltage_divider") << key;
    }
    // The third chip opens its capability; the card stays.
    h.click("closest:3");
    ASSERT_NE(capability_page(*h.app), nullptr);
    // The regions count from 1 and the array from 0, so closest:3 is keys[2], series_resistance.
    EXPECT_EQ(capability_page(*h.app)->key, "series_resistance");
    EXPECT_TRUE(h.app->unread);
    h.click("not_read");  // the card's background takes no action
    EXPECT_TRUE(h.app->unread);
}

TEST(Readings, ALongQuestionIsCutOnOneLineWithTheWholeAsItsTooltip) {
    FrameHarness h(1280, 900);
    std::string question;
    while (question.size() < 300) question += "what is the voltage across the second resistor ";
    // The phrase is 47 characters long, so seven copies make 329, and the cut to 300 ends inside a
    // word. With no blank at the end, the tooltip can be compared with the question exactly.
    question.resize(300);
    take_reading(h, divider_reading(), question);
    h.frame();
    // Where the cut falls depends on the font and the width, so the text is found by its beginning
    // and its ellipsis.
    const auto shown = std::ranges::find_if(h.app->drawn.texts, [&](const DrawnText& t) {
        return t.text.starts_with("what is the voltage") && t.text.ends_with("…");
    });
    ASSERT_NE(shown, h.app->drawn.texts.end());
    // A height under 25 leaves room for one line of text only, so a wrapped question fails here.
    EXPECT_LT(shown->rect.height, 25);
    const DrawnRect card = h.app->regions.regions.at("reading");
    EXPECT_LE(shown->rect.x + shown->rect.width, card.x + card.width);
    // Hovering the question shows it whole.
    const float x = shown->rect.x + 40, y = shown->rect.y + shown->rect.height / 2;
    // The tooltip need not appear at once. The pointer rests on the same point for up to 40
    // frames, and the loop stops as soon as the whole question is drawn.
    for (int i = 0; i < 40 && !h.has_text(question); ++i) h.frame({}, {x, y, false, 0.1f});
    EXPECT_TRUE(h.has_text(question));
}

TEST(ChooseReading, FillsTheReadValuesAndEmptiesTheOthers) {
    FrameHarness h;
    QuestionRead r = divider_reading();
    // With no need named by the reader, the input to focus has to be worked out from the fields
    // that are still blank.
    r.needs.clear();
    take_reading(h, r);
    const CapabilityPage* page = capability_page(*h.app);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->inputs_changed);
    std::map<std::string, std::pair<std::string, std::string>> values;
    for (const InputField& f : page->record.inputs) values[f.symbol] = {f.value, f.value_unit};
    // The value arrives as 120.0 and is put in the field as 120, with its unit kept apart.
    EXPECT_EQ(values.at("Vin"), (std::pair<std::string, std::string>{"120", "V"}));
    EXPECT_EQ(values.at("R1"), (std::pair<std::string, std::string>{"1.5", "kΩ"}));
    // Only the value is checked: the reading has none for R2, so the field is emptied and does not
    // keep its example value.
    EXPECT_EQ(values.at("R2").first, "");
    // Nothing the reader lacked: the first required input left blank.
    EXPECT_EQ(h.app->missing_input, std::optional<std::string>("R2"));
    ASSERT_TRUE(h.app->chosen);
    EXPECT_EQ(h.app->chosen->first, model_id);
    EXPECT_EQ(h.app->chosen->second, "voltage_divider");
}

TEST(ChooseReading, TheReadersNeedIsTheInputToFocus) {
    FrameHarness h;
    QuestionRead r = divider_reading();
    // R1 already has a value and R2 is the blank one, so this shows that the reader's need goes
    // before the first blank input.
    r.needs = {"R1"};
    take_reading(h, r);
    EXPECT_EQ(h.app->missing_input, std::optional<std::string>("R1"));
    // It is taken by one frame of the page only.
    h.frame();
    // Drawing the page uses up the request. Otherwise the field would take the keyboard back on
    // each frame.
    EXPECT_FALSE(h.app->missing_input);
}

TEST(ChooseReading, ACapabilitySharingNoSymbolComputesItsWorkedExample) {
    FrameHarness h;
    QuestionRead r;
    r.capability = item("current_divider");
    // Neither symbol is an input of the two capabilities chosen here, so there is nothing to fill
    // in.
    r.inputs = {{"zz", "4", ""}, {"qq", "5", "m"}};
    r.alternatives = {item("voltage_divider")};
    // A mark to show that this path leaves missing_input alone. It must outlast both choices, the
    // one in take_reading and the one below.
    h.app->missing_input = "kept";
    take_reading(h, r);
    {
        const ScopedWorkerRefusal no_workers;
        choose_reading(*h.app, model_id, "voltage_divider");
    }
    const CapabilityPage* page = capability_page(*h.app);
    ASSERT_NE(page, nullptr);
    // The fields hold the worked example untouched, so they do not count as changed, and the page
    // goes straight to computing.
    EXPECT_FALSE(page->inputs_changed);
    for (const InputField& f : page->record.inputs) {
        EXPECT_EQ(f.value, f.example_value) << f.symbol;
        EXPECT_EQ(f.value_unit, f.example_unit) << f.symbol;
    }
    EXPECT_EQ(h.app->missing_input, std::optional<std::string>("kept"));
    EXPECT_TRUE(page->computing);
}

TEST(ChooseReading, ReadingAndCloseReadingActionsFailWithoutAReading) {
    FrameHarness h;
    h.frame();
    // Without a reading there is no list to count in, so the action fails for that reason and not
    // for its number.
    auto no_reading = perform_action(*h.app, act::Reading{ItemRef{std::uint64_t{1}}});
    ASSERT_FALSE(no_reading);
    EXPECT_EQ(no_reading.error(), "no question's reading is on screen");
    auto no_banner = perform_action(*h.app, act::CloseReading{});
    ASSERT_FALSE(no_banner);
    EXPECT_EQ(no_banner.error(), "no question's banner is on screen");
    auto blank = perform_action(*h.app, act::Ask{"  \t"});
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error(), "give a question");
    // With a reading on screen: the number past the list, then the close.
    take_reading(h, divider_reading());
    h.frame();
    // The reading has two alternatives, so 3 is the first number past the end, and the error says
    // how many there are.
    auto beyond = perform_action(*h.app, act::Reading{ItemRef{std::uint64_t{3}}});
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.error(), "other readings: there is no number 3: 2 on screen");
    ASSERT_TRUE(perform_action(*h.app, act::CloseReading{}));
    h.frame();
    EXPECT_FALSE(h.app->regions.regions.contains("reading"));
    // Closing only takes the card off the screen; the reading itself stays in the App.
    EXPECT_TRUE(h.app->reading);
    EXPECT_EQ(action_text(act::Reading{ItemRef{std::uint64_t{2}}}), "reading 2");
    EXPECT_EQ(action_text(act::CloseReading{}), "close reading");
    EXPECT_EQ(action_text(act::Ask{"what is V?"}), "ask what is V?");
}

TEST(ReadingsKeyboard, TabReachesTheCardsControlsAndSpaceTakesThem) {
    FrameHarness h(1600, 900);
    // Keeps the ask field from holding the keyboard, so that the first Tab starts at the card.
    h.app->focus_ask = false;
    take_reading(h, divider_reading());
    h.app->missing_input.reset();  // else R2's field holds the keyboard and takes the Space
    h.frame();
    // The card's ✕, then the chips of the other readings, in order; Shift+Tab goes back.
    h.frame({.tab = true});
    h.frame({.tab = true});
    h.frame({.tab = true});
    // Three Tabs go to the ✕, the first chip and the second chip. This step returns to the first
    // chip, current_divider, which the Space then takes.
    h.frame({.back_tab = true});
    h.frame();
    {
        const ScopedWorkerRefusal no_workers;
        // The choice may take effect in a later frame than the key press, so the guard against
        // workers spans all three frames.
        h.frame({}, {.keys = {SessionKey::Space}});
        h.frame();
        h.frame();
    }
    ASSERT_NE(capability_page(*h.app), nullptr);
    EXPECT_EQ(capability_page(*h.app)->key, "current_divider");
}

TEST(ReadingsKeyboard, ShiftTabWrapsRoundAndEnterClosesTheCard) {
    FrameHarness h(1600, 900);
    h.app->focus_ask = false;
    take_reading(h, divider_reading());
    h.app->missing_input.reset();
    h.frame();
    // Back from the first stop to the last, on to the first again: the card's ✕.
    h.frame({.tab = true});
    // From the ✕ this must wrap to the last stop, and the next Tab must wrap back. If it stayed on
    // the ✕ instead, that Tab would move on to a chip, and Enter would not close the card.
    h.frame({.back_tab = true});
    h.frame({.tab = true});
    h.frame();
    h.frame({.enter = true});
    h.frame();
    h.frame();
    EXPECT_FALSE(h.app->regions.regions.contains("reading"));
}

TEST(ReadingsKeyboard, TabReachesTheClosestChips) {
    FrameHarness h(1600, 900);
    h.app->focus_ask = false;
    h.app->unread =
        UnreadQuestion{"No model reads this question.", {item("current_divider"), item("wye_to_delta")}};
    h.frame();
    for (int i = 0; i < 3; ++i) h.frame({.tab = true});  // the ✕, closest:1, closest:2
    h.frame();
    {
        const ScopedWorkerRefusal no_workers;
        // The third Tab left the focus on closest:2, so Space opens wye_to_delta, the second item
        // of the list.
        h.frame({}, {.keys = {SessionKey::Space}});
        h.frame();
        h.frame();
    }
    ASSERT_NE(capability_page(*h.app), nullptr);
    EXPECT_EQ(capability_page(*h.app)->key, "wye_to_delta");
    EXPECT_TRUE(h.app->unread);
}

}  // namespace
