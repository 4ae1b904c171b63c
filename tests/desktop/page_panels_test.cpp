// The page frame's panels drawn by the real frame update: the model page and
// its topic cards, the top bar, the About window, the figure pager and the
// actions they queue, checked through the drawing record and the regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <imgui.h>

#include "automation/perform_action.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "frame_harness.hpp"
#include "ui/capability_panels.hpp"
#include "ui/fonts.hpp"

namespace {

using namespace torven;
using namespace torven_test;

// The figure carries a title and nothing else, which is enough for tests that count, page or look
// up figures.
ShownFigure titled(std::string title) {
    ShownFigure figure;
    figure.title = std::move(title);
    return figure;
}

// Opens the voltage divider and appends figures titled "Figure 1" to "Figure n" to the page. With
// n = 0 it just opens the page. The page is read through capability_page, so opening must come
// first.
void page_with_figures(App& app, std::size_t n) {
    open_capability(app, model_id, "voltage_divider", false);
    for (std::size_t i = 0; i < n; ++i)
        capability_page(app)->figures.push_back(titled("Figure " + std::to_string(i + 1)));
}

// The voltage divider's page with a solved answer of no rows yet.
CapabilityPage& solved_page(App& app) {
    page_with_figures(app, 0);
    CapabilityPage& page = *capability_page(app);
    // The answer is empty until it is assigned, so a ComputeResult has to be put in before its
    // fields are set through the arrow. The returned reference is to the App's own page, so
    // changes made by a test are what the panels draw.
    page.answer = ComputeResult{};
    page.answer->solved = true;
    return page;
}

TEST(ModelPage, ShowsTheCountsAndEveryCapability) {
    FrameHarness h;
    h.frame();
    EXPECT_TRUE(h.has_text("64 capabilities in 7 topics · version 1.5.0"));
    EXPECT_TRUE(h.has_text("ENGINEERING"));
    EXPECT_TRUE(h.app->regions.regions.contains("model_header"));
    EXPECT_TRUE(h.app->regions.regions.contains("model"));
    const IndexModel& model = *catalogue_entry(model_id);
    // A capability's region is named after its key. Taking the key from the catalogue keeps the
    // check valid when topics are reordered.
    EXPECT_TRUE(h.app->regions.regions.contains("capability:" + model.topics.front().caps.front().key));
}

TEST(ModelPage, UnknownModelDrawsNothing) {
    FrameHarness h;
    // The page is set directly, past the actions, to reach the panel with an id the catalogue does
    // not know. It must draw neither the header nor the body.
    h.app->page = ModelPage{"no_such_model"};
    h.frame();
    EXPECT_FALSE(h.app->regions.regions.contains("model_header"));
    EXPECT_FALSE(h.app->regions.regions.contains("model"));
}

TEST(ModelPage, TopicsAreDealtRoundTheColumns) {
    FrameHarness h(1280, 2400);
    h.app->navigation = NavigationOverride::Hidden;  // three columns need the window's whole width
    h.frame();
    const IndexModel& model = *catalogue_entry(model_id);
    // Topic 3 is the first one dealt back to the first column, so at least four topics are needed
    // for the comparison below.
    ASSERT_GE(model.topics.size(), 4u);
    // A topic's place is read from its first capability's region. The at() call throws if that
    // region was not recorded, so a missing card fails the test.
    const auto x_of_topic = [&](std::size_t t) {
        return h.app->regions.regions.at("capability:" + model.topics[t].caps.front().key).x;
    };
    // With three columns, topics 0, 1 and 2 go left to right and topic 3 lands in column 3 % 3 =
    // 0, so it shares the x of topic 0.
    EXPECT_FLOAT_EQ(x_of_topic(0), x_of_topic(3));
    EXPECT_LT(x_of_topic(0), x_of_topic(1));
    EXPECT_LT(x_of_topic(1), x_of_topic(2));
}

TEST(ModelPage, AClickOnACapabilityOpensIt) {
    // The tall window leaves room for the topic cards, so that the capability can be clicked
    // without scrolling.
    FrameHarness h(1280, 2400);
    h.frame();
    h.click("capability:voltage_divider");
    const CapabilityPage* page = capability_page(*h.app);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->key, "voltage_divider");
    EXPECT_EQ(page->name, "Voltage divider");
}

TEST(TopBar, ThemeSwitchNamesTheOtherTheme) {
    // Both starting themes are tried, so the button is checked to name the other theme and to
    // switch to it in each direction.
    for (const bool dark : {false, true}) {
        FrameHarness h;
        h.app->dark = dark;
        h.frame();
        EXPECT_TRUE(h.has_text(dark ? "☀  Light" : "☾  Dark"));
        h.click("theme_button");
        EXPECT_EQ(h.app->dark, !dark);
    }
}

TEST(TopBar, HomeAndAbout) {
    FrameHarness h;
    // Starting from a capability's page gives the Home button something to leave; its effect is
    // the page becoming null below.
    page_with_figures(*h.app, 0);
    h.frame();
    EXPECT_TRUE(h.has_text("Voltage divider"));
    h.click("home_button");
    EXPECT_EQ(capability_page(*h.app), nullptr);
    h.click("about_button");
    EXPECT_TRUE(h.app->about_open);
    // The click opens the window in the App's state; its region and texts appear in the frame
    // drawn after that.
    h.frame();
    EXPECT_TRUE(h.app->regions.regions.contains("about"));
    EXPECT_TRUE(h.has_text("Everything is computed on this computer. The app makes no network connection."));
    // The bracketed name is the renderer setting, while "none" says that no renderer is at work in
    // the harness.
    EXPECT_TRUE(h.has_text("Drawn with none (opengl)."));
    h.frame({.escape = true});
    EXPECT_FALSE(h.app->about_open);
}

TEST(TopBar, AClickOnTheCoverClosesTheAboutWindow) {
    FrameHarness h;
    h.app->about_open = true;
    h.frame();
    // The pointer first rests on the cover at the left edge, outside the About window. Resting
    // there must not close it; pressing and releasing must.
    h.frame({}, {5, 790, false});
    EXPECT_TRUE(h.app->about_open);
    h.frame({}, {5, 790, true});
    h.frame({}, {5, 790, false});
    EXPECT_FALSE(h.app->about_open);
}

TEST(EnlargedFigure, PagerWrapsBothWays) {
    struct Case {
        std::size_t from;
        bool next;
        std::size_t to;
    };
    // Indices count from 0 with three figures. Next from 2 wraps to 0, previous from 0 wraps to 2,
    // and next from 1 is the plain step to 2.
    for (const Case c : {Case{2, true, 0}, Case{0, false, 2}, Case{1, true, 2}}) {
        FrameHarness h;
        page_with_figures(*h.app, 3);
        h.app->enlarged = c.from;
        // Each case sends a single arrow key for one frame, so the index may move by one step and
        // no more.
        h.frame(c.next ? FrameKeys{.right = true} : FrameKeys{.left = true});
        EXPECT_EQ(h.app->enlarged, c.to) << c.from;
    }
}

TEST(EnlargedFigure, CounterAndMissingPicture) {
    FrameHarness h;
    page_with_figures(*h.app, 3);
    // The index 0 is shown to the user as "1 of 3": the counter is one higher than the stored
    // value.
    h.app->enlarged = 0;
    {
        // The refusal lasts as long as this block. Both frames are drawn inside it, so that
        // neither can start a raster.
        const ScopedWorkerRefusal refusal;  // no raster arrives: the figure has no picture at all
        h.frame();
        h.frame();
    }
    EXPECT_TRUE(h.has_text("1 of 3"));
    EXPECT_TRUE(h.has_text("This figure could not be drawn."));
    // Without a picture there is no figure region, yet the pager stays: the user can still move to
    // a figure that has one.
    EXPECT_FALSE(h.app->regions.regions.contains("enlarged_figure"));
    EXPECT_TRUE(h.app->regions.regions.contains("next_button"));
    h.frame({.escape = true});
    EXPECT_FALSE(h.app->enlarged);
}

TEST(FiguresCard, MessagesWithoutFigures) {
    struct Case {
        const char* message;
        bool computing;
        std::optional<bool> solved;
    };
    // The message depends on two things. Computing has its own text; otherwise the answer decides:
    // none yet, solved without figures, or not solved.
    for (const Case c : {Case{"Drawing the figures", true, std::nullopt},
                         Case{"The figures appear with the answer.", false, std::nullopt},
                         Case{"No figure is drawn for these inputs.", false, true},
                         Case{"No figure: these inputs were not computed.", false, false}}) {
        FrameHarness h;
        page_with_figures(*h.app, 0);
        CapabilityPage& page = *capability_page(*h.app);
        page.computing = c.computing;
        // An empty value leaves the page without any answer, which is a different case from an
        // answer that is not solved.
        if (c.solved) {
            page.answer = ComputeResult{};
            page.answer->solved = *c.solved;
        }
        h.frame();
        EXPECT_TRUE(h.has_text(c.message)) << c.message;
    }
}

TEST(Actions, TextsAndReplies) {
    FrameHarness h;
    // Before a page is open, each action is refused with a text of its own. These errors reach
    // whoever drives the App, so they are compared word for word.
    EXPECT_EQ(perform_action(*h.app, act::Compute{}).error(), "no capability is open (open one first)");
    EXPECT_EQ(perform_action(*h.app, act::Close{}).error(),
              "nothing to close (no enlarged figure, no About box)");
    EXPECT_EQ(perform_action(*h.app, act::CopyAnswer{}).error(), "no capability is open");
    EXPECT_EQ(perform_action(*h.app, act::ShowFigure{ItemRef{std::uint64_t{1}}}).error(),
              "no capability is open");
    page_with_figures(*h.app, 3);
    EXPECT_EQ(perform_action(*h.app, act::CopyAnswer{}).error(), "there is no answer to copy");
    // Numbers in actions count from 1, so 4 is the first one past the three figures. The reply
    // gives the number on screen.
    EXPECT_EQ(perform_action(*h.app, act::Enlarge{ItemRef{std::uint64_t{4}}}).error(),
              "there is no number 4: 3 on screen");
    EXPECT_EQ(perform_action(*h.app, act::Enlarge{ItemRef{std::string("figure 9")}}).error(),
              "nothing titled \"figure 9\" on screen");
    // A title is matched without regard to case, and the result is kept as an index from 0:
    // "FIGURE 2" becomes 1.
    ASSERT_TRUE(perform_action(*h.app, act::Enlarge{ItemRef{std::string("FIGURE 2")}}));
    EXPECT_EQ(h.app->enlarged, 1u);
    CapabilityPage& page = *capability_page(*h.app);
    page.answer = ComputeResult{};
    page.answer->solved = true;
    // The third text is the one displayed and the fourth the full value. They differ on purpose:
    // the clipboard must get the full one, followed by a blank and the unit.
    page.answer->rows.push_back({"Vout", "", "8", "8.0000000001", "V"});
    const auto copied = perform_action(*h.app, act::CopyAnswer{});
    ASSERT_TRUE(copied);
    EXPECT_EQ(h.clipboard, "8.0000000001 V");
    struct TabCase {
        PageTab tab;
        std::uint8_t narrow, wide;
    };
    // The narrow layout has three tabs, Inputs 0, Figures 1 and Explanation 2; the wide one has
    // Figures 0 and Explanation 1. Inputs has no wide tab and leaves that value alone, so the 1 in
    // the last case is left over from the case before it. The order of the cases matters.
    for (const TabCase t : {TabCase{PageTab::Figures, 1, 0}, TabCase{PageTab::Explanation, 2, 1},
                            TabCase{PageTab::Inputs, 0, 1}}) {
        ASSERT_TRUE(perform_action(*h.app, act::Tab{t.tab}));
        EXPECT_EQ(page.narrow_tab, t.narrow);
        EXPECT_EQ(page.wide_tab, t.wide);
    }
    // Each action is written as the text a script would use: numbers and names without quotes, and
    // nothing in place of an absent option, as for the screenshot without a second value.
    for (const auto& [action, text] : std::vector<std::pair<Action, std::string>>{
             {act::Open{"electrical_engineering", "voltage_divider"},
              "open electrical_engineering/voltage_divider"},
             {act::Tab{PageTab::Figures}, "tab figures"},
             {act::Theme{ThemeChoice::Dark}, "theme dark"},
             {act::NextFigure{}, "next figure"},
             {act::ShowFigure{ItemRef{std::uint64_t{2}}}, "figure 2"},
             {act::CopyAnswer{}, "copy answer"},
             {act::Screenshot{"a.png", std::nullopt}, "screenshot a.png"}})
        EXPECT_EQ(action_text(action), text);
}

TEST(Layout, NarrowPanelShowsTheTabStrip) {
    // At 860 points the navigation panel is hidden, being under 900, so the page has the whole
    // width. That is still under the 880 of the two-column layout.
    FrameHarness h(860, 900);
    page_with_figures(*h.app, 0);
    h.frame();
    EXPECT_EQ(h.app->regions.layout, layout_narrow);
    for (const char* region : {"tab:inputs", "tab:figures", "tab:explanation"})
        EXPECT_TRUE(h.app->regions.regions.contains(region)) << region;
    h.click("tab:figures");
    // The click reaches the same field that the Tab action sets, with 1 for Figures.
    EXPECT_EQ(capability_page(*h.app)->narrow_tab, 1);
}

TEST(InputsCard, AnInputWithoutUnitGetsTheUnitBoxsRoom) {
    FrameHarness h;
    page_with_figures(*h.app, 0);
    CapabilityPage& page = *capability_page(*h.app);
    // A unit of "1" marks a plain number, for which no unit box is drawn.
    page.record.inputs.at(1).unit = "1";
    h.frame();
    // The editors are found by the value they show, the second input's against the first's, so the
    // two example values have to be different.
    const DrawnText* with_unit = h.text(page.record.inputs.at(0).value);
    const DrawnText* without = h.text(page.record.inputs.at(1).value);
    ASSERT_NE(with_unit, nullptr);
    ASSERT_NE(without, nullptr);
    // The value box without a unit is wider by exactly the 80 points that the unit box would have
    // taken, so the right edges of the rows stay aligned.
    EXPECT_FLOAT_EQ(without->rect.width - with_unit->rect.width, 80);
    // R1 lost its unit box; R2 keeps its "ohm".
    EXPECT_EQ(std::ranges::count(h.app->drawn.texts, std::string("ohm"), &DrawnText::text), 1);
}

TEST(InputsCard, TheTargetHasNoEditor) {
    FrameHarness h;
    page_with_figures(*h.app, 0);
    CapabilityPage& page = *capability_page(*h.app);
    // One input is left and is then made the target, the quantity to be solved for. Nothing
    // remains to edit, so the card says that no inputs are needed.
    page.record.inputs.resize(1);
    page.record.target = page.record.inputs.front().symbol;
    h.frame();
    EXPECT_TRUE(h.has_text("This capability needs no inputs."));
    EXPECT_FALSE(h.app->regions.regions.contains("input:" + page.record.inputs.front().symbol));
}

TEST(AnswerCard, LargeFormFromOneHundredSeventyPoints) {
    struct Case {
        float height;
        std::size_t characters;
        float size;
    };
    // Height and length are tested one step to each side of their limits. From 170 points the
    // large form uses 30 for up to 40 characters and 17 beyond; at 169 the compact form uses 22
    // and 15.
    for (const Case c : {Case{170, 40, 30}, Case{170, 41, 17}, Case{169, 40, 22}, Case{169, 41, 15}}) {
        SCOPED_TRACE(c.height);
        FrameHarness h;
        CapabilityPage& page = solved_page(*h.app);
        const std::string value(c.characters, '3');  // wider than the compact form's line
        page.answer->rows.push_back({"V", "volts", value, value, "V"});
        page.answer->rows.push_back({"I", "amps", "2", "2", "A"});
        // The panel is drawn alone, outside the App's own frame, because the page's arrangement
        // would choose the card's height itself. The rectangle is left, top, right and bottom, so
        // 10 to 10 + height gives exactly the height of the case.
        h.session.run_frame([&] {
            show_answer_panel(*h.app, theme_for(false), {10, 10, 600, 10 + c.height}, page);
        });
        const auto& texts = h.session.last_record().texts;
        // The compact form cuts a long value with "…".
        const auto found =
            std::ranges::find_if(texts, [](const DrawnText& t) { return t.text.starts_with("3333"); });
        // The iterator is read on the next line, so a value that was not drawn has to stop the
        // test here.
        ASSERT_NE(found, texts.end());
        EXPECT_FLOAT_EQ(found->size, c.size);
        // The unit is a text of its own, with the gap drawn as leading blanks: two after the first
        // row's value and one after a later row's.
        EXPECT_NE(std::ranges::find(texts, "  V", &DrawnText::text), texts.end());
        EXPECT_NE(std::ranges::find(texts, " A", &DrawnText::text), texts.end());
    }
}

// A value, its unit and its meaning on one row stand on one baseline: the units
// once sat raised, like exponents, and the meanings above them. The baseline is the
// line's top and the face's ascent at that size, as the toolkit lays its glyphs.
TEST(AnswerCard, AValueItsUnitAndItsMeaningShareABaseline) {
    // The face's ascent is stored for its own FontSize and has to be scaled to the size drawn. A
    // face of size 20 with an ascent of 16, drawn at 30, has its baseline 24 points under the
    // text's top. Comparing tops would not do, since a value and its unit can have different
    // sizes.
    const auto baseline = [](const DrawnText& t) {
        const ImFont* font = family_font(t.family, t.size);
        return t.rect.y + font->Ascent * t.size / font->FontSize;
    };
    struct Case {
        float height;
        std::vector<std::vector<std::string>> rows;  // texts that share a baseline
    };
    // 170 points and more give the large form, less the compact one.
    for (const Case& c : {Case{200, {{"8", "  V"}, {"0.004", " A", "current through the divider"}}},
                          Case{150, {{"8", "  V"}}}}) {
        SCOPED_TRACE(c.height);
        FrameHarness h;
        CapabilityPage& page = solved_page(*h.app);
        page.answer->rows.push_back({"Vout", "output voltage", "8", "8", "V"});
        page.answer->rows.push_back({"I", "current through the divider", "0.004", "0.004", "A"});
        h.session.run_frame([&] {
            show_answer_panel(*h.app, theme_for(false), {10, 10, 600, 10 + c.height}, page);
        });
        const auto& texts = h.session.last_record().texts;
        for (const auto& row : c.rows) {
            // The first text of a group gives the baseline that the others are held against.
            const auto first = std::ranges::find(texts, row.front(), &DrawnText::text);
            ASSERT_NE(first, texts.end()) << row.front();
            for (const std::string& other : row) {
                const auto found = std::ranges::find(texts, other, &DrawnText::text);
                ASSERT_NE(found, texts.end()) << other;
                // Half a point of tolerance allows for rounding to whole positions but not for a
                // unit that sits visibly raised.
                EXPECT_NEAR(baseline(*found), baseline(*first), 0.5) << other;
            }
        }
    }
}

// The list is the card's width less its margins (18 each side) and 6 points.
TEST(InputsCard, TwoColumnsFromAListOf820Points) {
    struct Case {
        float list_width;
        bool two_columns;
    };
    for (const Case c : {Case{820, true}, Case{819.9f, false}, Case{900, true}, Case{600, false}}) {
        SCOPED_TRACE(c.list_width);
        FrameHarness h;
        page_with_figures(*h.app, 0);
        CapabilityPage& page = *capability_page(*h.app);
        // The third input shows how the rows wrap: it starts the second row in two columns and the
        // third row in one.
        ASSERT_GE(page.record.inputs.size(), 3u);
        bool changed = false;
        // Works back from the list to the card: a list of 820 points needs a card of 820 + 36 + 6
        // = 862.
        const float card_width = c.list_width + 36 + 6;
        h.session.run_frame([&] {
            show_inputs_panel(*h.app, theme_for(false), {10, 10, 10 + card_width, 700}, page, std::nullopt,
                              changed);
        });
        const auto& regions = h.app->regions.regions;
        // The regions are found by the inputs' symbols, so the check does not depend on which
        // capability supplies them.
        const DrawnRect first = regions.at("input:" + page.record.inputs[0].symbol);
        const DrawnRect second = regions.at("input:" + page.record.inputs[1].symbol);
        const DrawnRect third = regions.at("input:" + page.record.inputs[2].symbol);
        if (c.two_columns) {
            // Side by side means the same y and a second x past the first editor's right edge, so
            // the two do not overlap.
            EXPECT_FLOAT_EQ(second.y, first.y);
            EXPECT_GT(second.x, first.x + first.width);
            EXPECT_FLOAT_EQ(third.x, first.x) << "the third editor starts the second row";
            EXPECT_GT(third.y, first.y);
        } else {
            EXPECT_FLOAT_EQ(second.x, first.x);
            EXPECT_GT(second.y, first.y);
            EXPECT_GT(third.y, second.y);
        }
    }
}

// An optional field says so after its label, and an empty one shows what the engine will take.
TEST(InputsCard, OptionalFieldsShowTheirDefault) {
    struct Case {
        std::string type;
        bool required;
        std::string shown;  // the box's text while the value is empty
    };
    // An optional number, choice or boolean shows "default" while empty. A required choice asks to
    // choose, a required number stays blank, and a vector or matrix shows an example of its
    // notation instead.
    const Case cases[] = {
        {"number", false, "default"},
        {"number", true, ""},
        {"choice", false, "default"},
        {"choice", true, "choose"},
        {"boolean", false, "default"},
        {"vector", false, "e.g. 1, 2, 3"},
        {"matrix", true, "e.g. [[1, 2], [3, 4]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + (c.required ? " required" : " optional"));
        FrameHarness h;
        page_with_figures(*h.app, 0);
        CapabilityPage& page = *capability_page(*h.app);
        // The field belongs to the page, so changing it through this reference changes what the
        // panel draws.
        InputField& field = page.record.inputs.at(0);
        field.type = c.type;
        field.required = c.required;
        field.value.clear();
        field.meaning = "Vin";  // short enough for the label cell
        // A choice needs entries to choose from; the other types keep the field's list as it was.
        if (c.type == "choice") field.choices = {"a", "b"};
        bool changed = false;
        h.session.run_frame([&] {
            show_inputs_panel(*h.app, theme_for(false), {10, 10, 700, 700}, page, std::nullopt, changed);
        });
        const auto& texts = h.session.last_record().texts;
        // The value box: right of the 250-point label cell, left of the unit box, on the first row.
        const DrawnRect row = h.app->regions.regions.at("input:" + field.symbol);
        // The box is found by its text size and place, not by its words, so that a blank box can
        // be told from one with the wrong text.
        const auto box = std::ranges::find_if(texts, [&](const DrawnText& t) {
            return t.size == 14.5f && t.rect.x >= row.x + 250 && t.rect.x < row.x + 400 &&
                   t.rect.y >= row.y && t.rect.y < row.y + row.height;
        });
        if (c.shown.empty()) {
            // The message after << is evaluated when the check fails, and then box is not the end,
            // so reading its text is sound.
            EXPECT_EQ(box, texts.end()) << box->text;
        } else {
            ASSERT_NE(box, texts.end());
            EXPECT_EQ(box->text, c.shown);
        }
        const bool labelled =
            std::ranges::find(texts, std::string("Vin (optional)"), &DrawnText::text) != texts.end();
        EXPECT_EQ(labelled, !c.required);
        // Drawing an empty field must not count as an edit, or the page would take its inputs as
        // changed without the user touching them.
        EXPECT_FALSE(changed);
    }
}

// The separator line sits between the first row and the next; a single row has none.
TEST(AnswerCard, ASeparatorFollowsTheFirstOfTwoRows) {
    // The single row is the control: the same search for separator points has to come out empty
    // there, which shows that it does not pick up some other line of the card.
    for (const std::size_t rows : {1u, 2u}) {
        SCOPED_TRACE(rows);
        FrameHarness h;
        CapabilityPage& page = solved_page(*h.app);
        page.answer->rows.push_back({"V", "volts", "5", "5", "V"});
        if (rows == 2) page.answer->rows.push_back({"I", "amps", "2", "2", "A"});
        h.session.run_frame([&] { show_answer_panel(*h.app, theme_for(false), {10, 10, 600, 400}, page); });
        const auto& texts = h.session.last_record().texts;
        const auto value = std::ranges::find(texts, std::string("5"), &DrawnText::text);
        ASSERT_NE(value, texts.end());
        const float below_value = value->rect.y + value->rect.height;
        // Down to the second row, or as far as it would be.
        float next_row = below_value + 40;
        // When a second row was drawn, its top replaces the estimate of 40 points under the first
        // value, so the band searched ends where that row begins.
        if (const auto second = std::ranges::find(texts, std::string("2"), &DrawnText::text);
            second != texts.end())
            next_row = second->rect.y;
        // At the card's left, where the Copy button's outline (of the same colour) is not.
        const auto points = h.session.separator_points();
        // A point counts if it lies left of x = 10 + 18 + 50 = 78 and strictly between the first
        // value's bottom and the next row's top.
        const bool between = std::ranges::any_of(points, [&](const std::pair<float, float>& p) {
            return p.first < 10 + 18 + 50 && p.second > below_value && p.second < next_row;
        });
        EXPECT_EQ(between, rows == 2);
    }
}

// A long symbol of a later row ("gain_margin_db") is drawn whole, left of its value, on a narrow
// card as on a wide one.
TEST(AnswerCard, LaterRowsShowTheirSymbolsWhole) {
    // These are the right edges of the cards, which start at x = 10, so the cards are 350 and 590
    // points wide.
    for (const float width : {360.0f, 600.0f}) {
        SCOPED_TRACE(width);
        FrameHarness h;
        CapabilityPage& page = solved_page(*h.app);
        // The first row is there to push the two long symbols into later rows, which are drawn by
        // other rules than the first; it is not checked itself.
        page.answer->rows.push_back({"gain_margin", "gain margin as a ratio", "3", "3", ""});
        page.answer->rows.push_back(
            {"gain_margin_db", "gain margin in decibels", "9.54243", "9.54243", "dB"});
        page.answer->rows.push_back(
            {"phase_crossover", "phase-crossover frequency", "2.23607", "2.23607", "rad/s"});
        h.session.run_frame([&] { show_answer_panel(*h.app, theme_for(false), {10, 10, width, 400}, page); });
        const auto& texts = h.session.last_record().texts;
        for (const auto& [symbol, value] :
             {std::pair{"gain_margin_db", "9.54243"}, {"phase_crossover", "2.23607"}}) {
            // The whole symbol is compared, so one cut short with an ellipsis would not be found
            // and the assertion below would fail.
            const auto drawn = std::ranges::find(texts, std::string(symbol), &DrawnText::text);
            const auto number = std::ranges::find(texts, std::string(value), &DrawnText::text);
            ASSERT_NE(drawn, texts.end()) << symbol;
            ASSERT_NE(number, texts.end()) << value;
            // The symbol's right edge has to stay left of where the value starts, which rules out
            // an overlap on the narrow card.
            EXPECT_LT(drawn->rect.x + drawn->rect.width, number->rect.x) << symbol;
        }
    }
}

// The engine's time is the user's information, never an automated run's: it would differ between runs.
TEST(AnswerCard, NoTimeShownWhileAutomated) {
    struct Case {
        bool automated, computing, time_shown;
    };
    // Of the four combinations just one shows the time: neither automated nor computing. While
    // computing, the figure would belong to the previous answer.
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false},
                         Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.automated << c.computing);
        FrameHarness h;
        h.app->automated = c.automated;
        CapabilityPage& page = solved_page(*h.app);
        // 12.34 is drawn with one decimal, as times from 1 up to 100 ms are, hence the "12.3 ms"
        // looked for below.
        page.answer->elapsed_ms = 12.34;
        page.answer->rows.push_back({"V", "volts", "5", "5", "V"});
        page.computing = c.computing;
        h.session.run_frame([&] { show_answer_panel(*h.app, theme_for(false), {10, 10, 600, 400}, page); });
        const auto& texts = h.session.last_record().texts;
        EXPECT_EQ(std::ranges::find(texts, std::string("12.3 ms on this computer"), &DrawnText::text) !=
                      texts.end(),
                  c.time_shown);
        // The card's title must be there in all four cases. Without this check, a card that drew
        // nothing would pass for one that hides the time.
        EXPECT_NE(std::ranges::find(texts, std::string("Answer"), &DrawnText::text), texts.end());
    }
}

// A formula's page (with Find), a solved answer (with Copy) and three figures.
void keyboard_page(FrameHarness& h) {
    // The ask box would otherwise take the keyboard at the start, and the first Tab would not
    // begin from an empty focus.
    h.app->focus_ask = false;
    page_with_figures(*h.app, 3);
    CapabilityPage& page = *capability_page(*h.app);
    // Find is offered on a formula's page, so the flag is needed for the "find" stop that the
    // tests below expect.
    page.record.is_formula = true;
    page.answer = ComputeResult{};
    page.answer->solved = true;
    page.answer->rows.push_back({"Vout", "output voltage", "8", "8", "V"});
    // Two frames are drawn so that the controls have been laid out once before a test sends its
    // first key.
    h.frame();
    h.frame();
}

// Tab walks the page in reading order, whatever order its cards are drawn in, and
// wraps round; Shift+Tab walks back. A text field reached takes the typing.
TEST(Keyboard, TabReachesEveryControlOfThePageInOrder) {
    struct Case {
        const char* name;
        float width, height;
        int narrow_tab;
        std::vector<std::string> stops;
    };
    const std::vector<std::string> inputs = {"input:Vin", "unit:Vin", "input:R1",
                                             "unit:R1",   "input:R2", "unit:R2"};
    // Joins three lists into one. The head is taken by value and extended in place, so the shared
    // list of inputs stays unchanged for the next case.
    const auto with = [](std::vector<std::string> head, const std::vector<std::string>& middle,
                         const std::vector<std::string>& tail) {
        head.insert(head.end(), middle.begin(), middle.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The stops depend on the layout. The narrow figures tab has no Find or inputs, as those
    // belong to the inputs tab. At 640 points high the figures are chosen by tabs of their own, so
    // three figure tabs come before the one figure on show.
    const std::vector<Case> cases = {
        {"wide, figures in a grid", 1600, 1000, 0,
         with({"find"}, inputs,
              {"compute_button", "reset_button", "copy_button", "figure:1", "figure:2", "figure:3"})},
        {"narrow, inputs tab", 860, 900, 0,
         with({"find"}, inputs,
              {"compute_button", "reset_button", "copy_button", "tab:inputs", "tab:figures",
               "tab:explanation"})},
        {"narrow, figures tab, a grid",
         860,
         900,
         1,
         {"copy_button", "tab:inputs", "tab:figures", "tab:explanation", "figure:1", "figure:2", "figure:3"}},
        {"narrow, figures tab, too low for a grid",
         860,
         640,
         1,
         {"copy_button", "tab:inputs", "tab:figures", "tab:explanation", "figure_tab:1", "figure_tab:2",
          "figure_tab:3", "figure:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameHarness h(c.width, c.height);
        keyboard_page(h);
        // The tab is set after the page is built and one more frame is drawn, so the first Tab key
        // meets the controls of the chosen tab.
        capability_page(*h.app)->narrow_tab = c.narrow_tab;
        h.frame();
        std::vector<std::string> forward, back;
        // The field takes the typing in the frame after the key, and says so in the one after that.
        for (std::size_t i = 0; i <= c.stops.size(); ++i) {
            h.frame({.tab = true});
            h.frame();
            h.frame();
            forward.push_back(focused_control(*h.app));
            const bool text_field =
                forward.back().starts_with("input:") || forward.back().starts_with("unit:");
            // Buttons, tabs and figures must leave typing off, or their keys would be taken as
            // text. Values and units are the fields that turn it on.
            EXPECT_EQ(h.app->typing, text_field) << forward.back();
        }
        // The forward walk made one step more than there are stops and so ended on the first
        // again. The first Shift+Tab therefore wraps to the last, and the full walk back gives the
        // stops in reverse.
        for (std::size_t i = 0; i < c.stops.size(); ++i) {
            h.frame({.back_tab = true});
            h.frame();
            back.push_back(focused_control(*h.app));
        }
        // The first stop is repeated at the end, which is the wrap: 13 stops in the wide case take
        // 14 presses of Tab.
        std::vector<std::string> wanted = c.stops;
        wanted.push_back(c.stops.front());
        EXPECT_EQ(forward, wanted);
        std::vector<std::string> reversed(c.stops.rbegin(), c.stops.rend());
        EXPECT_EQ(back, reversed);
    }
}

// The floating windows' modals are closed when the App closes them; a drop-down is not one of them.
TEST(PagePanels, ADropDownOpenedWithTheMouseStaysOpen) {
    FrameHarness h(1600, 1000);
    keyboard_page(h);
    h.click("find");
    // A drop-down closed by mistake would go in one of the frames after the click, so a few are
    // run before it is looked for.
    for (int i = 0; i < 3; ++i) h.frame();
    EXPECT_TRUE(h.session.has_open_popup());
}

TEST(Keyboard, TabClosesAnOpenDropDownAndGoesOnFromIt) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        FrameHarness h(1600, 1000);
        keyboard_page(h);
        // The first Tab lands on Find, which opens a drop-down and is also the first stop, so that
        // stepping back from it has to wrap.
        h.frame({.tab = true});
        h.frame();
        ASSERT_EQ(focused_control(*h.app), "find");
        h.frame({}, {.keys = {SessionKey::Space}});
        h.frame();
        h.frame();
        ASSERT_TRUE(h.session.has_open_popup()) << "Space opens the drop-down";
        // One of the two keys is sent, according to the case, while the drop-down is still open.
        // It has to close the list and move the focus in the same press.
        h.frame({.tab = !back, .back_tab = back});
        h.frame();
        h.frame();
        EXPECT_FALSE(h.session.has_open_popup());
        // Forward from Find comes the first input; backward the walk wraps to the page's last
        // control, the third figure.
        EXPECT_EQ(focused_control(*h.app), back ? "figure:3" : "input:Vin");
    }
}

TEST(Keyboard, TypingGoesToTheFieldTabReachedAndSpaceTakesAButton) {
    FrameHarness h(1600, 1000);
    keyboard_page(h);
    CapabilityPage& page = *capability_page(*h.app);
    // A copy of the worked example's value is kept, since the typing below overwrites the field
    // and Reset has to bring this text back.
    const std::string example = page.record.inputs.at(1).value;
    // Find, Vin, Vin's unit, then R1.
    for (int i = 0; i < 4; ++i) h.frame({.tab = true});
    h.frame();
    // Four Tabs in four frames give four steps, with no idle frames between them, so quick presses
    // must not be lost.
    ASSERT_EQ(focused_control(*h.app), "input:R1");
    // As in any form, the text is chosen on arrival, and typing replaces it.
    h.frame({}, {.typed = "7"});
    h.frame();
    EXPECT_EQ(page.record.inputs.at(1).value, "7");
    // If the example were "7" already, neither the replacement nor the reset would prove anything.
    EXPECT_NE(example, "7");
    EXPECT_TRUE(page.inputs_changed);
    // On past R1's unit, R2 and its unit to Reset; Space takes it back to the worked example.
    for (int i = 0; i < 5; ++i) h.frame({.tab = true});
    h.frame();
    ASSERT_EQ(focused_control(*h.app), "reset_button");
    // On a button the typing flag has to be off, so that Space presses the button and is not
    // entered as a character.
    EXPECT_FALSE(h.app->typing);
    h.frame({}, {.keys = {SessionKey::Space}});
    h.frame();
    h.frame();
    // Reset restores the input's text in full, which shows that Space worked the button the focus
    // was on.
    EXPECT_EQ(page.record.inputs.at(1).value, example);
}

}  // namespace
